/*
 * Feeds frames of chosen lengths to the NFC memory map parser and judges it by the optional it
 * returns and by the log lines captured during the parse. The lengths sit on both sides of the
 * 16-byte header: 15 bytes stop before the parameters, 16 attempt them and fail, and 17 give a
 * map. Frame bytes are numbered by position, so parameters cut from the wrong place show up as
 * wrong values.
 */
#include "core/nfc/nfc_memory_map.h"

#include "core/log/debug_console.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Values wrap after 255, so index 256 of the 595-byte frame holds 0 again.
Bytes numberedFrame(std::size_t size)
{
    Bytes frame(size);
    for (std::size_t i = 0; i < size; ++i)
        frame[i] = static_cast<std::uint8_t>(i);
    return frame;
}

// Whether `cap` holds the memory map's information line `message`.
bool hasInfoLine(const LogCapture& cap, const std::string& message)
{
    return cap.has(LogKind::Info, "nfc_map_memory_v1", message);
}

}  // namespace

TEST(NfcMemoryMap, FrameSizeDecidesWhatIsParsed)
{
    struct Case {
        std::size_t size;
        bool paramsStep;  // header parsed, parameters attempted
        bool hasMap;
    };
    const Case cases[] = {
        {0, false, false}, {15, false, false}, {16, true, false}, {17, true, true}, {595, true, true}};
    for (const auto& c : cases) {
        const Bytes frame = numberedFrame(c.size);
        // Made afresh for each size and before the parse, so that lines logged for an earlier size
        // cannot satisfy this one.
        LogCapture cap;
        const auto map = NfcMemoryMap::generateFromBuffer(frame);
        EXPECT_TRUE(hasInfoLine(cap, "NfcMemoryMap.generateFromBuffer GENERAL header")) << c.size;
        EXPECT_EQ(hasInfoLine(cap, "NfcMemoryMap.generateFromBuffer PARAMS header"), c.paramsStep) << c.size;
        EXPECT_EQ(hasInfoLine(cap, "NfcMemoryMap.generateFromBuffer full NFC MAP"), c.hasMap) << c.size;
        ASSERT_EQ(map.has_value(), c.hasMap) << c.size;
        if (map) {
            EXPECT_EQ(map->parameters.bytes, Bytes(frame.begin() + 16, frame.end())) << c.size;
        }
    }
}

TEST(NfcParameters, OneByteAfterTheHeaderIsEnough)
{
    EXPECT_FALSE(NfcParameters::generateFromBuffer(numberedFrame(16)).has_value());
    const auto params = NfcParameters::generateFromBuffer(numberedFrame(17));
    ASSERT_TRUE(params.has_value());
    EXPECT_EQ(params->bytes, Bytes{16});
}
