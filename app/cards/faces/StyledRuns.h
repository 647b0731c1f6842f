#pragma once
#include <QMetaType>
#include <QString>
#include <vector>

namespace morvel {

// Text in runs of one style, as the card's text faces draw it: a weight and whether the run is
// a search match (drawn on the yellow marker).
struct StyledRun {
    enum class Weight { regular, medium, semibold };
    QString text;
    Weight weight = Weight::regular;
    bool marked = false;
    bool operator==(const StyledRun&) const = default;
};

class StyledRuns {
    Q_GADGET
    Q_PROPERTY(QString text READ text)
public:
    StyledRuns() = default;
    explicit StyledRuns(std::vector<StyledRun> runs) : runs_(std::move(runs)) {}

    const std::vector<StyledRun>& runs() const { return runs_; }
    QString text() const;
    bool operator==(const StyledRuns&) const = default;

private:
    std::vector<StyledRun> runs_;
};

}

Q_DECLARE_METATYPE(morvel::StyledRuns)
