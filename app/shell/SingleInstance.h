#pragma once
#include <QObject>
#include <QString>

namespace morvel {

// One Morvel per user: a lock file in $XDG_RUNTIME_DIR/Morvel/ (not in the data folder, so the
// earlier product's folder can still be renamed), and the D-Bus name com.velquor.morvel, by which
// a second start tells the first one that it was started again.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velquor.morvel")
public:
    explicit SingleInstance(QString lockFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/Morvel, else a per-user folder in the temporary folder.
    static QString standardLockFolder();

    // True when this process holds the lock (and serves the D-Bus name); false when another
    // Morvel does, which has then been told.
    bool acquire();

public slots:
    // Called over D-Bus by a second start.
    Q_SCRIPTABLE void Activate();

signals:
    void activated();

private:
    QString lockFolder_;
    int lockFd_ = -1;
};

}
