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

std::optional<double> posterAspect(const QString& path)
{
    const auto poster = VideoThumbnailer::thumbnail(path, kPosterSide);
    return poster ? aspectOf(poster->size()) : std::nullopt;
}

std::optional<double> pictureAspect(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return aspectOf(size);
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
    closing_ = true;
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
    if (!reading_.insert(filename).second)
        return;
    if (asked_.empty())
        QMetaObject::invokeMethod(this, &CardPictureSizes::startReads, Qt::QueuedConnection);
    asked_.emplace_back(filename, source);
}

void CardPictureSizes::startReads()
{
    if (asked_.empty())
        return;
    // A relayout asks for every picture of the history at once: their folders are looked up once
    // and the answers come back a few at a time, so the first cards are sized early.
    const QString images = store_.imageDirectory();
    const QString videos = store_.videoDirectory();
    QPointer<CardPictureSizes> self(this);
    pool_.start([self, closing = &closing_, images, videos, asked = std::exchange(asked_, {})] {
        constexpr std::size_t answersPerPost = 64;
        std::vector<Answer> answers;
        for (std::size_t k = 0; k < asked.size() && !*closing; ++k) {
            const auto& [filename, source] = asked[k];
            const QString path = PayloadFiles::path(source == Source::video ? videos : images, filename);
            std::optional<double> aspect;
            if (!path.isEmpty())
                aspect = source == Source::video ? posterAspect(path) : pictureAspect(path);
            answers.push_back({filename, aspect});
            if (answers.size() == answersPerPost || k + 1 == asked.size())
                QMetaObject::invokeMethod(qApp, [self, answers = std::exchange(answers, {})]() mutable {
                    if (self)
                        self->take(std::move(answers));
                });
        }
    });
}

void CardPictureSizes::take(std::vector<Answer> answers)
{
    for (Answer& answer : answers) {
        reading_.erase(answer.filename);
        aspects_[std::move(answer.filename)] = answer.aspect;
    }
    // Many answers arrive together when the strip opens: one announcement for them.
    if (announcing_)
        return;
    announcing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            emit known();
        },
        Qt::QueuedConnection);
}

void CardPictureSizes::waitForReads()
{
    startReads();
    pool_.waitForDone();
    // Their answers, posted by the readers, are taken now.
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
}

}
