#include "ui/factory/special_value_row.h"

#include "core/i18n/locale_settings.h"
#include "ui/factory/factory_words.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vek::ui {
namespace {

constexpr int kNameWidth = 160;
constexpr int kNamePointSize = 18;

// The name's size: 18 points, smaller where a word of the name would not
// fit the box's width (a long word in another language).
int namePointSize(const QString& name, QFont font)
{
    font.setBold(true);
    int size = kNamePointSize;
    for (; size > 8; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            fits = fits && metrics.horizontalAdvance(word) <= kNameWidth - 12;
        if (fits)
            break;
    }
    return size;
}

// What a row that cannot be changed here shows in place of its input.
QString rowMessage(const SpecialValueRow& row)
{
    if (row.kind == SpecialValue::GlobalPassword)
        return factoryText(t().fac_not_modifiable());
    if (row.kind == SpecialValue::Temperature)
        return factoryText(t().fac_read_temperature());
    return QString::fromStdString(row.message);
}

}  // namespace

SpecialValueRowWidget::SpecialValueRowWidget(const SpecialValueRow& row, QWidget* parent)
    : QFrame(parent), row_(row), number_(row.initial)
{
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QString::fromStdString(row.header));
    auto* layout = new QHBoxLayout(this);
    auto* name = new QLabel(valueName(row), this);
    // 140 wide on a phone; the desktop font needs a little more for "COLLAUDO".
    name->setFixedWidth(kNameWidth);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("background: #03A9F4; color: white; font-weight: bold; font-size: %1pt;")
                            .arg(namePointSize(name->text(), name->font())));
    layout->addWidget(name);

    auto* right = new QVBoxLayout;
    auto* bound =
        new QLabel(said(Phrase(&Translations::fac_value_bound, {Phrase::plain(std::to_string(row.maxValue))})), this);
    bound->setStyleSheet(QStringLiteral("color: grey; font-size: 9pt;"));
    right->addWidget(bound);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("value"));
    right->addWidget(value_);
    if (row.modifiable) {
        auto* inputRow = new QHBoxLayout;
        inputRow->addWidget(new QLabel(factoryText(t().fac_new_value()), this));
        input_ = new QLineEdit(this);
        if (row.type == SpecialValueType::Text) {
            connect(input_, &QLineEdit::textEdited, input_, [this](const QString& typed) {
                const int at = input_->cursorPosition();
                input_->setText(typed.toUpper());
                input_->setCursorPosition(at);
            });
        } else {
            input_->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), input_));
        }
        connect(input_, &QLineEdit::returnPressed, this, &SpecialValueRowWidget::submit);
        inputRow->addWidget(input_, 1);
        right->addLayout(inputRow);
        send_ = new QPushButton(factoryText(t().fac_send_to_device()), this);
        connect(send_, &QPushButton::clicked, this, &SpecialValueRowWidget::actionRequested);
        right->addWidget(send_);
    } else {
        message_ = new QLabel(rowMessage(row), this);
        message_->setObjectName(QStringLiteral("message"));
        right->addWidget(message_);
    }
    if (row.readable) {
        read_ = new QPushButton(factoryText(t().fac_get_from_device()), this);
        connect(read_, &QPushButton::clicked, this, &SpecialValueRowWidget::actionRequested);
        right->addWidget(read_);
    }
    layout->addLayout(right, 1);
    showValue();
}

bool SpecialValueRowWidget::isPassword() const
{
    return row_.kind == SpecialValue::GlobalPassword || row_.kind == SpecialValue::UserPassword;
}

void SpecialValueRowWidget::showValue()
{
    if (isPassword())
        value_->setText(QStringLiteral("***"));
    else if (row_.type == SpecialValueType::Text)
        value_->setText(QString::fromStdString(text_));
    else
        value_->setText(QString::number(number_));
}

void SpecialValueRowWidget::setNumber(long long number)
{
    number_ = boundSpecialNumber(number, row_.maxValue);
    showValue();
}

void SpecialValueRowWidget::setText(const std::string& text)
{
    text_ = boundSpecialText(text, static_cast<std::size_t>(row_.maxValue));
    showValue();
}

void SpecialValueRowWidget::setMessage(const QString& message)
{
    if (message_)
        message_->setText(message);
}

void SpecialValueRowWidget::submit()
{
    if (!input_)
        return;
    const QString typed = input_->text().trimmed();
    if (row_.type == SpecialValueType::Text) {
        setText(typed.toUpper().toStdString());
    } else if (!typed.isEmpty()) {
        bool ok = false;
        long long number = typed.toLongLong(&ok);
        // Beyond what a 64-bit number holds: the row's bound.
        if (!ok)
            number = row_.maxValue;
        setNumber(number);
        emit submitted(number_);
    }
    resetField();
}

void SpecialValueRowWidget::resetField()
{
    if (input_)
        input_->clear();
}

}  // namespace vek::ui
