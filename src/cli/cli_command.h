#pragma once
// The command table of vekcfg. Each command lives in its own source file and
// registers itself with a CliCommandRegistration object.

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek::cli {

// A bad command line or bad input: printed as one line on stderr, exit code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// A device or exchange failure (not connected, no permission, time-out, a
// wrong PIN the device refuses...): printed as one line on stderr, exit code 1.
class DeviceFailure : public std::runtime_error {
public:
    explicit DeviceFailure(const std::string& what) : std::runtime_error(what) {}
};

// The parsed command line: positional arguments and options.
class CliArgs {
public:
    CliArgs(std::vector<std::string> positional, std::vector<std::pair<std::string, std::string>> options,
            std::vector<std::string> flags);

    const std::vector<std::string>& positional() const { return positional_; }
    // The n-th positional argument or a UsageError naming `what`.
    const std::string& required(std::size_t n, const std::string& what) const;
    std::optional<std::string> optional(std::size_t n) const;
    std::optional<std::string> option(const std::string& name) const;  // "--plan" or "-o"
    // Every value of an option that may be given more than once, in order.
    std::vector<std::string> options(const std::string& name) const;
    bool flag(const std::string& name) const;  // "--json", "--simulate"
    // An option parsed as an integer; UsageError when it is not one.
    std::optional<int> intOption(const std::string& name) const;
    static int parseInt(const std::string& text, const std::string& what);

private:
    std::vector<std::string> positional_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> flags_;
};

struct CliContext {
    const AssetStore& assets;
    const CustomDefaults& flavor;
};

struct CliCommand {
    std::string name;
    std::string usage;                      // one line, shown by "vekcfg help"
    std::vector<std::string> valueOptions;  // options that take a value, e.g. "--plan", "-o"
    std::function<int(const CliArgs&, CliContext&)> run;
    // Options without a value it understands ("--json"); any other is refused.
    std::vector<std::string> flagOptions = {};
};

std::vector<CliCommand>& commandTable();

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command) { commandTable().push_back(std::move(command)); }
};

}  // namespace vek::cli
