#pragma once
#include "app/store/PasteFiles.h"
#include "core/base/Uuid.h"
#include "core/store/ClipContent.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace morvel {

// A copied file list made ready for the store, on any thread: the first SVG file's text, else the
// first video, else the first document, copied in as a payload file (or found to be the same bytes
// as one of the newest clips). Only regular files and folders count, links followed, and nothing
// is opened that could block (RegularFile). The store then takes it on the main thread with no
// more than its insert. The payload file belongs to the preparation until the store takes it: one
// never taken is removed with it.
class PreparedFiles {
public:
    // What the preparation needs of the store, gathered on the main thread.
    struct Context {
        QString videoFolder;
        QString fileFolder;
        // The newest clips that are videos or documents, with their payload files: a copy with the
        // same bytes as one of them is that clip.
        struct Recent {
            ClipContent::Kind kind;
            QString payload;
            Uuid clipID;
        };
        std::vector<Recent> recent;
    };

    // Whether a file of this name is one a preparation keeps: an SVG, a video or a document.
    static bool keeps(const QString& path);

    static PreparedFiles prepare(const QStringList& paths, const Context& context);
    // One file or folder copied in as a clip of this kind (video or file), whatever its name says.
    static PreparedFiles copy(const QString& path, ClipContent::Kind kind, const Context& context);

    PreparedFiles() = default;
    PreparedFiles(PreparedFiles&& other) noexcept;
    PreparedFiles& operator=(PreparedFiles&& other) noexcept;
    PreparedFiles(const PreparedFiles&) = delete;
    PreparedFiles& operator=(const PreparedFiles&) = delete;
    ~PreparedFiles();

    // The payload file's name, now the caller's; empty when none was written.
    std::string takePayload();

    std::optional<std::string> svgText;
    // Video or file, when a copy was made or found among the newest clips.
    std::optional<ClipContent::Kind> copied;
    // The newest clip it has the same bytes as, when it was found among them.
    std::optional<Uuid> sameAsRecent;
    std::string originalName;
    // The document copied in, as it was before it was read: the clip can be offered from there
    // while it stays so. Nothing for a link, a folder or a video.
    std::optional<PasteFiles::Origin> origin;
    // Copies that failed on the way, and why.
    std::vector<std::pair<ClipContent::Kind, std::string>> failures;
    // The first copy the disk had no room for (full, a quota, a size limit): the store keeps its
    // clip, and copies the file in under this payload name once there is room.
    struct Waiting {
        ClipContent::Kind kind;
        std::filesystem::path source;
        std::string payload;
        std::string reason;
    };
    std::optional<Waiting> waiting;

    // Whether a copy failed for want of room, which may come back.
    static bool noRoom(const std::error_code& error);
    // Why such a copy failed, as the user reads it.
    static std::string reasonOf(const std::error_code& error);

private:
    bool copyIn(const QString& path, ClipContent::Kind kind, const Context& context);
    void removePayload();

    std::string payloadName_;
    QString payloadPath_;
};

}
