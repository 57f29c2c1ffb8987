// The window's configuration dialogs: LOAD's open dialog and SAVE's save
// dialog are titled in the language in force.
#include "../ui_test_support.h"

#include "core/i18n/locale_settings.h"
#include "ui/files/qt_file_dialogs.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::ui;

namespace {

// Opens the open and the save dialog once per language and compares their window titles with fixed
// texts. Each request blocks the test until its dialog closes, so a zero-delay timer is queued
// first; it fires inside that wait, reads the title and rejects the dialog. The locale is shared
// by the whole process, so this guard's destructor returns it to English even when an assertion
// ends the test early.
struct RestoreEnglish {
    ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
};

// The title of the file dialog the window opens; the dialog is cancelled.
void readTitleAndCancel(QWidget& window, QString* title)
{
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return (dialog = window.findChild<QFileDialog*>()); }));
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return dialog->isVisible(); }));
    *title = dialog->windowTitle();
    dialog->reject();
}

TEST(QtFileDialogs, TheConfigurationDialogsAskInTheInstallersLanguage)
{
    RestoreEnglish restore;
    const struct {
        AppLocale locale;
        const char* open;
        const char* save;
    } cases[] = {
        {AppLocale::en, "Please select a configuration file:", "Please select an output file:"},
        {AppLocale::it, "Scegliere un file di configurazione:", "Scegliere il file in cui salvare:"},
        {AppLocale::fr, "Choisissez un fichier de configuration :", "Choisissez le fichier où enregistrer :"},
    };
    QTemporaryDir dir;
    QWidget window;
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(languageTag(c.locale));
        LocaleSettings::setLocale(c.locale);
        QtFileDialogs dialogs(&window, dir.path());

        QString title;
        QTimer::singleShot(0, [&] { readTitleAndCancel(window, &title); });
        EXPECT_TRUE(QCoro::waitFor(dialogs.openFile()).isEmpty());
        // The French title holds a non-ASCII letter, so the literals are decoded as UTF-8.
        EXPECT_EQ(title, QString::fromUtf8(c.open));
        // The next lookup takes any file dialog under the window, so the rejected one must be gone
        // first.
        vek::ui::testing::settle();

        QTimer::singleShot(0, [&] { readTitleAndCancel(window, &title); });
        EXPECT_FALSE(QCoro::waitFor(dialogs.saveFile(QStringLiteral("VX-11 USB_20250105.txt"))));
        EXPECT_EQ(title, QString::fromUtf8(c.save));
        vek::ui::testing::settle();
    }
}

}  // namespace
