#pragma once
#include <QString>

namespace morvel {

// What a program reports about its keyboard focus through the accessibility service.
struct FocusReport {
    enum class Outcome {
        noAccessibility,  // no accessibility service, or the program is not on it
        noAnswer,         // the program did not answer in time
        nothingFocused,   // the program says nothing has the focus
        focused,
    };
    Outcome outcome = Outcome::noAccessibility;
    QString role;  // the focused element's role name, not translated ("text", "push button")
    bool editable = false;
};

// Asks a program which of its elements has the keyboard focus. Blocking, each request bounded by
// the time-out.
class FocusProbe {
public:
    virtual ~FocusProbe() = default;
    virtual FocusReport focusedElement(long long pid, double timeoutSeconds) = 0;
};

}
