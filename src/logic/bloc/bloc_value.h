#pragma once
// An event or a state of a state machine: one of a closed set of small
// immutable records ("kinds"). Two values are equal when they are of the same
// kind and that kind's records compare equal. Every kind has a text form for
// the log (`std::string text() const`).
//
// Screens switch on the kind:
//
//   if (const auto* loaded = state.as<DeviceManagerStateLoaded>()) { ... }
//   else if (state.is<DeviceManagerStateError>()) { ... }
//
// or visit every kind with `visit`.

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vek {

template <typename Kind>
concept BlocKind = std::equality_comparable<Kind> && requires(const Kind& k)
{
    {
        k.text()
        } -> std::convertible_to<std::string>;
};

template <BlocKind... Kinds>
class BlocValue {
public:
    using Variant = std::variant<Kinds...>;

    // The first kind, default-constructed.
    BlocValue() = default;

    template <typename Kind>
    requires(std::is_same_v<std::decay_t<Kind>, Kinds> || ...) BlocValue(Kind&& kind) : value_(std::forward<Kind>(kind))
    {
    }

    template <typename Kind>
    bool is() const
    {
        return std::holds_alternative<Kind>(value_);
    }

    // The record when the value is of that kind, else null.
    template <typename Kind>
    const Kind* as() const
    {
        return std::get_if<Kind>(&value_);
    }

    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), value_);
    }

    std::string text() const
    {
        return std::visit([](const auto& kind) { return std::string(kind.text()); }, value_);
    }

    const Variant& variant() const { return value_; }

    friend bool operator==(const BlocValue& a, const BlocValue& b) { return a.value_ == b.value_; }

private:
    Variant value_;
};

}  // namespace vek
