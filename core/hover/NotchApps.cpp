/*
 * Recognises running notch utilities and picks one to mention. suggestion passes each running app
 * to match, which compares normalised forms of its name and id with the keys in known; those keys
 * must therefore already be in the form normalised produces.
 */
#include "core/hover/NotchApps.h"

#include <algorithm>

#include "core/base/UnicodeText.h"

namespace morvel {

const std::vector<NotchApps::App>& NotchApps::known()
{
    static const std::vector<App> apps{
        {"Droppy", "droppy"},       {"NotchNook", "notchnook"}, {"Boring Notch", "boringnotch"}, {"Alcove", "alcove"},
        {"NotchDrop", "notchdrop"}, {"MediaMate", "mediamate"}, {"DynamicLake", "dynamiclake"},  {"Atoll", "atoll"},
    };
    return apps;
}

// Spaces and punctuation drop out, so "Boring Notch" becomes "boringnotch".
std::string NotchApps::normalised(std::string_view text)
{
    const icu::UnicodeString lower = UnicodeText::toUnicode(UnicodeText::lowercased(text));
    icu::UnicodeString kept;
    for (int32_t i = 0; i < lower.length();) {
        const UChar32 c = lower.char32At(i);
        if (UnicodeText::isLetter(c) || UnicodeText::isMark(c) || UnicodeText::isNumber(c))
            kept.append(c);
        // Steps by whole code points, since a character outside the basic plane takes two UTF-16
        // units.
        i += U16_LENGTH(c);
    }
    return UnicodeText::toUtf8(kept);
}

std::optional<NotchApps::App> NotchApps::match(const std::optional<std::string>& name,
                                               const std::optional<std::string>& appID)
{
    std::vector<std::string> keys;
    if (name)
        keys.push_back(normalised(*name));
    if (appID) {
        // The last non-empty piece between dots.
        std::string_view id = *appID;
        // Trailing dots would leave an empty last piece: "a.b.Droppy." is cut to "a.b.Droppy" and
        // yields "droppy". An id of dots alone adds no key.
        while (!id.empty() && id.back() == '.')
            id.remove_suffix(1);
        if (!id.empty()) {
            const auto dot = id.rfind('.');
            keys.push_back(normalised(dot == std::string_view::npos ? id : id.substr(dot + 1)));
        }
    }
    for (const App& app : known()) {
        if (std::find(keys.begin(), keys.end(), app.key) != keys.end())
            return app;
    }
    return std::nullopt;
}

std::optional<NotchApps::App> NotchApps::suggestion(ZonePlacement placement, bool hoverOn,
                                                    const std::vector<Running>& running,
                                                    const std::set<std::string>& alreadyOffered)
{
    if (!hoverOn || placement != ZonePlacement::middle)
        return std::nullopt;
    for (const Running& app : running) {
        // An app already offered doesn't end the search; a later running one can still be
        // returned.
        if (auto found = match(app.name, app.appID); found && !alreadyOffered.contains(found->name))
            return found;
    }
    return std::nullopt;
}

}
