/*
 * Reads a window's properties and turns them into a WindowInfo in two steps: read() gathers what
 * the window says, named() adds what its desktop entry says. describe() runs both with a reader
 * built on property(), which also serves longs(). Two item layouts meet here: Xlib's longs inside
 * property() and longs(), and packed four-byte items in what a PropertyReader returns.
 */
#include "platform/windows/X11WindowDescription.h"

#include "platform/windows/DesktopApps.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdint>
#include <cstring>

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
    // The limit of 4096 is in four-byte units, so a property is read up to 16 KiB and cut there.
    // One of another type than asked for comes back with no items, and so as empty bytes.
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format, &count, &remaining, &data)
            != Success
        || !data) {
        return {};
    }
    // Where a long has eight bytes, three 32-bit items take 24 bytes here, not 12.
    const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    std::vector<unsigned char> bytes(data, data + count * itemSize);
    XFree(data);
    return bytes;
}

// The first item of a 32-bit property, when it has one.
std::optional<std::uint32_t> firstItem(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    // Copied rather than cast, since the bytes need not be aligned for an integer.
    std::uint32_t item = 0;
    std::memcpy(&item, bytes.constData(), 4);
    return item;
}

}

X11WindowDescription::Said X11WindowDescription::read(unsigned long window, const PropertyReader& property)
{
    Said said;
    WindowInfo& info = said.info;
    info.id = window;
    // Exactly one item is accepted, which also means firstItem() has a value to give. Otherwise
    // the pid keeps its default.
    if (const auto pid = property("_NET_WM_PID", "CARDINAL"); pid.size() == 4)
        info.pid = *firstItem(pid);
    // "instance\0class\0"
    const QList<QByteArray> wmClass = property("WM_CLASS", "STRING").split('\0');
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty part. An absent property splits
    // into a single empty part, so both names stay unset.
    if (wmClass.size() >= 2) {
        info.wmClassInstance = QString::fromLocal8Bit(wmClass[0]);
        info.wmClassName = QString::fromLocal8Bit(wmClass[1]);
    }
    info.title = QString::fromUtf8(property("_NET_WM_NAME", "UTF8_STRING"));
    said.applicationId = QString::fromUtf8(property("_GTK_APPLICATION_ID", "UTF8_STRING"));
    // The KDE property is asked only when the GTK one is absent or empty.
    if (said.applicationId.isEmpty())
        said.applicationId = QString::fromUtf8(property("_KDE_NET_WM_DESKTOP_FILE", "UTF8_STRING"));
    return said;
}

// Without a matching desktop entry the info goes back as it was read, with these three fields
// untouched.
WindowInfo X11WindowDescription::named(Said said, DesktopApps& apps)
{
    WindowInfo& info = said.info;
    if (const auto app = apps.forWindow(said.applicationId, info.wmClassInstance, info.wmClassName)) {
        info.desktopId = app->id;
        info.appName = app->name;
        info.iconName = app->icon;
    }
    return info;
}

std::vector<unsigned long> X11WindowDescription::longs(Display* display, unsigned long window, const char* name,
                                                       unsigned long type)
{
    int format = 0;
    unsigned long count = 0;
    const auto bytes = property(display, window, XInternAtom(display, name, False), type, format, count);
    // The format stays 0 for an absent property. The check also keeps 8-bit and 16-bit data from
    // being read as longs.
    if (format != 32 || count == 0)
        return {};
    const auto* items = reinterpret_cast<const unsigned long*>(bytes.data());
    return {items, items + count};
}

WindowInfo X11WindowDescription::describe(Display* display, unsigned long window, DesktopApps& apps)
{
    const auto reader = [display, window](const char* name, const char* type) {
        int format = 0;
        unsigned long count = 0;
        const auto bytes = property(display, window, XInternAtom(display, name, False),
                                    XInternAtom(display, type, False), format, count);
        if (format != 32)
            return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        // Xlib gives 32-bit items as longs.
        QByteArray items;
        const auto* longs = reinterpret_cast<const unsigned long*>(bytes.data());
        for (unsigned long i = 0; i < count; ++i) {
            // Each long is narrowed to the four bytes a PropertyReader promises: one item of eight
            // bytes becomes four, which is the size read() expects of a pid.
            const auto item = static_cast<std::uint32_t>(longs[i]);
            items.append(reinterpret_cast<const char*>(&item), 4);
        }
        return items;
    };
    return named(read(window, reader), apps);
}

}
