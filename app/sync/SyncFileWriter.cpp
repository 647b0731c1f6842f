/*
 * Writes one file on a thread of its own, where the content is also built. Content still waiting
 * is replaced by a newer write(), so only the latest goes out. drain() blocks until nothing waits
 * or is being written, and the destructor lets waiting content finish first.
 */
#include "app/sync/SyncFileWriter.h"

#include "app/sync/SyncFiles.h"

namespace morvel {

SyncFileWriter::SyncFileWriter(QString path) : path_(std::move(path)), thread_([this] { run(); }) {}

SyncFileWriter::~SyncFileWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SyncFileWriter::write(std::function<std::optional<std::string>()> content)
{
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(content);
    }
    wake_.notify_all();
}

void SyncFileWriter::drain()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void SyncFileWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_)
            return;  // stopping with nothing left
        auto content = std::move(waiting_);
        waiting_ = nullptr;
        // Set before the lock is released, so drain() can't mistake taken content for finished.
        writing_ = true;
        lock.unlock();
        if (const auto bytes = content())
            SyncFiles::writePrivately(path_, *bytes);
        lock.lock();
        writing_ = false;
        idle_.notify_all();
    }
}

}
