#pragma once
// What the installer adds to a configuration report before it is saved:
// installer, company, site and customer (one line each) and notes. Every
// field may stay empty; Enter takes what is typed (in the notes, a new line).

#include "core/report/config_report.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace vek::ui {

class ReportDetailsDialog : public QDialog {
    Q_OBJECT
public:
    ReportDetailsDialog(const ReportDetails& start, QWidget* parent = nullptr);

    ReportDetails details() const;

    QLineEdit* installerField() const { return installer_; }
    QLineEdit* companyField() const { return company_; }
    QLineEdit* siteField() const { return site_; }
    QLineEdit* customerField() const { return customer_; }
    QPlainTextEdit* notesField() const { return notes_; }

private:
    QLineEdit* installer_;
    QLineEdit* company_;
    QLineEdit* site_;
    QLineEdit* customer_;
    QPlainTextEdit* notes_;
};

}  // namespace vek::ui
