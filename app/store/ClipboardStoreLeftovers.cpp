// Payload files no clip names: what a capture killed between writing its file and saving its clip
// leaves behind. They go at start, off the main thread.
#include "app/store/ClipboardStore.h"

#include "app/store/PayloadFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <array>
#include <filesystem>

namespace morvel {

namespace {

// The payload folders, in this order, then the long texts' folder.
constexpr std::array<ClipContent::Kind, 3> kFolders{ClipContent::Kind::image, ClipContent::Kind::video,
                                                    ClipContent::Kind::file};
constexpr std::size_t kTexts = kFolders.size();
constexpr int kCoarseClockSlackMs = 50;

std::size_t folderIndex(ClipContent::Kind kind)
{
    return kind == ClipContent::Kind::video ? 1 : kind == ClipContent::Kind::file ? 2 : 0;
}

}

std::array<std::set<std::string>, 4> ClipboardStore::namedPayloads() const
{
    std::array<std::set<std::string>, 4> named;
    for (const auto& item : items_) {
        if (item.content.isText())
            named[kTexts].insert(item.id.toString() + ".txt");
        else
            named[folderIndex(item.content.kind())].insert(item.content.filename());
        const ClipDetails& details = item.details();
        for (const auto* picture : {&details.linkImageFilename, &details.linkIconFilename})
            if (*picture)
                named[0].insert(**picture);
        if (details.figmaArchive)
            named[2].insert(*details.figmaArchive);
    }
    return named;
}

// The folders are listed elsewhere, the names are checked here against the clips as they are then,
// and the rest is removed elsewhere. What was made after the store opened belongs to a capture under
// way. A store with records it cannot read keeps everything: they may name files.
void ClipboardStore::removeLeftoverPayloads()
{
    if (undecodableRecords_ > 0)
        return;
    std::array<QString, 4> folders;
    for (std::size_t i = 0; i < kFolders.size(); ++i)
        folders[i] = payloadFolder(kFolders[i]);
    folders[kTexts] = QFile::decodeName(database_->textsFolder().c_str());
    // A file's time comes from the kernel's coarse clock, up to a tick behind the one openedAt_ read.
    const QDateTime openedAt = openedAt_.addMSecs(-kCoarseClockSlackMs);
    QPointer<ClipboardStore> self(this);
    QThreadPool::globalInstance()->start([self, folders, openedAt] {
        std::vector<std::pair<std::size_t, QString>> found;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const auto entries = QDir(folders[i])
                                     .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot | QDir::NoSymLinks);
            for (const QFileInfo& entry : entries)
                if (entry.lastModified() <= openedAt)
                    found.emplace_back(i, entry.fileName());
        }
        if (found.empty())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, folders, found] {
                if (!self)
                    return;
                const auto named = self->namedPayloads();
                std::vector<QString> leftovers;
                for (const auto& [folder, name] : found)
                    if (!named[folder].contains(name.toStdString()))
                        leftovers.push_back(folders[folder] + QLatin1Char('/') + name);
                if (leftovers.empty())
                    return;
                self->systemLog(
                    QStringLiteral("Morvel: removing %1 payload file(s) that no clip names").arg(leftovers.size()));
                QThreadPool::globalInstance()->start([leftovers] {
                    for (const QString& path : leftovers)
                        PayloadFiles::remove(std::filesystem::path(QFile::encodeName(path).toStdString()));
                });
            },
            Qt::QueuedConnection);
    });
}

}
