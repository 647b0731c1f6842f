#pragma once
#include "app/cards/faces/ClipValue.h"

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace morvel {

// The word counts of texts too long to count while a card is made: each is counted once on the
// global pool and kept by its clip and length, so the cards that show it later have it at once.
// Main thread; a count still running when this goes is dropped.
class LongTextWords final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<int> known(const ClipItem& clip) const;
    // Starts counting the clip's text, unless it is known or being counted; `counted` follows.
    void count(const ClipValue& clip);

signals:
    void counted(const QString& clipID);

private:
    using Key = std::pair<std::string, std::size_t>;  // the clip's id and its text's length
    static Key keyOf(const ClipItem& clip);

    std::map<Key, std::optional<int>> counts_;  // none while counting
};

}
