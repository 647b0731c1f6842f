/*
 * Builds the title, body and keywords of a search entry from the fields of one clip. Each of the
 * three passes its own ordered list of fields through trimmedParts(), so the order of a list
 * decides what comes first. The parts are views into the source's strings and are copied into the
 * payload before it is returned.
 */
#include "core/store/SpotlightPolicy.h"

#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

// The present candidates, trimmed, without the empty ones.
std::vector<std::string_view> trimmedParts(std::initializer_list<const std::optional<std::string>*> candidates)
{
    std::vector<std::string_view> parts;
    for (const auto* candidate : candidates) {
        if (!*candidate)
            continue;
        const std::string_view part = UnicodeText::trimmed(**candidate);
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

}

std::optional<SpotlightPolicy::Payload> SpotlightPolicy::payload(const Source& s)
{
    if (s.isSensitive)
        return std::nullopt;
    const auto bodyParts = trimmedParts({&s.text, &s.note, &s.linkTitle, &s.linkDescription, &s.ocrText, &s.imageTags,
                                         &s.fileName, &s.colorName, &s.siteName});
    // The tag and the source app are not among these parts, so a clip that has only those gets no
    // entry.
    if (bodyParts.empty())
        return std::nullopt;

    Payload payload;
    std::string body;
    for (std::string_view part : bodyParts) {
        if (!body.empty())
            body += '\n';
        body += part;
    }
    // The cut falls between grapheme clusters, so no character is split.
    payload.body = std::string(UnicodeText::graphemePrefix(body, maxBodyLength));

    const auto titles = trimmedParts({&s.linkTitle, &s.fileName, &s.note, &s.text, &s.colorName, &s.ocrText});
    // There is no title candidate when only the link description, image tags or site name say
    // something; the title is then "Clip".
    payload.title = firstLine(titles.empty() ? std::string_view("Clip") : titles.front());

    for (std::string_view keyword : trimmedParts({&s.tag, &s.siteName, &s.sourceApp}))
        payload.keywords.emplace_back(keyword);
    return payload;
}

std::string SpotlightPolicy::firstLine(std::string_view text)
{
    // The first non-empty line; the whole text when there is none.
    std::optional<std::string_view> line;
    std::size_t lineStart = 0;
    for (std::string_view cluster : UnicodeText::graphemes(text)) {
        if (!UnicodeText::isLineBreak(UnicodeText::firstScalar(cluster)))
            continue;
        const auto offset = static_cast<std::size_t>(cluster.data() - text.data());
        // A break right at the line's start means an empty line, which is skipped. In "\n\nab" the
        // breaks at 0 and 1 move the start to 2, and the check after the loop takes "ab".
        if (offset > lineStart) {
            line = text.substr(lineStart, offset - lineStart);
            break;
        }
        lineStart = offset + cluster.size();
    }
    if (!line && lineStart < text.size())
        line = text.substr(lineStart);
    const std::string_view trimmed = UnicodeText::trimmed(line.value_or(text));
    return UnicodeText::truncated(trimmed, static_cast<std::size_t>(maxTitleLength));
}

}
