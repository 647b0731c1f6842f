#include "app/store/ClipSearch.h"
#include "app/store/ClipSearchIndex.h"

#include "core/base/DateFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace morvel {
namespace {

const Calendar kCalendar("UTC", "en_US");
constexpr Instant kNow = 800000000;

ClipItem textClip(std::string text, std::optional<std::string> note = std::nullopt)
{
    ClipItem item;
    item.id = Uuid::random();
    item.content = ClipContent::makeText(std::move(text));
    item.editDetails().note = std::move(note);
    item.timestamp = kNow - 10;
    return item;
}

// Which places a filter lets through: all but every third.
std::vector<bool> everyThirdLeftOut(std::size_t places)
{
    std::vector<bool> kept(places);
    for (std::size_t i = 0; i < places; ++i)
        kept[i] = i % 3 != 0;
    return kept;
}

std::vector<std::string> found(const ClipList& items, const char* query)
{
    std::vector<std::string> texts;
    for (const auto& item : ClipSearch::matchingSearch(items, query, kNow, kCalendar))
        texts.push_back(std::string(item.content.isText() ? item.content.text() : item.content.originalName()));
    return texts;
}

TEST(ClipSearchTest, PhraseMatchesComeFirstThenWordMatchesBySpread)
{
    const ClipList items{
        textClip("alpha " + std::string(4990, 'x') + " beta"),  // words, 5000 characters
        textClip("beta then alpha"),                            // words, short
        textClip("unrelated", "alpha beta"),                    // phrase in the note
        textClip("alpha only"),
    };
    EXPECT_EQ(found(items, "alpha beta"),
              (std::vector<std::string>{"unrelated", "beta then alpha", std::string(items[0].content.text())}));
    EXPECT_EQ(found(items, " \n ").size(), 4u);
    EXPECT_TRUE(found(items, "gamma").empty());
    // One word and a note: both fields of one clip count.
    EXPECT_EQ(found({textClip("the alpha", "beta note")}, "alpha beta").size(), 1u);
}

TEST(ClipSearchTest, EachKindIsFoundByItsOwnFields)
{
    ClipItem file;
    file.content = ClipContent::makeFile("0A1B.pdf", "Quarterly report.pdf");
    ClipItem picture;
    picture.content = ClipContent::makeImage("P.png");
    picture.editDetails().imageTags = "sunset";
    picture.editDetails().imageOCRText = "# Invoice\ntotal due";
    picture.timestamp = kNow - 600;
    ClipItem link = textClip("https://example.com");
    link.editDetails().linkTitle = "Example Domain";
    link.editDetails().linkSiteName = "Sitename";

    EXPECT_EQ(ClipSearch::searchFields(file, kNow, kCalendar).size(), 7u);
    EXPECT_EQ(ClipSearch::searchFields(picture, kNow, kCalendar).size(), 9u);
    EXPECT_EQ(ClipSearch::searchFields(link, kNow, kCalendar).size(), 12u);

    struct Case {
        const ClipItem& item;
        const char* query;
        bool found;
    } cases[] = {
        {file, "quarterly", true},  {file, "0A1B", false},      {picture, "sunset", true},
        {picture, "invoice", true}, {picture, "10m ago", true}, {link, "example domain", true},
        {link, "sitename", false},  {link, "just now", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ClipSearch::matchingSearch({c.item}, c.query, kNow, kCalendar).size(), c.found ? 1u : 0u);
    }
}

TEST(ClipSearchTest, RelativeDescriptionBoundaries)
{
    struct Case {
        double age;
        const char* text;
    } cases[] = {
        {-100, "just now"},  {59.9, "just now"}, {60, "1m ago"},       {479, "7m ago"},
        {3599.9, "59m ago"}, {3600, "1h ago"},   {86399.9, "23h ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(ClipSearch::relativeDescription(kNow - c.age, kNow, kCalendar), c.text);
    }
    EXPECT_EQ(ClipSearch::relativeDescription(kNow - 86400, kNow, kCalendar),
              DateFormat::styled(kNow - 86400, DateFormat::Style::shortStyle, DateFormat::Style::shortStyle, kCalendar,
                                 "en_US"));
}

}
}

namespace morvel {
namespace {

// The ids of a result, of the index (pointers) or of ClipSearch (clips).
template <class List>
std::vector<Uuid> idsOf(const List& list)
{
    std::vector<Uuid> result;
    for (const auto& item : list) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>)
            result.push_back(item->id);
        else
            result.push_back(item.id);
    }
    return result;
}

TEST(ClipSearchIndexTest, AgreesWithTheSearchAndFollowsChanges)
{
    ClipList items{textClip("alpha " + std::string(300, 'x') + " beta"), textClip("beta then alpha"),
                   textClip("unrelated", "alpha beta"), textClip("alpha only")};
    ClipSearchIndex index;
    for (const char* query : {"alpha beta", "alpha", "nothing", " "}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(idsOf(index.matchingSearch(items, query, kNow, kCalendar)),
                  idsOf(ClipSearch::matchingSearch(items, query, kNow, kCalendar)));
    }
    items[3].editDetails().note = "gamma";
    EXPECT_TRUE(index.matchingSearch(items, "gamma", kNow, kCalendar).empty());
    index.itemsChanged();
    EXPECT_EQ(index.matchingSearch(items, "gamma", kNow, kCalendar).size(), 1u);
}

// Age texts are those of the moment of the search, however recently the index last looked at the
// clips: checked against ClipSearch as the clock runs past the moments the texts change.
TEST(ClipSearchIndexTest, AgeTextsAreThoseOfTheMomentOfTheSearch)
{
    ClipList items;
    for (const double age : {0.0, 30.0, 59.5, 119.0, 3590.0, 86390.0}) {
        ClipItem picture;
        picture.id = Uuid::random();
        picture.content = ClipContent::makeImage("p.png");
        picture.timestamp = kNow - age;
        items.push_back(std::move(picture));
    }
    ClipSearchIndex index;
    for (const double later : {0.0, 0.4, 0.6, 1.0, 10.0, 30.0, 59.0, 60.5, 61.0, 120.0, 3600.0, 86400.0}) {
        const Instant now = kNow + later;
        for (const char* query : {"just now", "1m ago", "2m ago", "3m ago", "59m ago", "1h ago", "23h ago", "ago"}) {
            SCOPED_TRACE(std::to_string(later) + " s later: " + query);
            EXPECT_EQ(idsOf(index.matchingSearch(items, query, now, kCalendar)),
                      idsOf(ClipSearch::matchingSearch(items, query, now, kCalendar)));
        }
    }
}

// The index's shortcuts (kept matches of earlier queries, graded again or given back) give the
// answers of the plain index and of ClipSearch, set and order, along typed sequences.
TEST(ClipSearchIndexTest, ShortcutsAnswerAsThePlainSearchAlongTypedSequences)
{
    const char* const vocabulary[] = {
        "caf\u00E9", "cafe",  "Cr\u00E8me", "br\u00FBl\u00E9e",  "Stra\u00DFe", "strasse", "na\u00EFve",     "invoice",
        "total",     "to",    "t",          "\u0130stanbul",     "\uAC00",      "\uAC01",  "e\u0301t\u00E9", "report",
        "draft",     "alpha", "beta",       "\u00C5ngstr\u00F6m"};
    std::mt19937_64 random(5);
    const auto pick = [&] { return std::string(vocabulary[random() % std::size(vocabulary)]); };
    const auto phrase = [&](int words) {
        std::string text;
        for (int i = 0; i < words; ++i) {
            text += i ? (random() % 5 == 0 ? "\n" : " ") : "";
            text += pick();
        }
        return text;
    };
    ClipList items;
    for (int i = 0; i < 20000; ++i) {
        const auto kind = random() % 10;
        if (kind < 7) {
            // Short and long texts, so every spread bucket is ranked.
            auto item = textClip(kind == 0 ? phrase(2) + std::string(300 + random() % 2000, 'x') + phrase(2)
                                           : phrase(1 + static_cast<int>(random() % 6)),
                                 random() % 4 == 0 ? std::optional(phrase(2)) : std::nullopt);
            item.timestamp = kNow - static_cast<double>(random() % 200000);
            items.push_back(std::move(item));
        } else if (kind < 9) {
            ClipItem item;
            item.id = Uuid::random();
            item.content = ClipContent::makeFile("f.pdf", phrase(2) + ".pdf");
            item.timestamp = kNow - static_cast<double>(random() % 200000);
            items.push_back(std::move(item));
        } else {
            ClipItem item;
            item.id = Uuid::random();
            item.content = ClipContent::makeImage("p.png");
            item.editDetails().imageTags = phrase(1);
            item.timestamp = kNow - static_cast<double>(random() % 200000);  // age texts: "3h ago", dates
            items.push_back(std::move(item));
        }
    }
    const auto ids = [](const std::vector<const ClipItem*>& list) {
        std::vector<Uuid> result;
        for (const ClipItem* item : list)
            result.push_back(item->id);
        return result;
    };
    const std::vector<std::vector<const char*>> sequences{
        {"c", "ca", "caf", "cafe", "cafe ", "cafe c", "cafe cr", "cafe cre", "cafe creme"},      // typing forward
        {"invoice", "invoic", "invoi", "invo", "inv", "in", "i", "in", "inv"},                   // deleting, retyping
        {"invoice to", "invoice t", "invoice ", "invoice", "invoice total", "invoice to"},       // words come and go
        {"total", "report", "repo", "draft", "dra", "alpha", "alphabeta", "alpha beta"},         // replacing
        {"e", "\u00E9", "e\u0301", "\u00E9t", "e\u0301t\u00E9", "ete", "ETE", "\u00C9T\u00C9"},  // diacritics and case
        {"stra", "stras", "strass", "strasse", "stra\u00DF", "stra\u00DFe", "STRASSE"},          // folding that grows
        {"\u0130", "\u0130s", "istanbul", "\u0130STANBUL", "i\u0307stanbul"},                    // dotted capital I
        {"\uAC00", "\uAC00\u11A8", "\uAC01", "\uAC00"},                                          // Hangul composing
        {"a b", "a be", "a bet", "alp bet", "beta alpha", "alpha beta x", "alpha beta"},         // multi-word
        {"to t", "t to", "to", "t", "o t", "t o"},                                               // overlapping words
        {"na", "nai", "na\u00EF", "naive", "na\u00EFve cr\u00E8me", "naive  creme", "naive\tcreme"},  // spacing
        {"\u0301", "\u0301 cafe", "cafe \u0301", "cafe", " ", "cafe", "ago", "h ago", "3h ago"},  // marks, blanks, ages
        {"x", "xx", "3", "3h", "q", "T", "\u00E9", ".", "\n"},  // one letter, digit or sign, then grown
    };
    // One pair of indexes for all sequences (folding 20,000 clips takes a while), so the fast one
    // also meets queries kept from the sequences before.
    ClipSearchIndex fast;
    ClipSearchIndex plain;
    plain.setShortcuts(false);
    for (const auto& sequence : sequences) {
        for (const char* query : sequence) {
            SCOPED_TRACE(std::string("query \"") + query + "\" in the sequence from \"" + sequence.front() + "\"");
            const auto expected = ids(plain.matchingSearch(items, query, kNow, kCalendar));
            ASSERT_EQ(ids(fast.matchingSearch(items, query, kNow, kCalendar)), expected);
        }
    }
    // The plain index itself agrees with ClipSearch on a few of them.
    for (const char* query : {"cafe creme", "e\u0301t\u00E9", "alpha beta", "3h ago"}) {
        SCOPED_TRACE(query);
        std::vector<Uuid> expected;
        for (const auto& item : ClipSearch::matchingSearch(items, query, kNow, kCalendar))
            expected.push_back(item.id);
        EXPECT_EQ(ids(plain.matchingSearch(items, query, kNow, kCalendar)), expected);
    }
}

// A text's folding is kept as where it differs from the text (but at the top of the list): the
// answers, set and order, are still those of ClipSearch, for texts of every script and fold beside
// notes and summaries (the fields folded before and after the text), with queries found in the
// text, beside it and across.
TEST(ClipSearchIndexTest, TextsOfEveryScriptAnswerAsThePlainSearch)
{
    const char* const texts[] = {
        "Caf\u00E9 with M\u00FCller, na\u00EFve r\u00E9sum\u00E9 for \u20AC120.50",
        "cafe e\u0301te\u0301 plain",
        "\u0130stanbul and \u0131s\u0131k, I\u0307ZMIR",
        "Stra\u00DFe and STRASSE \u1E9E",
        "\u0391\u0398\u0397\u039D\u0391 \u03A3\u039F\u03A6\u039F\u03A3 \u03C3\u03BF\u03C6\u03CC\u03C2",
        "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD and \u0645\u064E\u0631\u062D\u064E\u0628\u064B\u0627",
        "\U0001F469\u200D\U0001F4BB deploy \U0001F44D\U0001F3FD",
        "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 text",
        "bad \xC3 byte \xE2\x82 and \x80 end",
        "PLAIN ASCII Invoice Total",
    };
    // (Below the clips whose folding is kept whole, with each text once there too.)
    constexpr std::size_t whole = 64;
    ClipList items;
    for (std::size_t i = 0; i < whole; ++i)
        items.push_back(textClip(i < std::size(texts) ? texts[i] : "x"));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        items.push_back(textClip(texts[i], i % 2 ? std::optional<std::string>("Note \u00C9t\u00E9") : std::nullopt));
        if (i % 3 == 0)
            items.back().editDetails().summary = "summary caf\u00E9 END";
    }
    ClipSearchIndex fast;
    ClipSearchIndex plain;
    plain.setShortcuts(false);
    for (ClipSearchIndex* index : {&fast, &plain})
        index->setWholeClips(whole);
    for (const char* query : {"cafe",
                              "caf\u00E9",
                              "CAFE",
                              "m\u00FCller",
                              "MULLER",
                              "resume",
                              "\u20AC120",
                              "ete",
                              "\u00C9T\u00C9",
                              "istanbul",
                              "\u0130STANBUL",
                              "isik",
                              "izmir",
                              "strasse",
                              "stra\u00DF",
                              "\u03C3\u03BF\u03C6\u03BF\u03C2",
                              "\u0398\u0397\u039D",
                              "\u05E9\u05DC\u05D5\u05DD",
                              "\u0645\u0631\u062D\u0628\u0627",
                              "\U0001F469\u200D\U0001F4BB",
                              "\U0001F44D",
                              "\u65E5\u672C",
                              "\u30C6\u30AD",
                              "\uFFFD",
                              "byte and",
                              "invoice total",
                              "plain",
                              "note cafe",
                              "end summary",
                              "e",
                              "\u00E9",
                              "t",
                              "cafe deploy"}) {
        SCOPED_TRACE(query);
        const auto expected = idsOf(ClipSearch::matchingSearch(items, query, kNow, kCalendar));
        EXPECT_EQ(idsOf(plain.matchingSearch(items, query, kNow, kCalendar)), expected);
        EXPECT_EQ(idsOf(fast.matchingSearch(items, query, kNow, kCalendar)), expected);
    }
}

// The head of a ranking is the first of the whole ranking among the places let through, however
// few are wanted, whether the grading stopped early or went through every clip.
TEST(ClipSearchIndexTest, TheHeadOfARankingIsItsStart)
{
    ClipList items;
    std::mt19937_64 random(7);
    const char* const texts[] = {"red apple", "apple red", "a red apple pie", "apples, red ones", "pear"};
    for (int i = 0; i < 3000; ++i)
        items.push_back(textClip(texts[random() % std::size(texts)] + std::string(" ") + std::to_string(i)));
    const std::vector<bool> everyThird = everyThirdLeftOut(items.size());
    const std::vector<bool>* const everyThirdOut = &everyThird;
    ClipSearchIndex index;
    const auto snapshot = index.snapshot(items, kNow, kCalendar);
    // Typed in order, so later queries start from the matches of earlier ones.
    for (const char* query : {"red", "red apple", "red apple p", "apple red", "pear", "red 29", "plum"}) {
        for (const std::vector<bool>* kept : {static_cast<const std::vector<bool>*>(nullptr), everyThirdOut}) {
            for (const std::size_t want : {std::size_t(1), std::size_t(7), std::size_t(200), items.size()}) {
                SCOPED_TRACE(std::string(query) + (kept ? ", every third out" : "") + ", want " + std::to_string(want));
                const auto head = index.rankHead(*snapshot, query, want, kept);
                ClipSearchIndex plain;
                auto whole = *plain.rank(*plain.snapshot(items, kNow, kCalendar), query);
                if (kept)
                    std::erase_if(whole, [&](std::uint32_t i) { return !(*kept)[i]; });
                ASSERT_TRUE(head);
                if (head->complete) {
                    EXPECT_EQ(head->positions, whole);
                }
                const std::size_t shown = std::min(want, whole.size());
                ASSERT_GE(head->positions.size(), shown);
                EXPECT_EQ(std::vector(head->positions.begin(), head->positions.begin() + shown),
                          std::vector(whole.begin(), whole.begin() + shown));
            }
            index.rank(*snapshot, query);
        }
    }
}

// Over a history not folded yet, the head of a ranking folds only the batches of clips it reads,
// and is still the start of the whole ranking, which folds the rest.
TEST(ClipSearchIndexTest, TheHeadOfAnUnfoldedHistoryFoldsOnlyWhatItReads)
{
    ClipList items;
    for (std::size_t i = 0; i < 3 * ClipSearchIndex::blockClips; ++i)
        items.push_back(textClip((i % 3 == 0 ? "red apple " : "apple, red ") + std::to_string(i)));
    std::vector<bool> odd(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        odd[i] = i % 2 == 1;
    const std::vector<bool>* const oddOut = &odd;
    for (const std::vector<bool>* kept : {static_cast<const std::vector<bool>*>(nullptr), oddOut}) {
        SCOPED_TRACE(kept ? "odd places" : "every place");
        ClipSearchIndex index;
        const auto snapshot = index.snapshot(items, kNow, kCalendar);
        const auto head = index.rankHead(*snapshot, "red apple", 200, kept);
        ASSERT_TRUE(head);
        EXPECT_FALSE(head->complete);
        EXPECT_FALSE(snapshot->isReady());
        EXPECT_FALSE(snapshot->readySoon());  // the later batches are still to fold
        auto whole = *index.rank(*snapshot, "red apple");
        EXPECT_TRUE(snapshot->isReady());
        ClipSearchIndex plain;
        plain.setShortcuts(false);
        EXPECT_EQ(whole, *plain.rank(*plain.snapshot(items, kNow, kCalendar), "red apple"));
        if (kept)
            std::erase_if(whole, [&](std::uint32_t i) { return !(*kept)[i]; });
        ASSERT_EQ(head->positions.size(), 200U);
        EXPECT_EQ(head->positions, std::vector(whole.begin(), whole.begin() + 200));
    }
}

// A head graded while the history folds (some batches folded already, by a warming, and read
// through their filters) answers as the whole ranking.
TEST(ClipSearchIndexTest, AHeadWhileTheHistoryFoldsAnswersAsTheWholeRanking)
{
    ClipList items;
    constexpr std::size_t block = ClipSearchIndex::blockClips;
    for (std::size_t i = 0; i < 3 * block; ++i)
        items.push_back(textClip((i / block == 1 ? "pear "
                                  : i % 2        ? "red apple "
                                                 : "apple, red ")
                                 + std::to_string(i)));
    ClipSearchIndex plain;
    plain.setShortcuts(false);
    const auto whole = *plain.rank(*plain.snapshot(items, kNow, kCalendar), "red apple");
    const std::vector<std::vector<std::size_t>> foldedFirst = {{}, {1}, {2}, {1, 2}, {0, 1}};
    for (const auto& batches : foldedFirst) {
        SCOPED_TRACE(::testing::PrintToString(batches));
        ClipSearchIndex index;
        const auto snapshot = index.snapshot(items, kNow, kCalendar);
        for (const std::size_t batch : batches)
            snapshot->foldedAt(batch * block);
        const auto head = index.rankHead(*snapshot, "red apple", items.size(), nullptr);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->complete);
        EXPECT_EQ(head->positions, whole);
        EXPECT_EQ(*index.rank(*snapshot, "red apple"), whole);
    }
}

// Once no clip further on can hold the phrase (as the batches' filters tell), the head of a
// ranking is known from the word matches of the first rank too: grading is cut short, and the head
// is still the start of the whole ranking. The history's batches hold the phrases in the first,
// in the last, in both or nowhere; the words apart everywhere, some in long texts (a later rank).
TEST(ClipSearchIndexTest, AHeadPastEveryPhraseMatchEndsWithWordMatches)
{
    ClipList items;
    const std::size_t count = 3 * ClipSearchIndex::blockClips;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = i % 4 == 1 ? "plum " + std::string(300, 'x') + " red" : "plum, red " + std::to_string(i);
        if (i == 5 || i == 9)
            text += " red plum";
        if (i + 7 == count)
            text += " red plumage";
        items.push_back(textClip(text));
    }
    const std::vector<bool> everyThird = everyThirdLeftOut(items.size());
    const std::vector<bool>* const everyThirdOut = &everyThird;
    ClipSearchIndex plain;
    plain.setShortcuts(false);
    const auto plainSnapshot = plain.snapshot(items, kNow, kCalendar);
    struct Case {
        const char* query;
        bool complete;
    } cases[] = {
        {"plum red", false},      // no phrase match: the first word matches
        {"red plum 1", false},    // the same, of three words
        {"plum, red 40", false},  // phrase matches in the first two batches only, then word matches
        {"red plum", true},       // phrase matches in the first and the last batch
        {"red plumage", true},    // one match, in the last batch
    };
    for (const auto& c : cases) {
        for (const std::vector<bool>* kept : {static_cast<const std::vector<bool>*>(nullptr), everyThirdOut}) {
            SCOPED_TRACE(std::string(c.query) + (kept ? ", every third out" : ""));
            ClipSearchIndex index;
            const auto snapshot = index.snapshot(items, kNow, kCalendar);
            snapshot->ready();
            auto whole = *plain.rank(*plainSnapshot, c.query);
            if (kept)
                std::erase_if(whole, [&](std::uint32_t i) { return !(*kept)[i]; });
            const auto head = index.rankHead(*snapshot, c.query, 100, kept);
            ASSERT_TRUE(head);
            EXPECT_EQ(head->complete, c.complete);
            if (head->complete) {
                EXPECT_EQ(head->positions, whole);
            } else {
                ASSERT_EQ(head->positions.size(), 100U);
                EXPECT_EQ(head->positions, std::vector(whole.begin(), whole.begin() + 100));
            }
            // What the head went through is kept: the whole ranking after it answers alike.
            EXPECT_EQ(*index.rank(*snapshot, c.query), *plain.rank(*plainSnapshot, c.query));
        }
    }
}

// A history of many strides is graded on several threads: rankings and heads are still those of
// the plain reading on one thread, for phrases few clips hold (some only near the end), common
// words, words apart, letters and nothing; with and without places left out, however few rows are
// wanted; and a ranking stopped on the way answers nothing, while the next queries answer in full.
TEST(ClipSearchIndexTest, GradingSpreadOverThreadsAnswersAsThePlainReading)
{
    ClipList items;
    std::mt19937_64 random(11);
    const char* const words[] = {"invoice", "meeting", "budget", "review", "total", "draft"};
    const std::size_t count = ClipSearchIndex::spreadFrom + 2 * ClipSearchIndex::gradeStride + 123;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = std::string(words[random() % std::size(words)]) + " " + std::to_string(random() % 90) + " "
                           + words[random() % std::size(words)];
        // A rare phrase: a few near the start, more in the last strides; its words apart elsewhere.
        if (i == 17 || i == 4000 || i % 5000 == 4999 || i + 3 == count)
            text += " red plum";
        else if (i % 7001 == 0)
            text = "plum, not red: " + text;
        items.push_back(textClip(text));
    }
    const std::vector<bool> everyThird = everyThirdLeftOut(items.size());
    const std::vector<bool>* const everyThirdOut = &everyThird;
    ClipSearchIndex plain;
    plain.setShortcuts(false);
    const auto plainSnapshot = plain.snapshot(items, kNow, kCalendar);
    ClipSearchIndex index;
    const auto snapshot = index.snapshot(items, kNow, kCalendar);
    ClipSearchIndex behind;
    const auto behindSnapshot = behind.snapshot(items, kNow, kCalendar);
    for (const char* query : {"red plum", "plum red", "invoice 4", "budget 8", "invoice", "i", "7", "zzz", "red plum",
                              "red plu", "draft 1 review"}) {
        const auto whole = *plain.rank(*plainSnapshot, query);
        EXPECT_EQ(*behind.rank(*behindSnapshot, query, {}, ClipSearchIndex::Spread::background), whole) << query;
        for (const std::vector<bool>* kept : {static_cast<const std::vector<bool>*>(nullptr), everyThirdOut}) {
            auto shown = whole;
            if (kept)
                std::erase_if(shown, [&](std::uint32_t i) { return !(*kept)[i]; });
            for (const std::size_t want : {std::size_t(1), std::size_t(5), std::size_t(200), count}) {
                SCOPED_TRACE(std::string(query) + (kept ? ", every third out" : "") + ", want " + std::to_string(want));
                const auto head = index.rankHead(*snapshot, query, want, kept);
                ASSERT_TRUE(head);
                if (head->complete) {
                    EXPECT_EQ(head->positions, shown);
                } else {
                    // Cut short: exactly the rows wanted, phrase matches all.
                    ASSERT_EQ(head->positions.size(), want);
                    EXPECT_EQ(head->positions, std::vector(shown.begin(), shown.begin() + want));
                }
            }
        }
        SCOPED_TRACE(query);
        EXPECT_EQ(*index.rank(*snapshot, query), whole);
    }
    // Stopped on the way, then extended.
    for (const int asks : {0, 1, 3}) {
        SCOPED_TRACE(asks);
        index.itemsChanged();
        const auto fresh = index.snapshot(items, kNow, kCalendar);
        int asked = 0;
        const auto stopped = index.rank(*fresh, "budget", [&] { return asked++ >= asks; });
        // (Other threads may have graded every later stride before the next ask.)
        if (asks == 0) {
            EXPECT_FALSE(stopped);
        } else if (stopped) {
            EXPECT_EQ(*stopped, *plain.rank(*plainSnapshot, "budget"));
        }
        // What the stopped one went through is kept: the same query, one extending it, one it
        // does not narrow, and a head, all as the plain reading.
        for (const char* next : {"budget", "budget 1", "budg", "budget 1 total"}) {
            SCOPED_TRACE(next);
            const auto whole = *plain.rank(*plainSnapshot, next);
            const auto head = index.rankHead(*fresh, next, 5, nullptr);
            ASSERT_TRUE(head);
            const auto shown = std::min<std::ptrdiff_t>(5, std::ssize(whole));
            EXPECT_EQ(std::vector(head->positions.begin(), head->positions.begin() + shown),
                      std::vector(whole.begin(), whole.begin() + shown));
            EXPECT_EQ(*index.rank(*fresh, next), whole);
        }
    }
    // A narrowed ranking (too few candidates to spread) stopped on its second stride, then the same
    // and a longer query.
    index.itemsChanged();
    const auto fresh = index.snapshot(items, kNow, kCalendar);
    ASSERT_TRUE(index.rank(*fresh, "budget"));
    int asked = 0;
    EXPECT_FALSE(index.rank(*fresh, "budget 1", [&] { return asked++ >= 1; }));
    EXPECT_EQ(asked, 2);
    for (const char* next : {"budget 1", "budget 12"}) {
        SCOPED_TRACE(next);
        EXPECT_EQ(*index.rank(*fresh, next), *plain.rank(*plainSnapshot, next));
    }
}

// A phrase that grows letter by letter is looked for only from where its shorter self occurs:
// the same answers where the longer one occurs only later, or nowhere, in a long text.
TEST(ClipSearchIndexTest, AGrowingPhraseAnswersAsThePlainSearch)
{
    const std::string filler(100000, 'x');
    ClipList items{textClip("alpha gamma " + filler + " alpha beta " + filler),
                   textClip("alpha gamma " + filler + " beta"), textClip("beta " + filler + " alpha b"),
                   textClip("alpha be alpha bet alpha beta"), textClip("alpha")};
    ClipSearchIndex index;
    for (const char* query : {"a", "al", "alpha", "alpha ", "alpha b", "alpha be", "alpha bet", "alpha beta",
                              "alpha betax", "alpha beta", "lpha beta", "pha beta g"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(idsOf(index.matchingSearch(items, query, kNow, kCalendar)),
                  idsOf(ClipSearch::matchingSearch(items, query, kNow, kCalendar)));
    }
}

// Megabytes of texts are folded on several threads, each with the filter of its sequences: the
// answers are still those of ClipSearch, for phrases near a long text's end, phrases its filter
// rules out, and words spread over it.
TEST(ClipSearchIndexTest, LongTextsAnswerAsThePlainSearch)
{
    ClipList items;
    for (int t = 0; t < 4; ++t) {
        std::string text;
        for (int line = 0; text.size() < 2'500'000; ++line)
            text += "invoice" + std::to_string(line % 1000 + t) + " customer" + std::to_string(line % 997) + "\n";
        items.push_back(textClip(text + (t == 2 ? "closing remark" : "")));
        items.push_back(textClip("invoice 4 customer review"));
    }
    ClipSearchIndex index;
    for (const char* query : {"closing remark", "closing", "invoice 4", "customer review", "invoice3 customer",
                              "customer9 invoice4", "remark invoice", "ice3 cus", "zzz"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(idsOf(index.matchingSearch(items, query, kNow, kCalendar)),
                  idsOf(ClipSearch::matchingSearch(items, query, kNow, kCalendar)));
    }
    EXPECT_EQ(index.matchingSearch(items, "closing remark", kNow, kCalendar).size(), 1U);
}

// How many mappings of /proc/self/maps are of files in `folder`.
std::size_t mappingsIn(const QString& folder)
{
    const std::string path = QFile::encodeName(folder).toStdString() + "/";
    std::ifstream maps("/proc/self/maps");
    std::size_t count = 0;
    for (std::string line; std::getline(maps, line);)
        count += line.find(path) != std::string::npos;
    return count;
}

// Given a folder, the folded blocks are kept in the mapped pages of files without a name there, until
// the folding is let go of; read from there, texts folded whole, those kept as their delta and a
// long text's block of its own answer as ClipSearch. A folder where none can be made: the heap.
TEST(ClipSearchIndexTest, FoldedBlocksKeptInAFolderAnswerAsThePlainSearch)
{
    const char* const words[] = {"Caf\u00E9",     "M\u00DCLLER", "invoice", "Total",
                                 "\u0130stanbul", "stra\u00DFe", "draft"};
    std::mt19937_64 random(17);
    ClipList items;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        for (int w = 0; w < 40; ++w)
            text += std::string(w ? " " : "") + words[random() % std::size(words)];
        items.push_back(textClip(text, i % 5 == 0 ? std::optional<std::string>("Note \u00C9t\u00E9") : std::nullopt));
    }
    std::string longText;
    while (longText.size() < 2 * ClipSearchIndex::largeText)
        longText += "Invoice caf\u00E9 line " + std::to_string(longText.size()) + "\n";
    items.insert(items.begin() + 500, textClip(longText + "closing REMARK"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& chunkFolder : {folder.path(), folder.path() + "/missing", QString()}) {
        SCOPED_TRACE(chunkFolder.toStdString());
        ClipSearchIndex index(chunkFolder);
        index.setWholeClips(300);
        for (const char* query : {"cafe", "mull", "istanbul total", "strasse draft", "note ete", "ice t", "remark",
                                  "line 4", "caf\u00E9 line", "zzz"}) {
            SCOPED_TRACE(query);
            EXPECT_EQ(idsOf(index.matchingSearch(items, query, kNow, kCalendar)),
                      idsOf(ClipSearch::matchingSearch(items, query, kNow, kCalendar)));
        }
        // The blocks of 4,096 clips and the long text's.
        EXPECT_EQ(mappingsIn(folder.path()), chunkFolder == folder.path() ? 2u : 0u);
        index.releaseUnlessKept();
        EXPECT_EQ(mappingsIn(folder.path()), 0u);
    }
}

// After each change of the list the index folds only the new and changed clips, yet answers as
// ClipSearch over the whole list: clips come in at the front, move up, go, and change their text,
// details and time.
TEST(ClipSearchIndexTest, FollowsEachKindOfChangeOfTheList)
{
    ClipList items;
    for (int i = 0; i < 40; ++i)
        items.push_back(textClip("clip " + std::to_string(i) + (i % 3 ? " alpha" : " beta")));
    ClipItem picture;
    picture.id = Uuid::random();
    picture.content = ClipContent::makeImage("p.png");
    picture.timestamp = kNow - 30;
    items.push_back(picture);
    items.push_back(textClip(std::string(70000, 'y') + " large alpha"));  // folded on its own
    const auto fresh = [](const std::string& text) { return textClip(text); };
    const std::vector<std::pair<const char*, std::function<void(ClipList&)>>> changes{
        {"one new at the front", [&](ClipList& l) { l.push_front(fresh("new alpha")); }},
        {"two new at the front",
         [&](ClipList& l) {
             l.push_front(fresh("newer beta"));
             l.push_front(fresh("newest alpha beta"));
         }},
        {"one gone", [](ClipList& l) { l.erase(l.begin() + 5); }},
        {"two gone apart",
         [](ClipList& l) {
             l.erase(l.begin() + 30);
             l.erase(l.begin() + 3);
         }},
        {"moved to the front",
         [](ClipList& l) {
             ClipItem moved = l[20];
             l.erase(l.begin() + 20);
             l.push_front(moved);
         }},
        {"moved to the end",
         [](ClipList& l) {
             ClipItem moved = l[0];
             l.pop_front();
             l.push_back(moved);
         }},
        {"text changed", [](ClipList& l) { l[7].content = ClipContent::makeText("now gamma"); }},
        {"note added", [](ClipList& l) { l[8].editDetails().note = "gamma note"; }},
        {"note of a copy changed",
         [](ClipList& l) {
             ClipItem copy = l[9];
             copy.editDetails().note = "delta";
             l[9] = copy;
         }},
        {"a picture's time changed", [](ClipList& l) { l.back().timestamp = kNow - 7200; }},
        {"shuffled",
         [](ClipList& l) {
             std::mt19937_64 random(3);
             std::shuffle(l.begin(), l.end(), random);
         }},
        {"emptied", [](ClipList& l) { l.clear(); }},
        {"refilled", [&](ClipList& l) { l.push_back(fresh("alpha again")); }},
    };
    ClipSearchIndex index;
    for (const auto& [name, change] : changes) {
        change(items);
        index.itemsChanged();
        for (const char* query : {"alpha", "beta", "gamma", "delta", "alpha beta", "2h ago", "clip 1", "large"}) {
            SCOPED_TRACE(std::string(name) + ": " + query);
            EXPECT_EQ(idsOf(index.matchingSearch(items, query, kNow, kCalendar)),
                      idsOf(ClipSearch::matchingSearch(items, query, kNow, kCalendar)));
        }
    }
}

// A snapshot taken after a change keeps the places and folding of the clips that did not change
// and looks again only at the others, over a history of several batches: it answers as a snapshot
// made afresh, and the snapshots taken before answer as they did. So does one that the list's
// journal tells which places changed (where a change tells them).
TEST(ClipSearchIndexTest, ARefreshedSnapshotAnswersAsOneMadeAfresh)
{
    using Edits = std::optional<std::vector<ListJournal::Edit>>;
    std::mt19937_64 random(17);
    const std::vector<std::string> words{"alpha", "beta", "gamma", "delta", "invoice", "meeting"};
    int made = 0;
    const auto text = [&] {
        ++made;
        return "clip " + std::to_string(made) + " " + words[random() % words.size()] + " "
               + words[random() % words.size()];
    };
    const auto picture = [&](Instant at) {
        ClipItem item;
        item.id = Uuid::random();
        item.content = ClipContent::makeImage("p" + std::to_string(++made) + ".png");
        item.timestamp = at;
        return item;
    };
    ClipList items;
    for (int i = 0; i < 6000; ++i)
        items.push_back(i % 500 == 7 ? picture(kNow - 30 - i) : textClip(text()));
    items.push_back(textClip(std::string(70000, 'y') + " large alpha"));
    Instant now = kNow;
    const auto middle = [](ClipList& l) { return l.begin() + static_cast<std::ptrdiff_t>(l.size() / 2); };
    // Each change gives its edits (with none the list's journal is not told).
    std::vector<std::pair<std::string, std::function<Edits(ClipList&)>>> changes{
        {"new at the front",
         [&](ClipList& l) -> Edits {
             l.push_front(textClip(text()));
             return {{ListJournal::inserted(0)}};
         }},
        {"a block's worth new at the front",
         [&](ClipList& l) -> Edits {
             for (int i = 0; i < 5000; ++i)
                 l.push_front(i % 700 ? textClip(text()) : picture(now));
             return {std::vector(5000, ListJournal::inserted(0))};
         }},
        {"gone halfway",
         [&](ClipList& l) -> Edits {
             const auto place = l.size() / 2;
             l.erase(middle(l));
             return {{ListJournal::removed(place)}};
         }},
        {"the oldest gone",
         [](ClipList& l) -> Edits {
             l.pop_back();
             return {{ListJournal::removed(l.size())}};
         }},
        {"the newest gone",
         [](ClipList& l) -> Edits {
             l.pop_front();
             return {{ListJournal::removed(0)}};
         }},
        {"a note halfway",
         [&](ClipList& l) -> Edits {
             middle(l)->editDetails().note = "gamma note";
             return {{ListJournal::changed(l.size() / 2)}};
         }},
        {"a text near the bottom",
         [](ClipList& l) -> Edits {
             l[l.size() - 3].content = ClipContent::makeText("now delta");
             return {{ListJournal::changed(l.size() - 3)}};
         }},
        {"moved to a pinboard",
         [](ClipList& l) -> Edits {
             l[1234].editDetails().pinboardName = "Work";
             return {{ListJournal::changed(1234)}};
         }},
        {"moved up from halfway",
         [&](ClipList& l) -> Edits {
             const auto place = l.size() / 2;
             ClipItem moved = *middle(l);
             l.erase(middle(l));
             l.push_front(std::move(moved));
             return {{ListJournal::removed(place), ListJournal::inserted(0)}};
         }},
        {"the pictures' age texts stepped on",
         [&](ClipList&) -> Edits {
             now += 90;
             return std::nullopt;
         }},
        {"new at the front and gone at the bottom",
         [&](ClipList& l) -> Edits {
             l.push_front(textClip(text()));
             l.pop_back();
             return {{ListJournal::inserted(0), ListJournal::removed(l.size())}};
         }},
    };
    for (int k = 0; k < 40; ++k)
        changes.emplace_back("edit " + std::to_string(k), [&random](ClipList& l) -> Edits {
            const auto place = random() % l.size();
            l[place].editDetails().note = "epsilon";
            return {{ListJournal::changed(place)}};
        });
    changes.emplace_back("emptied", [](ClipList& l) -> Edits {
        l.clear();
        return {{}};
    });
    changes.emplace_back("refilled", [&](ClipList& l) -> Edits {
        l.push_back(textClip(text()));
        return {{ListJournal::inserted(0)}};
    });

    const std::vector<const char*> queries{"alpha", "gamma", "delta beta", "epsilon", "work", "1m ago", "large"};
    const ClipList first = items;
    const Instant firstNow = now;
    for (const bool journaled : {false, true}) {
        items = first;
        now = firstNow;
        ListJournal list;
        list.record({}, items.size());
        const ListJournal* journal = journaled ? &list : nullptr;
        ClipSearchIndex index;
        index.snapshot(items, now, kCalendar, journal)->ready();
        for (std::size_t step = 0; step < changes.size(); ++step) {
            const auto& [label, change] = changes[step];
            const std::string name = (journaled ? "journaled, " : "") + label;
            const auto before = index.snapshot(items, now, kCalendar, journal);
            const auto answeredBefore = index.rank(*before, "alpha");
            if (const auto edits = change(items))
                list.record(*edits, items.size());
            index.itemsChanged();
            const auto snapshot = index.snapshot(items, now, kCalendar, journal);
            if (step % 2)
                snapshot->ready();
            std::vector<Uuid> ids;
            for (const ClipItem& item : items)
                ids.push_back(item.id);
            ASSERT_EQ(snapshot->ids, ids) << name;
            EXPECT_EQ(index.rank(*before, "alpha"), answeredBefore) << name;
            // Every query of the single edits would cost as much as all the others.
            if (label.starts_with("edit ") && label != "edit 39")
                continue;
            ClipSearchIndex afresh;
            afresh.setShortcuts(false);
            const auto plain = afresh.snapshot(items, now, kCalendar);
            for (const char* query : queries) {
                SCOPED_TRACE(name + ": " + query);
                EXPECT_EQ(index.rank(*snapshot, query), afresh.rank(*plain, query));
            }
        }
    }
}

// What the index keeps of each clip follows the journal's edits: after changes it told, a look
// at every clip (nothing told) finds every clip as it was folded, and folds none again.
TEST(ClipSearchIndexTest, ClipsToldByTheJournalAreKnownAtTheNextFullLook)
{
    ClipList items;
    for (int i = 0; i < 3000; ++i)
        items.push_back(textClip("clip " + std::to_string(i) + " " + std::string(200, 'x')));
    ListJournal journal;
    journal.record({}, items.size());
    ClipSearchIndex index;
    index.snapshot(items, kNow, kCalendar, &journal)->ready();
    const auto tell = [&](std::vector<ListJournal::Edit> edits) {
        journal.record(edits, items.size());
        index.itemsChanged();
        index.snapshot(items, kNow, kCalendar, &journal)->ready();
    };
    const auto at = [&](std::size_t place) { return items.begin() + static_cast<std::ptrdiff_t>(place); };
    items.push_front(textClip("new at the front"));
    tell({ListJournal::inserted(0)});
    ClipItem moved = items[1500];
    items.erase(at(1500));
    items.push_front(std::move(moved));
    tell({ListJournal::removed(1500), ListJournal::inserted(0)});
    items.erase(at(700));
    items.insert(at(900), textClip("new in the middle"));
    tell({ListJournal::removed(700), ListJournal::inserted(900)});
    items[42].editDetails().note = "a note";
    items.pop_back();
    tell({ListJournal::changed(42), ListJournal::removed(items.size())});

    index.itemsChanged();
    const auto looked = index.snapshot(items, kNow, kCalendar);
    EXPECT_TRUE(looked->readySoon()) << "every clip was found as it was folded";
    std::vector<Uuid> ids;
    for (const ClipItem& item : items)
        ids.push_back(item.id);
    EXPECT_EQ(looked->ids, ids);
}

// A folding made by searches alone goes with releaseUnlessKept(): the next snapshot is a new one,
// folded again, and answers as before. One that warm() asked for stays.
TEST(ClipSearchIndexTest, ReleasesAFoldingThatNothingKeeps)
{
    const ClipList items{textClip("alpha beta"), textClip("beta only"), textClip("gamma")};
    for (const bool warmed : {false, true}) {
        SCOPED_TRACE(warmed);
        ClipSearchIndex index;
        if (warmed)
            index.warm(&index, items, kNow, kCalendar, [](std::function<void()> job) { job(); });
        const auto found = idsOf(index.matchingSearch(items, "beta", kNow, kCalendar));
        ASSERT_EQ(found.size(), 2u);
        const auto folded = index.snapshot(items, kNow, kCalendar);
        index.releaseUnlessKept();
        EXPECT_EQ(index.snapshot(items, kNow, kCalendar) == folded, warmed);
        EXPECT_EQ(idsOf(index.matchingSearch(items, "beta", kNow, kCalendar)), found);
    }

    // Held by two: the first to let go leaves it to the other.
    ClipSearchIndex index;
    const int popup = 0;
    const int library = 0;
    for (const int* holder : {&popup, &library, &popup})
        index.warm(holder, items, kNow, kCalendar, [](std::function<void()> job) { job(); });
    const auto folded = index.snapshot(items, kNow, kCalendar);
    index.letGo(&popup);
    EXPECT_EQ(index.snapshot(items, kNow, kCalendar), folded);
    index.letGo(&library);
    EXPECT_FALSE(index.holdsFolding());
}

// A snapshot's folding can run on another thread while the owner of the list changes the clips:
// it folds the clips as they were when it was taken, and the next snapshot sees the changes. A
// search that comes before a warming's folding has run does the folding itself, once.
TEST(ClipSearchIndexTest, FoldsElsewhereWhileTheClipsChange)
{
    ClipList items;
    for (int i = 0; i < 3000; ++i)
        items.push_back(textClip("clip " + std::to_string(i), "first"));
    ClipSearchIndex index;
    std::vector<std::function<void()>> held;
    index.warm(&index, items, kNow, kCalendar, [&](std::function<void()> job) { held.push_back(std::move(job)); });
    ASSERT_EQ(held.size(), 1u);
    const auto before = index.snapshot(items, kNow, kCalendar);
    // Folding on another thread while every note changes here.
    std::thread folding(held.front());
    for (auto& item : items)
        item.editDetails().note = "second";
    items[0].content = ClipContent::makeText("clip renamed");
    folding.join();
    held.front()();  // done already: nothing more
    EXPECT_EQ(index.rank(*before, "first")->size(), items.size());
    EXPECT_TRUE(index.rank(*before, "second")->empty());
    EXPECT_TRUE(index.rank(*before, "renamed")->empty());
    index.itemsChanged();
    EXPECT_TRUE(index.matchingSearch(items, "first", kNow, kCalendar).empty());
    EXPECT_EQ(index.matchingSearch(items, "second", kNow, kCalendar).size(), items.size());
    EXPECT_EQ(idsOf(index.matchingSearch(items, "renamed", kNow, kCalendar)), std::vector<Uuid>{items[0].id});

    // A search before the warming: it folds, and the warming's job finds nothing left to do.
    ClipSearchIndex cold;
    held.clear();
    cold.warm(&cold, items, kNow, kCalendar, [&](std::function<void()> job) { held.push_back(std::move(job)); });
    const auto snapshot = cold.snapshot(items, kNow, kCalendar);
    std::optional<std::vector<std::uint32_t>> ranked;
    std::thread search([&] { ranked = cold.rank(*snapshot, "renamed"); });
    held.front()();
    search.join();
    EXPECT_EQ(ranked, std::vector<std::uint32_t>{0});
}

}
}
