#pragma once
// One operation on one amplifier at a time, across programs: vekusb and
// vekcfg (and two pages or two runs of either) take the unit's lock for the
// length of an operation, from its first read to its last write, so that no
// program writes over what another just wrote.
//
// A lock is a file per unit in a folder of the user's alone, held with
// flock(): the system lets it go when its holder ends, however it ends, so
// nothing stays locked after a crash. The holder writes its program name and
// process number into the file, so the one who waits can be told who holds
// the unit. A folder that cannot be used locks nothing (an operation is never
// refused for the lock's sake); `error` then says why.

#include "core/nfc/reader_holding.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

namespace vek {

// A lock held; let go when destroyed.
class UnitLock {
public:
    explicit UnitLock(int fd) : fd_(fd) {}
    ~UnitLock();
    UnitLock(const UnitLock&) = delete;
    UnitLock& operator=(const UnitLock&) = delete;

private:
    int fd_;
};

// What taking a lock gave.
struct UnitLockTaking {
    // The lock, held; null when another program holds it or the lock could
    // not be used.
    std::unique_ptr<UnitLock> lock;
    // Another program holds the unit: who ("vekcfg, process 4711"), or
    // "another program" when it has not said yet.
    std::string holder;
    // The lock could not be used (the folder or the file): why.
    std::string error;

    bool heldByAnother() const { return !lock && !holder.empty(); }
};

class UnitLocks {
public:
    static constexpr std::chrono::milliseconds kWait{3000};

    // Locks in `folder` (made, the owner's alone, when missing); take()
    // tries for up to `wait` while another program holds a unit.
    explicit UnitLocks(QString folder, std::chrono::milliseconds wait = kWait);

    // "vek-units" in $XDG_RUNTIME_DIR, or "vek-units-<uid>" in the temporary
    // folder when there is none.
    static QString defaultFolder();

    const QString& folder() const { return folder_; }
    std::chrono::milliseconds wait() const { return wait_; }

    // Takes the lock of `unit` at once, without waiting.
    UnitLockTaking tryTake(const std::string& unit) const;

    // Takes the lock of `unit` in `locks`, trying again for up to the locks'
    // wait while another program holds it; the calling thread's event loop
    // keeps running meanwhile.
    static QCoro::Task<UnitLockTaking> take(std::shared_ptr<const UnitLocks> locks, std::string unit);

    // A unit's name as a file name: letters, digits, '-', '_' and '.' are
    // kept, anything else becomes '_'.
    static std::string fileNameOf(const std::string& unit);

private:
    // The folder, made when missing; empty with `error` set when it cannot
    // be used (not a folder, not ours, or open to others).
    std::string usableFolder(std::string& error) const;

    QString folder_;
    std::chrono::milliseconds wait_;
};

// The note NFC readers carry across programs, as the lock of the unit
// "nfc-<reader>": a program holding a tag holds that lock, and another one
// that finds the reader taken reads from it who holds it.
ReaderHolding readerHoldingOf(std::shared_ptr<const UnitLocks> locks);

}  // namespace vek
