#pragma once
#include "core/base/Uuid.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvel {

// A copied picture made ready for the store, on any thread: decoded once to check it and learn its
// size, encoded as PNG when it came in another format, fingerprinted, compared with the pictures
// already kept, and written as a payload file (when the disk takes it; else the store keeps the PNG
// until it does). The store then takes it on the main thread with no more than its insert. The payload file belongs to
// the picture until the store takes it: one never taken is removed with the picture.
class PreparedPicture {
public:
    enum class Failure { none, notAPicture, tooLarge, noPNG };

    // What the preparation needs of the store, gathered on the main thread.
    struct Context {
        QString imageFolder;
        std::vector<std::pair<Uuid, std::string>> pictures;  // the image clips and their payload names
    };

    static PreparedPicture prepare(const QByteArray& data, const Context& context);

    PreparedPicture() = default;
    PreparedPicture(PreparedPicture&& other) noexcept;
    PreparedPicture& operator=(PreparedPicture&& other) noexcept;
    PreparedPicture(const PreparedPicture&) = delete;
    PreparedPicture& operator=(const PreparedPicture&) = delete;
    ~PreparedPicture();

    // The payload file's name, now the caller's; empty when none was written.
    std::string takePayload();

    Failure failure = Failure::none;
    qsizetype copiedBytes = 0;
    QByteArray png;
    std::optional<std::string> format;  // what the copied bytes were, by ImageFormatDetector ("PNG", ...)
    int width = 0;                      // also for a picture too large to keep
    int height = 0;
    std::string fingerprint;     // the guards' "image:<SHA-256 of the PNG>"
    std::optional<Uuid> sameAs;  // an image clip whose payload has these very bytes
    QImage thumbnail;            // a new picture at the thumbnails' largest size, from the one decode

private:
    void removePayload();

    std::string payloadName_;  // the payload file written for a new clip (none for a duplicate)
    QString payloadPath_;
};

}
