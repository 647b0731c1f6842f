/*
 * Decides which tips may be shown, from their definitions, their display records and the donated
 * events. Callers register a tip with status(), ask shouldDisplay() and report back with
 * recordDisplay(), invalidate() or donate(). Those three change the state, then announce changed
 * statuses through statusChanged, then write the datastore. evaluate() is the one place where a
 * status is worked out, so queries and announcements agree.
 */
#include "app/shell/tips/TipEngine.h"
#include "platform/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <array>
#include <nlohmann/json.hpp>

namespace morvel {

using nlohmann::json;

namespace {

constexpr double kDay = 86400.0;
// Indexed by the value of TipInvalidation, in both directions, so the order must match the enum.
// The names are what the datastore holds; renaming one makes stored reasons unreadable.
constexpr std::array<const char*, 3> kReasonNames{"displayCountExceeded", "actionPerformed", "tipClosed"};

std::optional<TipInvalidation> reasonFromString(const std::string& raw)
{
    for (std::size_t i = 0; i < kReasonNames.size(); ++i)
        if (raw == kReasonNames[i])
            return static_cast<TipInvalidation>(i);
    // An unknown name reads as no reason, which leaves the tip without a stored invalidation.
    return std::nullopt;
}

}

TipEngine::TipEngine(const Clock& clock) : clock_(clock) {}

std::optional<QString> TipEngine::configure(Frequency frequency, const QString& folder)
{
    frequency_ = frequency;
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the datastore folder %1").arg(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("tips.json"));
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(path);
        const QByteArray bytes = file.readAll();
        // With exceptions turned off, a syntax error gives a discarded value, which is not an
        // object and so fails the check below.
        const json stored = json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!stored.is_object())
            return QStringLiteral("the datastore %1 is damaged").arg(path);
        try {
            load(stored);
        } catch (const json::exception&) {
            // value() throws when a key holds the wrong type, possibly halfway through load(), so
            // what was read up to then is dropped.
            events_.clear();
            records_.clear();
            return QStringLiteral("the datastore %1 is damaged").arg(path);
        }
    } else if (!QFileInfo(folder).isWritable()) {
        return QStringLiteral("the datastore folder %1 is not writable").arg(folder);
    }
    // Set only after everything above succeeded. On a first configure that fails, the path stays
    // empty and save() does nothing, so a damaged file is not overwritten.
    storePath_ = path;
    return std::nullopt;
}

void TipEngine::load(const json& stored)
{
    const json events = stored.value("events", json::object());
    const json tips = stored.value("tips", json::object());
    for (const auto& [id, times] : events.items())
        for (const json& time : times)
            if (time.is_number())
                events_[id].push_back(time.get<double>());
    for (const auto& [id, record] : tips.items()) {
        Record& target = records_[id];
        target.displayCount = record.value("displayCount", 0);
        target.invalidation = reasonFromString(record.value("invalidated", std::string()));
    }
    const json last = stored.value("lastDisplay", json());
    if (last.is_number())
        lastFrequencyDisplay_ = last.get<double>();
}

TipStatus TipEngine::evaluate(const TipDefinition& tip) const
{
    // The order matters: a recorded invalidation wins over the display limit, and both win over
    // the rule. The limit is worked out afresh on each call and not written into the record, so it
    // follows the definition registered last.
    const auto record = records_.find(tip.id);
    if (record != records_.end()) {
        if (record->second.invalidation)
            return {TipStatus::Kind::invalidated, record->second.invalidation};
        if (tip.maxDisplayCount > 0 && record->second.displayCount >= tip.maxDisplayCount)
            return {TipStatus::Kind::invalidated, TipInvalidation::displayCountExceeded};
    }
    if (tip.rule && !tip.rule(events_))
        return {TipStatus::Kind::pending, std::nullopt};
    return {TipStatus::Kind::available, std::nullopt};
}

TipStatus TipEngine::status(const TipDefinition& tip)
{
    // Registering again replaces the definition, rule included. The answer is also kept as the
    // last known status, so refreshStatuses does not announce what the caller has just been told.
    tips_.insert_or_assign(tip.id, tip);
    const TipStatus current = evaluate(tip);
    lastStatus_[tip.id] = current;
    return current;
}

bool TipEngine::shouldDisplay(const std::string& id)
{
    const auto tip = tips_.find(id);
    if (tip == tips_.end() || evaluate(tip->second).kind != TipStatus::Kind::available)
        return false;
    if (frequency_ == Frequency::immediate || tip->second.ignoresDisplayFrequency || !lastFrequencyDisplay_)
        return true;
    // A day is 86400 seconds since the last counted display, not a calendar date: after a display
    // at 1000, the next is allowed from 87400.
    return clock_.now() - *lastFrequencyDisplay_ >= kDay;
}

void TipEngine::recordDisplay(const std::string& id)
{
    ++records_[id].displayCount;
    const auto tip = tips_.find(id);
    // Exempt tips leave the time alone, so showing one does not use up the day for the others.
    if (tip != tips_.end() && !tip->second.ignoresDisplayFrequency)
        lastFrequencyDisplay_ = clock_.now();
    refreshStatuses();
    save();
}

void TipEngine::invalidate(const std::string& id, TipInvalidation reason)
{
    Record& record = records_[id];
    // The first reason stays; a later call with another reason does not replace it.
    if (!record.invalidation)
        record.invalidation = reason;
    refreshStatuses();
    save();
}

void TipEngine::donate(const std::string& eventId)
{
    events_[eventId].push_back(clock_.now());
    refreshStatuses();
    save();
}

void TipEngine::refreshStatuses()
{
    for (const auto& [id, tip] : tips_) {
        const TipStatus current = evaluate(tip);
        auto& last = lastStatus_[id];
        if (last == current)
            continue;
        // Stored before the handler runs, so a handler that changes the engine and leads back here
        // does not get the same change twice.
        last = current;
        if (statusChanged)
            statusChanged(id, current);
    }
}

void TipEngine::save() const
{
    if (storePath_.isEmpty())
        return;
    json stored{{"events", json::object()}, {"tips", json::object()}};
    for (const auto& [id, times] : events_)
        stored["events"][id] = times;
    for (const auto& [id, record] : records_) {
        json entry{{"displayCount", record.displayCount}};
        if (record.invalidation)
            entry["invalidated"] = kReasonNames.at(static_cast<std::size_t>(*record.invalidation));
        stored["tips"][id] = entry;
    }
    if (lastFrequencyDisplay_)
        stored["lastDisplay"] = *lastFrequencyDisplay_;
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a write that
    // fails partway leaves the previous datastore in place.
    QSaveFile file(storePath_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const std::string text = stored.dump();
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.commit();
}

}
