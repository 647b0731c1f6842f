#pragma once
#include <optional>
#include <string>

namespace morvel {

// The address of the page in a browser's front tab, for the source of a copy made in a browser.
// Linux browsers offer no way to ask for it (no scripting interface, no accessibility attribute
// that all of them fill), so the answer is always nothing, and no process is started. A lookup
// added later must run off the main thread and start any program with an argument vector: the
// application's name comes from the window in front and must never become part of a command
// or script text.
struct BrowserTabInspector {
    static std::optional<std::string> currentTabURL(const std::string& appName, const std::string& appID);
};

}
