// The heap the sync coordinator holds for a long history of text clips once its first capture is
// done, with "Pinboards only": no clip goes to the server, so the replica holds none, and what remains
// is the coordinator's own snapshots and fingerprints. Against the in-memory cloud. Prints the figure.
#include "SyncDevice.h"
#include "bench/app/MixedClips.h"
#include "platform/testing/MemoryCloudDatabase.h"

#include <QGuiApplication>

#include <malloc.h>

#include <cstdio>
#include <random>

using namespace morvel;
using namespace morvel::testing;

namespace {

double heapMegabytes()
{
    malloc_trim(0);
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int clips = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::vector<std::string> texts;
    std::mt19937_64 random(11);
    std::size_t textBytes = 0;
    for (int i = 0; i < clips; ++i) {
        texts.push_back(MixedClips::realisticText(random));
        textBytes += texts.back().size();
    }
    std::printf("%d text clips, %.1f MB of text\n", clips, static_cast<double>(textBytes) / (1024.0 * 1024.0));

    auto server = std::make_shared<MemoryCloudServer>();
    SyncDevice device([server] { return std::make_shared<MemoryCloudDatabase>(server, "alice"); }, SyncCrypto::newKey(),
                      false,
                      [&](const QString& dataFolder) {
                          auto db = ClipDatabase::open((dataFolder + "/morvel.store").toStdString(), nullptr);
                          MixedClips::writeTexts(*db, texts, 800000000);
                          db->save();
                      });
    device.waitFor([&] { return device.store().items().size() == texts.size(); }, 600000);
    const double before = heapMegabytes();
    device.turnOn(SyncScope::pinboardsOnly);
    const bool done = device.waitFor([&] { return device.settled(); }, 600000);
    device.coordinator().drainStateFile();
    const double after = heapMegabytes();
    std::printf("the coordinator holds %.1f MB after its first capture%s\n", after - before,
                done ? "" : " (UNFINISHED)");
    return 0;
}
