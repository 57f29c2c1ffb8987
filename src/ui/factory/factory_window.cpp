#include "ui/factory/factory_window.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/factory/production_programmer.h"
#include "ui/factory/dsp_factory_test_screen.h"
#include "ui/factory/extra_values_screen.h"
#include "ui/factory/factory_graphics_screen.h"
#include "ui/factory/factory_prompts.h"
#include "ui/factory/factory_words.h"
#include "ui/factory/production_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vek::ui {
namespace {

struct ScreenEntry {
    const char* route;
    Phrase::Text title;
};

const ScreenEntry kScreens[] = {
    {"production", &Translations::fac_screen_production},
    {"dsp-collaudo-extravalues", &Translations::fac_screen_extra_values},
    {"dsp-collaudo", &Translations::fac_screen_dsp_test},
    {"collaudo-graphics", &Translations::fac_screen_nfc_dialogs},
};

QString titleOf(const ScreenEntry& screen)
{
    return said(Phrase(screen.title));
}

}  // namespace

QStringList FactoryWindow::routes()
{
    QStringList out;
    for (const auto& screen : kScreens)
        out << QString::fromLatin1(screen.route);
    return out;
}

FactoryWindow::FactoryWindow(const FactoryWindowParts& parts, QWidget* parent)
    : QMainWindow(parent), prompts_(std::make_unique<QtFactoryPrompts>(this))
{
    setWindowTitle(QStringLiteral("VEK Factory"));
    setMinimumSize(1024, 600);
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    drawer_ = new QListWidget(central);
    drawer_->setObjectName(QStringLiteral("drawer"));
    drawer_->setFixedWidth(220);
    for (const auto& screen : kScreens)
        drawer_->addItem(titleOf(screen));
    auto* drawerColumn = new QVBoxLayout;
    drawerColumn->addWidget(drawer_, 1);
    if (parts.simulation) {
        auto* simulated = new QLabel(factoryText(t().fac_simulated()), central);
        simulated->setWordWrap(true);
        drawerColumn->addWidget(simulated);
    }
    row->addLayout(drawerColumn);

    auto* page = new QVBoxLayout;
    title_ = new QLabel(central);
    title_->setObjectName(QStringLiteral("title"));
    QFont big = title_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title_->setFont(big);
    page->addWidget(title_);
    stack_ = new QStackedWidget(central);
    production_ = new ProductionPanel(*parts.programmer, *prompts_, *parts.flavor, todayLocal, parts.settings, stack_);
    extraValues_ = new ExtraValuesScreen(*parts.extraValues, *prompts_, parts.rule, *parts.flavor, stack_);
    dspTest_ = new DspFactoryTestScreen(*parts.factoryTest, *prompts_, *parts.flavor, stack_);
    graphics_ = new FactoryGraphicsScreen(*parts.flavor, stack_);
    for (QWidget* screen : std::initializer_list<QWidget*>{production_, extraValues_, dspTest_, graphics_})
        stack_->addWidget(screen);
    page->addWidget(stack_, 1);
    row->addLayout(page, 1);
    setCentralWidget(central);

    connect(drawer_, &QListWidget::currentRowChanged, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(std::size(kScreens)))
            return;
        stack_->setCurrentIndex(index);
        title_->setText(titleOf(kScreens[index]));
        logInfo(std::string("route ") + kScreens[index].route, "route_generator");
    });
    for (int i = 0; i < static_cast<int>(std::size(kScreens)); ++i) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
        connect(action, &QAction::triggered, this, [this, i] { drawer_->setCurrentRow(i); });
        addAction(action);
    }
    drawer_->setCurrentRow(0);
}

FactoryWindow::~FactoryWindow() = default;

bool FactoryWindow::showRoute(const QString& route)
{
    const int index = routes().indexOf(route);
    if (index < 0)
        return false;
    drawer_->setCurrentRow(index);
    return true;
}

QString FactoryWindow::currentRoute() const
{
    return routes().value(stack_->currentIndex());
}

}  // namespace vek::ui
