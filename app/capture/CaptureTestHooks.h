#pragma once
#include <QObject>

namespace morvel {

class Capture;
class ClipboardStore;
class Scheduler;

// What the end-to-end tests drive before the popup exists to pick with: a pick of the n-th newest
// clip and a paste in order of the newest clips, and what they ask of the watcher, on the session
// bus at /com/velquor/morvel/test.
// Registered only when MORVEL_TEST_HOOKS is 1.
class CaptureTestHooks final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velquor.morvel.Test")
public:
    CaptureTestHooks(Capture& capture, ClipboardStore& store, Scheduler& scheduler, QObject* parent = nullptr);
    // Registers on the session bus when the environment asks for it; false otherwise.
    bool registerIfAsked();

public slots:
    // Writes the clip (0: the newest) and pastes it into the last window that is not ours, as a
    // pick in the popup does, but leaves the clip where it is in the history. False when there is
    // no such clip.
    Q_SCRIPTABLE bool PasteRecent(int index, bool plainOnly);
    // Pastes the `count` newest clips, oldest of them first, into the active window.
    Q_SCRIPTABLE bool PasteInOrder(int count, bool sendEach);
    // The paste in order's state, its clips pasted and its clips in all: "stopped 2/3".
    Q_SCRIPTABLE QString PasteInOrderState();
    // What has the focus in the active window: textInput, appOnly, noTarget or unknown.
    Q_SCRIPTABLE QString PasteTarget();
    // The clipboard's newest change and whether the watcher is done with it: "12:settled" or
    // "12:pending". What tells that a copy that leaves nothing in the store was dealt with.
    Q_SCRIPTABLE QString ClipboardChange();

private:
    Capture& capture_;
    ClipboardStore& store_;
    Scheduler& scheduler_;
};

}
