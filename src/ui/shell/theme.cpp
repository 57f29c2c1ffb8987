#include "ui/shell/theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace vek::ui {

QColor toQColor(Rgb rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
}

Theme::Theme(const CustomDefaults& flavor)
    : primary_(toQColor(flavor.colorPrimary)),
      primaryDark_(toQColor(flavor.colorPrimary).darker(125)),
      onPrimary_(toQColor(flavor.colorText)),
      accent_(toQColor(flavor.colorAccent)),
      secondary_(toQColor(flavor.colorSecondary))
{
}

void Theme::apply(QApplication& app) const
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);

    QPalette palette;
    palette.setColor(QPalette::Window, colours::background);
    palette.setColor(QPalette::WindowText, colours::textDark);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xFA, 0xFA, 0xFA));
    palette.setColor(QPalette::Text, colours::textDark);
    palette.setColor(QPalette::PlaceholderText, colours::textSecondary);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::ButtonText, colours::textDark);
    palette.setColor(QPalette::Highlight, primary_);
    palette.setColor(QPalette::HighlightedText, onPrimary_);
    palette.setColor(QPalette::Link, primary_);
    palette.setColor(QPalette::ToolTipBase, colours::tooltipBackground);
    palette.setColor(QPalette::ToolTipText, colours::tooltipText);
    palette.setColor(QPalette::Disabled, QPalette::Text, colours::textSecondary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colours::textSecondary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colours::textSecondary);
    app.setPalette(palette);

    QFont font = app.font();
    if (font.pointSizeF() < 10)
        font.setPointSizeF(10);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

QString Theme::styleSheet() const
{
    const QString primary = primary_.name();
    const QString onPrimary = onPrimary_.name();
    const QString primaryDark = primaryDark_.name();
    return QStringLiteral(R"(
#appBar { background: %1; }
#appBar QLabel#appBarTitle { color: %2; font-size: 15pt; font-weight: 500; }
#appBar QToolButton { border: none; border-radius: 20px; padding: 6px; }
#appBar QToolButton:hover { background: rgba(255,255,255,0.16); }
#appBar QToolButton:pressed { background: rgba(255,255,255,0.28); }
#appBar QToolButton:focus { background: rgba(255,255,255,0.22); }

QTabWidget::pane { border: none; }
QTabBar { background: white; }
QTabBar::tab { background: white; color: #616161; padding: 12px 22px; border: none;
               border-bottom: 3px solid transparent; font-weight: 600; min-width: 80px; }
QTabBar::tab:selected { color: %1; border-bottom: 3px solid %1; }
QTabBar::tab:hover:!selected { color: #212121; background: #F5F5F5; }
QTabBar::tab:focus { background: #EEF4FD; }

QPushButton#primaryButton { background: %1; color: %2; border: none; border-radius: 10px;
                            padding: 10px 20px; font-weight: 600; }
QPushButton#primaryButton:hover { background: %3; }
QPushButton#primaryButton:focus { outline: none; border: 2px solid #0D47A1; }
QPushButton#textButton { background: transparent; color: %1; border: none; border-radius: 8px;
                         padding: 8px 16px; font-weight: 700; }
QPushButton#textButton:hover { background: rgba(0,0,0,0.06); }
QPushButton#textButton:focus { background: rgba(0,0,0,0.10); }

QScrollArea { border: none; background: transparent; }
QToolTip { background-color: %4; color: %5; border: 1px solid #9E9E9E; padding: 4px 8px; }
)")
        .arg(primary, onPrimary, primaryDark, colours::tooltipBackground.name(), colours::tooltipText.name());
}

}  // namespace vek::ui
