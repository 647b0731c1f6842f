#pragma once
#include "core/images/OCRTextLayout.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MorvelOcrLine;

namespace morvel {

// What the recogniser read in a picture.
struct RecognizedText {
    bool readable = false;            // false: the picture could not be read, or the work was cancelled or cut short
    std::optional<std::string> text;  // the laid-out text; never empty
};

// Reads the text in pictures with Tesseract (a module loaded on first use) on two workers off the
// main thread: a tall picture is cut in two bands read side by side, else two pictures at once.
// Answers come on the main thread; cancelAll() and the destructor cancel what is queued or
// running, which then answers as unreadable.
class TextRecognizer final : public QObject {
    Q_OBJECT
public:
    using Result = RecognizedText;
    // Tuning: the workers, each with a Tesseract engine of its own.
    static constexpr int threads = 2;

    // The rows of a picture that one worker reads, from top up to bottom (not included).
    struct Band {
        int top = 0;
        int bottom = 0;
        bool operator==(const Band&) const = default;
    };

    static constexpr int maxSide = 2000;
    // Pictures at least this tall are read in two bands side by side when they can be cut between lines.
    static constexpr int minSplitHeight = 600;
    // A bound against pictures that never finish; work cut short is tried again later.
    static constexpr int deadlineMilliseconds = 120000;
    // Lines the recogniser is less sure of than this are taken for noise.
    static constexpr float minimumConfidence = 40;

    explicit TextRecognizer(QObject* parent = nullptr);
    ~TextRecognizer() override;

    void recognize(const QString& path, std::function<void(Result)> completion);
    void recognize(QImage image, std::function<void(Result)> completion);
    void cancelAll();

    // The parts, synchronous (the worker's steps; for tests and benchmarks).
    // The picture, or nothing when it cannot be read or is too large (readBoundedPicture).
    static std::optional<QImage> load(const QString& path);
    // At most maxSide pixels on the longer side.
    static QImage downsampled(const QImage& image);
    // The picture flattened over white, in grey.
    static QImage greyscale(const QImage& image);
    // The bands of a grey picture: cut through the middle of the tallest run of rows in its middle
    // third that cross hardly any edges (the gap between two lines); else the whole picture.
    static std::vector<Band> bands(const QImage& grey);
    // Both bands one after the other on the calling thread.
    static Result recognizeNow(const QImage& image, const std::atomic<bool>& cancelled);
    // The recognised lines as fragments: boxes normalised, origin bottom-left; lines lower than
    // 1/64 of the picture or below the confidence floor are dropped.
    static std::vector<OCRTextLayout::Fragment> fragments(const std::vector<MorvelOcrLine>& lines, int width,
                                                          int height);
    // Tesseract's names for the user's languages (LANGUAGE, LC_ALL, LANG), the first two that
    // are installed, else "eng".
    static std::vector<std::string> languages(const std::vector<std::string>& preferred,
                                              const std::function<bool(const std::string&)>& installed);

private:
    struct Batch;
    // The band's lines in the whole picture's pixels; false when the recogniser could not start,
    // was cancelled or ran past its deadline.
    static bool readBand(const QImage& grey, Band band, const std::atomic<bool>& cancelled,
                         std::vector<MorvelOcrLine>& lines);
    static Result laidOut(const std::vector<MorvelOcrLine>& lines, int width, int height);
    void start(std::function<std::optional<QImage>()> picture, std::function<void(Result)> completion);

    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

}
