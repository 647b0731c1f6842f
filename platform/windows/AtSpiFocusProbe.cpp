/*
 * Asks the AT-SPI accessibility tree over D-Bus which element of a process has the keyboard focus
 * and whether it is editable. focusedElement connects to the accessibility bus when it has no
 * connection yet, finds the application by process id among the registry's children, puts its
 * active windows first and searches each one depth first. A Probe carries the tree requests of one
 * such call and their common time limit, while the connection and the process ids already learned
 * stay for the next call. The requests block the calling thread.
 */
#include "platform/windows/AtSpiFocusProbe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QList>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace morvel {

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// AT-SPI state bits.
constexpr int kActive = 1;
constexpr int kEditable = 7;
constexpr int kFocused = 12;
constexpr int kShowing = 25;

// Where an accessible object is found: the bus name of the program that serves it, and its path
// there.
struct Element {
    QString service;
    QString path;
};

enum class Failure { none, timedOut, gone };

// The requests of one probe, each bounded by what is left of its time.
class Probe {
public:
    Probe(QDBusConnection bus, double seconds) : bus_(std::move(bus)), seconds_(seconds) { clock_.start(); }

    Failure failure() const { return failure_; }

    std::optional<QDBusMessage> call(const Element& element, const QString& interface, const QString& method,
                                     const QVariantList& arguments = {})
    {
        // All calls of a probe share one limit: with 0.5 s given and 380 ms gone, this call may
        // wait 120 ms.
        const qint64 left = static_cast<qint64>(seconds_ * 1000) - clock_.elapsed();
        if (left <= 0) {
            failure_ = Failure::timedOut;
            return std::nullopt;
        }
        QDBusMessage message = QDBusMessage::createMethodCall(element.service, element.path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus_.call(message, QDBus::Block, static_cast<int>(left));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Only a missing answer counts as a timeout. Another error, such as an object that has
            // vanished meanwhile, gives nullopt but leaves failure_ alone, so the search goes on
            // with the next element.
            if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply")
                || reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.Timeout"))
                failure_ = Failure::timedOut;
            return std::nullopt;
        }
        return reply;
    }

    // Each child comes as a structure of bus name and object path, since it may live in another
    // program than its parent, as the registry's children do. A failed call gives an empty list,
    // like an element without children.
    QList<Element> children(const Element& element)
    {
        QList<Element> found;
        const auto reply = call(element, kAccessible, QStringLiteral("GetChildren"));
        if (!reply)
            return found;
        const QDBusArgument argument = reply->arguments().first().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            Element child;
            QDBusObjectPath path;
            argument.beginStructure();
            argument >> child.service >> path;
            argument.endStructure();
            child.path = path.path();
            found << child;
        }
        argument.endArray();
        return found;
    }

    // The state comes as 32-bit words, the low one first, joined here into one number: bit 1 of
    // the second word becomes bit 33. A failed call gives 0, so that no state seems set.
    std::uint64_t state(const Element& element)
    {
        const auto reply = call(element, kAccessible, QStringLiteral("GetState"));
        if (!reply)
            return 0;
        const QDBusArgument argument = reply->arguments().first().value<QDBusArgument>();
        QList<quint32> words;
        argument >> words;
        std::uint64_t bits = 0;
        for (qsizetype i = 0; i < words.size() && i < 2; ++i)
            bits |= static_cast<std::uint64_t>(words[i]) << (32 * i);
        return bits;
    }

    QString roleName(const Element& element)
    {
        const auto reply = call(element, kAccessible, QStringLiteral("GetRoleName"));
        return reply ? reply->arguments().first().toString() : QString();
    }

    QDBusConnection& bus() { return bus_; }

private:
    QDBusConnection bus_;
    double seconds_;
    QElapsedTimer clock_;
    Failure failure_ = Failure::none;
};

bool has(std::uint64_t state, int bit) { return (state >> bit) & 1u; }

// The focused element under a window: depth first through what is showing, within the budget.
std::optional<Element> focusedUnder(Probe& probe, const Element& top, int& budget)
{
    QList<Element> stack{top};
    // The budget is shared by all windows of a probe and drops by one for each element visited, so
    // a huge tree ends the search even with time left. The failing check still decrements it, so
    // it can end at -1.
    while (!stack.isEmpty() && budget-- > 0 && probe.failure() == Failure::none) {
        const Element element = stack.takeLast();
        const std::uint64_t state = probe.state(element);
        if (has(state, kFocused))
            return element;
        // An element that is not showing is skipped with everything below it, such as a hidden
        // page. The window itself is searched either way.
        if (element.path != top.path && !has(state, kShowing))
            continue;
        const QList<Element> children = probe.children(element);
        // Pushed in reverse because the last one is taken first: children A, B, C go on as C, B, A
        // and are visited as A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack << *it;
    }
    return std::nullopt;
}

}

FocusReport AtSpiFocusProbe::focusedElement(long long pid, double timeoutSeconds)
{
    FocusReport report;
    // Morvel never switches the accessibility bus on; without it there is no tree to ask.
    QDBusConnection session = QDBusConnection::sessionBus();
    // Asked of the bus first, because a method call to an absent service could make D-Bus start
    // it.
    if (!session.isConnected() || !session.interface()
        || !session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value())
        return report;
    if (!bus_) {
        QDBusMessage ask =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage address = session.call(ask, QDBus::Block, static_cast<int>(timeoutSeconds * 1000));
        if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
            return report;
        // QtDBus keeps its connections by name, so a random name gives this object a connection of
        // its own.
        const QString name = QStringLiteral("morvel-a11y-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address.arguments().first().toString(), name));
    }
    if (!bus_->isConnected()) {
        // Forgetting a connection that failed or was lost makes the next call ask for the address
        // again.
        bus_.reset();
        return report;
    }

    Probe probe(*bus_, timeoutSeconds);
    // The application of that process among the registry's children.
    std::optional<Element> application;
    for (const Element& child : probe.children({QStringLiteral("org.a11y.atspi.Registry"), kRootPath})) {
        auto known = pids_.find(child.service);
        // The process id of each bus name is asked for once and then kept; 0 stands for a name
        // whose owner could not be told.
        if (known == pids_.end()) {
            const QDBusReply<uint> owner = bus_->interface()->servicePid(child.service);
            known = pids_.insert(child.service, owner.isValid() ? static_cast<long long>(owner.value()) : 0);
        }
        if (*known == pid) {
            application = child;
            break;
        }
    }
    // Tells a tree that did not answer in time from a program that is not in it.
    if (probe.failure() == Failure::timedOut) {
        report.outcome = FocusReport::Outcome::noAnswer;
        return report;
    }
    if (!application)
        return report;

    // Its active window first, then the others.
    int budget = nodeBudget;
    QList<Element> windows = probe.children(*application);
    // Stable, so that windows otherwise keep the application's order. One whose state can't be
    // read counts as not active.
    std::stable_partition(windows.begin(), windows.end(),
                          [&probe](const Element& window) { return has(probe.state(window), kActive); });
    std::optional<Element> focused;
    for (const Element& window : windows) {
        focused = focusedUnder(probe, window, budget);
        if (focused || probe.failure() != Failure::none || budget <= 0)
            break;
    }
    if (probe.failure() == Failure::timedOut) {
        report.outcome = FocusReport::Outcome::noAnswer;
        return report;
    }
    if (!focused) {
        report.outcome = FocusReport::Outcome::nothingFocused;
        return report;
    }
    report.outcome = FocusReport::Outcome::focused;
    report.role = probe.roleName(*focused);
    report.editable = has(probe.state(*focused), kEditable);
    // A timeout in the last two requests leaves the role empty or editable false, which must not
    // pass for a real answer.
    if (probe.failure() == Failure::timedOut)
        report.outcome = FocusReport::Outcome::noAnswer;
    return report;
}

AtSpiFocusProbe::AtSpiFocusProbe() = default;

AtSpiFocusProbe::~AtSpiFocusProbe()
{
    // QDBusConnection is only a handle: QtDBus holds the connection open under its name until it
    // is told to disconnect.
    if (bus_)
        QDBusConnection::disconnectFromBus(bus_->name());
}

}
