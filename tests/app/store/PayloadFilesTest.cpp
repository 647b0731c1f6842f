#include "StoreFixture.h"

#include "app/store/PayloadFiles.h"

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace morvel::testing {
namespace {

namespace fs = std::filesystem;

// Runs `check` in a child process of an ordinary user (nobody, when the test runs as root, who may
// write anywhere): its exit status, 0 when every step held.
int asOrdinaryUser(const fs::path& folder, const std::function<int()>& check)
{
    fs::permissions(folder, fs::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        int status = 100;
        try {
            status = check();
        } catch (...) {
            status = 101;  // an exception out of a step
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string read(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PayloadFilesTest, AFolderWithAReadOnlySubFolderIsCopiedWholeAndRemovedWhole)
{
    QTemporaryDir temporary;
    const fs::path root = temporary.path().toStdString();
    const int status = asOrdinaryUser(root, [&] {
        // A folder as a user may copy it: a file, a link, and a read-only sub-folder with a file.
        fs::create_directories(root / "folder/sub");
        write(root / "folder/a.txt", "a");
        write(root / "folder/sub/b.txt", "b");
        fs::create_symlink("a.txt", root / "folder/link");
        fs::permissions(root / "folder/sub", fs::perms::owner_read | fs::perms::owner_exec);

        std::error_code error;
        if (!PayloadFiles::copy(root / "folder", root / "copy", error))
            return 1;
        if (read(root / "copy/sub/b.txt") != "b" || read(root / "copy/a.txt") != "a")
            return 2;
        if (!fs::is_symlink(root / "copy/link") || fs::read_symlink(root / "copy/link") != "a.txt")
            return 3;
        if ((fs::status(root / "copy/sub").permissions() & fs::perms::all)
            != (fs::perms::owner_read | fs::perms::owner_exec))
            return 4;
        // A copy onto something already there fails and says why.
        if (PayloadFiles::copy(root / "folder", root / "copy", error) || !error)
            return 5;

        PayloadFiles::remove(root / "copy");
        PayloadFiles::remove(root / "folder");
        if (fs::exists(root / "copy") || fs::exists(root / "folder"))
            return 6;
        // Nothing to remove is no failure either.
        PayloadFiles::remove(root / "missing");
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}
}
