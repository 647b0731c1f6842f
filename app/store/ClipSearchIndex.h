#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/search/TextClipSearch.h"
#include "core/search/TrigramFilter.h"
#include "core/store/ListJournal.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QThreadPool;

namespace morvel {

// The ranked search of ClipSearch, with each clip's search fields folded once and kept between
// keystrokes. The owner calls itemsChanged() whenever the list or a clip changes; the clips are
// then looked at again at the next search, and only those that are new or changed are folded.
// Age texts are those of the search's moment: a clip whose age text has stepped on since is
// folded again.
//
// A search comes in two halves: `snapshot`, on the thread that owns the list, notes the list's
// order and which clips are to be folded (it reads what they hold, which is shared and never
// changed, so the folding can happen elsewhere); `rank` folds what is still to fold and grades,
// on any thread, so a caller keeps both off its own thread. Folding is done once, by the first
// to need it; `warm` starts it at once.
//
// A long text's folded fields come with a TrigramFilter, which spares reading them for most needles
// they lack; so do a batch's (of up to `blockClips` clips) together, which spares grading the
// batch's clips for most queries none of them match.
//
// The matches of the last few queries are kept too: a query that only some kept query's matches
// can answer (TextClipSearch::narrows, as when a keystroke extends the query or takes back what
// was typed) grades only those; any other query grades every clip. A grading cut short (a head's,
// or one stopped on the way) keeps the matches of the clips it went through: a later one grades
// those and every clip after. The answers, set and order, are those of grading every clip in list
// order.
class ClipSearchIndex {
public:
    // Tuning.
    // Queries whose matches are kept: enough to take back a word typed letter by letter.
    static constexpr std::size_t rememberedQueries = 12;
    // A text from this size on is folded in a batch and a block of its own, whose folding goes when
    // the clip does; smaller folded fields are packed in blocks of `blockClips` clips, a batch each.
    static constexpr std::size_t largeText = 64 * 1024;
    static constexpr std::size_t blockClips = 4096;
    // Blocks of folded fields from this size on are kept in a chunk mapped from `chunkFolder`;
    // a smaller one (a few copies' batch) would take a page and a mapping of its own.
    static constexpr std::size_t mappedBlock = 64 * 1024;
    // Clips from the top of the list whose texts are folded whole when folded; the others' are kept
    // as their FoldDelta where that is short (see Span), which saves memory but doubles the CPU of
    // grading them: a history of 100,000 clips is graded at full speed.
    static constexpr std::size_t wholeClips = 32 * blockClips;
    // Bytes to fold from which the folding is spread over every core.
    static constexpr std::size_t worthThreads = 8 * 1024 * 1024;
    // Cores a warming leaves free for the window that shows meanwhile (its main and render
    // threads); a search that comes folds what is left on every core.
    static constexpr int coresLeftByWarming = 2;
    // Bytes still to fold that a snapshot calls ready soon.
    static constexpr std::size_t readySoonBytes = 256 * 1024;
    // How many clips are graded between two looks at whether to stop; past the first, a stride at
    // a time on each idle core when there are `spreadFrom` candidates or more (on a busy machine,
    // waiting for a helper that lost its core cost more than a smaller grading saved) and each is
    // read (not only its byte mask).
    static constexpr std::size_t gradeStride = 4096;
    static constexpr std::size_t spreadFrom = 65536;

    // A clip's folded fields (PreparedFields::folded), its spread bucket and, for a long text, the
    // filter of its folded fields; for the others, the ByteMask of their folded fields.
    // A text's folding mostly differs from the text in few places, so it is kept as its FoldDelta
    // when that is short: then `data` holds the folded fields before the text (`before` bytes),
    // those after it, then the delta (`delta` bytes), and the fields are put together when read.
    struct Span {
        const char* data = nullptr;
        std::uint32_t length = 0;
        int bucket = 0;
        const TrigramFilter* filter = nullptr;
        std::uint64_t bytes = 0;
        // The clip's text, when kept as its delta (read where it is: one look at memory less).
        const char* text = nullptr;
        std::uint32_t textLength = 0;
        std::uint32_t before = 0;
        std::uint32_t delta = 0;
        // The folded fields: where they are kept, or put together in `room`.
        std::string_view fields(std::string& room) const;
        // Whether the folded fields hold `needle` at `at`, reading only there where it can.
        bool holdsAt(std::size_t at, std::string_view needle, std::string& room) const;
    };
    class FoldBatch;
    // The clips of the list in list order: their ids, and their folded fields once `ready`.
    // Never changed once made but for its folding, done once.
    class Snapshot {
    public:
        std::uint64_t version = 0;
        std::vector<Uuid> ids;
        // Any thread: each list position's folded fields; folds what is still to fold first
        // (or waits for the thread folding it).
        // A warming folds on up to `threads` (0: as many as there are cores).
        const std::vector<const Span*>& ready(std::size_t threads = 0) const;
        // Whether what is still to fold is little (a few clips of common size), so that `ready`
        // may be asked on a thread that must not wait.
        bool readySoon() const;
        // Whether `ready` has answered: every clip folded and placed.
        bool isReady() const { return readied_.load(std::memory_order_acquire); }
        // Any thread: the folded fields at a list position, folding only its batch first.
        const Span& foldedAt(std::size_t position) const;

    private:
        friend class ClipSearchIndex;
        void foldBatches(std::size_t threads) const;
        std::shared_ptr<QThreadPool> folders_;  // the index's (a snapshot may outlive the index)
        struct Place {
            std::uint32_t batch;
            std::uint32_t slot;
        };
        std::vector<std::shared_ptr<FoldBatch>> batches_;
        std::vector<Place> places_;
        // The batches to fold when the first folding started, in the order they are taken.
        mutable std::once_flag queued_;
        mutable std::vector<FoldBatch*> toFold_;
        mutable std::atomic<std::size_t> nextToFold_{0};
        mutable std::once_flag made_;
        mutable std::atomic<bool> readied_{false};
        mutable std::vector<const Span*> order_;
        mutable std::vector<std::uint8_t> buckets_;  // each position's spread bucket, for ranking
        mutable std::vector<std::uint32_t> ends_;    // each batch's last position read, plus one (0: none)
    };

    // `chunkFolder`: where the folded blocks are kept, in the mapped pages of files without a name,
    // which the kernel can drop (MappedChunk); none, or where none can be made, in the heap.
    explicit ClipSearchIndex(QString chunkFolder = {});
    ~ClipSearchIndex();

    void itemsChanged() { stale_ = true; }
    // The thread that owns `items`: the list as of `now`, to be ranked on any thread. With the
    // list's journal, only the places it tells of are looked at again, when it knows them all
    // since the last look.
    std::shared_ptr<const Snapshot> snapshot(const ClipList& items, Instant now, const Calendar& calendar,
                                             const ListJournal* journal = nullptr);
    // How a grading spreads over the cores: on every idle one, or, in the background, on the calling
    // thread and on what time the machine's other threads leave (a ranking that nobody waits for,
    // while a frame is drawn).
    enum class Spread { everyCore, background };
    // Any thread: the list positions of the clips that match, ranked; nothing when `stop` said
    // so on the way (it is asked now and then). An empty query matches every clip in list order.
    std::optional<std::vector<std::uint32_t>> rank(const Snapshot& snapshot, std::string_view query,
                                                   const std::function<bool()>& stop = {},
                                                   Spread spread = Spread::everyCore);
    // The same, but only as far as the first `want` of the places `kept` lets through (every place
    // when null) need: grading stops once that many phrase matches are found, which come first
    // in list order, or, once no clip further on can hold the phrase (as each batch's filter of
    // its folded fields tells), that many with the word matches of the first rank. `complete` when
    // every clip was graded: then `positions` are all of rank()'s that `kept` lets through.
    struct Head {
        std::vector<std::uint32_t> positions;
        bool complete = false;
    };
    std::optional<Head> rankHead(const Snapshot& snapshot, std::string_view query, std::size_t want,
                                 const std::vector<bool>* kept, const std::function<bool()>& stop = {});
    // Both halves on the calling thread; the result points into `items` and holds while the
    // list is unchanged. `journal` as for snapshot().
    std::vector<const ClipItem*> matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                const Calendar& calendar, const ListJournal* journal = nullptr);
    // The thread that owns `items`: the snapshot, with its folding started on `run`'s thread, so
    // that the first search finds it done (or under way). The folding is kept from then on, until
    // every `holder` that warmed it lets go. `journal` as for snapshot().
    void warm(const void* holder, const ClipList& items, Instant now, const Calendar& calendar,
              const std::function<void(std::function<void()>)>& run, const ListJournal* journal = nullptr);
    // Lets the folding and the kept matches go, unless a holder keeps them: a window that
    // searched the history while nothing else keeps its folding closes without it. The next
    // search folds again. (Snapshots still held keep what they read.)
    void releaseUnlessKept();
    // `holder` no longer keeps the folding (the popup, long closed): it goes unless another
    // holder keeps it. The next search, or warm(), folds again.
    void letGo(const void* holder);
    // Whether a folding (or a snapshot to fold) is held.
    bool holdsFolding() const { return current_ != nullptr; }
    // With false, every query grades every clip, on one thread (the plain reading the fast path
    // is checked against).
    void setShortcuts(bool enabled) { shortcuts_ = enabled; }
    // How many clips from the top are folded whole (`wholeClips`), from the next folding on.
    void setWholeClips(std::size_t count) { wholeClips_ = count; }

private:
    // What is kept of a clip between looks: what its fields are read from as it was last folded
    // (held, so an edit of its details goes to a copy and shows), and where its folding is.
    // (Its id and where its folding is are the current snapshot's, at the same list position.)
    struct Entry {
        ClipContent content;
        std::shared_ptr<const ClipDetails> details;
        Instant timestamp = 0;
    };
    // A match: its place in the list and where the folded phrase first occurs in its folded
    // fields, or a place before that (`nowhere` for none: it holds every word instead).
    static constexpr std::uint32_t nowhere = UINT32_MAX;
    struct Match {
        std::uint32_t index;
        std::uint32_t phraseAt;
        bool phrase() const { return phraseAt != nowhere; }
    };
    // The matches among the list's first `through` places, in list order: of every place once
    // complete.
    struct Remembered {
        std::uint64_t version;
        SearchQuery query;
        std::shared_ptr<const std::vector<Match>> matches;
        std::uint32_t through = 0;
    };
    // What a grading reads: the matches of a query this one narrows (none: nothing known), and
    // every place from `tail` on.
    struct Candidates {
        const std::vector<Match>* known = nullptr;
        std::uint32_t tail = 0;
    };
    // What a grading found: the matches among the first `through` places (every place when it
    // was neither cut nor stopped).
    struct Graded {
        std::vector<Match> matches;
        std::uint32_t through = 0;
        bool stopped = false;
    };
    // Looks at every clip: kept entries for those unchanged, the others to a new batch. The
    // unchanged clips at the top and the bottom of the list (all but a few, as a rule) are only
    // compared; their ids and places are copied as they are.
    // With `journal`, the clips of the runs it keeps are taken as unchanged without a look.
    void refresh(const ClipList& items, Instant now, const Calendar& calendar, const ListJournal* journal);
    // The runs of the list since the last look, as far as the journal knows them and they agree
    // with the list.
    std::optional<std::vector<ListJournal::Run>> journalRuns(const ClipList& items, Instant now,
                                                             const ListJournal* journal) const;
    void dropUnreadBatches(Snapshot& snapshot);
    // `shift`: where the phrase of the query the known candidates matched lies in this query's phrase
    // (npos when it does not), so this one's phrase is looked for only where that one's occurs.
    // `lastWordGrew`: the queries' words are the same but the last, which this one extends, so a
    // candidate that held every word need only be asked for that one. With the shortcuts, a
    // phrase of one letter or digit is answered from the clips' byte masks.
    // With a `phraseLimit`, grading stops once that many phrase matches `kept` lets through are
    // found, or as many with the word matches of the first rank once no clip further on can hold
    // the phrase (`cut` then tells so). A batch's filter spares grading clips that cannot match.
    struct Cut {
        std::size_t phraseLimit = 0;  // none
        const std::vector<bool>* kept = nullptr;
        bool cut = false;
        bool withWords = false;  // cut with word matches in the head too (past every phrase match)
    };
    Graded grade(const Snapshot& snapshot, const SearchQuery& query, Candidates candidates, std::size_t shift,
                 bool lastWordGrew, const std::function<bool()>& stop, Cut* cut = nullptr,
                 Spread spread = Spread::everyCore) const;
    // Keeps what a grading found, in place of what was kept of the same query.
    void remember(const Snapshot& snapshot, SearchQuery query, std::shared_ptr<const std::vector<Match>> matches,
                  std::uint32_t through);
    // rank() and rankHead(): everything, or as far as `cut` asks.
    std::optional<std::vector<std::uint32_t>> rankUpTo(const Snapshot& snapshot, std::string_view query,
                                                       const std::function<bool()>& stop, Cut* cut, Spread spread);
    static std::vector<std::uint32_t> ranked(const Snapshot& snapshot, const std::vector<Match>& matches);

    std::vector<Entry> entries_;   // of the last look, oldest first (the other way round from its snapshot)
    std::size_t readBatches_ = 0;  // how many batches the snapshot read when they were last counted
    std::shared_ptr<const Snapshot> current_;
    std::atomic<std::uint64_t> versions_ = 0;  // the newest snapshot's
    bool stale_ = true;
    bool shortcuts_ = true;
    std::size_t wholeClips_ = wholeClips;
    const QString chunkFolder_;
    std::vector<const void*> holders_;  // of warm()
    std::optional<Instant> refreshedAt_;
    std::optional<std::uint64_t> journalSerial_;  // the journal's change the last look saw
    std::optional<Instant> nextAgeChange_;        // the first moment an age text folded here steps on
    // The kept matches, of the snapshot of their version; shared with the threads that rank.
    std::mutex recentLock_;
    std::deque<Remembered> recent_;  // newest last
    // Where a grading spreads: not the global pool, on which Qt's raster engine fills large areas
    // while a frame waits (behind a grading of a million clips, for tens of milliseconds); in the
    // background on threads of the idle priority.
    std::unique_ptr<QThreadPool> graders_;
    std::unique_ptr<QThreadPool> idleGraders_;
    // Where a folding spreads: apart from the graders, so that a head graded while the first
    // folding is under way spreads too.
    std::shared_ptr<QThreadPool> folders_;
};

}
