#include "pcscd_test_bed.h"

#include "platform/nfc/pcsc_lite_system.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vek::testing {
namespace {

constexpr const char* kDaemon = "/usr/sbin/pcscd";
constexpr const char* kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";
constexpr const char* kNamespaceMark = "VEK_PCSC_PRIVATE_NAMESPACE";

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void endProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

std::optional<std::string> PcscdTestBed::unusableBecause()
{
    if (::geteuid() != 0)
        return "the PC/SC emulation needs root: pcscd keeps its socket in /run/pcscd (run the tests as root)";
    if (!std::getenv(kNamespaceMark))
        return "the PC/SC emulation must run inside its private namespace "
               "(tests/pcsc_emulation/in_private_namespace.sh)";
    if (!std::filesystem::exists(kDaemon))
        return std::string(kDaemon) + " is missing: install the pcscd package (scripts/install-deps.sh)";
    if (!std::filesystem::exists(kDriver))
        return std::string(kDriver) + " is missing: install the vsmartcard-vpcd package (scripts/install-deps.sh)";
    return std::nullopt;
}

PcscdTestBed::PcscdTestBed(std::filesystem::path tagProgram) : tagProgram_(std::move(tagProgram))
{
    char pattern[] = "/tmp/vek-pcscd-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("no temporary folder for the PC/SC test bed");
    dir_ = made;
    std::filesystem::create_directories(dir_ / "reader.conf.d");
    std::ofstream conf(dir_ / "reader.conf.d" / "vpcd");
    conf << "FRIENDLYNAME \"Virtual PCD\"\n"
         << "DEVICENAME /dev/null:0x8C7B\n"
         << "LIBPATH " << kDriver << "\n"
         << "CHANNELID 0x8C7B\n";
}

PcscdTestBed::~PcscdTestBed()
{
    for (pid_t tag : tags_)
        endProcess(tag);
    stopDaemon();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

pid_t PcscdTestBed::spawn(const std::vector<std::string>& command, const std::filesystem::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(failed));
    return pid;
}

std::optional<std::string> PcscdTestBed::startDaemon()
{
    if (auto why = unusableBecause())
        return why;
    daemon_ = spawn({kDaemon, "--foreground", "--config", (dir_ / "reader.conf.d").string()}, dir_ / "pcscd.log");
    PcscLiteSystem system;
    std::string last = "no answer yet";
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
            daemon_ = -1;
            return "pcscd ended at start (status " + std::to_string(status) + "):\n" + daemonOutput();
        }
        try {
            const auto readers = system.establish()->listReaders();
            if (std::find(readers.begin(), readers.end(), kSecondReader) != readers.end())
                return std::nullopt;
            last = std::to_string(readers.size()) + " readers listed";
        } catch (const std::exception& e) {
            last = e.what();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "pcscd did not list the virtual readers within 5 s (" + last + "):\n" + daemonOutput();
}

void PcscdTestBed::stopDaemon()
{
    endProcess(daemon_);
    daemon_ = -1;
}

pid_t PcscdTestBed::presentTag(int index, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {tagProgram_.string(), "--assets", VEK_SOURCE_DIR, "--port",
                                        std::to_string(kFirstPort + index)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto output = dir_ / ("tag-" + std::to_string(tagOutputs_.size()) + ".log");
    const pid_t pid = spawn(command, output);
    tags_.push_back(pid);
    tagOutputs_[pid] = output;
    return pid;
}

int PcscdTestBed::waitForTag(pid_t tag)
{
    int status = 0;
    ::waitpid(tag, &status, 0);
    tags_.erase(std::remove(tags_.begin(), tags_.end(), tag), tags_.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PcscdTestBed::takeAway(pid_t tag)
{
    endProcess(tag);
    tags_.erase(std::remove(tags_.begin(), tags_.end(), tag), tags_.end());
}

std::string PcscdTestBed::daemonOutput() const
{
    return readAll(dir_ / "pcscd.log");
}

std::string PcscdTestBed::tagOutput(pid_t tag) const
{
    const auto it = tagOutputs_.find(tag);
    return it == tagOutputs_.end() ? std::string() : readAll(it->second);
}

}  // namespace vek::testing
