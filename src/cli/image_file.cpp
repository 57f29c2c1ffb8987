/*
 * Reads image files whole and replaces them in one step: the bytes go to a temporary file that is
 * renamed over the target only once complete, so a failed write leaves the old file as it was.
 */
#include "cli/image_file.h"

#include "cli/cli_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vek::cli {

namespace fs = std::filesystem;

ByteImage readImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot read image file " + path);
    return ByteImage(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeImageFileAtomically(const std::string& path, const ByteImage& bytes)
{
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty())
        dir = ".";
    // The temporary file sits in the target's own directory because rename cannot cross file
    // systems.
    std::string temp = (dir / ("." + fs::path(path).filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw UsageError("cannot write " + path + ": " + std::strerror(errno));
    // An image may hold the unit's PINs: a new file is its owner's alone
    // (mkstemp's 0600); a file written over keeps its own mode, never wider.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 0666);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so each round continues at done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // The data is synced before the rename, so the final name does not appear ahead of its
    // contents.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // close may overwrite errno, so the cause is saved first.
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(ok ? errno : savedErrno);
        ::unlink(temp.c_str());
        throw UsageError("cannot write " + path + ": " + reason);
    }
}

}  // namespace vek::cli
