// The device manager's prompts in the application window: the shared
// dialogs and toasts, parented to the screen's window.

#include "ui/screens/device_manager/device_manager_prompts.h"

#include "core/i18n/locale_settings.h"
#include "ui/screens/device_manager/write_preview_dialog.h"
#include "ui/widgets/dialog_awaiter.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/icons.h"

#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

namespace vek::ui {

namespace {

class WindowPrompts : public DeviceManagerPrompts {
public:
    explicit WindowPrompts(QWidget* anchor) : anchor_(anchor) {}

    QCoro::Task<std::optional<int>> askPassword(const QString& message) override
    {
        if (!anchor_)
            co_return std::nullopt;
        co_return co_await ::vek::ui::askPassword(anchor_->window(), message, 3);
    }

    QCoro::Task<bool> askYesNo(const QString& title, const QString& question, const QIcon& icon) override
    {
        if (!anchor_)
            co_return false;
        co_return co_await showYesNoAlert(anchor_->window(), title, question, QString::fromStdString(t().yes()),
                                          QString::fromStdString(t().no()), icon);
    }

    QCoro::Task<bool> askYesNoDefaultingToNo(const QString& title, const QString& question, const QIcon& icon) override
    {
        if (!anchor_)
            co_return false;
        co_return co_await showYesNoAlert(anchor_->window(), title, question, QString::fromStdString(t().yes()),
                                          QString::fromStdString(t().no()), icon, YesNoDefault::no);
    }

    void showAlert(const QString& content, const QString& buttonText, const QIcon& icon) override
    {
        if (anchor_)
            ::vek::ui::showAlert(anchor_->window(), content, buttonText, icon);
    }

    void showStatusToast(const QString& message, Severity severity) override
    {
        if (anchor_)
            ::vek::ui::showStatusToast(anchor_, message, severity);
    }

    void showToast(const QString& message, Severity severity) override { showStatusToast(message, severity); }

    void showSnackBar(const QString& message) override { showStatusToast(message, Severity::neutral); }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    QCoro::Task<bool> confirmWrite(const WritePreview& preview) override
    {
        if (!anchor_)
            co_return false;
        QPointer<WritePreviewDialog> dialog =
            new WritePreviewDialog(anchor_->window(), preview, WritePreviewDialog::Purpose::ConfirmWrite);
        dialog->open();
        QCoro::Task<int> finished = awaitDialogFinished(dialog);
        const int result = co_await finished;
        if (dialog)
            dialog->deleteLater();
        co_return result == QDialog::Accepted;
    }

    QCoro::Task<bool> askGoToConnected(const QString& requested, const QString& connected) override
    {
        if (!anchor_)
            co_return false;
        const QIcon icon = icons::icon(QStringLiteral("cancel-circle"), QColor(0xF4, 0x43, 0x36));
        QCoro::Task<std::optional<bool>> asking = showAlertWithOptions(anchor_->window(), requested, connected, icon);
        const std::optional<bool> choice = co_await asking;
        co_return choice.value_or(false);
    }

    void showComparison(const WritePreview& preview) override
    {
        if (!anchor_)
            return;
        auto* dialog = new WritePreviewDialog(anchor_->window(), preview, WritePreviewDialog::Purpose::Compare);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }

    QCoro::Task<UnsavedAnswer> askUnsavedChanges() override
    {
        if (!anchor_)
            co_return UnsavedAnswer::Cancel;
        co_return co_await askAboutUnsavedChanges(anchor_->window());
    }

private:
    QPointer<QWidget> anchor_;
};

}  // namespace

std::shared_ptr<DeviceManagerPrompts> makeWindowPrompts(QWidget* anchor)
{
    return std::make_shared<WindowPrompts>(anchor);
}

}  // namespace vek::ui
