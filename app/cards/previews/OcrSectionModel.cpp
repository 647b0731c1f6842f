/*
 * Splits recognised text into heading and body lines, and runs the request that fetches that text
 * for the current picture clip. A new clip or new services lead to start, which clears the old
 * text, announces the loading state and asks the enrichment functions; the answer comes back
 * through a callback. The plain text, the code test and the lines are worked out from the stored
 * marked text on each read.
 */
#include "app/cards/previews/OcrSectionModel.h"

#include "app/cards/faces/CardServices.h"
#include "core/images/OCRTextLayout.h"
#include "core/search/TextTagClassifier.h"

namespace morvel {

// "## Total\n#tag" gives a level 2 line "Total" and a body line "#tag", which has no space after
// its marker.
std::vector<OcrLines::Line> OcrLines::parse(std::string_view marked)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = marked.find('\n', start);
        const std::string_view piece =
            marked.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t hashes = 0;
        while (hashes < piece.size() && piece[hashes] == '#')
            ++hashes;
        // Four or more "#" make a body line with its marks kept, as does a piece made of "#"
        // alone.
        if (hashes >= 1 && hashes <= 3 && hashes < piece.size() && piece[hashes] == ' ')
            lines.push_back({static_cast<int>(hashes), std::string(piece.substr(hashes + 1))});
        else
            lines.push_back({0, std::string(piece)});
        // The last piece is stored before this test, so empty input gives one empty line and a
        // closing line feed gives an empty last line.
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

OcrSectionModel::OcrSectionModel(QObject* parent) : QObject(parent) {}

void OcrSectionModel::componentComplete()
{
    if (!services_)
        setServices(CardServices::of(this));
}

void OcrSectionModel::setServices(CardServices* services)
{
    services_ = services;
    // Forgetting the clip makes start ask the new services even when the clip is the same.
    startedFor_.clear();
    start();
}

void OcrSectionModel::setItem(const QVariant& item)
{
    ClipValue value = item.value<ClipValue>();
    if (value.id() == clip_.id() && value.isValid() == clip_.isValid())
        return;
    clip_ = std::move(value);
    emit itemChanged();
    start();
}

void OcrSectionModel::start()
{
    // One request per clip; an empty id does not count as started.
    if (startedFor_ == clip_.id() && !startedFor_.isEmpty())
        return;
    startedFor_ = clip_.id();
    text_.reset();
    loading_ = false;
    const ClipItem* clip = clip_.item();
    if (!clip || !services_ || clip->content.kind() != ClipContent::Kind::image) {
        emit stateChanged();
        return;
    }
    auto& enrichment = services_->enrichment;
    // Loading before asking: a cached text answers at once, inside the call.
    loading_ = static_cast<bool>(enrichment.recognizedText);
    emit stateChanged();
    if (enrichment.recognizedText) {
        QPointer<OcrSectionModel> self(this);
        // The id is kept by value, because the section may show another clip when the answer
        // arrives.
        const QString forID = clip_.id();
        enrichment.recognizedText(clip->content.filename(), [self, forID](std::optional<std::string> text) {
            if (!self || self->clip_.id() != forID)
                return;
            // An answer without text also ends the loading state and leaves the section empty.
            self->loading_ = false;
            self->text_ = std::move(text);
            emit self->stateChanged();
        });
    }
    if (enrichment.generateImageMetadataIfNeeded)
        enrichment.generateImageMetadataIfNeeded(clip->id, clip->content.filename());
}

QString OcrSectionModel::plainText() const
{
    return text_ ? QString::fromStdString(OCRTextLayout::plainText(*text_)) : QString();
}

bool OcrSectionModel::isCode() const
{
    if (!text_)
        return false;
    // Classified without the heading markers, so they cannot sway the result.
    const auto tag = TextTagClassifier::tag(OCRTextLayout::plainText(*text_));
    return tag == TextTagClassifier::Tag::code || tag == TextTagClassifier::Tag::json;
}

QVariantList OcrSectionModel::lines() const
{
    QVariantList list;
    if (!text_)
        return list;
    for (const auto& line : OcrLines::parse(*text_))
        list.append(QVariantMap{{"level", line.level}, {"text", QString::fromStdString(line.text)}});
    return list;
}

void OcrSectionModel::copyText() const
{
    if (text_ && services_)
        services_->copyPlainText(plainText());
}

}
