// Makes the data of a user with n made-up clips, for measuring start-up and memory with a full
// history:
//   seed_store <data home> <config home> <n> [<texts file> | --pictures <picture file>]
// writes <data home>/Morvel/morvel.store and <config home>/Morvel/defaults.json (history unlimited,
// the store's one-time jobs done). With a texts file, the clips are texts of the lengths people
// copy (MixedClips::realisticText), also written to that file, each followed by a NUL byte, for a
// peer program to take in. With --pictures, the clips are pictures, each with its own payload file
// holding the picture file's bytes.
#include "bench/app/MixedClips.h"
#include "platform/files/JsonDefaultsFile.h"

#include <QDir>
#include <QFile>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv)
{
    using namespace morvel;
    int n = -1;
    const bool pictures = argc == 6 && std::strcmp(argv[4], "--pictures") == 0;
    if ((argc != 4 && argc != 5 && !pictures)
        || std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), n).ec != std::errc() || n < 0) {
        std::fprintf(stderr, "usage: seed_store <data home> <config home> <number of clips> "
                             "[<texts file> | --pictures <picture file>]\n");
        return 2;
    }
    const QString dataFolder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Morvel");
    const QString configFolder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/Morvel");
    QDir().mkpath(dataFolder);
    QDir().mkpath(configFolder);

    std::string error;
    auto db = ClipDatabase::open((dataFolder + QStringLiteral("/morvel.store")).toStdString(), &error);
    if (!db) {
        std::fprintf(stderr, "seed_store: %s\n", error.c_str());
        return 1;
    }
    if (pictures) {
        QFile picture(QString::fromLocal8Bit(argv[5]));
        if (!picture.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "seed_store: %s cannot be read\n", argv[5]);
            return 1;
        }
        const QByteArray bytes = picture.readAll();
        QDir().mkpath(dataFolder + QStringLiteral("/images"));
        for (int i = 0; i < n; ++i) {
            ClipItem item;
            item.id = Uuid::random();
            item.timestamp = 800000000 - i * 10.0;
            item.content = ClipContent::makeImage(Uuid::random().toString() + ".png");
            item.category = ClipCategory::image;
            item.editDetails().imageFormat = "PNG";
            QFile payload(dataFolder + QStringLiteral("/images/") + QString::fromStdString(item.content.filename()));
            if (!payload.open(QIODevice::WriteOnly) || payload.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "seed_store: a payload file could not be written\n");
                return 1;
            }
            db->insert(ClipRecord::fromItem(item));
        }
    } else if (argc == 5) {
        std::mt19937_64 random(3);
        std::vector<std::string> texts;
        std::ofstream out(argv[4], std::ios::binary);
        for (int i = 0; i < n; ++i) {
            texts.push_back(MixedClips::realisticText(random));
            out << texts.back() << '\0';
        }
        if (!out.flush()) {
            std::fprintf(stderr, "seed_store: %s could not be written\n", argv[4]);
            return 1;
        }
        MixedClips::writeTexts(*db, texts, 800000000);
    } else {
        MixedClips::write(*db, n, 800000000);
    }
    if (const auto failed = db->save()) {
        std::fprintf(stderr, "seed_store: %s\n", failed->c_str());
        return 1;
    }

    nlohmann::json defaults = {{"morvel.settings.historyUnlimited", true}};
    for (const char* flag : MixedClips::oneTimeJobsDone)
        defaults[flag] = true;
    if (!JsonDefaultsFile(configFolder + QStringLiteral("/defaults.json")).save(defaults)) {
        std::fprintf(stderr, "seed_store: the defaults file could not be written\n");
        return 1;
    }
    return 0;
}
