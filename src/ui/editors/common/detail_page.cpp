#include "ui/editors/common/detail_page.h"

#include "ui/shell/navigator.h"
#include "ui/widgets/unsaved_changes_dialog.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vek::ui {

namespace {
constexpr int kColumnWidth = 820;
}

DetailPage::DetailPage(QWidget* parent) : Page(parent)
{
    setHasDrawer(false);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    area_ = new QScrollArea(this);
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(area_);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("detailPageContent"));
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(16, 16, 16, 24);
    auto* columnHost = new QWidget(content);
    columnHost->setMaximumWidth(kColumnWidth);
    column_ = new QVBoxLayout(columnHost);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    centring->addStretch(1);
    centring->addWidget(columnHost, 100);
    centring->addStretch(1);
    area_->setWidget(content);
}

void DetailPage::closeWith(std::any result)
{
    if (Navigator* nav = navigator())
        nav->pop(std::move(result));
}

QCoro::Task<bool> DetailPage::settleUnsavedChanges()
{
    QPointer<DetailPage> self(this);
    const UnsavedAnswer answer = co_await askAboutUnsavedChanges(this, UnsavedWhat::editorEdits);
    if (!self)
        co_return false;
    switch (answer) {
        case UnsavedAnswer::Save:
            // KEEP: as CONFIRM, which closes the page with the edits.
            confirm();
            co_return true;
        case UnsavedAnswer::Discard:
            co_return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    co_return false;
}

void DetailPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    Page::keyPressEvent(event);
}

}  // namespace vek::ui
