#pragma once
#include "app/capture/CaptureServices.h"
#include "app/capture/ClipboardMonitor.h"
#include "app/capture/PasteAccess.h"
#include "app/capture/PasteSimulator.h"
#include "app/capture/PasteTargetResolver.h"
#include "app/capture/SequentialPasteRunner.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeActiveWindowTracker.h"
#include "platform/testing/FakeFocusProbe.h"
#include "platform/testing/FakeModifierState.h"
#include "platform/testing/RecordingKeyPoster.h"
#include "tests/app/store/StoreFixture.h"

namespace morvel::testing {

// The store fixture with capture and pasting on top: the in-memory clipboard answers reads on
// the next turn of the manual scheduler, and every platform piece is a stand-in.
class CaptureFixture : public StoreFixture {
protected:
    CaptureFixture() : keys(&scheduler.clock())
    {
        memoryClipboard.answerThrough(&scheduler);
        windows.active = editor;
    }

    void SetUp() override { open(); }

    CaptureServices captureServices()
    {
        CaptureServices s(memoryClipboard, scheduler, *store, windows, keys, modifiers, focusProbe, trust);
        s.captureEnabled = [this] { return captureEnabled; };
        s.excludedApps = [this] { return excludedApps; };
        s.pasteSpeedMultiplier = [this] { return speed; };
        s.popupVisible = [this] { return popupVisible; };
        s.popupHoldsKeyboard = [this] { return popupHoldsKeyboard; };
        s.hidePopup = [this](bool fast, std::function<void()> then) {
            hides.push_back(fast);
            if (then)
                then();
        };
        s.presentSequentialPastePanel = [this] { ++panelPresented; };
        s.dismissSequentialPastePanel = [this] { ++panelDismissed; };
        if (captureLogOn)
            s.captureLog = [this](const std::function<QString()>& message) {
                captureLines.push_back(message().toStdString());
            };
        s.toast = [this](const QString& message, const QString&) { toasts.push_back(message.toStdString()); };
        return s;
    }

    // Paste access, its prompt and the paste simulator over the stand-ins.
    void preparePasting()
    {
        access = std::make_unique<PasteAccess>(captureServices());
        prompt = std::make_unique<AccessibilityPrompt>(captureServices(), *access);
        simulator = std::make_unique<PasteSimulator>(captureServices(), *prompt);
    }

    std::vector<std::string> linesFor(long cc) const
    {
        const std::string prefix = "cc=" + std::to_string(cc) + " ";
        std::vector<std::string> lines;
        for (const auto& line : captureLines)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    static WindowInfo window(unsigned long id, long long pid, const char* wmClass, const char* name,
                             const char* desktopId = "")
    {
        WindowInfo w;
        w.id = id;
        w.pid = pid;
        w.wmClassInstance = QString::fromLatin1(wmClass);
        w.wmClassName = QString::fromLatin1(wmClass);
        w.appName = QString::fromLatin1(name);
        w.desktopId = QString::fromLatin1(desktopId);
        return w;
    }

    const WindowInfo editor = window(0x400001, 4242, "gedit", "Text Editor", "org.gnome.gedit");
    FakeActiveWindowTracker windows;
    RecordingKeyPoster keys;
    FakeModifierState modifiers;
    FakeFocusProbe focusProbe;
    FakeAccessibilityTrust trust;

    std::unique_ptr<PasteAccess> access;
    std::unique_ptr<AccessibilityPrompt> prompt;
    std::unique_ptr<PasteSimulator> simulator;

    // The diagnostics log: while it is off, the capture has no log to write to.
    bool captureLogOn = true;
    bool captureEnabled = true;
    QStringList excludedApps;
    double speed = 1.0;
    bool popupVisible = false;
    bool popupHoldsKeyboard = false;
    std::vector<bool> hides;
    int panelPresented = 0;
    int panelDismissed = 0;
};

}
