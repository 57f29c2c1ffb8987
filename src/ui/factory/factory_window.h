#pragma once
// The window of the factory tool: the production programming panel at home
// and a drawer (a list on the left) with the extra-values screen, the DSP
// factory-test screen and the graphics screen. Ctrl+1..4 switch screens.

#include "core/factory/global_password_rule.h"
#include "core/flavor/custom_defaults.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QListWidget;
class QSettings;
class QStackedWidget;

namespace vek {
class ProductionProgrammer;
class SpecialValueSender;
}  // namespace vek

namespace vek::ui {

class DspFactoryTestScreen;
class ExtraValuesScreen;
class FactoryGraphicsScreen;
class FactoryPrompts;
class ProductionPanel;

struct FactoryWindowParts {
    ProductionProgrammer* programmer = nullptr;
    SpecialValueSender* extraValues = nullptr;
    SpecialValueSender* factoryTest = nullptr;
    std::shared_ptr<const GlobalPasswordRule> rule;
    const CustomDefaults* flavor = nullptr;
    bool simulation = false;
    // Where the production panel remembers its choices (none: not remembered).
    QSettings* settings = nullptr;
};

class FactoryWindow : public QMainWindow {
    Q_OBJECT
public:
    // The route names of the screens, in drawer order.
    static QStringList routes();

    explicit FactoryWindow(const FactoryWindowParts& parts, QWidget* parent = nullptr);
    ~FactoryWindow() override;

    // Shows the screen of a route ("production", "dsp-collaudo-extravalues",
    // "dsp-collaudo", "collaudo-graphics"); false for an unknown name.
    bool showRoute(const QString& route);
    QString currentRoute() const;

    QListWidget* drawer() const { return drawer_; }
    QLabel* titleLabel() const { return title_; }
    FactoryPrompts& prompts() { return *prompts_; }
    ProductionPanel* productionPanel() const { return production_; }
    ExtraValuesScreen* extraValuesScreen() const { return extraValues_; }
    DspFactoryTestScreen* dspFactoryTestScreen() const { return dspTest_; }
    FactoryGraphicsScreen* graphicsScreen() const { return graphics_; }

private:
    std::unique_ptr<FactoryPrompts> prompts_;
    QListWidget* drawer_;
    QLabel* title_;
    QStackedWidget* stack_;
    ProductionPanel* production_;
    ExtraValuesScreen* extraValues_;
    DspFactoryTestScreen* dspTest_;
    FactoryGraphicsScreen* graphics_;
};

}  // namespace vek::ui
