/*
 * Turns the stored choice of hover screens, the ticked ids and the controller's connected screens
 * into lists and texts for the QML, and writes the user's taps back to the settings. Each getter
 * reads its sources afresh, so one changed signal is enough to have the view read everything
 * again. A tap goes round in a loop: choose or setTicked writes a setting, and the subscriptions
 * made in the constructor refresh the controller and emit changed. The same subscriptions serve
 * changes made elsewhere.
 */
#include "app/hover/HoverScreensPicker.h"

#include "app/hover/HoverScreensController.h"
#include "app/shell/SettingsStore.h"
#include "core/hover/HoverScreens.h"

#include <QVariantMap>
#include <algorithm>

namespace morvel {

namespace {

QString text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

// The settings keep ids as QString and the core as std::string, so they cross over here as UTF-8;
// choose makes the way back with fromStdString.
HoverScreens::IDs toCore(const std::set<QString>& ids)
{
    HoverScreens::IDs out;
    for (const QString& id : ids)
        out.insert(id.toStdString());
    return out;
}

}

HoverScreensPicker::HoverScreensPicker(HoverScreensPickerServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
{
    const SettingsStore& settings = s_.settings;
    // Shared by the subscriptions below, which are to act on later, differing values only and not
    // on the ones found at construction.
    const SubscribeOptions later{.dropFirst = true, .removeDuplicates = true};
    // A change of the choice, from here or elsewhere: the controller follows at once, without
    // ever asking the stranded-screen question.
    settings.hoverScreenChoice().subscribe(
        this, [this](const auto&) { s_.screens.refresh(false); }, later);
    settings.hoverScreenIDs().subscribe(
        this, [this](const auto&) { s_.screens.refresh(false); }, later);
    const auto redraw = [this](const auto&) { emit changed(); };
    settings.hoverScreenChoice().subscribe(this, redraw, later);
    settings.hoverScreenIDs().subscribe(this, redraw, later);
    // Remembered names and built-in ids count too: they can change a row's label or the offered
    // choices while the choice and the ticks stay as they were.
    settings.knownScreenNames().subscribe(this, redraw, later);
    settings.knownNotchScreenIDs().subscribe(this, redraw, later);
    // The paused state and the connected list belong to the controller, not the settings, so they
    // need connections of their own.
    connect(&s_.screens, &HoverScreensController::pausedChanged, this, &HoverScreensPicker::changed);
    connect(&s_.screens, &HoverScreensController::connectedChanged, this, &HoverScreensPicker::changed);
}

QVariantList HoverScreensPicker::choices() const
{
    const HoverScreenChoice current = s_.settings.hoverScreenChoice().get();
    // A laptop is offered the built-in-only choice whatever is connected. Elsewhere the core
    // decides from the connected screens, the remembered built-in ids and the current choice.
    const bool notchOffered = s_.screens.isLaptop()
                              || HoverScreens::offersNotchOnly(
                                  s_.screens.connected(), toCore(s_.settings.knownNotchScreenIDs().get()), current);
    QVariantList list;
    for (const HoverScreenChoice each : allHoverScreenChoices()) {
        if (each == HoverScreenChoice::notchOnly && !notchOffered)
            continue;
        // The name is what choose takes back through hoverScreenChoiceFromString; the title is
        // only for display.
        list.append(QVariantMap{{QStringLiteral("name"), text(toString(each))},
                                {QStringLiteral("title"), text(title(each))},
                                {QStringLiteral("current"), each == current}});
    }
    return list;
}

bool HoverScreensPicker::choosing() const { return s_.settings.hoverScreenChoice().get() == HoverScreenChoice::chosen; }

std::vector<HoverScreensPicker::Row> HoverScreensPicker::screenRows() const
{
    // A copy, since the sort below must not reorder the controller's own list.
    auto connected = s_.screens.connected();
    const auto labels = HoverScreens::labels(connected);
    // Left to right as the screens stand. With x at 1920, 0 and 0, the two at 0 come first and,
    // the sort being stable, keep the order the controller gave them.
    std::stable_sort(connected.begin(), connected.end(),
                     [](const auto& a, const auto& b) { return a.frame.x < b.frame.x; });
    std::vector<Row> rows;
    std::set<QString> connectedIDs;
    for (const auto& display : connected) {
        const auto label = labels.find(display.id);
        const QString id = QString::fromStdString(display.id);
        connectedIDs.insert(id);
        rows.push_back({id, QString::fromStdString(label != labels.end() ? label->second : display.name), true});
    }
    // Ticked screens that are not plugged in, by id (the set is ordered).
    const auto& names = s_.settings.knownScreenNames().get();
    for (const QString& id : s_.settings.hoverScreenIDs().get()) {
        // A ticked screen that is connected already has its row from the loop above and would be
        // listed twice.
        if (connectedIDs.contains(id))
            continue;
        const auto name = names.find(id);
        // An id without a remembered name still gets a row, so that it can be seen and unticked.
        rows.push_back({id, name != names.end() ? name->second : QStringLiteral("A screen"), false});
    }
    return rows;
}

QVariantList HoverScreensPicker::rows() const
{
    // A connected screen is listed ticked or not, an absent one only because it is ticked:
    // unticking that one takes its row away.
    const auto& ticked = s_.settings.hoverScreenIDs().get();
    QVariantList list;
    for (const Row& row : screenRows())
        list.append(QVariantMap{{QStringLiteral("id"), row.id},
                                {QStringLiteral("label"), row.label},
                                {QStringLiteral("connected"), row.connected},
                                {QStringLiteral("ticked"), ticked.contains(row.id)}});
    return list;
}

bool HoverScreensPicker::hintShown() const { return !s_.screens.connected().empty(); }
bool HoverScreensPicker::paused() const { return s_.screens.isPaused(); }

QString HoverScreensPicker::pausedText() const
{
    // This does not look at paused, so the text only holds while paused is true. An empty ticked
    // set matters only under the chosen choice; the other cases get the second text.
    if (choosing() && s_.settings.hoverScreenIDs().get().empty())
        return QStringLiteral("Hovering is paused: no screen is ticked.");
    return QStringLiteral("Hovering is paused: your chosen screen isn't connected.");
}

void HoverScreensPicker::choose(const QString& name)
{
    const auto choice = hoverScreenChoiceFromString(name.toStdString());
    SettingsStore& settings = s_.settings;
    const HoverScreenChoice old = settings.hoverScreenChoice().get();
    // An unknown name or the current choice ends here, so tapping "chosen" again does not replace
    // the ticks the user has made.
    if (!choice || *choice == old)
        return;
    if (*choice == HoverScreenChoice::chosen) {
        // The first ticks come from the old choice, the earlier ticks and the screens connected at
        // this moment, which the list of the last refresh may not match yet.
        const auto start =
            HoverScreens::startingChoice(old, toCore(settings.hoverScreenIDs().get()), s_.screens.currentDisplays());
        SettingsStore::StringSet ids;
        for (const std::string& id : start)
            ids.insert(QString::fromStdString(id));
        settings.setHoverScreenIDs(ids);
    }
    // After the ticked set: whoever follows both never sees the new choice without it.
    settings.setHoverScreenChoice(*choice);
    // The hook gets a function, not a text: the line is put together when that function is called,
    // from the settings as they are then.
    if (s_.captureLog)
        s_.captureLog([&settings] {
            return QStringLiteral("hover screens: set to ") + text(toString(settings.hoverScreenChoice().get()))
                   + QStringLiteral(", %1 ticked").arg(settings.hoverScreenIDs().get().size());
        });
}

void HoverScreensPicker::setTicked(const QString& id, bool on)
{
    // Works on a copy and writes the whole set back. Unticking the last screen is allowed and
    // leaves an empty set, which pausedText has its own words for.
    SettingsStore::StringSet ids = s_.settings.hoverScreenIDs().get();
    if (on)
        ids.insert(id);
    else
        ids.erase(id);
    s_.settings.setHoverScreenIDs(ids);
}

void HoverScreensPicker::pointAt(const QString& id)
{
    if (!s_.flash)
        return;
    // An id that is not among the connected screens, such as that of an unplugged row, flashes
    // nothing.
    for (const auto& display : s_.screens.connected()) {
        if (QString::fromStdString(display.id) == id) {
            s_.flash(id);
            return;
        }
    }
}

}
