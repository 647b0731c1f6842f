#pragma once
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "app/store/ClipItem.h"

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace morvel {

class ClipboardStore;

// The proportions (width ÷ height) of the pictures that size the strip's cards: a picture's from
// the size its clip keeps (else its file header), a video's from its poster frame, a link's from
// its preview picture. Unknown ones are read off the main thread; `known` follows when some have
// arrived. Main thread only.
class CardPictureSizes final : public QObject {
    Q_OBJECT
public:
    explicit CardPictureSizes(ClipboardStore& store, QObject* parent = nullptr);
    ~CardPictureSizes() override;

    // Nothing while unknown, and for clips without a picture or whose picture cannot be read (it
    // is looked for again after a change of the store).
    std::optional<double> aspect(const ClipItem& item);
    // Waits for the reads under way and takes their answers (tests).
    void waitForReads();

signals:
    void known();

private:
    enum class Source { image, video };
    struct Answer {
        std::string filename;
        std::optional<double> aspect;
    };
    void request(const std::string& filename, Source source);
    // The pictures asked for since the last turn of the event loop, read by one job.
    void startReads();
    void take(std::vector<Answer> answers);

    ClipboardStore& store_;
    QThreadPool pool_;
    std::map<std::string, std::optional<double>> aspects_;
    std::set<std::string> reading_;
    std::vector<std::pair<std::string, Source>> asked_;  // not yet handed to a read
    bool announcing_ = false;
    std::atomic<bool> closing_ = false;  // the reads under way stop
};

}
