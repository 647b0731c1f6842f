/*
 * Splits dragged clips into one joined text and a list of files, chooses how they are delivered,
 * and words what the user reads during and after the drag. The functions share no state; the
 * Delivery chosen by delivery is what dropHint takes to match its wording to the action.
 */
#include "core/paste/MultiDragPolicy.h"

#include "core/base/UnicodeText.h"

namespace morvel {

MultiDragPolicy::Payload MultiDragPolicy::payload(const std::vector<Part>& parts)
{
    Payload result;
    std::string joined;
    for (const Part& part : parts) {
        if (part.kind == Part::Kind::file) {
            result.files.push_back(part.value);
            continue;
        }
        // Only the ends are trimmed, so " a b " and "c" join as "a b c"; a blank text adds neither
        // content nor a separator.
        const std::string_view text = UnicodeText::trimmed(part.value, TrimSet::whiteSpace);
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += text;
    }
    // With no usable text the field stays absent, never an empty string.
    if (!joined.empty())
        result.text = std::move(joined);
    return result;
}

MultiDragPolicy::Delivery MultiDragPolicy::delivery(int /*clipCount*/, bool hasText, bool hasFiles, bool canPaste)
{
    // Pasting needs both the permission and some text; otherwise everything goes as one plain
    // drop, whether or not there are files.
    if (canPaste && hasText)
        return hasFiles ? Delivery::dropFilesThenPasteText : Delivery::paste;
    return Delivery::drop;
}

std::string MultiDragPolicy::dropHint(int clipCount, const std::optional<std::string>& appName, Delivery delivery)
{
    // Without a target name the hint is the same for each delivery.
    if (!appName)
        return "Drop on a window to paste";
    const std::string n = std::to_string(clipCount);
    switch (delivery) {
    case Delivery::drop:
        return "Drop into " + *appName;
    case Delivery::paste:
        return clipCount == 1 ? "Paste into " + *appName : "Paste " + n + " clips into " + *appName;
    case Delivery::dropFilesThenPasteText:
        // This delivery needs both text and files, hence at least two clips and no singular form.
        return "Send " + n + " clips to " + *appName;
    }
    // The switch covers each enumerator, so this only gives the function a result for a value
    // outside the enum.
    return {};
}

std::optional<std::string> MultiDragPolicy::leftBehindMessage(int missingFiles)
{
    // Zero or less means there is nothing to report, which the caller sees as no message.
    if (missingFiles < 1)
        return std::nullopt;
    if (missingFiles == 1)
        return "1 clip couldn't be dragged \u2014 its file is missing";
    return std::to_string(missingFiles) + " clips couldn't be dragged \u2014 their files are missing";
}

std::string MultiDragPolicy::noWindowMessage(int fileCount)
{
    if (fileCount < 1)
        return "Nothing here to paste into \u2014 drop onto a window";
    return "Nothing here to paste into \u2014 drag clips one at a time to save them on the desktop";
}

std::optional<std::string> MultiDragPolicy::fileOnlyTargetMessage(const std::string& appName, int textCount)
{
    if (textCount < 1)
        return std::nullopt;
    if (textCount == 1)
        return appName + " takes files only \u2014 the text clip wasn't sent";
    return appName + " takes files only \u2014 the " + std::to_string(textCount) + " text clips weren't sent";
}

std::string MultiDragPolicy::refusedMessage(bool hasText, int /*fileCount*/)
{
    // Pasting in order is suggested only when the drag held text.
    if (hasText)
        return "That app didn't take the drop \u2014 try Paste in order instead";
    return "That app didn't take the drop";
}

}
