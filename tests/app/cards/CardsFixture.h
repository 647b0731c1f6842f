/*
 * Gives a test working card services over a store whose files live in a folder that is deleted
 * along with the fixture. The constructor makes the run folder, then the store, then the services
 * that refer to it, so a test body finds them ready. Clips are built apart from the store and are
 * not added to it; the file writers return the bare name that a clip's content carries. A card
 * made here points at the fixture's theme and services, so it must not outlive the fixture.
 */
#pragma once
#include "app/cards/faces/CardModel.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/theme/Theme.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace morvel::testing {

// A real store in a temporary folder, the thumbnail cache and the card services on a manual
// clock; clips are made directly, with payload files written into the store's folders.
class CardsFixture : public ::testing::Test {
protected:
    CardsFixture() : scheduler(800000000), defaults(defaultsFile, scheduler)
    {
        QDir().mkpath(root.path() + "/run");
        StoreServices s{.defaults = defaults,
                        .scheduler = scheduler,
                        .clipboard = clipboard,
                        .supportRoot = root.path(),
                        .temporaryRoot = root.path() + "/run"};
        store = std::make_unique<ClipboardStore>(std::move(s));
        services = std::make_unique<CardServices>(*store, thumbnails, scheduler);
    }

    static ClipItem textClip(const std::string& text, ClipCategory category = ClipCategory::text)
    {
        ClipItem item;
        item.id = Uuid::random();
        item.content = ClipContent::makeText(text);
        item.category = category;
        // Thirty below the value the scheduler starts from, so the clip lies in the clock's past.
        item.timestamp = 800000000 - 30;
        return item;
    }

    ClipItem fileClip(ClipContent content, ClipCategory category)
    {
        ClipItem item;
        item.id = Uuid::random();
        item.content = std::move(content);
        item.category = category;
        item.timestamp = 800000000 - 30;
        return item;
    }

    // A PNG of the given size in the store's images folder.
    std::string writePicture(int width, int height, QColor colour = Qt::red)
    {
        const std::string name = Uuid::random().toString() + ".png";
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        // With no format given, Qt picks PNG from the name's suffix.
        image.save(store->imageDirectory() + "/" + QString::fromStdString(name));
        return name;
    }

    std::string writeFile(const QString& folder, const std::string& extension, const QByteArray& bytes)
    {
        const std::string name = Uuid::random().toString() + "." + extension;
        QFile file(folder + "/" + QString::fromStdString(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // The file closes as it goes out of scope, so the bytes are on disk before the caller uses
        // the name.
        return name;
    }

    std::unique_ptr<CardModel> model(const ClipItem& item)
    {
        auto card = std::make_unique<CardModel>();
        card->setTheme(&theme);
        card->setServices(services.get());
        card->setItem(item);
        return card;
    }

    // The order of these members matters. The defaults are built from the scheduler and the
    // defaults file above them, and destruction runs backwards: the services go before the cache
    // and the store they use, and the folder goes last.
    QTemporaryDir root;
    ManualScheduler scheduler;
    MemoryDefaultsFile defaultsFile;
    AppDefaults defaults;
    MemoryClipboard clipboard;
    std::unique_ptr<ClipboardStore> store;
    ThumbnailCache thumbnails;
    std::unique_ptr<CardServices> services;
    Theme theme;
};

}
