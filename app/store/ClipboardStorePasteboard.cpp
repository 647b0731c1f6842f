#include "app/store/ClipboardStore.h"

#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <filesystem>
#include <memory>

namespace morvel {

namespace {
constexpr const char* kPasteFolderPrefix = "morvel-paste-";

void offerFile(QMimeData& data, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    data.setUrls({url});
    data.setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
}
}

bool ClipboardStore::writeToPasteboard(const ClipItem& item, bool plainOnly, bool movesToFront)
{
    // Everything is prepared first; the clipboard changes in one write or not at all.
    auto data = std::make_unique<QMimeData>();
    const ClipContent& content = item.content;
    switch (content.kind()) {
    case ClipContent::Kind::text:
        // The rich forms go back as they came, each under its own type.
        if (!plainOnly) {
            if (const auto& rtf = item.details().rtfData)
                data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(*rtf));
            if (const auto& html = item.details().htmlData)
                data->setData(QStringLiteral("text/html"), QByteArray::fromStdString(*html));
        }
        data->setText(QString::fromStdString(content.text()));
        break;
    case ClipContent::Kind::image: {
        // A picture too large to decode still goes out as its PNG.
        const auto image = cachedImage(content.filename());
        const auto png = pictureBytes(content.filename());
        if (!png || (!image && fitsDecodeLimit(pictureSize(*png))))
            return false;
        if (image)
            data->setImageData(*image);
        data->setData(QStringLiteral("image/png"), *png);
        break;
    }
    case ClipContent::Kind::svg: {
        const auto bytes = PayloadFiles::read(payloadPath(content.kind(), content.filename()));
        if (!bytes)
            return false;
        const QString text = QString::fromUtf8(*bytes);
        if (text.toUtf8() != *bytes)  // not UTF-8
            return false;
        data->setText(text);
        data->setData(QStringLiteral("image/svg+xml"), *bytes);
        break;
    }
    case ClipContent::Kind::video: {
        const QString path = payloadPath(content.kind(), content.filename());
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        offerFile(*data, path);
        break;
    }
    case ClipContent::Kind::file: {
        const QString source = payloadPath(content.kind(), content.filename());
        if (source.isEmpty() || !QFileInfo::exists(source))
            return false;
        QString offered = source;
        // The copy bears the name the file had; a name that is not one plain component is not used.
        const std::string name =
            PayloadFiles::isPlainName(content.originalName()) ? content.originalName() : content.filename();
        const QString folder = services_.temporaryRoot + QLatin1Char('/') + QLatin1String(kPasteFolderPrefix)
                               + QString::fromStdString(Uuid::random().toString());
        if (!services_.temporaryRoot.isEmpty() && QDir().mkpath(folder)) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QString copy = PayloadFiles::path(folder, name);
            std::error_code error;
            PayloadFiles::copy(source.toStdString(), copy.toStdString(), error);
            if (QFileInfo::exists(copy))
                offered = copy;
        }
        offerFile(*data, offered);
        break;
    }
    }

    writeOwnContent(data.release());

    if (movesToFront) {
        QPointer<ClipboardStore> self(this);
        const Uuid id = item.id;
        services_.scheduler.schedule(0.35, [self, id] {
            if (self)
                self->moveToFront(id);
        });
    }
    return true;
}

void ClipboardStore::writeOwnContent(QMimeData* data)
{
    Clipboard& clipboard = services_.clipboard;
    const long before = clipboard.changeCount();
    clipboard.write(data);
    pendingStoreWriteSkips += static_cast<int>(std::max(1L, clipboard.changeCount() - before));
}

void ClipboardStore::removeTemporaryPasteFolders() const
{
    if (services_.temporaryRoot.isEmpty())
        return;
    const auto folders = QDir(services_.temporaryRoot)
                             .entryInfoList({QLatin1String(kPasteFolderPrefix) + QLatin1Char('*')},
                                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const auto& folder : folders)
        if (!folder.isSymLink())
            PayloadFiles::remove(folder.absoluteFilePath().toStdString());
}

}
