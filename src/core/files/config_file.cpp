#include "core/files/config_file.h"

#include "core/models/vek_device_dsp.h"

#include <cstdio>

namespace vek {

namespace {

bool droppedFromFileName(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return false;
    }
}

std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// `release`: "firmware" or "hardware".
void zeroAt(ByteImage& buffer, std::size_t offset, int position, const char* release)
{
    const std::size_t at = offset + static_cast<std::size_t>(position);
    if (position < 0 || at >= buffer.size())
        throw ConfigFileError(ConfigFileError::Kind::releaseOutside,
                              std::string("the image layout puts the ") + release + " release outside the image",
                              {release});
    buffer[at] = 0;
}

}  // namespace

std::string safeFileStem(const std::string& deviceName)
{
    std::string stem;
    for (const char c : deviceName) {
        if (!droppedFromFileName(static_cast<unsigned char>(c)))
            stem += c;
    }
    const auto first = stem.find_first_not_of(" .");
    if (first == std::string::npos)
        return "device";
    const auto last = stem.find_last_not_of(" .");
    return stem.substr(first, last - first + 1);
}

std::string configFileName(const std::string& deviceName, const CalendarDate& date)
{
    // Each date part is at least two digits wide; the year is written whole.
    return safeFileStem(deviceName) + "_" + twoDigits(date.year) + twoDigits(date.month) + twoDigits(date.day) + ".txt";
}

std::string reportFileName(const std::string& deviceName, int serial, const CalendarDate& date)
{
    return safeFileStem(deviceName) + (serial > 0 ? "_SN" + std::to_string(serial) : std::string()) + "_" +
           twoDigits(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day) + ".pdf";
}

const cfg_version& configLayoutOf(const CFG_versions& layouts, const VekDeviceDsp& device)
{
    for (const cfg_version& layout : layouts.versions) {
        if (layout.name == device.cfgversion)
            return layout;
    }
    throw ConfigFileError(ConfigFileError::Kind::unknownLayout,
                          "model " + device.name + " names the image layout \"" + device.cfgversion +
                              "\", which this program does not know",
                          {device.name, device.cfgversion});
}

ByteImage configFileImage(const VekDeviceDsp& device, const cfg_version& layout, const Plan& plan)
{
    // The releases say which device a configuration came from; the file
    // carries none. The copy keeps the description on screen untouched, so a
    // later write to a device still tells its real releases.
    VekDeviceDsp copy = device;
    copy.info.fw = 0;
    copy.info.hw = 0;
    ByteImage image;
    try {
        image = copy.fromDeviceToBuffer(layout, plan);
    } catch (const std::exception& e) {
        throw ConfigFileError(ConfigFileError::Kind::notEncodable,
                              std::string("the settings cannot be turned into a configuration: ") + e.what(),
                              {e.what()});
    }
    if (image.size() != layout.imageSize())
        throw ConfigFileError(ConfigFileError::Kind::wrongEncodedLength,
                              "the configuration came out " + std::to_string(image.size()) + " bytes long instead of " +
                                  std::to_string(layout.imageSize()),
                              {std::to_string(image.size()), std::to_string(layout.imageSize())});
    return image;
}

ByteImage configBufferFromFile(const ByteImage& file, const cfg_version& layout, const std::string& modelName)
{
    if (file.size() != layout.imageSize()) {
        throw ConfigFileError(ConfigFileError::Kind::wrongFileLength,
                              "the file holds " + std::to_string(file.size()) + " bytes; a configuration of " +
                                  modelName + " holds " + std::to_string(layout.imageSize()) + " bytes",
                              {std::to_string(file.size()), modelName, std::to_string(layout.imageSize())});
    }
    ByteImage buffer;
    buffer.reserve(kConfigFileHeaderLength + file.size());
    for (std::size_t i = 1; i <= kConfigFileHeaderLength; ++i)
        buffer.push_back(static_cast<std::uint8_t>(i));
    buffer.insert(buffer.end(), file.begin(), file.end());
    // A file carries no releases (older tools wrote the device's own): the
    // loaded settings never count as coming from a particular firmware.
    zeroAt(buffer, kConfigFileHeaderLength, layout.relFW, "firmware");
    zeroAt(buffer, kConfigFileHeaderLength, layout.relHW, "hardware");
    return buffer;
}

}  // namespace vek
