// The fixed lines a description writes while its image is written or read
// and while filters are placed on its inputs.

#include "../log_lines.h"
#include "codec_test_support.h"
#include "dsp_test_builders.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek::testing {
namespace {

// Writes the image of `model` after `spoil` took a part out of its layout.
std::function<void()> writeWithout(const char* model, std::function<void(cfg_version&)> spoil)
{
    // Both captures are copies because the returned function runs later, when writeWithout has
    // already returned.
    return [model, spoil] {
        VekDeviceDsp device = loadModel(model);
        // A local copy, so that removing a part here cannot change the layout other cases use.
        cfg_version layout = CodecAssets::get().layout(device.cfgversion);
        spoil(layout);
        (void)device.fromDeviceToBuffer(layout, CodecAssets::get().plan(0));
    };
}

// Reads an image of the VX-12 (generation 3) as if it were of a generation
// this program does not know.
void readUnknownGeneration()
{
    // The image is first written with the real layout, so its content is valid and only the layout
    // name can upset the read.
    VekDeviceDsp source = loadModel("vek/102");
    const cfg_version& v3 = CodecAssets::get().layout("versione3");
    const ByteImage image = encodeQuietly(source, v3, CodecAssets::get().plan(0));
    // Everything but the name stays as in generation 3. Any difference in the log therefore comes
    // from the name alone.
    cfg_version unknown = v3;
    unknown.name = "versione7";
    VekDeviceDsp d = loadModel("vek/102");
    d.fromBufferToDevice(&image, unknown, CodecAssets::get().plan(0));
}

// Each entry pairs an action with the log text it is checked for, and the spoiled layouts lack
// just one part each. The three entries for the unknown generation repeat the same read to check
// one line apiece: reading goes on past the banner to the filters, so a single run writes all
// three.
TEST(VekDeviceDspLogLines, WritingAndReadingAnImage)
{
    expectLogLines({
        {"a whole layout", writeWithout("vek/102", [](cfg_version&) {}), "[vek_device_dsp] <<< CFG Versione 3 >>>",
         "[vek_device_dsp] something went wrong with input 0"},
        {"an input whose threshold has no place in the layout",
         writeWithout("vek/102", [](cfg_version& l) { l.inputs.thres.reset(); }),
         "[vek_device_dsp] something went wrong with input 0"},
        {"a layout without its AUX block", writeWithout("vek/102", [](cfg_version& l) { l.aux.reset(); }),
         "[vek_device_dsp] no aux"},
        {"a layout without its DAB use", writeWithout("vek/101", [](cfg_version& l) { l.usedDAB.reset(); }),
         "[vek_device_dsp] no dab"},
        {"an FM block without its threshold", writeWithout("vek/103", [](cfg_version& l) { l.bifm.thres.reset(); }),
         "[vek_device_dsp] no fm"},
        {"no image to read",
         [] {
             // A null image has to be reported in the log; the layout and the plan are valid, so
             // the image is the only cause.
             VekDeviceDsp d = loadModel("vek/101");
             d.fromBufferToDevice(nullptr, CodecAssets::get().layout("versione5"), CodecAssets::get().plan(0));
         },
         "[vek_device_dsp] fromBufferToDevice has null parameters"},
        {"an image of an unknown generation: the banner", readUnknownGeneration,
         "[vek_device_dsp] <<< CFG Versione NON riconosciuta >>>"},
        {"an image of an unknown generation: the filters' state", readUnknownGeneration,
         "[vek_device_dsp] Slot 0: <enable> value not managed"},
        {"an image of an unknown generation: the filters' channels", readUnknownGeneration,
         "[vek_device_dsp] Slot 0: <inputFreq>,<outputFreq>,<bandwidth> not managed"},
    });
}

// Runs the channel search, the slot assignment and the name lookup for their log lines only, so
// return values are dropped. The results themselves are checked in the tests of the slot rules.
TEST(VekDeviceDspLogLines, PlacingFiltersAndFindingInputs)
{
    constexpr int kUhfIn = 1;
    // Enabled filters on channels 20, 12 and 3, a disabled one on 40.
    const auto nextChannel = [] {
        // The highest enabled output is 20, so the search reports 21; channel 40 does not count
        // because its slot is disabled. The range is 9 to 57, the full UHF band, as the input has
        // LTE option 0.
        VekDeviceDsp d = makeDevice({makeSlot(0, true, 1, 20, 20), makeSlot(1, true, 1, 12, 12),
                                     makeSlot(2, false, 1, 40, 40), makeSlot(3, true, 0, 3, 3)});
        d.getNextCH(d.inputs[kUhfIn], d.type);
    };
    const auto assign = [] {
        // Slot 0 is enabled and is passed over with a line of its own. Slot 1 is the first free
        // one and gets 10 + 1 = 11 for input and output, replacing its old 3 and 4.
        std::vector<Slot> bank{makeSlot(0, true, 1, 10, 10), makeSlot(1, false, 0, 3, 4, 2),
                               makeSlot(2, false, 0, 0, 0)};
        VekDeviceDsp d = makeDevice(bank);
        d.assignFreeSlot(d.inputs[kUhfIn], d.type);
    };
    // The name is held by value, since the inner function is called after this one has returned.
    const auto idFromName = [](std::string name) {
        return [name] {
            VekDeviceDsp d = makeDevice({});
            // An id that differs from the position 1 shows that the line reports the id and not
            // the index. The lookup wants the whole name, so "DAB" does not find "DAB/VHF".
            d.inputs[1].id = 7;
            d.getInputIdFromName(name);
        };
    };
    expectLogLines({
        {"the next channel of the UHF input: what it is asked", nextChannel,
         "[vek_device_dsp] getNextCH: device type=VekDeviceType.DSPUSB lte=0"},
        {"the next channel of the UHF input: its range", nextChannel, "[vek_device_dsp] floor=9 maxval=57"},
        {"the next channel of the UHF input: the channel found", nextChannel, "[vek_device_dsp] Found free index=21"},
        {"a free filter assigned: an enabled one passed over", assign, "[vek_device_dsp] slot 0 is already enabled"},
        {"a free filter assigned: the one taken", assign,
         "[vek_device_dsp] Adding slot 1 inIndex=11 outIndex=11 inNum=1"},
        {"the id of an input found by its name", idFromName("UHF 1"), "[vek_device_dsp] get id=7 from name=UHF 1"},
        {"no input of that name", idFromName("DAB"), "[vek_device_dsp] no Id from name=DAB"},
    });
}

}  // namespace
}  // namespace vek::testing
