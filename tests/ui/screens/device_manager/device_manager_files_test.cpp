// SAVE, LOAD and PDF of the device manager with scripted file dialogs, and
// the backup kept before WRITE and PSW overwrite a simulated amplifier.

#include "core/files/config_file.h"
#include "core/i18n/locale_settings.h"
#include "device_manager_test_support.h"
#include "logic/files/config_backup.h"
#include "logic/files/file_io.h"
#include "logic/files/scripted_file_dialogs.h"
#include "ui/shell/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;
using Action = DeviceManagerScreen::Action;

// Drives the device page's file actions and judges them by what is left behind: the bytes on disk,
// the image the simulated amplifier holds, the description shown and the last toast. The rig has
// to be prepared in order: plug the amplifier if the test needs one, open the screen, script the
// dialog and prompt answers, then start the action that uses them. The helpers turn files and USB
// images into the same byte type, so a backup can be compared directly with the image it was taken
// from.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a missing file fails the size, prefix
    // and content checks of the tests instead of needing a check of its own.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the image, so the result stays valid when the amplifier's image changes later. The length
// is passed explicitly because an image may contain zero bytes, which would otherwise end the text
// early.
QByteArray bytesOf(const UsbBytes& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

// The rig's screen, opened with scripted file dialogs and a backup folder.
struct FilesRig : DeviceManagerRig {
    // Must stay above `backup`, whose initialiser builds its path from this folder. The folder is
    // deleted with the rig, along with what the test wrote into it.
    QTemporaryDir dir;
    std::shared_ptr<vek::testing::ScriptedFileDialogs> dialogs = std::make_shared<vek::testing::ScriptedFileDialogs>();
    std::shared_ptr<ConfigBackup> backup = std::make_shared<ConfigBackup>(dir.filePath(QStringLiteral("backups")));
    LogCapture quiet;

    // Puts the route arguments and dependencies together by hand, so that the scripted dialogs and
    // the backup are already in place when the screen is constructed. Tests that need an amplifier
    // plug it in before calling this.
    void openScreen()
    {
        usb->VekUsbInitialize();
        usb->registerModel("VX-11 USB", kModel);
        RouteArgs args;
        args.customValues = &VekUsbDefaults();
        args.device = std::make_shared<VekDevice>("VX-11 USB", kModel, VekDeviceType::DSPUSB);
        DeviceManagerDeps deps;
        deps.assets = assets;
        deps.flavor = &VekUsbDefaults();
        deps.usb = UsbLink::over(usb);
        deps.prompts = prompts;
        deps.fileDialogs = dialogs;
        deps.backup = backup;
        screen = std::make_unique<DeviceManagerScreen>(args, deps);
        screen->resize(1024, 600);
        screen->show();
        waitForMachine();
    }

    // Triggers an action and returns only after the page has settled and the machine has been
    // waited for, so the checks that follow see the result and not an operation still under way.
    void press(Action action)
    {
        screen->trigger(action);
        settle();
        waitForMachine();
    }

    // The last value of the key stays 0 for each device: the WRITE test finds its backup through
    // this same key although that file is named after serial 4242.
    QStringList backups() const { return backup->backupsOf({"VX-11 USB", kModel, 0}); }
};

TEST(DeviceManagerFiles, SaveThenLoadShowsTheSavedSettingsAndKeepsTheShownReleases)
{
    FilesRig rig;
    rig.openScreen();
    auto shown = rig.screen->shownDescription();
    ASSERT_TRUE(shown);
    shown->info.hw = 12;
    shown->info.fw = 24;
    shown->outputs[0].att.value = 4;
    const QString path = rig.dir.filePath(QStringLiteral("vx.txt"));

    rig.dialogs->saveAnswer = path;
    rig.press(Action::Save);

    // An assertion that ends the test, since the LOAD below needs this file; a file that was never
    // written would show up here as 0 bytes.
    ASSERT_EQ(contentOf(path).size(), 577);
    // Compares the object itself, not its values: SAVE must leave the same description on the
    // page, with the releases set above.
    EXPECT_EQ(rig.screen->shownDescription(), shown);
    EXPECT_EQ(shown->info.fw, 24);
    EXPECT_TRUE(rig.prompts->lastToast().startsWith(QString::fromStdString(t().config_saved())));

    // This 9 exists only in memory, so the 4 expected after LOAD can have come only from the file.
    shown->outputs[0].att.value = 9;
    rig.dialogs->openAnswer = QStringList{path};
    rig.press(Action::Load);

    const auto loaded = rig.screen->shownDescription();
    // LOAD puts a new description on the page. Its releases are 0, not the 24 and 12 set before
    // SAVE, because the file does not carry them.
    ASSERT_NE(loaded, shown);
    EXPECT_EQ(loaded->outputs[0].att.value, 4);
    EXPECT_EQ(loaded->info.fw, 0);
    EXPECT_EQ(loaded->info.hw, 0);
}

TEST(DeviceManagerFiles, ATenByteFileIsRefusedAndTheScreenKeepsItsContent)
{
    FilesRig rig;
    rig.openScreen();
    auto shown = rig.screen->shownDescription();
    ASSERT_TRUE(shown);
    // An edit that is in no file, so it would be lost if the refused LOAD replaced or reset the
    // description.
    shown->outputs[0].att.value = 7;
    auto* list = rig.screen->settingsList();
    const QString path = rig.dir.filePath(QStringLiteral("ten.txt"));
    writeFileAtomically(path, QByteArray(10, 3));

    rig.dialogs->openAnswer = QStringList{path};
    rig.press(Action::Load);

    EXPECT_EQ(rig.screen->shownDescription(), shown);
    // The same widget as before shows that the settings list was not rebuilt for the refused file.
    EXPECT_EQ(rig.screen->settingsList(), list);
    EXPECT_EQ(shown->outputs[0].att.value, 7);
    EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
    EXPECT_TRUE(rig.prompts->lastToast().contains(QStringLiteral("10 bytes")))
        << rig.prompts->lastToast().toStdString();
}

TEST(DeviceManagerFiles, PdfGoesIntoTheChosenFolder)
{
    FilesRig rig;
    rig.openScreen();
    rig.dialogs->folderAnswer = rig.dir.path();
    rig.press(Action::Pdf);

    EXPECT_EQ(rig.dialogs->folderCount, 1);
    // Under the model's name and the day (the settings shown name no serial).
    const QString name = QStringLiteral("VX-11 USB_%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
    // A wrong file name gives empty content, so this checks the name and the PDF signature
    // together. The folder listing is printed on failure to show what was written instead.
    EXPECT_TRUE(contentOf(rig.dir.filePath(name)).startsWith("%PDF"))
        << QDir(rig.dir.path()).entryList().join(' ').toStdString();
    EXPECT_EQ(rig.prompts->lastToast(), QString::fromStdString(t().pdf_saved()));
}

// The report is written in the window's language, after the installer said
// what to add to it; cancelling that question writes nothing.
TEST(DeviceManagerFiles, TheReportIsInTheWindowsLanguageAfterTheInstallersDetails)
{
    // The locale is shared by the whole process, so it is put back in a destructor, which also
    // runs when an ASSERT leaves the test early. Declared before the rig, it is destroyed after
    // it, when the screen is already gone.
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    LocaleSettings::setLocale(AppLocale::fr);
    FilesRig rig;
    rig.openScreen();
    rig.dialogs->folderAnswer = rig.dir.path();
    rig.dialogs->detailsCancelled = true;
    rig.press(Action::Pdf);
    EXPECT_EQ(rig.dialogs->detailsCount, 1);
    // With the details cancelled the folder dialog is never reached, which proves that the details
    // are asked first.
    EXPECT_EQ(rig.dialogs->folderCount, 0);
    EXPECT_TRUE(QDir(rig.dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());

    rig.dialogs->detailsCancelled = false;
    rig.dialogs->detailsAnswer.installer = "Anna Rossi";
    rig.press(Action::Pdf);
    EXPECT_EQ(rig.dialogs->detailsCount, 2);
    EXPECT_EQ(rig.dialogs->folderCount, 1);
    const QStringList written = QDir(rig.dir.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
    // The document's title, as the PDF keeps it (UTF-16, big-endian).
    const QString title = QStringLiteral("Rapport de configuration \u2014 VX-11 USB");
    // Each character becomes two bytes, high byte first: 'R' (U+0052) gives 00 52 and the dash
    // (U+2014) gives 20 14.
    QByteArray utf16;
    for (const QChar c : title)
        utf16.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    EXPECT_TRUE(contentOf(rig.dir.filePath(written.front())).contains(utf16));
}

TEST(DeviceManagerFiles, AFolderDialogThatFailsIsTold)
{
    FilesRig rig;
    rig.openScreen();
    rig.dialogs->failure = "no folder dialog on this system";
    LogCapture log;
    rig.press(Action::Pdf);

    // The installer reads why in their language; the system's own reason,
    // in English, is in the log.
    EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
    // The whole toast is compared, so the system's English reason slipping into it would fail the
    // test.
    EXPECT_EQ(rig.prompts->lastToast(), QStringLiteral("FILE NOT SAVED!\nThe file dialog could not be opened"));
    EXPECT_TRUE(log.contains("_selectFolderForPdf -> Unsupported operation: no folder dialog on this system"));
}

TEST(DeviceManagerFiles, WriteKeepsTheDeviceImageAsABackupFirst)
{
    FilesRig rig;
    auto device = shippedDescription(*rig.assets);
    device->outputs[0].att.value = 2;
    device->info.serial = 4242;
    rig.plug(*device);
    // A copy taken before the page opens; the backup is compared with this, not with what WRITE
    // leaves on the device.
    const UsbBytes before = rig.amplifier->image();
    rig.openScreen();
    rig.screen->shownDescription()->outputs[0].att.value = 6;

    rig.run(&DeviceManagerScreen::write);

    ASSERT_EQ(rig.amplifier->imagesStored(), 1);
    EXPECT_NE(rig.amplifier->image(), before);
    const QStringList backups = rig.backups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(QFileInfo(backups[0]).fileName().startsWith(QStringLiteral("VX-11 USB_101_SN4242_")));
    // Byte for byte the old image: a backup made after the write would hold the new one.
    EXPECT_EQ(contentOf(backups[0]), bytesOf(before));
}

TEST(DeviceManagerFiles, PasswordChangeKeepsABackupAndNoBackupMeansNoWriteUnlessTheUserSaysSo)
{
    FilesRig rig;
    rig.plug();
    const UsbBytes before = rig.amplifier->image();
    rig.openScreen();

    rig.prompts->passwords = {std::optional<int>(321)};
    rig.run(&DeviceManagerScreen::changePassword);
    // PSW asks "are you sure" first: answered NO by default, so nothing ran.
    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
    // Both lists are scripted again for the second attempt: YES to the question, then the new PIN
    // and its repetition. The stored image count goes from 0 to 1 here.
    rig.prompts->answers = {true};
    rig.prompts->passwords = {std::optional<int>(321), std::optional<int>(321)};  // the new PIN, twice
    rig.run(&DeviceManagerScreen::changePassword);
    ASSERT_EQ(rig.amplifier->imagesStored(), 1);
    ASSERT_EQ(rig.backups().size(), 1);
    EXPECT_EQ(contentOf(rig.backups()[0]), bytesOf(before));

    // The backup folder becomes a file: no backup can be kept. NO: nothing written.
    QDir(rig.backup->folder()).removeRecursively();
    // A plain file at the folder's path keeps the folder from being created again, so keeping a
    // backup has to fail.
    writeFileAtomically(rig.backup->folder(), QByteArray("in the way"));
    const UsbBytes protectedImage = rig.amplifier->image();
    rig.screen->shownDescription()->outputs[0].att.value = 5;
    // The amplifier is protected since the PIN change, so each WRITE from here on is given 321.
    rig.prompts->passwords = {std::optional<int>(321)};
    rig.prompts->answers = {false};
    rig.run(&DeviceManagerScreen::write);
    EXPECT_EQ(rig.amplifier->imagesStored(), 1);
    EXPECT_EQ(rig.amplifier->image(), protectedImage);
    EXPECT_EQ(rig.prompts->questions.back(), QStringLiteral("Backup not kept"));

    // YES: written without a backup.
    rig.prompts->passwords = {std::optional<int>(321)};
    // Only the answer differs from the attempt before, so the count going from 1 to 2 is due to
    // the YES.
    rig.prompts->answers = {true};
    rig.run(&DeviceManagerScreen::write);
    EXPECT_EQ(rig.amplifier->imagesStored(), 2);
}

// The question tells, in the installer's language, which folder could not
// be written and the system's reason, before asking whether to write anyway.
TEST(DeviceManagerFiles, TheNoBackupQuestionNamesTheFolderInTheInstallersLanguage)
{
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    const struct {
        AppLocale locale;
        const char* title;
        const char* opening;
        const char* asking;
    } cases[] = {
        {AppLocale::en, "Backup not kept", "Cannot write ", "Write to the device anyway?"},
        {AppLocale::it, "Backup non salvato", "Impossibile scrivere ", "Scrivere comunque sul dispositivo?"},
        {AppLocale::fr, "Sauvegarde non conservée", "Impossible d'écrire ", "Écrire quand même sur l'appareil?"},
    };
    // Each language gets a fresh rig built after the locale is set, so no folder, question or
    // stored image carries over from the round before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LocaleSettings::setLocale(c.locale);
        FilesRig rig;
        rig.plug();
        rig.openScreen();
        writeFileAtomically(rig.backup->folder(), QByteArray("in the way"));
        rig.screen->shownDescription()->outputs[0].att.value = 5;
        rig.prompts->answers = {false};
        rig.run(&DeviceManagerScreen::write);
        EXPECT_EQ(rig.amplifier->imagesStored(), 0);
        // Guards the back() calls below, which are undefined on an empty list.
        ASSERT_FALSE(rig.prompts->questions.empty());
        EXPECT_EQ(rig.prompts->questions.back(), QString::fromUtf8(c.title));
        const QString body = rig.prompts->questionTexts.back();
        // The question shows the path with the platform's own separators, so the expected text is
        // converted the same way. The system's reason between opening and closing words is left
        // unchecked.
        const QString folder = QDir::toNativeSeparators(rig.backup->folder());
        EXPECT_TRUE(body.startsWith(QString::fromUtf8(c.opening) + folder)) << body.toStdString();
        EXPECT_TRUE(body.endsWith(QString::fromUtf8(c.asking))) << body.toStdString();
    }
}

TEST(DeviceManagerFiles, AFileGivenByItsPathLoadsWithoutADialogAndIsRememberedAsRecent)
{
    FilesRig rig;
    QTemporaryDir settingsDir;
    auto settings = std::make_shared<AppSettings>(settingsDir.filePath(QStringLiteral("s.ini")));
    // The file first: a page asked to open it before its description is shown.
    auto source = shippedDescription(*rig.assets);
    // The value 7 marks this file: the wait below recognises the loaded settings by it.
    source->outputs[0].att.value = 7;
    const ByteImage image =
        configFileImage(*source, layoutOf(*source, rig.layouts), rig.plans.getPlan(source->extras.plans.value));
    const QString path = rig.dir.filePath(QStringLiteral("site.txt"));
    writeFileAtomically(path,
                        QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));

    rig.usb->VekUsbInitialize();
    rig.usb->registerModel("VX-11 USB", kModel);
    RouteArgs args;
    args.customValues = &VekUsbDefaults();
    args.device = std::make_shared<VekDevice>("VX-11 USB", kModel, VekDeviceType::DSPUSB);
    DeviceManagerDeps deps;
    deps.assets = rig.assets;
    deps.flavor = &VekUsbDefaults();
    deps.usb = UsbLink::over(rig.usb);
    deps.prompts = rig.prompts;
    deps.fileDialogs = rig.dialogs;
    deps.settings = settings;
    rig.screen = std::make_unique<DeviceManagerScreen>(args, deps);
    EXPECT_FALSE(rig.screen->openFileOfModel(1010, path)) << "a file of another model is not this page's";
    // True means that the request was accepted, not that the file is loaded already; the wait that
    // follows covers the loading.
    EXPECT_TRUE(rig.screen->openFileOfModel(kModel, path));
    // The description is tested for existence first, because the page may not have one yet when
    // the polling starts.
    ASSERT_TRUE(waitFor(
        [&] { return rig.screen->shownDescription() && rig.screen->shownDescription()->outputs[0].att.value == 7; }));
    rig.waitForMachine();
    EXPECT_EQ(rig.dialogs->openCount, 0) << "no dialog for a file given by its path";
    EXPECT_TRUE(rig.screen->documentTitle().endsWith(QStringLiteral("site.txt")));
    // The settings live in a new temporary file, so the recent list starts empty and must now hold
    // exactly this one path.
    EXPECT_EQ(settings->recentFiles(), QStringList{path});
}

}  // namespace
}  // namespace vek::ui
