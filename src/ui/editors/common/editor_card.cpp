#include "ui/editors/common/editor_card.h"

#include <QGridLayout>
#include <QLabel>

namespace vek::ui {

namespace {
constexpr int kLabelWidth = 250;
}

void styleRowLabel(QLabel* label)
{
    QFont font = label->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setMinimumWidth(kLabelWidth);
    label->setWordWrap(true);
}

EditorCard::EditorCard(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("editorCard"));
    setStyleSheet(
        QStringLiteral("#editorCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"
                       "#editorCard QLabel { background: transparent; color: #212121; }"));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(20, 14, 20, 14);
    grid_->setHorizontalSpacing(20);
    grid_->setVerticalSpacing(14);
    grid_->setColumnStretch(1, 1);
}

QLabel* EditorCard::addRow(QWidget* control, bool stretch)
{
    const int row = grid_->rowCount();
    auto* label = new QLabel(this);
    styleRowLabel(label);
    grid_->addWidget(label, row, 0, Qt::AlignVCenter | Qt::AlignLeft);
    if (control) {
        control->setParent(this);
        grid_->addWidget(control, row, 1,
                         stretch ? Qt::Alignment(Qt::AlignVCenter) : Qt::Alignment(Qt::AlignVCenter | Qt::AlignRight));
        controls_.insert(label, control);
    }
    return label;
}

void EditorCard::addWide(QWidget* widget)
{
    widget->setParent(this);
    grid_->addWidget(widget, grid_->rowCount(), 0, 1, 2);
}

void EditorCard::setRowVisible(QLabel* label, bool visible)
{
    label->setVisible(visible);
    if (QWidget* control = controls_.value(label))
        control->setVisible(visible);
}

}  // namespace vek::ui
