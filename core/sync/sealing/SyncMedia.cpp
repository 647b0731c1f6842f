/*
 * Streams a file through authenticated encryption in fixed-size chunks, in either direction, and
 * fingerprints files the same way. seal and open first read the form from the key, then open the
 * source with its size, start the cipher stream and write to a PendingFile. That object owns the
 * temporary file: an early return lets its destructor delete it, and only commit puts it in place
 * of the destination. The order of bytes in the two directions must stay matched: nonce, optional
 * length header, content, optional zeros, tag.
 */
#include "core/sync/sealing/SyncMedia.h"

#include "core/sync/sealing/SyncCryptoStream.h"
#include "core/sync/sealing/SyncEnvelope.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>
#include <string>

namespace morvel {
namespace {

using Error = SyncMedia::Error;
using Done = SyncMedia::Done;
using Result = SyncResult<Done, Error>;

// Size of the plain and sealed buffers in seal and open; no single put or take may be longer.
constexpr size_t chunk = 1 << 16;

Error fileError(Error::Kind kind, int code) { return Error{kind, code, std::nullopt}; }
Error cryptoError(SyncCrypto::SealError error) { return Error{Error::Kind::crypto, 0, error}; }

// Sole owner of a file descriptor. release hands it over and leaves -1 behind, so the destructor
// does not close it a second time.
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
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Reads up to `length` bytes; fewer only at the end of the file. -1 with errno on failure.
ssize_t readSome(int fd, std::uint8_t* into, size_t length)
{
    // read may deliver less than asked before the end of the file. Looping until the buffer is
    // full lets callers take a short count as the end. An error after some bytes still returns -1,
    // and the partial count is lost.
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, into + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// A source file and its size, refused above `limit`.
struct Source {
    explicit Source(int descriptor) : fd(descriptor) {}
    Descriptor fd;
    std::int64_t size = 0;
};

SyncResult<std::unique_ptr<Source>, Error> openSource(const std::filesystem::path& path, std::int64_t limit)
{
    auto source = std::make_unique<Source>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (source->fd.get() < 0)
        return fileError(Error::Kind::read, errno);
    // Asked of the open descriptor rather than the path, so the size belongs to the very file that
    // will be read, even if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(source->fd.get(), &info) != 0)
        return fileError(Error::Kind::read, errno);
    if (info.st_size > limit)
        return fileError(Error::Kind::tooLarge, EFBIG);
    source->size = info.st_size;
    return source;
}

// "<folder>/.<name>.XXXXXX", the template mkostemp fills in. Appended piece by piece: GCC 12 warns
// falsely (-Wrestrict) on "literal" + string at -O3.
std::string temporaryTemplate(const std::filesystem::path& folder, const std::filesystem::path& destination)
{
    std::string name = ".";
    name += destination.filename().string();
    name += ".XXXXXX";
    // For destination "a/b.png" this gives "a/.b.png.XXXXXX"; mkostemp requires the six X at the
    // very end.
    return (folder / name).string();
}

// A 0600 temporary file beside the destination; removed unless committed.
class PendingFile {
public:
    // The temporary file lies in the destination's own folder because rename is atomic only within
    // one file system. A destination without a folder part uses ".".
    explicit PendingFile(const std::filesystem::path& destination)
        : destination_(destination)
        , folder_(destination.has_parent_path() ? destination.parent_path() : std::filesystem::path("."))
        , path_(temporaryTemplate(folder_, destination))
        , fd_(::mkostemp(path_.data(), O_CLOEXEC))
    {
        if (fd_.get() < 0)
            error_ = errno;
    }
    ~PendingFile()
    {
        // If mkostemp failed there is no file of ours to remove, and after a commit the temporary
        // name has already been renamed away.
        if (!committed_ && !error_)
            ::unlink(path_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int error() const { return error_; }

    bool write(const std::uint8_t* bytes, size_t length)
    {
        // write may accept only part of the bytes, so the rest is offered again; an interrupted
        // call is simply repeated.
        for (size_t done = 0; done < length;) {
            const ssize_t put = ::write(fd_.get(), bytes + done, length - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                writeError_ = errno;
                return false;
            }
            done += static_cast<size_t>(put);
        }
        return true;
    }

    // Flushed, closed and renamed over the destination in one step.
    Result commit()
    {
        // The order matters: the data reaches the disk before the rename, so a crash should not
        // leave the destination's name on a half-written file. release comes before close, so the
        // destructor leaves the descriptor alone. The chain stops at the first failure, which
        // keeps its errno for the line below.
        if (::fsync(fd_.get()) != 0 || ::close(fd_.release()) != 0
            || ::rename(path_.c_str(), destination_.c_str()) != 0)
            return fileError(Error::Kind::write, errno);  // the destructor removes the temporary file
        committed_ = true;
        Descriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0)
            ::fsync(folder.get());  // durability of the rename; the file is in place already
        return Done{};
    }

    Error failure() const { return fileError(Error::Kind::write, error_ ? error_ : writeError_); }

private:
    // Members are initialised in this order, and each step needs the one before: folder_ feeds
    // path_, and mkostemp writes the final name into path_ itself.
    std::filesystem::path destination_;
    std::filesystem::path folder_;
    std::string path_;
    Descriptor fd_;
    int error_ = 0;  // the temporary file could not be made
    int writeError_ = 0;
    bool committed_ = false;
};

// The form a file's key names, and the AES key within it.
struct KeyForm {
    bool padded = false;
    std::span<const std::uint8_t> cipherKey;
};

// The size decides first: a bare key is accepted whatever its first byte is, and the longer form
// only with paddedForm in front. The returned span points into the caller's key, which must
// outlive it.
std::optional<KeyForm> formOf(std::span<const std::uint8_t> key)
{
    if (key.size() == SyncCrypto::keyBytes)
        return KeyForm{false, key};
    if (key.size() == 1 + SyncCrypto::keyBytes && key.front() == SyncMedia::paddedForm)
        return KeyForm{true, key.subspan(1)};
    return std::nullopt;
}

// Passed to authenticate when sealing and opening the padded form. Stripping the form byte from a
// key therefore does not open a padded file as a bare one: the tag fails.
constexpr std::array<std::uint8_t, 1> paddedFormByte{SyncMedia::paddedForm};

// The zeros after a file of `length` bytes and its length header, up to its bucket.
size_t paddingOf(size_t length) { return SyncEnvelope::bucket(length) - SyncEnvelope::lengthBytes - length; }

}

SyncBytes SyncMedia::newKey()
{
    // The form byte has to come first, because formOf looks for it at the front and takes the rest
    // as the cipher key.
    SyncBytes key{paddedForm};
    const SyncBytes bare = SyncCrypto::newKey();
    key.insert(key.end(), bare.begin(), bare.end());
    return key;
}

// The length header is sealed before any content is read, so it relies on the size taken when the
// source was opened; the read loop then holds the file to that size. Any return before commit
// leaves the destination untouched.
Result SyncMedia::seal(const std::filesystem::path& source, std::span<const std::uint8_t> key,
                       const std::filesystem::path& destination)
{
    const auto form = formOf(key);
    if (!form)
        return cryptoError(SyncCrypto::Failure::badKey);
    auto input = openSource(source, maxBytes);
    if (!input)
        return input.error();
    const std::int64_t size = input.value()->size;
    std::array<std::uint8_t, SyncCrypto::nonceBytes> nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        return cryptoError(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::seal, form->cipherKey, nonce);
    if (!stream || (form->padded && !stream->authenticate(paddedFormByte)))
        return cryptoError(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});
    PendingFile output(destination);
    if (output.error() || !output.write(nonce.data(), nonce.size()))
        return output.failure();

    std::vector<std::uint8_t> plain(chunk), sealed(chunk);
    // Seals `length` bytes of `plain` into the output.
    const auto put = [&](size_t length) -> std::optional<Error> {
        // The ciphertext is as long as the plaintext, so the same length serves both buffers.
        if (!stream->update({plain.data(), length}, sealed.data()))
            return cryptoError(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});
        if (!output.write(sealed.data(), length))
            return output.failure();
        return std::nullopt;
    };
    if (form->padded) {
        // The cast loses nothing: openSource has already held size to maxBytes, far below 2^32.
        SyncEnvelope::frameLength(static_cast<std::uint32_t>(size),
                                  std::span(plain).first<SyncEnvelope::lengthBytes>());
        if (const auto failed = put(SyncEnvelope::lengthBytes))
            return *failed;
    }
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = readSome(input.value()->fd.get(), plain.data(), plain.size());
        if (got < 0)
            return fileError(Error::Kind::read, errno);
        if (got == 0)
            break;
        // The bare form seals no length, so it accepts a changed size up to maxBytes; the padded
        // form needs the exact count.
        total += got;
        if (total > maxBytes)  // grew while being read
            return fileError(Error::Kind::tooLarge, EFBIG);
        if (form->padded && total > size)  // the sealed length would be wrong
            return fileError(Error::Kind::read, EAGAIN);
        if (const auto failed = put(static_cast<size_t>(got)))
            return *failed;
    }
    if (form->padded) {
        // Growth was caught in the loop, so a difference here means that the file shrank.
        if (total != size)
            return fileError(Error::Kind::read, EAGAIN);
        // plain still holds file content from the last read and must be cleared before it serves
        // as padding. One fill is enough, as put only reads from it.
        std::fill(plain.begin(), plain.end(), 0);
        // A file of 5000 bytes has bucket 5120 and gets 5120 - 4 - 5000 = 116 zeros in one piece.
        // A file of exactly maxBytes gets 1048572, written in 16 pieces.
        for (size_t zeros = paddingOf(static_cast<size_t>(size)); zeros > 0;) {
            const size_t length = std::min(zeros, chunk);
            if (const auto failed = put(length))
                return *failed;
            zeros -= length;
        }
    }
    std::array<std::uint8_t, SyncCrypto::tagBytes> tag{};
    if (!stream->finishSealing(tag))
        return cryptoError(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});
    if (!output.write(tag.data(), tag.size()))
        return output.failure();
    return output.commit();
}

// Retraces the layout seal writes. Most mismatches in structure end as damaged, while failed reads
// and writes of the files keep their errno.
Result SyncMedia::open(const std::filesystem::path& source, std::span<const std::uint8_t> key,
                       const std::filesystem::path& destination)
{
    const auto damaged = [] { return cryptoError(SyncCrypto::Failure::damaged); };
    const auto form = formOf(key);
    if (!form)
        return cryptoError(SyncCrypto::Failure::badKey);
    // For the padded form, maxBytes plus its header rounds up to 53477376, and with the 28 bytes
    // of nonce and tag the limit is 53477404. The bare form allows 52428828.
    const auto limit = static_cast<std::int64_t>(
        (form->padded ? SyncEnvelope::bucket(static_cast<size_t>(maxBytes)) : static_cast<size_t>(maxBytes))
        + SyncCrypto::overhead);
    auto input = openSource(source, limit);
    if (!input)
        return input.error();
    const int fd = input.value()->fd.get();
    const std::int64_t size = input.value()->size;
    const size_t framing = form->padded ? SyncEnvelope::lengthBytes : 0;
    // Ensures that the subtraction for remaining cannot wrap and that the length header can be
    // taken in full.
    if (size < static_cast<std::int64_t>(SyncCrypto::overhead + framing))
        return damaged();
    std::array<std::uint8_t, SyncCrypto::nonceBytes> nonce{};
    const ssize_t nonceRead = readSome(fd, nonce.data(), nonce.size());
    if (nonceRead < 0)
        return fileError(Error::Kind::read, errno);
    if (nonceRead != static_cast<ssize_t>(nonce.size()))
        return damaged();
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::open, form->cipherKey, nonce);
    if (!stream || (form->padded && !stream->authenticate(paddedFormByte)))
        return damaged();
    PendingFile output(destination);
    if (output.error())
        return output.failure();

    // The plaintext goes only into the temporary file until the tag has verified.
    std::vector<std::uint8_t> sealed(chunk), plain(chunk);
    // Counts ciphertext only: the nonce is already read, and the tag must stay unread for the end.
    auto remaining = static_cast<size_t>(size) - SyncCrypto::overhead;
    // Reads the next `length` bytes and opens them into `plain`.
    const auto take = [&](size_t length) -> std::optional<Error> {
        const ssize_t got = readSome(fd, sealed.data(), length);
        if (got < 0)
            return fileError(Error::Kind::read, errno);
        if (static_cast<size_t>(got) != length || !stream->update({sealed.data(), length}, plain.data()))
            return damaged();  // shrank while being read, or OpenSSL failed
        remaining -= length;
        return std::nullopt;
    };
    // The bytes that belong to the file; the padding after them is opened (for the tag) and dropped.
    size_t keep = remaining;
    if (form->padded) {
        if (const auto failed = take(SyncEnvelope::lengthBytes))
            return *failed;
        keep = SyncEnvelope::framedLength(std::span(plain).first<SyncEnvelope::lengthBytes>());
        // remaining no longer includes the header here. The second test is needed because the
        // largest bucket has room for more than maxBytes.
        if (keep > remaining || keep > static_cast<size_t>(maxBytes))
            return damaged();
    }
    while (remaining > 0) {
        const size_t length = std::min(chunk, remaining);
        if (const auto failed = take(length))
            return *failed;
        // For the 5000-byte file, 5116 bytes remain after the header: 5000 are written and 116
        // dropped. Once keep reaches 0, later chunks still pass through the stream, since the tag
        // covers them.
        const size_t kept = std::min(keep, length);
        keep -= kept;
        if (kept > 0 && !output.write(plain.data(), kept))
            return output.failure();
    }
    std::array<std::uint8_t, SyncCrypto::tagBytes> tag{};
    const ssize_t tagRead = readSome(fd, tag.data(), tag.size());
    if (tagRead < 0)
        return fileError(Error::Kind::read, errno);
    std::uint8_t extra = 0;
    // The one-byte read must find the end of the file, so data appended after the tag is refused
    // as well. finishOpening comes last, and commit is reached only if it succeeds.
    if (tagRead != static_cast<ssize_t>(tag.size()) || readSome(fd, &extra, 1) != 0 || !stream->finishOpening(tag))
        return damaged();
    return output.commit();
}

// Has to match SyncHash::ofData digit for digit, so the prefix, digest and hex spelling must
// change in both places together. Failures give nullopt here, where the in-memory version aborts.
std::optional<std::string> SyncMedia::fingerprint(const std::filesystem::path& path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::vector<std::uint8_t> buffer(1 << 20);
    for (;;) {
        const ssize_t got = readSome(fd.get(), buffer.data(), buffer.size());
        if (got < 0)
            return std::nullopt;
        // An empty file leaves the loop at once and gets the digest of zero bytes, as ofData gives
        // for an empty span.
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got)) != 1)
            return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "d:";
    for (unsigned i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

}
