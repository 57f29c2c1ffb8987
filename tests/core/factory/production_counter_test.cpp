#include "core/factory/production_counter.h"

#include <gtest/gtest.h>

using namespace vek;

namespace {

struct StepCase {
    int start;
    int delta;
    int expected;
};

class CounterSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(CounterSteps, ApplyOnlyWithinTheirBound)
{
    const StepCase c = GetParam();
    ProductionCounter counter(c.start);
    EXPECT_EQ(counter.step(c.delta), c.expected != c.start);
    EXPECT_EQ(counter.value(), c.expected) << c.start << " " << c.delta;
}

INSTANTIATE_TEST_SUITE_P(Bounds, CounterSteps,
                         ::testing::Values(StepCase{10, -10, 10}, StepCase{11, -10, 1}, StepCase{1, -1, 0},
                                           StepCase{0, -1, 0}, StepCase{100, -100, 100}, StepCase{101, -100, 1},
                                           StepCase{1000, -1000, 1000}, StepCase{1001, -1000, 1},
                                           StepCase{10000, -10000, 10000}, StepCase{10001, -10000, 1},
                                           StepCase{65534, 1, 65535}, StepCase{65535, 1, 65535},
                                           StepCase{65524, 10, 65534}, StepCase{65525, 10, 65525},
                                           StepCase{65435, 100, 65535}, StepCase{65436, 100, 65436},
                                           StepCase{64535, 1000, 65535}, StepCase{64536, 1000, 64536},
                                           StepCase{55535, 10000, 65535}, StepCase{55536, 10000, 55536},
                                           // Not a button.
                                           StepCase{500, 5, 500}, StepCase{500, 0, 500}));

TEST(ProductionCounter, StopsAtTheTopInsteadOfWrapping)
{
    ProductionCounter counter(65534);
    EXPECT_TRUE(counter.advance());
    EXPECT_EQ(counter.value(), 65535);
    EXPECT_FALSE(counter.next().has_value());
    EXPECT_FALSE(counter.advance());
    EXPECT_EQ(counter.value(), 65535);
}

TEST(ProductionCounter, PickerTakesOnlyTheRange)
{
    ProductionCounter counter;
    EXPECT_EQ(counter.value(), 1);
    EXPECT_TRUE(counter.set(0));
    EXPECT_TRUE(counter.set(65535));
    EXPECT_FALSE(counter.set(65536));
    EXPECT_FALSE(counter.set(-1));
    EXPECT_EQ(counter.value(), 65535);
    EXPECT_THROW(ProductionCounter(70000), std::out_of_range);
}

}  // namespace
