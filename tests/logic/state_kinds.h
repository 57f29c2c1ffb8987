#pragma once
// The states a machine delivered, compared by kind: the type of the record
// each one holds, not its text. A wrong state then fails even when its text
// reads right, and a changed text breaks no test. On a failure the kinds are
// printed by their type names.
//
//   EXPECT_EQ(kindsOf(states), (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(),
//                                                      kindOf<DeviceManagerStateLoading>()}));

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace vek::testing {

class StateKind {
public:
    explicit StateKind(const std::type_info& type) : type_(type) {}

    bool operator==(const StateKind&) const = default;

    // The record's type without its namespaces: "DeviceManagerStateIdle".
    std::string name() const
    {
        int status = 0;
        const std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(type_.name(), nullptr, nullptr, &status), std::free);
        std::string full = status == 0 && demangled ? demangled.get() : type_.name();
        const auto colons = full.rfind("::");
        return colons == std::string::npos ? full : full.substr(colons + 2);
    }

    friend void PrintTo(const StateKind& kind, std::ostream* os) { *os << kind.name(); }

private:
    std::type_index type_;
};

template <typename Kind>
StateKind kindOf()
{
    return StateKind(typeid(Kind));
}

// The kind of one value (a BlocValue).
template <typename Value>
StateKind kindOfValue(const Value& value)
{
    return value.visit([](const auto& kind) { return kindOf<std::decay_t<decltype(kind)>>(); });
}

// The kind of each value, in order.
template <typename Value>
std::vector<StateKind> kindsOf(const std::vector<Value>& values)
{
    std::vector<StateKind> out;
    out.reserve(values.size());
    for (const Value& v : values)
        out.push_back(kindOfValue(v));
    return out;
}

}  // namespace vek::testing
