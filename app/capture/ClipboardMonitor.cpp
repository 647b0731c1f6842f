/*
 * Decides whether a clipboard change becomes a clip, and follows it until that is final. Snapshots
 * from the watch or from a repeated look pass through arrived to poll, which drops what must not
 * be recorded and gives the rest to handleSoon; its callback notes the capture or starts a chain
 * of deferred reads through scheduleRecapture and recapture. lastChangeCount_, deferredFor_ and
 * turns_ together tell whether a change is settled, and a capture is announced by captured before
 * changeSettled. Callbacks hold a QPointer because they may run after the monitor is gone.
 */
#include "app/capture/ClipboardMonitor.h"

#include "app/capture/BrowserTabInspector.h"

#include "app/shell/CaptureLog.h"
#include "app/store/ClipboardStore.h"
#include "core/capture/ConcealedClipboard.h"
#include "core/capture/RemoteClipboard.h"
#include "core/links/BrowserSiteNamer.h"
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/clipboard/Clipboard.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <algorithm>

namespace morvel {

namespace {

std::vector<std::string> typeNames(const QStringList& types)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(types.size()));
    for (const auto& type : types)
        names.push_back(type.toStdString());
    return names;
}

// Judged by the type names alone, so no data has to be read to recognise such a copy.
bool concealed(const QStringList& types) { return ConcealedClipboard::shouldIgnore(typeNames(types)); }
bool remote(const QStringList& types) { return RemoteClipboard::isRemote(typeNames(types)); }

// The type list of a log line: each type with the size of its data when sizes are asked for and
// the data was read, else "(empty)".
QString describe(const ClipboardSnapshot& snapshot, bool withSizes)
{
    return CaptureLog::describe(snapshot.types, [&snapshot, withSizes](const QString& type) -> std::optional<qint64> {
        const auto found = snapshot.data.find(type);
        if (!withSizes || found == snapshot.data.end())
            return std::nullopt;
        return found->second.size();
    });
}

// Six significant digits without trailing zeros: 1.50 gives "1.5".
QString shortest(double seconds) { return QString::number(seconds, 'g', 6); }

}

// Starting from the current count makes poll pass over what is already there: with the count at 7,
// the first change it considers is 8.
ClipboardMonitor::ClipboardMonitor(CaptureServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , lastChangeCount_(services_.clipboard.changeCount())
{
}

ClipboardMonitor::~ClipboardMonitor() { stop(); }

// Takes a function rather than a text, so that a message is not put together when there is no log.
void ClipboardMonitor::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

void ClipboardMonitor::start()
{
    if (running_)
        return;
    running_ = true;
    // The form callback gets a plain bool instead of the monitor, since nextForm may run on any
    // thread.
    const bool withSizes = logsSizes();
    QPointer<ClipboardMonitor> self(this);
    services_.clipboard.watch([withSizes](const ClipboardSnapshot& sofar) { return nextForm(sofar, withSizes); },
                              [self](ClipboardSnapshot snapshot) {
                                  if (self)
                                      self->arrived(std::move(snapshot));
                              });
}

void ClipboardMonitor::stop()
{
    if (running_)
        services_.clipboard.watch(nullptr, nullptr);
    // From here on arrived drops a snapshot whose read was still under way.
    running_ = false;
    services_.scheduler.cancel(lookAgain_);
    lookAgain_ = 0;
}

void ClipboardMonitor::checkNow()
{
    // A nonzero token means a change without types is waiting; without one there is nothing to
    // hurry and no read is made.
    if (lookAgain_ != 0)
        lookAgain();
}

void ClipboardMonitor::copyUserText(const QString& text, const std::optional<WindowInfo>& source)
{
    auto* data = new QMimeData;
    data->setText(text);
    // The store's own write, so the watcher does not take it again when its change arrives.
    if (!services_.store.writeOwnContent(data) || text.isEmpty())
        return;
    if (services_.captureEnabled && !services_.captureEnabled()) {
        log([] { return QStringLiteral("Morvel's quick edit copy: saving is paused — not recorded"); });
        return;
    }
    const auto name = source ? source->name() : std::nullopt;
    // A source without a name cannot be matched against the list, so its text is recorded.
    if (name && services_.excludedApps && services_.excludedApps().contains(QString::fromStdString(*name))) {
        log([name = QString::fromStdString(*name)] {
            return QStringLiteral("Morvel's quick edit copy: %1 is on the ignored apps list — not recorded").arg(name);
        });
        return;
    }
    services_.store.addText(text.toStdString(), std::nullopt, std::nullopt, name,
                            source ? source->appID() : std::nullopt);
    log([] { return QStringLiteral("Morvel's quick edit copy recorded"); });
}

void ClipboardMonitor::arrived(ClipboardSnapshot snapshot)
{
    if (running_)
        poll(std::move(snapshot));
}

// A change passed over for a newer one counts as settled: with lastChangeCount_ at 12, change 11
// is settled unless a deferred read or a turn still holds it, while 13 is not. Both other tests
// are needed because poll raises lastChangeCount_ before the copy has been handled.
bool ClipboardMonitor::settled(long changeCount) const
{
    return changeCount <= lastChangeCount_ && deferredFor_ != changeCount
           && std::none_of(turns_.begin(), turns_.end(),
                           [changeCount](const auto& turn) { return turn->changeCount == changeCount; });
}

void ClipboardMonitor::lookAgainSoon(long changeCount)
{
    // One look is scheduled at a time; lookAgain_ holds its token, and 0 stands for none.
    if (lookAgain_ != 0)
        return;
    QPointer<ClipboardMonitor> self(this);
    lookAgain_ = services_.scheduler.schedule(pollInterval, [self, changeCount] {
        if (self && self->services_.clipboard.changeCount() == changeCount)
            self->lookAgain();
        else if (self)
            self->lookAgain_ = 0;
    });
}

void ClipboardMonitor::lookAgain()
{
    // Reached from the timer or early from checkNow. Clearing the token lets poll schedule the
    // next look if the types are still missing, which is how the looks repeat.
    services_.scheduler.cancel(lookAgain_);
    lookAgain_ = 0;
    const bool withSizes = logsSizes();
    QPointer<ClipboardMonitor> self(this);
    services_.clipboard.read([withSizes](const ClipboardSnapshot& sofar) { return nextForm(sofar, withSizes); },
                             [self](ClipboardSnapshot snapshot) {
                                 if (self)
                                     self->arrived(std::move(snapshot));
                             });
}

void ClipboardMonitor::poll(ClipboardSnapshot snapshot)
{
    const long cc = snapshot.changeCount;
    // Dealt with already, or a newer change was.
    if (cc <= lastChangeCount_)
        return;
    if (services_.captureEnabled && !services_.captureEnabled()) {
        // The count is raised although nothing is recorded, so that a copy made during the pause
        // is not taken up once saving resumes.
        lastChangeCount_ = cc;
        log([cc] { return QStringLiteral("cc=%1 saving is paused — not recorded").arg(cc); });
        noteSettled(cc);
        return;
    }
    if (snapshot.types.isEmpty() && !snapshot.own) {
        // lastChangeCount_ stays as it was on this path: the same change must get past the first
        // test again when its types arrive. loggedEmptyChange_ keeps the repeated looks from
        // logging it each time.
        if (loggedEmptyChange_ != cc) {
            loggedEmptyChange_ = cc;
            log([cc] {
                return QStringLiteral("cc=%1 clipboard empty for now — waiting for the copy to land").arg(cc);
            });
        }
        // A cleared clipboard gets nothing more; a copy whose types are not there yet is looked at again.
        if (!snapshot.ownerless)
            lookAgainSoon(cc);
        return;
    }
    ClipboardStore& store = services_.store;
    // From here the change is taken once and for all; a second snapshot of it is dropped at the
    // top. The exits below also rely on this, as noteSettled emits nothing for a count above
    // lastChangeCount_.
    lastChangeCount_ = cc;
    if (store.ledger().isPastingSequentially()) {
        log([cc] { return QStringLiteral("cc=%1 Morvel is pasting several clips — not recorded").arg(cc); });
        noteSettled(cc);
        return;
    }
    if (snapshot.own || store.ledger().pendingSkips() > 0) {
        // One skipped change absorbs every pending write; another program's copy made right after
        // our write is still a copy.
        store.ledger().clipboardTakenByMorvel();
        // Only our own content stops here. Another program's copy has cleared the pending skips
        // and goes on to the checks below.
        if (snapshot.own) {
            log([cc] { return QStringLiteral("cc=%1 Morvel's own paste — not recorded").arg(cc); });
            noteSettled(cc);
            return;
        }
    }
    if (concealed(snapshot.types)) {
        log([cc] { return QStringLiteral("cc=%1 marked concealed/transient — not recorded").arg(cc); });
        noteSettled(cc);
        return;
    }
    // The next copy came before the forms this one is kept by: that one is the copy.
    if (snapshot.cutShort && nextForm(snapshot, false)) {
        // nextForm was asked without sizes, so only a form needed for the capture leads here; a
        // copy that lacks nothing but forms wanted for the log is still captured.
        log([cc] { return QStringLiteral("cc=%1 cut short by the next copy — not recorded").arg(cc); });
        noteSettled(cc);
        return;
    }
    if (remote(snapshot.types)) {
        log([cc, snapshot] {
            return QStringLiteral("cc=%1 REMOTE clip detected; deferring first read. types: %2")
                .arg(cc)
                .arg(describe(snapshot, false));
        });
        // The snapshot already read is not handed to the store. The change stays unsettled through
        // deferredFor_ until an attempt succeeds, is dropped or the attempts run out.
        scheduleRecapture(cc, 1, true);
        return;
    }
    // Settled now and kept for later attempts, because another window may be in front by the time
    // they run.
    const Source source = sourceOf(snapshot);
    if (source.name && services_.excludedApps
        && services_.excludedApps().contains(QString::fromStdString(*source.name))) {
        const QString name = QString::fromStdString(*source.name);
        log([cc, name, snapshot] {
            return QStringLiteral("cc=%1 %2 is on the ignored apps list — not recorded. types: %3")
                .arg(cc)
                .arg(name, describe(snapshot, false));
        });
        noteSettled(cc);
        return;
    }
    // The question mark is for the log only; the clip gets the source with its name left empty.
    const QString name = source.name ? QString::fromStdString(*source.name) : QStringLiteral("?");
    const bool withSizes = logsSizes();
    log([cc, name, snapshot, withSizes] {
        return QStringLiteral("cc=%1 local change from %2. types: %3").arg(cc).arg(name, describe(snapshot, withSizes));
    });
    QPointer<ClipboardMonitor> self(this);
    // Taken before the snapshot is moved away in the next call.
    const auto page = BrowserTabInspector::pageAddress(snapshot);
    handleSoon(std::move(snapshot), source, [self, cc, source, page](bool stored, std::optional<Uuid> kept) {
        if (!self)
            return;
        if (stored) {
            self->log([cc] { return QStringLiteral("cc=%1 captured on first read").arg(cc); });
            self->noteCaptured(cc, kept);
            self->captureSourceSiteIfNeeded(source, page);
        } else {
            // Must be set before the retry is scheduled, as recapture takes the source of a local
            // copy from here.
            self->deferredSource_ = source;
            self->scheduleRecapture(cc, 1, false);
        }
    });
}

ClipboardMonitor::Source ClipboardMonitor::sourceOf(const ClipboardSnapshot& snapshot)
{
    if (!snapshot.source)
        return frontmostSource();
    return {snapshot.source->name(), snapshot.source->appID()};
}

ClipboardMonitor::Source ClipboardMonitor::frontmostSource()
{
    const auto front = services_.windows.activeWindow();
    if (!front)
        return {};
    return {front->name(), front->appID()};
}

// The order matters: kept_ is set before captured is emitted because the keeper reads kept() in
// its slot, and deferredFor_ is cleared before noteSettled because a deferred change is not
// settled. Without a kept clip, kept_ goes on naming the earlier change, which listeners tell
// apart by its count.
void ClipboardMonitor::noteCaptured(long changeCount, const std::optional<Uuid>& kept)
{
    // Another change may have been deferred meanwhile, and its mark must stay.
    if (deferredFor_ == changeCount)
        deferredFor_.reset();
    if (kept)
        kept_ = Kept{changeCount, *kept};
    emit captured(changeCount);
    noteSettled(changeCount);
}

// Emits only if nothing is pending for the change any more, so callers need not test that
// themselves.
void ClipboardMonitor::noteSettled(long changeCount)
{
    if (settled(changeCount))
        emit changeSettled(changeCount);
}

// Attempts count from 1. With a maximum of 3, attempts 1 to 3 are scheduled and the call with 4
// gives up. Each failed attempt schedules the next through recapture, so a single timer runs for
// the change at a time.
void ClipboardMonitor::scheduleRecapture(long changeCount, int attempt, bool isRemote)
{
    const int maximum = RemoteClipboard::maxAttemptsFor(isRemote);
    deferredFor_ = changeCount;
    if (attempt > maximum) {
        deferredFor_.reset();
        // Lets a keeper that parked this change stop waiting, as no clip will come of it.
        noteSettled(changeCount);
        const double window = RemoteClipboard::totalWindow(isRemote);
        log([changeCount, maximum, isRemote, window] {
            return QStringLiteral("cc=%1 GAVE UP after %2 attempts (remote=%3, window %4s) — clip lost")
                .arg(changeCount)
                .arg(maximum)
                .arg(isRemote ? QStringLiteral("true") : QStringLiteral("false"), shortest(window));
        });
        return;
    }
    QPointer<ClipboardMonitor> self(this);
    services_.scheduler.schedule(RemoteClipboard::delay(attempt, isRemote), [self, changeCount, attempt, isRemote] {
        if (!self)
            return;
        ClipboardMonitor& monitor = *self;
        // Tells whether the attempt has lost its purpose: another change is on the clipboard,
        // saving was paused or a sequential paste began. It holds a plain reference to the
        // monitor, so self has to be tested before it is called.
        const auto movedOn = [&monitor, changeCount] {
            return monitor.services_.clipboard.changeCount() != changeCount
                   || (monitor.services_.captureEnabled && !monitor.services_.captureEnabled())
                   || monitor.services_.store.ledger().isPastingSequentially();
        };
        if (movedOn()) {
            if (monitor.deferredFor_ == changeCount)
                monitor.deferredFor_.reset();
            return;
        }
        // For a remote copy only the forms the capture needs are fetched, even when sizes are
        // logged.
        const bool withSizes = monitor.logsSizes() && !isRemote;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        monitor.services_.clipboard.read(
            [withSizes](const ClipboardSnapshot& sofar) { return nextForm(sofar, withSizes); },
            [self, changeCount, attempt, isRemote, movedOn, started](ClipboardSnapshot snapshot) {
                if (!self)
                    return;
                // Asked a second time because the clipboard, the pause or the paste may have
                // changed while the read ran.
                if (snapshot.changeCount != changeCount || movedOn()) {
                    if (self->deferredFor_ == changeCount)
                        self->deferredFor_.reset();
                    return;
                }
                // Nanoseconds to seconds: 250000000 becomes 0.25.
                self->recapture(changeCount, attempt, isRemote, snapshot, started->nsecsElapsed() / 1e9);
            });
    });
}

void ClipboardMonitor::recapture(long changeCount, int attempt, bool isRemote, const ClipboardSnapshot& snapshot,
                                 double readSeconds)
{
    const long cc = changeCount;
    // Tested again because this read brings its own list of types, which may carry a mark the
    // first one lacked.
    if (concealed(snapshot.types)) {
        deferredFor_.reset();
        log([cc, attempt] {
            return QStringLiteral("cc=%1 marked concealed/transient on attempt %2 — not recorded").arg(cc).arg(attempt);
        });
        noteSettled(cc);
        return;
    }
    // A local copy keeps the program the change came from.
    const Source source = isRemote          ? Source{std::string(RemoteClipboard::sourceLabel), std::nullopt}
                          : deferredSource_ ? *deferredSource_
                                            : frontmostSource();
    // Times the handling alone; the log adds the read, so 0.30 s of reading and 0.12 s of handling
    // show as 0.42.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    QPointer<ClipboardMonitor> self(this);
    // handleSoon works on its own copy of the snapshot and may take the text out of it; the one
    // captured by the callback stays whole for the page address and the log.
    handleSoon(
        snapshot, source,
        [self, cc, attempt, isRemote, snapshot, source, readSeconds, timer](bool stored, std::optional<Uuid> kept) {
            if (!self)
                return;
            const QString seconds = QString::number(readSeconds + timer->nsecsElapsed() / 1e9, 'f', 2);
            const QString remoteText = isRemote ? QStringLiteral("true") : QStringLiteral("false");
            if (stored) {
                self->log([cc, attempt, remoteText, seconds] {
                    return QStringLiteral("cc=%1 captured on deferred attempt %2 (remote=%3, read %4s)")
                        .arg(cc)
                        .arg(attempt)
                        .arg(remoteText, seconds);
                });
                self->noteCaptured(cc, kept);
                self->captureSourceSiteIfNeeded(source, BrowserTabInspector::pageAddress(snapshot));
                return;
            }
            const bool withSizes = self->logsSizes() && !isRemote;
            self->log([cc, attempt, seconds, snapshot, withSizes] {
                return QStringLiteral("cc=%1 attempt %2 still unreadable (read %3s). types: %4")
                    .arg(cc)
                    .arg(attempt)
                    .arg(seconds, describe(snapshot, withSizes));
            });
            self->scheduleRecapture(cc, attempt + 1, isRemote);
        });
}

void ClipboardMonitor::captureSourceSiteIfNeeded(const Source& source, const std::optional<std::string>& pageAddress)
{
    if (!source.name || !source.appID || !BrowserSiteNamer::isSupportedBrowser(source.appID))
        return;
    // The page goes on the first item, so an empty store has to be ruled out before front() is
    // used.
    if (services_.store.items().empty() || !pageAddress)
        return;
    // An address that does not parse is still stored with the clip, only without a site name.
    const auto parsed = Url::parse(*pageAddress);
    const auto siteName = parsed ? BrowserSiteNamer::friendlyName(*parsed) : std::nullopt;
    services_.store.applySourceSite(services_.store.items().front().id, *pageAddress, siteName);
}

}
