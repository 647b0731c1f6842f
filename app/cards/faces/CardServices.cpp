/*
 * Ties the cards of a QML engine to the rest of the application. install() registers the image
 * provider with an engine and leaves this object there as a property; of() finds it again from an
 * object of that engine, so install() has to come first. The enrichment hooks are filled by
 * enrichFromStore(), not by the constructor.
 */
#include "app/cards/faces/CardServices.h"

#include "app/cards/faces/CardImageProvider.h"
#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/ExcerptLayouts.h"
#include "app/cards/faces/LongTextWords.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UserLocale.h"

#include <QMimeData>
#include <QQmlEngine>
#include <QTimeZone>

namespace morvel {

namespace {
constexpr const char* kEngineProperty = "morvelCardServices";
}

// The time zone and the locale are read once, here; calendar_ and locale_ keep those values for
// the life of the object.
CardServices::CardServices(ClipboardStore& store, ThumbnailCache& thumbnails, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , store_(store)
    , thumbnails_(thumbnails)
    , scheduler_(scheduler)
    , pictures_(std::make_shared<CardPictures>(
          CardPictures::Folders{store.imageDirectory(), store.videoDirectory(), store.fileDirectory()}, thumbnails))
    , longTextWords_(new LongTextWords(this))
    , excerptLayouts_(std::make_shared<ExcerptLayouts>())
    , calendar_(QTimeZone::systemTimeZoneId().toStdString(), UserLocale::current())
    , locale_(UserLocale::current())
{
    connect(&store_, &ClipboardStore::itemsChanged, this, [this] { pictures_->forgetUnreadable(); });
}

void CardServices::enrichFromStore()
{
    // The hooks capture the store itself and not this object, so a copy of them stays usable for
    // as long as the store lives.
    ClipboardStore& store = store_;
    enrichment.recognizedText = [&store](const std::string& filename, auto then) {
        store.recognizedText(filename, std::move(then));
    };
    enrichment.generateImageMetadataIfNeeded = [&store](const Uuid& id, const std::string& filename) {
        store.generateImageMetadataIfNeeded(id, filename);
    };
    enrichment.fetchLinkMetadataIfNeeded = [&store](const Uuid& id) { store.fetchLinkMetadataIfNeeded(id); };
}

CardServices::~CardServices() = default;

QString CardServices::appIconSource(const std::string& appID)
{
    const QString key = QString::fromStdString(appID);
    if (!pictures_->hasAppIcon(key)) {
        const auto icon = store_.appIcon(appID);
        // A missing or null icon is not kept, so the next call asks the store again.
        if (!icon || icon->isNull())
            return {};
        pictures_->putAppIcon(key, *icon);
    }
    return CardPictures::source("appicon", appID);
}

void CardServices::install(QQmlEngine& engine)
{
    engine.addImageProvider(QLatin1String(CardImageProvider::name), new CardImageProvider(pictures_));
    // Stored as a plain QObject pointer, the type of() reads back before casting.
    engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void CardServices::copyPlainText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    store_.writeOwnContent(data);
}

CardServices* CardServices::of(const QObject* qmlObject)
{
    const QQmlEngine* engine = qmlEngine(qmlObject);
    if (!engine)
        return nullptr;
    // An engine without the property gives an empty variant, which ends as null here.
    return qobject_cast<CardServices*>(engine->property(kEngineProperty).value<QObject*>());
}

}
