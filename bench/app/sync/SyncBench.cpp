// Sync against a PostgreSQL server started here (as the tests do): the first upload of 10,000 clips,
// and how long a clip copied on one computer takes to show on another (LISTEN/NOTIFY, the 600 ms
// debounce and the application's own timers included). Prints the figures; run one at a time.
#include "PostgresCluster.h"
#include "SyncDevice.h"
#include "bench/app/MixedClips.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace morvel;
using namespace morvel::testing;

namespace {

std::unique_ptr<SyncDevice> device(const PostgresCluster& cluster, const SyncBytes& key, int clips = 0)
{
    const PostgresSettings settings = cluster.settings("alice");
    return std::make_unique<SyncDevice>(
        [settings] { return std::make_shared<PostgresCloudDatabase>([settings] { return std::optional(settings); }); },
        std::optional<SyncBytes>(key), true,
        [clips](const QString& dataFolder) {
            if (clips == 0)
                return;
            auto db = ClipDatabase::open((dataFolder + "/morvel.store").toStdString(), nullptr);
            MixedClips::write(*db, clips, 800000000, true);
            db->save();
        });
}

int records(const PostgresCluster& cluster)
{
    QString count;
    cluster.psql(PostgresCluster::database, "morvel", "SELECT count(*) FROM morvel.records", &count);
    return count.toInt();
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int clips = argc > 1 ? std::atoi(argv[1]) : 10000;
    PostgresCluster cluster;
    if (!cluster.ready()) {
        std::fprintf(stderr, "the PostgreSQL server did not start\n");
        return 1;
    }
    const SyncBytes key = SyncCrypto::newKey();
    // A history of text clips of everyday length, written straight into the store.
    auto a = device(cluster, key, clips);
    QElapsedTimer timer;
    timer.start();
    a->turnOn();
    const bool uploaded = a->waitFor([&] { return a->settled() && records(cluster) >= clips + 1; }, 600000);
    const double upload = timer.elapsed() / 1000.0;
    std::printf("first upload of %d clips: %.1f s%s (target < 60 s)\n", clips, upload, uploaded ? "" : " (UNFINISHED)");

    auto b = device(cluster, key);
    b->turnOn();
    b->waitFor([&] { return b->store().items().size() == static_cast<std::size_t>(clips); }, 600000);
    std::vector<double> latencies;
    for (int round = 0; round < 15; ++round) {
        const std::string text = "latency probe " + std::to_string(round);
        timer.restart();
        a->store().addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        if (!a->waitFor([&] { return b->clip(text) != nullptr; }, 30000)) {
            std::printf("round %d: never arrived\n", round);
            continue;
        }
        latencies.push_back(timer.elapsed() / 1000.0);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        std::printf(
            "a change on A visible on B: median %.2f s, slowest %.2f s over %zu rounds (target: median < 2 s)\n",
            latencies[latencies.size() / 2], latencies.back(), latencies.size());
    return 0;
}
