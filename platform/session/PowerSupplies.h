#pragma once
#include <QString>

namespace morvel {

// The computer's power supplies as the kernel lists them.
struct PowerSupplies {
    static constexpr const char* sysfsRoot = "/sys/class/power_supply";
    // A battery that powers the computer itself: type Battery with a scope other than Device
    // (mice and headsets report Device; a UPS reports type UPS). Nothing readable: false.
    static bool hasInternalBattery(const QString& root = QString::fromLatin1(sysfsRoot));
};

}
