// Writes the seed corpus of every fuzz target from the shipped assets:
// real images of every shipped model (their defaults, and a busier set of
// settings with every filter in use), the configuration files SAVE writes,
// the descriptions, NFC frames of a READ, scripts of a well-behaved USB
// amplifier, and the plan and layout tables.
//
//   make_seed_corpus OUTPUT_DIR      (writes OUTPUT_DIR/<target>/<name>)
//
// A seed's first byte chooses the model where a target takes one: the
// position of the model among the shipped ones sorted by "folder/id".

#include "fuzz_support.h"

#include "core/files/config_file.h"
#include "core/nfc/nfc_headers.h"
#include "core/usb/vek_usb_cmd.h"

#include <fstream>
#include <iostream>

namespace {

using namespace vek;
using namespace vek::fuzz;
namespace fs = std::filesystem;

fs::path gOutput;

std::string fileStem(const std::string& key)
{
    std::string stem = key;
    for (char& c : stem)
        if (c == '/')
            c = '_';
    return stem;
}

void write(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const fs::path dir = gOutput / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> textBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> withChoice(std::size_t choice, const ByteImage& image)
{
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(choice)};
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Every filter in use, on channels spread over the plan, each with its own
// shift settings; inputs and outputs away from their defaults; all inside
// the model's limits.
VekDeviceDsp busySettings(const VekDeviceDsp& model, const Plan& plan)
{
    VekDeviceDsp d = ownCopy(model);
    const int channels = plan.uhf.upper + 1;
    for (std::size_t k = 0; k < d.slotBank().size(); ++k) {
        Slot& s = d.slotBank()[k];
        s.enable = true;
        s.inIndex = static_cast<int>((k * 7 + 1) % static_cast<std::size_t>(channels));
        if (s.inIndex == plan.dab.index)
            ++s.inIndex;
        s.outIndex = static_cast<int>((k * 5 + 20) % static_cast<std::size_t>(channels));
        s.bandIndex = d.slotAvailableBands.empty() ? 0 : static_cast<int>(k % d.slotAvailableBands.size());
        if (s.flags) {
            s.flags->bwshift.value = s.flags->bwshift.max;
            s.flags->fshift.value = s.flags->fshift.min + static_cast<int>(k) % 3;
            s.flags->levshift.value = s.flags->levshift.max - 1;
        }
    }
    for (Input& in : d.inputs) {
        in.att.value = in.att.max;
        in.thres.value = in.thres.min;
        in.dc.value = true;
    }
    for (Output& o : d.outputs) {
        o.att.value = o.att.max;
        o.slope.value = o.slope.min;
    }
    d.extras.fastagc.value = !d.extras.fastagc.value;
    d.extras.monitor.value = true;
    d.info.serial = 4711;
    d.info.hw = 12;
    d.info.fw = 34;
    d.info.barcode = "VEK0123456789";
    return d;
}

// A well-behaved amplifier answering a READ of `image` (see ScriptedHandle).
std::vector<std::uint8_t> readScript(std::size_t choice, const ByteImage& image)
{
    std::vector<std::uint8_t> s{static_cast<std::uint8_t>(choice), 3, 0, 0, 0, 0};
    UsbBytes padded(image);
    padded.resize(static_cast<std::size_t>(usbPacketCount(kUsbImageSize)) * kUsbPacketSize, 0);
    for (std::size_t i = 0; i < padded.size(); i += kUsbPacketSize) {
        s.push_back(0);  // bulkIn: a full packet
        s.insert(s.end(), padded.begin() + static_cast<long>(i),
                 padded.begin() + static_cast<long>(i) + kUsbPacketSize);
        s.push_back(0);  // bulkOut of the echo accepted
    }
    s.push_back(0);  // final acknowledgment
    s.insert(s.end(), kUsbPacketSize, 0x55);
    s.push_back(0);  // released
    return s;
}

// A well-behaved amplifier taking a WRITE of the model's defaults.
std::vector<std::uint8_t> writeScript(std::size_t choice)
{
    std::vector<std::uint8_t> s{static_cast<std::uint8_t>(choice), 0, 0, 0, 0, 0, 0};
    const auto ack = [&] {
        s.push_back(0);
        s.insert(s.end(), kUsbPacketSize, 0x01);
    };
    ack();  // the command's acknowledgment
    for (int i = 0; i < usbPacketCount(kUsbImageSize); ++i) {
        s.push_back(0);  // chunk accepted
        ack();
    }
    ack();           // final acknowledgment
    s.push_back(0);  // released
    return s;
}

std::vector<std::uint8_t> nfcReadFrame(int deviceId, const ByteImage& image)
{
    NfcGeneralHeader header = NfcHeaders(1).readcfgHeader;
    header.setDeviceID(deviceId);
    header.SetCFGsize(static_cast<int>(image.size()) - 1);
    const NfcFrame frame = header.frameWith(image, CrcLogging::Withheld);
    const int expected = header.payloadLenght();
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(expected & 0xFF), static_cast<std::uint8_t>(expected >> 8)};
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

std::string assetText(const std::string& path)
{
    const auto text = sourceAssets().readText(path);
    if (!text)
        fuzzFail("asset missing: " + path);
    return *text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_seed_corpus OUTPUT_DIR\n";
        return 2;
    }
    gOutput = argv[1];
    const ShippedTables& tables = ShippedTables::get();
    const Channel_Plans& plans = *tables.plans;

    for (std::size_t i = 0; i < tables.models.size(); ++i) {
        const ShippedModel& m = tables.models[i];
        const cfg_version& layout = *m.layout;
        const std::string stem = fileStem(m.key);
        const Plan& lastPlan = plans.plans.back();

        VekDeviceDsp defaults = ownCopy(m.description);
        defaults.setChannelPlans(tables.plans);
        const ByteImage plain = defaults.fromDeviceToBuffer(layout, plans.getPlan(defaults.extras.plans.value));
        VekDeviceDsp busy = busySettings(m.description, lastPlan);
        busy.extras.plans.value = static_cast<int>(plans.plans.size()) - 1;
        busy.setChannelPlans(tables.plans);
        const ByteImage busyImage = busy.fromDeviceToBuffer(layout, lastPlan);

        write("image_decode", stem + "_defaults", withChoice(i, plain));
        write("image_decode", stem + "_busy", withChoice(i, busyImage));
        write("config_file", stem + "_defaults", withChoice(i, configFileImage(defaults, layout, plans.getPlan(0))));
        write("config_file", stem + "_busy", withChoice(i, configFileImage(busy, layout, lastPlan)));
        // The asset as shipped, and the edits that make it the busy settings,
        // a few at a time (small inputs keep the executions fast; the
        // fuzzer combines them).
        write("description_encode", stem + "_asset.json", withChoice(i, textBytes("[]")));
        const Json edits = Json::diff(m.asset, busy.toJson());
        constexpr std::size_t kEditsPerSeed = 32;
        for (std::size_t first = 0; first < edits.size(); first += kEditsPerSeed) {
            Json part = Json::array();
            for (std::size_t k = first; k < std::min(edits.size(), first + kEditsPerSeed); ++k)
                part.push_back(edits[k]);
            write("description_encode", stem + "_busy_" + std::to_string(first / kEditsPerSeed) + ".json",
                  withChoice(i, textBytes(part.dump())));
        }
        write("nfc_frame", stem + "_read", nfcReadFrame(m.description.deviceId, busyImage));
        if (layout.imageSize() == static_cast<std::size_t>(kUsbImageSize)) {
            write("usb_exchange", stem + "_read", readScript(i, busyImage));
            write("usb_exchange", stem + "_write", writeScript(i));
        }
    }
    write("channel_plans", "shipped.json", textBytes(assetText(Channel_Plans::kAssetPath)));
    // The layout table as shipped, and small edits of it the fuzzer grows from.
    write("layouts", "shipped.json", textBytes("[]"));
    for (std::size_t v = 0; v < tables.layouts.versions.size(); ++v) {
        const std::string at = "/versions/" + std::to_string(v);
        const cfg_version& layout = tables.layouts.versions[v];
        Json moved = Json::array();
        moved.push_back({{"op", "replace"}, {"path", at + "/css/nbytes"}, {"value", layout.css.nbytes + 1}});
        moved.push_back({{"op", "replace"}, {"path", at + "/end"}, {"value", layout.end - 1}});
        moved.push_back({{"op", "remove"}, {"path", at + "/gthres"}});
        write("layouts", "edited_" + layout.name + ".json", textBytes(moved.dump()));
    }
    std::cout << "seed corpus written to " << gOutput << "\n";
    return 0;
}
