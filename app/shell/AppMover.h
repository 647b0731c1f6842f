#pragma once
#include "core/shell/AppPlace.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace morvel {

class AppDefaults;
class CaptureLog;
class LoginItem;
class SettingsStore;
class AlertDialog;

// Where the move prompt is asked from.
enum class MoveContext { launch, settings };

// What moving the program uses from outside; tests replace the hooks that would prompt, start
// processes or end the program.
struct MoveServices {
    AppDefaults& defaults;
    std::function<void(const std::function<QString()>&)> log = {};
    // This program's executable, and the user's home folder.
    QString executable = {};
    QString home = {};
    // Whether the system-wide folder (/opt) takes the copy (empty: whether it is writable).
    std::function<bool()> systemFolderWritable = {};
    // The prompt: true when the user chose to move.
    std::function<bool(const AppPlace& place, MoveContext context)> ask = {};
    // Runs the failure alert (empty: above the panels).
    std::function<int(AlertDialog& alert)> runAlert = {};
    // Opens the file manager showing these items.
    std::function<void(const QStringList& paths)> showInFileManager = {};
    // Moves an item to the trash (empty: the desktop's trash).
    std::function<bool(const QString& path)> trash = {};
    // Starts a program that outlives this one (empty: a detached process).
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached = {};
    // Ends the program the normal way.
    std::function<void()> terminate = {};
};

// Where the program runs from ("--morvel-where"), and moving it into the Applications folder:
// the release archive's folder unpacked somewhere else is offered the move at launch (an installed
// copy is already where it belongs); on consent the folder is copied into /opt when that is
// writable, else into ~/Applications, and the copy is started once this process has ended. Only
// Morvel's own folder (ReleaseFolder) is ever copied or moved to the trash, and only such a folder
// is replaced at the destination: any other is never offered the move, and the log says why.
struct AppMover {
    // The copy tool's failure.
    struct InstallError {
        int code = 0;
        QString message;
    };
    struct Installed {
        std::optional<QString> destination;
        std::optional<InstallError> error;
    };

    // Offers the move when the place rules say so; true when the move and the relaunch began
    // (the launch then goes no further).
    static bool offerAtLaunchIfNeeded(const MoveServices& services);
    // The settings window's action.
    static void moveFromSettings(const MoveServices& services);
    // Copies, starts the copy after this process and ends this one; false when the copy failed
    // (after telling the user).
    static bool moveAndRelaunch(const MoveServices& services);
    // Copies the folder `source` into `folder` (replacing an older copy, which goes to the trash)
    // and, when asked, moves the source to the trash; refuses what `refusal` names.
    static Installed install(const QString& source, const QString& folder, bool removingSource,
                             const std::function<bool(const QString&)>& trash);
    // The shell script that waits for the given processes to end and starts the moved copy (or,
    // with "--morvel-updated", the new release in place of this one).
    static QStringList relaunchArguments(const QString& program, const QList<qint64>& waitingFor,
                                         const QString& flag = QStringLiteral("--morvel-moved"));
    // Why the program's folder `source` may not be moved into `folder`: it is not Morvel's own
    // folder, or the folder of that name there is not. Nothing when the move may go ahead.
    static std::optional<QString> refusal(const QString& source, const QString& folder);
    static AppPlace place(const QString& executable, const QString& home);
    // A place as log lines print it: the case name, and the folder words of `elsewhere`.
    static QString placeText(const AppPlace& place);

    // "where: <place>, can update <bool>, translocated false, read-only <bool>, original <path>"
    static QString whereLine(const QString& executable, const QString& home, bool readOnly);
    // When "--morvel-where" is among the arguments: print the line, log it, wait for the log,
    // save the defaults and end the process with status 0. Otherwise return.
    static void reportPlaceIfAsked(const QStringList& arguments, CaptureLog& log, AppDefaults& defaults);
    // When "--morvel-moved" is among the arguments (the first start after a move): log where it
    // runs now, forget the declined place, and re-register the login item when it is on.
    static void finishMoveIfJustMoved(const QStringList& arguments, CaptureLog& log, AppDefaults& defaults,
                                      SettingsStore& settings, LoginItem& loginItem);
    static bool isOnReadOnlyVolume(const QString& path);
};

}
