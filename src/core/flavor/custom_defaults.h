#pragma once
// The flavor: the per-build profile every screen reads its title, colours,
// pictures and feature switches from.

#include <cstdint>
#include <string>

namespace vek {

// A colour as 0xRRGGBB (the main shade of a Material palette swatch).
using Rgb = std::uint32_t;

namespace material {
inline constexpr Rgb blue = 0x2196F3;
inline constexpr Rgb lightBlue = 0x03A9F4;
inline constexpr Rgb red = 0xF44336;
inline constexpr Rgb purple = 0x9C27B0;
inline constexpr Rgb green = 0x4CAF50;
inline constexpr Rgb orange = 0xFF9800;
inline constexpr Rgb grey = 0x9E9E9E;
inline constexpr Rgb cyanAccent = 0x18FFFF;
inline constexpr Rgb lightGreen = 0x8BC34A;
inline constexpr Rgb yellow = 0xFFEB3B;
inline constexpr Rgb white = 0xFFFFFF;
}  // namespace material

struct CustomDefaults {
    std::string appTitle;
    std::string appFlavor;
    int customerId = 0;
    Rgb colorPrimary = material::blue;
    Rgb colorText = material::white;
    Rgb colorAccent = material::red;
    Rgb colorSecondary = material::lightBlue;
    std::string assetLogo;
    std::string assetDevicesList;
    std::string assetNfcDsp;
    std::string assetHandOverDsp;
    std::string assetNfcMsp;
    std::string assetHandOverMsp;
    std::string assetNfcRelay;
    std::string assetHandOverRelay;
    std::string assetRelayWhois;
    std::string assetTestNfc;
    bool enableNfc = false;
    bool enablePdf = false;
    std::string supportEmail;
    bool alertNoNfc = false;
    std::string assetDevicesFolder;
};

// The support address used when no setting overrides it. The environment
// variable VEK_SUPPORT_EMAIL, read once at start, replaces it.
inline constexpr const char* kDefaultSupportEmail = "support@vek-electronics.example";

const CustomDefaults& VekUsbDefaults();
const CustomDefaults& DummyDefaults();

}  // namespace vek
