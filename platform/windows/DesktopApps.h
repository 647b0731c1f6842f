#pragma once
#include "platform/time/Clock.h"
#include "platform/time/SystemClock.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

namespace morvel {

// A program as its desktop entry describes it.
struct DesktopApp {
    QString id;    // the entry's file name without ".desktop"
    QString name;  // Name, in the user's language where the entry has it
    QString icon;  // Icon: a theme icon's name or a file's path; empty when the entry names none
};

// The desktop entries of some folders (by default the user's and the system's: the "applications"
// folders of $XDG_DATA_HOME and $XDG_DATA_DIRS), read on first use and matched to a window by the
// application id it names (GTK, KDE) or by its WM_CLASS (StartupWMClass, else the entry's name).
// A window that no entry names has the entries read again, at most once every rereadInterval
// seconds, so that a program installed meanwhile is named. Any thread.
class DesktopApps {
public:
    static constexpr double rereadInterval = 60;

    // `clock`: the system's when not given; it must outlive this.
    explicit DesktopApps(QStringList folders = applicationFolders(), const Clock* clock = nullptr);

    std::optional<DesktopApp> forWindow(const QString& applicationId, const QString& wmClassInstance,
                                        const QString& wmClassName);
    // Reads the entries now, so the first lookup finds them ready.
    void load();
    static QStringList applicationFolders();

private:
    struct Index {
        QHash<QString, DesktopApp> byId;       // lower-cased id
        QHash<QString, DesktopApp> byWmClass;  // lower-cased StartupWMClass
    };
    static Index read(const QStringList& folders);
    // Reads the entries into the index (the mutex held).
    void readNow();
    static std::optional<DesktopApp> find(const Index& index, const QString& applicationId,
                                          const QString& wmClassInstance, const QString& wmClassName);

    const QStringList folders_;
    SystemClock systemClock_;
    const Clock& clock_;
    std::mutex mutex_;
    std::unique_ptr<const Index> index_;
    double readAt_ = 0;
};

}
