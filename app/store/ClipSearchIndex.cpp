#include "app/store/ClipSearchIndex.h"

#include "app/store/ClipSearch.h"
#include "app/store/PrefixBlockRunner.h"
#include "core/base/Ascii.h"
#include "core/search/ByteMask.h"
#include "core/search/FoldDelta.h"
#include "core/base/UnicodeText.h"
#include "platform/files/MappedChunk.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <unordered_map>

namespace morvel {

// Clips to fold, with what their fields are read from, folded once by the first thread to ask.
// Small folded fields are packed into blocks of many clips; a large one is a block of its own.
class ClipSearchIndex::FoldBatch {
public:
    struct Source {
        ClipContent content;
        std::shared_ptr<const ClipDetails> details;
        Instant timestamp = 0;
        bool whole = false;  // its text's folding is kept whole
    };

    FoldBatch(Instant at, Calendar calendar, QString chunkFolder)
        : now(at)
        , calendar_(std::move(calendar))
        , chunkFolder_(std::move(chunkFolder))
    {
    }

    // The moment whose age texts were folded.
    const Instant now;
    std::vector<Source> sources;
    // About how many bytes the folding reads (set with the sources).
    std::size_t cost = 0;

    void add(Source source)
    {
        cost += source.content.text().size() + 256;
        sources.push_back(std::move(source));
    }
    bool isFolded() const { return folded_.load(std::memory_order_acquire); }
    // Once folded: the filter of every clip's folded fields (none where one of them is large).
    const TrigramFilter* filter() const { return filter_ ? &*filter_ : nullptr; }

    // Any thread: the folded fields of each source; the sources are let go of once folded.
    const std::vector<Span>& folded()
    {
        std::call_once(once_, [this] { fold(); });
        return spans_;
    }

private:
    // Folded fields, where they stay while the batch lives: in a chunk mapped from the folder (from
    // `mappedBlock` bytes on, when one can be made there), else in the heap.
    class Block {
    public:
        Block(const QString& folder, std::size_t size)
        {
            if (size >= mappedBlock)
                chunk_ = MappedChunk::make(folder, size);
            if (!chunk_)
                heap_.reserve(size);
        }
        // Copies `bytes` after those before (no more than the size given in all): where they are.
        const char* append(std::string_view bytes)
        {
            if (chunk_)
                return chunk_->append(bytes).value().data();
            heap_ += bytes;
            return heap_.data() + heap_.size() - bytes.size();
        }

    private:
        std::shared_ptr<MappedChunk> chunk_;
        std::string heap_;
    };

    // A clip's folded fields as kept: whole, or with its text as a FoldDelta.
    struct Kept {
        std::string stored;
        std::uint32_t before = 0;
        std::uint32_t delta = 0;
        std::shared_ptr<const HeldText> text;
        int bucket = 0;
        std::uint64_t bytes = 0;
    };

    // A small text's folded fields with the text kept as its delta, when that is short and gives
    // back the text's folding exactly; nothing else. (`before`: the folded fields before the text.)
    static std::optional<Kept> withDelta(const Source& source, std::size_t before, const std::string& folded,
                                         std::string& room)
    {
        const std::string_view text = source.content.text();
        if (!source.content.isText() || text.empty())
            return std::nullopt;
        const std::size_t end = folded.find('\xFF', before);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string_view foldedText = std::string_view(folded).substr(before, end - before);
        auto delta = FoldDelta::of(text, foldedText.size() / 2);
        if (!delta)
            return std::nullopt;
        room.resize(text.size() + delta->size());
        if (std::string_view(room.data(), FoldDelta::writeFolded(text, *delta, room.data())) != foldedText)
            return std::nullopt;
        Kept kept;
        kept.stored.reserve(folded.size() - foldedText.size() + delta->size());
        kept.stored.append(folded, 0, before).append(folded, end).append(*delta);
        kept.before = static_cast<std::uint32_t>(before);
        kept.delta = static_cast<std::uint32_t>(delta->size());
        kept.text = source.content.sharedText();
        return kept;
    }

    void fold()
    {
        spans_.resize(sources.size());
        // About a bit for every eight bytes read.
        auto filter = TrigramFilter::ofBits(cost / 8);
        bool filtered = true;
        std::vector<Kept> prepared;
        std::string room;
        ClipSearch::Fields fields;
        TextClipSearch::PreparedFields fieldsFolded;
        for (std::size_t first = 0; first < sources.size(); first += blockClips) {
            const std::size_t last = std::min(sources.size(), first + blockClips);
            prepared.clear();
            std::size_t packed = 0;
            for (std::size_t i = first; i < last; ++i) {
                const Source& source = sources[i];
                static const ClipDetails none;
                ClipSearch::searchFields(source.content, source.details ? *source.details : none, source.timestamp, now,
                                         calendar_, fields);
                // (Its room kept from one clip to the next.)
                fieldsFolded.folded.clear();
                fieldsFolded.totalFieldLength = 0;
                const std::span<const std::string_view> views(fields.views);
                const std::size_t split = std::min(views.size(), ClipSearch::textField);
                TextClipSearch::append(fieldsFolded, views.first(split));
                const std::size_t before = fieldsFolded.folded.size();
                TextClipSearch::append(fieldsFolded, views.subspan(split));
                const bool small = fieldsFolded.folded.size() < largeText;
                if (small)
                    filter.add(fieldsFolded.folded);
                else
                    filtered = false;
                std::optional<Kept> kept;
                if (small && !source.whole)
                    kept = withDelta(source, before, fieldsFolded.folded, room);
                if (!kept) {
                    kept.emplace();
                    kept->stored = fieldsFolded.folded;
                }
                kept->bucket = TextClipSearch::spreadBucket(fieldsFolded.totalFieldLength);
                if (small) {
                    kept->bytes = ByteMask::of(kept->text ? std::string_view(fieldsFolded.folded) : kept->stored);
                    packed += kept->stored.size();
                }
                prepared.push_back(std::move(*kept));
            }
            // Of its size up front, so the block never moves once spans point into it.
            Block& block = blocks_.emplace_back(chunkFolder_, packed);
            for (std::size_t i = first; i < last; ++i) {
                Kept& kept = prepared[i - first];
                const auto size = static_cast<std::uint32_t>(kept.stored.size());
                if (size >= largeText) {
                    const std::string_view own(blocks_.emplace_back(chunkFolder_, size).append(kept.stored), size);
                    std::string().swap(kept.stored);
                    spans_[i] = {own.data(), size, kept.bucket, &filters_.emplace_back(own)};
                } else {
                    spans_[i] = {block.append(kept.stored),
                                 size,
                                 kept.bucket,
                                 nullptr,
                                 kept.bytes,
                                 kept.text ? kept.text->view().data() : nullptr,
                                 kept.text ? static_cast<std::uint32_t>(kept.text->view().size()) : 0,
                                 kept.before,
                                 kept.delta};
                    if (kept.text)
                        texts_.push_back(std::move(kept.text));
                }
            }
        }
        if (filtered)
            filter_ = std::move(filter);
        // (Assigning {} would keep the room.)
        std::vector<Source>().swap(sources);
        texts_.shrink_to_fit();
        folded_.store(true, std::memory_order_release);
    }

    const Calendar calendar_;
    const QString chunkFolder_;
    std::once_flag once_;
    std::atomic<bool> folded_{false};
    std::deque<Block> blocks_;           // a deque: blocks stay where they are as more are added
    std::deque<TrigramFilter> filters_;  // of the blocks of their own
    std::optional<TrigramFilter> filter_;
    std::vector<Span> spans_;
    std::vector<std::shared_ptr<const HeldText>> texts_;  // those kept as their delta
};

std::string_view ClipSearchIndex::Span::fields(std::string& room) const
{
    if (!text)
        return {data, length};
    const std::string_view stored(data, length);
    const std::string_view after = stored.substr(before, length - delta - before);
    const std::size_t most = before + textLength + delta + after.size();
    if (room.size() < most)
        room.resize(std::max(most, 2 * room.size()));
    char* out = std::copy_n(data, before, room.data());
    out = FoldDelta::writeFolded({text, textLength}, stored.substr(length - delta), out);
    out = std::copy_n(after.data(), after.size(), out);
    return {room.data(), static_cast<std::size_t>(out - room.data())};
}

bool ClipSearchIndex::Span::holdsAt(std::size_t at, std::string_view needle, std::string& room) const
{
    const auto heldAt = [at, needle](std::string_view fields) {
        return at <= fields.size() && fields.substr(at, needle.size()) == needle;
    };
    if (!text || at + needle.size() <= before)
        return heldAt({data, length});
    const std::string_view stored(data, length);
    const std::string_view kept = stored.substr(length - delta);
    if (at >= before) {
        if (const auto plain = FoldDelta::plainAt({text, textLength}, kept, at - before, needle.size())) {
            const char* raw = text + *plain;
            return std::equal(needle.begin(), needle.end(), raw, [](char n, char r) { return n == Ascii::lower(r); });
        }
        const std::size_t textEnd = before + FoldDelta::foldedSize({text, textLength}, kept);
        if (at >= textEnd) {
            const std::string_view after = stored.substr(before, length - delta - before);
            return at - textEnd <= after.size() && after.substr(at - textEnd, needle.size()) == needle;
        }
    }
    return heldAt(fields(room));
}

// Folds the batches, the largest first (else in list order), on as many threads as there are
// cores when there is much to fold (a history with texts of megabytes); each batch is folded once.
// Every folding of the snapshot takes its batches from one queue, so one that comes while another
// is under way folds those not yet taken (then `ready` waits for those taken).
void ClipSearchIndex::Snapshot::foldBatches(std::size_t threads) const
{
    std::call_once(queued_, [this] {
        for (const auto& batch : batches_)
            if (!batch->isFolded())
                toFold_.push_back(batch.get());
        std::stable_sort(toFold_.begin(), toFold_.end(),
                         [](const FoldBatch* a, const FoldBatch* b) { return a->cost > b->cost; });
    });
    const std::size_t from = std::min(nextToFold_.load(), toFold_.size());
    std::size_t cost = 0;
    for (std::size_t k = from; k < toFold_.size(); ++k)
        cost += toFold_[k]->cost;
    const std::size_t most = threads ? threads : static_cast<std::size_t>(QThread::idealThreadCount());
    PrefixBlockRunner::run(
        toFold_.size() - from,
        [this](std::size_t) {
            if (const std::size_t k = nextToFold_++; k < toFold_.size())
                toFold_[k]->folded();
        },
        {}, {}, cost >= worthThreads ? most : 1, folders_.get());
}

const std::vector<const ClipSearchIndex::Span*>& ClipSearchIndex::Snapshot::ready(std::size_t threads) const
{
    // (Not within the once: a search that comes while a warming folds on a few cores folds what is
    // left on every core.)
    if (!isReady())
        foldBatches(threads);
    std::call_once(made_, [this] {
        order_.resize(places_.size());
        buckets_.resize(places_.size());
        ends_.assign(batches_.size(), 0);
        std::vector<const std::vector<Span>*> folded;
        folded.reserve(batches_.size());
        for (const auto& batch : batches_)
            folded.push_back(&batch->folded());
        for (std::size_t i = 0; i < places_.size(); ++i) {
            order_[i] = &(*folded[places_[i].batch])[places_[i].slot];
            buckets_[i] = static_cast<std::uint8_t>(order_[i]->bucket);
            ends_[places_[i].batch] = static_cast<std::uint32_t>(i + 1);
        }
        readied_.store(true, std::memory_order_release);
    });
    return order_;
}

const ClipSearchIndex::Span& ClipSearchIndex::Snapshot::foldedAt(std::size_t position) const
{
    const Place place = places_[position];
    return batches_[place.batch]->folded()[place.slot];
}

bool ClipSearchIndex::Snapshot::readySoon() const
{
    std::size_t cost = 0;
    for (const auto& batch : batches_)
        if (!batch->isFolded())
            cost += batch->cost;
    return cost <= readySoonBytes;
}

ClipSearchIndex::ClipSearchIndex(QString chunkFolder)
    : chunkFolder_(std::move(chunkFolder))
    , graders_(std::make_unique<QThreadPool>())
    , idleGraders_(std::make_unique<QThreadPool>())
    , folders_(std::make_shared<QThreadPool>())
{
    idleGraders_->setThreadPriority(QThread::IdlePriority);
}
ClipSearchIndex::~ClipSearchIndex() = default;

std::optional<std::vector<ListJournal::Run>> ClipSearchIndex::journalRuns(const ClipList& items, Instant now,
                                                                          const ListJournal* journal) const
{
    // (An age text that stepped on since is looked for in every clip.)
    if (!journal || !journalSerial_ || entries_.empty() || !current_ || !refreshedAt_ || now < *refreshedAt_
        || (nextAgeChange_ && now >= *nextAgeChange_))
        return std::nullopt;
    const auto edits = journal->since(*journalSerial_);
    if (!edits)
        return std::nullopt;
    const std::vector<Uuid>& ids = current_->ids;
    auto runs = ListJournal::runs(ids.size(), *edits);
    if (!runs || (runs->empty() ? 0 : runs->back().start + runs->back().count) != items.size())
        return std::nullopt;
    // Each kept run's ends where the journal says.
    for (const ListJournal::Run& run : *runs)
        if (run.from
            && (items[run.start].id != ids[*run.from]
                || items[run.start + run.count - 1].id != ids[*run.from + run.count - 1]))
            return std::nullopt;
    return runs;
}

void ClipSearchIndex::refresh(const ClipList& items, Instant now, const Calendar& calendar, const ListJournal* journal)
{
    const auto runs = journalRuns(items, now, journal);
    const std::shared_ptr<const Snapshot> previous = entries_.empty() ? nullptr : current_;
    const std::size_t n = items.size();
    const std::size_t m = previous ? previous->ids.size() : 0;
    // The clips the journal keeps are as they were: so is the first moment one's age text steps on.
    std::optional<Instant> nextAgeChange = runs ? nextAgeChange_ : std::nullopt;
    const auto noteAge = [&](const ClipItem& item) {
        if (item.content.isText())
            return;  // (a text's fields have no age text)
        const auto changeAt = ClipSearch::fieldsChangeAt(item, now);
        if (changeAt && (!nextAgeChange || *changeAt < *nextAgeChange))
            nextAgeChange = changeAt;
    };
    // (The details of every clip without its own; held details are compared without a copy.)
    static const ClipDetails* const noDetails = &ClipItem().details();
    // Whether a clip is the one at `k` of the last look, as it was folded there. (Entries are kept
    // oldest first, so that new clips at the front are added at their end.)
    // (A text is never changed once made, so one text object is one content.)
    const auto sameContent = [](const ClipContent& a, const ClipContent& b) {
        return a.isText() && b.isText() ? a.text().data() == b.text().data() : a.shares(b);
    };
    const auto sameId = [](const Uuid& a, const Uuid& b) {
        return std::memcmp(a.bytes.data(), b.bytes.data(), sizeof a.bytes) == 0;
    };
    const auto unchanged = [&](const ClipItem& item, std::size_t k) {
        const Entry& was = entries_[m - 1 - k];
        if (!sameId(item.id, previous->ids[k]) || !sameContent(was.content, item.content)
            || &item.details() != (was.details ? was.details.get() : noDetails) || was.timestamp != item.timestamp)
            return false;
        if (item.content.isText() || item.content.kind() == ClipContent::Kind::file)
            return true;
        // Its age text is as folded when it has not stepped on since.
        const Instant foldedAt = previous->batches_[previous->places_[k].batch]->now;
        const auto steppedAt = ClipSearch::fieldsChangeAt(item, foldedAt);
        return foldedAt <= now && (!steppedAt || *steppedAt > now);
    };
    // The clips unchanged at the top of the list and at its bottom, where they were: mostly all but
    // a few (new ones come in at the front, a few change or go).
    std::size_t top = 0;
    std::size_t bottom = 0;
    if (runs) {
        if (!runs->empty() && runs->front().from == 0u)
            top = runs->front().count;
        if (!runs->empty() && runs->back().from && *runs->back().from + runs->back().count == m)
            bottom = std::min<std::size_t>(runs->back().count, std::min(n, m) - top);
    } else {
        for (auto it = items.begin(); top < std::min(n, m) && unchanged(*it, top); ++it, ++top)
            noteAge(*it);
        for (auto it = items.rbegin(); top + bottom < std::min(n, m) && unchanged(*it, m - 1 - bottom); ++it, ++bottom)
            noteAge(*it);
    }

    // Their places and folding are kept as they are; the snapshot reads every batch the last one
    // read, at the same places, and the new ones after.
    auto next = std::make_shared<Snapshot>();
    next->folders_ = folders_;
    next->version = ++versions_;
    next->ids.reserve(n);
    next->places_.reserve(n);
    if (previous) {
        next->batches_ = previous->batches_;
        next->ids.assign(previous->ids.begin(), previous->ids.begin() + static_cast<std::ptrdiff_t>(top));
        next->places_.assign(previous->places_.begin(), previous->places_.begin() + static_cast<std::ptrdiff_t>(top));
    }
    // The clips between: each is first looked for where the last look left off, and by id only
    // when not found there; the others go to a new batch.
    const std::size_t middleEnd = n - bottom;
    const std::size_t wasEnd = m - bottom;
    // Told by the journal, the entries take its edits where they are (a new clip at the front is
    // one more at their end); a new or changed place's entry is written as it is met. Else those
    // between are gathered here and take the place of the last look's.
    std::vector<Entry> middle;
    if (runs) {
        std::size_t length = m;
        const auto edits = journal->since(*journalSerial_);
        for (const ListJournal::Edit& edit : *edits) {
            if (edit.kind == ListJournal::Edit::Kind::insert)
                entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(length++ - edit.place));
            else if (edit.kind == ListJournal::Edit::Kind::remove)
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(--length - edit.place));
        }
    } else {
        middle.reserve(middleEnd - top);
    }
    auto batch = std::make_shared<FoldBatch>(now, calendar, chunkFolder_);
    constexpr std::uint32_t unread = UINT32_MAX;
    std::uint32_t batchAt = unread;  // where the snapshot reads `batch`
    const auto readAt = [&](const std::shared_ptr<FoldBatch>& into) {
        if (into == batch && batchAt != unread)
            return batchAt;
        next->batches_.push_back(into);
        const auto at = static_cast<std::uint32_t>(next->batches_.size() - 1);
        if (into == batch)
            batchAt = at;
        return at;
    };
    constexpr std::size_t none = SIZE_MAX;
    std::size_t resume = top;
    std::unordered_map<Uuid, std::uint32_t, UuidHash> byId;
    const auto find = [&](std::size_t i) -> std::size_t {
        if (!previous)
            return none;
        const Uuid& id = items[i].id;
        const auto idBefore = [&](std::size_t k) -> const Uuid& { return previous->ids[k]; };
        if (resume < wasEnd && idBefore(resume) == id)
            return resume++;
        if (resume + 1 < wasEnd && idBefore(resume + 1) == id) {
            resume += 2;
            return resume - 1;
        }
        if (i + 1 < middleEnd && resume < wasEnd && items[i + 1].id == idBefore(resume))
            return none;  // new, or moved up from further on (folded again)
        if (byId.empty())
            for (std::size_t k = top; k < wasEnd; ++k)
                byId.emplace(idBefore(k), static_cast<std::uint32_t>(k));
        const auto found = byId.find(id);
        return found == byId.end() ? none : found->second;
    };
    auto run = runs ? runs->begin() : std::vector<ListJournal::Run>::const_iterator();
    for (std::size_t i = top; i < middleEnd; ++i) {
        if (runs) {
            while (run->start + run->count <= i)
                ++run;
            // A run the journal keeps: its ids, places and entries as they were.
            if (run->from) {
                const std::size_t from = *run->from + (i - run->start);
                const std::size_t count = std::min<std::size_t>(run->start + run->count, middleEnd) - i;
                const auto at = static_cast<std::ptrdiff_t>(from);
                const auto end = static_cast<std::ptrdiff_t>(from + count);
                next->ids.insert(next->ids.end(), previous->ids.begin() + at, previous->ids.begin() + end);
                next->places_.insert(next->places_.end(), previous->places_.begin() + at,
                                     previous->places_.begin() + end);
                i += count - 1;
                continue;
            }
        }
        const ClipItem& item = items[i];
        noteAge(item);
        const std::size_t known = runs ? none : find(i);
        if (known != none && unchanged(item, known)) {
            next->places_.push_back(previous->places_[known]);
            middle.push_back(std::move(entries_[m - 1 - known]));
        } else {
            // A block's worth to a batch: a whole history's first folding is spread over the cores.
            if (batch->sources.size() == blockClips) {
                batch = std::make_shared<FoldBatch>(now, calendar, chunkFolder_);
                batchAt = unread;
            }
            const std::shared_ptr<FoldBatch> into = item.content.text().size() >= largeText
                                                        ? std::make_shared<FoldBatch>(now, calendar, chunkFolder_)
                                                        : batch;
            next->places_.push_back({readAt(into), static_cast<std::uint32_t>(into->sources.size())});
            into->add({item.content, item.sharedDetails(), item.timestamp, i < wholeClips_});
            Entry entry{item.content, item.sharedDetails(), item.timestamp};
            if (runs)
                entries_[n - 1 - i] = std::move(entry);
            else
                middle.push_back(std::move(entry));
        }
        next->ids.push_back(item.id);
    }
    if (previous) {
        next->ids.insert(next->ids.end(), previous->ids.end() - static_cast<std::ptrdiff_t>(bottom),
                         previous->ids.end());
        next->places_.insert(next->places_.end(), previous->places_.end() - static_cast<std::ptrdiff_t>(bottom),
                             previous->places_.end());
    }
    // Oldest first: the bottom's entries stay where they are, the middle's take the place of the
    // last look's middle, and the top's follow them (moved only when the middle's length changed).
    const std::size_t wasMiddle = runs ? 0 : m - top - bottom;
    const std::size_t common = std::min(wasMiddle, middle.size());
    const auto middleAt = entries_.begin() + static_cast<std::ptrdiff_t>(bottom);
    std::move(middle.rbegin(), middle.rbegin() + static_cast<std::ptrdiff_t>(common), middleAt);
    if (middle.size() > common)
        entries_.insert(middleAt + static_cast<std::ptrdiff_t>(common),
                        std::make_move_iterator(middle.rbegin() + static_cast<std::ptrdiff_t>(common)),
                        std::make_move_iterator(middle.rend()));
    else if (wasMiddle > common)
        entries_.erase(middleAt + static_cast<std::ptrdiff_t>(common),
                       middleAt + static_cast<std::ptrdiff_t>(wasMiddle));
    dropUnreadBatches(*next);
    current_ = std::move(next);
    {
        const std::lock_guard lock(recentLock_);
        recent_.clear();
    }
    stale_ = false;
    refreshedAt_ = now;
    nextAgeChange_ = nextAgeChange;
    journalSerial_ = journal ? std::optional<std::uint64_t>(journal->serial()) : std::nullopt;
}

// The batches no clip reads any more (their clips changed or went) are let go of once they are
// as many as those read: a look at every place, now and then.
void ClipSearchIndex::dropUnreadBatches(Snapshot& snapshot)
{
    if (snapshot.batches_.size() <= 2 * readBatches_ + 16)
        return;
    constexpr std::uint32_t unread = UINT32_MAX;
    std::vector<std::uint32_t> moved(snapshot.batches_.size(), unread);
    for (const Snapshot::Place& place : snapshot.places_)
        moved[place.batch] = 0;
    std::uint32_t kept = 0;
    for (std::size_t b = 0; b < moved.size(); ++b)
        if (moved[b] != unread) {
            moved[b] = kept;
            snapshot.batches_[kept++] = std::move(snapshot.batches_[b]);
        }
    snapshot.batches_.resize(kept);
    for (Snapshot::Place& place : snapshot.places_)
        place.batch = moved[place.batch];
    readBatches_ = kept;
}

std::shared_ptr<const ClipSearchIndex::Snapshot>
ClipSearchIndex::snapshot(const ClipList& items, Instant now, const Calendar& calendar, const ListJournal* journal)
{
    if (stale_ || !current_ || current_->ids.size() != items.size() || !refreshedAt_ || now < *refreshedAt_
        || (nextAgeChange_ && now >= *nextAgeChange_))
        refresh(items, now, calendar, journal);
    return current_;
}

void ClipSearchIndex::warm(const void* holder, const ClipList& items, Instant now, const Calendar& calendar,
                           const std::function<void(std::function<void()>)>& run, const ListJournal* journal)
{
    if (std::find(holders_.begin(), holders_.end(), holder) == holders_.end())
        holders_.push_back(holder);
    const auto threads = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount() - coresLeftByWarming));
    run([snapshot = this->snapshot(items, now, calendar, journal), threads] { snapshot->ready(threads); });
}

void ClipSearchIndex::letGo(const void* holder)
{
    std::erase(holders_, holder);
    releaseUnlessKept();
}

void ClipSearchIndex::releaseUnlessKept()
{
    if (!holders_.empty())
        return;
    std::vector<Entry>().swap(entries_);
    readBatches_ = 0;
    current_.reset();
    {
        const std::lock_guard lock(recentLock_);
        recent_.clear();
    }
    stale_ = true;
    refreshedAt_.reset();
    nextAgeChange_.reset();
    journalSerial_.reset();
}

// Grades the candidates in list order, on the calling thread; when there are many, the first
// stride there and the rest in blocks of a stride on the idle cores too, the blocks' matches put
// together in list order.
ClipSearchIndex::Graded ClipSearchIndex::grade(const Snapshot& snapshot, const SearchQuery& query,
                                               Candidates candidates, std::size_t shift, bool lastWordGrew,
                                               const std::function<bool()>& stop, Cut* cut, Spread spreading) const
{
    constexpr std::size_t npos = std::string_view::npos;
    // The head of a ranking of clips not yet folded folds only the batches it reads.
    const std::size_t phraseLimit = cut ? cut->phraseLimit : 0;
    const bool lazy = phraseLimit && !snapshot.isReady();
    const std::vector<const Span*>* order = lazy ? nullptr : &snapshot.ready();
    const auto spanAt = [&](std::uint32_t i) -> const Span& { return lazy ? snapshot.foldedAt(i) : *(*order)[i]; };
    const std::vector<Match>* known = candidates.known;
    const std::size_t knownCount = known ? known->size() : 0;
    const std::size_t count = knownCount + (snapshot.ids.size() - candidates.tail);
    const auto placeOf = [&](std::size_t k) {
        return k < knownCount ? (*known)[k].index : static_cast<std::uint32_t>(candidates.tail + (k - knownCount));
    };
    // A phrase of one small letter or digit: a clip's byte mask tells whether it holds it (not
    // where: it is looked for from the start once it grows).
    const bool oneByte = shortcuts_ && query.foldedPhrase.size() == 1 && ByteMask::isOwn(query.foldedPhrase[0]);
    const std::uint64_t byteBit = oneByte ? ByteMask::bit(query.foldedPhrase[0]) : 0;
    // Each batch's filter tells whether its clips can match at all, and whether they can hold the
    // phrase: from `phraseFreeFrom` on, none can (a head is then known once it has enough matches
    // of the phrase and of the first rank after it).
    using Possible = TextClipSearch::Possible;
    std::vector<Possible> possible;
    std::size_t phraseFreeFrom = SIZE_MAX;
    // (Before the folding is done, those of the batches folded so far.)
    if (shortcuts_) {
        possible.reserve(snapshot.batches_.size());
        phraseFreeFrom = order ? 0 : SIZE_MAX;
        for (std::size_t b = 0; b < snapshot.batches_.size(); ++b) {
            const FoldBatch& batch = *snapshot.batches_[b];
            const TrigramFilter* filter = order || batch.isFolded() ? batch.filter() : nullptr;
            possible.push_back(filter ? TextClipSearch::possible(query, *filter) : Possible::any);
            if (order && possible.back() == Possible::any)
                phraseFreeFrom = std::max<std::size_t>(phraseFreeFrom, snapshot.ends_[b]);
        }
    }
    // (`room`: where a clip's folded fields are put together, one for each thread.)
    const auto gradeOne = [&](std::size_t k, std::vector<Match>& matches, std::string& room) {
        const std::uint32_t i = placeOf(k);
        if (!possible.empty() && possible[snapshot.places_[i].batch] == Possible::none)
            return;
        const Span& span = spanAt(i);
        // A text kept as its delta is read where it lies, apart from the others: the one of the
        // candidate after next is fetched meanwhile (where its phrase was).
        if (order && k + 2 < count) {
            const Span& ahead = *(*order)[placeOf(k + 2)];
            if (ahead.text)
                __builtin_prefetch(ahead.text
                                   + (k + 2 < knownCount ? std::min(ahead.textLength, (*known)[k + 2].phraseAt) : 0));
        }
        if (oneByte && !span.filter) {
            if (span.bytes & byteBit)
                matches.push_back({i, 0});
            return;
        }
        // This phrase holds the candidate's: it occurs only where that one does (a long text's
        // phrase is then not read again from its start at every keystroke).
        std::size_t from = 0;
        if (k < knownCount && shift != npos) {
            const std::uint32_t before = (*known)[k].phraseAt;
            from = before == nowhere ? npos : before - std::min<std::size_t>(before, shift);
            // Mostly it is right there (a letter typed on): its first occurrence.
            if (from != npos && span.holdsAt(from, query.foldedPhrase, room)) {
                matches.push_back({i, static_cast<std::uint32_t>(from)});
                return;
            }
            // The phrase is nowhere, and the words but the last are known to be there.
            if (from == npos && lastWordGrew) {
                if (TextClipSearch::holds(span.fields(room), query.foldedWords.back(), span.filter))
                    matches.push_back({i, nowhere});
                return;
            }
        }
        // (The phrase is found exactly where the grade is exactPhrase: the query's phrase is not
        // empty here.)
        std::size_t at = npos;
        if (TextClipSearch::quality(query, span.fields(room), from, at, span.filter)
            != TextClipSearch::MatchQuality::none)
            matches.push_back({i, at == npos ? nowhere : static_cast<std::uint32_t>(at)});
    };
    // With a cut: the matches `kept` lets through so far, of the phrase and of the first rank
    // after it (a word match of the smallest spread bucket); whether they reach its limit with
    // this one: the phrase matches alone, or with those past the last place that can hold the
    // phrase.
    struct Tally {
        std::size_t phrases = 0;
        std::size_t words = 0;
    };
    const auto reached = [&](Tally& tally, const Match& match) {
        if (cut->kept && !(*cut->kept)[match.index])
            return false;
        if (match.phrase())
            ++tally.phrases;
        else if (order && (*order)[match.index]->bucket == 0)
            ++tally.words;
        return tally.phrases >= phraseLimit
               || (match.index + 1 >= phraseFreeFrom && tally.phrases + tally.words >= phraseLimit);
    };
    // Cut after the match that reached the limit: every place up to it was graded.
    const auto cutAfter = [&](Graded& graded, const Tally& tally) {
        cut->cut = true;
        cut->withWords = tally.phrases < phraseLimit;
        graded.through = graded.matches.back().index + 1;
        return std::move(graded);
    };

    // Room for every candidate up front: growing a list of 100,000 matches step by step cost more
    // than grading them.
    Graded graded;
    std::vector<Match>& matches = graded.matches;
    if (!phraseLimit)
        matches.reserve(count);
    Tally tally;
    // On one thread every candidate in one pass; spread, the first stride (the head of a common
    // query is mostly known within it).
    const bool spread = shortcuts_ && !oneByte && count >= spreadFrom;
    const std::size_t first = spread ? std::min(count, gradeStride) : count;
    std::string room;
    for (std::size_t k = 0; k < first; ++k) {
        if (stop && k % gradeStride == gradeStride - 1 && stop()) {
            graded.stopped = true;
            graded.through = placeOf(k);
            return graded;
        }
        const std::size_t before = matches.size();
        gradeOne(k, matches, room);
        if (phraseLimit && matches.size() > before && reached(tally, matches.back()) && k + 1 < count)
            return cutAfter(graded, tally);
    }
    const std::size_t blocks = (count - first + gradeStride - 1) / gradeStride;
    std::vector<std::vector<Match>> found(blocks);
    const auto work = [&](std::size_t block) {
        const std::size_t from = first + block * gradeStride;
        const std::size_t to = std::min(count, from + gradeStride);
        std::string blockRoom;
        if (!phraseLimit)
            found[block].reserve(to - from);
        for (std::size_t k = from; k < to; ++k)
            gradeOne(k, found[block], blockRoom);
    };
    // With a cut, blocks stop being handed out once those done in a row hold enough matches.
    Tally seen = tally;
    const auto enough = [&](std::size_t block) {
        return std::any_of(found[block].begin(), found[block].end(),
                           [&](const Match& match) { return reached(seen, match); });
    };
    const auto done = PrefixBlockRunner::run(
        blocks, work, phraseLimit ? std::function<bool(std::size_t)>(enough) : std::function<bool(std::size_t)>(), stop,
        QThread::idealThreadCount(), spreading == Spread::background ? idleGraders_.get() : graders_.get());
    // Where the serial reading would have stopped: after the match that reached the limit.
    const std::uint32_t lastPlace = count == 0 ? 0 : placeOf(count - 1);
    for (std::size_t block = 0; block < done.prefix; ++block) {
        if (!phraseLimit) {
            matches.insert(matches.end(), found[block].begin(), found[block].end());
            std::vector<Match>().swap(found[block]);
            continue;
        }
        for (const Match& match : found[block]) {
            matches.push_back(match);
            if (phraseLimit && reached(tally, match) && match.index != lastPlace)
                return cutAfter(graded, tally);
        }
        std::vector<Match>().swap(found[block]);
    }
    // Stopped: the places before the first candidate not graded.
    const std::size_t through = first + done.prefix * gradeStride;
    graded.stopped = done.stopped;
    graded.through = through < count ? placeOf(through) : static_cast<std::uint32_t>(snapshot.ids.size());
    if (matches.capacity() > 2 * matches.size())
        matches.shrink_to_fit();  // kept with the query
    return graded;
}

std::vector<std::uint32_t> ClipSearchIndex::ranked(const Snapshot& snapshot, const std::vector<Match>& matches)
{
    // (A head graded before the folding was done reads its matches' batches, folded by then.)
    const bool ready = snapshot.isReady();
    const auto bucketAt = [&](std::uint32_t place) {
        return ready ? snapshot.buckets_[place] : snapshot.foldedAt(place).bucket;
    };
    auto result = TextClipSearch::resultOrder(static_cast<std::uint32_t>(matches.size()), [&](std::uint32_t i) {
        return TextClipSearch::resultRank(matches[i].phrase(), bucketAt(matches[i].index));
    });
    for (auto& position : result)
        position = matches[position].index;
    return result;
}

std::optional<std::vector<std::uint32_t>> ClipSearchIndex::rank(const Snapshot& snapshot, std::string_view query,
                                                                const std::function<bool()>& stop, Spread spread)
{
    return rankUpTo(snapshot, query, stop, nullptr, spread);
}

std::optional<ClipSearchIndex::Head> ClipSearchIndex::rankHead(const Snapshot& snapshot, std::string_view query,
                                                               std::size_t want, const std::vector<bool>* kept,
                                                               const std::function<bool()>& stop)
{
    Cut cut{want, kept, false};
    auto positions = rankUpTo(snapshot, query, stop, want ? &cut : nullptr, Spread::everyCore);
    if (!positions)
        return std::nullopt;
    if (kept)
        std::erase_if(*positions, [kept](std::uint32_t i) { return !(*kept)[i]; });
    // Cut short, the grades were of the head's ranks only: those are the head (with word matches,
    // maybe more than wanted).
    if (cut.cut && positions->size() > want)
        positions->resize(want);
    return Head{std::move(*positions), !cut.cut};
}

std::optional<std::vector<std::uint32_t>> ClipSearchIndex::rankUpTo(const Snapshot& snapshot, std::string_view query,
                                                                    const std::function<bool()>& stop, Cut* cut,
                                                                    Spread spread)
{
    const auto all = [&snapshot] {
        std::vector<std::uint32_t> positions(snapshot.ids.size());
        std::iota(positions.begin(), positions.end(), 0U);
        return positions;
    };
    if (UnicodeText::trimmed(query).empty())
        return all();
    SearchQuery prepared(query);
    // (As every clip holds an empty phrase.)
    if (prepared.phrase.empty())
        return all();
    if (!shortcuts_) {
        const auto graded = grade(snapshot, prepared, {}, std::string_view::npos, false, stop, nullptr, spread);
        return graded.stopped ? std::nullopt : std::optional(ranked(snapshot, graded.matches));
    }

    // The same folded query answers alike; else the kept matches that leave the fewest clips to
    // grade and hold every answer.
    const std::size_t places = snapshot.ids.size();
    std::shared_ptr<const std::vector<Match>> narrowest;
    Candidates candidates;
    std::size_t fewest = places;
    std::size_t narrowestPhrase = 0;
    bool lastWordGrew = false;
    std::size_t shift = std::string_view::npos;
    {
        const std::lock_guard lock(recentLock_);
        for (auto it = recent_.begin(); it != recent_.end(); ++it) {
            if (it->version != snapshot.version)
                continue;
            const bool same =
                it->query.foldedPhrase == prepared.foldedPhrase && it->query.foldedWords == prepared.foldedWords;
            if (same && it->through == places) {
                Remembered kept = std::move(*it);
                recent_.erase(it);
                recent_.push_back(std::move(kept));
                return ranked(snapshot, *recent_.back().matches);
            }
            // Of as many, the longest phrase: it tells most about where this one can lie.
            const std::size_t toGrade = it->matches->size() + (places - it->through);
            const bool better = !narrowest || toGrade < fewest
                                || (toGrade == fewest && it->query.foldedPhrase.size() > narrowestPhrase);
            if (better && (same || TextClipSearch::narrows(it->query, prepared))) {
                narrowest = it->matches;
                candidates = {narrowest.get(), it->through};
                fewest = toGrade;
                narrowestPhrase = it->query.foldedPhrase.size();
                const auto& before = it->query.foldedWords;
                const auto& now = prepared.foldedWords;
                lastWordGrew = before.size() >= 2 && before.size() == now.size() && !before.back().empty()
                               && std::equal(before.begin(), before.end() - 1, now.begin())
                               && now.back().starts_with(before.back());
                shift = it->query.foldedPhrase.empty() ? std::string_view::npos
                                                       : prepared.foldedPhrase.find(it->query.foldedPhrase);
            }
        }
    }
    auto graded = grade(snapshot, prepared, candidates, shift, lastWordGrew, stop, cut, spread);
    const bool whole = !graded.stopped && !(cut && cut->cut);
    std::optional<std::vector<std::uint32_t>> result;
    if (cut && cut->cut) {
        // The phrase matches found, in list order; the word matches among them rank after every
        // phrase match, so none of them is in the head, unless no clip further on holds the phrase:
        // then those of the first rank follow, in list order.
        result.emplace();
        for (const Match& match : graded.matches)
            if (match.phrase())
                result->push_back(match.index);
        if (cut->withWords)
            for (const Match& match : graded.matches)
                if (!match.phrase() && snapshot.buckets_[match.index] == 0)
                    result->push_back(match.index);
    }
    auto kept = std::make_shared<const std::vector<Match>>(std::move(graded.matches));
    if (whole)
        result = ranked(snapshot, *kept);
    remember(snapshot, std::move(prepared), std::move(kept), graded.through);
    return result;
}

void ClipSearchIndex::remember(const Snapshot& snapshot, SearchQuery query,
                               std::shared_ptr<const std::vector<Match>> matches, std::uint32_t through)
{
    if (through == 0)
        return;
    const std::lock_guard lock(recentLock_);
    // Matches of an older snapshot answer nothing any more.
    if (snapshot.version != versions_.load())
        return;
    std::erase_if(recent_, [&](const Remembered& r) { return r.version != snapshot.version; });
    const auto same = std::find_if(recent_.begin(), recent_.end(), [&](const Remembered& r) {
        return r.query.foldedPhrase == query.foldedPhrase && r.query.foldedWords == query.foldedWords;
    });
    if (same != recent_.end()) {
        if (same->through > through)
            return;
        recent_.erase(same);
    }
    if (recent_.size() >= rememberedQueries)
        recent_.pop_front();
    recent_.push_back({snapshot.version, std::move(query), std::move(matches), through});
}

std::vector<const ClipItem*> ClipSearchIndex::matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                             const Calendar& calendar, const ListJournal* journal)
{
    std::vector<const ClipItem*> result;
    if (UnicodeText::trimmed(query).empty()) {
        result.reserve(items.size());
        for (const auto& item : items)
            result.push_back(&item);
        return result;
    }
    const auto prepared = snapshot(items, now, calendar, journal);
    const auto positions = rank(*prepared, query);
    result.reserve(positions->size());
    for (const std::uint32_t i : *positions)
        result.push_back(&items[i]);
    return result;
}

}
