// The store's enrichment against the figures: recognising the text of a 1920x1080
// screenshot (time and peak memory; capture itself is not held up), one clip's update of the
// desktop search index and a search provider query over 100,000 clips.
#include "bench/ProcessMemory.h"
#include "app/store/ClipboardStore.h"
#include "app/store/DesktopSearchIndexer.h"
#include "app/store/desktopsearch/DesktopSearchDatabase.h"
#include "app/store/enrichment/TextRecognizer.h"
#include "bench/app/BenchStore.h"
#include "platform/testing/MemoryClipboard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <random>

namespace morvel {
namespace {

// A screenshot-like picture: a title bar, a sidebar and some thirty lines of text in two sizes.
QImage screenshot()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1920, 48, QColor(40, 44, 52));
    painter.fillRect(0, 48, 300, 1032, QColor(235, 237, 240));
    std::mt19937_64 random(7);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(30);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(340, 110, QStringLiteral("Quarterly report: shipping and invoices"));
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(17);
    painter.setFont(body);
    for (int line = 0; line < 30; ++line)
        painter.drawText(340, 160 + line * 29, QString::fromStdString(MixedClips::sentence(random, 12)));
    for (int item = 0; item < 20; ++item)
        painter.drawText(24, 90 + item * 44, QString::fromStdString(MixedClips::sentence(random, 2)));
    return image;
}

long long peakResidentKilobytes() { return processKilobytes("/proc/self/status", "VmHWM"); }

// As the store asks: on the recogniser's two workers, a screenshot cut in two bands read side by side.
void BM_RecognizeScreenshot(benchmark::State& state)
{
    const QImage picture = screenshot();
    TextRecognizer recognizer;
    std::size_t characters = 0;
    for (auto _ : state) {
        std::optional<TextRecognizer::Result> answer;
        recognizer.recognize(picture, [&](TextRecognizer::Result result) { answer = std::move(result); });
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        characters = answer->text ? answer->text->size() : 0;
    }
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["bands"] = static_cast<double>(TextRecognizer::bands(TextRecognizer::greyscale(picture)).size());
    state.counters["peak_MB"] = static_cast<double>(peakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_RecognizeScreenshot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same on one thread, both bands one after the other.
void BM_RecognizeScreenshotOnOneThread(benchmark::State& state)
{
    const QImage picture = screenshot();
    const std::atomic<bool> cancelled{false};
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRecognizer::recognizeNow(TextRecognizer::downsampled(picture), cancelled));
}
BENCHMARK(BM_RecognizeScreenshotOnOneThread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The capture of a screenshot returns before its text is recognised, which follows in the background.
void BM_CaptureScreenshotWithRecognition(benchmark::State& state)
{
    BenchStore<MemoryClipboard> fixture([](ClipDatabase&) {});  // an empty history
    ClipboardStore& store = *fixture.store;
    double recognisedMs = 0;
    int shot = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QImage picture = screenshot();
        ++shot;
        picture.setPixel(0, 0, qRgb(shot % 256, shot / 256, 0));  // a new picture each time
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        state.ResumeTiming();
        store.addImageData(png, std::nullopt, std::nullopt);
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        const Uuid id = store.items().front().id;
        const auto done = [&] {
            for (const auto& item : store.items())
                if (item.id == id)
                    return item.details().imageTags.has_value();
            return true;
        };
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        recognisedMs = static_cast<double>(timer.elapsed());
        state.ResumeTiming();
    }
    state.counters["text_after_ms"] = recognisedMs;
}
BENCHMARK(BM_CaptureScreenshotWithRecognition)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// An index of n clips of realistic texts, made once.
DesktopSearchDatabase& indexOf(int n)
{
    static QTemporaryDir dir;
    static std::map<int, std::unique_ptr<DesktopSearchDatabase>> made;
    auto& database = made[n];
    if (!database) {
        database = DesktopSearchDatabase::open((dir.path() + "/index-" + QString::number(n) + ".sqlite").toStdString());
        std::mt19937_64 random(3);
        std::vector<DesktopSearchItem> items;
        for (int i = 0; i < n; ++i) {
            ClipItem clip;
            clip.id = Uuid::random();
            clip.content = ClipContent::makeText(MixedClips::realisticText(random));
            clip.timestamp = 800000000 - i * 10.0;
            if (auto entry = DesktopSearchIndexer::entry(clip))
                items.push_back(std::move(*entry));
        }
        database->index(items);
    }
    return *database;
}

void BM_IndexOneClip(benchmark::State& state)
{
    DesktopSearchDatabase& database = indexOf(static_cast<int>(state.range(0)));
    std::mt19937_64 random(11);
    for (auto _ : state) {
        state.PauseTiming();
        ClipItem clip;
        clip.id = Uuid::random();
        clip.content = ClipContent::makeText(MixedClips::realisticText(random));
        state.ResumeTiming();
        // What the indexer does for one new clip: its entry, then the upsert.
        database.index({*DesktopSearchIndexer::entry(clip)});
    }
}
BENCHMARK(BM_IndexOneClip)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// Start-up indexes every clip again, into an index that mostly holds them as they are (the first
// pass, into an empty index, is given as a counter).
void BM_IndexEveryClipAgain(benchmark::State& state)
{
    QTemporaryDir dir;
    auto database = DesktopSearchDatabase::open((dir.path() + "/index.sqlite").toStdString());
    std::mt19937_64 random(5);
    ClipList clips;
    for (int i = 0; i < state.range(0); ++i) {
        ClipItem clip;
        clip.id = Uuid::random();
        clip.content = ClipContent::makeText(MixedClips::realisticText(random));
        clip.timestamp = 800000000 - i * 10.0;
        clips.push_back(std::move(clip));
    }
    const auto indexAll = [&] {
        std::vector<DesktopSearchItem> entries;
        for (const auto& clip : clips)
            if (auto entry = DesktopSearchIndexer::entry(clip))
                entries.push_back(std::move(*entry));
        database->index(entries);
    };
    QElapsedTimer first;
    first.start();
    indexAll();
    state.counters["first_ms"] = static_cast<double>(first.elapsed());
    for (auto _ : state)
        indexAll();
}
BENCHMARK(BM_IndexEveryClipAgain)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Terms as the desktop sends them while typing: a common word's first letters, a whole word,
// two words, and a word no clip holds.
void BM_ProviderQuery(benchmark::State& state)
{
    DesktopSearchDatabase& database = indexOf(100000);
    static const std::vector<std::vector<std::string>> queries{{"t"}, {"the"}, {"invoice"}, {"the", "re"}, {"zzyzx"}};
    const auto& terms = queries[static_cast<std::size_t>(state.range(0))];
    std::size_t found = 0;
    for (auto _ : state)
        found = database.search(terms, 50).size();
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel(terms.front() + (terms.size() > 1 ? " " + terms.back() : ""));
}
BENCHMARK(BM_ProviderQuery)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
