#pragma once
#include "core/base/Calendar.h"
#include "core/base/Uuid.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QQmlEngine;

namespace morvel {

class CardPictures;
class ExcerptLayouts;
class LongTextWords;
class ClipboardStore;
class Scheduler;
class ThumbnailCache;

// What the cards use from the rest of the application, one per QML engine: the store (main
// thread), the pictures for the image provider, the scheduler for the card's timers, the
// calendar of the age texts and the store's background work for a clip. install() puts the
// image provider "morvel" into an engine; the views take their theme as a property.
class CardServices final : public QObject {
    Q_OBJECT
public:
    // The store's background work a card asks for; absent hooks do nothing.
    struct Enrichment {
        // Recognised text of a picture in marked form; the answer comes on the main thread.
        std::function<void(const std::string& filename, std::function<void(std::optional<std::string>)> completion)>
            recognizedText;
        std::function<void(const Uuid& id, const std::string& filename)> generateImageMetadataIfNeeded;
        std::function<void(const Uuid& id)> fetchLinkMetadataIfNeeded;
    };

    CardServices(ClipboardStore& store, ThumbnailCache& thumbnails, Scheduler& scheduler, QObject* parent = nullptr);
    ~CardServices() override;

    void install(QQmlEngine& engine);
    // The services installed in the engine of a QML object; nothing outside such an engine.
    static CardServices* of(const QObject* qmlObject);

    ClipboardStore& store() { return store_; }
    ThumbnailCache& thumbnails() { return thumbnails_; }
    Scheduler& scheduler() { return scheduler_; }
    CardPictures& pictures() { return *pictures_; }
    LongTextWords& longTextWords() { return *longTextWords_; }
    // The laid-out excerpts the cards share.
    const std::shared_ptr<ExcerptLayouts>& excerptLayouts() const { return excerptLayouts_; }
    const Calendar& calendar() const { return calendar_; }
    const std::string& locale() const { return locale_; }

    // The image source of the icon of the program with this desktop-file id, or empty when it
    // has none; the icon is looked up once and kept for the image provider.
    QString appIconSource(const std::string& appID);

    Enrichment enrichment;
    // The enrichment hooks go to the store's own work.
    void enrichFromStore();
    // Puts a text on the clipboard as the application's own write (the watcher records nothing).
    void copyPlainText(const QString& text);

private:
    ClipboardStore& store_;
    ThumbnailCache& thumbnails_;
    Scheduler& scheduler_;
    std::shared_ptr<CardPictures> pictures_;
    LongTextWords* longTextWords_;
    std::shared_ptr<ExcerptLayouts> excerptLayouts_;
    Calendar calendar_;
    std::string locale_;
};

}
