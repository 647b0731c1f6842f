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

}

// Everything of the X connection; used on the thread only.
struct X11SelectionThread::Connection {
    X11SelectionThread& owner;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_window_t root = 0;
    std::uint32_t clientMask = 0;  // the bits of a resource id that one client chooses
    std::uint8_t xfixesEvent = 0;
    xcb_atom_t clipboard = 0, targets = 0, incr = 0, manager = 0, saveTargets = 0, property = 0, atomType = 0;
    // A second requestor, for the types asked for beside a form: owners answer each requestor in
    // turn (xclip keeps one transfer per requestor window).
    xcb_window_t typesWindow = 0;
    std::map<QString, xcb_atom_t> atoms;
    std::map<xcb_atom_t, QString> names;
    // The window that owns the content now, when it is another program's.
    xcb_window_t foreignOwner = 0;
    // Changes of owner seen, ours included, and owners that went: a read that sees either stops.
    std::uint64_t ownerChanges = 0;
    std::uint64_t ownersGone = 0;
    // Where a read stood when it asked for a form: a change of owner since ends the wait.
    struct Asked {
        std::uint64_t ownerChanges;
        std::uint64_t ownersGone;
    };
    // Answers that came while another form was waited for, by requestor and target.
    std::map<std::pair<xcb_window_t, xcb_atom_t>, xcb_selection_notify_event_t> earlyAnswers;
    // Another program's copy that is still to be read.
    struct Change {
        long count;
        xcb_window_t owner;
    };
    std::optional<Change> changeToRead;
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
        const xcb_screen_t* screen = screens.data;
        root = screen->root;
        clientMask = setup->resource_id_mask;

        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!fixes || !fixes->present)
            return false;
        xfixesEvent = fixes->first_event;
        Owned<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        if (!version)
            return false;

        window = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        typesWindow = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, typesWindow, screen->root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

        clipboard = intern("CLIPBOARD");
        targets = intern("TARGETS");
        incr = intern("INCR");
        manager = intern("CLIPBOARD_MANAGER");
        saveTargets = intern("SAVE_TARGETS");
        property = intern("_MORVEL_SELECTION");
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
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        Owned<xcb_generic_event_t> event(waitFor(
            [this](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return notify->window == window && notify->atom == property;
            },
            1.0));
        return event ? reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time : XCB_CURRENT_TIME;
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

    // Waits for an event that matches, handling every other one as it comes; nothing on time-out,
    // on a lost connection or when the thread stops.
    // `idle`: also return when the owner of the thread wakes it (a new request) or a copy is to be read.
    // `abandon`: also return once it holds.
    template <class Matches>
    xcb_generic_event_t* waitFor(Matches matches, double timeout, bool idle = false,
                                 const std::function<bool()>& abandon = {})
    {
        const auto start = SteadyClock::now();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if (matches(event))
                    return event;
                handle(event);
                std::free(event);
            }
            if (xcb_connection_has_error(c) || owner.stopping_.load() || (idle && changeToRead)
                || (abandon && abandon()))
                return nullptr;
            const double left = timeout - secondsSince(start);
            if (left <= 0)
                return nullptr;
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {owner.wakeFd_, POLLIN, 0}};
            ::poll(fds, 2, static_cast<int>(left * 1000) + 1);
            if (fds[1].revents & POLLIN) {
                answerSaveRequests();
                if (idle)
                    return nullptr;
            }
        }
    }

    // Events outside a read: changes of owner, and requests to us as the clipboard manager.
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
                if (owner.callbacks_.ownerGone)
                    owner.callbacks_.ownerGone(owner.changeCount_.load());
            }
            return;
        }
        if (type == XCB_SELECTION_NOTIFY) {
            // Kept for the convert() that waits for it next.
            const auto* answer = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if ((answer->requestor == window || answer->requestor == typesWindow) && answer->selection == clipboard)
                earlyAnswers[{answer->requestor, answer->target}] = *answer;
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
        std::deque<Answer> answers;
        {
            std::lock_guard lock(owner.mutex_);
            answers.swap(owner.answers_);
        }
        for (const auto& answer : answers) {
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
        xcb_atom_t type = XCB_NONE;
    };

    // Asks the owner for one form, for `requestor` (one requestor per form asked at once); its
    // answer is waited for by convert().
    Asked askFor(xcb_atom_t target, xcb_window_t requestor)
    {
        earlyAnswers.erase({requestor, target});
        xcb_delete_property(c, requestor, property);
        xcb_convert_selection(c, requestor, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        return {ownerChanges, ownersGone};
    }

    // The answer to the form asked for: one that came already, or the next.
    std::optional<xcb_selection_notify_event_t> answerTo(xcb_atom_t target, xcb_window_t requestor, double timeout,
                                                         const std::function<bool()>& abandoned)
    {
        if (const auto found = earlyAnswers.find({requestor, target}); found != earlyAnswers.end()) {
            const auto answer = found->second;
            earlyAnswers.erase(found);
            return answer;
        }
        Owned<xcb_generic_event_t> event(waitFor(
            [this, target, requestor](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    return false;
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
                return notify->requestor == requestor && notify->selection == clipboard && notify->target == target;
            },
            timeout, false, abandoned));
        if (!event)
            return std::nullopt;
        return *reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
    }

    // One form of the content, incremental transfers included, within the time-outs and `budget`.
    // `asked`: askFor(target, requestor) went out already, and where the read stood then.
    Transfer convert(xcb_atom_t target, double firstTimeout, qsizetype budget,
                     std::optional<Asked> asked = std::nullopt, xcb_window_t requestor = XCB_NONE)
    {
        Transfer transfer;
        const xcb_window_t at = requestor != XCB_NONE ? requestor : window;
        if (!asked)
            asked = askFor(target, at);
        // The owner that would answer went, or another took its place: no answer is coming.
        const auto abandoned = [this, since = *asked] {
            return ownerChanges != since.ownerChanges || ownersGone != since.ownersGone;
        };
        const auto answer = answerTo(target, at, firstTimeout, abandoned);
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
        // Incremental: each piece is a new value of the property, which we delete to ask for the next;
        // an empty piece ends it. The first value is a lower bound of the size.
        if (xcb_get_property_value_length(reply.get()) >= 4) {
            std::uint32_t lowerBound = 0;
            std::memcpy(&lowerBound, xcb_get_property_value(reply.get()), 4);
            transfer.bytes.reserve(std::min<qsizetype>(lowerBound, budget));
        }
        for (;;) {
            Owned<xcb_generic_event_t> piece(waitFor(
                [this, at](const xcb_generic_event_t* e) {
                    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                    return notify->window == at && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
                },
                owner.limits_.chunkTimeout, false, abandoned));
            if (!piece)
                return {};
            Owned<xcb_get_property_reply_t> chunk(xcb_get_property_reply(
                c, xcb_get_property(c, 1, at, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr));
            xcb_flush(c);
            if (!chunk)
                return {};
            const QByteArray bytes = bytesOf(chunk.get());
            if (bytes.isEmpty()) {
                transfer.ok = true;
                return transfer;
            }
            if (transfer.bytes.size() + bytes.size() > budget) {
                // Beyond the budget: let the owner finish into a property we ignore.
                xcb_delete_property(c, at, property);
                xcb_flush(c);
                return {};
            }
            transfer.bytes += bytes;
        }
    }

    static QByteArray bytesOf(xcb_get_property_reply_t* reply)
    {
        const int length = xcb_get_property_value_length(reply);
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }

    // The types, then the forms `next` names one by one; a change of owner meanwhile ends it.
    // `text`: the UTF-8 text the owner gave already, when it did. `typesAsked`: the types were asked
    // for already (by typesWindow), and where the read stood then.
    void read(ClipboardSnapshot& snapshot, const NextForm& next, std::optional<QByteArray> text = std::nullopt,
              std::optional<Asked> typesAsked = std::nullopt)
    {
        const std::uint64_t changes = typesAsked ? typesAsked->ownerChanges : ownerChanges;
        const Transfer offered =
            convert(targets, owner.limits_.targetsTimeout, 64 * 1024, typesAsked, typesAsked ? typesWindow : XCB_NONE);
        const QString utf8 = QStringLiteral("UTF8_STRING");
        if (!offered.ok || offered.bytes.size() % 4 != 0) {
            // Its owner has gone: nothing more will land. What it gave before it went is the copy.
            snapshot.ownerless = foreignOwner == 0 && ownerChanges == changes;
            if (text && snapshot.ownerless) {
                snapshot.types = {utf8};
                snapshot.asked = {utf8};
                snapshot.data[utf8] = std::move(*text);
            }
            return;
        }
        std::vector<xcb_atom_t> list(static_cast<std::size_t>(offered.bytes.size() / 4));
        std::memcpy(list.data(), offered.bytes.constData(), static_cast<std::size_t>(offered.bytes.size()));
        for (const QString& type : nameAll(list))
            if (!ClipboardTypes::isProtocolTarget(type))
                snapshot.types << type;
        qsizetype budget = owner.limits_.maxBytes;
        if (text && snapshot.types.contains(utf8)) {
            budget -= text->size();
            snapshot.asked << utf8;
            snapshot.data[utf8] = std::move(*text);
        }
        while (ownerChanges == changes) {
            const auto form = next(snapshot);
            if (!form || snapshot.asked.contains(*form) || !snapshot.types.contains(*form))
                return;
            snapshot.asked << *form;
            Transfer transfer = convert(intern(*form), owner.limits_.convertTimeout, budget);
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
        for (int depth = 0; depth < 8 && at != XCB_NONE && at != root; ++depth) {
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

    // Reads the newest copy of another program at once, and hands it on unless a newer one came
    // meanwhile (that one is read next).
    void readChange(const NextForm& next)
    {
        const Change change = *changeToRead;
        changeToRead.reset();
        if (!next || !owner.callbacks_.changed)
            return;
        ClipboardSnapshot snapshot;
        snapshot.changeCount = change.count;
        if (change.owner == XCB_NONE) {
            snapshot.ownerless = true;
        } else {
            // Its program may quit right after the copy (xterm does as soon as its shell ends): the
            // text and the types are asked for at once, its window is read while it answers, then
            // the rest.
            const xcb_atom_t utf8 = intern(QStringLiteral("UTF8_STRING"));
            const Asked asked = askFor(utf8, window);
            const Asked typesAsked = askFor(targets, typesWindow);
            const auto source = sourceOf(change.owner);
            Transfer text = convert(utf8, owner.limits_.targetsTimeout, owner.limits_.maxBytes, asked);
            read(snapshot, next, text.ok ? std::optional(std::move(text.bytes)) : std::nullopt, typesAsked);
            if (changeToRead)
                return;
            if (source)
                snapshot.source = X11WindowDescription::named(*source, desktopApps);
        }
        owner.callbacks_.changed(std::move(snapshot));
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
                Owned<xcb_generic_event_t> none(
                    connection.waitFor([](const xcb_generic_event_t*) { return false; }, 3600, true));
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
                NextForm next;
                {
                    std::lock_guard lock(mutex_);
                    next = watching_;
                }
                connection.readChange(next);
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
            if (connected_.load())
                connection.read(snapshot, request.next);
            if (stopping_.load())
                return;
            request.done(std::move(snapshot));
        }
    }
}

}
