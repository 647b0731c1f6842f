#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <initializer_list>

namespace morvel {

// RandR monitors laid over the test's own X server, made and removed with xrandr.
inline bool hasXrandr() { return !QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty(); }

inline bool xrandr(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0; }

// Removes the named monitors, those that exist.
inline void deleteMonitors(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        xrandr({QStringLiteral("--delmonitor"), QString::fromLatin1(name)});
}

}
