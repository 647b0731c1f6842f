/*
 * Holds when a reminder fires as two separate instants, one read for its calendar day and one for
 * its hour and minute, plus an optional quick time. fireDate() joins them, and the past check and
 * result texts are worked out from it on each read, with nothing cached. Edits go through setDay()
 * and setTime(), which drop the quick time unless apply() is running, and end in changedWhen(),
 * which decides whether whenChanged is emitted. The month grid shares the day through callbacks
 * handed to it in the constructor.
 */
#include "app/notes/ReminderSheetModel.h"
#include "app/cards/faces/CardLabels.h"

#include "app/notes/ReminderText.h"
#include "core/base/DateFormat.h"
#include "core/links/LinkDisplay.h"
#include "core/reminders/ReminderRules.h"
#include "core/reminders/ReminderTimes.h"
#include "core/reminders/TimeOfDay.h"

#include <QVariantMap>

namespace morvel {

namespace {

// Used by clipTitle() alone; ReminderText has its own titleLimit of 60, which does not apply here.
constexpr int titleLimit = 90;
// A reminder is taken only this far ahead of now, or more.
constexpr double leadSeconds = 59;

// The instant the sheet opens on: the clip's present reminder, else tomorrow morning, else one
// hour from now when that quick time is not offered.
Instant startDate(const ClipItem& item, Instant now, const Calendar& calendar)
{
    if (const auto& reminder = item.details().reminder)
        return ReminderRules::fireDate(*reminder, calendar);
    if (const auto option = ReminderTimes::option(QuickTime::tomorrowMorning, now, calendar))
        return option->date;
    return now + 3600;
}

// A link clip's host and path; nothing for other clips and text that is not an address.
std::optional<std::string> addressOf(const ClipItem& item)
{
    // The category alone does not say that the content is text, so both are checked before text()
    // is read.
    if (item.category != ClipCategory::link || !item.content.isText())
        return std::nullopt;
    const auto address = LinkDisplay::address(item.content.text());
    return address ? std::optional<std::string>(address->full()) : std::nullopt;
}

// No title and an empty title both come back as an empty string, so callers need a single test.
std::string linkTitleOf(const ClipItem& item)
{
    const auto& title = item.details().linkTitle;
    return title ? std::string(*title) : std::string();
}

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

}

// grid_ is declared last, so it is built from the lent_ member after that has taken over the
// functions, and is destroyed before the fields its callbacks reach through this.
ReminderSheetModel::ReminderSheetModel(ClipItem item, Lent lent, QObject* parent)
    : QObject(parent)
    , item_(std::move(item))
    , lent_(std::move(lent))
    , grid_(MonthGridModel::Lent{lent_.now, lent_.calendar, [this] { return day_; },
                                 [this](Instant day) { setDay(day); }})
{
    const auto& note = item_.details().note;
    note_ = note ? fromUtf8(*note) : QString();
    // Both instants start out equal, so fireDate() gives the start date itself, to the minute.
    day_ = time_ = startDate(item_, lent_.now(), lent_.calendar());
    // A clip that already has a reminder opens with no quick time marked, even if its date matches
    // one.
    if (!item_.details().reminder)
        chosen_ = QuickTime::tomorrowMorning;
    // The grid was built while day_ was still 0, so it has to be told that the day has changed.
    grid_.selectionChanged();
}

QString ReminderSheetModel::heading() const
{
    return item_.details().reminder ? QStringLiteral("Change reminder") : QStringLiteral("Remind me");
}

// The sensitive check comes first, before a title, an address or text is read. A link shows its
// title, or its address without one; a link whose text is not an address is treated like any other
// clip.
QString ReminderSheetModel::clipTitle() const
{
    if (item_.isSensitive)
        return QStringLiteral("Clip hidden");
    if (const auto address = addressOf(item_)) {
        const std::string title = linkTitleOf(item_);
        return fromUtf8(title.empty() ? *address : title);
    }
    return fromUtf8(ReminderText::excerpt(item_, titleLimit));
}

QString ReminderSheetModel::clipDetail() const
{
    QString origin = fromUtf8(ReminderText::origin(item_, lent_.now(), lent_.calendar()));
    // The emptiness check guards the access to the first character. "copied from Firefox" becomes
    // "Copied from Firefox".
    if (!origin.isEmpty())
        origin[0] = origin[0].toUpper();
    const auto address = addressOf(item_);
    // The address is added only when clipTitle() shows the link's title. Without a title the
    // address already stands there, and for a sensitive clip it must not appear at all.
    if (item_.isSensitive || !address || linkTitleOf(item_).empty())
        return origin;
    return fromUtf8(*address) + QStringLiteral(" \u00B7 ") + origin;
}

QString ReminderSheetModel::clipSymbol() const
{
    return item_.isSensitive ? QStringLiteral("lock.fill") : CardLabels::categorySymbol(item_.category);
}

void ReminderSheetModel::setNote(const QString& note)
{
    // Setting the same text again emits nothing, so a field bound both ways does not set off a
    // loop of changes.
    if (note == note_)
        return;
    note_ = note;
    emit noteChanged();
}

// Also called by the grid when a day is picked. fireDate() takes only year, month and day from
// this value, so its time of day does not matter.
void ReminderSheetModel::setDay(double day)
{
    day_ = day;
    if (!applyingQuick_)
        chosen_.reset();
    grid_.selectionChanged();
    changedWhen();
}

// Only the hour and minute of the value count later; the date it falls on is ignored by
// fireDate().
void ReminderSheetModel::setTime(double time)
{
    time_ = time;
    if (!applyingQuick_)
        chosen_.reset();
    changedWhen();
}

QString ReminderSheetModel::chosenName() const
{
    return chosen_ ? fromUtf8(QuickTimes::toString(*chosen_)) : QString();
}

QString ReminderSheetModel::timeText() const
{
    const Calendar calendar = lent_.calendar();
    return fromUtf8(ReminderTimes::timeString(time_, calendar, calendar.locale()));
}

// The options are worked out for the present moment on each read, so the rows can differ between
// two reads as time passes.
QVariantList ReminderSheetModel::quickTimes() const
{
    const Calendar calendar = lent_.calendar();
    QVariantList rows;
    for (const QuickTimeOption& option : ReminderTimes::options(lent_.now(), calendar, false)) {
        QVariantMap row;
        row.insert(QStringLiteral("kind"), fromUtf8(QuickTimes::toString(option.kind)));
        row.insert(QStringLiteral("title"), fromUtf8(option.title));
        row.insert(QStringLiteral("time"),
                   fromUtf8(option.kind == QuickTime::nextWeek
                                ? DateFormat::skeleton(option.date, "EEEdMMM", calendar, calendar.locale())
                                : DateFormat::styled(option.date, DateFormat::Style::none,
                                                     DateFormat::Style::shortStyle, calendar, calendar.locale())));
        // chosen_ is optional: while it is empty the comparison is false and no row is marked.
        row.insert(QStringLiteral("chosen"), chosen_ == option.kind);
        rows.push_back(row);
    }
    return rows;
}

// With day_ on 14 March at 18:20 and time_ on 2 March at 9:30, the result is 14 March at 9:30.
// Seconds are not carried over. There is no result when either instant has no calendar fields.
std::optional<Instant> ReminderSheetModel::fireDate() const
{
    // day_ and time_ still hold the moment apply() was called, so they are passed over here: a
    // sheet left open for ten minutes still means a full hour from now.
    if (chosen_ == QuickTime::inOneHour)
        return lent_.now() + 3600;
    const Calendar calendar = lent_.calendar();
    const auto day = calendar.fields(day_);
    const auto time = calendar.fields(time_);
    if (!day || !time)
        return std::nullopt;
    return calendar.instant(
        {.year = day->year, .month = day->month, .day = day->day, .hour = time->hour, .minute = time->minute});
}

// While the flag is set, the two setters leave chosen_ alone and changedWhen() stays silent.
// Listeners get one signal, when day, time and quick time agree, instead of one for each
// half-finished step.
void ReminderSheetModel::apply(const QuickTimeOption& option)
{
    applyingQuick_ = true;
    setDay(option.date);
    setTime(option.date);
    chosen_ = option.kind;
    // Must be cleared before changedWhen(), which would otherwise swallow the one signal this
    // change sends.
    applyingQuick_ = false;
    changedWhen();
}

// An unknown name is ignored. The option is computed afresh, so its date fits the present moment
// and not the one when the rows were read.
void ReminderSheetModel::apply(const QString& kind)
{
    const auto quick = QuickTimes::fromString(kind.toStdString());
    if (!quick)
        return;
    if (const auto option = ReminderTimes::option(*quick, lent_.now(), lent_.calendar()))
        apply(*option);
}

bool ReminderSheetModel::typeTime(const QString& text)
{
    const auto typed = TimeOfDay::parse(text.toStdString());
    const Calendar calendar = lent_.calendar();
    // The time is set on the day that time_ falls on, not on day_, because only its hour and
    // minute are used. Each step runs only if the one before gave a value, so a failure leaves
    // time_ and the quick time as they were.
    const auto day = typed ? calendar.startOfDay(time_) : std::nullopt;
    const auto time = day ? calendar.settingTime(*day, typed->hour, typed->minute) : std::nullopt;
    if (!time)
        return false;
    setTime(*time);
    return true;
}

// No date counts as past. At 10:00:00 a reminder for 10:01:00 is 60 seconds ahead and passes; at
// 10:00:02 it is 58 seconds ahead, under the lead of 59, and counts as past.
bool ReminderSheetModel::isInThePast() const
{
    const auto date = fireDate();
    return !date || *date < lent_.now() + leadSeconds;
}

QString ReminderSheetModel::resultDay() const
{
    const auto date = fireDate();
    if (!date)
        return {};
    const Calendar calendar = lent_.calendar();
    const auto distance = calendar.dayDistance(lent_.now(), *date);
    if (distance == 0)
        return QStringLiteral("Today");
    if (distance == 1)
        return QStringLiteral("Tomorrow");
    return fromUtf8(DateFormat::skeleton(*date, "EEEEMMMd", calendar, calendar.locale()));
}

QString ReminderSheetModel::resultTime() const
{
    const auto date = fireDate();
    const Calendar calendar = lent_.calendar();
    return QStringLiteral("at ")
           + (date ? fromUtf8(DateFormat::styled(*date, DateFormat::Style::none, DateFormat::Style::shortStyle,
                                                 calendar, calendar.locale()))
                   : QString());
}

QString ReminderSheetModel::resultRelative() const
{
    const auto date = fireDate();
    if (!date)
        return {};
    const Calendar calendar = lent_.calendar();
    return fromUtf8(
        DateFormat::relative(*date, lent_.now(), calendar, calendar.locale(), DateFormat::Phrasing::numeric));
}

// Changes neither day, time nor quick time. The signal makes bound views read the quick times, the
// past check and the result texts again against the new now.
void ReminderSheetModel::refresh()
{
    grid_.refresh();
    changedWhen();
}

// Silent during apply(), so that nobody reads a new day together with an old time.
void ReminderSheetModel::changedWhen()
{
    if (!applyingQuick_)
        emit whenChanged();
}

}
