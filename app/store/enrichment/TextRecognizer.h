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

// Reads the text in pictures with Tesseract (a module loaded on first use), at most two
// pictures at once, off the main thread. Answers come on the main thread; cancelAll() and
// the destructor cancel what is queued or running, which then answers as unreadable.
class TextRecognizer final : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool readable = false;  // false: the picture could not be read, or the work was cancelled or cut short
        std::optional<std::string> text;  // the laid-out text; never empty
    };

    static constexpr int maxSide = 2000;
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
    void start(std::function<std::optional<QImage>()> picture, std::function<void(Result)> completion);

    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

}
