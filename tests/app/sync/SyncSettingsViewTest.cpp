#include "SyncDevice.h"

#include <gtest/gtest.h>

#include "app/sync/SyncSettingsModel.h"
#include "core/sync/sealing/SyncRecoveryCode.h"
#include "platform/testing/MemoryCloudDatabase.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>

#include <thread>

namespace morvel::testing {
namespace {

// The pane as a user drives it: the view on the model, with the coordinator on an in-memory cloud.
class SyncSettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto shared = server;
        device = std::make_unique<SyncDevice>(
            [shared] { return std::make_shared<MemoryCloudDatabase>(shared, "alice"); }, std::nullopt);
        device->secrets().forgetCallers();
        model = std::make_unique<SyncSettingsModel>(device->settings(), device->coordinator(), device->account());
        view.setInitialProperties({{"model", QVariant::fromValue(static_cast<QObject*>(model.get()))}});
        view.setSource(QUrl("qrc:/morvel/sync/SyncSettingsView.qml"));
        ASSERT_EQ(view.status(), QQuickView::Ready);
        view.resize(600, 900);
        view.show();
    }
    QQuickItem* item(const char* name) const { return view.rootObject()->findChild<QQuickItem*>(name); }
    QVariant property(const char* name, const char* key) const { return QQmlProperty::read(item(name), key); }
    void click(const char* name) { QMetaObject::invokeMethod(item(name), "clicked"); }
    // The model's calls to the Secret Service are done and their answers shown.
    void settle()
    {
        ASSERT_TRUE(device->waitFor([&] { return !model->busy(); }));
        device->waitFor([] { return false; }, 100);
    }
    QString status() const { return property("status", "text").toString(); }

    std::shared_ptr<MemoryCloudServer> server = std::make_shared<MemoryCloudServer>();
    std::unique_ptr<SyncDevice> device;
    std::unique_ptr<SyncSettingsModel> model;
    QQuickView view;
};

TEST_F(SyncSettingsViewTest, TurningSyncOnShowsTheRecoveryCodeOnce)
{
    EXPECT_EQ(property("status", "text").toString(), "Off");
    EXPECT_FALSE(property("recoveryCodeBox", "visible").toBool());
    EXPECT_FALSE(property("everything", "enabled").toBool());  // the section waits for sync

    QQmlProperty::write(item("syncSwitch"), "checked", true);
    QMetaObject::invokeMethod(item("syncSwitch"), "toggled");
    settle();
    EXPECT_TRUE(device->settings().syncEnabled().get());
    ASSERT_TRUE(property("recoveryCodeBox", "visible").toBool());
    const QString code = property("recoveryCode", "text").toString();
    const auto stored = device->account().syncKey();
    ASSERT_TRUE(std::get<std::optional<SyncBytes>>(stored));
    EXPECT_EQ(SyncRecoveryCode::parse(code.toStdString()), *std::get<std::optional<SyncBytes>>(stored));
    if (const QByteArray shot = qgetenv("MORVEL_SYNC_PANE_SHOT"); !shot.isEmpty())
        view.grabWindow().save(QString::fromLocal8Bit(shot));

    click("recoveryCodeSaved");
    settle();
    EXPECT_FALSE(property("recoveryCodeBox", "visible").toBool());
    // Turning off and on again keeps the key and shows no code.
    model->setSyncEnabled(false);
    model->setSyncEnabled(true);
    EXPECT_TRUE(model->recoveryCode().isEmpty());

    // The scope text follows the choice at once.
    QQmlProperty::write(item("everything"), "checked", true);
    QMetaObject::invokeMethod(item("everything"), "toggled");
    EXPECT_EQ(device->settings().syncScope().get(), SyncScope::everything);
    EXPECT_EQ(property("scopeText", "text").toString(),
              "Your whole history, pinboards and notes. Deleting a clip deletes it on every computer.");
    EXPECT_TRUE(device->waitFor([&] { return property("status", "text").toString() == "Up to date"; }));
}

TEST_F(SyncSettingsViewTest, JoiningWithACode)
{
    const SyncBytes key = SyncCrypto::newKey();
    std::string code = SyncRecoveryCode::format(key);
    QQmlProperty::write(item("joinCode"), "text", QString::fromStdString(code.substr(0, code.size() - 1)) + "Z");
    click("join");
    EXPECT_FALSE(property("message", "text").toString().isEmpty());
    EXPECT_FALSE(model->hasKey());

    QQmlProperty::write(item("joinCode"), "text", QString::fromStdString(code));
    click("join");
    settle();
    EXPECT_TRUE(property("message", "text").toString().isEmpty());
    EXPECT_EQ(std::get<std::optional<SyncBytes>>(device->account().syncKey()), key);
    // Turning sync on now uses that key: no new code is shown.
    model->setSyncEnabled(true);
    EXPECT_TRUE(model->recoveryCode().isEmpty());
}

TEST_F(SyncSettingsViewTest, WithoutASecretServiceSyncStaysOffAndSaysWhy)
{
    settle();
    device->secrets().setAvailable(false);
    model->setSyncEnabled(true);
    settle();
    EXPECT_FALSE(device->settings().syncEnabled().get());
    EXPECT_TRUE(property("message", "text").toString().contains("Secret Service"));
    EXPECT_EQ(property("status", "text").toString(), "Off");
}

TEST_F(SyncSettingsViewTest, TheServerIsSavedWithItsPasswordApart)
{
    QQmlProperty::write(item("host"), "text", "sync.example.org");
    QQmlProperty::write(item("database"), "text", "sync");
    QQmlProperty::write(item("user"), "text", "alice");
    QQmlProperty::write(item("password"), "text", "s3cret");
    click("saveServer");
    settle();
    EXPECT_EQ(device->account().server().host, "sync.example.org");
    EXPECT_EQ(device->account().settings()->password, "s3cret");
    EXPECT_EQ(std::get<std::optional<std::string>>(device->secrets().read(SyncAccount::passwordName)), "s3cret");
    EXPECT_TRUE(property("password", "text").toString().isEmpty());
}

TEST_F(SyncSettingsViewTest, TheSecretServiceIsNeverCalledFromTheMainThread)
{
    // Reading the key, making one, keeping a password and a joined key: each goes on another thread.
    settle();
    model->setSyncEnabled(true);
    model->saveServer("sync.example.org", "", "sync", "alice", "s3cret");
    ASSERT_TRUE(model->join(QString::fromStdString(SyncRecoveryCode::format(SyncCrypto::newKey()))));
    settle();
    const auto callers = device->secrets().callers();
    EXPECT_GE(callers.size(), 1u);
    EXPECT_FALSE(callers.contains(std::this_thread::get_id()));
}

TEST_F(SyncSettingsViewTest, TheStatusSaysWhatIsWrong)
{
    // A refused login says so, with the server's reason, and not that no server is set up.
    server->refuseLogins("password authentication failed for user \"alice\"");
    model->setSyncEnabled(true);
    settle();
    ASSERT_TRUE(device->waitFor([&] { return status().contains("refused the login"); })) << status().toStdString();
    EXPECT_TRUE(status().startsWith("Paused: ")) << status().toStdString();
    EXPECT_TRUE(status().contains("password authentication failed")) << status().toStdString();
    EXPECT_TRUE(device->hasLine("sync: the sync server refused the login: password authentication failed"));

    // The password mended: sync goes on. "Up to date" shows as soon as the login passes; the data on the
    // server is sealed under this computer's key only once the engine has settled.
    server->refuseLogins("");
    model->saveServer("", "", "sync", "alice", "right");
    ASSERT_TRUE(device->waitFor([&] { return status() == "Up to date" && device->settled(); }))
        << status().toStdString();

    // A recovery code of another key says that the code is wrong.
    ASSERT_TRUE(model->join(QString::fromStdString(SyncRecoveryCode::format(SyncCrypto::newKey()))));
    ASSERT_TRUE(device->waitFor([&] { return status().contains("recovery code entered here"); }))
        << status().toStdString();
    EXPECT_TRUE(device->hasLine("sync: the sync key here doesn't open the data on the sync server"));
}

}
}
