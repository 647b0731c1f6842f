/*
 * Times how long one clip card takes to build or to take over another clip, offscreen, for short,
 * long and huge texts and for a picture. A Fixture holds the store, services, QML engine and
 * window that a card needs, and its build() makes a card and lays out its texts. BuildTimes clocks
 * each iteration by itself, so setup and deletion stay out of its counters. The last benchmarks
 * leave the card out and time the excerpt runs and the text layout alone.
 */
#include "app/cards/faces/CardExcerpt.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/faces/ClipValue.h"
#include "app/cards/faces/ExcerptText.h"
#include "app/cards/faces/RoundedPicture.h"
#include "app/cards/theme/Theme.h"
#include "app/cards/module/CardsModule.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// Building one clip card, model and face, as a strip builds a card that scrolls into view: the
// QML card is made, laid out, and its picture arrives (from the thumbnail cache when cached).
namespace morvel {
namespace {

// One QApplication serves all the benchmarks, made at the first call and never deleted. It keeps
// references to argc and argv, hence the statics, and it reads QT_QPA_PLATFORM in its constructor,
// so the variable has to be set before.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_app_cards";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        linkCardsModule();
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Members are built in the order they are declared and destroyed in reverse: the component and the
// window go before the theme and the engine, and the services before the store and the thumbnail
// cache they refer to. Keep that order when adding a member.
struct Fixture {
    Fixture() : scheduler(800000000), defaults(file, scheduler)
    {
        QDir().mkpath(root.path() + "/run");
        StoreServices s{.defaults = defaults,
                        .scheduler = scheduler,
                        .clipboard = clipboard,
                        .supportRoot = root.path(),
                        .temporaryRoot = root.path() + "/run"};
        store = std::make_unique<ClipboardStore>(std::move(s));
        services = std::make_unique<CardServices>(*store, thumbnails, scheduler);
        services->install(engine);
        window.resize(400, 300);
        component = std::make_unique<QQmlComponent>(&engine);
        component->setData("import QtQuick\nimport Morvel.Cards\n"
                           "TileView { width: 150; height: 160 }",
                           QUrl());
        // With a component that is not ready no card could be made, so the run stops here with the
        // QML error.
        if (!component->isReady())
            qFatal("%s", qPrintable(component->errorString()));
    }

    ClipItem clip(ClipContent content, ClipCategory category)
    {
        ClipItem item;
        item.id = Uuid::random();
        item.content = std::move(content);
        item.category = category;
        item.timestamp = 800000000 - 100;
        item.editDetails().sourceApp = std::string("Editor");
        return item;
    }

    // One card made and laid out; the item is handed back so the caller decides when it goes.
    QQuickItem* build(const ClipItem& item, bool expanded = false, const QString& query = {})
    {
        auto* card = qobject_cast<QQuickItem*>(
            component->createWithInitialProperties({{"item", QVariant::fromValue(ClipValue(item))},
                                                    {"theme", QVariant::fromValue(static_cast<QObject*>(&theme))},
                                                    {"isExpanded", expanded},
                                                    {"searchQuery", query}}));
        // This sets only the visual parent, which does not own the card: the caller has to delete
        // it before the fixture goes.
        card->setParentItem(window.contentItem());
        // What the window's next frame does before it draws: the texts are laid out.
        for (auto* text : card->findChildren<ExcerptText*>())
            text->ensureLaidOut();
        return card;
    }

    // Being the first member, this makes the QApplication exist before any other Qt object of the
    // fixture.
    QApplication& app = application();  // before the engine and the window
    QTemporaryDir root;
    ManualScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults;
    MemoryClipboard clipboard;
    std::unique_ptr<ClipboardStore> store;
    ThumbnailCache thumbnails;
    std::unique_ptr<CardServices> services;
    QQmlEngine engine;
    Theme theme;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
};

// Each build timed on its own: the median and the 95th percentile go out as counters (µs).
class BuildTimes {
public:
    void start() { clock_.start(); }
    void stop() { times_.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1000.0); }
    // Sorts the times in place, then picks by index: of 200 times the median is number 100 and the
    // 95th percentile number 190, counted from 0. Call it once, after the loop; with no times it
    // sets no counters.
    void report(benchmark::State& state)
    {
        std::sort(times_.begin(), times_.end());
        if (times_.empty())
            return;
        state.counters["median_us"] = times_[times_.size() / 2];
        state.counters["p95_us"] = times_[std::min(times_.size() - 1, times_.size() * 95 / 100)];
    }

private:
    QElapsedTimer clock_;
    std::vector<double> times_;
};

// Repeats a sentence of 79 characters and cuts the result to the exact length: for 800 characters,
// 11 copies make 869 and the last 69 are dropped. The sentence is plain ASCII, so bytes and
// characters are the same count.
std::string paragraph(std::size_t characters)
{
    const std::string words = "The quarterly review moved to Thursday; bring the slides and the budget sheet. ";
    std::string text;
    while (text.size() < characters)
        text += words;
    text.resize(characters);
    return text;
}

void BM_TextCardBuild(benchmark::State& state)
{
    Fixture fixture;
    const ClipItem item = fixture.clip(ClipContent::makeText(paragraph(800)), ClipCategory::text);
    BuildTimes times;
    for (auto _ : state) {
        times.start();
        QQuickItem* card = fixture.build(item);
        times.stop();
        // Deleting comes after stop(), so the counters leave it out, while the benchmark's own
        // time per iteration includes it.
        delete card;
    }
    times.report(state);
}
BENCHMARK(BM_TextCardBuild)->Unit(benchmark::kMicrosecond);

// A text card recycled for another clip, as the strip does with the cards a keystroke replaces:
// the card searched for the query takes the other clip (a text, a link) and is laid out again.
void BM_TextCardReused(benchmark::State& state)
{
    Fixture fixture;
    const ClipItem items[] = {
        fixture.clip(ClipContent::makeText(paragraph(800)), ClipCategory::text),
        state.range(0) == 0
            ? fixture.clip(ClipContent::makeText(paragraph(900)), ClipCategory::text)
            : fixture.clip(ClipContent::makeText("https://example.com/budget/2026"), ClipCategory::link)};
    QQuickItem* card = fixture.build(items[0], false, QStringLiteral("budget"));
    // Collected once, outside the timed part. The loop lays out these same items after each change
    // of clip, so it relies on the card keeping them.
    const auto texts = card->findChildren<ExcerptText*>();
    BuildTimes times;
    int k = 0;
    for (auto _ : state) {
        times.start();
        // The card was built with items[0], and k is raised before use, so the first iteration
        // sets items[1], the next items[0]: each iteration brings a real change of clip.
        card->setProperty("item", QVariant::fromValue(ClipValue(items[++k % 2])));
        for (auto* text : texts)
            text->ensureLaidOut();
        times.stop();
    }
    times.report(state);
    delete card;
}
// Argument 0 swaps two texts of 800 and 900 characters, argument 1 a text and a link, which also
// changes the category.
BENCHMARK(BM_TextCardReused)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PictureCardBuildWithCachedThumbnail(benchmark::State& state)
{
    Fixture fixture;
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = fixture.store->imageDirectory() + "/picture.png";
    image.save(path);
    bool cached = false;
    // The picture is loaded once before the timing, so the cards find it in the cache. The
    // callback sets a local flag by reference, which is why the loop below must wait for it.
    fixture.thumbnails.load(path, [&](std::optional<QImage>) { cached = true; });
    while (!cached)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const ClipItem item = fixture.clip(ClipContent::makeImage("picture.png"), ClipCategory::image);
    BuildTimes times;
    for (auto _ : state) {
        times.start();
        QQuickItem* card = fixture.build(item);
        RoundedPicture* picture = nullptr;
        for (auto* found : card->findChildren<RoundedPicture*>())
            if (!found->source().isEmpty())
                picture = found;
        // The picture's arrival counts as part of the build, so events are processed inside the
        // timed section until it reports itself loaded.
        while (!picture->loaded())
            QCoreApplication::processEvents();
        times.stop();
        delete card;
    }
    times.report(state);
}
BENCHMARK(BM_PictureCardBuildWithCachedThumbnail)->Unit(benchmark::kMicrosecond);

// The same clip as in BM_TextFaceOf20000Characters but with isExpanded set, so the difference
// between the two is the cost of expanding.
void BM_ExpandedFaceOf20000Characters(benchmark::State& state)
{
    Fixture fixture;
    const ClipItem item = fixture.clip(ClipContent::makeText(paragraph(20000)), ClipCategory::text);
    BuildTimes times;
    for (auto _ : state) {
        times.start();
        QQuickItem* card = fixture.build(item, true);
        times.stop();
        delete card;
    }
    times.report(state);
}
BENCHMARK(BM_ExpandedFaceOf20000Characters)->Unit(benchmark::kMicrosecond);

void BM_TextFaceOf20000Characters(benchmark::State& state)
{
    Fixture fixture;
    const ClipItem item = fixture.clip(ClipContent::makeText(paragraph(20000)), ClipCategory::text);
    BuildTimes times;
    for (auto _ : state) {
        times.start();
        QQuickItem* card = fixture.build(item);
        times.stop();
        delete card;
    }
    times.report(state);
}
BENCHMARK(BM_TextFaceOf20000Characters)->Unit(benchmark::kMicrosecond);

// A card of a text of 10 MB as a keystroke or a scroll makes it (its clip handed over as the
// strip's model hands it): without a search, with one that matches at the start, and with one
// that matches nothing.
void BM_TextCardOfHugeText(benchmark::State& state)
{
    Fixture fixture;
    const ClipItem item = fixture.clip(ClipContent::makeText(paragraph(10000000)), ClipCategory::text);
    const QString queries[] = {QString(), QStringLiteral("budget"), QStringLiteral("zebra")};
    // The argument picks the query. "budget" first occurs 65 characters into the text, while
    // "zebra" is not in the repeated sentence at all, so a search for it can find no early match.
    const QString& query = queries[state.range(0)];
    BuildTimes times;
    for (auto _ : state) {
        times.start();
        QQuickItem* card = fixture.build(item, false, query);
        times.stop();
        delete card;
    }
    times.report(state);
}
BENCHMARK(BM_TextCardOfHugeText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}
}

namespace morvel {
namespace {
// Only CardExcerpt::fullText with an empty query, without QML or layout, to be set beside the
// whole expanded card above.
void BM_ExpandedRunsOf20000Characters(benchmark::State& state)
{
    const std::string text = paragraph(20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(CardExcerpt::fullText(text, ""));
}
BENCHMARK(BM_ExpandedRunsOf20000Characters)->Unit(benchmark::kMicrosecond);

void BM_LayoutOf20000Characters(benchmark::State& state)
{
    // Fonts need a running QApplication, and this benchmark has no Fixture to make one.
    application();
    const QString text = QString::fromStdString(paragraph(20000));
    QFont font("Inter");
    font.setPixelSize(12);
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        double y = 0;
        // createLine returns an invalid line once the text is used up, which ends the loop. Each
        // line needs its width before its height is read, as the width decides what fits on it.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(130);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(BM_LayoutOf20000Characters)->Unit(benchmark::kMicrosecond);

// A text card's six lines of an excerpt of 600 characters, as each card a keystroke changes lays out.
void BM_SixLinesOfAnExcerpt(benchmark::State& state)
{
    application();
    ExcerptText text;
    QFont font("Inter");
    font.setPixelSize(12);
    text.setFont(font);
    text.setWidth(130);
    text.setMaximumLineCount(6);
    // Two texts, one character apart, take turns, so no iteration sets the runs that are already
    // there and the layout has new text to work on.
    const StyledRuns runs[] = {
        StyledRuns({{QString::fromStdString(paragraph(600)), StyledRun::Weight::regular, false}}),
        StyledRuns({{QString::fromStdString(paragraph(601)), StyledRun::Weight::regular, false}})};
    int k = 0;
    for (auto _ : state) {
        text.setRuns(runs[k++ % 2]);
        text.ensureLaidOut();
        benchmark::DoNotOptimize(text.lineCount());
    }
}
BENCHMARK(BM_SixLinesOfAnExcerpt)->Unit(benchmark::kMicrosecond);
}
}
