#pragma once
#include "app/settings/updates/UpdateError.h"
#include "app/settings/updates/UpdateFetcher.h"
#include "app/settings/updates/UserInstall.h"
#include "core/updates/UpdateItem.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QTemporaryDir;

namespace morvel {

// What the installer uses from outside.
struct UpdateInstallerServices {
    UpdateFetcher& fetcher;
    // Starts `program` once this process has ended, and ends this process.
    std::function<void(const QString& program)> relaunch;
    // A diagnostics line (empty: none).
    std::function<void(const QString& line)> log = {};
};

// Replaces a user-local install with a release: downloads the item's archive into a folder beside
// the install (https only, no more bytes than the item's length), checks its length and SHA-256
// against the signed feed, unpacks it there, swaps the unpacked folder and the install in one step
// of the file system, and relaunches. Nothing of the download is unpacked or run before it matched;
// any failure leaves the install as it was and removes what was downloaded. Main thread; checking
// and unpacking run on the thread pool.
class UpdateInstaller final : public QObject {
    Q_OBJECT
public:
    // `installed`: the new release is in place and starts once this process has ended.
    enum class Stage { idle, downloading, unpacking, installed, failed };

    explicit UpdateInstaller(UpdateInstallerServices services, QObject* parent = nullptr);
    ~UpdateInstaller() override;

    // One install at a time: a call while one runs is ignored.
    void install(const UpdateItem& item, const UserInstall& target);
    Stage stage() const { return stage_; }
    bool busy() const { return stage_ == Stage::downloading || stage_ == Stage::unpacking; }
    // The release being installed, or the one that failed.
    const std::optional<UpdateItem>& item() const { return item_; }
    qint64 received() const { return received_; }
    const std::optional<UpdateError>& error() const { return error_; }
    // Back to idle after a failure.
    void clearFailure();

    // Puts `staged` where `installed` is and `installed` where `staged` was, in one step.
    static std::optional<UpdateError> swap(const QString& installed, const QString& staged);

signals:
    void changed();

private:
    void downloaded(std::optional<UpdateError> error);
    void unpacked(std::optional<UpdateError> error, const QString& folder);
    void fail(const UpdateError& error);
    void setStage(Stage stage);

    UpdateInstallerServices services_;
    Stage stage_ = Stage::idle;
    std::optional<UpdateItem> item_;
    std::optional<UserInstall> target_;
    std::optional<UpdateError> error_;
    std::unique_ptr<QTemporaryDir> staging_;
    std::unique_ptr<QFile> archive_;
    qint64 received_ = 0;
    int shownPercent_ = -1;
};

}
