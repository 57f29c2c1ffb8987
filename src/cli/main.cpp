// vekcfg: configuration of amplifiers from the command line.
//
// Diagnostic log lines go to stderr so that stdout carries only results.
// Exit codes: 0 success, 1 a device or exchange failure, 2 bad input.

#include "cli/asset_root.h"
#include "cli/cli_command.h"
#include "core/log/debug_console.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

using namespace vek;
using namespace vek::cli;

namespace vek::cli {

std::vector<CliCommand>& commandTable()
{
    static std::vector<CliCommand> table;
    return table;
}

CliArgs::CliArgs(std::vector<std::string> positional, std::vector<std::pair<std::string, std::string>> options,
                 std::vector<std::string> flags)
    : positional_(std::move(positional)), options_(std::move(options)), flags_(std::move(flags))
{
}

const std::string& CliArgs::required(std::size_t n, const std::string& what) const
{
    if (n >= positional_.size())
        throw UsageError("missing argument: " + what);
    return positional_[n];
}

std::optional<std::string> CliArgs::optional(std::size_t n) const
{
    if (n >= positional_.size())
        return std::nullopt;
    return positional_[n];
}

std::optional<std::string> CliArgs::option(const std::string& name) const
{
    for (auto it = options_.rbegin(); it != options_.rend(); ++it)
        if (it->first == name)
            return it->second;
    return std::nullopt;
}

std::vector<std::string> CliArgs::options(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [option, value] : options_)
        if (option == name)
            values.push_back(value);
    return values;
}

bool CliArgs::flag(const std::string& name) const
{
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

int CliArgs::parseInt(const std::string& text, const std::string& what)
{
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used, 10);
        if (used == text.size())
            return v;
    } catch (const std::exception&) {
    }
    throw UsageError(what + " must be a whole number: " + text);
}

std::optional<int> CliArgs::intOption(const std::string& name) const
{
    const auto v = option(name);
    if (!v)
        return std::nullopt;
    return parseInt(*v, name);
}

}  // namespace vek::cli

namespace {

// Options every command understands.
const std::vector<std::string> kGlobalValueOptions = {"--flavor", "--assets"};
const std::vector<std::string> kGlobalFlags = {"-v", "--verbose"};

bool listed(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

void printUsage(std::ostream& out)
{
    out << "usage: vekcfg [--flavor usb|nfc] [--assets DIR] [-v|--verbose] COMMAND ...\n"
           "       vekcfg --version\n";
    auto table = commandTable();
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : table)
        out << "  vekcfg " << c.usage << "\n";
}

const CliCommand* findCommand(const std::string& name)
{
    for (const auto& c : commandTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // Results go to stdout; the log (stderr) shows warnings and errors, and
    // the whole trail with -v / --verbose.
    setLogSink(stderrLogSink());
    setLogLevel(LogLevel::Warning);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-v" || std::string(argv[i]) == "--verbose")
            setLogLevel(LogLevel::Debug);

    std::vector<std::string> raw(argv + 1, argv + argc);
    // The command is the first word that is neither an option nor an option's value.
    const CliCommand* command = nullptr;
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;
    try {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const std::string& a = raw[i];
            if (a == "-h" || a == "--help" || (a == "help" && !command)) {
                printUsage(std::cout);
                return 0;
            }
            if (a == "--version" && !command) {
                std::cout << "vekcfg " << VEK_VERSION << "\n";
                return 0;
            }
            const bool takesValue =
                std::find(kGlobalValueOptions.begin(), kGlobalValueOptions.end(), a) != kGlobalValueOptions.end() ||
                (command && std::find(command->valueOptions.begin(), command->valueOptions.end(), a) !=
                                command->valueOptions.end());
            if (takesValue) {
                if (i + 1 >= raw.size())
                    throw UsageError("option " + a + " needs a value");
                options.emplace_back(a, raw[++i]);
            } else if (a.size() > 1 && a[0] == '-') {
                flags.push_back(a);
            } else if (!command) {
                command = findCommand(a);
                if (!command)
                    throw UsageError("unknown command: " + a + " (try vekcfg help)");
            } else {
                positional.push_back(a);
            }
        }
        if (!command) {
            printUsage(std::cerr);
            return 2;
        }
        // A typo must not reach a device as a default (--simulat going to the
        // real bus): every option is one the command knows. A PIN option
        // misplaced is named, never its value.
        for (const std::string& f : flags)
            if (!listed(kGlobalFlags, f) && !listed(command->flagOptions, f)) {
                printUsage(std::cerr);
                throw UsageError("unknown option " + f + " for " + command->name + " (see the usage above)");
            }
        CliArgs args(positional, options, flags);

        std::string flavorName = args.option("--flavor").value_or("usb");
        const CustomDefaults* flavor = nullptr;
        if (flavorName == "usb")
            flavor = &VekUsbDefaults();
        else if (flavorName == "nfc" || flavorName == "dummy")  // "dummy" is the NFC flavor's record name
            flavor = &DummyDefaults();
        else
            throw UsageError("unknown flavor: " + flavorName + " (usb or nfc)");

        DirectoryAssetStore assets(findAssetRoot(args.option("--assets"), std::getenv("VEK_ASSET_ROOT"),
                                                 executablePath(argc > 0 ? argv[0] : nullptr),
                                                 VEK_ASSETS_BESIDE_PROGRAM));
        CliContext ctx{assets, *flavor};
        return command->run(args, ctx);
    } catch (const UsageError& e) {
        std::cerr << "vekcfg: " << e.what() << "\n";
        return 2;
    } catch (const DeviceFailure& e) {
        std::cerr << "vekcfg: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vekcfg: " << e.what() << "\n";
        return 2;
    }
}
