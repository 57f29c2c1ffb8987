#include "cli/sim_image_lock.h"

#include "cli/exit_codes.h"

#include "core/log/debug_console.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <thread>

namespace vek::cli {

std::string simulatedImageUnit(const std::string& path)
{
    // Absolute first: a relative path that does not exist yet stays
    // relative under weakly_canonical, so a run that creates the file and a
    // run that finds it would name two different units.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        absolute = path;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    if (!ec)
        absolute = canonical;
    // FNV-1a: the same number in every program and build.
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : absolute.string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::ostringstream name;
    name << "image-" << std::hex << std::setw(16) << std::setfill('0') << hash;
    return name.str();
}

std::unique_ptr<UnitLock> lockSimulatedImage(const std::string& path)
{
    const UnitLocks locks(UnitLocks::defaultFolder());
    const std::string unit = simulatedImageUnit(path);
    const auto until = std::chrono::steady_clock::now() + locks.wait();
    for (;;) {
        UnitLockTaking taking = locks.tryTake(unit);
        if (taking.lock)
            return std::move(taking.lock);
        if (!taking.heldByAnother()) {
            logWarning("--sim-image " + path + " is not locked against other runs: " + taking.error, "vekcfg");
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= until)
            endWith(kExitDeviceFailure, "--sim-image " + path + " is in use by " + taking.holder);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace vek::cli
