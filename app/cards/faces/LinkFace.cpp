/*
 * Works out a link card's face in one pass over the clip: `compute` splits the text into host and
 * path, asks `loads` which pictures can be shown, and derives the form, labels, shortened paths
 * and margins from these. A text without an address still gets a face, with the whole text
 * standing in for the host. `formName` gives QML the form as a word.
 */
#include "app/cards/faces/LinkFace.h"

#include "core/base/UnicodeText.h"
#include "core/base/NamedEnum.h"
#include "core/links/LinkDisplay.h"

namespace morvel {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
}

QString LinkFace::formName() const
{
    static constexpr EnumNames<Form, 3> names{{
        {Form::text, "text"},
        {Form::image, "image"},
        {Form::expanded, "expanded"},
    }};
    const std::string_view name = nameOf(names, form);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

LinkFace LinkFace::compute(const ClipItem& item, bool keepsTopFree, bool isExpanded, bool corkBoard,
                           const std::function<bool(const std::string& filename)>& loads)
{
    LinkFace face;
    const std::string linkText(item.content.text());
    face.linkText = q(linkText);
    const auto address = LinkDisplay::address(linkText);
    face.hasAddress = address.has_value();
    const std::string host = address ? address->host : linkText;
    face.host = q(host);
    if (address)
        face.path = q(address->path);

    // Without `loads`, or without a stored filename, a picture counts as missing; the form then
    // falls back to text unless the card is expanded.
    face.hasPreview = item.details().linkImageFilename && loads && loads(*item.details().linkImageFilename);
    face.hasIcon = item.details().linkIconFilename && loads && loads(*item.details().linkIconFilename);
    face.form = isExpanded ? Form::expanded : face.hasPreview ? Form::image : Form::text;

    // The site's own name, else the title, when either says more than the host.
    face.siteLabel = face.host;
    const std::optional<std::string> candidates[] = {std::optional<std::string>(item.details().linkSiteName),
                                                     std::optional<std::string>(item.details().linkTitle)};
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        const std::string_view trimmed = UnicodeText::trimmed(*candidate);
        // Only the candidate is lowercased for this comparison. A blank name or one that merely
        // repeats the host is passed over, so the title gets its turn.
        if (trimmed.empty() || UnicodeText::lowercased(trimmed) == host)
            continue;
        face.siteLabel = q(std::string(trimmed));
        break;
    }

    if (address && !address->path.empty()) {
        // Host and path share a budget of 34: a host of 11 graphemes leaves 23 for the path, while
        // one of 30 would leave 4 and gets the floor of 12.
        const int hostLength = static_cast<int>(UnicodeText::graphemeCount(host));
        face.shortPath = q(LinkDisplay::shortened(address->path, std::max(34 - hostLength, 12)));
        face.textCardPath = q(LinkDisplay::shortened(address->path, 44));
    }
    face.titleIsUseful = LinkDisplay::titleIsUseful(std::optional<std::string>(item.details().linkTitle),
                                                    std::optional<std::string>(item.details().linkSiteName), host);
    face.title = item.details().linkTitle ? q(*item.details().linkTitle) : QString();
    face.description = item.details().linkDescription ? q(*item.details().linkDescription) : QString();
    const bool topFree = keepsTopFree || corkBoard;
    face.textTopMargin = topFree ? 28 : 10;
    face.imageTopExtra = topFree ? 24 : 0;
    return face;
}

}
