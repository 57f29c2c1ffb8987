/*
 * Runs the sender of single factory values against a simulated amplifier, then checks the rule
 * that derives global passwords from a key. A test sets the device's faults, presents it and sends
 * a value: send() answers at once with a refusal or nothing, and the outcome comes later through
 * the finished signal, so the event loop has to run before results is read. GuardedSenderRig adds
 * a production log, which ties serials and barcodes to what was given before. The password and
 * settings tests need no device and use keys in memory or in a temporary folder.
 */
#include "factory_rig.h"

#include "logic/factory/factory_settings.h"
#include "logic/factory/keyed_global_password_rule.h"
#include "logic/factory/special_value_sender.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;

namespace {

struct SenderRig : FactoryRig {
    // FactoryRig is the base, so service and flavor exist before this initializer reads them.
    SpecialValueSender sender{service, flavor.customerId, factoryTestTimings()};
    std::vector<SpecialValueResult> results;

    SenderRig()
    {
        // The lambda holds this, so a rig must stay where it was built. The connection ends with
        // sender, which is a member of the same rig.
        QObject::connect(&sender, &SpecialValueSender::finished,
                         [this](const SpecialValueResult& r) { results.push_back(r); });
    }

    // Sends one value and waits for its result. The reference points into results, so the next
    // send may leave it dangling when the vector grows; a test that sends twice copies the result.
    const SpecialValueResult& send(SpecialValue kind, long long number = 0, const std::string& text = {},
                                   std::optional<UnitSerial> unit = std::nullopt)
    {
        // Counted before the send, so a result that arrives while send() is still running ends the
        // wait as well.
        const std::size_t before = results.size();
        const auto refused = sender.send(kind, number, text, 500, false, std::move(unit));
        // The text after << is evaluated only when the check fails, so the empty optional is not
        // dereferenced on success.
        EXPECT_FALSE(refused) << *refused;
        EXPECT_TRUE(runEventLoopUntil([&] { return results.size() > before; }));
        return results.back();
    }
};

struct RowCase {
    SpecialValue kind;
    long long number;
    std::string text;
};

class EveryRowReachesTheUnit : public ::testing::TestWithParam<RowCase> {};

TEST_P(EveryRowReachesTheUnit, AndIsConfirmed)
{
    const RowCase c = GetParam();
    SenderRig rig;
    rig.present();
    const SpecialValueResult& result = rig.send(c.kind, c.number, c.text);
    EXPECT_TRUE(result.confirmed()) << result.exchange.message;
    // A confirmed result alone would not show a request that the device passed over on the way.
    EXPECT_EQ(rig.device->requestsIgnored(), 0);
}

// GlobalPassword has no row: RowsThatCannotBeSentAreRefusedBeforeTheUnit expects the sender to
// refuse it. No production log is kept here, so the Serial and Barcode rows go out without a look
// at earlier units.
INSTANTIATE_TEST_SUITE_P(
    Rows, EveryRowReachesTheUnit,
    ::testing::Values(RowCase{SpecialValue::FactoryTest, 1, ""}, RowCase{SpecialValue::Serial, 1234, ""},
                      RowCase{SpecialValue::Barcode, 0, "BF1000420524-X1012V"},
                      RowCase{SpecialValue::UserPassword, 123, ""}, RowCase{SpecialValue::PreAttenuator, 10, ""},
                      RowCase{SpecialValue::Temperature, 0, ""}, RowCase{SpecialValue::PwmInterstage, 1020, ""},
                      RowCase{SpecialValue::PwmBi, 5, ""}, RowCase{SpecialValue::LegacyIn1, 1, ""},
                      RowCase{SpecialValue::LegacyIn2, 1, ""}, RowCase{SpecialValue::LegacyIn3, 0, ""},
                      RowCase{SpecialValue::LegacyIn4, 1, ""}, RowCase{SpecialValue::MaxUbAgc, 123456, ""},
                      RowCase{SpecialValue::Upgrade, 1, ""}));

TEST(SpecialValueSender, TemperatureComesFromTheUnitsAnswer)
{
    SenderRig rig;
    // Two different values, neither of them the 0 that is sent, so an echoed request or swapped
    // fields would show.
    rig.device->setTemperature(35, 41);
    rig.present();
    const SpecialValueResult& result = rig.send(SpecialValue::Temperature);
    ASSERT_TRUE(result.temperature);
    EXPECT_EQ(result.temperature->now, 35);
    EXPECT_EQ(result.temperature->highest, 41);
}

TEST(SpecialValueSender, NoTemperatureWithoutARealAnswer)
{
    // The first pass has the unit refuse the request, the second has it stay silent. Each pass
    // builds a new rig, so neither faults nor results carry over.
    for (bool refuse : {true, false}) {
        SenderRig rig;
        sim::NfcDeviceFaults faults;
        faults.refuseRequests = refuse;
        faults.noAnswer = !refuse;
        rig.device->setFaults(faults);
        rig.present();
        const SpecialValueResult& result = rig.send(SpecialValue::Temperature);
        EXPECT_FALSE(result.confirmed());
        EXPECT_FALSE(result.temperature) << "refuse " << refuse;
    }
    // An answer to another command, or a request still waiting, is no reading.
    NfcBytes answer(18, 0);
    // Byte 3 holds the command and byte 5 the state. With 107 and 2 the request still waits; with
    // 111 and 0xAA the answer belongs to another command. The pair 107 and 0xAA is the one that
    // gives a reading.
    answer[3] = 107;
    answer[5] = 2;
    EXPECT_FALSE(SpecialValueSender::temperatureOf(answer));
    answer[5] = 0xAA;
    answer[3] = 111;
    EXPECT_FALSE(SpecialValueSender::temperatureOf(answer));
    answer[3] = 107;
    answer[16] = 35;
    answer[17] = 41;
    ASSERT_TRUE(SpecialValueSender::temperatureOf(answer));
    // The reading takes up bytes 16 and 17, so 18 bytes are the least that can hold it. Cut to 17
    // bytes the answer has lost the last one and must give nothing.
    EXPECT_FALSE(SpecialValueSender::temperatureOf(NfcBytes(answer.begin(), answer.begin() + 17)));
}

TEST(SpecialValueSender, UpgradeStepsRunInOrderAndReportTheirResult)
{
    SenderRig rig;
    rig.present();
    // Set up before the send, or the lines of the upgrade steps would be missed.
    LogCapture log;
    const SpecialValueResult& result = rig.send(SpecialValue::Upgrade, 1);
    ASSERT_TRUE(result.confirmed());
    EXPECT_EQ(result.exchange.stepsConfirmed, 2);
    // Comparing whole vectors checks the order of the blocks as well as their addresses.
    EXPECT_EQ(rig.device->upgradeBlocks(), (std::vector<std::uint32_t>{0x38000, 0x380F0}));
    // The step lines are looked for as LogKind::Error although the steps succeeded, so logging
    // them under another kind breaks this test.
    EXPECT_TRUE(log.has(LogKind::Error, "GeneralValueWidget", "STEP 0 done"));
    EXPECT_TRUE(log.has(LogKind::Error, "GeneralValueWidget", "STEP 1 done"));
}

TEST(SpecialValueSender, UpgradeStopsAtAStepTheUnitDidNotConfirm)
{
    SenderRig rig;
    sim::NfcDeviceFaults faults;
    faults.refuseRequests = true;
    rig.device->setFaults(faults);
    rig.present();
    const SpecialValueResult& result = rig.send(SpecialValue::Upgrade, 1);
    EXPECT_FALSE(result.confirmed());
    EXPECT_EQ(result.exchange.stepsConfirmed, 0);
    EXPECT_EQ(result.exchange.outcome, ExchangeOutcome::refused);
    // The refusal comes at step 0, so neither block may have arrived.
    EXPECT_TRUE(rig.device->upgradeBlocks().empty());
}

TEST(SpecialValueSender, RowsThatCannotBeSentAreRefusedBeforeTheUnit)
{
    SenderRig rig;
    // A set optional is the reason for a refusal. No unit is presented here: the checks on the
    // value run inside send(), before a session is opened.
    EXPECT_TRUE(rig.sender.send(SpecialValue::Barcode, 0, "SHORT", 500));
    EXPECT_TRUE(rig.sender.send(SpecialValue::GlobalPassword, 5, "", 500));
    EXPECT_FALSE(rig.sender.busy());
    EXPECT_FALSE(rig.service->sessionOpen());
}

TEST(SpecialValueSender, UserPasswordNeverReachesTheLog)
{
    SenderRig rig;
    rig.present();
    LogCapture log;
    // The password must really have gone out, otherwise its absence from the log would prove
    // nothing.
    ASSERT_TRUE(rig.send(SpecialValue::UserPassword, 731).confirmed());
    EXPECT_EQ(log.messages().find("731"), std::string::npos) << log.messages();
    // The same password as bytes, low byte first: 731 = 2 * 256 + 219. A dump of the frame would
    // give it away in this form.
    EXPECT_EQ(log.messages().find("219, 2"), std::string::npos) << log.messages();
}

// SERIAL and BARCODE of the extra values keep the production panel's rule:
// the unit's line first, no serial a unit may hold given again unless the
// operator re-programs a unit with it.
struct GuardedSenderRig : SenderRig {
    QString logFolder = dataDir.filePath(QStringLiteral("factory"));

    // logFolder is initialized before this body runs, so the sender and log() work on the same
    // folder.
    GuardedSenderRig() { sender.keepProductionLog(logFolder, layouts()); }

    // A new object for each look, so the tests see what the folder holds and not the state of the
    // sender's own log.
    ProductionLog log() const { return ProductionLog(logFolder); }
    // A unit of the panel confirmed `serial` earlier.
    void givenEarlier(int serial)
    {
        ProductionLogEntry entry;
        entry.time = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5), Qt::UTC);
        entry.serial = serial;
        // The barcode stays the same whatever serial is given; its digits 00042 fit the 42 that
        // the guard test passes.
        entry.barcode = "BF1000420524-X1012V";
        entry.result = ProductionLogEntry::kConfirmed;
        ProductionLog(logFolder).append(entry);
    }
};

// One send after serial 42 was given. A refusal text selects the refused path; without one the
// value must be confirmed. An empty loggedResult then means that no line is added, and the other
// two logged fields are not read. Rows that end early leave the remaining fields zero or empty.
struct GuardCase {
    const char* name;
    SpecialValue kind;
    long long number;
    std::string text;
    bool reprogram;
    // What happens: refused with this text in the reason, nothing sent; or
    // sent, and the log's new last line.
    std::string refusal;
    int loggedSerial;
    std::string loggedBarcode;
    std::string loggedResult;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GuardCase; without it a failing case is printed less readably.
void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExtraValuesKeepTheProductionLog : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ExtraValuesKeepTheProductionLog, AsThePanelDoes)
{
    const GuardCase c = GetParam();
    GuardedSenderRig rig;
    rig.givenEarlier(42);
    rig.present();
    const ByteImage before = rig.image();
    // Called directly because the rig's own send() treats a refusal as a failure.
    const auto refused = rig.sender.send(c.kind, c.number, c.text, 500, c.reprogram);
    if (!c.refusal.empty()) {
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->english().find(c.refusal), std::string::npos) << *refused;
        // Gives a request that was queued by mistake time to reach the device; checking at once
        // would pass too early.
        spinFor(std::chrono::milliseconds(100));
        EXPECT_EQ(rig.device->requestsAnswered(), 0);
        EXPECT_EQ(rig.image(), before);
        // The one line is the one from givenEarlier: a refused value leaves no trace in the log.
        EXPECT_EQ(rig.log().entries().size(), 1u);
        return;
    }
    ASSERT_FALSE(refused) << *refused;
    ASSERT_TRUE(runEventLoopUntil([&] { return !rig.results.empty(); }));
    EXPECT_TRUE(rig.results.back().confirmed()) << rig.results.back().exchange.message;
    EXPECT_TRUE(rig.results.back().logError.empty()) << rig.results.back().logError;
    const auto lines = rig.log().entries();
    if (c.loggedResult.empty()) {
        EXPECT_EQ(lines.size(), 1u);
        return;
    }
    // One line for the earlier unit and one for this send. The outcome goes into the line written
    // before sending, so it does not add a third.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back().serial, c.loggedSerial);
    EXPECT_EQ(lines.back().barcode, c.loggedBarcode);
    EXPECT_EQ(lines.back().result, c.loggedResult);
}

// The serial of a barcode is the five digits after BF1: BF1000420624-X1012V gives 00042 and is
// refused although its text differs from the logged barcode, BF1000430524-X1012V gives 43, and
// ABCDE in that place gives no serial. Serial 42 passes when reprogram is set, and its line then
// says so.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraValuesKeepTheProductionLog,
    ::testing::Values(GuardCase{"NewSerial", SpecialValue::Serial, 1234, "", false, "", 1234, "", "confirmed"},
                      GuardCase{"SerialGivenBefore", SpecialValue::Serial, 42, "", false,
                                "already given to a unit on 2026-12-15"},
                      GuardCase{"SerialGivenBeforeReprogrammed", SpecialValue::Serial, 42, "", true, "", 42, "",
                                "confirmed (re-programmed)"},
                      GuardCase{"BarcodeOfASerialGivenBefore", SpecialValue::Barcode, 0, "BF1000420624-X1012V", false,
                                "serial 00042 was already given"},
                      GuardCase{"NewBarcode", SpecialValue::Barcode, 0, "BF1000430524-X1012V", false, "", 43,
                                "BF1000430524-X1012V", "confirmed"},
                      GuardCase{"BarcodeWithoutACounter", SpecialValue::Barcode, 0, "BF1ABCDE0524-X1012V", false,
                                "carries no serial"},
                      GuardCase{"OtherRowsAreNotLogged", SpecialValue::PreAttenuator, 10, "", false, "", 0, "", ""}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(SpecialValueSender, NoSerialGoesOutWhileTheLogCannotBeWritten)
{
    GuardedSenderRig rig;
    rig.present();
    // The log's folder cannot be made: a file stands in its place.
    QFile blocker(rig.logFolder);
    // Opening creates the file, which works because keepProductionLog has not made the folder yet.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const auto& [kind, text] : {std::pair{SpecialValue::Serial, std::string()},
                                     std::pair{SpecialValue::Barcode, std::string("BF1000430524-X1012V")}}) {
        // The 77 matters for Serial; the barcode brings its own serial, 43, in its text.
        const auto refused = rig.sender.send(kind, 77, text, 500);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->english().find("cannot be written"), std::string::npos) << *refused;
        EXPECT_NE(refused->english().find("nothing sent"), std::string::npos) << *refused;
    }
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
    // Values that give no serial do not need the log.
    EXPECT_TRUE(rig.send(SpecialValue::PreAttenuator, 10).confirmed());
}

// The unit did not answer: its line says so (the serial is sent but not
// confirmed); a log that cannot take the outcome is told with the result.
// A unit that carries a serial of its own (from another line) takes no
// other serial from the extra values unless the operator says so; a barcode
// of its own serial goes to it.
TEST(SpecialValueSender, ASerialIsHeldBackFromAUnitThatCarriesAnother)
{
    GuardedSenderRig rig;
    sim::VirtualAmplifierIdentity identity;
    identity.serial = 1234;
    rig.device = sim::makeVirtualNfcAmplifier(*rig.assets, rig.flavor, FactoryRig::kModel, identity);
    // The tag has to be made again from the new device, and both before present(), or the reader
    // would still meet the rig's first unit.
    rig.tag = sim::makeTagFor(rig.device);
    rig.present();
    const ByteImage before = rig.image();

    // Copied, because the second send below adds to results. The sender accepts the value at
    // first: the unit's serial is known only once the unit has been read, so holding back comes as
    // a result and not as a refusal.
    const SpecialValueResult held = rig.send(SpecialValue::Serial, 77);
    ASSERT_TRUE(held.heldBack()) << held.exchange.message;
    EXPECT_EQ(held.exchange.message.english(),
              "the unit already carries serial 01234, which this production log does not list");
    EXPECT_EQ(rig.image(), before);
    EXPECT_EQ(rig.log().entries().back().result,
              "not sent: the unit already carries serial 01234, which this production log does not list");

    // Handing back the unit reading from the held result is the operator's consent. The reprogram
    // flag stays false in the rig's send(), so the reading alone lets 77 replace 1234.
    const SpecialValueResult reprogrammed = rig.send(SpecialValue::Serial, 77, {}, held.exchange.unit);
    ASSERT_TRUE(reprogrammed.confirmed()) << reprogrammed.exchange.message;
    EXPECT_EQ(rig.layout().getSerial(rig.image()), 77);
    EXPECT_EQ(rig.log().entries().back().result, "confirmed (re-programmed)");
}

TEST(SpecialValueSender, TheSerialsLineTakesTheOutcome)
{
    {
        GuardedSenderRig rig;
        sim::NfcDeviceFaults faults;
        faults.noAnswer = true;
        rig.device->setFaults(faults);
        rig.present();
        EXPECT_FALSE(rig.send(SpecialValue::Serial, 77).confirmed());
        const auto lines = rig.log().entries();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].serial, 77);
        // rfind with position 0 tests for a prefix. Both wordings pass, for a serial that went out
        // unanswered and for one that never left.
        EXPECT_TRUE(lines[0].result.rfind("not confirmed: ", 0) == 0 || lines[0].result.rfind("not sent: ", 0) == 0)
            << lines[0].result;
    }
    {
        GuardedSenderRig rig;
        rig.present();
        // The rig's send() would wait for the result, and the folder has to vanish before that.
        ASSERT_FALSE(rig.sender.send(SpecialValue::Serial, 77, "", 500));
        // Between the line and the outcome the log's folder goes away.
        ASSERT_TRUE(QDir(rig.logFolder).removeRecursively());
        QFile blocker(rig.logFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ASSERT_TRUE(runEventLoopUntil([&] { return !rig.results.empty(); }));
        // The unit did take the serial, so the failed log entry is reported in logError and does
        // not turn the result into a failure.
        EXPECT_TRUE(rig.results.back().confirmed());
        EXPECT_FALSE(rig.results.back().logError.empty());
    }
}

TEST(KeyedGlobalPasswordRule, KeyDecidesThePasswordWithinItsRange)
{
    const KeyedGlobalPasswordRule a(QByteArray("factory key number one 0123456789"));
    const KeyedGlobalPasswordRule b(QByteArray("factory key number two 0123456789"));
    int differences = 0;
    for (int serial = 0; serial < 2000; ++serial) {
        const int pa = a.passwordFor(serial);
        ASSERT_GE(pa, 1);
        ASSERT_LE(pa, 999);
        EXPECT_EQ(pa, a.passwordFor(serial));
        // The comparison adds 1 for each serial on which the two keys disagree.
        differences += pa != b.passwordFor(serial);
    }
    // With 999 possible passwords, two unrelated keys agree by chance on about 2 of 2000 serials,
    // so the limit leaves plenty of room.
    EXPECT_GT(differences, 1900);
    // 65541 and 5 share their low 16 bits and so get the same password.
    EXPECT_EQ(a.passwordFor(65536 + 5), a.passwordFor(5));
    EXPECT_THROW(KeyedGlobalPasswordRule(QByteArray("short")), PasswordKeyError);
    // One byte repeated is a placeholder, not a key.
    EXPECT_THROW(KeyedGlobalPasswordRule(QByteArray(16, '\0')), PasswordKeyError);
    // Longer than the 33-byte keys accepted above, so the repetition is what rules it out and not
    // the length.
    EXPECT_THROW(KeyedGlobalPasswordRule(QByteArray(40, 'x')), PasswordKeyError);
}

// A key others may read gives them every unit's global password: refused,
// with the reason and without the key.
TEST(KeyedGlobalPasswordRule, AKeyFileOthersMayReadIsRefused)
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("factory.key"));
    const QByteArray secret("s3cret-s3cret-s3cret-s3cret");
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(secret);
    key.close();
    for (const QFileDevice::Permissions extra :
         {QFileDevice::Permissions(QFileDevice::ReadGroup), QFileDevice::Permissions(QFileDevice::ReadOther),
          QFileDevice::Permissions(QFileDevice::WriteOther)}) {
        // Replaces the whole set of permissions, so the passes do not add up: in Unix modes they
        // are 640, 604 and 602.
        key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
        // A plain try instead of EXPECT_THROW, because the message is checked too: it must tell
        // the remedy and must not hold the key.
        try {
            KeyedGlobalPasswordRule::fromKeyFile(keyPath);
            ADD_FAILURE() << "a key file others may read was taken";
        } catch (const PasswordKeyError& e) {
            EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(secret.toStdString()), std::string::npos) << "the key was shown";
        }
    }
    // Same file and same content, now mode 600: the refusals above were about the permissions
    // alone.
    key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_NO_THROW(KeyedGlobalPasswordRule::fromKeyFile(keyPath));
}

TEST(FactorySettings, RuleChoiceWithItsKeyFile)
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("factory.key"));
    const QByteArray secret("s3cret-s3cret-s3cret-s3cret");
    {
        QFile key(keyPath);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        // The line end is not part of the key: the password for 42 is compared below with a rule
        // made from secret without it.
        key.write(secret + "\n");
        // Needed before makeRule(), which would otherwise refuse the file for its permissions. The
        // end of the block closes the file, so the key is written out before it is read.
        key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // An INI file in the temporary folder keeps the test away from the user's own settings.
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // The default keeps the rule of the units in the field.
    EXPECT_EQ(PasswordRuleChoice::load(settings).makeRule()->name(), "standard");

    PasswordRuleChoice keyed;
    keyed.rule = QStringLiteral("keyed");
    keyed.keyFile = keyPath;
    keyed.save(settings);
    const auto rule = PasswordRuleChoice::load(settings).makeRule();
    EXPECT_EQ(rule->name(), "keyed");
    EXPECT_EQ(rule->passwordFor(42), KeyedGlobalPasswordRule(secret).passwordFor(42));

    // A missing or unfit key stops production; the message names the file,
    // never the key.
    keyed.keyFile = dir.filePath(QStringLiteral("missing.key"));
    EXPECT_THROW(keyed.makeRule(), PasswordKeyError);
    {
        QFile key(keyPath);
        // WriteOnly empties the file but leaves its permissions, so the short key is the reason
        // for the error below.
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("tooshort");
    }
    keyed.keyFile = keyPath;
    try {
        keyed.makeRule();
        FAIL() << "a short key was taken";
    } catch (const PasswordKeyError& e) {
        EXPECT_EQ(std::string(e.what()).find("tooshort"), std::string::npos);
    }
    // An unknown rule name is an error and does not fall back to the standard rule.
    keyed.rule = QStringLiteral("whatever");
    EXPECT_THROW(keyed.makeRule(), std::invalid_argument);
}

}  // namespace
