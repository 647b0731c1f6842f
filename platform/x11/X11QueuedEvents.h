#pragma once
#include <QMetaObject>

typedef struct _XDisplay Display;

namespace morvel {

// A request with a reply reads whatever events came before the reply into Xlib's queue, where the
// socket's notifier never sees them: after such a request on a connection read by a notifier,
// `readLater` runs the reader on the next turn of the event loop when any wait.
struct X11QueuedEvents {
    static bool waiting(Display* display);

    template <typename Reader>
    static void readLater(Display* display, Reader* reader, void (Reader::*read)())
    {
        if (waiting(display))
            QMetaObject::invokeMethod(reader, read, Qt::QueuedConnection);
    }
};

}
