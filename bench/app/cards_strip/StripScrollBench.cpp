/*
 * Measures the time between frames while a strip of 100,000 clip cards is scrolled through on a
 * private X server. main starts the server, and run then builds the store, the pictures, the model
 * and the view. From there each swapped frame drives the next: the handler records the time since
 * the last swap, moves the list and asks for another frame, until the count is reached and the
 * event loop ends. The sorted times give the printed percentiles.
 */
#include "bench/MachineLoad.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/faces/ClipValue.h"
#include "app/cards/theme/Theme.h"
#include "app/cards/module/CardsModule.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "platform/process/FramePacing.h"
#include "platform/process/QuickRenderer.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/testing/PrivateXServer.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Scrolls a strip of 100,000 clips (texts, links, colours, pictures) from end to end under Xvfb
// with the xcb platform and reports the frame times: the card faces are made only for visible
// cards and recycled. Prints the load average so a busy machine shows.
namespace morvel {
namespace {

// A flat, fixed list with a single role, "item", through which the QML delegates get their
// ClipValue. Rows have no children, so a valid parent has a row count of 0.
class Clips final : public QAbstractListModel {
public:
    explicit Clips(std::vector<ClipValue> clips) : clips_(std::move(clips)) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(clips_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::UserRole || !index.isValid())
            return {};
        return QVariant::fromValue(clips_[std::size_t(index.row())]);
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "item"}}; }

private:
    std::vector<ClipValue> clips_;
};

// Of every eight clips one is a picture, one a link, one a colour and five are texts. The pictures
// are used in turn, so with 24 of them clip 192 shows the first again; the list must not be empty,
// as its size is a divisor. Each text ends in its index, which makes it unlike the others, and
// each clip is 60 older than the one before.
std::vector<ClipValue> makeClips(int n, const std::vector<std::string>& pictures)
{
    const char* texts[] = {
        "Meeting notes\nBring the slides and the printed agenda for everyone.\nRoom 4 at ten.",
        "const auto result = compute(input, options);\nif (!result)\n    return std::nullopt;",
        "The quarterly review moved to Thursday. Bring the budget sheet; we start with the roadmap.",
        "Call the plumber about the kitchen tap before Friday",
    };
    std::vector<ClipValue> clips;
    clips.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ClipItem item;
        item.id = Uuid::random();
        item.timestamp = 800000000 - i * 60;
        switch (i % 8) {
        case 0:
            item.content = ClipContent::makeImage(pictures[std::size_t(i / 8) % pictures.size()]);
            item.category = ClipCategory::image;
            break;
        case 1:
            item.content = ClipContent::makeText("https://example.com/articles/" + std::to_string(i));
            item.category = ClipCategory::link;
            item.editDetails().linkTitle = std::string("Article number ") + std::to_string(i);
            break;
        case 2:
            item.content = ClipContent::makeText("#3A7BD5");
            item.category = ClipCategory::color;
            break;
        default:
            item.content = ClipContent::makeText(std::string(texts[i % 4]) + " #" + std::to_string(i));
            item.category = ClipCategory::text;
        }
        clips.emplace_back(std::move(item));
    }
    return clips;
}

int run(int argc, char** argv)
{
    linkCardsModule();
    FramePacing::drawChangesPromptly();  // as the program does
    QApplication app(argc, argv);
    // Qt Quick's renderer has to be settled before the first window is made, so this comes ahead
    // of the view.
    QuickRenderer::chooseForDisplay();  // as the program does
    QTemporaryDir root;
    ManualScheduler scheduler(800000000);
    MemoryDefaultsFile file;
    AppDefaults defaults(file, scheduler);
    MemoryClipboard clipboard;
    QDir().mkpath(root.path() + "/run");
    StoreServices services{.defaults = defaults,
                           .scheduler = scheduler,
                           .clipboard = clipboard,
                           .supportRoot = root.path(),
                           .temporaryRoot = root.path() + "/run"};
    ClipboardStore store(std::move(services));
    ThumbnailCache thumbnails;
    CardServices cards(store, thumbnails, scheduler);

    std::vector<std::string> pictures;
    for (int i = 0; i < 24; ++i) {
        QImage image(1600, 1000, QImage::Format_RGB32);
        // 37 and 360 share no factor, so the 24 pictures all get different hues.
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        const std::string name = "picture" + std::to_string(i) + ".png";
        image.save(store.imageDirectory() + "/" + QString::fromStdString(name));
        pictures.push_back(name);
    }
    constexpr int count = 100000;
    Clips clips(makeClips(count, pictures));

    Theme theme;  // outlives the view that draws with it
    QQuickView view;
    cards.install(*view.engine());
    view.setInitialProperties({{"theme", QVariant::fromValue(static_cast<QObject*>(&theme))},
                               {"clips", QVariant::fromValue(static_cast<QObject*>(&clips))}});
    view.setSource(QUrl::fromLocalFile(MORVEL_SOURCE_DIR "/bench/app/cards_strip/StripScroll.qml"));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    view.show();
    QElapsedTimer wait;
    wait.start();
    // The window is exposed only once the X server's events are handled, so they are processed
    // here, for ten seconds at most.
    while (!view.isExposed() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    auto* list = view.rootObject()->property("list").value<QQuickItem*>();
    const double step = argc > 1 ? std::atof(argv[1]) : 40;  // pixels a frame: 2,400 px/s at 60 frames
    const int frames = argc > 2 ? std::atoi(argv[2]) : 1500;
    // With 1500 frames this is 162 * 100000 / 1500 = 10800 pixels a frame. In a group of 30
    // frames, 29 move 40 pixels each (1160) and the last jumps 10800 * 30 - 1160 = 322840,
    // together 324000; 50 groups make 16,200,000, the strip's whole length.
    const double stride = 162.0 * count / frames;  // the jump between passes, to cover the whole strip
    std::vector<double> times;
    QElapsedTimer clock;
    int frame = 0;
    double x = 0;
    // The first swap only starts the clock, so 1500 frames give 1500 times from 1501 swaps. With
    // the view as context object the handler runs on the view's thread even when the signal comes
    // from a render thread.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (frame > 0)
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        if (++frame > frames) {
            QCoreApplication::quit();
            return;
        }
        // Scroll smoothly for 30 frames, then jump on, so the pass reaches the strip's end.
        x += (frame % 30 == 0) ? stride * 30 - step * 29 : step;
        list->setProperty("contentX", std::min(x, 162.0 * count));
        // Asks for the next frame, whose swap calls this handler again. Without it the chain would
        // break and the quit above might never be reached.
        view.update();
    });
    view.update();
    app.exec();

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // Picks by index in the sorted times: of 1500, p50 is number 750 and p95 number 1425, counted
    // from 0.
    auto at = [&](double share) { return sorted[std::min(sorted.size() - 1, std::size_t(sorted.size() * share))]; };
    std::printf("strip of %d clips, %zu frames scrolled %g px each: frame time p50 %.2f ms, p95 %.2f ms, "
                "max %.2f ms (load average %s)\n",
                count, sorted.size(), step, at(0.5), at(0.95), sorted.back(), loadAverage().c_str());
    return 0;
}

}
}

// The server is started before run makes its QApplication, and it is destroyed only after run has
// returned and its window is gone.
int main(int argc, char** argv)
{
    const morvel::PrivateXServer server("1600x900x24");
    if (!server.started())
        return 1;
    return morvel::run(argc, argv);
}
