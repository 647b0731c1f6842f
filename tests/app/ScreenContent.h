#pragma once
#include "app/store/ClipDatabase.h"
#include "app/store/ClipboardStore.h"
#include "bench/app/MixedClips.h"
#include "core/base/Instant.h"
#include "platform/testing/ManualScheduler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <string>

namespace morvel::testing {

// The content windows are drawn with in their tests, as a user has it after a while: thousands of
// everyday clips, and among the newest the clips that stretch a window: a pinboard with a long
// name, texts in Hebrew and in Arabic, a text of 5,000 lines, a big picture and a document.
struct ScreenContent {
    static constexpr const char* longBoard =
        "Quarterly planning, budget reviews and everything the finance team asked for";
    static constexpr const char* hebrew =
        "\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4 \u05E0\u05D3\u05D7\u05EA\u05D4 "
        "\u05DC\u05D9\u05D5\u05DD \u05D7\u05DE\u05D9\u05E9\u05D9 \u05D1\u05E9\u05E2\u05D4 "
        "\u05E9\u05DC\u05D5\u05E9, \u05D7\u05D3\u05E8 4B";
    static constexpr const char* arabic =
        "\u062A\u0645 \u0646\u0642\u0644 \u0627\u0644\u0627\u062C\u062A\u0645\u0627\u0639 "
        "\u0625\u0644\u0649 \u064A\u0648\u0645 \u0627\u0644\u062E\u0645\u064A\u0633 "
        "\u0627\u0644\u0633\u0627\u0639\u0629 \u0627\u0644\u062B\u0627\u0644\u062B\u0629";

    // Everyday texts, ten seconds apart, written before the store opens (as fast as a file of them
    // is read), the newest an hour before `now`.
    static void writeHistory(const QString& storeFile, int clips, Instant now)
    {
        QDir().mkpath(QFileInfo(storeFile).path());
        auto db = ClipDatabase::open(storeFile.toStdString());
        MixedClips::write(*db, clips, now - 3600, true);
        db->save();
    }

    static std::string manyLines(int lines = 5000)
    {
        std::string text;
        for (int line = 1; line <= lines; ++line)
            text += "Line " + std::to_string(line) + ": the totals of the quarter, checked against the ledger\n";
        return text;
    }

    // A photograph's size: 4000 by 3000.
    static QByteArray bigPicture()
    {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 3000);
        sky.setColorAt(0, QColor(60, 120, 200));
        sky.setColorAt(1, QColor(250, 200, 140));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(40, 90, 60));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(2000, 3400), 2600, 1200);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Copies as they arrive, a minute apart: the document is written into `folder` first. The
    // texts land in the pinboard with the long name.
    static void copy(ClipboardStore& store, ManualScheduler& scheduler, const QString& folder)
    {
        const QString report = folder + QStringLiteral("/report.txt");
        QFile file(report);
        file.open(QIODevice::WriteOnly);
        file.write("Quarterly report\n\nRevenue 1.24 M, costs 0.97 M, headcount 41.\n");
        file.close();
        store.addFile(report, std::string("Files"), std::nullopt);
        scheduler.advance(60);
        store.addImageData(bigPicture(), std::string("Image Viewer"), std::nullopt);
        scheduler.advance(60);
        std::vector<Uuid> pinned;
        for (const std::string& text : {manyLines(), std::string(arabic), std::string(hebrew)}) {
            store.addText(text, std::nullopt, std::nullopt, std::string("Text Editor"), std::nullopt);
            pinned.push_back(store.items().front().id);
            scheduler.advance(60);
        }
        store.createPinboard(longBoard);
        store.setPinboard(std::string(longBoard), pinned);
    }
};

}
