/*
 * Reads the update feed from JSON and picks the release to offer. parse checks the top-level
 * object and passes each entry to readItem, which tests the fields one by one; the first bad entry
 * refuses the feed. offer then relies on AppVersion for the order, so the entries may come in any
 * sequence. The signature and the stale check are separate steps that parse does not perform, so
 * the caller has to make them.
 */
#include "core/updates/UpdateFeed.h"

#include "core/updates/AppVersion.h"
#include "core/updates/UpdateStatusPolicy.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace morvel {
namespace {

using Json = nlohmann::json;

// The limit itself is accepted; one byte more is refused.
constexpr std::int64_t maxLength = std::int64_t{1} << 31;  // 2 GiB: far above any release archive

bool isVersion(const std::string& text)
{
    // The cast matters because isdigit is undefined for negative char values. "1.4.2" and
    // "2.0-beta2" pass, "v1.4" fails on its first character.
    return !text.empty() && text.size() <= 64 && std::isdigit(static_cast<unsigned char>(text.front()))
           && std::all_of(text.begin(), text.end(),
                          [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}

bool isHttpsAddress(const std::string& text)
{
    constexpr std::string_view prefix = "https://";
    // Needs at least one character after the prefix, which also keeps the index used in the return
    // below within the text.
    if (text.size() <= prefix.size() || text.size() > 2048)
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    // No host-less address, and nothing a shell or a header could misread.
    return text[prefix.size()] != '/'
           && std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::optional<std::string> sha256Hex(const std::string& text)
{
    if (text.size() != 64)
        return std::nullopt;
    std::string lower;
    for (const unsigned char c : text) {
        if (!std::isxdigit(c))
            return std::nullopt;
        // Lower-cased so the same hash written in either case gives equal items.
        lower += static_cast<char>(std::tolower(c));
    }
    return lower;
}

template <typename T>
std::optional<T> field(const Json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end())
        return std::nullopt;
    // The JSON type is tested before get, which would throw on a mismatch or quietly convert a
    // number: 5.0 or true is no integer here, and "5" is no number.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string())
            return std::nullopt;
    } else if (!it->is_number_integer()) {
        return std::nullopt;
    }
    return it->template get<T>();
}

std::optional<UpdateItem> readItem(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto version = field<std::string>(object, "version");
    const auto build = field<long long>(object, "build");
    const auto date = field<std::string>(object, "date");
    const auto url = field<std::string>(object, "url");
    const auto length = field<std::int64_t>(object, "length");
    const auto hash = field<std::string>(object, "sha256");
    // Each optional is tested before it is dereferenced, so the order within each pair matters.
    // The date must also be one that UpdateStatusPolicy can read.
    if (!version || !isVersion(*version) || !build || *build <= 0 || !date || !UpdateStatusPolicy::releaseDate(*date)
        || !url || !isHttpsAddress(*url) || !length || *length <= 0 || *length > maxLength || !hash)
        return std::nullopt;
    const auto sha256 = sha256Hex(*hash);
    if (!sha256)
        return std::nullopt;
    return UpdateItem{*version, *build, *date, *url, *length, *sha256};
}

}

std::optional<UpdateFeed> UpdateFeed::parse(std::string_view json)
{
    // The false turns exceptions off, so a syntax error comes back as a discarded value, caught on
    // the next line.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto serial = field<long long>(root, "serial");
    const auto items = root.find("items");
    // An empty item list is valid and simply leads to no offer.
    if (!serial || *serial < 0 || items == root.end() || !items->is_array())
        return std::nullopt;
    UpdateFeed feed{*serial, {}};
    for (const auto& entry : *items) {
        auto item = readItem(entry);
        if (!item)
            return std::nullopt;
        feed.items.push_back(std::move(*item));
    }
    return feed;
}

std::optional<UpdateItem> UpdateFeed::offer(std::string_view runningVersion, long long runningBuild) const
{
    // Points into items, so nothing is copied until the winner is known. Running 1.2 with entries
    // 1.3, 1.10 and 1.1, best becomes 1.3, then 1.10, and 1.1 is skipped. Of two entries equal in
    // version and build, the earlier one stays.
    const UpdateItem* best = nullptr;
    for (const auto& item : items)
        if (AppVersion::isNewer(item.version, item.build, runningVersion, runningBuild)
            && (!best || AppVersion::isNewer(item.version, item.build, best->version, best->build)))
            best = &item;
    return best ? std::optional(*best) : std::nullopt;
}

bool UpdateFeed::isStale(long long serial, std::optional<long long> newestSeen)
{
    // An equal serial is not stale, so the same feed can be read again: after 7, a 6 is refused
    // and a 7 passes.
    return newestSeen && serial < *newestSeen;
}

}
