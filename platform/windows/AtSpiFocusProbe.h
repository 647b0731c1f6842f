#pragma once
#include "platform/windows/FocusProbe.h"

#include <QHash>
#include <QString>
#include <memory>

class QDBusConnection;

namespace morvel {

// The focus of a program through AT-SPI on the accessibility bus: the registry's application of
// that process, then its active window walked down through what is showing until the element
// with the focused state (toolkits such as Qt's answer no shortcut query). Without the bus, or
// when the program is not on it, the answer is noAccessibility; the whole probe stays within the
// time-out, else noAnswer. The bus is never started by us.
class AtSpiFocusProbe final : public FocusProbe {
public:
    // Tuning: how many elements one probe looks at, at most.
    static constexpr int nodeBudget = 2000;

    AtSpiFocusProbe();
    ~AtSpiFocusProbe() override;
    FocusReport focusedElement(long long pid, double timeoutSeconds) override;

private:
    std::unique_ptr<QDBusConnection> bus_;
    QHash<QString, long long> pids_;  // by the application's bus name
};

}
