/*
 * Holds either a result or an error in a variant, told apart by position.
 */
#pragma once
#include <utility>
#include <variant>

namespace morvel {

// A value or the error that prevented it.
template <class T, class E>
class SyncResult {
public:
    // Implicit, so a function can simply return a T or an E.
    SyncResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    SyncResult(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Throws std::bad_variant_access when the result holds an error.
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

}
