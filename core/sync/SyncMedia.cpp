/*
 * Encrypts a media file into another file, and decrypts it back. Both directions take the same
 * path: read the source into memory within a size limit, run it through SyncCrypto, then replace
 * the destination in one step. Errors are returned as values, with an errno code for file errors
 * and the SyncCrypto error for the rest. The destination is not touched until the new content has
 * been written in full.
 */
#include "core/sync/SyncMedia.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace morvel {
namespace {

using Error = SyncMedia::Error;

// Owns a file descriptor and closes it on every way out of a function. A negative value stands for
// a failed open and is not closed. Copying is disabled because two owners would close the same
// number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Leaves -1 behind, so the destructor doesn't close the descriptor again.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

Error fileError(Error::Kind kind, int code) { return Error{kind, code, std::nullopt}; }

// The whole file, or an error; never more than `limit` bytes are read.
SyncResult<SyncBytes, Error> readBounded(const std::filesystem::path& path, std::int64_t limit)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return fileError(Error::Kind::read, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fileError(Error::Kind::read, errno);
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly `limit` bytes is accepted.
    if (info.st_size > limit)
        return fileError(Error::Kind::tooLarge, EFBIG);
    SyncBytes bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // A full buffer doesn't prove the end of the file, so reading goes on until read returns 0.
    // With 1000 bytes reported and a much higher limit, the buffer fills, grows to 66536, the next
    // read returns 0 and the size goes back to 1000.
    for (;;) {
        if (done == bytes.size()) {
            // The file may have grown since fstat: look for more, within the limit.
            if (static_cast<std::int64_t>(bytes.size()) >= limit) {
                // The buffer can't grow beyond the limit, so one spare byte tells a file that ends
                // exactly there from one that is too long.
                std::uint8_t probe = 0;
                const ssize_t extra = ::read(fd.get(), &probe, 1);
                if (extra < 0 && errno == EINTR)
                    continue;
                if (extra < 0)
                    return fileError(Error::Kind::read, errno);
                if (extra > 0)
                    return fileError(Error::Kind::tooLarge, EFBIG);
                break;
            }
            bytes.resize(std::min<size_t>(static_cast<size_t>(limit), bytes.size() + 65536));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fileError(Error::Kind::read, errno);
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    // Drops the unused tail, left by the last growth or by a file that shrank after fstat.
    bytes.resize(done);
    return bytes;
}

// Temporary file beside the destination (0600), written in full and flushed, then renamed over it.
SyncResult<SyncMedia::Done, Error> writeAtomically(const std::filesystem::path& destination, const SyncBytes& bytes)
{
    // The temporary file has to be in the destination's folder, because rename can't move a file
    // across file systems. A bare file name means the current folder.
    const auto folder = destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + destination.filename().string() + ".XXXXXX")).string();
    // mkostemp writes the real name into `pattern`, which the later unlink and rename rely on.
    Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return fileError(Error::Kind::write, errno);
    // The code is passed by value, so errno is captured before unlink can overwrite it.
    const auto fail = [&](int code) {
        ::unlink(pattern.c_str());
        return fileError(Error::Kind::write, code);
    };
    // write may accept fewer bytes than asked, so the loop continues from where it stopped. Empty
    // input skips it and produces an empty file.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return fail(errno);
        done += static_cast<size_t>(put);
    }
    // Must come before the rename; otherwise a crash could leave the final name pointing to
    // incomplete data.
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    // Closed by hand because the destructor would ignore an error reported by close.
    if (::close(fd.release()) != 0)
        return fail(errno);
    if (::rename(pattern.c_str(), destination.c_str()) != 0)
        return fail(errno);
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get()); // durability of the rename; the file itself is already in place
    return SyncMedia::Done{};
}

}

SyncResult<SyncMedia::Done, Error> SyncMedia::seal(const std::filesystem::path& source,
                                                   std::span<const std::uint8_t> key,
                                                   const std::filesystem::path& destination)
{
    auto plaintext = readBounded(source, maxBytes);
    if (!plaintext)
        return plaintext.error();
    auto sealed = SyncCrypto::seal(plaintext.value(), key);
    if (!sealed)
        return Error{Error::Kind::crypto, 0, sealed.error()};
    plaintext.value() = SyncBytes(); // keep the peak near twice the file
    return writeAtomically(destination, sealed.value());
}

SyncResult<SyncMedia::Done, Error> SyncMedia::open(const std::filesystem::path& source,
                                                   std::span<const std::uint8_t> key,
                                                   const std::filesystem::path& destination)
{
    // Sealed data is longer than its plaintext, so the limit is raised by the overhead; otherwise
    // a file of maxBytes could be sealed but not read back.
    auto sealed = readBounded(source, maxBytes + static_cast<std::int64_t>(SyncCrypto::overhead));
    if (!sealed)
        return sealed.error();
    auto plaintext = SyncCrypto::open(sealed.value(), key);
    // A failed decryption returns before anything is written, so an existing destination file
    // stays as it was.
    if (!plaintext)
        return Error{Error::Kind::crypto, 0, SyncCrypto::SealError(plaintext.error())};
    sealed.value() = SyncBytes();
    return writeAtomically(destination, plaintext.value());
}

}
