#include "ui/factory/factory_prompts.h"

#include "core/i18n/locale_settings.h"
#include "ui/factory/factory_words.h"
#include "ui/widgets/dialog_window.h"
#include "ui/widgets/wait_alert.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

QtFactoryPrompts::QtFactoryPrompts(QWidget* parent) : parent_(parent) {}

QtFactoryPrompts::~QtFactoryPrompts()
{
    closeWaiting();
}

void QtFactoryPrompts::showWaiting(const WaitingRequest& request, std::function<void()> onDismissed)
{
    closeWaiting();
    auto* dialog = new QDialog(parent_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.title);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new WaitAlert(
        request.title, request.message, true, request.background, request.textColour, request.imageAsset,
        [dialog] { dialog->reject(); }, dialog);
    layout->addWidget(panel);
    // Escape, the panel's cancel button and the window's close button all
    // reject the dialog: the wait is given up.
    QObject::connect(dialog, &QDialog::rejected, dialog, [this, onDismissed = std::move(onDismissed)] {
        dialog_ = nullptr;
        if (onDismissed)
            onDismissed();
    });
    dialog_ = dialog;
    dialog->open();
}

void QtFactoryPrompts::closeWaiting()
{
    if (!dialog_)
        return;
    QDialog* dialog = dialog_;
    dialog_ = nullptr;
    // Closed by the program: not a dismissal.
    QObject::disconnect(dialog, nullptr, nullptr, nullptr);
    dialog->close();
}

void QtFactoryPrompts::askReprogram(const QString& reason, std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, factoryText(t().fac_reprogram_title()),
                                reason + QStringLiteral(".\n\n") + factoryText(t().fac_reprogram_warning()),
                                QMessageBox::NoButton, parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    makeDialogWindow(box);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* reprogram = box->addButton(factoryText(t().fac_reprogram_button()), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(factoryText(t().comeback()), QMessageBox::RejectRole);
    // Nothing is re-programmed by Enter alone.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, reprogram, answer = std::move(answer)](int) { answer(box->clickedButton() == reprogram); });
    box->open();
}

bool QtFactoryPrompts::waiting() const
{
    return dialog_ != nullptr;
}

}  // namespace vek::ui
