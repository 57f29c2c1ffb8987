// emulated_amplifier: runs a program (vekcfg) with one amplifier plugged into
// an emulated USB bus, so that the program's real libusb code talks to it.
//
// usage: umockdev-wrapper emulated_amplifier --image FILE [--model ID]
//            [--store FILE] [--report FILE] [--timeout-at N] [--unplug-at N]
//            [--short-at N [--short-length L]] [--from-exchange N] -- PROGRAM [ARGS...]
//
//   --image FILE      the amplifier's configuration image (577 bytes)
//   --model ID        its model id, the USB product id (default 101)
//   --store FILE      where to write the amplifier's image once the program ended
//   --report FILE     where to write what the program did with the device node:
//                     "opened=N closed=N claimed=N released=N"
//   --timeout-at N    the amplifier does not answer transfer N of an exchange
//   --unplug-at N     the amplifier is pulled out before transfer N
//   --short-at N      the IN transfer N carries only L bytes (--short-length, default 32)
//   --from-exchange N those faults strike from exchange N on (0: the first)
//
// Exits with the program's exit status (128 + signal when killed), or 125
// when the emulation cannot be set up.

#include "emulated_usb_bus.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace vek;

constexpr int kSetupFailed = 125;

struct Options {
    std::string image;
    int model = 101;
    std::optional<std::string> store;
    std::optional<std::string> report;
    sim::AmplifierFaults faults;
    std::vector<std::string> program;
};

[[noreturn]] void usageError(const std::string& what)
{
    std::cerr << "emulated_amplifier: " << what << "\n"
              << "usage: emulated_amplifier --image FILE [--model ID] [--store FILE] [--report FILE] "
                 "[--timeout-at N] [--unplug-at N] [--short-at N [--short-length L]] [--from-exchange N] -- "
                 "PROGRAM [ARGS...]\n";
    std::exit(kSetupFailed);
}

int number(const std::string& text, const std::string& option)
{
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size())
            return n;
    } catch (const std::exception&) {
    }
    usageError(option + " takes a number, not " + text);
}

Options parse(int argc, char** argv)
{
    Options o;
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usageError(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--image")
            o.image = value;
        else if (option == "--model")
            o.model = number(value, option);
        else if (option == "--store")
            o.store = value;
        else if (option == "--report")
            o.report = value;
        else if (option == "--timeout-at")
            o.faults.timeoutAtTransfer = number(value, option);
        else if (option == "--unplug-at")
            o.faults.unplugAtTransfer = number(value, option);
        else if (option == "--short-at")
            o.faults.shortPacketAtTransfer = number(value, option);
        else if (option == "--short-length")
            o.faults.shortPacketLength = number(value, option);
        else if (option == "--from-exchange")
            o.faults.fromExchange = number(value, option);
        else
            usageError("unknown option " + option);
    }
    for (++i; i < argc; ++i) {
        o.program.emplace_back(argv[i]);
    }
    if (o.image.empty())
        usageError("--image is required");
    if (o.program.empty())
        usageError("no program to run after --");
    return o;
}

UsbBytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        usageError("cannot read " + path);
    return UsbBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        usageError("cannot write " + path);
}

// Runs the program to its end; its exit status.
int run(const std::vector<std::string>& program)
{
    std::vector<char*> argv;
    for (const auto& a : program) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The child inherits LD_PRELOAD and the test bed's UMOCKDEV_DIR.
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        usageError("cannot run " + program.front() + ": " + std::strerror(rc));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    std::shared_ptr<sim::AmplifierDevice> amplifier;
    try {
        amplifier = std::make_shared<sim::AmplifierDevice>(options.model, readFile(options.image));
    } catch (const std::invalid_argument& e) {
        usageError(options.image + ": " + e.what());
    }
    amplifier->setFaults(options.faults);

    std::optional<usbemu::EmulatedUsbBus> bus;
    std::shared_ptr<usbemu::UsbdevfsAmplifier> port;
    try {
        bus.emplace();
        port = bus->plug(amplifier);
    } catch (const usbemu::EmulationUnavailable& e) {
        std::cerr << "emulated_amplifier: " << e.what() << "\n";
        return kSetupFailed;
    }

    const int status = run(options.program);

    if (options.store) {
        const UsbBytes image = amplifier->image();
        writeFile(*options.store, std::string(image.begin(), image.end()));
    }
    if (options.report) {
        // The program is gone, but umockdev may not have noticed its closes yet.
        port->waitUntilEverythingReleased(std::chrono::seconds(5));
        const auto c = port->counters();
        writeFile(*options.report, "opened=" + std::to_string(c.opened) + " closed=" + std::to_string(c.closed) +
                                       " claimed=" + std::to_string(c.claimed) +
                                       " released=" + std::to_string(c.released) + "\n");
    }
    return status;
}
