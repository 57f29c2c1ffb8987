#include "ui/widgets/unsaved_changes_dialog.h"

#include "core/i18n/locale_settings.h"
#include "ui/widgets/dialog_awaiter.h"
#include "ui/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

UnsavedChangesDialog::UnsavedChangesDialog(QWidget* parent, UnsavedWhat what)
    : CardDialog(parent, q(t().unsaved_title()))
{
    const bool editor = what == UnsavedWhat::editorEdits;
    setHeading(q(t().unsaved_title()));
    addText(q(editor ? t().editor_unsaved_question() : t().unsaved_question()), 12)
        ->setObjectName(QStringLiteral("question"));
    addIcon(icons::icon(QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00)), 40);
    discard_ = addTextButton(q(t().discard()));
    discard_->setObjectName(QStringLiteral("textButton"));
    buttonRow()->addStretch(1);
    cancel_ = addTextButton(q(t().comeback()));
    save_ = addFilledButton(q(editor ? t().keep() : t().save()));
    connect(save_, &QPushButton::clicked, this, [this] {
        answer_ = UnsavedAnswer::Save;
        accept();
    });
    connect(discard_, &QPushButton::clicked, this, [this] {
        answer_ = UnsavedAnswer::Discard;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QCoro::Task<UnsavedAnswer> askAboutUnsavedChanges(QWidget* parent, UnsavedWhat what)
{
    QPointer<UnsavedChangesDialog> dialog = new UnsavedChangesDialog(parent, what);
    dialog->open();
    QCoro::Task<int> finished = awaitDialogFinished(dialog);
    co_await finished;
    UnsavedAnswer answer = UnsavedAnswer::Cancel;
    if (dialog) {
        answer = dialog->answer();
        dialog->deleteLater();
    }
    co_return answer;
}

}  // namespace vek::ui
