/*
 * Drives the factory panel, the extra values screen, the waiting dialog and the window against a
 * simulated reader and a virtual unit, with no hardware and no real dialog except where the Qt
 * prompts themselves are tested. A test presses a button, lets the event loop run until the
 * programmer or sender is no longer busy, then checks labels, counter, device memory and
 * production log. Programmer, sender and screens of one test share the rig's reader service and
 * prompts, so what one does is visible to the others. Answers and faults must be set before the
 * press they are meant for.
 */
#include "../ui_test_support.h"
#include "factory_unit_rig.h"

#include "core/log/debug_console.h"
#include "logic/factory/factory_settings.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"
#include "ui/factory/extra_values_screen.h"
#include "ui/factory/factory_prompts.h"
#include "ui/factory/factory_window.h"
#include "ui/factory/production_panel.h"
#include "ui/factory/special_value_row.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::ui;
using vek::ui::testing::FactoryUnitRig;
using vek::ui::testing::shortTimings;
using vek::ui::testing::spin;

namespace {

// Handed to the panel through its date function, so barcodes written out in full, such as
// BF1000420524-X1012V, do not depend on the day the tests run.
const CalendarDate kDate{2024, 1, 31};

// The waiting dialog as a script: records what was shown, and the test
// dismisses it as a tester would.
class ScriptedFactoryPrompts : public FactoryPrompts {
public:
    // Requests in the order they came. back() is the latest and needs at least one, so it is read
    // only after a press that opens the dialog.
    std::vector<WaitingRequest> shown;
    // Counts closings of an open dialog only. A dismissal by the tester does not add to it, which
    // lets a test tell the two endings apart.
    int closed = 0;

    // Only stores the callback and returns. Nothing runs until the test calls dismiss(), and a
    // second request replaces the callback of the first.
    void showWaiting(const WaitingRequest& request, std::function<void()> onDismissed) override
    {
        shown.push_back(request);
        dismiss_ = std::move(onDismissed);
        open_ = true;
    }
    // The callback is dropped without being called, because a dialog closed from the program's
    // side is no dismissal. Closing when nothing is open changes no count.
    void closeWaiting() override
    {
        if (open_)
            ++closed;
        open_ = false;
        dismiss_ = {};
    }
    bool waiting() const override { return open_; }
    // The re-program question: recorded, answered with `reprogramAnswer`.
    std::vector<QString> asked;
    // The default is No, so a test that does not expect the question never re-programs a unit by
    // accident.
    bool reprogramAnswer = false;
    // The answer is given inside this call, before it returns, so whatever follows a Yes or No has
    // already started when the caller goes on. The real answer would come later, from the
    // operator.
    void askReprogram(const QString& reason, std::function<void(bool)> answer) override
    {
        asked.push_back(reason);
        answer(reprogramAnswer);
    }

    // Plays the tester's cancel. The assertion leaves only this function when no dialog is open;
    // the calling test records the failure and carries on.
    void dismiss()
    {
        ASSERT_TRUE(open_);
        // The dialog counts as closed, and the callback is moved out of the member, before it
        // runs. The callback may then call closeWaiting() without adding to `closed`, or open a
        // new dialog, without destroying the function being executed.
        open_ = false;
        auto dismiss = std::move(dismiss_);
        dismiss();
    }

private:
    bool open_ = false;
    std::function<void()> dismiss_;
};

// Each test declares the rig before the panel, screen or window that is given its parts, so those
// go first and the rig outlives them.
struct FactoryScreensRig : FactoryUnitRig {
    ScriptedFactoryPrompts prompts;
};

// No unit is on the reader at the press, so the session has to wait and the dialog stays open for
// the test to dismiss.
TEST(ProductionPanel, DismissedDialogStopsTheSessionSoALaterUnitGetsNothing)
{
    FactoryScreensRig rig;
    ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
    panel.counterBox()->setValue(42);
    panel.sendButton()->click();
    ASSERT_TRUE(rig.prompts.waiting());
    EXPECT_EQ(rig.prompts.shown.back().message, QStringLiteral("AVVICINATI"));
    EXPECT_FALSE(panel.counterBox()->isEnabled());
    rig.prompts.dismiss();
    // The programmer and the reader service end separately: idle comes first, then the session is
    // awaited on its own. A unit presented while it was still open could be reached.
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.programmer.busy(); }));
    EXPECT_TRUE(vek::ui::testing::waitFor([&] { return !rig.service->sessionOpen(); }));
    EXPECT_TRUE(panel.statusLabel()->text().startsWith(QStringLiteral("Cancelled: nothing was sent")))
        << panel.statusLabel()->text().toStdString();

    // With a poll interval of 10 ms, the 300 ms leave room for some 30 polls if a session were
    // still running. Zero answered requests therefore means that the late unit was left alone.
    rig.present();
    spin(300);
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
    // The serial was not used, so the counter keeps it for the next press and can be edited again.
    EXPECT_EQ(panel.counterBox()->value(), 42);
    EXPECT_TRUE(panel.counterBox()->isEnabled());
}

// The barcode joins product BF, bench 1, the serial on five digits (42 gives 00042), 0524, tester
// X, hardware release 10 and firmware release 12. The firmware box is set to 12 so that the two
// releases can be told apart, as both default to 10.
TEST(ProductionPanel, ProgrammedUnitMovesTheCounterAndNeverShowsThePassword)
{
    FactoryScreensRig rig;
    rig.present();
    ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
    panel.fwBox()->setValue(12);
    panel.counterBox()->setValue(42);
    EXPECT_EQ(panel.barcodeLabel()->text(), QStringLiteral("BF1000420524-X1012V"));
    EXPECT_EQ(panel.passwordLabel()->text(), QStringLiteral("GBL_PSW: ***"));
    panel.sendButton()->click();
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.programmer.busy(); }));
    EXPECT_FALSE(rig.prompts.waiting());
    // The dialog was shown although the unit already lay on the reader, and the result closed it;
    // a dismissal would have left the count at 0.
    EXPECT_EQ(rig.prompts.closed, 1);
    EXPECT_EQ(panel.counterBox()->value(), 43);
    EXPECT_TRUE(panel.statusLabel()->text().startsWith(
        QStringLiteral("Unit programmed: serial 00042, barcode BF1000420524-X1012V")));
    // The barcode follows the counter: once 42 is spent it shows 00043, the number of the next
    // unit.
    EXPECT_EQ(panel.barcodeLabel()->text(), QStringLiteral("BF1000430524-X1012V"));
    // No text of the panel shows the unit's global password.
    const QString password = QString::number(rig.rule->passwordFor(42));
    // The search covers all labels below the panel, the status line included. The password looked
    // for belongs to 42, the unit just written, since the counter already stands at 43.
    for (const QLabel* label : panel.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(password)) << label->text().toStdString();
}

// INVIA pressed twice with the same unit on the reader: the second press
// asks first; No sends nothing, Yes re-programs the unit and logs it.
TEST(ProductionPanel, ASecondPressOnTheSameUnitAsksBeforeReprogrammingIt)
{
    // Each answer gets a rig of its own, with an empty log folder and a blank unit, so both rounds
    // start from the same state.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "re-program" : "cancel");
        FactoryScreensRig rig;
        rig.present();
        ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
        panel.fwBox()->setValue(12);
        panel.counterBox()->setValue(42);
        panel.sendButton()->click();
        ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.programmer.busy(); }));
        ASSERT_EQ(panel.counterBox()->value(), 43);
        // A copy of the unit's memory after the first press, against which the second press is
        // judged: unchanged after No, different after Yes.
        const NfcBytes programmed = rig.device->image();

        // Must be set before the click, since the scripted prompts answer at the very moment they
        // are asked.
        rig.prompts.reprogramAnswer = yes;
        panel.sendButton()->click();
        // Being idle alone would not show that the question was put, so the wait needs both: the
        // unit has been read and the question asked, and the work after the answer is over.
        ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.prompts.asked.empty() && !rig.programmer.busy(); }));
        ASSERT_EQ(rig.prompts.asked.size(), 1u);
        EXPECT_TRUE(rig.prompts.asked[0].startsWith(
            QStringLiteral("Give serial 00043 to this unit? The unit already carries serial 00042, given on ")))
            << rig.prompts.asked[0].toStdString();
        const auto entries = rig.programmer.log().entries();
        // After No the serial 00043 is still free and the counter stays on it. The log
        // nevertheless has two lines, one for the first programming and one for the attempt that
        // stopped.
        if (!yes) {
            EXPECT_EQ(rig.device->image(), programmed);
            EXPECT_EQ(panel.counterBox()->value(), 43);
            EXPECT_TRUE(
                panel.statusLabel()->text().startsWith(QStringLiteral("Not programmed: the unit already carries")))
                << panel.statusLabel()->text().toStdString();
            ASSERT_EQ(entries.size(), 2u);
        } else {
            // After Yes there are three lines: the first programming, the stop at the question and
            // the re-programming. The new serial is spent, so the counter goes from 43 to 44.
            EXPECT_NE(rig.device->image(), programmed);
            EXPECT_EQ(panel.counterBox()->value(), 44);
            EXPECT_TRUE(panel.statusLabel()->text().startsWith(QStringLiteral("Unit programmed: serial 00043")))
                << panel.statusLabel()->text().toStdString();
            ASSERT_EQ(entries.size(), 3u);
            EXPECT_EQ(entries[2].result, "confirmed (re-programmed)");
        }
    }
}

// With no answer the panel cannot know whether the write arrived. It keeps 42 on the counter and
// warns that the unit may hold that serial, instead of reporting either success or a plain
// failure.
TEST(ProductionPanel, UnconfirmedWriteKeepsTheCounterAndSaysSo)
{
    FactoryScreensRig rig;
    sim::NfcDeviceFaults faults;
    faults.noAnswer = true;
    rig.device->setFaults(faults);
    rig.present();
    ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
    panel.counterBox()->setValue(42);
    panel.sendButton()->click();
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.programmer.busy(); }));
    EXPECT_EQ(panel.counterBox()->value(), 42);
    EXPECT_TRUE(panel.statusLabel()->text().contains(QStringLiteral("the unit did not answer")));
    EXPECT_TRUE(panel.statusLabel()->text().contains(QStringLiteral("may hold serial 00042")));
}

// A step that would leave the range is disabled rather than shortened: 10 - 10 would give 0, so
// the button is off and click() on a disabled button does nothing. At the top, 65435 + 100 lands
// exactly on 65535, which is allowed, and after that even +1 is off.
TEST(ProductionPanel, StepButtonsKeepTheirBounds)
{
    FactoryScreensRig rig;
    ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
    panel.counterBox()->setValue(10);
    EXPECT_FALSE(panel.stepButton(-10)->isEnabled());
    panel.stepButton(-10)->click();
    EXPECT_EQ(panel.counterBox()->value(), 10);
    panel.stepButton(-1)->click();
    EXPECT_EQ(panel.counterBox()->value(), 9);
    panel.counterBox()->setValue(65435);
    panel.stepButton(100)->click();
    EXPECT_EQ(panel.counterBox()->value(), 65535);
    EXPECT_FALSE(panel.stepButton(1)->isEnabled());
    EXPECT_EQ(panel.counterBox()->maximum(), 65535);
}

// Tester, bench, customer, product and releases are there again at the next
// start; the counter is not taken from the settings but from the log.
TEST(ProductionPanel, ChoicesButTheCounterAreRememberedBetweenRuns)
{
    // The settings file lies in the first rig's folder, so that rig has to stay alive while the
    // second panel reads it.
    FactoryScreensRig rig;
    QSettings settings(rig.data.filePath(QStringLiteral("vekfactory.conf")), QSettings::IniFormat);
    {
        // The first run of the tool. The panel goes out of scope before the settings are synced,
        // so choices stored as late as its destruction would be included.
        ProductionPanel panel(
            rig.programmer, rig.prompts, rig.flavor, [] { return kDate; }, &settings);
        panel.testerBox()->setCurrentIndex(3);
        panel.benchBox()->setCurrentIndex(6);
        panel.customerBox()->setCurrentIndex(2);
        panel.productBox()->setCurrentIndex(5);
        panel.hwBox()->setValue(21);
        panel.fwBox()->setValue(34);
        panel.counterBox()->setValue(900);
    }
    settings.sync();
    QSettings reread(rig.data.filePath(QStringLiteral("vekfactory.conf")), QSettings::IniFormat);
    // Stands for the next start, with a new programmer and an empty log. Only the settings file is
    // carried over, which is why the counter shows 1 and not the 900 chosen before.
    FactoryScreensRig fresh;
    ProductionPanel panel(
        fresh.programmer, fresh.prompts, fresh.flavor, [] { return kDate; }, &reread);
    EXPECT_EQ(panel.testerBox()->currentIndex(), 3);
    EXPECT_EQ(panel.benchBox()->currentIndex(), 6);
    EXPECT_EQ(panel.customerBox()->currentIndex(), 2);
    EXPECT_EQ(panel.productBox()->currentIndex(), 5);
    EXPECT_EQ(panel.hwBox()->value(), 21);
    EXPECT_EQ(panel.fwBox()->value(), 34);
    EXPECT_EQ(panel.counterBox()->value(), 1);
    // The programmer sends what the panel shows.
    const ProductionChoice choice = fresh.programmer.choice();
    // The restored choice must reach the programmer as well as the boxes, or a unit would get
    // other data than the panel shows. Bench index 6 is code 7 and product index 5 is BN, hence
    // the barcode start BN7.
    EXPECT_EQ(choice.hw, 21);
    EXPECT_EQ(choice.fw, 34);
    EXPECT_EQ(choice.bench, "7");
    EXPECT_TRUE(panel.barcodeLabel()->text().startsWith(QStringLiteral("BN7")))
        << panel.barcodeLabel()->text().toStdString();
}

// Settings written by hand or by an older tool: a value that is no choice
// leaves the default in its place.
TEST(RememberedProductionChoice, UnfitValuesKeepTheDefaults)
{
    // Each value is judged on its own: bench 3 is valid and kept, while tester XYZ falls back to
    // X, release 150 and the word "twelve" to 10, and the product, which is not in the file, to
    // BF.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("vekfactory.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("production/tester"), QStringLiteral("XYZ"));
    settings.setValue(QStringLiteral("production/bench"), QStringLiteral("3"));
    settings.setValue(QStringLiteral("production/hardwareRelease"), 150);
    settings.setValue(QStringLiteral("production/firmwareRelease"), QStringLiteral("twelve"));
    const ProductionChoice choice = RememberedProductionChoice::load(settings, ProductionChoice{});
    EXPECT_EQ(choice.tester, "X");
    EXPECT_EQ(choice.bench, "3");
    EXPECT_EQ(choice.hw, 10);
    EXPECT_EQ(choice.fw, 10);
    EXPECT_EQ(choice.product, "BF");
}

// Settings and barcodes depend on the order of these lists, so the test ties positions to codes:
// product index 1 with bench index 6 must give BG7.
TEST(ProductionPanel, ListsOfferTheirCodes)
{
    FactoryScreensRig rig;
    ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
    EXPECT_EQ(panel.testerBox()->count(), 10);
    EXPECT_EQ(panel.testerBox()->itemText(0), QStringLiteral("[X] GUEST"));
    EXPECT_EQ(panel.benchBox()->count(), 7);
    EXPECT_EQ(panel.productBox()->itemText(5), QStringLiteral("[BN] VX-PRG/60N"));
    EXPECT_EQ(panel.customerBox()->count(), 6);
    panel.productBox()->setCurrentIndex(1);
    panel.benchBox()->setCurrentIndex(6);
    EXPECT_TRUE(panel.barcodeLabel()->text().startsWith(QStringLiteral("BG7")));
}

// The device is given the present temperature first and the maximum second, while the row shows
// the maximum first. Two different values, 35 and 41, reveal a swap.
TEST(ExtraValuesScreen, TemperatureReadShowsMaximumAndPresent)
{
    FactoryScreensRig rig;
    rig.device->setTemperature(35, 41);
    rig.present();
    ExtraValuesScreen screen(rig.sender, rig.prompts, rig.rule, rig.flavor);
    SpecialValueRowWidget* temp = screen.row(SpecialValue::Temperature);
    ASSERT_TRUE(temp->readButton());
    EXPECT_EQ(temp->messageLabel()->text(), QStringLiteral("LEGGI TEMPERATURA"));
    temp->readButton()->click();
    // Checked without running the event loop, so the dialog has to be up by the time click()
    // returns.
    EXPECT_EQ(rig.prompts.shown.back().message, QStringLiteral("Waiting data from device"));
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.sender.busy(); }));
    EXPECT_EQ(temp->messageLabel()->text(), QStringLiteral("[MAX: 41°C][NOW: 35°C]"));
    EXPECT_FALSE(rig.prompts.waiting());
}

// The reader is empty at the press, so the send is still waiting when it is dismissed. The unit
// put down afterwards must not receive the abandoned value.
TEST(ExtraValuesScreen, DismissedWaitSendsNothing)
{
    FactoryScreensRig rig;
    ExtraValuesScreen screen(rig.sender, rig.prompts, rig.rule, rig.flavor);
    screen.row(SpecialValue::PreAttenuator)->sendButton()->click();
    rig.prompts.dismiss();
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.sender.busy(); }));
    rig.present();
    spin(300);
    EXPECT_EQ(rig.device->requestsAnswered(), 0);
    EXPECT_TRUE(screen.statusLabel()->text().contains(QStringLiteral("cancelled")));
}

// Nothing is sent here: submit() only takes the typed text into the row. An attenuation of 30
// becomes 25, the upper bound, and the input is emptied.
TEST(ExtraValuesScreen, RowsBoundTheirValuesAndHideThePasswords)
{
    FactoryScreensRig rig;
    ExtraValuesScreen screen(rig.sender, rig.prompts, rig.rule, rig.flavor);
    ASSERT_EQ(screen.rows().size(), 15u);
    SpecialValueRowWidget* preatt = screen.row(SpecialValue::PreAttenuator);
    preatt->input()->setText(QStringLiteral("30"));
    preatt->submit();
    EXPECT_EQ(preatt->number(), 25);
    EXPECT_TRUE(preatt->input()->text().isEmpty());

    // The global password row has neither input nor buttons, so these pointers are null. Its value
    // is derived from the serial and is shown masked.
    SpecialValueRowWidget* gbl = screen.row(SpecialValue::GlobalPassword);
    EXPECT_FALSE(gbl->input());
    EXPECT_FALSE(gbl->sendButton());
    EXPECT_FALSE(gbl->readButton());
    EXPECT_EQ(gbl->messageLabel()->text(), QStringLiteral("NON MODIFICABILE DA QUI!"));
    EXPECT_EQ(gbl->valueLabel()->text(), QStringLiteral("***"));

    // Serial 1234 changes the password held by the screen according to the rule, yet the row goes
    // on showing only the mask.
    SpecialValueRowWidget* serial = screen.row(SpecialValue::Serial);
    serial->input()->setText(QStringLiteral("1234"));
    serial->submit();
    EXPECT_EQ(screen.globalPassword(), rig.rule->passwordFor(1234));
    EXPECT_EQ(gbl->valueLabel()->text(), QStringLiteral("***"));

    // The 22 typed characters are turned to upper case and cut to the 19 of a barcode, so the
    // trailing xyz is lost.
    SpecialValueRowWidget* barcode = screen.row(SpecialValue::Barcode);
    barcode->input()->setText(QStringLiteral("bf1000420524-x1012vxyz"));
    barcode->submit();
    EXPECT_EQ(barcode->text(), "BF1000420524-X1012V");
}

// A serial the panel gave is sent from the extra values only to re-program a
// unit, once the operator said so, and the log says which it was.
TEST(ExtraValuesScreen, ASerialGivenBeforeIsSentOnlyToReprogramAUnit)
{
    FactoryScreensRig rig;
    // The sender is pointed at the folder the programmer logs to. Only through this shared log can
    // the screen know which serials the panel gave, and the panel those sent from the screen.
    rig.sender.keepProductionLog(rig.data.path(), layoutLookupOf(std::make_shared<NfcModelCatalogue>(
                                                      vek::ui::testing::sourceAssets(), rig.flavor)));
    rig.present();
    ProductionPanel panel(rig.programmer, rig.prompts, rig.flavor, [] { return kDate; });
    panel.fwBox()->setValue(12);
    panel.counterBox()->setValue(42);
    panel.sendButton()->click();
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.programmer.busy(); }));
    ASSERT_EQ(rig.programmer.log().entries().size(), 1u);
    // Programming has already made the unit answer requests, so the later check compares with this
    // count and not with zero.
    const int answeredBefore = rig.device->requestsAnswered();

    ExtraValuesScreen screen(rig.sender, rig.prompts, rig.rule, rig.flavor);
    SpecialValueRowWidget* serial = screen.row(SpecialValue::Serial);
    serial->input()->setText(QStringLiteral("42"));
    serial->submit();
    serial->sendButton()->click();
    // Read right after the click, with no waiting: that 42 was given is known from the log, so
    // this question comes before any exchange with the unit.
    ASSERT_EQ(rig.prompts.asked.size(), 1u);
    EXPECT_TRUE(rig.prompts.asked[0].contains(QStringLiteral("serial 00042 was already given")))
        << rig.prompts.asked[0].toStdString();
    EXPECT_TRUE(rig.prompts.asked[0].contains(QStringLiteral("BF1000420524-X1012V")));
    // No: nothing goes out and the log stays as it was.
    spin(200);
    EXPECT_FALSE(rig.sender.busy());
    EXPECT_EQ(rig.device->requestsAnswered(), answeredBefore);
    EXPECT_EQ(rig.programmer.log().entries().size(), 1u);
    EXPECT_TRUE(screen.statusLabel()->text().contains(QStringLiteral("nothing sent")))
        << screen.statusLabel()->text().toStdString();

    // Yes: the unit is re-programmed and its line says so.
    rig.prompts.reprogramAnswer = true;
    // This press asks a second time and gets Yes. The unit carries 42 itself, so no further
    // question follows, and the log grows from one line to two.
    serial->sendButton()->click();
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return !rig.sender.busy(); }));
    EXPECT_TRUE(screen.statusLabel()->text().contains(QStringLiteral("the unit confirmed")))
        << screen.statusLabel()->text().toStdString();
    const auto lines = rig.programmer.log().entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].serial, 42);
    EXPECT_EQ(lines[1].result, "confirmed (re-programmed)");

    // A serial no unit holds, to this unit that carries 42: the unit is read
    // back and the operator asked again; once he says so it goes out, and
    // the panel then never gives it.
    serial->input()->setText(QStringLiteral("43"));
    serial->submit();
    serial->sendButton()->click();
    // The log has no objection to 43, so this third question can come only after the unit was
    // read. The log gains two lines, the stop because of 00042 and then the confirmed
    // re-programming, four in all.
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return rig.prompts.asked.size() == 3 && !rig.sender.busy(); }))
        << rig.prompts.asked.size() << " " << screen.statusLabel()->text().toStdString();
    EXPECT_TRUE(rig.prompts.asked[2].startsWith(
        QStringLiteral("Send SERIAL to this unit? The unit already carries serial 00042, given on ")))
        << rig.prompts.asked[2].toStdString();
    const auto afterSerial43 = rig.programmer.log().entries();
    ASSERT_EQ(afterSerial43.size(), 4u);
    EXPECT_EQ(afterSerial43[2].result.rfind("not sent: the unit already carries serial 00042", 0), 0u)
        << afterSerial43[2].result;
    EXPECT_EQ(afterSerial43[3].serial, 43);
    EXPECT_EQ(afterSerial43[3].result, "confirmed (re-programmed)");
    // The log now holds 43 through the sender, so the panel declines it at once. The message and
    // the idle programmer are checked straight after the click, with no wait.
    panel.counterBox()->setValue(43);
    panel.sendButton()->click();
    EXPECT_TRUE(panel.statusLabel()->text().contains(QStringLiteral("already given")))
        << panel.statusLabel()->text().toStdString();
    EXPECT_FALSE(rig.programmer.busy());
}

// Uses the real dialog. Only an ending by the user may call the callback, otherwise every
// successful exchange would also be reported as cancelled.
TEST(QtFactoryPrompts, DismissingTheDialogGivesUpAndClosingItDoesNot)
{
    QWidget parent;
    QtFactoryPrompts prompts(&parent);
    int dismissed = 0;
    WaitingRequest request{QStringLiteral("LEAN ON DEVICE TOP"), QStringLiteral("AVVICINATI"), Qt::green, Qt::white,
                           QString::fromStdString(DummyDefaults().assetNfcDsp)};
    prompts.showWaiting(request, [&] { ++dismissed; });
    ASSERT_TRUE(prompts.waiting());
    ASSERT_TRUE(prompts.dialog());
    prompts.dialog()->reject();  // Escape, the cancel button, the close button
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(prompts.waiting());

    // The same callback is given again, so a count that stays at 1 shows that closeWaiting() did
    // not run it.
    prompts.showWaiting(request, [&] { ++dismissed; });
    ASSERT_TRUE(prompts.waiting());
    prompts.closeWaiting();  // the result came: not a dismissal
    vek::ui::testing::settle();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(prompts.waiting());
}

TEST(FactoryWindow, DrawerListsTheScreens)
{
    FactoryScreensRig rig;
    FactoryWindowParts parts;
    parts.programmer = &rig.programmer;
    parts.extraValues = &rig.sender;
    // The factory test screen gets a sender of its own, apart from that of the extra values, on
    // the same reader service. It is declared before the window, which is only given its address,
    // and so outlives it.
    SpecialValueSender factoryTest(rig.service, rig.flavor.customerId, shortTimings());
    parts.factoryTest = &factoryTest;
    parts.rule = rig.rule;
    parts.flavor = &rig.flavor;
    parts.simulation = true;
    FactoryWindow window(parts);
    ASSERT_EQ(window.drawer()->count(), 4);
    EXPECT_EQ(window.currentRoute(), QStringLiteral("production"));
    EXPECT_TRUE(window.showRoute(QStringLiteral("dsp-collaudo-extravalues")));
    EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("Extra values"));
    EXPECT_TRUE(window.showRoute(QStringLiteral("collaudo-graphics")));
    EXPECT_TRUE(window.showRoute(QStringLiteral("dsp-collaudo")));
    // An unknown route is refused with false and leaves the current screen in place, as the next
    // check shows.
    EXPECT_FALSE(window.showRoute(QStringLiteral("nowhere")));
    EXPECT_EQ(window.currentRoute(), QStringLiteral("dsp-collaudo"));
}

}  // namespace
