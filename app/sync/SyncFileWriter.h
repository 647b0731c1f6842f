#pragma once
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace morvel {

// Writes one file privately and atomically on a thread of its own, so that the main thread waits neither
// for encoding nor for the disk. The content comes from a function run on that thread (over copies the
// caller made). Only the newest waits: a write queued while another is pending replaces it. Destruction
// writes what is still waiting. Content that comes out as nothing leaves the file as it was.
class SyncFileWriter {
public:
    explicit SyncFileWriter(QString path);
    ~SyncFileWriter();
    SyncFileWriter(const SyncFileWriter&) = delete;
    SyncFileWriter& operator=(const SyncFileWriter&) = delete;

    void write(std::function<std::optional<std::string>()> content);
    // Returns once everything queued before the call is on disk (for tests).
    void drain();

private:
    void run();

    QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::function<std::optional<std::string>()> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}
