#pragma once
#include <QString>

namespace morvel {

// The base folders of the XDG rules; a variable that is empty or not absolute is ignored.
struct XdgPaths {
    // $XDG_CONFIG_HOME, else ~/.config.
    static QString configHome();
};

}
