/*
 * Builds the form that collects a report's extra details and hands them back as a ReportDetails.
 * The constructor fills the fields from the record it is given, and details() reads them again, so
 * typing changes nothing outside the dialog until the caller asks. The record holds std::string
 * and the widgets QString, so text is converted both ways.
 */
#include "ui/files/report_details_dialog.h"

#include "core/i18n/locale_settings.h"
#include "ui/widgets/dialog_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {
namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The limit for each one-line field; the notes have their own in details().
constexpr int kFieldLength = 80;

// setMaxLength also cuts text already in the field: a start value of 100 characters is shown, and
// later returned, as its first 80.
QLineEdit* field(const std::string& text)
{
    auto* edit = new QLineEdit(q(text));
    edit->setMaxLength(kFieldLength);
    edit->setMinimumWidth(320);
    return edit;
}

}  // namespace

// The fields are created without a parent; adding the form to the dialog's layout makes the dialog
// their owner.
ReportDetailsDialog::ReportDetailsDialog(const ReportDetails& start, QWidget* parent)
    : QDialog(parent),
      installer_(field(start.installer)),
      company_(field(start.company)),
      site_(field(start.site)),
      customer_(field(start.customer)),
      notes_(new QPlainTextEdit(q(start.notes)))
{
    makeDialogWindow(this);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(q(t().rep_details_title()));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(q(t().rep_details_hint()));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* form = new QFormLayout;
    form->addRow(q(t().rep_installer()), installer_);
    form->addRow(q(t().rep_company()), company_);
    form->addRow(q(t().rep_site()), site_);
    form->addRow(q(t().rep_customer()), customer_);
    // Tab moves on to the buttons instead of typing a tab into the notes.
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(90);
    form->addRow(q(t().rep_notes_label()), notes_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(q(t().ok()));
    buttons->button(QDialogButtonBox::Cancel)->setText(q(t().cancel()));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    installer_->setFocus();
}

ReportDetails ReportDetailsDialog::details() const
{
    ReportDetails out;
    out.installer = installer_->text().trimmed().toStdString();
    out.company = company_->text().trimmed().toStdString();
    out.site = site_->text().trimmed().toStdString();
    out.customer = customer_->text().trimmed().toStdString();
    // Blanks at the ends are trimmed before the cut, so they don't use up the 600: 10 leading
    // blanks and 620 characters of text give the first 600 of the text.
    out.notes = notes_->toPlainText().trimmed().left(600).toStdString();
    return out;
}

}  // namespace vek::ui
