/*
 * Gives the store tests a working clipboard store whose surroundings they control, and builders
 * for picture and file contents. A test sets the fixture's fields, calls open(), acts on the
 * store, and reads the recorded captures, log lines, notices and tips. The settings, clock,
 * clipboard and records belong to the fixture and not to the store, so they carry over when
 * restart() replaces the store. A separate access class reaches into the store for the few steps
 * that tests take directly.
 */
#pragma once
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "core/links/LinkMetadataParser.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/testing/MemoryClipboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace morvel {

// Forwards to the store's own members without checks, so a test must pass an open store.
class ClipboardStoreTestAccess {
public:
    static void setBusyTimeout(ClipboardStore& store, int milliseconds)
    {
        store.database_->setBusyTimeout(milliseconds);
    }
    static void cleanupFiles(ClipboardStore& store, const ClipItem& item) { store.cleanupFiles(item); }
    static void setLinkFetchLimits(ClipboardStore& store, LinkFetchLimits limits) { store.linkFetchLimits_ = limits; }
    static void applyImageMetadata(ClipboardStore& store, const Uuid& id, const std::optional<std::string>& ocr)
    {
        store.applyImageMetadata(id, "", ocr);
    }
    // A link's site icon fetched, as a payload file of the images folder.
    static void setLinkIcon(ClipboardStore& store, const Uuid& id, const std::string& iconFilename)
    {
        // Everything but the icon is passed empty, so the icon's filename is the only link
        // metadata this call supplies.
        store.applyLinkMetadata(id, {}, std::nullopt, iconFilename);
    }
};

}

namespace morvel::testing {

// A store on a real SQLite file in a temporary folder, with in-memory defaults, clipboard and
// clock, recording what it logs, tells and captures. restart() closes the store and opens it again
// on the same files and defaults.
class StoreFixture : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the scheduler and the defaults
    // file must stay above the defaults that are built from them.
    StoreFixture() : scheduler(1000000), defaults(std::make_unique<AppDefaults>(defaultsFile, scheduler)) {}

    StoreServices services()
    {
        // The clipboard is chosen here and offMainThread is copied below, so a test has to set
        // either one before open(); changing them later does not reach a store already built.
        StoreServices s{.defaults = *defaults,
                        .scheduler = scheduler,
                        .clipboard = realClipboard ? *realClipboard : memoryClipboard,
                        .supportRoot = root.path(),
                        .temporaryRoot = root.path() + "/run"};
        s.historyUnlimited = [this] { return unlimited; };
        s.historyLimit = [this] { return limit; };
        s.historyLimitIsUsers = [this] { return limitIsUsers; };
        s.blockSensitiveClips = [this] { return blockSensitive; };
        s.captureLog = [this](const std::function<QString()>& message) {
            // The message arrives as a function that builds it, and is built at once so that the
            // line shows the state at the time of logging.
            captureLines.push_back(message().toStdString());
        };
        s.systemLog = [this](const QString& line) { systemLines.push_back(line.toStdString()); };
        s.tipUsed = [this](HelperTip tip) { tips.push_back(tip); };
        s.linkPreviewsEnabled = [this] { return linkPreviews; };
        s.desktopSearchEnabled = [this] { return desktopSearch; };
        s.offMainThread = offMainThread;
        return s;
    }

    // Use restart() when a store is already open: the assignment builds the new store before it
    // lets go of the old one, and both would then be on the same files. If the constructor throws,
    // the pointer keeps what it held. The signals are connected after construction, so anything
    // emitted while the store is being built is not recorded.
    ClipboardStore& open()
    {
        QDir().mkpath(root.path() + "/run");
        store = std::make_unique<ClipboardStore>(services());
        QObject::connect(store.get(), &ClipboardStore::clipCaptured,
                         [this](const ClipItem& item, std::optional<Instant> at) {
                             captures.push_back({item.id, at});
                         });
        QObject::connect(store.get(), &ClipboardStore::notice,
                         [this](const QString& message, const QString&) { toasts.push_back(message.toStdString()); });
        return *store;
    }

    ClipboardStore& restart()
    {
        // The old store must be closed before the new one opens the same files. References into
        // the old store are no longer valid after this.
        store.reset();
        return open();
    }

    QString dataPath(const QString& relative) const { return root.path() + "/Morvel/" + relative; }

    // Matches a whole line exactly, not a part of one.
    bool hasLine(const std::vector<std::string>& lines, const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Follows the order of the store's items; clips that are not text appear under their payload
    // filename.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& item : store->items())
            result.push_back(std::string(item.content.isText() ? item.content.text() : item.content.filename()));
        return result;
    }

    void addText(const std::string& text)
    {
        store->addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }

    // A plain picture encoded by Qt.
    static QByteArray picture(const char* format, int width = 40, int height = 30, QColor colour = Qt::red)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    static QByteArray bigEndian32(quint32 value)
    {
        // The highest byte goes first, so 40 becomes 00 00 00 28.
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(static_cast<char>((value >> shift) & 0xFF));
        return bytes;
    }

    // A PNG chunk: length, type, data and CRC.
    static QByteArray pngChunk(const char* type, const QByteArray& data)
    {
        // The checksum covers the type and the data but not the length, and the length counts the
        // data alone.
        const QByteArray body = QByteArray(type, 4) + data;
        quint32 crc = 0xFFFFFFFF;
        // This is the usual CRC-32 taken bit by bit: it starts with all bits set and is inverted
        // at the end. Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit was set.
        for (const char c : body) {
            crc ^= static_cast<unsigned char>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        return bigEndian32(static_cast<quint32>(data.size())) + body + bigEndian32(~crc);
    }

    // A PNG whose header promises side × side RGB pixels, holding only the first rows of them: a
    // few bytes that a decoder would unpack into side² × 4 bytes.
    static QByteArray pictureBomb(int side)
    {
        // The five trailing bytes need an explicit length because three of them are zero.
        const QByteArray header = bigEndian32(static_cast<quint32>(side)) + bigEndian32(static_cast<quint32>(side))
                                  + QByteArray("\x08\x02\x00\x00\x00", 5);
        // A row is one filter byte and three bytes per pixel, so a side of 100 gives 4 * 301 =
        // 1204 bytes before compression.
        const QByteArray rows(4 * (1 + 3 * side), '\0');
        // qCompress puts a four-byte length of its own before the zlib data, which a PNG must not
        // contain, so it is cut off.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(rows).mid(4))
               + pngChunk("IEND", {});
    }

    // Replaces whatever the file held; its folder must already exist. The file is closed on
    // return, so the path can go straight into the next call.
    static QString writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    QTemporaryDir root;
    ManualScheduler scheduler;
    MemoryDefaultsFile defaultsFile;
    std::unique_ptr<AppDefaults> defaults;
    MemoryClipboard memoryClipboard;
    Clipboard* realClipboard = nullptr;  // a real clipboard instead of the in-memory one
    std::unique_ptr<ClipboardStore> store;

    // These settings are looked up through the functions in services() each time the store asks,
    // so a test may change them while the store is open.
    bool unlimited = false;
    long long limit = 50;
    bool limitIsUsers = true;
    bool blockSensitive = true;
    bool linkPreviews = false;
    bool desktopSearch = false;
    // Empty unless a test supplies one.
    std::function<void(std::function<void()> work, std::function<void()> then)> offMainThread;
    struct Capture {
        Uuid id;
        std::optional<Instant> alreadyCopiedAt;
    };
    // This list and those below are never cleared here: after restart() they still hold what the
    // earlier store reported.
    std::vector<Capture> captures;
    std::vector<std::string> captureLines;
    std::vector<std::string> systemLines;
    std::vector<std::string> toasts;
    std::vector<HelperTip> tips;
};

}
