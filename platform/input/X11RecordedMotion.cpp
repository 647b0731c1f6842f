/*
 * Has the server copy its motion events to a connection of their own and reduces them to one flag.
 * The context is created over the control connection and enabled over the data connection, which
 * from then on carries the recorded stream; takeMoves runs the callback on what has arrived.
 */
#include "platform/input/X11RecordedMotion.h"

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

namespace morvel {

std::unique_ptr<X11RecordedMotion> X11RecordedMotion::start()
{
    Display* control = XOpenDisplay(nullptr);
    if (!control)
        return nullptr;
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        XCloseDisplay(control);
        return nullptr;
    }
    Display* data = XOpenDisplay(nullptr);
    XRecordRange* range = XRecordAllocRange();
    if (!data || !range) {
        XFree(range);
        if (data)
            XCloseDisplay(data);
        XCloseDisplay(control);
        return nullptr;
    }
    range->device_events.first = MotionNotify;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    // The two connections have no order between them, so the server must know the context before
    // the other one enables it.
    XSync(control, False);
    // Made before enabling, because the callback needs its address; from here on its destructor
    // closes both connections on failure.
    std::unique_ptr<X11RecordedMotion> recorded(new X11RecordedMotion(control, data, context));
    const auto told = [](XPointer self, XRecordInterceptData* intercepted) {
        // Notices that carry no event also come here. The top bit marks a sent event, so 0x86
        // counts as 6, MotionNotify.
        if (intercepted->category == XRecordFromServer && intercepted->data_len > 0
            && (intercepted->data[0] & 0x7f) == MotionNotify)
            reinterpret_cast<X11RecordedMotion*>(self)->moved_ = true;
        XRecordFreeData(intercepted);
    };
    if (!context || !XRecordEnableContextAsync(data, context, told, reinterpret_cast<XPointer>(recorded.get())))
        return nullptr;
    XFlush(data);
    return recorded;
}

X11RecordedMotion::X11RecordedMotion(Display* control, Display* data, unsigned long context)
    : control_(control)
    , data_(data)
    , context_(context)
{
}

X11RecordedMotion::~X11RecordedMotion()
{
    if (context_) {
        // Asked over the control connection, as the data connection is taken up by the enabled
        // context.
        XRecordDisableContext(control_, context_);
        XRecordFreeContext(control_, context_);
        XSync(control_, False);
    }
    XCloseDisplay(data_);
    XCloseDisplay(control_);
}

int X11RecordedMotion::socket() const { return ConnectionNumber(data_); }

bool X11RecordedMotion::takeMoves()
{
    moved_ = false;
    XRecordProcessReplies(data_);
    return moved_;
}

}
