/*
 * Gives QML the cells and header of one month and turns picks into a new selected day. Only the
 * displayed month and the weekday names are kept here; the selection is read and changed through
 * lent_. pick() emits nothing itself: the grid follows when selectionChanged() is called, while
 * step() moves the month without touching the selection.
 */
#include "app/notes/MonthGridModel.h"

#include "core/base/DateFormat.h"
#include "core/reminders/MonthGrid.h"

#include <QVariantMap>

namespace morvel {

MonthGridModel::MonthGridModel(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent))
{
    const Calendar calendar = lent_.calendar();
    month_ = MonthGrid::firstOfMonth(lent_.selection(), calendar).value_or(lent_.selection());
    for (const std::string& name : MonthGrid::weekdaySymbols(calendar, calendar.locale()))
        weekdays_ << QString::fromStdString(name);
}

QString MonthGridModel::header() const
{
    const Calendar calendar = lent_.calendar();
    return QString::fromStdString(DateFormat::skeleton(month_, "yMMMM", calendar, calendar.locale()));
}

QVariantList MonthGridModel::cells() const
{
    const Calendar calendar = lent_.calendar();
    const Instant now = lent_.now();
    const auto today = calendar.startOfDay(now);
    const auto selected = calendar.startOfDay(lent_.selection());
    QVariantList cells;
    // An empty date becomes a cell with day 0 and no other keys. The comparisons below are exact,
    // so they need each date to be the start of its day.
    for (const auto& date : MonthGrid::days(month_, calendar)) {
        QVariantMap cell;
        const auto fields = date ? calendar.fields(*date) : std::nullopt;
        cell.insert(QStringLiteral("day"), fields ? fields->day : 0);
        if (fields) {
            cell.insert(QStringLiteral("date"), *date);
            cell.insert(QStringLiteral("selected"), selected && *selected == *date);
            cell.insert(QStringLiteral("today"), today && *today == *date);
            cell.insert(QStringLiteral("past"), today && *date < *today);
            cell.insert(QStringLiteral("label"), QString::fromStdString(DateFormat::styled(
                                                     *date, DateFormat::Style::fullStyle, DateFormat::Style::none,
                                                     calendar, calendar.locale())));
        }
        cells.push_back(cell);
    }
    return cells;
}

bool MonthGridModel::canGoBack() const { return MonthGrid::canGoBack(month_, lent_.now(), lent_.calendar()); }

// Only steps backwards are limited. If the new month cannot be computed, the old one stays and
// nothing is emitted.
void MonthGridModel::step(int months)
{
    if (months < 0 && !canGoBack())
        return;
    if (const auto moved = MonthGrid::addingMonths(month_, months, lent_.calendar())) {
        month_ = *moved;
        emit changed();
    }
}

// Any instant within a day selects that day's start. Today is accepted, earlier days are ignored.
void MonthGridModel::pick(double date)
{
    const Calendar calendar = lent_.calendar();
    const auto day = calendar.startOfDay(date);
    const auto today = calendar.startOfDay(lent_.now());
    if (!day || (today && *day < *today))
        return;
    lent_.select(*day);
}

// Goes through pick(), so a move to before today is dropped, not shortened: 7 days back from the
// day after tomorrow does nothing.
void MonthGridModel::movePick(int days)
{
    const Calendar calendar = lent_.calendar();
    const auto day = calendar.startOfDay(lent_.selection());
    if (const auto moved = day ? calendar.addingDays(*day, days) : std::nullopt)
        pick(*moved);
}

void MonthGridModel::selectionChanged()
{
    const Calendar calendar = lent_.calendar();
    const auto first = MonthGrid::firstOfMonth(lent_.selection(), calendar);
    if (first && *first != month_)
        month_ = *first;
    // Emitted even within the same month, since the selected cell may have moved.
    emit changed();
}

}
