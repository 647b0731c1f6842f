#pragma once
#include "app/defaults/AppDefaults.h"
#include "app/settings/updates/UpdateChecker.h"
#include "app/settings/updates/UpdateFeedClient.h"
#include "app/settings/updates/UpdateFetcher.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "tests/app/settings/FeedSigner.h"
#include "tests/app/settings/LocalHttpsServer.h"

#include <QNetworkAccessManager>
#include <QQuickView>
#include <QStringList>
#include <memory>

namespace morvel::testing {

// The update checker of a program at version 0.1.0 (build 1), reading a feed from a local HTTPS
// server whose authority it trusts, signed by a key of the test's own.
struct UpdateRig {
    // Members are made in the order they are declared, so the file, scheduler and login item have
    // to stand above the defaults and settings built on them.
    UpdateRig() : defaults(file, scheduler), settings(defaults, loginItem) { build(server.url("/feed.json")); }

    // A checker for another feed address, trusting `trust` (none: the server's authority).
    void build(const QUrl& feedUrl, std::optional<QList<QSslCertificate>> trust = std::nullopt)
    {
        // Taken down from the top: the checker was given the feed client, and the client the
        // fetcher, so each goes before what it uses.
        checker.reset();
        feed.reset();
        // Only a missing list means the server's authority. An empty one is passed on and trusts
        // nobody.
        fetcher = std::make_unique<UpdateFetcher>(network, scheduler, trust ? *trust : server.ca());
        feed = std::make_unique<UpdateFeedClient>(
            UpdateFeedConfig{feedUrl, {signer.publicKey()}, QStringLiteral("0.1.0"), 1}, *fetcher);
        checker =
            std::make_unique<UpdateChecker>(UpdateCheckerServices{.scheduler = scheduler,
                                                                  .defaults = defaults,
                                                                  .settings = settings,
                                                                  .feed = *feed,
                                                                  .log = [this](const QString& line) { log << line; },
                                                                  .place = [] { return AppPlace::applications(); }});
        // The connection ends with its checker, so each build makes it again; the count itself
        // carries on.
        QObject::connect(checker.get(), &UpdateChecker::showResult, [this] { ++shown; });
    }

    // A feed offering these (version, build) releases.
    static QByteArray feedOf(long long serial, const std::vector<std::pair<const char*, int>>& releases)
    {
        // Versions go in unescaped, so they must be free of quotes. The address, length and hash
        // are fillers that only have to parse. With no releases and serial 1 the result is
        // {"serial": 1, "items": []}.
        QByteArray items;
        for (const auto& [version, build] : releases) {
            if (!items.isEmpty())
                items += ',';
            items += QByteArrayLiteral(R"({"version": ")") + version + R"(", "build": )" + QByteArray::number(build)
                     + R"(, "date": "2026-12-01", "url": "https://127.0.0.1/morvel.tar.gz", "length": 1000, )"
                     + R"("sha256": ")" + QByteArray(64, 'a') + "\"}";
        }
        return R"({"serial": )" + QByteArray::number(serial) + R"(, "items": [)" + items + "]}";
    }

    void publish(const QByteArray& json, const QString& path = QStringLiteral("/feed.json"))
    {
        // The signature covers exactly the bytes served. To break one half, a test routes that
        // path again afterwards.
        server.route(path, {200, json});
        server.route(path + QStringLiteral(".sig"), {200, signer.sign(json)});
    }

    // Runs a quiet check to its end.
    const UpdateStatus& probe()
    {
        // The status returned belongs to the current checker, so do not keep the reference across
        // build().
        checker->probe();
        EXPECT_TRUE(waitUntil([this] { return !checker->busy(); }));
        return checker->status();
    }

    LocalHttpsServer server;
    FeedSigner signer;
    MemoryDefaultsFile file;
    ManualScheduler scheduler{1000};
    FakeLoginItem loginItem;
    AppDefaults defaults;
    SettingsStore settings;
    QNetworkAccessManager network;
    // Declared in order of use, so that destruction, which runs backwards, removes the checker
    // first.
    std::unique_ptr<UpdateFetcher> fetcher;
    std::unique_ptr<UpdateFeedClient> feed;
    std::unique_ptr<UpdateChecker> checker;
    QStringList log;
    int shown = 0;
};

// The update window at its size, drawing `model`.
inline std::unique_ptr<QQuickView> showUpdateWindow(QQmlEngine& engine, QObject& model)
{
    // The initial properties must be set before setSource(), which creates the root object with
    // them. The view does not own the model, so the model has to outlive the scene.
    auto window = std::make_unique<QQuickView>(&engine, nullptr);
    window->setInitialProperties({{"model", QVariant::fromValue(&model)}});
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->setSource(QUrl("qrc:/morvel/updates/UpdateWindow.qml"));
    window->resize(480, 210);
    window->show();
    return window;
}

}
