#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace morvel {

// Writes the native-messaging host manifest, naming the installed morvel-bridge, into every
// supported browser that is installed for the user, and removes it again. A browser counts as
// installed when its folder exists under the configuration folder; its NativeMessagingHosts
// folder is made when missing. A manifest that already matches is left untouched, one that
// differs (a moved program, an edited file) is replaced. Main thread; the file work is done at once.
class NativeHostInstaller {
public:
    // configHome: $XDG_CONFIG_HOME (or ~/.config); helperPath: the absolute path of morvel-bridge.
    NativeHostInstaller(QString configHome, QString helperPath,
                        std::function<void(const std::function<QString()>& message)> captureLog);

    // "com.velquor.morvel.json"
    static QString fileName();
    // morvel-bridge beside the running program, as it is installed.
    static QString installedHelperPath();

    // The browsers whose manifest is in place afterwards, in the table's order; empty (and nothing
    // written) when the host program is missing or not executable.
    QStringList install() const;
    // Removes the manifest from every browser's folder, installed or not; folders stay.
    void uninstall() const;

private:
    QString configHome_;
    QString helperPath_;
    std::function<void(const std::function<QString()>& message)> captureLog_;
};

}
