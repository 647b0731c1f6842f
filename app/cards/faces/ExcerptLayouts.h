#pragma once
#include "app/cards/faces/StyledRuns.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QTextLayout>
#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

namespace morvel {

// Finished layouts of excerpts with a line limit, shared by the cards of an engine: a card that
// shows what a card showed before (the same runs, style and size: a search typed back, a card
// scrolled back in) takes those lines instead of shaping the text again. The `capacity` used last
// are kept. A layout kept here is never changed. Main thread.
class ExcerptLayouts {
public:
    struct Key {
        StyledRuns runs;
        QFont font;
        QColor markerColor;
        double width = 0;
        QSizeF reservedCorner;
        double maximumHeight = 0;
        int maximumLineCount = 0;
        bool operator==(const Key&) const = default;
    };
    struct Lines {
        std::shared_ptr<QTextLayout> layout;
        int lineCount = 0;
        bool elided = false;
        bool rightToLeft = false;
        double bottom = 0;
    };
    static constexpr std::size_t capacity = 128;

    // The lines kept for `key`, now the last used; null when none are.
    const Lines* find(const Key& key);
    void put(const Key& key, Lines lines);
    std::size_t size() const { return index_.size(); }

private:
    struct Hash {
        std::size_t operator()(const Key& key) const;
    };
    using Entry = std::pair<Key, Lines>;
    std::list<Entry> used_;  // the last used first
    std::unordered_map<Key, std::list<Entry>::iterator, Hash> index_;
};

}
