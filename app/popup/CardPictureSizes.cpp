#include "app/popup/CardPictureSizes.h"

#include "app/store/ClipboardStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/VideoThumbnailer.h"
#include "core/store/PixelSize.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

namespace morvel {

namespace {
// Enough pixels for the proportion, few enough to decode fast.
constexpr int kPosterSide = 64;

std::optional<double> aspectOf(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return static_cast<double>(size.width()) / size.height();
}
}

CardPictureSizes::CardPictureSizes(ClipboardStore& store, QObject* parent) : QObject(parent), store_(store)
{
    pool_.setMaxThreadCount(1);
    // A picture that could not be read may have come since (a synced clip's file follows it).
    connect(&store_, &ClipboardStore::itemsChanged, this,
            [this] { std::erase_if(aspects_, [](const auto& entry) { return !entry.second; }); });
}

CardPictureSizes::~CardPictureSizes()
{
    pool_.clear();
    pool_.waitForDone();
}

std::optional<double> CardPictureSizes::aspect(const ClipItem& item)
{
    std::optional<std::string> filename;
    Source source = Source::image;
    switch (item.content.kind()) {
    case ClipContent::Kind::image:
        // The size it was copied at; a clip kept before has none, and its file is read.
        if (item.details().pixelSize)
            if (const auto size = PixelSize::decode(*item.details().pixelSize))
                return size->aspect();
        filename = item.content.filename();
        break;
    case ClipContent::Kind::video:
        filename = item.content.filename();
        source = Source::video;
        break;
    default:
        if (item.category == ClipCategory::link && item.details().linkImageFilename)
            filename = *item.details().linkImageFilename;
        break;
    }
    if (!filename)
        return std::nullopt;
    if (const auto found = aspects_.find(*filename); found != aspects_.end())
        return found->second;
    request(*filename, source);
    return std::nullopt;
}

void CardPictureSizes::request(const std::string& filename, Source source)
{
    if (reading_.count(filename))
        return;
    const QString path =
        PayloadFiles::path(source == Source::video ? store_.videoDirectory() : store_.imageDirectory(), filename);
    if (path.isEmpty()) {
        aspects_.emplace(filename, std::nullopt);
        return;
    }
    reading_.insert(filename);
    QPointer<CardPictureSizes> self(this);
    pool_.start([self, path, filename, source] {
        std::optional<double> aspect;
        if (source == Source::video) {
            if (const auto poster = VideoThumbnailer::thumbnail(path, kPosterSide))
                aspect = aspectOf(poster->size());
        } else {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            QSize size = reader.size();
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                size.transpose();
            aspect = aspectOf(size);
        }
        QMetaObject::invokeMethod(qApp, [self, filename, aspect] {
            if (!self)
                return;
            self->reading_.erase(filename);
            self->aspects_[filename] = aspect;
            // Many answers arrive together when the strip opens: one announcement for them.
            if (self->announcing_)
                return;
            self->announcing_ = true;
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (!self)
                        return;
                    self->announcing_ = false;
                    emit self->known();
                },
                Qt::QueuedConnection);
        });
    });
}

void CardPictureSizes::waitForReads()
{
    pool_.waitForDone();
    // Their answers, posted by the readers, are taken now.
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
}

}
