#pragma once
#include <QString>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

class Clock;

// Donation times of each event, by event id.
using TipEvents = std::map<std::string, std::vector<double>>;

struct TipDefinition {
    std::string id;
    int maxDisplayCount = 0;  // 0: no limit
    bool ignoresDisplayFrequency = false;
    std::function<bool(const TipEvents&)> rule;  // empty: always eligible
};

enum class TipInvalidation { displayCountExceeded, actionPerformed, tipClosed };

struct TipStatus {
    enum class Kind { pending, available, invalidated } kind = Kind::pending;
    std::optional<TipInvalidation> reason;  // set when invalidated
    bool operator==(const TipStatus&) const = default;
};

// A small tip engine: a registry of tips with rules over donated events, a display count per tip,
// an optional daily limit on displays of tips that are not exempt from it, and a JSON datastore
// (tips.json) so all of it survives a restart. Main thread only; time comes from the clock.
class TipEngine {
public:
    enum class Frequency { immediate, daily };

    explicit TipEngine(const Clock& clock);

    // Sets the display frequency and loads the datastore in `folder` (created when missing).
    // On failure the engine runs from memory and the error's description is returned.
    std::optional<QString> configure(Frequency frequency, const QString& folder);

    // Registers the tip on first use and answers its status.
    TipStatus status(const TipDefinition& tip);
    // Whether the tip may be shown now: available, and the display frequency allows it.
    bool shouldDisplay(const std::string& id);
    void recordDisplay(const std::string& id);
    void invalidate(const std::string& id, TipInvalidation reason);
    void donate(const std::string& eventId);

    const TipEvents& events() const { return events_; }
    std::function<void(const std::string& id, TipStatus)> statusChanged;

private:
    struct Record {
        int displayCount = 0;
        std::optional<TipInvalidation> invalidation;
    };
    void load(const nlohmann::json& stored);
    TipStatus evaluate(const TipDefinition& tip) const;
    void refreshStatuses();
    void save() const;

    const Clock& clock_;
    Frequency frequency_ = Frequency::immediate;
    QString storePath_;
    std::map<std::string, TipDefinition> tips_;
    std::map<std::string, Record> records_;
    std::map<std::string, TipStatus> lastStatus_;
    TipEvents events_;
    std::optional<double> lastFrequencyDisplay_;
};

}
