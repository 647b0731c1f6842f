#pragma once
#include <QString>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace morvel {

// The file a file clip is offered as on the clipboard, under the name it had: the file it was
// copied from while that is still there as it was, else a copy of its payload under that name in
// a private folder of the runtime folder (a small RAM disk on most desktops). Only the newest copy
// is held there; release() lets go of it. Any thread.
class PasteFiles {
public:
    // The private folders of the copies, in the runtime folder, start with this.
    static constexpr const char* folderPrefix = "morvel-paste-";

    // A file as it was when it was copied in: where it is, and what tells that it is still the
    // same file with the same bytes.
    struct Origin {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified = {};

        // A regular file that is not a link (a link is offered as the copy of what it names).
        static std::optional<Origin> of(const QString& path);
        bool unchanged() const;
    };

    // `runtimeRoot` empty: no copies are made (the payload is offered under its own name).
    explicit PasteFiles(QString runtimeRoot);
    ~PasteFiles();
    PasteFiles(const PasteFiles&) = delete;
    PasteFiles& operator=(const PasteFiles&) = delete;

    // The file the payload named `payload` was copied in from.
    void noteOrigin(const std::string& payload, Origin origin);
    struct Offered {
        QString path;
        std::optional<Origin> origin;  // when the path is the origin's
    };
    // The file to offer for the payload at `payloadPath` (named `payload`) under the name `name`:
    // its origin while unchanged and so named; else a copy made now, which is the one held from
    // now on; else (no copy could be made) the payload itself.
    Offered offered(const QString& payloadPath, const std::string& payload, const std::string& name);
    // The private folder of the copy held; empty when none is.
    QString held();
    // Removes the copy held, if any.
    void release();
    // Removes every private folder of copies in the runtime folder, an earlier run's too.
    void removeAll();

private:
    // The origins of the newest file clips copied in, the newest last.
    static constexpr std::size_t originsKept = 64;

    QString root_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, Origin>> origins_;
    QString held_;
};

}
