/*
 * Answers from fields that a test sets, counts the isTrusted() calls, and gives an explanation
 * only while not trusted.
 */
#pragma once
#include "platform/windows/AccessibilityTrust.h"

namespace morvel {

class FakeAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isTrusted() override
    {
        ++checks;
        return trusted;
    }
    QString explanation() override { return trusted ? QString() : why; }

    bool trusted = true;
    QString why = QStringLiteral("not trusted");
    int checks = 0;
};

}
