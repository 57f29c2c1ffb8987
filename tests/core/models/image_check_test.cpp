// An image from outside is written only when every byte the decoder reads is
// one the model's settings could have written, and nothing the model does
// not offer changes.

#include "core/models/image_check.h"
#include "codec_test_support.h"
#include "core/models/factory_image.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek::testing {
namespace {

// A model's description with a unit image to test against it. The layout is only pointed to and
// belongs to CodecAssets.
struct Model {
    VekDeviceDsp description;
    const cfg_version* layout = nullptr;
    ByteImage unit;
};

Model factoryModel(const std::string& name)
{
    Model m{loadModel(name), nullptr, {}};
    m.layout = &CodecAssets::get().layout(m.description.cfgversion);
    // The releases are set on a deep copy, so they reach the image while the description stays as
    // loaded.
    VekDeviceDsp settings = deepCopy(m.description);
    settings.info.hw = 12;
    settings.info.fw = 30;
    LogCapture quiet;
    m.unit = factoryImage(settings, *m.layout, CodecAssets::get().plans, 3);
    return m;
}

std::vector<std::string> problemsOf(const Model& m, const ByteImage& image)
{
    LogCapture quiet;
    return unmappedValues(image, m.description, *m.layout, CodecAssets::get().plans);
}

// Puts one problem on each line, so an empty string means no problems and a failed comparison
// prints them all.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

TEST(ImageCheck, EveryShippedModelsOwnUnitImagePasses)
{
    for (const std::string& name : shippedModels()) {
        const Model m = factoryModel(name);
        EXPECT_EQ(joined(problemsOf(m, m.unit)), "") << name;
    }
}

// One kind of bad byte at a time, each told by what it is.
TEST(ImageCheck, EachKindOfUnmappedByteIsListed)
{
    // One spoiled image: spoil edits a copy of the unit's bytes, and told is text that must appear
    // among the listed problems.
    struct Case {
        const char* model;
        const char* what;
        std::function<void(ByteImage&, const cfg_version&)> spoil;
        const char* told;
    };
    // The layout gives positions for filter 0, and each further filter lies nbytes later. Filter
    // 2's input number is therefore at inputNbr + 2 * nbytes. The messages count filters from 0
    // too.
    const auto slot = [](const cfg_version& l, int k, int field) {
        return static_cast<std::size_t>(field + k * l.css.nbytes);
    };
    const Case cases[] = {
        {"vek/101", "monitor 2", [](ByteImage& i, const cfg_version& l) { i[at(l.monitor)] = 2; },
         "the output monitor: 2"},
        {"vek/101", "input type 17", [](ByteImage& i, const cfg_version& l) { i[at(l.inputs.type)] = 17; },
         "input type 17"},
        {"vek/101", "DC switch 5", [](ByteImage& i, const cfg_version& l) { i[at(l.inputs.remsupp)] = 5; },
         "DC supply: 5"},
        {"vek/101", "filter fed by input 86",
         [&](ByteImage& i, const cfg_version& l) { i[slot(l, 2, l.css.inputNbr)] = 86; }, "fed by input 86"},
        {"vek/101", "filter switch 9", [&](ByteImage& i, const cfg_version& l) { i[slot(l, 4, l.css.enabled)] = 9; },
         "filter 4: on/off: 9"},
        {"vek/101", "input frequency of 2147483647 kHz",
         [&](ByteImage& i, const cfg_version& l) {
             // The four bytes are stored lowest first: FF FF FF 7F reads as 0x7FFFFFFF, which is
             // 2147483647.
             const std::size_t p = slot(l, 1, l.css.inputFreq.front());
             i[p] = 0xFF;
             i[p + 1] = 0xFF;
             i[p + 2] = 0xFF;
             i[p + 3] = 0x7F;
         },
         "filter 1: input frequency 2147483647 kHz"},
        {"vek/103", "version 2 width of 1 kHz",
         [&](ByteImage& i, const cfg_version& l) {
             // This width takes two bytes, lowest first, so 1 followed by 0 reads as 1 kHz.
             const std::size_t p = slot(l, 0, l.css.bandwidth.front());
             i[p] = 1;
             i[p + 1] = 0;
         },
         "filter 0: width 1 kHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ": " + c.what);
        const Model m = factoryModel(c.model);
        ByteImage spoiled = m.unit;
        c.spoil(spoiled, *m.layout);
        const std::string told = joined(problemsOf(m, spoiled));
        // Looks for the expected text only, since one bad byte may lead to further problems being
        // listed.
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
    }
}

TEST(ImageCheck, ASettingTheModelDoesNotOfferMayNotChange)
{
    const VekDeviceDsp model = loadModel("vek/101");
    const int fm = model.getInputIndexFromName("FM");
    // 255 stands for a name that was not found, so it must be ruled out before fm is used as an
    // index.
    ASSERT_NE(fm, 255);
    // The test only means something while the model's FM input offers no DC supply.
    ASSERT_FALSE(model.inputs[static_cast<std::size_t>(fm)].dc.support);
    VekDeviceDsp unit = deepCopy(model);
    VekDeviceDsp wanted = deepCopy(model);
    // Equal settings give no complaint, even though the model has settings it does not offer: only
    // a difference counts.
    EXPECT_TRUE(unofferedChanges(unit, wanted, model).empty());
    // Negating the unit's value guarantees a change whichever way the model's default is set.
    wanted.inputs[static_cast<std::size_t>(fm)].dc.value = !unit.inputs[static_cast<std::size_t>(fm)].dc.value;
    const std::string told = joined(unofferedChanges(unit, wanted, model));
    EXPECT_NE(told.find("FM: DC supply, which the model does not offer"), std::string::npos) << told;

    // A setting the model offers may change.
    VekDeviceDsp edited = deepCopy(model);
    // Edited starts again from the model, so the refused DC change is not carried over, and the
    // new value stays within the input's own maximum.
    edited.inputs.front().att.value = edited.inputs.front().att.max;
    EXPECT_TRUE(unofferedChanges(unit, edited, model).empty());
}

}  // namespace
}  // namespace vek::testing
