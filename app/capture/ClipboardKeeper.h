#pragma once
#include "app/capture/CaptureServices.h"
#include "app/store/ClipboardContent.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace morvel {

class ClipboardMonitor;

// Morvel as the desktop's clipboard manager. On X11 a copy lives in the program that made it; so
// that the clipboard keeps its content when that program quits, Morvel then serves the clip it
// kept of that copy itself: at once when an exiting program asks for it (SAVE_TARGETS), or as soon
// as an owner is seen gone (when the capture of its copy is still under way, once it has ended).
// A copy the watcher did not keep (concealed, ignored, paused, refused by the store) is never
// served: its clipboard stays empty. The kept clip's content is made ready off the main thread as
// soon as it is kept, so serving it never holds up the reading of the next copy.
class ClipboardKeeper final : public QObject {
    Q_OBJECT
public:
    // Longest wait for the watcher's verdict on a copy whose program asks to keep it.
    static constexpr double verdictTimeout = 1.5;
    static constexpr double verdictPoll = 0.05;

    ClipboardKeeper(CaptureServices services, ClipboardMonitor& monitor, QObject* parent = nullptr);
    ~ClipboardKeeper() override;

private:
    struct Prepared {
        long changeCount = 0;
        Uuid clipID;
        bool ready = false;
        std::optional<ClipboardContent> content;
    };

    void ownerGone(long changeCount);
    void keepRequested(long changeCount, std::function<void(bool)> answer);
    void awaitVerdict(long changeCount, double deadline, std::function<void(bool)> answer);
    // The watcher kept a clip for this change: its content is made ready now.
    void prepare(long changeCount);
    // Serves the kept clip of this change once its capture and its content are ready.
    void serveWhenReady(long changeCount);
    // Puts the kept clip of this change on the clipboard as ours; false when there is none.
    bool serveKept(long changeCount, const char* why);

    CaptureServices services_;
    ClipboardMonitor& monitor_;
    std::shared_ptr<Prepared> prepared_;
    // The owner of this change went before its capture (or its content) was ready.
    std::optional<long> servePending_;
};

}
