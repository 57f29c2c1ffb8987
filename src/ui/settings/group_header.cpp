#include "ui/settings/group_header.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace vek::ui {

GroupHeader::GroupHeader(const QString& group, QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("groupHeader"));
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPixelSize(20);
    f.setBold(true);
    setFont(f);
    setFixedHeight(40);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#groupHeader { background: palette(window); color: #212121; }"));
    setGroup(group);
}

void GroupHeader::setGroup(const QString& group)
{
    group_ = group;
    setText(headerText(group));
}

StickyGroupHeader::StickyGroupHeader(QScrollArea* area) : GroupHeader(QString(), area), area_(area)
{
    setObjectName(QStringLiteral("groupHeader"));
    setAccessibleName(QStringLiteral("stickyGroupHeader"));
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { follow(); });
    area_->viewport()->installEventFilter(this);
    hide();
}

void StickyGroupHeader::setHeaders(QList<GroupHeader*> headers)
{
    headers_ = std::move(headers);
    follow();
}

void StickyGroupHeader::follow()
{
    QWidget* content = area_->widget();
    if (headers_.isEmpty() || !content) {
        hide();
        return;
    }
    const int top = area_->verticalScrollBar()->value();
    // The group whose header was the last one to pass the top of the view.
    int current = 0;
    for (int i = 0; i < headers_.size(); ++i) {
        if (headers_[i]->y() <= top)
            current = i;
    }
    const QPoint origin = area_->viewport()->mapTo(area_, QPoint(0, 0));
    int y = 0;
    if (current + 1 < headers_.size()) {
        const int nextTop = headers_[current + 1]->y() - top;
        y = std::min(0, nextTop - height());
    }
    setGroup(headers_[current]->group());
    setGeometry(origin.x(), origin.y() + y, area_->viewport()->width(), height());
    show();
    raise();
}

bool StickyGroupHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        follow();
    return GroupHeader::eventFilter(watched, event);
}

}  // namespace vek::ui
