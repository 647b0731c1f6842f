#pragma once
#include "app/capture/CaptureServices.h"
#include "app/store/PreparedFiles.h"
#include "app/store/PreparedPicture.h"
#include "app/store/PreparedText.h"
#include "core/base/Uuid.h"
#include "platform/clipboard/ClipboardSnapshot.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <deque>
#include <memory>
#include <optional>

namespace morvel {

// Turns copies made in other programs into clips. The clipboard reports each change as it happens,
// another program's copy read at once (while that program still has it); the watcher drops what
// must not become a clip (capture paused, a sequential paste, our own writes, concealed content,
// ignored programs), hands the richest form to the store, and reads again on a fixed schedule while
// a copy cannot be read yet. A change that lists no types yet is looked at again every 0.25 s.
// Main thread only.
class ClipboardMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr double pollInterval = 0.25;
    // A text up to this many bytes is worked out where it arrives: two trips between threads
    // would cost more than the work.
    static constexpr qsizetype textPreparedInPlace = 16 * 1024;

    // Whatever is on the clipboard now is never captured.
    explicit ClipboardMonitor(CaptureServices services, QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Starts watching (once, at launch).
    void start();
    // Stops watching (at quit).
    void stop();
    // Looks at once at a change still waiting for its types.
    void checkNow();

    long lastChangeCount() const { return lastChangeCount_; }

    // A text the user made in Morvel (quick edit's Copy): put on the clipboard as plain text and
    // kept as a copy made in `source` is (the program the user came from), unless capture is paused
    // or that program is ignored. An empty text only empties the clipboard.
    void copyUserText(const QString& text, const std::optional<WindowInfo>& source = std::nullopt);

    // The next form a read fetches, given what it has so far: none for concealed content; else the
    // forms the capture keeps, in KeptFormRule's order, until one serves; then, when sizes are
    // logged, every other form but the picture encodings other than the one kept. Pure; any thread.
    static std::optional<QString> nextForm(const ClipboardSnapshot& sofar, bool withSizes);
    // The picture of a copy: the first of PNG, JPEG, HEIC, GIF, TIFF; else a PDF's first page;
    // else any other picture type. Nothing when there is none. Any thread.
    struct BoardImage {
        QByteArray data;
        std::optional<qsizetype> drawnFromPdf;  // the PDF's size, when the picture is its first page
    };
    static std::optional<BoardImage> boardImageData(const ClipboardSnapshot& snapshot);
    // Local files named by the copy, in its order: text/uri-list, else a file manager's list.
    static QStringList filePaths(const ClipboardSnapshot& snapshot);
    // The clip that the store kept for a change (a new clip, or one the copy moved to the top or
    // matched): what the clipboard manager may serve once the copying program is gone.
    struct Kept {
        long changeCount = 0;
        Uuid clipID;
    };
    const std::optional<Kept>& kept() const { return kept_; }
    // Whether the watcher is done with this change: dealt with (or passed over for a newer one), and
    // no deferred read, preparation or turn in the store pending.
    bool settled(long changeCount) const;

signals:
    // A copy was handed to the store and kept or handled there.
    void captured(long changeCount);
    // The watcher is done with this change (see settled()).
    void changeSettled(long changeCount);

private:
    struct Source {
        std::optional<std::string> name;
        std::optional<std::string> appID;
    };

    // A change the clipboard reported, or a look again found.
    void arrived(ClipboardSnapshot snapshot);
    void poll(ClipboardSnapshot snapshot);
    void lookAgainSoon(long changeCount);
    void lookAgain();
    // The copy's picture made ready for the store, when it has one.
    struct CopiedPicture {
        bool tried = false;
        std::optional<PreparedPicture> prepared;
        std::optional<qsizetype> drawnFromPdf;
    };
    // Any thread.
    static void preparePicture(const ClipboardSnapshot& snapshot, const PreparedPicture::Context& context,
                               CopiedPicture& picture);
    using Handled = std::function<void(bool stored, std::optional<Uuid> kept)>;
    // Handles the copy in its turn: at once, or once its files, its picture or its text were
    // prepared off this thread and the copies before it were handled.
    void handleSoon(ClipboardSnapshot snapshot, const Source& source, Handled handled);
    // Hands the store every copy at the front whose preparation is over, in the order the copies
    // were made; then starts the next one's preparation if it waited for its turn.
    void handleReady();
    // True when the store took the copy; `kept` is then the clip it kept, if any.
    bool handle(const ClipboardSnapshot& snapshot, const Source& source, CopiedPicture& picture,
                std::optional<PreparedText>& preparedText, std::optional<PreparedFiles>& files,
                std::optional<Uuid>& kept);
    void noteCaptured(long changeCount, const std::optional<Uuid>& kept);
    void noteSettled(long changeCount);
    void scheduleRecapture(long changeCount, int attempt, bool remote);
    void recapture(long changeCount, int attempt, bool remote, const ClipboardSnapshot& snapshot, double readSeconds);
    // The page a browser's copy came from, on the newest clip.
    void captureSourceSiteIfNeeded(const Source& source, const std::optional<std::string>& pageAddress);
    // The program that made the copy: the one whose window owned the clipboard when the change was
    // seen, else the one in front now.
    Source sourceOf(const ClipboardSnapshot& snapshot);
    Source frontmostSource();
    bool logsSizes() const { return services_.captureLog != nullptr; }
    void log(const std::function<QString()>& message) const;

    // A copy on its way to the store. A text's analysis starts at once, beside those of the copies
    // before it; files and a picture are compared with what the store holds, so theirs starts when
    // the copies before them are handled (`start`).
    struct Turn {
        long changeCount = 0;
        bool prepared = false;
        std::function<void()> start;
        std::function<void()> handle;
    };

    CaptureServices services_;
    bool running_ = false;
    // The copies not yet handed to the store, oldest first.
    std::deque<std::shared_ptr<Turn>> turns_;
    bool handling_ = false;
    Scheduler::Token lookAgain_ = 0;
    long lastChangeCount_ = 0;
    std::optional<long> loggedEmptyChange_;
    std::optional<Kept> kept_;
    std::optional<long> deferredFor_;
    std::optional<Source> deferredSource_;
};

}
