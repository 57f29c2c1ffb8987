#include "ui/widgets/password_req_widget.h"

#include "core/i18n/locale_settings.h"
#include "core/i18n/phrase.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

// Frames by state: green for a filled box, a thick blue one for the box to
// fill next, grey for the others (and for all while the entry has no focus).
const char* const kBoxStyle =
    "QLineEdit#pinBox { background: white; color: black; font-size: 30pt; font-weight: 700;"
    "  border: 1px solid #9E9E9E; border-radius: 12px; }"
    "QLineEdit#pinBox[pinState=\"filled\"] { border: 2px solid #4CAF50; border-radius: 4px; }"
    "QLineEdit#pinBox[pinState=\"next\"] { border: 3px solid #2196F3; border-radius: 12px; }";

}  // namespace

PasswordReqWidget::PasswordReqWidget(QWidget* parent, const QString& message, int digits)
    : CardDialog(parent, QString::fromStdString(t().passwordrequest()))
{
    setObjectName(QStringLiteral("cardDialog"));
    setHeading(QString::fromStdString(t().passwordrequest()));

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    contentLayout()->addWidget(divider);
    addText(message, 12)->setObjectName(QStringLiteral("pinMessage"));
    contentLayout()->addSpacing(24);

    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    row->addStretch(1);
    const auto* digitOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), this);
    for (int i = 0; i < std::max(1, digits); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("pinBox"));
        box->setAccessibleName(QString::fromStdString(
            Phrase(&Translations::acc_pin_digit, {Phrase::plain(std::to_string(i + 1))}).in(t())));
        box->setMaxLength(1);
        box->setValidator(digitOnly);
        box->setEchoMode(QLineEdit::Password);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedSize(58, 66);
        box->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        box->setContextMenuPolicy(Qt::DefaultContextMenu);
        box->setStyleSheet(QString::fromLatin1(kBoxStyle));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i]() { onBoxEdited(i); });
        row->addWidget(box);
        boxes_.push_back(box);
    }
    row->addStretch(1);
    contentLayout()->addLayout(row);
    contentLayout()->addSpacing(24);
    updateFrames();
}

QString PasswordReqWidget::enteredDigits() const
{
    QString digits;
    for (const QLineEdit* box : boxes_)
        digits += box->text();
    return digits;
}

void PasswordReqWidget::showEvent(QShowEvent* event)
{
    CardDialog::showEvent(event);
    // The entry asks for the focus as soon as it opens.
    QTimer::singleShot(0, this, [this]() { focusBox(firstEmptyBox()); });
    focusBox(firstEmptyBox());
}

int PasswordReqWidget::indexOf(QObject* box) const
{
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i] == box)
            return static_cast<int>(i);
    }
    return -1;
}

int PasswordReqWidget::firstEmptyBox() const
{
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i]->text().isEmpty())
            return static_cast<int>(i);
    }
    return static_cast<int>(boxes_.size()) - 1;
}

void PasswordReqWidget::focusBox(int index)
{
    if (index < 0 || index >= digitCount())
        return;
    boxes_[static_cast<std::size_t>(index)]->setFocus(Qt::OtherFocusReason);
    updateFrames();
}

void PasswordReqWidget::onBoxEdited(int index)
{
    if (box(index)->text().isEmpty()) {
        updateFrames();
        return;
    }
    if (enteredDigits().size() == digitCount())
        submit();
    else
        focusBox(firstEmptyBox());
}

void PasswordReqWidget::pasteDigits(int fromIndex, const QString& text)
{
    int index = std::max(0, fromIndex);
    for (const QChar c : text) {
        if (index >= digitCount())
            break;
        if (!c.isDigit() || c.unicode() > '9')
            continue;
        box(index)->setText(QString(c));
        ++index;
    }
    if (enteredDigits().size() == digitCount())
        submit();
    else
        focusBox(firstEmptyBox());
}

bool PasswordReqWidget::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return CardDialog::eventFilter(watched, event);

    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                pasteDigits(index, QApplication::clipboard()->text());
                return true;
            }
            // Nothing to copy, cut or select: the digits are secret.
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                key->matches(QKeySequence::SelectAll))
                return true;
            if (key->key() == Qt::Key_Backspace && box(index)->text().isEmpty() && index > 0) {
                box(index - 1)->clear();
                focusBox(index - 1);
                return true;
            }
            // A digit typed into a filled box replaces it.
            if (!key->text().isEmpty() && key->text().at(0).isDigit() && !box(index)->text().isEmpty())
                box(index)->clear();
            break;
        }
        case QEvent::FocusIn:
            // Boxes are filled in order: a click on a later box goes to the next one to fill.
            if (index > firstEmptyBox() && !submitting_) {
                QTimer::singleShot(0, this, [this]() { focusBox(firstEmptyBox()); });
            }
            updateFrames();
            break;
        case QEvent::FocusOut:
            updateFrames();
            break;
        case QEvent::ContextMenu: {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            QMenu menu(this);
            QAction* paste = menu.addAction(tr("Paste"));
            paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
            if (menu.exec(menuEvent->globalPos()) == paste)
                pasteDigits(index, QApplication::clipboard()->text());
            return true;
        }
        default:
            break;
    }
    return CardDialog::eventFilter(watched, event);
}

void PasswordReqWidget::updateFrames()
{
    bool entryHasFocus = false;
    for (const QLineEdit* b : boxes_)
        entryHasFocus = entryHasFocus || b->hasFocus();
    const int next = firstEmptyBox();
    for (int i = 0; i < digitCount(); ++i) {
        QLineEdit* b = box(i);
        QString state = QStringLiteral("empty");
        if (entryHasFocus) {
            if (!b->text().isEmpty())
                state = QStringLiteral("filled");
            else if (i == next)
                state = QStringLiteral("next");
        }
        if (b->property("pinState").toString() != state) {
            b->setProperty("pinState", state);
            b->style()->unpolish(b);
            b->style()->polish(b);
        }
    }
}

void PasswordReqWidget::submit()
{
    if (submitting_)
        return;
    submitting_ = true;
    bool ok = false;
    const int value = enteredDigits().toInt(&ok, 10);
    if (!ok) {
        submitting_ = false;
        return;
    }
    code_ = value;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    emit codeSubmitted(value);
    accept();
}

}  // namespace vek::ui
