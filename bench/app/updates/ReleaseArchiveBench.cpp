// A downloaded release archive of 30 MB (the package's size limit): checking its length and SHA-256
// against the feed, and unpacking it once checked. Both run on the thread pool while the update
// window shows "Checking the download…".
#include "app/settings/updates/ReleaseArchive.h"
#include "bench/MachineLoad.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace morvel {
namespace {

// A multiple of four, so filling the program as 32-bit words covers it exactly: 30,000,000 / 4 =
// 7,500,000 words.
constexpr qint64 programBytes = 30'000'000;

// An archive of morvel/ holding a program of random (incompressible) bytes and the marker.
struct Release {
    // Builds the archive in order: the files first, then tar over their folder, then the length
    // and SHA-256 read back from the finished archive, so that the item matches it.
    Release()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("morvel")));
        QByteArray program(programBytes, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run, and gzip cannot shrink them, so the
        // archive stays at about 30 MB.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(program.data()), programBytes / 4);
        QFile file(dir.filePath(QStringLiteral("morvel/morvel")));
        file.open(QIODevice::WriteOnly);
        file.write(program);
        // Closing writes out what is still buffered, before tar reads the file.
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        QFile marker(dir.filePath(QStringLiteral("morvel/user-install")));
        marker.open(QIODevice::WriteOnly);
        // Waits for tar to end, so the archive is whole when it is read below. With -C the entries
        // are named from morvel/ on, without the temporary folder's path.
        QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-czf"), archive(), QStringLiteral("-C"), dir.path(),
                                                  QStringLiteral("morvel")});
        QFile bytes(archive());
        bytes.open(QIODevice::ReadOnly);
        const QByteArray all = bytes.readAll();
        item = {"0.2.0",      5,
                "2026-12-01", "https://velquor.com/morvel.tar.gz",
                all.size(),   QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().toStdString()};
    }
    QString archive() const { return dir.filePath(QStringLiteral("release.tar.gz")); }

    QTemporaryDir dir;
    UpdateItem item;
};

Release& release()
{
    // Built on the first call and shared by both benchmarks, which call this before their timed
    // loops, so making the archive is not measured.
    static Release shared;
    return shared;
}

void BM_CheckDownload(benchmark::State& state)
{
    Release& r = release();
    for (auto _ : state) {
        const auto error = ReleaseArchive::check(r.archive(), r.item);
        if (error)
            state.SkipWithError("the archive did not check");
    }
    state.SetBytesProcessed(state.iterations() * r.item.length);
}
BENCHMARK(BM_CheckDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackChecked(benchmark::State& state)
{
    Release& r = release();
    for (auto _ : state) {
        // A new folder each time, so no iteration unpacks over the files of the one before.
        QTemporaryDir into;
        const auto unpacked = ReleaseArchive::unpack(r.archive(), into.path(), QStringLiteral("morvel"));
        if (unpacked.error)
            state.SkipWithError("the archive did not unpack");
        // Removed here with the clock stopped; left to the destructor, the deletion would count as
        // unpacking time.
        state.PauseTiming();
        into.remove();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnpackChecked)->Unit(benchmark::kMillisecond)->UseRealTime();

}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Printed before the benchmarks run, so the figure does not include their own load.
    std::printf("load average: %s\n", morvel::loadAverage().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
