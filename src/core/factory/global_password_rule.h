#pragma once
// How the factory derives a unit's global password (1..999) from its serial
// number. The global password opens a unit whatever its user PIN, so the
// rule is a secret of the factory: it is chosen as a setting of the factory
// tool, the values it gives are never logged or shown.
//
// The standard rule is the one every unit already in the field was
// programmed with, and stays the default so that those units keep opening.
// Its weakness: the serial is printed in the barcode, so whoever knows the
// rule knows every unit's password. A keyed rule (a secret key read at run
// time from the factory's key file) replaces it for new production.

#include <memory>
#include <string>

namespace vek {

class GlobalPasswordRule {
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 999;

    virtual ~GlobalPasswordRule() = default;

    // The global password of the unit with this serial number (only the low
    // 16 bits of the serial reach a device): always 1..999.
    virtual int passwordFor(int serial) const = 0;

    // A name for the settings and the log ("standard", "keyed"); never the key.
    virtual std::string name() const = 0;
};

// The rule of the units in the field: (serial × 37 + 211) mod 1000, with 0
// replaced by the fallback.
class StandardGlobalPasswordRule : public GlobalPasswordRule {
public:
    // Also the global password a factory screen starts with, before a serial
    // is chosen.
    static constexpr int kFallback = 500;

    int passwordFor(int serial) const override;
    std::string name() const override { return "standard"; }
};

}  // namespace vek
