/*
 * Provides an optional whose value lives in its own heap block, held by a unique_ptr where null
 * means absent. Copying allocates a new block, while moving just hands the pointer over.
 * Conversions to and from std::optional let it stand in for one, and a compile-time trait keeps
 * those conversions and the comparisons from competing with the overloads for plain values.
 */
#pragma once
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
// After the others: Qt's moc cannot read <concepts> as the first standard header.
#include <concepts>

namespace morvel {

template <class T>
class HeapOptional;

namespace detail {
template <class U>
inline constexpr bool isOptionalLike = false;
template <class U>
inline constexpr bool isOptionalLike<HeapOptional<U>> = true;
template <class U>
inline constexpr bool isOptionalLike<std::optional<U>> = true;
template <>
inline constexpr bool isOptionalLike<std::nullopt_t> = true;
}

// An optional value one pointer wide: absent, or a value of its own on the heap (copies are deep).
// For records with many optional members that are mostly absent; reads like std::optional.
template <class T>
class HeapOptional {
    // Strips references and const first, so that a HeapOptional& or const std::optional& is also
    // recognised as an optional and not wrapped as a value.
    template <class U>
    static constexpr bool isValueLike = !detail::isOptionalLike<std::remove_cvref_t<U>>;

public:
    using value_type = T;

    HeapOptional() noexcept = default;
    HeapOptional(std::nullopt_t) noexcept {}
    // The default U = T lets a braced initialiser build the value. The constraint leaves optionals
    // and nullopt to the constructors meant for them.
    template <class U = T>
    requires isValueLike<U> && std::constructible_from<T, U&&> HeapOptional(U&& value)
        : box_(std::make_unique<T>(std::forward<U>(value)))
    {
    }
    HeapOptional(const std::optional<T>& value) : box_(value ? std::make_unique<T>(*value) : nullptr) {}
    // The source optional still counts as holding a value afterwards, though a moved-from one.
    HeapOptional(std::optional<T>&& value) : box_(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}
    HeapOptional(const HeapOptional& other) : box_(other.box_ ? std::make_unique<T>(*other.box_) : nullptr) {}
    // The source is left empty, unlike a moved-from std::optional, which keeps its engaged state.
    HeapOptional(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(const HeapOptional& other)
    {
        // The copy is made before the old block is released, so a throwing copy leaves the old
        // value in place. The self check avoids a needless reallocation that would invalidate
        // references to the value.
        if (this != &other)
            box_ = other.box_ ? std::make_unique<T>(*other.box_) : nullptr;
        return *this;
    }
    HeapOptional& operator=(HeapOptional&&) noexcept = default;
    ~HeapOptional() = default;

    bool has_value() const noexcept { return box_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    // Requires a value; only value() checks. Constness carries through to the value, which a bare
    // unique_ptr would not do.
    const T& operator*() const { return *box_; }
    T& operator*() { return *box_; }
    const T* operator->() const { return box_.get(); }
    T* operator->() { return box_.get(); }
    const T& value() const
    {
        if (!box_)
            throw std::bad_optional_access();
        return *box_;
    }
    template <class U>
    T value_or(U&& fallback) const
    {
        return box_ ? *box_ : static_cast<T>(std::forward<U>(fallback));
    }
    void reset() noexcept { box_.reset(); }
    template <class... Args>
    T& emplace(Args&&... args)
    {
        // The new value is built before the old is freed, so the arguments may refer to the old
        // value, and a throwing constructor leaves it untouched.
        box_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *box_;
    }

    operator std::optional<T>() const { return box_ ? std::optional<T>(*box_) : std::nullopt; }

    friend bool operator==(const HeapOptional& a, const HeapOptional& b)
    {
        // Two empty ones are equal; the values are compared only when both exist.
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const HeapOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const HeapOptional& a, std::nullopt_t) noexcept { return !a; }
    // An empty one equals no value, not even a default-constructed T.
    template <class U>
    requires isValueLike<U> && std::equality_comparable_with<T, U>
    friend bool operator==(const HeapOptional& a, const U& b) { return a && *a == b; }

private:
    std::unique_ptr<T> box_;
};

}
