/*
 * Keeps a bounded log of list changes under rising serials, so that a reader who knows an older
 * serial can catch up. record() adds a change, since() joins the edits made after a serial, and
 * runs() turns such edits into stretches of the new list that are either carried over from the old
 * one or fresh. An empty result from since() or runs() means the edits cannot bridge the gap.
 */
#include "core/store/ListJournal.h"

#include <algorithm>

namespace morvel {

void ListJournal::record(const std::vector<Edit>& edits, std::size_t size)
{
    std::optional<std::vector<Edit>> kept;
    if (size_ && !edits.empty() && edits.size() <= keptEdits) {
        const auto inserted =
            std::count_if(edits.begin(), edits.end(), [](const Edit& edit) { return edit.kind == Edit::Kind::insert; });
        const auto removed =
            std::count_if(edits.begin(), edits.end(), [](const Edit& edit) { return edit.kind == Edit::Kind::remove; });
        // Edits that do not account for the new size are not kept. Kinds other than insert and
        // remove leave the size as it was.
        if (static_cast<std::ptrdiff_t>(*size_) + inserted - removed == static_cast<std::ptrdiff_t>(size))
            kept = edits;
    }
    // A change without usable edits still takes a serial, which makes since() refuse to step
    // across it.
    changes_.push_back({++serial_, std::move(kept)});
    if (changes_.size() > keptChanges)
        changes_.pop_front();
    size_ = size;
}

std::optional<std::vector<ListJournal::Edit>> ListJournal::since(std::uint64_t serial) const
{
    // With serials 5 to 8 held, 4 can still be caught up and 3 cannot; 8 gives an empty list.
    if (serial > serial_ || (serial < serial_ && (changes_.empty() || changes_.front().serial > serial + 1)))
        return std::nullopt;
    std::vector<Edit> edits;
    for (const Change& change : changes_) {
        if (change.serial <= serial)
            continue;
        if (!change.edits)
            return std::nullopt;
        edits.insert(edits.end(), change.edits->begin(), change.edits->end());
    }
    return edits;
}

std::optional<std::vector<ListJournal::Run>> ListJournal::runs(std::size_t before, const std::vector<Edit>& edits)
{
    // Stretches without their starts while the edits are applied; the starts follow at the end.
    std::vector<Run> runs;
    if (before > 0)
        runs.push_back({0, static_cast<std::uint32_t>(before), 0});
    std::size_t length = before;
    for (const Edit& edit : edits) {
        const bool inserted = edit.kind == Edit::Kind::insert;
        // An insertion may go at the very end; the other kinds need an existing entry. This also
        // guarantees that a run is found below when the offset stays above 0.
        if (edit.place > length || (!inserted && edit.place == length))
            return std::nullopt;
        // The run that holds the place is split there (an insertion at the end splits none).
        std::size_t at = 0;
        std::uint32_t offset = edit.place;
        while (at < runs.size() && offset >= runs[at].count)
            offset -= runs[at++].count;
        if (offset > 0) {
            Run tail = runs[at];
            tail.count -= offset;
            // A carried-over tail starts further into the old list. Removing place 2 of 5 splits
            // off a tail from 2, which then shrinks to old entries 3 and 4.
            if (tail.from)
                *tail.from += offset;
            runs[at].count = offset;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(++at), tail);
        }
        // `at` is now the run that starts at the place, or the end.
        if (!inserted) {
            Run& first = runs[at];
            if (--first.count == 0)
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(at));
            else if (first.from)
                ++*first.from;
            --length;
        }
        // An edit that is neither insert nor remove passes through both blocks, so its entry is
        // replaced by a fresh one and the length stays the same.
        if (edit.kind != Edit::Kind::remove) {
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), Run{0, 1, std::nullopt});
            ++length;
        }
    }
    // Fresh runs side by side become one; then the starts.
    std::vector<Run> joined;
    for (const Run& run : runs) {
        // Carried-over runs stay apart, since each has its own place in the old list.
        if (!joined.empty() && !run.from && !joined.back().from)
            joined.back().count += run.count;
        else
            joined.push_back(run);
    }
    std::uint32_t start = 0;
    for (Run& run : joined) {
        run.start = start;
        start += run.count;
    }
    return joined;
}

}
