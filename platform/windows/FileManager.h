#pragma once
#include <QStringList>

namespace morvel {

// The desktop's file manager (org.freedesktop.FileManager1 on the session bus).
struct FileManager {
    // Opens windows showing these files and folders selected; false when no file manager answers.
    static bool showItems(const QStringList& paths);
};

}
