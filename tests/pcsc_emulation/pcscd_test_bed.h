#pragma once
// A private pcscd for the tests of the real PC/SC path: the daemon with a
// reader configuration of its own that loads the virtual reader driver
// (vpcd: "Virtual PCD 00 00" on port 35963, "Virtual PCD 00 01" on 35964),
// and emulated tags connected to it.
//
// The test program runs inside a private network and mount namespace (see
// in_private_namespace.sh): the driver's ports are reachable on that
// namespace's loopback only, and /run is a private tmpfs, so this daemon
// neither sees nor disturbs a pcscd of the machine.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vek::testing {

class PcscdTestBed {
public:
    static constexpr const char* kFirstReader = "Virtual PCD 00 00";
    static constexpr const char* kSecondReader = "Virtual PCD 00 01";
    static constexpr int kFirstPort = 35963;

    // Why the bed cannot be set up here (not root, not in the private
    // namespace, pcscd or the driver missing), or nothing.
    static std::optional<std::string> unusableBecause();

    // `tagProgram` is the emulated tag's executable.
    explicit PcscdTestBed(std::filesystem::path tagProgram);
    // Stops every tag and the daemon.
    ~PcscdTestBed();
    PcscdTestBed(const PcscdTestBed&) = delete;
    PcscdTestBed& operator=(const PcscdTestBed&) = delete;

    // Starts the daemon and waits until it lists both virtual readers.
    // The reason (with the daemon's output) when it does not.
    std::optional<std::string> startDaemon();
    // Stops the daemon and waits for it to end.
    void stopDaemon();

    // Starts an emulated tag on reader `index` (0 or 1) with these extra
    // arguments; it connects at once.
    pid_t presentTag(int index, const std::vector<std::string>& arguments = {});
    // Waits for a tag program to end by itself; its exit status.
    int waitForTag(pid_t tag);
    // Takes a tag away (ends its program).
    void takeAway(pid_t tag);

    std::string daemonOutput() const;
    std::string tagOutput(pid_t tag) const;

private:
    pid_t spawn(const std::vector<std::string>& command, const std::filesystem::path& output);

    std::filesystem::path tagProgram_;
    std::filesystem::path dir_;
    pid_t daemon_ = -1;
    std::vector<pid_t> tags_;
    std::map<pid_t, std::filesystem::path> tagOutputs_;
};

}  // namespace vek::testing
