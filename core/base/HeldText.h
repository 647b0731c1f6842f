#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace morvel {

// Text bytes never changed once made, shared by whatever holds them: in the heap (OwnedText), or
// wherever a subclass keeps them (the mapped pages of a file), alive while held. Readable from
// any thread.
class HeldText {
public:
    virtual ~HeldText() = default;
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;

    std::string_view view() const { return view_; }

protected:
    explicit HeldText(std::string_view view = {}) : view_(view) {}
    std::string_view view_;
};

// A text held in the heap.
class OwnedText final : public HeldText {
public:
    explicit OwnedText(std::string text) : text_(std::move(text)) { view_ = text_; }
    const std::string& string() const { return text_; }

private:
    std::string text_;
};

}
