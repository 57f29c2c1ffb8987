#include "factory_rig.h"

#include "core/factory/factory_frames.h"
#include "logic/factory/production_programmer.h"

#include "../nfc/nfc_test_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;

namespace {

// A fixed day keeps the barcode the same on each run: serial 42 gives BF1000420524-X1012V.
const CalendarDate kDate{2024, 1, 31};

struct ProgrammerRig : FactoryRig {
    std::unique_ptr<ProductionProgrammer> programmer;
    std::vector<ProductionResult> results;

    ProgrammerRig() { restart(); }

    void restart()
    {
        ProductionSetup setup;
        setup.service = service;
        setup.customerId = flavor.customerId;
        setup.rule = std::make_shared<StandardGlobalPasswordRule>();
        setup.logFolder = dataDir.filePath(QStringLiteral("factory"));
        setup.timings = factoryTestTimings();
        setup.layoutOf = layouts();
        programmer = std::make_unique<ProductionProgrammer>(setup);
        QObject::connect(programmer.get(), &ProductionProgrammer::finished,
                         [this](const ProductionResult& r) { results.push_back(r); });
    }

    // Presses "send" with the counter at `serial` and runs until the result.
    const ProductionResult& program(int serial, std::optional<UnitSerial> reprogram = std::nullopt)
    {
        ProductionChoice choice = programmer->choice();
        choice.counter = serial;
        choice.fw = 12;
        programmer->setChoice(choice);
        const std::size_t before = results.size();
        const auto refused = programmer->sendSerialAndBarcode(kDate, std::move(reprogram));
        EXPECT_FALSE(refused) << *refused;
        EXPECT_TRUE(runEventLoopUntil([&] { return results.size() > before; }));
        return results.back();
    }

    QByteArray logFile() const
    {
        QFile file(programmer->log().path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(ProductionProgrammer, ConfirmedUnitHoldsSerialPasswordAndBarcodeAndTheCounterMovesOn)
{
    ProgrammerRig rig;
    rig.present();
    LogCapture log;
    const ProductionResult& result = rig.program(42);
    ASSERT_TRUE(result.confirmed()) << result.exchange.message;
    EXPECT_EQ(result.barcode, "BF1000420524-X1012V");

    const cfg_version layout = rig.layout();
    // The serial, password and barcode are read from the unit's image, not from the result, so a
    // confirmation without the matching write would fail here.
    EXPECT_EQ(layout.getSerial(rig.image()), 42);
    EXPECT_EQ(layout.getGblPsw(rig.image()), StandardGlobalPasswordRule().passwordFor(42));
    EXPECT_EQ(rig.barcodeInImage(), "BF1000420524-X1012V");
    EXPECT_EQ(rig.programmer->counter().value(), 43);

    const auto entries = rig.programmer->log().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].serial, 42);
    EXPECT_TRUE(entries[0].confirmed());
    EXPECT_TRUE(log.has(LogKind::Info, "ZorbelWidget", "Actual NFC: serial=00042, barcode=BF1000420524-X1012V"));
    // The counter has already moved to 43 here, while the barcode is still the one just written
    // for 42.
    EXPECT_TRUE(log.has(LogKind::Info, "ZorbelWidget", "New NFC: serial=00043, barcode=BF1000420524-X1012V"));
}

// Pressed twice with the same unit on the reader: the unit's answer to its
// first serial is read back and nothing more is sent to it until the
// operator says to re-program it, which its line then says.
TEST(ProductionProgrammer, AUnitThatAlreadyCarriesASerialIsHeldBackUntilTheOperatorSaysToReprogramIt)
{
    ProgrammerRig rig;
    rig.present();
    ASSERT_TRUE(rig.program(42).confirmed());
    const ByteImage programmed = rig.image();

    const ProductionResult again = rig.program(43);
    ASSERT_TRUE(again.heldBack()) << again.exchange.message;
    ASSERT_TRUE(again.exchange.unit);
    EXPECT_EQ(again.exchange.unit->serial, 42);
    EXPECT_FALSE(again.exchange.frameWritten);
    EXPECT_NE(again.exchange.message.english().find("already carries serial 00042, given on "), std::string::npos)
        << again.exchange.message;
    EXPECT_NE(again.exchange.message.english().find("BF1000420524-X1012V"), std::string::npos)
        << again.exchange.message;
    EXPECT_EQ(rig.image(), programmed);
    EXPECT_EQ(rig.programmer->counter().value(), 43);
    auto entries = rig.programmer->log().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].serial, 43);
    EXPECT_EQ(entries[1].result.rfind("not sent: the unit already carries serial 00042", 0), 0u) << entries[1].result;

    const ProductionResult reprogrammed = rig.program(43, again.exchange.unit);
    ASSERT_TRUE(reprogrammed.confirmed()) << reprogrammed.exchange.message;
    EXPECT_EQ(rig.layout().getSerial(rig.image()), 43);
    EXPECT_EQ(rig.programmer->counter().value(), 44);
    entries = rig.programmer->log().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].result, "confirmed (re-programmed)");
    EXPECT_TRUE(entries[2].confirmed());
}

// What the operator agreed to is the unit as it was found: a word given for
// one unit does not reach another, and a unit whose memory does not tell
// its serial is held back too.
TEST(ProductionProgrammer, TheOperatorsWordHoldsOnlyForTheUnitItWasGivenFor)
{
    struct Case {
        const char* name;
        int unitSerial;            // what the unit on the reader carries
        bool answeredTemperature;  // its memory holds its answer to another command
        const char* heldBecause;
    };
    const Case cases[] = {
        {"serial from another line", 1234, false,
         "already carries serial 01234, which this production log does not list"},
        {"memory that does not tell", 1234, true, "cannot be read (its memory holds the answer to command 107"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgrammerRig rig;
        sim::VirtualAmplifierIdentity identity;
        identity.serial = c.unitSerial;
        rig.device = sim::makeVirtualNfcAmplifier(*rig.assets, rig.flavor, FactoryRig::kModel, identity);
        rig.device->setIdentityPlaces(sim::identityPlacesOf(rig.layout()));
        if (c.answeredTemperature) {
            rig.device->writeMemory(
                0, FactoryFrames(rig.flavor.customerId).specialValue(SpecialValue::Temperature, 0, "", 1).bytes);
            rig.device->poll();
        }
        rig.tag = sim::makeTagFor(rig.device);
        rig.present();
        const ByteImage before = rig.image();

        const ProductionResult held = rig.program(5);
        ASSERT_TRUE(held.heldBack()) << held.exchange.message;
        EXPECT_NE(held.exchange.message.english().find(c.heldBecause), std::string::npos) << held.exchange.message;
        // A word given for another unit (serial 999) does not let it through.
        UnitSerial other;
        other.source = UnitSerial::Source::configuration;
        other.serial = 999;
        other.modelId = FactoryRig::kModel;
        EXPECT_TRUE(rig.program(5, other).heldBack());
        EXPECT_EQ(rig.image(), before);

        ASSERT_TRUE(rig.program(5, held.exchange.unit).confirmed());
        EXPECT_EQ(rig.layout().getSerial(rig.image()), 5);
        EXPECT_EQ(rig.programmer->log().entries().back().result, "confirmed (re-programmed)");
    }
}

// The log comes first: while it cannot be written nothing is sent, and the
// unit keeps what it had; a folder that becomes unwritable between two
// units stops the second.
TEST(ProductionProgrammer, NothingIsSentWhileTheLogCannotBeWritten)
{
    ProgrammerRig rig;
    rig.present();
    ASSERT_TRUE(rig.program(42).confirmed());
    const ByteImage before = rig.image();
    // The log's folder is taken away and a file put in its place.
    ASSERT_TRUE(QDir(rig.dataDir.filePath(QStringLiteral("factory"))).removeRecursively());
    QFile blocker(rig.dataDir.filePath(QStringLiteral("factory")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProductionChoice choice = rig.programmer->choice();
    choice.counter = 43;
    rig.programmer->setChoice(choice);
    const auto refused = rig.programmer->sendSerialAndBarcode(kDate);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->english().find("cannot be written"), std::string::npos) << *refused;
    EXPECT_NE(refused->english().find("nothing sent"), std::string::npos) << *refused;
    EXPECT_TRUE(rig.programmer->logProblem());
    EXPECT_EQ(rig.image(), before);
    EXPECT_FALSE(rig.programmer->busy());
}

// The tool stopped during an exchange: the unit's line says "sent", and the
// next start resumes past that serial, which is never sent again.
TEST(ProductionProgrammer, AfterAStopMidExchangeTheSentSerialIsNeverGivenAgain)
{
    ProgrammerRig rig;
    ProductionLog log(rig.dataDir.filePath(QStringLiteral("factory")));
    ProductionLogEntry sent;
    sent.time = QDateTime::currentDateTimeUtc();
    sent.serial = 77;
    sent.barcode = "BF";
    sent.result = ProductionLogEntry::kSent;
    log.append(sent);
    rig.restart();
    EXPECT_EQ(rig.programmer->counter().value(), 78);
    ProductionChoice choice = rig.programmer->choice();
    choice.counter = 77;
    rig.programmer->setChoice(choice);
    const auto refused = rig.programmer->sendSerialAndBarcode(kDate);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->english().find("already given"), std::string::npos) << *refused;
}

// A unit took 65535: after a restart the counter is spent, and nothing is sent.
TEST(ProductionProgrammer, ASpentCounterStaysSpentAfterARestart)
{
    ProgrammerRig rig;
    rig.present();
    ASSERT_TRUE(rig.program(65535).confirmed());
    rig.restart();
    EXPECT_TRUE(rig.programmer->spent());
    const auto refused = rig.programmer->sendSerialAndBarcode(kDate);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->english().find("no serial is left"), std::string::npos) << *refused;
}

// Every line of the log is the unit's outcome once the exchange ended.
TEST(ProductionProgrammer, TheUnitsLineIsWrittenBeforeTheSerialGoesOutAndTakesTheOutcome)
{
    ProgrammerRig rig;
    rig.present();
    ProductionChoice choice = rig.programmer->choice();
    choice.counter = 5;
    choice.fw = 12;
    rig.programmer->setChoice(choice);
    ASSERT_FALSE(rig.programmer->sendSerialAndBarcode(kDate));
    // Before the unit answered: the line is there, as sent.
    const auto during = rig.programmer->log().entries();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(during[0].sentOnly());
    ASSERT_TRUE(runEventLoopUntil([&] { return !rig.results.empty(); }));
    const auto after = rig.programmer->log().entries();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].confirmed());
}

TEST(ProductionProgrammer, NoPasswordInTheLogNorInTheProductionLog)
{
    ProgrammerRig rig;
    rig.present();
    LogCapture log;
    const int serial = 300;
    const int password = StandardGlobalPasswordRule().passwordFor(serial);
    ASSERT_TRUE(rig.program(serial).confirmed());
    EXPECT_TRUE(logHoldsNoPassword(log.messages(), password)) << log.messages();
    const QList<QByteArray> lines = rig.logFile().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "time,serial,barcode,result");
    // A plain split is enough because neither the barcode nor a confirmed result holds a comma.
    const QList<QByteArray> fields = lines[1].split(',');
    ASSERT_EQ(fields.size(), 4);
    // Whole fields are compared, because the digits of a short password could turn up by chance
    // inside the time, the serial or the barcode.
    for (const auto& field : fields)
        EXPECT_NE(field, QByteArray::number(password));
}

struct FaultCase {
    const char* name;
    sim::NfcDeviceFaults device;
    // The tag's faults, given how many commands reading the unit's serial takes.
    std::function<sim::NfcTagFaults(int look)> tag;
    ExchangeOutcome outcome;
    bool onRecord;  // the frame reached the unit: logged as not confirmed (else as not sent)
};

class ProductionFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProductionFaults, CounterDoesNotAdvanceWithoutTheUnitsConfirmation)
{
    const FaultCase c = GetParam();
    ProgrammerRig rig;
    rig.device->setFaults(c.device);
    if (c.tag)
        rig.tag->setFaults(c.tag(FactoryRig::commandsToReadTheSerial()));
    rig.present();
    const int serialBefore = rig.layout().getSerial(rig.image());
    const ProductionResult& result = rig.program(42);
    EXPECT_FALSE(result.confirmed());
    EXPECT_EQ(result.exchange.outcome, c.outcome) << result.exchange.message;
    EXPECT_EQ(rig.programmer->counter().value(), 42);
    EXPECT_EQ(rig.layout().getSerial(rig.image()), serialBefore);
    // Every attempt is on record: "not confirmed" when the frame reached the
    // unit, "not sent" when it never did.
    const auto entries = rig.programmer->log().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].confirmed());
    EXPECT_FALSE(entries[0].sentOnly());
    EXPECT_NE(entries[0].result.find(c.onRecord ? "not confirmed" : "not sent"), std::string::npos)
        << entries[0].result;
    // After a restart the counter is where it was: nothing was confirmed.
    rig.restart();
    EXPECT_EQ(rig.programmer->counter().value(), 1);
}

sim::NfcDeviceFaults noAnswer()
{
    sim::NfcDeviceFaults f;
    f.noAnswer = true;
    return f;
}
sim::NfcDeviceFaults refusing()
{
    sim::NfcDeviceFaults f;
    f.refuseRequests = true;
    return f;
}
sim::NfcTagFaults removedAt(int command)
{
    sim::NfcTagFaults f;
    f.removedAtCommand = command;
    return f;
}
sim::NfcTagFaults refusedFrom(int command)
{
    sim::NfcTagFaults f;
    f.refuseFromCommand = command;
    return f;
}

INSTANTIATE_TEST_SUITE_P(SimulatedFaults, ProductionFaults,
                         ::testing::Values(FaultCase{"no_answer", noAnswer(), {}, ExchangeOutcome::noAnswer, true},
                                           FaultCase{"refusal", refusing(), {}, ExchangeOutcome::refused, true},
                                           FaultCase{"removed_while_its_serial_is_read",
                                                     {},
                                                     [](int) { return removedAt(2); },
                                                     ExchangeOutcome::readFailed,
                                                     false},
                                           FaultCase{"removed_while_writing",
                                                     {},
                                                     [](int look) { return removedAt(look + 3); },
                                                     ExchangeOutcome::writeFailed,
                                                     false},
                                           FaultCase{"refused_command",
                                                     {},
                                                     [](int look) { return refusedFrom(look + 2); },
                                                     ExchangeOutcome::writeFailed,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProductionProgrammer, TagTakenAwayAtAnyCommandNeverAdvancesWithoutTheUnitHoldingTheSerial)
{
    // The tag leaves at each command in turn: while the frame is written,
    // while the answer is read, or after all was done.
    std::set<ExchangeOutcome> seen;
    const int look = FactoryRig::commandsToReadTheSerial();
    for (int command = 1; command <= look + 20; ++command) {
        ProgrammerRig rig;
        rig.tag->setFaults(removedAt(command));
        rig.present();
        const ProductionResult& result = rig.program(42);
        seen.insert(result.exchange.outcome);
        if (result.confirmed()) {
            EXPECT_EQ(rig.layout().getSerial(rig.image()), 42) << "removed at " << command;
            EXPECT_EQ(rig.programmer->counter().value(), 43);
        } else {
            EXPECT_EQ(rig.programmer->counter().value(), 42) << "removed at " << command;
        }
    }
    EXPECT_TRUE(seen.count(ExchangeOutcome::writeFailed));
    EXPECT_TRUE(seen.count(ExchangeOutcome::readFailed));
    EXPECT_TRUE(seen.count(ExchangeOutcome::confirmed));
}

TEST(ProductionProgrammer, CounterResumesAfterRestartAndNeverGivesASerialTwice)
{
    ProgrammerRig rig;
    rig.present();
    ASSERT_TRUE(rig.program(41).confirmed());
    rig.presentAnotherUnit();
    ASSERT_TRUE(rig.program(42).confirmed());
    rig.restart();
    EXPECT_EQ(rig.programmer->counter().value(), 43);

    ProductionChoice choice = rig.programmer->choice();
    choice.counter = 41;
    rig.programmer->setChoice(choice);
    const auto refused = rig.programmer->sendSerialAndBarcode(kDate);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->english().find("serial 00041 was already given"), std::string::npos) << *refused;
    EXPECT_FALSE(rig.programmer->busy());
}

TEST(ProductionProgrammer, CounterStopsAtTheTop)
{
    ProgrammerRig rig;
    rig.present();
    const ProductionResult& result = rig.program(65535);
    ASSERT_TRUE(result.confirmed());
    // The counter cannot pass 65535 and keeps showing it, so this flag is what tells a used last
    // serial from one still to be given.
    EXPECT_TRUE(result.counterSpent);
    EXPECT_EQ(rig.programmer->counter().value(), 65535);
    // The next press is refused: 65535 is taken and nothing follows it.
    EXPECT_TRUE(rig.programmer->sendSerialAndBarcode(kDate));
}

TEST(ProductionProgrammer, DismissedWaitStopsTheSessionSoALaterUnitGetsNothing)
{
    ProgrammerRig rig;
    ProductionChoice choice = rig.programmer->choice();
    choice.counter = 42;
    rig.programmer->setChoice(choice);
    ASSERT_FALSE(rig.programmer->sendSerialAndBarcode(kDate));
    ASSERT_TRUE(rig.programmer->busy());
    rig.programmer->cancel();
    ASSERT_TRUE(runEventLoopUntil([&] { return !rig.results.empty(); }));
    EXPECT_EQ(rig.results.back().exchange.outcome, ExchangeOutcome::cancelled);
    // The service winds the session down on its own thread.
    EXPECT_TRUE(runEventLoopUntil([&] { return !rig.service->sessionOpen(); }));

    const ByteImage before = rig.image();
    rig.present();
    // Give a stale session every chance to act.
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(rig.image(), before);
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
    EXPECT_EQ(rig.programmer->counter().value(), 42);
    // The attempt is on record, as a serial that never went out.
    const auto entries = rig.programmer->log().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].result.rfind("not sent", 0), 0u) << entries[0].result;
    EXPECT_FALSE(rig.programmer->log().givenEntryOf(42));
}

TEST(ProductionProgrammer, LogThatCannotBeReadStopsProduction)
{
    ProgrammerRig rig;
    rig.present();
    // Something that is not a file stands where the log should be: which
    // serials were given is unknown, so none is sent.
    QFile::remove(rig.programmer->log().path());
    ASSERT_TRUE(QDir().mkpath(rig.programmer->log().path()));
    ProductionChoice choice = rig.programmer->choice();
    choice.counter = 42;
    rig.programmer->setChoice(choice);
    const auto refused = rig.programmer->sendSerialAndBarcode(kDate);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->english().find("cannot be read"), std::string::npos) << *refused;
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
}

// A log that cannot be written at start: the reason is known at once and
// no unit is sent anything.
TEST(ProductionProgrammer, ALogThatCannotBeWrittenAtStartStopsProduction)
{
    ProgrammerRig rig;
    rig.present();
    // A file stands where the log's folder should be.
    const QString folder = rig.dataDir.filePath(QStringLiteral("factory"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    rig.restart();
    ASSERT_TRUE(rig.programmer->logProblem());
    EXPECT_NE(rig.programmer->logProblem()->english().find("cannot be written"), std::string::npos);
    const auto refused = rig.programmer->sendSerialAndBarcode(kDate);
    ASSERT_TRUE(refused);
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
    EXPECT_TRUE(QFileInfo(folder).isFile());
}

TEST(ProductionProgrammer, FactoryTestEnableIsConfirmedByTheUnit)
{
    ProgrammerRig rig;
    rig.present();
    ASSERT_FALSE(rig.programmer->sendFactoryTestEnable());
    ASSERT_TRUE(runEventLoopUntil([&] { return !rig.results.empty(); }));
    EXPECT_TRUE(rig.results.back().confirmed()) << rig.results.back().exchange.message;
    EXPECT_TRUE(rig.device->factoryTestEnabled());
    // This request gives out no serial, so it has no place in the production log.
    EXPECT_TRUE(rig.programmer->log().entries().empty());
}

}  // namespace
