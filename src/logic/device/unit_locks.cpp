/*
 * Turns a unit's name into a lock file, takes flock() on it without blocking, and reports a lock,
 * a holder's name or an error. tryTake() does the work: usableFolder() checks the folder,
 * fileNameOf() names the file, and the open descriptor passes to a UnitLock that frees it. take()
 * repeats tryTake() on a timer, and readerHoldingOf() wraps it in two callbacks for NFC readers.
 * The text in the file only informs; the flock alone decides who holds a unit.
 */
#include "logic/device/unit_locks.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vek {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{100};

std::string holderText()
{
    return std::string(program_invocation_short_name) + ", process " + std::to_string(::getpid());
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

}  // namespace

// Emptying comes before closing, while the lock is still held: done afterwards, it could wipe the
// name the next holder had just written.
UnitLock::~UnitLock()
{
    // Nobody is named as the holder once the lock is let go.
    if (::ftruncate(fd_, 0) != 0) {
        // The name stays behind; the lock itself goes with the descriptor.
    }
    ::close(fd_);
}

UnitLocks::UnitLocks(QString folder, std::chrono::milliseconds wait) : folder_(std::move(folder)), wait_(wait) {}

QString UnitLocks::defaultFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QFile::decodeName(runtime)).exists())
        return QFile::decodeName(runtime) + QStringLiteral("/vek-units");
    return QDir::tempPath() + QStringLiteral("/vek-units-") + QString::number(::geteuid());
}

std::string UnitLocks::fileNameOf(const std::string& unit)
{
    std::string name;
    for (const char c : unit) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        name += kept ? c : '_';
    }
    // The added '_' keeps the name from being empty or hidden: "" gives "_.lock" and ".a" gives
    // "_.a.lock", while "AB 1/2" gives "AB_1_2.lock".
    if (name.empty() || name.front() == '.')
        name.insert(name.begin(), '_');
    return name + ".lock";
}

std::string UnitLocks::usableFolder(std::string& error) const
{
    const QByteArray path = QFile::encodeName(folder_);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make the lock folder " + folder_.toStdString() + ": " + std::strerror(errno);
        return {};
    }
    // The folder may be in the shared temporary folder: it must be ours and
    // closed to others, or another user could hold our units or swap files.
    struct stat st {};
    // lstat() does not follow a link, so a link to a folder fails S_ISDIR. The mask takes the
    // group and other bits: 0700 leaves 0, 0750 leaves 050 and is refused.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        error = "the lock folder " + folder_.toStdString() + " is not a folder of this user's alone";
        return {};
    }
    return path.toStdString();
}

UnitLockTaking UnitLocks::tryTake(const std::string& unit) const
{
    UnitLockTaking taking;
    const std::string folder = usableFolder(taking.error);
    if (folder.empty())
        return taking;
    const std::string path = folder + "/" + fileNameOf(unit);
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would hold
    // the lock after this process closed it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        taking.error = "cannot open the lock " + path + ": " + std::strerror(errno);
        return taking;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const std::string holder = holderText() + "\n";
        // Cutting the file first removes a name left by a crashed holder; a shorter name would
        // otherwise keep the tail of a longer one.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.data(), holder.size(), 0) < 0) {
            // Held all the same; only the holder's name is missing.
        }
        taking.lock = std::make_unique<UnitLock>(fd);
        return taking;
    }
    // Kept before later calls can change errno.
    const int error = errno;
    if (error == EWOULDBLOCK) {
        char text[128] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        taking.holder = n > 0 ? trimmed(std::string(text, static_cast<std::size_t>(n))) : std::string();
        if (taking.holder.empty())
            taking.holder = "another program";
    } else {
        taking.error = "cannot lock " + path + ": " + std::strerror(error);
    }
    ::close(fd);
    return taking;
}

QCoro::Task<UnitLockTaking> UnitLocks::take(std::shared_ptr<const UnitLocks> locks, std::string unit)
{
    const std::chrono::milliseconds wait = locks->wait();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        UnitLockTaking taking = locks->tryTake(unit);
        // The attempt comes before the look at the clock, so a wait of 0 still tries once. An
        // error ends the loop at once; only a lock held elsewhere is worth waiting for. 3000 ms
        // with pauses of 100 ms gives about 30 attempts.
        if (!taking.heldByAnother() || waited.elapsed() >= wait.count())
            co_return taking;
        co_await QCoro::sleepFor(kRetryEvery);
    }
}

ReaderHolding readerHoldingOf(std::shared_ptr<const UnitLocks> locks)
{
    ReaderHolding holding;
    if (!locks)
        return holding;
    holding.wait = locks->wait();
    holding.note = [locks](const std::string& reader) -> std::shared_ptr<void> {
        UnitLockTaking taking = locks->tryTake("nfc-" + reader);
        return std::shared_ptr<UnitLock>(std::move(taking.lock));
    };
    holding.holderOf = [locks](const std::string& reader) {
        // Asking is done by trying: a free lock is taken for a moment and let go when `taking`
        // goes out of scope. The answer is then empty, as it is after an error.
        const UnitLockTaking taking = locks->tryTake("nfc-" + reader);
        return taking.heldByAnother() ? taking.holder : std::string();
    };
    return holding;
}

}  // namespace vek
