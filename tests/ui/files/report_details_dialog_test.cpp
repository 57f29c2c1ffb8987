// The report details the installer adds before a report is saved: typed in
// a dialog that Enter accepts, installer and company offered again next time.
#include "../ui_test_support.h"

#include "ui/files/qt_file_dialogs.h"
#include "ui/files/report_details_dialog.h"
#include "ui/shell/app_settings.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::ui;

namespace {

// Answers the details dialog the window opens: fills what is given and
// presses Enter, or Escape when `cancel`.
void answer(QWidget& window, const ReportDetails& typed, bool cancel, ReportDetails* offered)
{
    ReportDetailsDialog* dialog = nullptr;
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return (dialog = window.findChild<ReportDetailsDialog*>()); }));
    ASSERT_TRUE(vek::ui::testing::waitFor([&] { return dialog->isVisible(); }));
    *offered = dialog->details();
    dialog->installerField()->setText(QString::fromStdString(typed.installer));
    dialog->companyField()->setText(QString::fromStdString(typed.company));
    dialog->siteField()->setText(QString::fromStdString(typed.site));
    dialog->notesField()->setPlainText(QString::fromStdString(typed.notes));
    QTest::keyClick(dialog->siteField(), cancel ? Qt::Key_Escape : Qt::Key_Return);
}

TEST(ReportDetailsDialog, EnterTakesWhatIsTypedAndInstallerAndCompanyAreOfferedAgain)
{
    QTemporaryDir dir;
    auto settings = std::make_shared<AppSettings>(dir.filePath(QStringLiteral("settings.ini")));
    QWidget window;
    window.show();
    QtFileDialogs dialogs(&window, dir.path(), settings);

    ReportDetails typed;
    typed.installer = "  Anna Rossi ";
    typed.company = "Antenne Sud";
    typed.site = "Via Roma 5";
    typed.notes = "Mast on the north side.";
    ReportDetails offered;
    QTimer::singleShot(0, [&] { answer(window, typed, false, &offered); });
    const std::optional<ReportDetails> first = QCoro::waitFor(dialogs.askReportDetails({}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->installer, "Anna Rossi");
    EXPECT_EQ(first->company, "Antenne Sud");
    EXPECT_EQ(first->site, "Via Roma 5");
    EXPECT_EQ(first->notes, "Mast on the north side.");
    EXPECT_TRUE(offered.installer.empty());

    // The next report: installer and company are offered, the site is not.
    ReportDetails none;
    QTimer::singleShot(0, [&] { answer(window, none, true, &offered); });
    EXPECT_FALSE(QCoro::waitFor(dialogs.askReportDetails({})));
    EXPECT_EQ(offered.installer, "Anna Rossi");
    EXPECT_EQ(offered.company, "Antenne Sud");
    EXPECT_TRUE(offered.site.empty());
    // A cancelled dialog forgets nothing.
    EXPECT_EQ(settings->reportInstaller(), QStringLiteral("Anna Rossi"));
}

}  // namespace
