/*
 * Holds upkeep that is meant to run once per installation, each step guarded by a flag in the
 * defaults. The legacy import merges another store's records and payload files into this one. The
 * gamma repair rewrites PNG files on a pool thread and reports back through the application's
 * event loop. The normalisations recompute text tags and the split between SVG and icon, writing
 * only the clips whose value changed. A flag is set after its step has run, so an interrupted step
 * is repeated at the next call.
 */
#include "app/store/ClipboardStore.h"

#include "app/defaults/AppDefaults.h"
#include "app/store/PayloadFiles.h"
#include "core/images/PNGGammaRepair.h"
#include "core/images/SVGIconDetector.h"
#include "core/store/TextSummaryPolicy.h"
#include "core/search/TextTagClassifier.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <cstdio>

namespace morvel {

namespace {
// These keys are persisted. Changing one makes its step run again on every existing installation.
constexpr const char* kMergedFlag = "morvel.mergedPelloryStore";
constexpr const char* kGammaFlag = "didRepairInvertedPNGGamma2";
constexpr const char* kNormalizedFlag = "morvel.normalizedTagsAndIcons";
// Kept apart from the flag above so that installations already normalised still go through the
// icon pass once more.
constexpr const char* kIconRuleFlag = "morvel.iconSizeRule.1.3.6";

// Copies one legacy payload when it exists there and not here; failures are skipped.
void copyLegacy(const std::string& name, const QString& from, const QString& to)
{
    const QString source = PayloadFiles::path(from, name);
    const QString target = PayloadFiles::path(to, name);
    if (source.isEmpty() || target.isEmpty() || !QFile::exists(source) || QFile::exists(target))
        return;
    QFile::copy(source, target);
}
}

void ClipboardStore::importLegacyPelloryStoreIfNeeded()
{
    auto& defaults = services_.defaults;
    if (defaults.contains(kMergedFlag))
        return;
    if (services_.supportRoot.isEmpty())
        return;
    const QString legacyFolder = services_.supportRoot + QStringLiteral("/Pellory");
    const QString legacyStore = legacyFolder + QStringLiteral("/pellory.store");
    // With no old store there is nothing to wait for, so the import is marked done and a store
    // appearing there later is ignored.
    if (!QFile::exists(legacyStore)) {
        defaults.set(kMergedFlag, true);
        return;
    }
    std::string error;
    std::optional<std::vector<ClipRecord>> records;
    if (auto legacy = ClipDatabase::open(legacyStore.toStdString(), &error))
        records = legacy->fetchAll(&error);
    // The flag stays unset after a failed open or read, so the next call tries the import again.
    if (!records) {
        systemLog(QStringLiteral("Morvel: legacy Pellory import failed — %1").arg(QString::fromStdString(error)));
        return;
    }
    std::set<Uuid> present;
    for (const auto& item : items_)
        present.insert(item.id);
    const QString oldImages = legacyFolder + QStringLiteral("/images");
    const QString oldVideos = legacyFolder + QStringLiteral("/videos");
    std::vector<ClipItem> imported;
    for (const auto& record : *records) {
        auto item = record.toItem();
        if (!item || present.count(item->id))
            continue;
        switch (item->content.kind()) {
        case ClipContent::Kind::image:
        // SVG files live in the same folder as pictures, hence the shared case.
        case ClipContent::Kind::svg:
            copyLegacy(item->content.filename(), oldImages, imageDirectory());
            break;
        case ClipContent::Kind::video:
            copyLegacy(item->content.filename(), oldVideos, videoDirectory());
            break;
        case ClipContent::Kind::text:
        case ClipContent::Kind::file:
            break;
        }
        // Adding the id at once also covers the legacy records themselves: if two carry the same
        // id, the first is imported and the second skipped.
        present.insert(item->id);
        database_->insert(ClipRecord::fromItem(*item));
        imported.push_back(std::move(*item));
    }
    if (!imported.empty()) {
        // The clips are copied rather than moved, because the indexing loop and the log line below
        // still use the imported list.
        items_.insert(items_.end(), imported.begin(), imported.end());
        for (const auto& item : imported)
            indexText(item);
        // Newest first. The sort is stable, so among equal timestamps the clips already here stay
        // ahead of the imported ones. Places are renumbered only afterwards, when the order is
        // final.
        std::stable_sort(items_.begin(), items_.end(),
                         [](const ClipItem& a, const ClipItem& b) { return a.timestamp > b.timestamp; });
        places_.renumber(items_);
        publishItems();
        save();
        systemLog(QStringLiteral("Morvel: recovered %1 clips from the legacy Pellory store").arg(imported.size()));
    }
    defaults.set(kMergedFlag, true);
    // Colons are replaced to keep the folder name portable: 2024-05-01T10:20:30Z becomes
    // 2024-05-01T10-20-30Z. The flag is already set at this point, so a failed rename does not
    // cause a second import.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODate).replace(QLatin1Char(':'), QLatin1Char('-'));
    QDir().rename(legacyFolder, services_.supportRoot + QStringLiteral("/Pellory.imported-") + stamp);
}

void ClipboardStore::repairInvertedImageGammaIfNeeded()
{
    if (services_.defaults.boolValue(kGammaFlag))
        return;
    const QString folder = imageDirectory();
    // The store may be destroyed while the pool thread works. The thread itself therefore uses
    // just the copied folder path, and the pointer is tested later, in the callback on the
    // application's thread.
    QPointer<ClipboardStore> self(this);
    QThreadPool::globalInstance()->start([folder, self] {
        int repaired = 0;
        const auto entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : entries) {
            if (!name.toLower().endsWith(QStringLiteral(".png")))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            file.close();
            const auto fixed =
                PNGGammaRepair::repaired(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            if (!fixed)
                continue;
            // The temporary file sits in the same folder so that the rename stays within one file
            // system. Its .tmp ending keeps it out of the .png filter above if it is ever left
            // behind.
            const QString temporary =
                folder + QLatin1Char('/') + QString::fromStdString(Uuid::random().toString()) + QStringLiteral(".tmp");
            QFile out(temporary);
            if (!out.open(QIODevice::WriteOnly)
                || out.write(fixed->data(), static_cast<qint64>(fixed->size())) != static_cast<qint64>(fixed->size())) {
                // After a failed open or a short write the partial file is removed and the
                // original picture stays as it was.
                out.close();
                QFile::remove(temporary);
                continue;
            }
            out.close();
            // std::rename is used because QFile::rename refuses to replace an existing file. On
            // POSIX the swap is atomic, so a reader sees either the old picture or the repaired
            // one.
            if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0)
                ++repaired;
            else
                QFile::remove(temporary);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, repaired] {
                if (!self)
                    return;
                // Set here rather than on the pool thread, so the defaults are touched on the
                // application's thread. If the store is gone, the flag stays unset and the pass
                // runs again later. The image cache is dropped because it may hold pictures
                // decoded from the old bytes.
                self->services_.defaults.set(kGammaFlag, true);
                if (repaired > 0)
                    self->imageCache_.clear();
            },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::runOneTimeNormalizationsIfNeeded()
{
    auto& defaults = services_.defaults;
    if (!defaults.contains(kNormalizedFlag)) {
        normalizeTags();
        normalizeIconCategories();
        defaults.set(kNormalizedFlag, true);
    }
    // On an installation with neither flag both blocks run; the second icon pass then finds the
    // categories already right and writes nothing for them.
    if (!defaults.contains(kIconRuleFlag)) {
        normalizeIconCategories();
        defaults.set(kIconRuleFlag, true);
    }
}

void ClipboardStore::normalizeTags()
{
    bool changed = false;
    for (auto& item : items_) {
        if (!item.content.isText())
            continue;
        const std::string tag = TextTagClassifier::classify(item.content.text());
        if (item.details().smartTag == tag)
            continue;
        item.editDetails().smartTag = tag;
        // A summary is dropped when the new tag no longer calls for one. None is generated here
        // for a tag that now does.
        if (!TextSummaryPolicy::shouldGenerateSummary(item.content.text(), tag))
            item.editDetails().summary.reset();
        if (updateRecord(item.id, {{ClipDatabase::Column::smartTag, tag},
                                   {ClipDatabase::Column::summary, ClipDatabase::optional(item.details().summary)}}))
            changed = true;
    }
    if (changed) {
        publishItems();
        save();
    }
}

void ClipboardStore::normalizeIconCategories()
{
    bool changed = false;
    const QString folder = imageDirectory();
    for (auto& item : items_) {
        // An SVG clip filed under some other category is left alone; the pass only moves clips
        // between svg and icon.
        if (item.content.kind() != ClipContent::Kind::svg
            || (item.category != ClipCategory::svg && item.category != ClipCategory::icon))
            continue;
        QFile file(PayloadFiles::path(folder, item.content.filename()));
        // Without a readable file there is nothing to judge, so the clip keeps its present
        // category.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::string text = file.readAll().toStdString();
        const ClipCategory wanted = SVGIconDetector::isIcon(text) ? ClipCategory::icon : ClipCategory::svg;
        if (item.category == wanted)
            continue;
        item.category = wanted;
        if (updateRecord(item.id, {{ClipDatabase::Column::categoryRaw, std::string(ClipCategories::toString(wanted))}}))
            changed = true;
    }
    if (changed) {
        publishItems();
        save();
    }
}

}
