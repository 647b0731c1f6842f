#pragma once
#include "platform/session/SingleInstance.h"

#include <QObject>
#include <QString>

namespace morvel {

// A lock file in $XDG_RUNTIME_DIR/Morvel/ (not in the data folder, so the earlier product's
// folder can still be renamed), and the D-Bus name com.velquor.morvel, by which a second start
// tells the first one that it was started again.
class DBusSingleInstance final : public QObject, public SingleInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velquor.morvel")
public:
    // The name the running Morvel holds on the session bus.
    static constexpr const char* serviceName = "com.velquor.morvel";

    explicit DBusSingleInstance(QString lockFolder, QObject* parent = nullptr);
    ~DBusSingleInstance() override;

    // $XDG_RUNTIME_DIR/Morvel, else a per-user folder in the temporary folder.
    static QString standardLockFolder();

    bool acquire(std::function<void()> activated) override;

public slots:
    // Called over D-Bus by a second start.
    Q_SCRIPTABLE void Activate();

private:
    QString lockFolder_;
    int lockFd_ = -1;
    std::function<void()> activated_;
};

}
