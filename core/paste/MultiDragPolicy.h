#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvel {

// Dragging several clips out of the strip: what a drag carries, how a drop is delivered, and the
// texts the user sees about it.
struct MultiDragPolicy {
    // One dragged clip's content.
    struct Part {
        enum class Kind { text, file };
        Kind kind = Kind::text;
        // The text, or the file URL.
        std::string value;

        static Part text(std::string text) { return {Kind::text, std::move(text)}; }
        static Part file(std::string url) { return {Kind::file, std::move(url)}; }
        bool operator==(const Part&) const = default;
    };

    struct Payload {
        std::optional<std::string> text;
        std::vector<std::string> files;
        bool operator==(const Payload&) const = default;
    };

    enum class Delivery { drop, paste, dropFilesThenPasteText };

    static constexpr double threshold = 4.0;
    static constexpr const char* needsAccessibilityMessage =
        "Allow Accessibility in Settings so Morvel can send several clips at once";

    // The whole selection when the pressed clip is in it, else the pressed clip alone.
    template <class Id>
    static std::vector<Id> dragged(const Id& pressed, const std::vector<Id>& selection)
    {
        if (std::find(selection.begin(), selection.end(), pressed) != selection.end())
            return selection;
        return {pressed};
    }

    static bool exceedsThreshold(double dx, double dy) { return dx * dx + dy * dy > threshold * threshold; }
    static bool usesNativeDrag(bool isText, bool multiSelect) { return isText || multiSelect; }
    static Payload payload(const std::vector<Part>& parts);
    static Delivery delivery(int clipCount, bool hasText, bool hasFiles, bool canPaste);
    static bool pasteIsWorthTrying(bool hasText, bool hasImages) { return hasText || hasImages; }

    static std::string dropHint(int clipCount, const std::optional<std::string>& appName, Delivery delivery);
    static std::optional<std::string> leftBehindMessage(int missingFiles);
    static std::string noWindowMessage(int fileCount);
    static std::optional<std::string> fileOnlyTargetMessage(const std::string& appName, int textCount);
    static std::string refusedMessage(bool hasText, int fileCount);
};

}
