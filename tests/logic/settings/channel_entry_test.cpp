// A channel typed into the filter editor: by name, by number or by
// frequency, on the shipped Europe (CCIR) plan.

#include "../../core/test_support.h"

#include "core/plans/channel_plans.h"
#include "logic/settings/channel_entry.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

class ChannelEntry : public ::testing::Test {
protected:
    Channel_Plans plans = Channel_Plans::getFromJsonAsset(testing::sourceAssets());
    std::vector<LookUpTableElement> table = plans.getPlan(0).buildLookUpTable();

    // The index of the entry the plan names so (found by its name alone).
    int named(const std::string& name) const
    {
        for (const LookUpTableElement& entry : table)
            if (entry.name == name)
                return entry.index;
        ADD_FAILURE() << "the plan has no channel " << name;
        return -1;
    }
};

TEST_F(ChannelEntry, TakesANameANumberOrAFrequency)
{
    ASSERT_EQ(plans.getPlan(0).name, "Europe (CCIR)");
    struct Case {
        const char* typed;
        const char* channel;  // nullptr: not a channel
    };
    const Case cases[] = {
        {"E41", "E41"},     {"e41", "E41"},    {" E 41 ", "E41"}, {"41", "E41"},    {"21", "E21"},
        {"634 MHz", "E41"}, {"634MHZ", "E41"}, {"634", "E41"},    {"636.5", "E41"}, {"474 MHz", "E21"},
        {"DAB", "DAB"},     {"dab", "DAB"},    {"E99", nullptr},  {"99", nullptr},  {"9999", nullptr},
        {"", nullptr},      {"MHz", nullptr},  {"abc", nullptr},  {"nan", nullptr}, {"-41", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<int> index = channelIndexOf(c.typed, table);
        if (!c.channel) {
            EXPECT_FALSE(index) << "taken for index " << *index;
            continue;
        }
        ASSERT_TRUE(index);
        EXPECT_EQ(*index, named(c.channel));
    }
}

// A frequency between two channels' centres goes to the nearer one; one far
// from every channel is none.
TEST_F(ChannelEntry, AFrequencyGoesToTheNearestCentreWithinHalfAChannel)
{
    EXPECT_EQ(channelIndexOf("637.9 MHz", table), named("E41"));
    EXPECT_EQ(channelIndexOf("638.1 MHz", table), named("E42"));
    EXPECT_FALSE(channelIndexOf("2000 MHz", table));
}

}  // namespace
}  // namespace vek
