#include "ui/screens/nfc_tests/nfc_test_prompts.h"

#include "core/i18n/locale_settings.h"
#include "ui/widgets/card_dialog.h"
#include "ui/widgets/dialog_awaiter.h"
#include "ui/widgets/icons.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vek::ui {

namespace {

class ResultDialog : public CardDialog {
public:
    ResultDialog(QWidget* parent, const NfcTestResult& result) : CardDialog(parent, result.title)
    {
        setObjectName(QStringLiteral("nfcTestResult"));
        setStyleSheet(styleSheet() + QStringLiteral("QDialog#cardDialog, QDialog#nfcTestResult { background: %1; }"
                                                    "QLabel { color: white; }")
                                         .arg(result.background.name()));
        addText(result.title, 32);
        if (!result.text.isEmpty())
            addText(result.text, result.textPointSize);
        addIcon(icons::icon(result.icon, Qt::white), 50);
        if (!result.goTo.isEmpty()) {
            QPushButton* goTo = addFilledButton(QString::fromStdString(t().gotodevice()) + result.goTo);
            connect(goTo, &QPushButton::clicked, this, [this] {
                goTo_ = true;
                accept();
            });
        }
        QPushButton* close = addFilledButton(QString::fromStdString(t().close()));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    }
    bool goTo() const { return goTo_; }

private:
    bool goTo_ = false;
};

class WindowNfcTestPrompts : public NfcTestPrompts {
public:
    explicit WindowNfcTestPrompts(QWidget* anchor) : anchor_(anchor) {}

    QCoro::Task<bool> showResult(NfcTestResult result) override
    {
        if (!anchor_)
            co_return false;
        QPointer<ResultDialog> dialog = new ResultDialog(anchor_->window(), result);
        dialog->open();
        QCoro::Task<int> finished = awaitDialogFinished(dialog);
        co_await finished;
        bool goTo = false;
        if (dialog) {
            goTo = dialog->goTo();
            dialog->deleteLater();
        }
        co_return goTo;
    }

private:
    QPointer<QWidget> anchor_;
};

}  // namespace

std::shared_ptr<NfcTestPrompts> makeWindowNfcTestPrompts(QWidget* anchor)
{
    return std::make_shared<WindowNfcTestPrompts>(anchor);
}

}  // namespace vek::ui
