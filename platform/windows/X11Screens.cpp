/*
 * Keeps a cached list of Qt's screens, each joined by name to the RandR output behind it. Qt's
 * screen signals end in screensChanged(), which queries nothing: it marks the cache stale, raises
 * the generation and calls the handler. The next list() or idOf() then runs rebuild(), which asks
 * the X server through outputsByName() and fills list_ and ids_ together, so the two agree.
 */
#include "platform/windows/X11Screens.h"

#include "platform/session/PowerSupplies.h"
#include "platform/windows/Edid.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <xcb/randr.h>

namespace morvel {

namespace {

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes ownership of an xcb reply, which is allocated with malloc and so must go to free, not
// delete. A failed request gives a null reply and thus an empty pointer, which callers test before
// use.
template <class Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// What RandR says behind one Qt screen.
struct Output {
    xcb_randr_output_t id = 0;
    QString connector;
};

xcb_connection_t* connection()
{
    // On another platform plugin than xcb the native interface is null, and so is the connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QString atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    // The null error argument drops the error: a bad atom just gives no reply. The name carries no
    // terminating zero, so its length must be passed along.
    const auto reply = owned(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

QString outputName(xcb_connection_t* c, xcb_randr_output_t output)
{
    const auto info =
        owned(xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, output, XCB_CURRENT_TIME), nullptr));
    if (!info)
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                               xcb_randr_get_output_info_name_length(info.get()));
}

QByteArray edidOf(xcb_connection_t* c, xcb_randr_output_t output)
{
    static constexpr char name[] = "EDID";
    // The 1 asks only for an existing atom: where nothing has ever named EDID, the answer is
    // XCB_ATOM_NONE and no output can have the property. The length leaves out the terminating
    // zero.
    const auto atom = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    // The length is counted in four-byte units: 256 of them read up to 1024 bytes, eight EDID
    // blocks of 128.
    const auto reply = owned(xcb_randr_get_output_property_reply(
        c, xcb_randr_get_output_property(c, output, atom->atom, XCB_ATOM_ANY, 0, 256, 0, 0), nullptr));
    // An absent property is answered with format 0, so this test covers it too.
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(reply.get())),
                      xcb_randr_get_output_property_data_length(reply.get()));
}

// Screen name (as Qt gives it) to its output: outputs under their own names, then RandR monitors,
// which Qt lists under the monitor's name; a monitor made without an output maps to none.
QHash<QString, std::optional<Output>> outputsByName(xcb_connection_t* c)
{
    QHash<QString, std::optional<Output>> outputs;
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!root)
        return outputs;
    // The "current" request returns what the server already knows; the plain one may probe the
    // hardware for changes, which can be slow.
    const auto resources = owned(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root->root), nullptr));
    if (resources) {
        const xcb_randr_output_t* list = xcb_randr_get_screen_resources_current_outputs(resources.get());
        for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources.get()); ++i) {
            const QString name = outputName(c, list[i]);
            outputs.insert(name, Output{list[i], name});
        }
    }
    const auto monitors = owned(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root->root, 1), nullptr));
    if (!monitors)
        return outputs;
    // Monitors come after the outputs because insert() replaces an existing key: where a monitor
    // and an output share a name, the monitor's entry stands.
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const QString name = atomName(c, it.data->name);
        if (it.data->nOutput == 0) {
            outputs.insert(name, std::nullopt);
            continue;
        }
        // A monitor spanning several outputs is identified by its first one: over DP-1 and DP-2 it
        // counts as DP-1.
        const xcb_randr_output_t output = xcb_randr_monitor_info_outputs(it.data)[0];
        outputs.insert(name, Output{output, outputName(c, output)});
    }
    return outputs;
}

}

// The application object must exist already, since its signals are connected here. Screens present
// now are watched at once, later ones as they are added.
X11Screens::X11Screens(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &X11Screens::screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &X11Screens::screensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

bool X11Screens::isBuiltInConnector(const QString& connector)
{
    // Only the start of the name counts, so "eDP-1" is built in and "DP-1" is not.
    for (const char* prefix : {"eDP", "LVDS", "DSI"}) {
        if (connector.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void X11Screens::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &X11Screens::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &X11Screens::screensChanged);
}

void X11Screens::screensChanged()
{
    // The cache is marked stale before the handler runs, so a handler that calls list() at once
    // gets the new screens.
    stale_ = true;
    ++generation_;
    if (changed_)
        changed_();
}

// The reference is to the cache itself: a later rebuild replaces its elements, so copy what must
// outlive a screen change.
const std::vector<ScreenInfo>& X11Screens::list()
{
    if (stale_)
        rebuild();
    return list_;
}

// A screen that Qt does not list gives an empty id.
QString X11Screens::idOf(const QScreen& screen)
{
    if (stale_)
        rebuild();
    return ids_.value(&screen);
}

void X11Screens::rebuild()
{
    stale_ = false;
    list_.clear();
    ids_.clear();
    xcb_connection_t* c = connection();
    const auto outputs = c ? outputsByName(c) : QHash<QString, std::optional<Output>>();
    for (const QScreen* screen : QGuiApplication::screens()) {
        ScreenInfo info{.id = screen->name(),
                        .name = screen->name(),
                        .geometry = screen->geometry(),
                        .available = screen->availableGeometry(),
                        .builtIn = isBuiltInConnector(screen->name())};
        // value() gives an empty optional for an unknown name, so that case and a monitor without
        // an output both keep the screen's name as id.
        if (const auto found = outputs.value(screen->name()); found) {
            // The screen may carry a monitor's name, which need not tell the connector, so the
            // output's own name is checked as well.
            info.builtIn = info.builtIn || isBuiltInConnector(found->connector);
            if (const auto edid = Edid::parse(edidOf(c, found->id))) {
                info.id = edid->stableId(found->connector);
                // An EDID may lack a name; the id still comes from it, while Qt's name stays on
                // show.
                if (!edid->name.isEmpty())
                    info.name = edid->name;
            } else {
                info.id = QStringLiteral("display-") + QString::number(found->id);
            }
        }
        ids_.insert(screen, info.id);
        list_.push_back(std::move(info));
    }
}

bool X11Screens::isLaptop()
{
    // Worked out on the first call and kept for the life of the object; screen changes do not
    // reset it.
    if (!isLaptop_)
        isLaptop_ = PowerSupplies::hasInternalBattery();
    return *isLaptop_;
}

}
