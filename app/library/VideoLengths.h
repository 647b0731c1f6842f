#pragma once
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <optional>
#include <string>
#include <unordered_map>

namespace morvel {

// The lengths of the videos the list shows ("M:SS"), each read once from its file off the main
// thread, one at a time. Main thread only.
class VideoLengths final : public QObject {
    Q_OBJECT
public:
    explicit VideoLengths(QString folder, QObject* parent = nullptr);
    ~VideoLengths() override;

    // The length of a video payload once read; nothing while it is being read (learned() follows)
    // and for a file without a readable positive length.
    std::optional<std::string> length(const std::string& filename);

signals:
    void learned();

private:
    QString folder_;
    QThreadPool pool_;
    // Nothing for a file being read or without a length.
    std::unordered_map<std::string, std::optional<std::string>> known_;
};

}
