// What serial a unit carries, read from its NFC memory as a simulated
// amplifier fills it: its configuration frame, its answer to the last serial
// it took, or something that does not tell.
#include "factory_rig.h"

#include "core/factory/factory_frames.h"
#include "core/factory/global_password_rule.h"
#include "core/nfc/nfc_headers.h"
#include "logic/factory/unit_serial_reading.h"

#include "../nfc/nfc_test_rig.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;

namespace {

// Stands in for the tag: hands out the first bytes of a fixed memory and counts the reads. The
// reader holds a pointer to this object, which therefore has to outlive it.
struct Memory {
    NfcBytes bytes;
    int reads = 0;
    bool failAt2 = false;  // the second read fails (the tag left)

    TagMemoryReader reader()
    {
        return [this](std::size_t count) {
            // The count stands left of && so that it goes up on each read, whether or not failAt2
            // is set. An empty result is how a failed read is told.
            if (++reads == 2 && failAt2)
                return NfcBytes();
            return NfcBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
        };
    }
};

// Serial 0 makes a blank unit. Its memory at rest shows the configuration frame.
std::shared_ptr<sim::NfcAmplifierDevice> unitWithSerial(const FactoryRig& rig, int serial)
{
    sim::VirtualAmplifierIdentity identity;
    identity.serial = serial;
    return sim::makeVirtualNfcAmplifier(*rig.assets, rig.flavor, FactoryRig::kModel, identity);
}

// The unit acts on a request written into its memory, as a reader writes it.
void request(sim::NfcAmplifierDevice& unit, const NfcBytes& frame)
{
    // Writing only puts the frame into memory; poll() makes the unit handle it and leave its
    // answer there. A test must therefore take memory() after this call.
    unit.writeMemory(0, frame);
    unit.poll();
}

// The memory comes from a function because it needs a rig, and the cases are registered before any
// test has one.
struct ReadingCase {
    const char* name;
    std::function<NfcBytes(const FactoryRig&)> memory;
    UnitSerial::Source source;
    int serial;
    const char* why;  // part of the reason an unknown serial gives
};

class UnitSerialReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(UnitSerialReading, TellsWhatTheUnitCarries)
{
    const ReadingCase& c = GetParam();
    FactoryRig rig;
    Memory memory{c.memory(rig)};
    // Model 40's layout, read before the log is watched.
    const ModelLayoutLookup layouts = [layout = rig.layout()](int id) {
        // Any other model has no layout, which is what leads the unit of model 199 to an unknown
        // serial.
        return id == FactoryRig::kModel ? std::optional(layout) : std::nullopt;
    };
    LogCapture log;
    const std::optional<UnitSerial> read = readUnitSerial(memory.reader(), layouts);
    // An unknown serial is still a reading, with its reason in why. An empty optional stands for a
    // read that failed, as the last test shows.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->source, c.source) << read->why;
    EXPECT_EQ(read->serial, c.serial);
    if (c.source == UnitSerial::Source::unknown) {
        EXPECT_NE(read->why.english().find(c.why), std::string::npos) << read->why;
    }
    // The answer to a serial carries the global password: never in the log.
    EXPECT_TRUE(logHoldsNoPassword(log.messages(), StandardGlobalPasswordRule().passwordFor(77))) << log.messages();
}

// Memory of a unit that has just taken a serial: its answer now lies where the configuration frame
// was.
NfcBytes answerToSerial(const FactoryRig& rig, int serial)
{
    // The unit starts blank, so a serial found later can come only from the programming request.
    auto unit = unitWithSerial(rig, 0);
    unit->setIdentityPlaces(sim::identityPlacesOf(rig.layout()));
    // The password in the frame follows the standard rule. For serial 77 it is the very password
    // that the parameterized test searches the log for.
    request(*unit,
            FactoryFrames(rig.flavor.customerId)
                .serialAndBarcode(serial, StandardGlobalPasswordRule().passwordFor(serial), "BF1000770524-X1012V")
                .bytes);
    return unit->memory();
}

// Each damaged case flips one bit in a memory that reads well undamaged, so the flip alone causes
// the unknown serial. The first 16 bytes are the header and what follows is the payload; damage to
// either must never yield a serial, not even a doubtful one.
INSTANTIATE_TEST_SUITE_P(
    Memories, UnitSerialReading,
    ::testing::Values(
        ReadingCase{"blank_unit_at_rest", [](const FactoryRig& rig) { return unitWithSerial(rig, 0)->memory(); },
                    UnitSerial::Source::configuration, 0, ""},
        ReadingCase{"unit_with_a_serial", [](const FactoryRig& rig) { return unitWithSerial(rig, 1234)->memory(); },
                    UnitSerial::Source::configuration, 1234, ""},
        ReadingCase{"configuration_asked_for",
                    [](const FactoryRig& rig) {
                        auto unit = unitWithSerial(rig, 4321);
                        // A reader's request for the configuration: the header alone, with the
                        // model filled in. The unit's reply must read the same way as its memory
                        // at rest.
                        NfcGeneralHeader header = NfcHeaders(rig.flavor.customerId).readcfgHeader;
                        header.setDeviceID(FactoryRig::kModel);
                        request(*unit, NfcBytes(header.buff().begin(), header.buff().end()));
                        return unit->memory();
                    },
                    UnitSerial::Source::configuration, 4321, ""},
        ReadingCase{"answer_to_its_last_serial", [](const FactoryRig& rig) { return answerToSerial(rig, 77); },
                    UnitSerial::Source::lastProgramming, 77, ""},
        ReadingCase{
            "answer_to_a_temperature_request",
            [](const FactoryRig& rig) {
                auto unit = unitWithSerial(rig, 1234);
                // The answer overwrites the configuration frame, so the reading cannot tell the
                // serial although the unit does carry 1234.
                request(*unit,
                        FactoryFrames(rig.flavor.customerId).specialValue(SpecialValue::Temperature, 0, "", 1).bytes);
                return unit->memory();
            },
            UnitSerial::Source::unknown, 0, "answer to command 107"},
        ReadingCase{"damaged_header",
                    [](const FactoryRig& rig) {
                        NfcBytes memory = unitWithSerial(rig, 1234)->memory();
                        // Byte 9 lies in the header, so the reading has to stop before it looks at
                        // the image.
                        memory[9] ^= 0x40;
                        return memory;
                    },
                    UnitSerial::Source::unknown, 0, "header is sound"},
        ReadingCase{"damaged_image",
                    [](const FactoryRig& rig) {
                        NfcBytes memory = unitWithSerial(rig, 1234)->memory();
                        // Byte 100 of the image, which starts after the 16 header bytes. The
                        // header stays sound here.
                        memory[16 + 100] ^= 0x01;
                        return memory;
                    },
                    UnitSerial::Source::unknown, 0, "damaged"},
        ReadingCase{"damaged_answer_to_its_last_serial",
                    [](const FactoryRig& rig) {
                        NfcBytes memory = answerToSerial(rig, 77);
                        // The first byte after the header of the answer.
                        memory[16] ^= 0x01;
                        return memory;
                    },
                    UnitSerial::Source::unknown, 0, "damaged"},
        ReadingCase{"model_not_known_here",
                    [](const FactoryRig& rig) {
                        // A sound image under a model number that the lookup does not know:
                        // without a layout the place of the serial is unknown.
                        sim::NfcAmplifierDevice unit(199, unitWithSerial(rig, 1234)->image(), rig.flavor.customerId);
                        return unit.memory();
                    },
                    UnitSerial::Source::unknown, 0, "model 199"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitSerialReadingFailure, ATagThatLeavesWhileItsSerialIsReadGivesNoAnswer)
{
    FactoryRig rig;
    Memory memory{unitWithSerial(rig, 1234)->memory()};
    // The first read still succeeds, so the tag is lost halfway. The result must be empty and not
    // a reading with an unknown source.
    memory.failAt2 = true;
    EXPECT_FALSE(readUnitSerial(memory.reader(), rig.layouts()));
}

}  // namespace
