#include "app/store/ClipboardContent.h"

#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/thumbnails/PngEncoding.h"

#include <QFileInfo>
#include <QMimeData>

namespace morvel {

namespace {

const QString plainType = QStringLiteral("text/plain");

// A text clip's text as "text/plain", copied out of the clip for each request.
class ClipTextMimeData final : public QMimeData {
public:
    explicit ClipTextMimeData(ClipContent text) : text_(std::move(text)) {}

    QStringList formats() const override
    {
        QStringList all = QMimeData::formats();
        if (!all.contains(plainType))
            all.append(plainType);
        return all;
    }
    bool hasFormat(const QString& type) const override { return type == plainType || QMimeData::hasFormat(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override
    {
        if (type != plainType)
            return QMimeData::retrieveData(type, metaType);
        // A copy: Qt goes on sending what it was given after the clipboard has moved on.
        const std::string_view text = text_.text();
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }

private:
    ClipContent text_;
};

}

std::optional<ClipboardContent> ClipboardContent::make(const ClipItem& item, bool plainOnly, const Folders& folders,
                                                       Picture picture)
{
    ClipboardContent made;
    const ClipContent& content = item.content;
    const auto offerFile = [&made](const QString& path) {
        const QUrl url = QUrl::fromLocalFile(path);
        made.urls_ = {url};
        made.forms_.emplace_back(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
        // As text, its path, as file managers give it: what a terminal or an editor pastes (not the URL).
        made.forms_.emplace_back(plainType, path.toUtf8());
    };
    switch (content.kind()) {
    case ClipContent::Kind::text:
        // The rich forms go back as they came, each under its own type.
        if (!plainOnly) {
            if (const auto& rtf = item.details().rtfData)
                made.forms_.emplace_back(QStringLiteral("text/rtf"), QByteArray::fromStdString(*rtf));
            if (const auto& html = item.details().htmlData)
                made.forms_.emplace_back(QStringLiteral("text/html"), QByteArray::fromStdString(*html));
        }
        made.text_ = content;
        break;
    case ClipContent::Kind::image: {
        if (!picture.png)
            picture.png = PayloadFiles::read(PayloadFiles::path(folders.images, content.filename()));
        if (!picture.png)
            return std::nullopt;
        // Pixels only for a picture that fits the decode limit (told by its header).
        if (!picture.decoded && fitsDecodeLimit(pictureSize(*picture.png))) {
            QImage image = decodePicture(*picture.png);
            if (image.isNull())
                return std::nullopt;
            picture.decoded = std::move(image);
        }
        made.image_ = std::move(picture.decoded);
        made.forms_.emplace_back(QStringLiteral("image/png"), *picture.png);
        break;
    }
    case ClipContent::Kind::svg: {
        const auto bytes = PayloadFiles::read(PayloadFiles::path(folders.images, content.filename()));
        if (!bytes)
            return std::nullopt;
        const QString text = QString::fromUtf8(*bytes);
        if (text.toUtf8() != *bytes)  // not UTF-8
            return std::nullopt;
        made.forms_.emplace_back(plainType, *bytes);
        made.forms_.emplace_back(QStringLiteral("image/svg+xml"), *bytes);
        break;
    }
    case ClipContent::Kind::video: {
        const QString path = PayloadFiles::path(folders.videos, content.filename());
        if (path.isEmpty() || !QFileInfo::exists(path))
            return std::nullopt;
        offerFile(path);
        break;
    }
    case ClipContent::Kind::file: {
        const QString source = PayloadFiles::path(folders.files, content.filename());
        if (source.isEmpty() || !QFileInfo::exists(source))
            return std::nullopt;
        // Under the name the file had; a name that is not one plain component is not used.
        const std::string name =
            PayloadFiles::isPlainName(content.originalName()) ? content.originalName() : content.filename();
        if (!folders.pasteFiles) {
            offerFile(source);
            break;
        }
        auto offered = folders.pasteFiles->offered(source, content.filename(), name);
        offerFile(offered.path);
        made.fileOrigin_ = std::move(offered.origin);
        break;
    }
    }
    return made;
}

QMimeData* ClipboardContent::mimeData() const
{
    QMimeData* data = text_ ? new ClipTextMimeData(*text_) : new QMimeData;
    if (image_)
        data->setImageData(*image_);
    if (!urls_.isEmpty())
        data->setUrls(urls_);
    for (const auto& [type, bytes] : forms_)
        data->setData(type, bytes);
    return data;
}

}
