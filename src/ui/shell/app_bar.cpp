#include "ui/shell/app_bar.h"

#include "core/i18n/locale_settings.h"
#include "ui/shell/page.h"
#include "ui/shell/theme.h"
#include "ui/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

namespace vek::ui {

namespace {

QToolButton* barButton(const QIcon& icon, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(26, 26));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

AppBar::AppBar(const Theme& theme, QWidget* parent)
    : QWidget(parent),
      back_(barButton(icons::icon("back", theme.onPrimary()), QString(), this)),
      menu_(barButton(icons::icon("menu", theme.onPrimary()), QString(), this)),
      title_(new QLabel(this)),
      balance_(new QWidget(this)),
      layout_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setTextFormat(Qt::PlainText);

    layout_->setContentsMargins(8, 0, 12, 0);
    layout_->setSpacing(4);
    layout_->addWidget(back_);
    layout_->addWidget(menu_);
    layout_->addSpacing(8);
    layout_->addWidget(title_, 1);
    layout_->addWidget(balance_);

    connect(back_, &QToolButton::clicked, this, &AppBar::backRequested);
    connect(menu_, &QToolButton::clicked, this, &AppBar::menuRequested);
    retranslate();
}

void AppBar::retranslate()
{
    // The names say what the buttons are, the tooltips what they do.
    back_->setAccessibleName(QString::fromStdString(t().acc_back()));
    back_->setToolTip(QString::fromStdString(t().tip_back()));
    menu_->setAccessibleName(QString::fromStdString(t().acc_menu()));
    menu_->setToolTip(QString::fromStdString(t().tip_menu()));
}

void AppBar::showPage(Page* page, bool canGoBack)
{
    if (page_ != page) {
        if (page_)
            disconnect(page_, nullptr, this, nullptr);
        releaseTrailing();
        page_ = page;
        if (page_)
            connect(page_, &Page::appBarChanged, this, &AppBar::refresh);
    }
    canGoBack_ = canGoBack;
    refresh();
}

void AppBar::refresh()
{
    back_->setVisible(canGoBack_);
    menu_->setVisible(page_ && page_->hasDrawer());
    title_->setText(page_ ? page_->title() : QString());
    const bool centred = page_ && page_->centredTitle();
    title_->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    const int leading = (back_->isVisibleTo(this) ? back_->sizeHint().width() + layout_->spacing() : 0) +
                        (menu_->isVisibleTo(this) ? menu_->sizeHint().width() + layout_->spacing() : 0);
    balance_->setFixedWidth(centred ? leading : 0);

    QWidget* wanted = page_ ? page_->appBarTrailing() : nullptr;
    if (wanted != trailing_) {
        releaseTrailing();
        trailing_ = wanted;
        if (trailing_) {
            layout_->addWidget(trailing_, 0, Qt::AlignVCenter);
            trailing_->show();
        }
    }
}

void AppBar::releaseTrailing()
{
    if (!trailing_)
        return;
    layout_->removeWidget(trailing_);
    trailing_->hide();
    // Back to its page, so the page's lifetime decides the widget's.
    trailing_->setParent(page_ ? static_cast<QWidget*>(page_.data()) : nullptr);
    trailing_->hide();
    trailing_ = nullptr;
}

QString AppBar::title() const
{
    return title_->text();
}

bool AppBar::titleCentred() const
{
    return title_->alignment().testFlag(Qt::AlignHCenter);
}

void AppBar::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // A thin shadow line under the bar.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 40));
    QWidget::paintEvent(event);
}

}  // namespace vek::ui
