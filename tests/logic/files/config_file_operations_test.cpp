/*
 * Runs saving, loading and reporting of a device's configuration through a DeviceManagerBloc whose
 * file dialogs answer from a script. A test sets the dialogs' answers, sends an event with
 * statesOf, which clears the recorder and waits until the machine settles, and then checks the
 * states recorded, the notices collected and the bytes on disk. Loading takes two events:
 * LoadDeviceFileConfig hands back a buffer, and LoadDevice builds a new device description from
 * it. The recorder starts afresh with each statesOf, whereas notices and reports pile up until a
 * test clears them.
 */
#include "logic/files/config_file_operations.h"

#include "core/files/config_file.h"
#include "core/flavor/custom_defaults.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "core/log_lines.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "logic/files/file_io.h"
#include "logic_test_support.h"
#include "scripted_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek {
namespace {

using testing::expectLogLines;
using testing::kindOf;
using testing::ScriptedFileDialogs;
using testing::settle;
using testing::StateKind;
using testing::StateRecorder;

constexpr int kModel = 101;  // shipped "VX-11 USB", 577-byte images

// Every file event starts from Idle, which is not delivered again when the
// machine is already idle: a refused or cancelled operation shows no other state.
bool onlyIdle(const std::vector<StateKind>& states)
{
    // An empty list passes too, so tests that expect a refusal also check the notices to prove
    // that something happened.
    return std::all_of(states.begin(), states.end(),
                       [](const StateKind& s) { return s == kindOf<DeviceManagerStateIdle>(); });
}

std::shared_ptr<const AssetStore> shippedAssets()
{
    return std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
}

// A file that cannot be opened gives the same empty array as an empty file; the callers compare
// with a size or a text, so a missing file still fails them.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A device manager machine on the shipped assets with the file operations
// over scripted dialogs, showing model 101 with some settings changed.
class ConfigFileOperationsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    // Declared before bloc, because the callbacks SetUp hands over write here through `this`, and
    // members are destroyed in reverse order.
    std::vector<FileNotice> notices;
    std::vector<ConfigReport> reports;
    std::shared_ptr<DeviceManagerBloc> bloc = std::make_shared<DeviceManagerBloc>(shippedAssets(), VekUsbDefaults());
    // Has to follow bloc: members are initialised in the order of their declaration, and this one
    // dereferences the pointer.
    StateRecorder<DeviceManagerBloc> recorder{*bloc};
    DeviceManagerArgs args{std::make_shared<VekDevice>("VX-11 USB", kModel, VekDeviceType::DSPUSB), &VekUsbDefaults()};
    // The events get this same pointer, so a setting changed here is what the next save writes.
    std::shared_ptr<VekDeviceDsp> shown;
    LogCapture quiet;

    void SetUp() override
    {
        auto operations = std::make_shared<ConfigFileOperations>(
            dialogs,
            [this](const ConfigReport& report) {
                reports.push_back(report);
                // A fixed text in place of a drawn report, so that a test can recognise the
                // renderer's bytes in the file written.
                return QByteArray("%PDF-stand-in");
            },
            [this](const FileNotice& notice) { notices.push_back(notice); });
        // A fixed day makes the file names predictable: 20250105 in a configuration's name,
        // 2025-01-05 in a report's.
        operations->setToday([] { return QDate(2025, 1, 5); });
        bloc->setFileOperations(operations);
        // There is no file yet: an empty image still gives a description to start from. The fatal
        // check below ends the test before a null pointer is used.
        shown = load(ByteImage{});
        ASSERT_TRUE(shown);
        // The releases are not zero, so zeros in a saved file must come from the saving and not
        // from a field left untouched.
        shown->info.hw = 12;
        shown->info.fw = 23;
        shown->info.serial = 4711;
        // Lies within the model's 0..20, so loading does not clamp it; the refusal tests look for
        // this 9 to see that the shown settings stayed.
        shown->inputs[1].att.value = 9;
        shown->slotBank()[6].enable = true;
        shown->slotBank()[6].inNum = 3;
        shown->slotBank()[6].inIndex = 40;
        shown->slotBank()[6].outIndex = 44;
        shown->slotBank()[6].bandIndex = 2;  // three UHF channels wide
    }

    // The file SAVE writes for the shown settings.
    QByteArray savedFile()
    {
        const QString path = dir.filePath(QStringLiteral("base.txt"));
        dialogs->saveAnswer = path;
        statesOf(MakeDeviceFileConfig{shown});
        // Drops the notice of this save, so that a test which goes on to load a file counts the
        // notices of the load alone.
        notices.clear();
        return contentOf(path);
    }

    // LOAD of `bytes` written to a file: the buffer handed back.
    std::optional<ByteImage> loadBytes(const QByteArray& bytes)
    {
        // The cases of a test share this name; each write replaces the whole file, so nothing of
        // an earlier case remains.
        const QString path = dir.filePath(QStringLiteral("loaded.txt"));
        writeFileAtomically(path, bytes);
        return loadFile(path);
    }

    // Sends LoadDevice as the screen does and answers the description loaded.
    std::shared_ptr<VekDeviceDsp> load(ByteImage buffer)
    {
        // The recorder is not cleared here, so only the last state counts. After loadFile that is
        // ConfigLoaded, and a LoadDevice that delivered nothing would therefore give nullptr
        // instead of an older description.
        bloc->add(LoadDevice{kModel, std::move(buffer), args});
        settle(*bloc);
        if (recorder.states.empty())
            return nullptr;
        const auto* loaded = recorder.states.back().as<DeviceManagerStateLoaded>();
        return loaded ? loaded->device : nullptr;
    }

    std::vector<StateKind> statesOf(DeviceManagerEvent event)
    {
        // Cleared before the event is added, so that the kinds returned belong to this event and
        // not to SetUp's load or an earlier step.
        recorder.states.clear();
        bloc->add(std::move(event));
        settle(*bloc);
        return recorder.kinds();
    }

    // The file the last save says it wrote; nothing when it wrote none.
    std::optional<std::string> savedPath() const
    {
        // No state, a last state of another kind and a ConfigSaved without a path all give
        // nullopt, which is why savedNothing compares the kinds as well.
        if (recorder.states.empty())
            return std::nullopt;
        const auto* saved = recorder.states.back().as<DeviceManagerStateConfigSaved>();
        return saved ? saved->path : std::nullopt;
    }
    // A save that ended without a file: ConfigSaved with no path (after an
    // Idle, unless the machine was idle already).
    bool savedNothing(const std::vector<StateKind>& states) const
    {
        const std::vector<StateKind> fromBusy{kindOf<DeviceManagerStateIdle>(),
                                              kindOf<DeviceManagerStateConfigSaved>()};
        const std::vector<StateKind> fromIdle{kindOf<DeviceManagerStateConfigSaved>()};
        // A successful save passes through the same kinds, so only the missing path tells the two
        // apart.
        return (states == fromBusy || states == fromIdle) && !savedPath();
    }

    // LOAD with the open dialog answering `path`: the buffer handed back.
    std::optional<ByteImage> loadFile(const QString& path)
    {
        // A null path still makes a list of one entry, an empty name, which differs from the empty
        // list of a dialog that answers nothing.
        dialogs->openAnswer = QStringList{path};
        statesOf(LoadDeviceFileConfig{shown});
        // A refused file shows no state at all: the machine stays idle.
        if (recorder.states.empty())
            return std::nullopt;
        if (const auto* back = recorder.states.back().as<DeviceManagerStateConfigLoaded>())
            return back->buffer;
        return std::nullopt;
    }
};

TEST_F(ConfigFileOperationsTest, SaveThenLoadGivesBackTheSettingsWithReleasesZero)
{
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    dialogs->saveAnswer = path;
    // SetUp leaves the machine in Loaded, so Idle is delivered before ConfigSaved; from an idle
    // machine ConfigSaved would come alone.
    EXPECT_EQ(statesOf(MakeDeviceFileConfig{shown}),
              (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStateConfigSaved>()}));
    EXPECT_EQ(savedPath(), path.toStdString());

    // Comparing the whole list also proves that the dialog was opened exactly once.
    ASSERT_EQ(dialogs->suggestedNames, std::vector<QString>{QStringLiteral("VX-11 USB_20250105.txt")});
    const QByteArray file = contentOf(path);
    // Fatal, because the bytes indexed below exist only when the file has its full length.
    ASSERT_EQ(file.size(), 577);
    EXPECT_EQ(file[2], 0);  // hardware release
    EXPECT_EQ(file[3], 0);  // firmware release
    // The screen keeps showing the device's releases.
    EXPECT_EQ(shown->info.hw, 12);
    EXPECT_EQ(shown->info.fw, 23);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].outcome, FileOutcome::ConfigSaved);
    EXPECT_TRUE(notices[0].success());
    // The notice shows the path with the platform's separators, whereas the state's path keeps the
    // forward slashes of Qt; on Windows the two differ.
    EXPECT_EQ(notices[0].path, QDir::toNativeSeparators(path).toStdString());

    const std::optional<ByteImage> buffer = loadFile(path);
    ASSERT_TRUE(buffer);
    // The buffer is longer than the file: a header of kConfigFileHeaderLength bytes is added to
    // the 577 read, and LoadDevice takes both together.
    EXPECT_EQ(buffer->size(), kConfigFileHeaderLength + 577);
    const std::shared_ptr<VekDeviceDsp> reloaded = load(*buffer);
    ASSERT_TRUE(reloaded);
    // A different object, so the comparisons below do not compare the shown settings with
    // themselves.
    EXPECT_NE(reloaded, shown);
    // The 12 and 23 of SetUp are gone, since the releases were written to the file as zero; the
    // serial number is kept.
    EXPECT_EQ(reloaded->info.hw, 0);
    EXPECT_EQ(reloaded->info.fw, 0);
    EXPECT_EQ(reloaded->info.serial, 4711);
    EXPECT_EQ(reloaded->inputs[1].att.value, 9);
    EXPECT_EQ(reloaded->slotBank()[6].toJson(), shown->slotBank()[6].toJson());
    // The settings loaded are the settings saved, filter widths included.
    for (std::size_t k = 0; k < shown->slotBank().size(); ++k)
        EXPECT_EQ(reloaded->slotBank()[k].toJson(), shown->slotBank()[k].toJson()) << "filter " << k;
    for (std::size_t k = 0; k < shown->inputs.size(); ++k)
        EXPECT_EQ(reloaded->inputs[k].toJson(), shown->inputs[k].toJson()) << "input " << k;
    EXPECT_EQ(reloaded->outputs[0].toJson(), shown->outputs[0].toJson());
    EXPECT_EQ(reloaded->extras.toJson(), shown->extras.toJson());
}

TEST_F(ConfigFileOperationsTest, FilesOfTheWrongLengthAreRefusedAndNothingIsLoaded)
{
    struct Case {
        const char* name;
        int size;
    };
    // Only 577 bytes are accepted: 578 is one too many, and 0 shows that an empty file is refused
    // like a short one, not passed on as the empty image that SetUp loads.
    for (const Case c : {Case{"short.txt", 10}, Case{"long.txt", 578}, Case{"empty.txt", 0}}) {
        SCOPED_TRACE(c.name);
        notices.clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The fill byte 1 is not the start marker 0x79 either, so the ConfigRefused expected below
        // shows that the length is checked before the content.
        writeFileAtomically(path, QByteArray(c.size, 1));

        EXPECT_FALSE(loadFile(path));
        EXPECT_TRUE(onlyIdle(recorder.kinds()));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_FALSE(notices[0].success());
        EXPECT_EQ(notices[0].outcome, FileOutcome::ConfigRefused);
        const auto* refused = std::get_if<ConfigFileError>(&notices[0].problem);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->kind(), ConfigFileError::Kind::wrongFileLength);
        // The length found, the device's name and the length wanted, in that order: "10", "VX-11
        // USB", "577" for short.txt.
        EXPECT_EQ(refused->values(), (std::vector<std::string>{std::to_string(c.size), "VX-11 USB", "577"}));
    }
    EXPECT_EQ(shown->inputs[1].att.value, 9);
}

// A file of the right length is not yet this model's configuration: random
// bytes and another model's image are refused with the reason, and nothing
// reaches the screen (from where WRITE would send it to the device).
TEST_F(ConfigFileOperationsTest, RandomBytesAndOtherModelsAreRefused)
{
    QByteArray random(577, 0);
    // An xorshift generator with a fixed seed gives the same bytes on each run, so a failure can
    // be repeated. The seed must not be zero, or every byte would be zero.
    quint32 x = 2463534242u;
    for (char& b : random) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    // Set by hand so that the byte reported as found is known and cannot happen to be the marker.
    random[0] = 0x12;
    // Starts from a real saved file, so the marker and the length are right and the model byte
    // alone can cause the refusal.
    QByteArray otherModel = savedFile();
    ASSERT_EQ(otherModel.size(), 577);
    otherModel[1] = 102;
    struct Case {
        const char* what;
        QByteArray bytes;
        ImageMismatch::Kind kind;
        int found;
    };
    const Case cases[] = {
        // The first byte is 0x12, not the marker 0x79.
        {"random bytes", random, ImageMismatch::Kind::noStartMarker, 0x12},
        {"another model's image", otherModel, ImageMismatch::Kind::otherModel, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        EXPECT_FALSE(loadBytes(c.bytes));
        EXPECT_TRUE(onlyIdle(recorder.kinds()));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_FALSE(notices[0].success());
        EXPECT_EQ(notices[0].outcome, FileOutcome::NotThisModel);
        const auto* mismatch = std::get_if<ModelMismatch>(&notices[0].problem);
        ASSERT_NE(mismatch, nullptr);
        EXPECT_EQ(mismatch->why.kind, c.kind);
        // What was found depends on the kind: the first byte for a missing marker, 0x12 here, and
        // the model byte for another model, 102 here.
        EXPECT_EQ(mismatch->why.found, c.found);
        EXPECT_EQ(mismatch->model, "VX-11 USB (101)");
    }
    EXPECT_EQ(shown->inputs[1].att.value, 9);
}

// Models 101 and 1010 run different firmware: a file of one is refused on
// the other's page, with the reason, and the page keeps its settings.
TEST_F(ConfigFileOperationsTest, AFileOfTheOtherModelOfAPairIsRefused)
{
    QByteArray file = savedFile();
    // The file holds only the low byte of the model number: 1010 is 0x3F2, so 0xF2, or 242, is
    // stored. It has to be read back as unsigned, since a signed char would give -14.
    file[1] = static_cast<char>(1010 & 0xFF);
    EXPECT_FALSE(loadBytes(file));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].outcome, FileOutcome::NotThisModel);
    const auto* mismatch = std::get_if<ModelMismatch>(&notices[0].problem);
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->why.kind, ImageMismatch::Kind::otherModel);
    EXPECT_EQ(mismatch->why.found, 1010 & 0xFF);
}

// A value outside the model's limits in an otherwise valid file is brought
// to the nearest limit, and the user is told which values, once.
TEST_F(ConfigFileOperationsTest, ValuesOutsideTheLimitsAreClampedAndListed)
{
    QByteArray file = savedFile();
    file[50] = 88;       // input 0: attenuation 88 (the model allows 0..20)
    // The inputs' entries lie 6 bytes apart, so input 1 has its attenuation at byte 56. As a
    // signed char 200 would be -56; the notice must still say 200.
    file[50 + 6] = 200;  // input 1: attenuation 200
    const std::optional<ByteImage> buffer = loadBytes(file);
    ASSERT_TRUE(buffer);
    // Both values share one notice, which lists them in the order of the inputs.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].outcome, FileOutcome::ValuesClamped);
    // Not a success although a buffer is handed back: the settings were loaded, but not as the
    // file holds them. A refusal differs in that loadFile returns nothing.
    EXPECT_FALSE(notices[0].success());
    const std::vector<LimitViolation>& clamped = notices[0].clamped;
    ASSERT_EQ(clamped.size(), 2u);
    const std::pair<const char*, long long> expected[] = {{"VHF/UHF", 88}, {"UHF1", 200}};
    for (std::size_t i = 0; i < clamped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clamped[i].group, LimitGroup::input);
        EXPECT_EQ(clamped[i].index, i);
        EXPECT_EQ(clamped[i].groupName, expected[i].first);
        EXPECT_EQ(clamped[i].what, LimitField::attenuation);
        EXPECT_EQ(clamped[i].value, expected[i].second);
        EXPECT_EQ(clamped[i].min, 0);
        EXPECT_EQ(clamped[i].max, 20);
    }
    const std::shared_ptr<VekDeviceDsp> reloaded = load(*buffer);
    ASSERT_TRUE(reloaded);
    // 88 and 200 both lie above the maximum, so both become 20.
    EXPECT_EQ(reloaded->inputs[0].att.value, 20);
    EXPECT_EQ(reloaded->inputs[1].att.value, 20);
    // Everything else is as the file holds it.
    EXPECT_EQ(reloaded->slotBank()[6].toJson(), shown->slotBank()[6].toJson());
    EXPECT_EQ(reloaded->info.serial, 4711);
}

// A configuration file carries the unit's passwords: only its owner may read it.
TEST_F(ConfigFileOperationsTest, SavedFilesAreReadableByTheirOwnerOnly)
{
    // Called for the file it leaves behind; the name below must match the one savedFile uses.
    savedFile();
    const QFileDevice::Permissions permissions = QFile(dir.filePath(QStringLiteral("base.txt"))).permissions();
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    // The mask is not zero as soon as one of the four bits is set, so this demands that all of
    // them are clear.
    EXPECT_FALSE(permissions &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

TEST_F(ConfigFileOperationsTest, UnreadableFileIsToldAndCancelledDialogsAreSilent)
{
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(loadFile(missing));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].outcome, FileOutcome::ConfigNotRead);
    const auto* unread = std::get_if<FileAccessError>(&notices[0].problem);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->access(), FileAccessError::Access::read);
    EXPECT_EQ(unread->path(), missing.toStdString());

    notices.clear();
    // An empty name and, below, an empty list both count as a cancelled dialog: no buffer and no
    // notice.
    EXPECT_FALSE(loadFile(QString()));
    dialogs->openAnswer.clear();
    EXPECT_TRUE(onlyIdle(statesOf(LoadDeviceFileConfig{shown})));
    dialogs->saveAnswer.reset();
    // A cancelled save still delivers ConfigSaved, without a path, whereas a cancelled load shows
    // nothing beyond Idle.
    EXPECT_TRUE(savedNothing(statesOf(MakeDeviceFileConfig{shown})));
    EXPECT_TRUE(notices.empty());
}

TEST_F(ConfigFileOperationsTest, DialogsThatFailAreToldAndLoadNothing)
{
    // Stays set for both events below, so the save dialog and the open dialog each throw. The save
    // has an answer ready, which leaves the failure as the only thing that can stop it.
    dialogs->failure = "no file dialog on this system";
    dialogs->saveAnswer = dir.filePath(QStringLiteral("never.txt"));
    EXPECT_TRUE(savedNothing(statesOf(MakeDeviceFileConfig{shown})));
    EXPECT_TRUE(onlyIdle(statesOf(LoadDeviceFileConfig{shown})));

    // The user is told in their words; the system's English goes to the log.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].outcome, FileOutcome::ConfigNotSaved);
    EXPECT_EQ(notices[1].outcome, FileOutcome::ConfigNotRead);
    for (const FileNotice& notice : notices) {
        EXPECT_FALSE(notice.success());
        const auto* failure = std::get_if<FileFailure>(&notice.problem);
        ASSERT_NE(failure, nullptr);
        // The notice carries a kind and not the exception's text, so the words shown can be chosen
        // by language.
        EXPECT_EQ(*failure, FileFailure::DialogFailed);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.txt"))));
}

TEST_F(ConfigFileOperationsTest, AFailedSaveIsToldAndKeepsThePreviousFile)
{
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    writeFileAtomically(path, QByteArray("previous"));
    // The save goes into a folder that does not exist: nothing can be written.
    dialogs->saveAnswer = dir.filePath(QStringLiteral("gone/new.txt"));
    EXPECT_TRUE(savedNothing(statesOf(MakeDeviceFileConfig{shown})));

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].success());
    EXPECT_EQ(notices[0].outcome, FileOutcome::ConfigNotSaved);
    const auto* unwritten = std::get_if<FileAccessError>(&notices[0].problem);
    ASSERT_NE(unwritten, nullptr);
    EXPECT_EQ(unwritten->access(), FileAccessError::Access::write);
    // The error keeps the path as the dialog gave it, with forward slashes.
    EXPECT_EQ(unwritten->path(), dir.filePath(QStringLiteral("gone/new.txt")).toStdString());
    EXPECT_EQ(contentOf(path), QByteArray("previous"));
}

TEST_F(ConfigFileOperationsTest, SavingTheOpenFileAgainAsksNothing)
{
    const QString path = dir.filePath(QStringLiteral("open.txt"));
    // The path in the event replaces the dialog. No saveAnswer is set, so a save that asked all
    // the same would count as cancelled and write nothing.
    statesOf(MakeDeviceFileConfig{shown, path.toStdString()});

    EXPECT_TRUE(dialogs->suggestedNames.empty()) << "no dialog for the file already open";
    EXPECT_EQ(savedPath(), path.toStdString());
    EXPECT_EQ(contentOf(path).size(), 577);
}

TEST_F(ConfigFileOperationsTest, AReportGoesIntoTheFileTheUserNamed)
{
    auto record = std::make_shared<VekDevice>("X/Y", kModel, VekDeviceType::DSPUSB);
    const QString file = dir.filePath(QStringLiteral("site report.pdf"));
    // No folder is given, only the full path of the file, which is enough: the name is taken as it
    // stands and not built from the record.
    EXPECT_EQ(statesOf(MakeDevicePdfConfig{record, std::nullopt, shown, file.toStdString()}),
              (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStatePdfCreated>()}));
    EXPECT_EQ(contentOf(file), QByteArray("%PDF-stand-in"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("XY.pdf"))));
}

TEST_F(ConfigFileOperationsTest, PdfGoesIntoTheChosenFolderUnderTheRecordName)
{
    auto record = std::make_shared<VekDevice>("X/Y", kModel, VekDeviceType::DSPUSB);
    EXPECT_EQ(statesOf(MakeDevicePdfConfig{record, dir.path().toStdString(), shown}),
              (std::vector<StateKind>{kindOf<DeviceManagerStateIdle>(), kindOf<DeviceManagerStatePdfCreated>()}));
    // The model, the unit's serial and the day in the name.
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("XY_SN4711_2025-01-05.pdf"))), QByteArray("%PDF-stand-in"));
    ASSERT_EQ(reports.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the title open.
    EXPECT_EQ(reports[0].titleLine.rfind("Configuration report \u2014 X/Y", 0), 0u) << reports[0].titleLine;
    EXPECT_FALSE(reports[0].tables.empty());

    // No folder: nothing; a folder that cannot take the file: told.
    EXPECT_TRUE(onlyIdle(statesOf(MakeDevicePdfConfig{record, std::nullopt, shown})));
    EXPECT_TRUE(
        onlyIdle(statesOf(MakeDevicePdfConfig{record, dir.filePath(QStringLiteral("gone")).toStdString(), shown})));
    // One notice for the three reports of this test: neither the finished report nor the one
    // without a folder gives any.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].success());
    EXPECT_EQ(notices[0].outcome, FileOutcome::ReportNotSaved);
    const auto* unwritten = std::get_if<FileAccessError>(&notices[0].problem);
    ASSERT_NE(unwritten, nullptr);
    EXPECT_EQ(unwritten->access(), FileAccessError::Access::write);
}

// A report whose pages cannot be drawn, or a build without reports: told
// as such, with the renderer's English in the log only.
TEST_F(ConfigFileOperationsTest, AReportThatCannotBeDrawnOrMadeIsTold)
{
    auto record = std::make_shared<VekDevice>("X/Y", kModel, VekDeviceType::DSPUSB);
    struct Case {
        const char* what;
        ConfigFileOperations::RenderReport render;
        FileOutcome outcome;
        FileProblem problem;
    };
    const Case cases[] = {
        {"a renderer that fails",
         [](const ConfigReport&) -> QByteArray { throw std::runtime_error("QPainter is not active"); },
         FileOutcome::ReportNotSaved, FileFailure::ReportNotDrawn},
        {"no renderer", nullptr, FileOutcome::ReportUnavailable, std::monostate{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        // Replaces the operations of SetUp for this case. The day is not fixed again, since no
        // report file, and so no dated name, comes out of this test.
        bloc->setFileOperations(std::make_shared<ConfigFileOperations>(
            dialogs, c.render, [this](const FileNotice& notice) { notices.push_back(notice); }));
        EXPECT_TRUE(onlyIdle(statesOf(MakeDevicePdfConfig{record, dir.path().toStdString(), shown})));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].outcome, c.outcome);
        // The index says which alternative the variant holds. For monostate that is all there is
        // to compare; for a FileFailure the value is compared as well.
        EXPECT_EQ(notices[0].problem.index(), c.problem.index());
        if (const auto* failure = std::get_if<FileFailure>(&c.problem)) {
            EXPECT_EQ(std::get<FileFailure>(notices[0].problem), *failure);
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no report file";
}

// The cases run on one fixture's machine, one after the other; each sets the
// dialogs' answers it needs.
class ConfigFileOperationsLogLines : public ConfigFileOperationsTest {};

TEST_F(ConfigFileOperationsLogLines, EachFileOperationWritesItsLines)
{
    const std::string saved = dir.filePath(QStringLiteral("saved.txt")).toStdString();
    const std::string gone = dir.filePath(QStringLiteral("gone/new.txt")).toStdString();
    auto record = std::make_shared<VekDevice>("X/Y", kModel, VekDeviceType::DSPUSB);
    expectLogLines({
        {"a save",
         [&] {
             dialogs->saveAnswer = QString::fromStdString(saved);
             statesOf(MakeDeviceFileConfig{shown});
         },
         "[bloc_device_manager] Saved " + saved},
        {"a cancelled open dialog",
         [&] {
             dialogs->openAnswer.clear();
             statesOf(LoadDeviceFileConfig{shown});
         },
         "[bloc_device_manager] You choose: null"},
        {"a cancelled save dialog",
         [&] {
             dialogs->saveAnswer.reset();
             statesOf(MakeDeviceFileConfig{shown});
         },
         "[bloc_device_manager] Nothing saved: no file chosen (suggested VX-11 USB_20250105.txt)"},
        {"a save dialog that fails",
         [&] {
             dialogs->failure = "no file dialog on this system";
             dialogs->saveAnswer = QString::fromStdString(saved);
             statesOf(MakeDeviceFileConfig{shown});
             // The failure would otherwise stay set, and the later cases would stop at their
             // dialog before they reach the step they are about.
             dialogs->failure.reset();
         },
         "[bloc_device_manager] The save dialog failed: no file dialog on this system"},
        {"an open dialog that fails",
         [&] {
             dialogs->failure = "no file dialog on this system";
             statesOf(LoadDeviceFileConfig{shown});
             dialogs->failure.reset();
         },
         "[bloc_device_manager] The open dialog failed: no file dialog on this system"},
        {"a save into a folder that does not exist",
         [&] {
             // Set anew because the case of the failing save dialog left another answer. The
             // expected line ends in the system's own words for a missing path.
             dialogs->saveAnswer = QString::fromStdString(gone);
             statesOf(MakeDeviceFileConfig{shown});
         },
         "[bloc_device_manager] Nothing saved: Cannot write " + gone + ": No such file or directory"},
        {"a report whose renderer fails",
         [&] {
             // This case comes last because it changes the shared machine: the throwing renderer
             // and the ignored notices would hold for any case after it.
             bloc->setFileOperations(std::make_shared<ConfigFileOperations>(
                 dialogs, [](const ConfigReport&) -> QByteArray { throw std::runtime_error("QPainter is not active"); },
                 [](const FileNotice&) {}));
             statesOf(MakeDevicePdfConfig{record, dir.path().toStdString(), shown});
         },
         "[bloc_device_manager] The report could not be made: QPainter is not active"},
    });
}

}  // namespace
}  // namespace vek
