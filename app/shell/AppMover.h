#pragma once
#include <QString>
#include <QStringList>

namespace morvel {

class AppDefaults;
class CaptureLog;
class LoginItem;
class SettingsStore;

// Where the program runs from, for the "--morvel-where" diagnostic switch. The program never
// moves itself on Linux: an installed copy is already where it belongs.
struct AppMover {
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
