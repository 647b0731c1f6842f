#include "platform/clipboard/X11SelectionThread.h"

#include "platform/clipboard/ClipboardTypes.h"
#include "platform/windows/DesktopApps.h"
#include "platform/windows/X11WindowDescription.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace morvel {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

double secondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Seconds left until `seconds` after `start`.
std::function<double()> secondsLeft(double seconds, SteadyClock::time_point start = SteadyClock::now())
{
    return [seconds, start] { return seconds - secondsSince(start); };
}

// Reads of watched copies under way at once, one inside another: a copy whose owner lost the
// clipboard while it was sending, and the newer copies read meanwhile.
constexpr std::size_t maxReadsAtOnce = 3;

}

// Everything of the X connection; used on the thread only.
struct X11SelectionThread::Connection {
    X11SelectionThread& owner;
    xcb_connection_t* c = nullptr;
    // Ours: the clipboard manager's window, and the one that takes server time stamps.
    xcb_window_t window = 0;
    xcb_window_t root = 0;
    std::uint32_t clientMask = 0;  // the bits of a resource id that one client chooses
    std::uint8_t xfixesEvent = 0;
    xcb_atom_t clipboard = 0, targets = 0, incr = 0, manager = 0, saveTargets = 0, property = 0, stampProperty = 0,
               atomType = 0;
    // The windows a read asks on: one for the forms, one for the types asked for beside a form
    // (owners answer each requestor in turn: xclip keeps one transfer per requestor window). A read
    // made while another is still under way has a pair of its own.
    struct Requestors {
        xcb_window_t forms = 0, types = 0;
    };
    std::vector<Requestors> requestors;
    std::map<QString, xcb_atom_t> atoms;
    std::map<xcb_atom_t, QString> names;
    // The window that owns the content now, when it is another program's.
    xcb_window_t foreignOwner = 0;
    // Changes of owner seen, ours included, and owners that went (with the count of changes of
    // owner when the last one went).
    std::uint64_t ownerChanges = 0;
    std::uint64_t ownersGone = 0;
    std::uint64_t lastGoneAt = 0;
    // One read: where it stood when it began, and the windows it asks on. Its owner gone ends it,
    // and so does a change of owner; but a watched copy (`finishes`) still takes what its owner
    // was asked for before it lost the clipboard (an owner goes on with a transfer it started),
    // for at most Limits::finishTimeout more, and the newer copy is read meanwhile.
    struct Reading {
        Requestors at;
        std::uint64_t ownerChanges;
        std::uint64_t ownersGone;
        bool finishes = false;
        std::optional<SteadyClock::time_point> supersededAt = {};
    };
    // How many changes of owner the X server had made when a request reached it (see sent()).
    struct Asked {
        std::uint64_t ownerChanges;
    };
    // The owners' answers not taken yet, by requestor and target.
    std::map<std::pair<xcb_window_t, xcb_atom_t>, xcb_selection_notify_event_t> answers;
    // A form coming in pieces (INCR), by requestor: each piece is a new value of the property, taken
    // (and deleted, which asks for the next) as it comes, whichever wait is under way.
    struct Pieces {
        enum class State { coming, done, failed };
        State state = State::coming;
        QByteArray bytes = {};
        qsizetype budget = 0;
        SteadyClock::time_point last = {};
        xcb_atom_t type = XCB_NONE;
    };
    std::map<xcb_window_t, Pieces> pieces;
    // Another program's copy that is still to be read.
    struct Change {
        long count;
        xcb_window_t owner;
    };
    std::optional<Change> changeToRead;
    // Reads of watched copies under way, one inside another, and the copies read that wait for an
    // older one: they are handed on in the order of the copies.
    std::size_t depth = 0;
    std::vector<ClipboardSnapshot> held;
    std::optional<xcb_timestamp_t> stamp;
    DesktopApps desktopApps;
    bool isManager = false;
    std::uint64_t nextSaveId = 1;
    struct SaveRequest {
        xcb_window_t requestor;
        xcb_atom_t target, property;
        xcb_timestamp_t time;
    };
    std::map<std::uint64_t, SaveRequest> saveRequests;

    explicit Connection(X11SelectionThread& thread) : owner(thread) {}
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }

    bool open(const QByteArray& displayName)
    {
        int screenNumber = 0;
        c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
        if (!c || xcb_connection_has_error(c))
            return false;
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem)
            return false;
        root = screens.data->root;
        clientMask = setup->resource_id_mask;

        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!fixes || !fixes->present)
            return false;
        xfixesEvent = fixes->first_event;
        Owned<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        if (!version)
            return false;

        window = newWindow();
        requestorsAt(0);

        clipboard = intern("CLIPBOARD");
        targets = intern("TARGETS");
        incr = intern("INCR");
        manager = intern("CLIPBOARD_MANAGER");
        saveTargets = intern("SAVE_TARGETS");
        property = intern("_MORVEL_SELECTION");
        stampProperty = intern("_MORVEL_TIME");
        atomType = XCB_ATOM_ATOM;

        xcb_xfixes_select_selection_input(c, window, clipboard,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // The owner at start: its content is already there (counted as no change).
        Owned<xcb_get_selection_owner_reply_t> current(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
        if (current && current->owner != XCB_NONE && !owner.callbacks_.isOwnWindow(current->owner))
            foreignOwner = current->owner;
        becomeManagerIfFree();
        xcb_flush(c);
        return !xcb_connection_has_error(c);
    }

    // An unmapped window of ours that hears of changes to its properties.
    xcb_window_t newWindow()
    {
        const xcb_window_t id = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        return id;
    }

    // The requestors of a read made while `level` others are under way.
    Requestors requestorsAt(std::size_t level)
    {
        while (requestors.size() <= level)
            requestors.push_back({newWindow(), newWindow()});
        return requestors[level];
    }

    bool isRequestor(xcb_window_t at) const
    {
        return std::any_of(requestors.begin(), requestors.end(),
                           [at](const Requestors& pair) { return pair.forms == at || pair.types == at; });
    }

    xcb_atom_t intern(const QString& name)
    {
        if (const auto found = atoms.find(name); found != atoms.end())
            return found->second;
        const QByteArray bytes = name.toUtf8();
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(bytes.size()), bytes.constData()), nullptr));
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        atoms[name] = atom;
        names[atom] = name;
        return atom;
    }

    // Names of many atoms with one round trip for all those not known yet.
    QStringList nameAll(const std::vector<xcb_atom_t>& list)
    {
        std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
        for (const xcb_atom_t atom : list)
            if (!names.contains(atom))
                asked.emplace_back(atom, xcb_get_atom_name(c, atom));
        for (const auto& [atom, cookie] : asked) {
            Owned<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookie, nullptr));
            if (!reply)
                continue;
            const QString name =
                QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
            names[atom] = name;
            atoms[name] = atom;
        }
        QStringList result;
        for (const xcb_atom_t atom : list)
            if (const auto found = names.find(atom); found != names.end() && !result.contains(found->second))
                result << found->second;
        return result;
    }

    // A server time stamp: a zero-length append to our own window and its PropertyNotify.
    xcb_timestamp_t serverTime()
    {
        stamp.reset();
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stampProperty, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        wait({.done = [this] { return stamp.has_value(); }, .secondsLeft = secondsLeft(1.0)});
        return stamp.value_or(XCB_CURRENT_TIME);
    }

    void becomeManagerIfFree()
    {
        Owned<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr));
        if (!reply || reply->owner != XCB_NONE)
            return;
        xcb_set_selection_owner(c, window, manager, serverTime());
        Owned<xcb_get_selection_owner_reply_t> check(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr));
        isManager = check && check->owner == window;
    }

    struct Wait {
        std::function<bool()> done = {};           // what is waited for came: true
        std::function<double()> secondsLeft = {};  // until it gives up
        std::function<bool()> abandoned = {};      // it gives up at once
        // Also ends when the owner of the thread wakes it (a new request) or a copy is to be read.
        bool idle = false;
        // A copy that comes meanwhile is read meanwhile.
        bool readsNewer = false;
    };

    // Handles every event as it comes until the wait ends: true when what it waited for came;
    // false on time-out, when abandoned, on a lost connection or when the thread stops.
    bool wait(const Wait& until)
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                handle(event);
                std::free(event);
            }
            if (until.done && until.done())
                return true;
            if (xcb_connection_has_error(c) || owner.stopping_.load() || (until.idle && changeToRead)
                || (until.abandoned && until.abandoned()))
                return false;
            if (until.readsNewer && changeToRead && depth < maxReadsAtOnce) {
                readChange();
                continue;
            }
            const double left = until.secondsLeft();
            if (left <= 0)
                return false;
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {owner.wakeFd_, POLLIN, 0}};
            ::poll(fds, 2, static_cast<int>(std::min(left, 3600.0) * 1000) + 1);
            if (fds[1].revents & POLLIN) {
                answerSaveRequests();
                if (until.idle)
                    return false;
            }
        }
    }

    // Events outside a read: changes of owner, and requests to us as the clipboard manager; and the
    // owners' answers and pieces for the reads.
    void handle(xcb_generic_event_t* event)
    {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            if (notify->selection != clipboard)
                return;
            if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER) {
                ++ownerChanges;
                if (notify->owner != XCB_NONE && owner.callbacks_.isOwnWindow(notify->owner)) {
                    foreignOwner = 0;
                    return;
                }
                foreignOwner = notify->owner;
                changeToRead = Change{++owner.changeCount_, notify->owner};
                return;
            }
            // The owner's window or its whole program went away (the event names no owner then):
            // the content is gone with it.
            if (foreignOwner != 0) {
                foreignOwner = 0;
                ++ownersGone;
                lastGoneAt = ownerChanges;
                if (owner.callbacks_.ownerGone)
                    owner.callbacks_.ownerGone(owner.changeCount_.load());
            }
            return;
        }
        if (type == XCB_SELECTION_NOTIFY) {
            const auto* answer = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (isRequestor(answer->requestor) && answer->selection == clipboard)
                answers[{answer->requestor, answer->target}] = *answer;
            return;
        }
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == window && notify->atom == stampProperty) {
                stamp = notify->time;
                return;
            }
            const auto coming = pieces.find(notify->window);
            if (coming != pieces.end() && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE
                && coming->second.state == Pieces::State::coming)
                takePiece(notify->window, coming->second);
            return;
        }
        if (type == XCB_SELECTION_REQUEST) {
            serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            return;
        }
        if (type == XCB_SELECTION_CLEAR) {
            const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            if (clear->selection == manager)
                isManager = false;
        }
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t answeredProperty)
    {
        xcb_selection_notify_event_t reply{};
        reply.response_type = XCB_SELECTION_NOTIFY;
        reply.time = request.time;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.property = answeredProperty;
        xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&reply));
        xcb_flush(c);
    }

    // As the clipboard manager we answer TARGETS and SAVE_TARGETS; everything else is refused.
    void serve(const xcb_selection_request_event_t& request)
    {
        const xcb_atom_t answer = request.property == XCB_NONE ? request.target : request.property;
        if (request.selection != manager || !isManager) {
            notify(request, XCB_NONE);
            return;
        }
        if (request.target == targets) {
            const xcb_atom_t offered[] = {targets, saveTargets};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, answer, atomType, 32, 2, offered);
            notify(request, answer);
            return;
        }
        if (request.target != saveTargets || !owner.callbacks_.saveRequested || foreignOwner == 0) {
            notify(request, XCB_NONE);
            return;
        }
        const std::uint64_t id = nextSaveId++;
        saveRequests[id] = {request.requestor, request.target, answer, request.time};
        owner.callbacks_.saveRequested(owner.changeCount_.load(), id);
    }

    void answerSaveRequests()
    {
        std::uint64_t value = 0;
        [[maybe_unused]] const auto ignored = ::read(owner.wakeFd_, &value, sizeof value);
        std::deque<Answer> given;
        {
            std::lock_guard lock(owner.mutex_);
            given.swap(owner.answers_);
        }
        for (const auto& answer : given) {
            const auto found = saveRequests.find(answer.id);
            if (found == saveRequests.end())
                continue;
            xcb_selection_request_event_t request{};
            request.requestor = found->second.requestor;
            request.selection = manager;
            request.target = found->second.target;
            request.time = found->second.time;
            if (answer.kept)
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, found->second.property, atomType, 32,
                                    0, nullptr);
            notify(request, answer.kept ? found->second.property : XCB_NONE);
            saveRequests.erase(found);
        }
    }

    struct Transfer {
        bool ok = false;
        QByteArray bytes;
        xcb_atom_t type = XCB_NONE;  // of the bytes (of the pieces, for an incremental transfer)
        bool incremental = false;
    };
    // A form that came, by its type's name.
    struct Form {
        QString type;
        QByteArray bytes;
    };

    // Asks the owner for one form, for `requestor` (one requestor per form asked at once); sent()
    // sends it, and convert() waits for its answer.
    void askFor(xcb_atom_t target, xcb_window_t requestor)
    {
        answers.erase({requestor, target});
        xcb_delete_property(c, requestor, property);
        xcb_convert_selection(c, requestor, clipboard, target, property, XCB_CURRENT_TIME);
    }

    // Sends what was asked for, with a round trip behind it: once that is back, every change of
    // owner the X server made before it took the requests has been seen, so it is known which owner
    // got them.
    Asked sent()
    {
        Owned<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) {
            handle(event);
            std::free(event);
        }
        return {ownerChanges};
    }

    // Whether a read gives up waiting for the answer to `asked`: its owner went, or another took the
    // clipboard and the request went to that one (or the old owner has had its time to finish).
    bool abandoned(Reading& reading, const Asked& asked)
    {
        const bool ownerWent = ownersGone != reading.ownersGone && lastGoneAt == reading.ownerChanges;
        if (ownerChanges == reading.ownerChanges || ownerWent)
            return ownerWent;
        if (!reading.finishes || asked.ownerChanges != reading.ownerChanges)
            return true;
        if (!reading.supersededAt)
            reading.supersededAt = SteadyClock::now();
        return secondsSince(*reading.supersededAt) > owner.limits_.finishTimeout;
    }

    // The answer to the form asked for on `requestor`: one that came already, or the next.
    std::optional<xcb_selection_notify_event_t> answerTo(xcb_atom_t target, xcb_window_t requestor, double timeout,
                                                         const std::function<bool()>& abandon, bool readsNewer)
    {
        const std::pair key{requestor, target};
        wait({.done = [this, key] { return answers.contains(key); },
              .secondsLeft = secondsLeft(timeout),
              .abandoned = abandon,
              .readsNewer = readsNewer});
        const auto found = answers.find(key);
        if (found == answers.end())
            return std::nullopt;
        const auto answer = found->second;
        answers.erase(found);
        return answer;
    }

    // One form of the content, asked for on `at`, incremental transfers included, within the
    // time-outs and `budget`. `asked`: askFor(target, at) went out already, and when.
    Transfer convert(xcb_atom_t target, double firstTimeout, qsizetype budget, Reading& reading, xcb_window_t at,
                     std::optional<Asked> asked = std::nullopt)
    {
        Transfer transfer;
        if (!asked) {
            askFor(target, at);
            asked = sent();
        }
        const auto abandon = [this, &reading, since = *asked] { return abandoned(reading, since); };
        const auto answer = answerTo(target, at, firstTimeout, abandon, reading.finishes);
        if (!answer || answer->property == XCB_NONE)
            return transfer;
        Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, at, property, XCB_GET_PROPERTY_TYPE_ANY, 0, budget / 4 + 1), nullptr));
        if (!reply)
            return transfer;
        transfer.type = reply->type;
        if (reply->type != incr) {
            if (reply->bytes_after > 0)
                return transfer;  // beyond the budget
            transfer.bytes = bytesOf(reply.get());
            transfer.ok = true;
            return transfer;
        }
        // Incremental: the deletion of the property above asked for the first piece; an empty
        // piece ends it. The property's value is a lower bound of the size.
        Pieces& incoming = pieces[at];
        incoming = {.budget = budget, .last = SteadyClock::now()};
        if (xcb_get_property_value_length(reply.get()) >= 4) {
            std::uint32_t lowerBound = 0;
            std::memcpy(&lowerBound, xcb_get_property_value(reply.get()), 4);
            incoming.bytes.reserve(std::min<qsizetype>(lowerBound, budget));
        }
        const bool ended =
            wait({.done = [&incoming] { return incoming.state != Pieces::State::coming; },
                  .secondsLeft = [this, &incoming] { return owner.limits_.chunkTimeout - secondsSince(incoming.last); },
                  .abandoned = abandon,
                  .readsNewer = reading.finishes});
        Pieces taken = std::move(incoming);
        pieces.erase(at);
        transfer.incremental = true;
        if (!ended || taken.state != Pieces::State::done)
            return transfer;
        transfer.bytes = std::move(taken.bytes);
        transfer.type = taken.type;
        transfer.ok = true;
        return transfer;
    }

    // The next piece of an incremental transfer, taken from the property of `at` (which deletes it).
    void takePiece(xcb_window_t at, Pieces& incoming)
    {
        Owned<xcb_get_property_reply_t> chunk(xcb_get_property_reply(
            c, xcb_get_property(c, 1, at, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr));
        xcb_flush(c);
        if (!chunk) {
            incoming.state = Pieces::State::failed;
            return;
        }
        const int length = xcb_get_property_value_length(chunk.get());
        if (length == 0) {
            incoming.state = Pieces::State::done;
            return;
        }
        if (incoming.bytes.size() + length > incoming.budget) {
            // Beyond the budget: let the owner finish into a property we ignore.
            xcb_delete_property(c, at, property);
            xcb_flush(c);
            incoming.state = Pieces::State::failed;
            return;
        }
        incoming.bytes.append(static_cast<const char*>(xcb_get_property_value(chunk.get())), length);
        incoming.last = SteadyClock::now();
        incoming.type = chunk->type;
    }

    static QByteArray bytesOf(xcb_get_property_reply_t* reply)
    {
        const int length = xcb_get_property_value_length(reply);
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }

    // The next form `next` names, when it is offered and not asked for yet; nothing when the read is done.
    static std::optional<QString> nextWanted(const NextForm& next, const ClipboardSnapshot& sofar)
    {
        const auto form = next(sofar);
        if (!form || sofar.asked.contains(*form) || !sofar.types.contains(*form))
            return std::nullopt;
        return form;
    }

    // The name of the type of an answer; an answer without one is taken as UTF8_STRING.
    QString typeName(xcb_atom_t type)
    {
        const QStringList named = type == XCB_NONE ? QStringList() : nameAll({type});
        return named.isEmpty() ? QStringLiteral("UTF8_STRING") : named.front();
    }

    // The types, then the forms `next` names one by one, until another owner takes the clipboard.
    // `given`: what the owner gave already when asked for its text (xclip gives its one form, of its
    // own type, whatever is asked for). `typesAsked`: the types were asked for already (on the
    // types requestor), and when.
    void read(ClipboardSnapshot& snapshot, const NextForm& next, Reading& reading,
              std::optional<Form> given = std::nullopt, std::optional<Asked> typesAsked = std::nullopt)
    {
        const Transfer offered = convert(targets, owner.limits_.targetsTimeout, 64 * 1024, reading,
                                         typesAsked ? reading.at.types : reading.at.forms, typesAsked);
        const auto take = [&snapshot](Form form) {
            snapshot.asked << form.type;
            snapshot.data[form.type] = std::move(form.bytes);
        };
        if (!offered.ok || offered.bytes.size() % 4 != 0) {
            // Its owner has gone: nothing more will land. What it gave before it went is the copy;
            // so is a form other than text that it gave, its types or not.
            snapshot.ownerless = foreignOwner == 0 && ownerChanges == reading.ownerChanges;
            if (given && (snapshot.ownerless || given->type != QStringLiteral("UTF8_STRING"))) {
                snapshot.types = {given->type};
                take(std::move(*given));
            }
            return;
        }
        std::vector<xcb_atom_t> list(static_cast<std::size_t>(offered.bytes.size() / 4));
        if (!list.empty())  // an owner may offer no type at all
            std::memcpy(list.data(), offered.bytes.constData(), list.size() * 4);
        for (const QString& type : nameAll(list))
            if (!ClipboardTypes::isProtocolTarget(type))
                snapshot.types << type;
        qsizetype budget = owner.limits_.maxBytes;
        if (given && snapshot.types.contains(given->type)) {
            budget -= given->bytes.size();
            take(std::move(*given));
        }
        while (ownerChanges == reading.ownerChanges) {
            const auto form = nextWanted(next, snapshot);
            if (!form)
                return;
            snapshot.asked << *form;
            Transfer transfer = convert(intern(*form), owner.limits_.convertTimeout, budget, reading, reading.at.forms);
            if (!transfer.ok)
                continue;
            budget -= transfer.bytes.size();
            snapshot.data[*form] = std::move(transfer.bytes);
        }
    }

    // One property of a window, for X11WindowDescription.
    QByteArray windowProperty(xcb_window_t of, const char* name, const char* type)
    {
        Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, of, intern(QString::fromLatin1(name)), intern(QString::fromLatin1(type)), 0, 4096),
            nullptr));
        return reply && reply->type != XCB_NONE ? bytesOf(reply.get()) : QByteArray();
    }

    std::vector<xcb_window_t> windows(xcb_window_t of, const char* name)
    {
        const QByteArray bytes = windowProperty(of, name, "WINDOW");
        std::vector<xcb_window_t> list(static_cast<std::size_t>(bytes.size() / 4));
        if (!list.empty())  // an empty list has no storage to copy into
            std::memcpy(list.data(), bytes.constData(), list.size() * 4);
        return list;
    }

    // The owner window, or the nearest window above it, that names its program (WM_CLASS): a
    // program's window the window manager has not listed yet.
    xcb_window_t classedAncestor(xcb_window_t from)
    {
        xcb_window_t at = from;
        for (int up = 0; up < 8 && at != XCB_NONE && at != root; ++up) {
            if (!windowProperty(at, "WM_CLASS", "STRING").isEmpty())
                return at;
            Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr));
            at = tree ? tree->parent : XCB_NONE;
        }
        return XCB_NONE;
    }

    // The uppermost top-level window of the owner's program that names it: a program that copies
    // before the window manager has listed its window.
    template <typename SameClient>
    xcb_window_t classedTopLevel(const SameClient& sameClient)
    {
        Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return XCB_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
            if (sameClient(children[i]) && !windowProperty(children[i], "WM_CLASS", "STRING").isEmpty())
                return children[i];
        return XCB_NONE;
    }

    // What the window of the owner's program says: the window in front when it is one of that
    // program's (its windows share their client bits), else its last listed one; the window in
    // front for a program without windows of its own.
    std::optional<X11WindowDescription::Said> sourceOf(xcb_window_t ownerWindow)
    {
        const auto sameClient = [this, ownerWindow](xcb_window_t other) {
            return (other & ~clientMask) == (ownerWindow & ~clientMask);
        };
        const auto active = windows(root, "_NET_ACTIVE_WINDOW");
        const xcb_window_t front = active.empty() ? XCB_NONE : active.front();
        xcb_window_t program = front != XCB_NONE && sameClient(front) ? front : XCB_NONE;
        if (program == XCB_NONE) {
            const auto listed = windows(root, "_NET_CLIENT_LIST");
            const auto last = std::find_if(listed.rbegin(), listed.rend(), sameClient);
            program = last != listed.rend() ? *last : classedAncestor(ownerWindow);
        }
        if (program == XCB_NONE)
            program = classedTopLevel(sameClient);
        if (program == XCB_NONE)
            program = front;
        if (program == XCB_NONE)
            return std::nullopt;
        return X11WindowDescription::read(program, [this, program](const char* name, const char* type) {
            return windowProperty(program, name, type);
        });
    }

    // Reads the newest copy of another program at once, and hands it on once every older copy is.
    // A newer copy that came meanwhile ends the read: what came is handed on, marked cut short when
    // `next` still wanted a form; with no types, nothing is (the newer one is the copy).
    void readChange()
    {
        const NextForm next = owner.watching();
        const Change change = *changeToRead;
        changeToRead.reset();
        if (!next || !owner.callbacks_.changed)
            return;
        ClipboardSnapshot snapshot;
        snapshot.changeCount = change.count;
        if (change.owner == XCB_NONE) {
            snapshot.ownerless = true;
            handOn(std::move(snapshot));
            return;
        }
        Reading reading{
            .at = requestorsAt(depth), .ownerChanges = ownerChanges, .ownersGone = ownersGone, .finishes = true};
        ++depth;
        // Its program may quit right after the copy (xterm does as soon as its shell ends): the text
        // and the types are asked for at once, its window is read while it answers, then the rest.
        const xcb_atom_t utf8 = intern(QStringLiteral("UTF8_STRING"));
        askFor(utf8, reading.at.forms);
        askFor(targets, reading.at.types);
        const Asked asked = sent();
        const auto source = sourceOf(change.owner);
        Transfer text =
            convert(utf8, owner.limits_.targetsTimeout, owner.limits_.maxBytes, reading, reading.at.forms, asked);
        std::optional<Form> given;
        if (text.ok)
            given = Form{typeName(text.type), std::move(text.bytes)};
        // An owner that sends a form in pieces may answer nothing else meanwhile (xclip drops what
        // is asked then): the types, not answered yet, are asked again.
        std::optional<Asked> typesAsked = asked;
        if (text.incremental && !answers.contains({reading.at.types, targets})) {
            askFor(targets, reading.at.types);
            typesAsked = sent();
        }
        read(snapshot, next, reading, std::move(given), typesAsked);
        --depth;
        const bool superseded = ownerChanges != reading.ownerChanges;
        if (owner.stopping_.load() || (superseded && snapshot.types.isEmpty())) {
            handOn(std::nullopt);
            return;
        }
        snapshot.cutShort = superseded && nextWanted(next, snapshot).has_value();
        if (source)
            snapshot.source = X11WindowDescription::named(*source, desktopApps);
        handOn(std::move(snapshot));
    }

    // Hands the copies read on, in the order of the copies, once no older one is still being read.
    void handOn(std::optional<ClipboardSnapshot> snapshot)
    {
        if (snapshot)
            held.push_back(std::move(*snapshot));
        if (depth > 0)
            return;
        std::stable_sort(held.begin(), held.end(), [](const ClipboardSnapshot& a, const ClipboardSnapshot& b) {
            return a.changeCount < b.changeCount;
        });
        for (auto& copy : std::exchange(held, {}))
            owner.callbacks_.changed(std::move(copy));
    }
};

X11SelectionThread::X11SelectionThread(const QByteArray& displayName, Callbacks callbacks)
    : X11SelectionThread(displayName, std::move(callbacks), Limits{})
{
}

X11SelectionThread::X11SelectionThread(const QByteArray& displayName, Callbacks callbacks, Limits limits)
    : displayName_(displayName)
    , callbacks_(std::move(callbacks))
    , limits_(limits)
{
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!callbacks_.isOwnWindow)
        callbacks_.isOwnWindow = [](std::uint32_t) { return false; };
    thread_ = std::thread([this] { run(); });
}

X11SelectionThread::~X11SelectionThread()
{
    stopping_ = true;
    wake();
    if (thread_.joinable())
        thread_.join();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void X11SelectionThread::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeFd_, &one, sizeof one);
}

void X11SelectionThread::watch(NextForm next)
{
    std::lock_guard lock(mutex_);
    watching_ = std::move(next);
}

X11SelectionThread::NextForm X11SelectionThread::watching()
{
    std::lock_guard lock(mutex_);
    return watching_;
}

void X11SelectionThread::read(NextForm next, std::function<void(ClipboardSnapshot)> done)
{
    {
        std::lock_guard lock(mutex_);
        requests_.push_back({std::move(next), std::move(done)});
    }
    wake();
}

void X11SelectionThread::answerSaveRequest(std::uint64_t id, bool kept)
{
    {
        std::lock_guard lock(mutex_);
        answers_.push_back({id, kept});
    }
    wake();
}

void X11SelectionThread::run()
{
    Connection connection(*this);
    connected_ = connection.open(displayName_);
    // Before the first copy needs them to name its program.
    if (connected_.load())
        connection.desktopApps.load();
    for (;;) {
        if (stopping_.load())
            return;
        const bool live = connected_.load() && !xcb_connection_has_error(connection.c);
        if (live) {
            if (!connection.changeToRead) {
                connection.wait({.secondsLeft = [] { return 3600.0; }, .idle = true});
            }
        } else {
            // No X connection: reads are answered empty.
            connected_ = false;
            pollfd fd{wakeFd_, POLLIN, 0};
            ::poll(&fd, 1, -1);
            std::uint64_t value = 0;
            [[maybe_unused]] const auto ignored = ::read(wakeFd_, &value, sizeof value);
        }
        if (stopping_.load())
            return;
        // A new copy first, while its program still owns it; then the requests in order.
        for (;;) {
            if (connection.changeToRead) {
                connection.readChange();
                if (stopping_.load())
                    return;
                continue;
            }
            Request request;
            {
                std::lock_guard lock(mutex_);
                if (requests_.empty())
                    break;
                request = std::move(requests_.front());
                requests_.pop_front();
            }
            ClipboardSnapshot snapshot;
            snapshot.changeCount = changeCount_.load();
            if (connected_.load()) {
                Connection::Reading reading{.at = connection.requestorsAt(0),
                                            .ownerChanges = connection.ownerChanges,
                                            .ownersGone = connection.ownersGone};
                connection.read(snapshot, request.next, reading);
            }
            if (stopping_.load())
                return;
            request.done(std::move(snapshot));
        }
    }
}

}
