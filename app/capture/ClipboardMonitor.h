#pragma once
#include "app/capture/CaptureServices.h"
#include "app/store/PreparedPicture.h"
#include "app/store/PreparedText.h"
#include "core/base/Uuid.h"
#include "platform/clipboard/ClipboardSnapshot.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <optional>

namespace morvel {

// Turns copies made in other programs into clips: polls the clipboard's change counter every
// 0.25 s, drops what must not become a clip (capture paused, a sequential paste, our own writes,
// concealed content, ignored programs), reads the richest form and hands it to the store, reading
// again on a fixed schedule while a copy cannot be read yet. The clipboard is read without
// blocking; the rules run when its answer arrives. Main thread only.
class ClipboardMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr double pollInterval = 0.25;

    // Whatever is on the clipboard now is never captured.
    explicit ClipboardMonitor(CaptureServices services, QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Starts the poll (once, at launch).
    void start();
    // Stops the poll (at quit).
    void stop();
    // One poll now, as a tick of the timer does.
    void checkNow();

    long lastChangeCount() const { return lastChangeCount_; }

    // The types whose bytes a read fetches: none for concealed content; else one plain text, the
    // rich forms, SVG, file lists and the best picture; when sizes are logged, every type but the
    // picture encodings other than the best one. Pure.
    static QStringList wantedTypes(const QStringList& types, bool withSizes);
    // The picture of a copy: the first of PNG, JPEG, HEIC, GIF, TIFF; else a PDF's first page;
    // else any other picture type. Nothing when there is none. Any thread.
    struct BoardImage {
        QByteArray data;
        std::optional<qsizetype> drawnFromPdf;  // the PDF's size, when the picture is its first page
    };
    static std::optional<BoardImage> boardImageData(const ClipboardSnapshot& snapshot);
    // The clip that the store kept for a change (a new clip, or one the copy moved to the top):
    // what the clipboard manager may serve once the copying program is gone.
    struct Kept {
        long changeCount = 0;
        Uuid clipID;
    };
    const std::optional<Kept>& kept() const { return kept_; }
    // Whether the watcher is done with this change: dealt with, and no deferred read or picture
    // preparation pending.
    bool settled(long changeCount) const
    {
        return lastChangeCount_ == changeCount && deferredFor_ != changeCount && preparingFor_ != changeCount;
    }

signals:
    // A copy was handed to the store and kept or handled there.
    void captured(long changeCount);

private:
    struct Source {
        std::optional<std::string> name;
        std::optional<std::string> bundleID;
    };

    void tick();
    void poll(const ClipboardSnapshot& snapshot);
    // The copy's picture made ready for the store, when it has one.
    struct CopiedPicture {
        bool tried = false;
        std::optional<PreparedPicture> prepared;
        std::optional<qsizetype> drawnFromPdf;
    };
    // Any thread.
    static void preparePicture(const ClipboardSnapshot& snapshot, const PreparedPicture::Context& context,
                               CopiedPicture& picture);
    // Whether the copy offers a picture or a PDF with bytes.
    static bool offersPicture(const ClipboardSnapshot& snapshot);
    // Whether handling the copy comes to its picture: one is offered, with no SVG, no file list
    // and no rich text with plain text.
    static bool comesToPicture(const ClipboardSnapshot& snapshot);
    // Whether handling the copy comes to its plain text: one that is not blank or SVG, with no SVG,
    // no file list and no picture that wins over it.
    static bool comesToText(const ClipboardSnapshot& snapshot);
    using Handled = std::function<void(bool stored, std::optional<Uuid> kept)>;
    // Handles the copy, at once, or once its picture or its text was prepared off this thread.
    void handleSoon(const ClipboardSnapshot& snapshot, const Source& source, Handled handled);
    // True when the store took the copy; `kept` is then the clip it kept, if any.
    bool handle(const ClipboardSnapshot& snapshot, const Source& source, CopiedPicture& picture,
                const std::optional<PreparedText>& preparedText, std::optional<Uuid>& kept);
    void noteCaptured(long changeCount, const std::optional<Uuid>& kept);
    void scheduleRecapture(long changeCount, int attempt, bool remote);
    void recapture(long changeCount, int attempt, bool remote, const ClipboardSnapshot& snapshot, double readSeconds);
    void captureSourceSiteIfNeeded(const Source& source);
    Source frontmostSource();
    void log(const std::function<QString()>& message) const;

    CaptureServices services_;
    Scheduler::Token timer_ = 0;
    bool running_ = false;
    bool reading_ = false;
    long lastChangeCount_ = 0;
    std::optional<long> loggedEmptyChange_;
    std::optional<Kept> kept_;
    std::optional<long> deferredFor_;
    std::optional<long> preparingFor_;
};

}
