#include "platform/windows/X11WindowDescription.h"

#include "platform/windows/DesktopApps.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace morvel {

namespace {

// One property of a window as raw items (32-bit items as longs, as Xlib gives them); empty when
// absent.
std::vector<unsigned char> property(Display* display, Window window, Atom name, Atom type, int& format,
                                    unsigned long& count)
{
    Atom actualType = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format, &count, &remaining, &data)
            != Success
        || !data) {
        return {};
    }
    const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    std::vector<unsigned char> bytes(data, data + count * itemSize);
    XFree(data);
    return bytes;
}

}

std::vector<unsigned long> X11WindowDescription::longs(Display* display, unsigned long window, const char* name,
                                                       unsigned long type)
{
    int format = 0;
    unsigned long count = 0;
    const auto bytes = property(display, window, XInternAtom(display, name, False), type, format, count);
    if (format != 32 || count == 0)
        return {};
    const auto* items = reinterpret_cast<const unsigned long*>(bytes.data());
    return {items, items + count};
}

WindowInfo X11WindowDescription::describe(Display* display, unsigned long window)
{
    WindowInfo info;
    info.id = window;
    if (const auto pid = longs(display, window, "_NET_WM_PID", XA_CARDINAL); pid.size() == 1)
        info.pid = static_cast<long long>(pid.front());
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint)) {
        info.wmClassInstance = QString::fromLocal8Bit(hint.res_name);
        info.wmClassName = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto text = [&](const char* name) {
        int format = 0;
        unsigned long count = 0;
        const auto bytes = property(display, window, XInternAtom(display, name, False), utf8, format, count);
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    info.title = text("_NET_WM_NAME");
    QString applicationId = text("_GTK_APPLICATION_ID");
    if (applicationId.isEmpty())
        applicationId = text("_KDE_NET_WM_DESKTOP_FILE");
    if (const auto app = DesktopApps::forWindow(applicationId, info.wmClassInstance, info.wmClassName)) {
        info.desktopId = app->id;
        info.appName = app->name;
        info.iconName = app->icon;
    }
    return info;
}

}
