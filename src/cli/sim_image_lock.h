#pragma once
// A --sim-image file is one simulated unit shared by every run that names
// it: each run holds the file's lock from loading the image to storing it,
// so two runs at once never lose each other's writes.

#include "logic/device/unit_locks.h"

#include <memory>
#include <string>

namespace vek::cli {

// The lock of the simulated unit in `path`, waiting up to UnitLocks::kWait
// while another run holds it; ends the command (exit 1, naming the holder)
// when it is still held then. Null when the lock cannot be used (the run goes
// on, as it did before locks).
std::unique_ptr<UnitLock> lockSimulatedImage(const std::string& path);

// The lock's unit name: "image-" and a hash of the file's absolute path.
std::string simulatedImageUnit(const std::string& path);

}  // namespace vek::cli
