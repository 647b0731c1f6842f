// The second half of the reminder time parser: joining pieces and resolving them to a date.
#include "core/reminders/ReminderTimeParser.h"

#include "core/reminders/ReminderRules.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace morvel {

namespace {

using Kind = ReminderTimeParser::Kind;
using Piece = ReminderTimeParser::Piece;
using Unit = ReminderTimeParser::Unit;

// Sunday is 1 and Saturday 7, the numbering that Calendar::fields uses for weekday, because
// candidateDays subtracts one from the other. A day word missing from this table and not handled
// there by name yields no candidate day.
const std::map<std::string, int, std::less<>> kWeekdays = {
    {"sunday", 1}, {"monday", 2},   {"tuesday", 3}, {"wednesday", 4}, {"thursday", 5},
    {"friday", 6}, {"saturday", 7}, {"mon", 2},     {"tue", 3},       {"tues", 3},
    {"wed", 4},    {"thu", 5},      {"thur", 5},    {"thurs", 5},     {"fri", 6},
};

bool isDay(Kind kind) { return kind == Kind::dayWord || kind == Kind::date; }

bool isTime(Kind kind) { return kind == Kind::clock || kind == Kind::part; }

// A day piece and a time piece (either order) with nothing between them but spaces, commas
// and at most one "at" or "on".
bool joinable(const Piece& p, const Piece& q, const icu::UnicodeString& text)
{
    // Two days or two times never join, and a relative piece joins nothing.
    const bool dayAndTime = (isDay(p.kind) && isTime(q.kind)) || (isTime(p.kind) && isDay(q.kind));
    if (!dayAndTime || q.range.start < p.range.end) {
        return false;
    }
    std::string gap = UnicodeText::lowercased(UnicodeText::toUtf8(text, {p.range.end, q.range.start}));
    std::replace(gap.begin(), gap.end(), ',', ' ');
    std::vector<std::string_view> words;
    // Splits on spaces and skips empty runs. The min turns "not found" into the end of the gap, so
    // the last word is still taken.
    for (std::size_t start = 0; start < gap.size();) {
        const std::size_t end = std::min(gap.find(' ', start), gap.size());
        if (end > start) {
            words.emplace_back(std::string_view(gap).substr(start, end - start));
        }
        start = end + 1;
    }
    // A gap of ", " or " at " joins, while " on at " has two words and does not. A line break is
    // not a separator here: it stays inside a word, so pieces on different lines stay apart.
    return words.empty() || (words.size() == 1 && (words[0] == "at" || words[0] == "on"));
}

// Turns one piece or a joined pair into an instant, or nothing when the calendar cannot form it or
// no candidate is still ahead. It keeps a reference to the calendar, which must outlive it.
class Resolver {
public:
    Resolver(Instant now, const Calendar& calendar) : now_(now), calendar_(calendar), today_(calendar.startOfDay(now))
    {
    }

    std::optional<Instant> resolve(const std::vector<const Piece*>& group) const
    {
        if (group.size() == 1 && group[0]->kind == Kind::relative) {
            return relative(*group[0]);
        }
        const Piece* day = nullptr;
        const Piece* time = nullptr;
        // Picks the pieces by kind, not position, so "friday 3pm" and "3pm friday" resolve alike.
        for (const Piece* piece : group) {
            if (!day && isDay(piece->kind)) {
                day = piece;
            }
            if (!time && isTime(piece->kind)) {
                time = piece;
            }
        }
        if (!day && !time) {
            return std::nullopt;
        }
        if (!day) {
            // A part of day that carries its own day word is tied to that day, while a bare time
            // may roll over to tomorrow.
            return time->kind == Kind::part && !time->day.empty() ? partOfNamedDay(*time) : nextTimeOfDay(*time);
        }
        // Candidates come earliest first and the first one after now wins. On a Friday at 10:00,
        // "friday at 9" tries today at 9:00, which has passed, then takes 9:00 a week later.
        for (const Instant dayStart : candidateDays(*day, time != nullptr)) {
            std::optional<Instant> candidate;
            if (!time) {
                // A day without a time means 9:00, or 20:00 for "tonight".
                candidate = calendar_.settingTime(dayStart, day->day == "tonight" ? 20 : 9, 0);
            } else {
                candidate = timeOnDay(dayStart, *time);
            }
            if (candidate && *candidate > now_) {
                return candidate;
            }
        }
        return std::nullopt;
    }

private:
    // Minutes and hours count from the present moment, but days and weeks count from the start of
    // today and land on 9:00: "in 2 days" at 15:00 on Monday gives Wednesday 9:00.
    std::optional<Instant> relative(const Piece& piece) const
    {
        switch (piece.unit) {
        case Unit::minute:
            return calendar_.addingMinutes(now_, piece.amount);
        case Unit::hour:
            return calendar_.addingHours(now_, piece.amount);
        case Unit::day:
        case Unit::week: {
            if (!today_) {
                return std::nullopt;
            }
            const int amount = static_cast<int>(piece.amount);
            const auto day = piece.unit == Unit::day ? calendar_.addingDays(*today_, amount)
                                                     : calendar_.addingWeeks(*today_, amount);
            return day ? calendar_.settingTime(*day, 9, 0) : std::nullopt;
        }
        }
        return std::nullopt;
    }

    // H:M on a day; midnight (24) is the start of the following day.
    std::optional<Instant> timeOnDay(Instant dayStart, const Piece& time) const
    {
        // Friday with hour 24 is the start of Saturday, so "today" at midnight stays ahead for the
        // whole day.
        if (time.hour == 24) {
            const auto next = calendar_.addingDays(dayStart, 1);
            return next ? calendar_.startOfDay(*next) : std::nullopt;
        }
        return calendar_.settingTime(dayStart, time.hour, time.minute);
    }

    // "tomorrow evening", "tonight": that time on that day, even when it has passed.
    std::optional<Instant> partOfNamedDay(const Piece& time) const
    {
        // Every word but "tomorrow" leaves today as the base. A result already past is turned down
        // later by the lead check in tryGroup, not moved to another day.
        auto base = today_;
        if (base && time.day == "tomorrow") {
            base = calendar_.addingDays(*base, 1);
        }
        return base ? calendar_.settingTime(*base, time.hour, time.minute) : std::nullopt;
    }

    // A time of day alone: today if still ahead, else tomorrow.
    std::optional<Instant> nextTimeOfDay(const Piece& time) const
    {
        // At 15:00, a bare 9:00 gives tomorrow at 9:00. Hour 24 resolves to the start of tomorrow
        // and so needs no rollover.
        const auto candidate = today_ ? timeOnDay(*today_, time) : std::nullopt;
        if (!candidate || *candidate > now_) {
            return candidate;
        }
        return calendar_.addingDays(*candidate, 1);
    }

    // Lists the day starts that resolve should try, in ascending order. The list is empty when the
    // calendar cannot read now or the day word is unknown.
    std::vector<Instant> candidateDays(const Piece& day, bool hasTime) const
    {
        std::vector<Instant> result;
        const auto fields = calendar_.fields(now_);
        if (!today_ || !fields) {
            return result;
        }
        const auto addDays = [&](int days) {
            if (const auto instant = calendar_.addingDays(*today_, days)) {
                result.push_back(*instant);
            }
        };
        if (day.kind == Kind::date) {
            // Tries this year, then the next, and keeps at most one. On 10 June, "5 March" is
            // already behind this year, so next year's is taken.
            for (const int year : {fields->year, fields->year + 1}) {
                const auto start = calendar_.startOfDay(year, day.month, day.dayOfMonth);
                const auto readBack = start ? calendar_.fields(*start) : std::nullopt;
                // Reading the day back rejects a date that rolled over: if 31 April came back as 1
                // May, 1 would not equal 31. A 29 February that exists in neither year leaves no
                // candidate.
                if (readBack && readBack->day == day.dayOfMonth && *start >= *today_) {
                    result.push_back(*start);
                    break;
                }
            }
            return result;
        }
        const int w = fields->weekday;
        if (day.day == "today") {
            // "today" with no time names no moment, so it gives no candidate, whereas "tonight"
            // has a default hour.
            if (hasTime) {
                result.push_back(*today_);
            }
        } else if (day.day == "tonight") {
            result.push_back(*today_);
        } else if (day.day == "tomorrow") {
            addDays(1);
        } else if (day.day == "nextweek") {
            // Days to the coming Monday (weekday 2). Wednesday is 4, so (9 - 4) % 7 = 5; Monday
            // itself gives 0, which becomes a full week.
            const int n = (9 - w) % 7;
            addDays(n == 0 ? 7 : n);
        } else if (day.day == "weekend") {
            // Days to Saturday (weekday 7). Monday gives (14 - 2) % 7 = 5 and Sunday gives 6. On
            // Saturday, today is tried first, then the Saturday after it.
            const int n = (14 - w) % 7;
            if (n != 0) {
                addDays(n);
            } else {
                result.push_back(*today_);
                addDays(7);
            }
        } else if (const auto weekday = kWeekdays.find(day.day); weekday != kWeekdays.end()) {
            // Adding 7 keeps the remainder from going negative: from Friday (6) to Monday (2) is
            // (2 - 6 + 7) % 7 = 3.
            const int n = (weekday->second - w + 7) % 7;
            if (n != 0) {
                addDays(n);
            } else {
                // "next" matters only when today is the named weekday: it rules out today. On
                // other days "next friday" and "friday" give the same date.
                if (day.qualifier != "next") {
                    result.push_back(*today_);
                }
                addDays(7);
            }
        }
        return result;
    }

    Instant now_;
    const Calendar& calendar_;
    // Start of the day that holds now, worked out once. When it is empty, only minute and hour
    // amounts can still resolve.
    std::optional<Instant> today_;
};

}

namespace {

// A group as resolution sees it: its pieces without where they stand.
std::vector<Piece> resolutionKey(const std::vector<const Piece*>& group)
{
    std::vector<Piece> key;
    for (const Piece* piece : group) {
        key.push_back(*piece);
        // Clearing the range makes the same phrase at two places in the note compare equal.
        key.back().range = {};
    }
    return key;
}

// Orders keys by every field of a piece except its range, which resolutionKey has cleared. A new
// field that resolution reads must be added here too, or a phrase could be skipped because a
// different one failed.
bool lessByResolution(const std::vector<Piece>& a, const std::vector<Piece>& b)
{
    const auto fields = [](const Piece& p) {
        return std::tie(p.kind, p.amount, p.unit, p.day, p.qualifier, p.month, p.dayOfMonth, p.hour, p.minute);
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](const Piece& x, const Piece& y) { return fields(x) < fields(y); });
}

// Joins and resolves pieces as they come, each with the next when they join, until a group
// resolves to a usable time. Resolution is pure: a group equal to one that failed fails again,
// and is skipped when `skipRepeats` (a note repeating "today at 9am" would otherwise ask the
// calendar every time).
class FirstResolved {
public:
    FirstResolved(std::string_view text, Instant now, const Calendar& calendar, bool skipRepeats)
        : unicode_(UnicodeText::toUnicode(text))
        , now_(now)
        , resolver_(now, calendar)
        , skipRepeats_(skipRepeats)
    {
    }

    // False once a time is found.
    bool take(Piece piece)
    {
        // The first piece has to wait, because the one after it may complete it.
        if (!pending_) {
            pending_ = std::move(piece);
            return true;
        }
        // A joined pair that fails is not tried again piece by piece.
        if (joinable(*pending_, piece, unicode_)) {
            tryGroup({&*pending_, &piece});
            pending_.reset();
        } else {
            // The held piece stands alone, so it is resolved now, and the new one waits in its
            // place for a possible partner.
            tryGroup({&*pending_});
            pending_ = std::move(piece);
        }
        return !found_;
    }

    std::optional<ReminderTimeParser::Match> finish()
    {
        // The last piece has no successor to trigger its resolution, so it is tried here. The
        // found_ check matters because take may leave a later piece pending after a match, and
        // trying it could replace the earlier phrase.
        if (!found_ && pending_) {
            tryGroup({&*pending_});
        }
        return found_;
    }

private:
    void tryGroup(const std::vector<const Piece*>& group)
    {
        std::vector<Piece> key;
        if (skipRepeats_) {
            key = resolutionKey(group);
            if (failed_.contains(key)) {
                return;
            }
        }
        const auto date = resolver_.resolve(group);
        // Resolution may return a time that is past or only seconds away, so the minimum lead is
        // enforced here for every kind of phrase.
        if (date && *date - now_ >= ReminderRules::minimumLead) {
            // "in 2 days" is not counted from now in this sense, since it lands on 9:00 of a
            // calendar day.
            const bool countedFromNow = group.size() == 1 && group[0]->kind == Kind::relative
                                        && (group[0]->unit == Unit::minute || group[0]->unit == Unit::hour);
            found_ = ReminderTimeParser::Match{
                *date, !countedFromNow, {group.front()->range.start, group.back()->range.end}};
        } else if (skipRepeats_) {
            failed_.insert(std::move(key));
        }
    }

    // Piece ranges are UTF-16 offsets, so the gap between two pieces has to be cut from this form
    // and not from the UTF-8 input.
    const icu::UnicodeString unicode_;
    const Instant now_;
    const Resolver resolver_;
    const bool skipRepeats_;
    std::optional<Piece> pending_;
    // The comparator is a function pointer and must be passed in; a default-constructed set would
    // hold a null one.
    std::set<std::vector<Piece>, decltype(&lessByResolution)> failed_{&lessByResolution};
    std::optional<ReminderTimeParser::Match> found_;
};

}

std::optional<ReminderTimeParser::Match> ReminderTimeParser::firstTime(std::string_view text, Instant now,
                                                                       const Calendar& calendar)
{
    FirstResolved first(text, now, calendar, true);
    // Passing on the false from take stops the pattern search as soon as a phrase resolves. The
    // call to finish must follow, as the only piece of a short note is still pending then.
    eachComponent(text, [&](Piece piece) { return first.take(std::move(piece)); });
    return first.finish();
}

std::optional<ReminderTimeParser::Match> ReminderTimeParser::plainFirstTime(std::string_view text, Instant now,
                                                                            const Calendar& calendar)
{
    // Shares the joining and resolving code with firstTime, so the two differ only in how pieces
    // are found and in retrying repeated groups.
    FirstResolved first(text, now, calendar, false);
    for (auto& piece : plainComponents(text)) {
        if (!first.take(std::move(piece))) {
            break;
        }
    }
    return first.finish();
}

}
