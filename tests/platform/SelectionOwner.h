#pragma once
#include <QByteArray>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <iterator>
#include <optional>
#include <poll.h>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace morvel::testing {

// Another program owning the clipboard, on an X connection and thread of its own, as a toolkit
// does it: a mapped window of the program (listed by the window manager) and an unmapped window
// that owns the selection. It answers TARGETS and its forms, large ones in pieces (INCR), which it
// goes on sending after another program took the clipboard; or it answers nothing, or wrongly. It
// can quit a while after taking the clipboard, or take it again and again.
class SelectionOwner {
public:
    struct Options {
        std::vector<std::pair<QByteArray, QByteArray>> forms;  // target and bytes
        bool answers = true;
        int quitAfterMs = -1;   // disconnects then; -1: serves until destroyed
        int retakeEveryMs = 0;  // takes the clipboard again this often; 0: once
        QByteArray wmClass = QByteArray("owner\0Owner\0", 12);
        bool listed = true;  // false: copies before the window manager lists its window
        // Holds its first answers until this many requests came (at most a second): what a reader
        // asks for at once.
        std::size_t firstBatch = 1;
        // A form above this many bytes goes in pieces of this size, one every `pieceMs`; 0: whole.
        int pieceBytes = 0;
        int pieceMs = 0;
        int piecesSent = -1;  // stops sending after this many pieces; -1: sends them all
        // TARGETS answered with these bytes (as atoms when format 32) instead of its forms' names.
        std::optional<std::pair<std::uint8_t, QByteArray>> targetsAnswer = {};
    };

    explicit SelectionOwner(Options options) : options_(std::move(options))
    {
        thread_ = std::thread([this] { run(); });
        while (!owning_.load() && !gone_.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SelectionOwner()
    {
        stop_ = true;
        thread_.join();
    }
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    bool gone() const { return gone_.load(); }
    // The targets of the requests answered first, together (see Options::firstBatch).
    std::vector<QByteArray> firstBatch() const
    {
        std::lock_guard lock(mutex_);
        return firstBatch_;
    }
    // The program's window, as the window manager lists it.
    xcb_window_t programWindow() const { return programWindow_.load(); }
    // Pieces of forms sent so far.
    int pieces() const { return pieces_.load(); }

private:
    using Clock = std::chrono::steady_clock;

    // A form going in pieces: each piece once the reader deleted the last.
    struct Sending {
        xcb_window_t requestor;
        xcb_atom_t property, type;
        QByteArray bytes;
        qsizetype at = 0;
        int sent = 0;
        std::optional<Clock::time_point> due = {};
    };

    xcb_atom_t intern(xcb_connection_t* c, const QByteArray& name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    bool listed(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList, xcb_window_t window)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        bool found = false;
        if (reply) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                found |= windows[i] == window;
        }
        std::free(reply);
        return found;
    }

    void run()
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t program = xcb_generate_id(c);
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, program, screen->root, 0, 0, 60, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, program, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(options_.wmClass.size()), options_.wmClass.constData());
        if (options_.listed) {
            xcb_map_window(c, program);
            xcb_flush(c);
            // A program copies from a window the window manager knows.
            const xcb_atom_t clientList = intern(c, "_NET_CLIENT_LIST");
            for (int i = 0; i < 2000 && !listed(c, screen->root, clientList, program); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        programWindow_ = program;

        const xcb_atom_t clipboard = intern(c, "CLIPBOARD");
        const xcb_atom_t targets = intern(c, "TARGETS");
        std::vector<std::pair<xcb_atom_t, QByteArray>> forms;
        for (const auto& [name, bytes] : options_.forms)
            forms.emplace_back(intern(c, name), bytes);
        xcb_set_selection_owner(c, owner, clipboard, XCB_CURRENT_TIME);
        xcb_flush(c);
        owning_ = true;

        const auto start = Clock::now();
        auto taken = start;
        const auto since = [](Clock::time_point at) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at).count();
        };
        std::vector<xcb_selection_request_event_t> held;
        std::optional<Clock::time_point> holding;
        bool batched = false;
        const auto nameOf = [&](xcb_atom_t atom) {
            if (atom == targets)
                return QByteArray("TARGETS");
            for (std::size_t i = 0; i < forms.size(); ++i)
                if (forms[i].first == atom)
                    return options_.forms[i].first;
            return QByteArray("?");
        };
        while (!stop_.load() && (options_.quitAfterMs < 0 || since(start) < options_.quitAfterMs)) {
            if (options_.retakeEveryMs > 0 && since(taken) >= options_.retakeEveryMs) {
                xcb_set_selection_owner(c, owner, clipboard, XCB_CURRENT_TIME);
                xcb_flush(c);
                taken = Clock::now();
            }
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, 1);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST && options_.answers) {
                    held.push_back(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                    if (!holding)
                        holding = Clock::now();
                }
                if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                    for (auto& form : sending_)
                        if (notify->window == form.requestor && notify->atom == form.property
                            && notify->state == XCB_PROPERTY_DELETE && !form.due)
                            form.due = Clock::now() + std::chrono::milliseconds(options_.pieceMs);
                }
                std::free(event);
            }
            sendPieces(c);
            if (held.empty() || (!batched && held.size() < options_.firstBatch && since(*holding) < 1000))
                continue;
            if (!batched) {
                std::lock_guard lock(mutex_);
                for (const auto& request : held)
                    firstBatch_.push_back(nameOf(request.target));
                batched = true;
            }
            for (const auto& request : held)
                answer(c, request, targets, forms);
            held.clear();
        }
        xcb_disconnect(c);
        gone_ = true;
    }

    void answer(xcb_connection_t* c, const xcb_selection_request_event_t& request, xcb_atom_t targets,
                const std::vector<std::pair<xcb_atom_t, QByteArray>>& forms)
    {
        xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        if (request.target == targets && options_.targetsAnswer) {
            const auto& [format, bytes] = *options_.targetsAnswer;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, format,
                                static_cast<std::uint32_t>(bytes.size() * 8 / format), bytes.constData());
        } else if (request.target == targets) {
            std::vector<xcb_atom_t> offered{targets};
            for (const auto& form : forms)
                offered.push_back(form.first);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(offered.size()), offered.data());
        } else {
            property = XCB_NONE;
            for (const auto& [target, bytes] : forms) {
                if (target != request.target)
                    continue;
                property = request.property == XCB_NONE ? request.target : request.property;
                if (options_.pieceBytes > 0 && bytes.size() > options_.pieceBytes) {
                    // In pieces: the size first, as INCR; a piece each time the reader deletes it.
                    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
                    const auto size = static_cast<std::uint32_t>(bytes.size());
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, intern(c, "INCR"), 32, 1,
                                        &size);
                    sending_.push_back({request.requestor, property, target, bytes});
                } else {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, target, 8,
                                        static_cast<std::uint32_t>(bytes.size()), bytes.constData());
                }
            }
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    }

    void sendPieces(xcb_connection_t* c)
    {
        for (auto form = sending_.begin(); form != sending_.end();) {
            if (!form->due || Clock::now() < *form->due) {
                ++form;
                continue;
            }
            form->due.reset();
            if (options_.piecesSent >= 0 && form->sent >= options_.piecesSent) {
                form = sending_.erase(form);  // stops, the reader waiting
                continue;
            }
            const QByteArray piece = form->bytes.mid(form->at, options_.pieceBytes);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, form->requestor, form->property, form->type, 8,
                                static_cast<std::uint32_t>(piece.size()), piece.constData());
            xcb_flush(c);
            form->at += piece.size();
            ++form->sent;
            ++pieces_;
            form = piece.isEmpty() ? sending_.erase(form) : std::next(form);
        }
    }

    Options options_;
    std::vector<Sending> sending_;
    std::atomic<int> pieces_{0};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> owning_{false};
    std::atomic<bool> gone_{false};
    std::atomic<xcb_window_t> programWindow_{XCB_NONE};
    mutable std::mutex mutex_;
    std::vector<QByteArray> firstBatch_;
};

}
