#pragma once
// The DSP factory-test screen: switches the unit held to the reader into
// factory-test mode and tells whether the unit confirmed it.

#include "core/flavor/custom_defaults.h"
#include "logic/factory/special_value_sender.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vek::ui {

class FactoryPrompts;

class DspFactoryTestScreen : public QWidget {
    Q_OBJECT
public:
    DspFactoryTestScreen(SpecialValueSender& sender, FactoryPrompts& prompts, const CustomDefaults& flavor,
                         QWidget* parent = nullptr);

    QPushButton* enableButton() const { return enable_; }
    QLabel* statusLabel() const { return status_; }

private:
    SpecialValueSender& sender_;
    FactoryPrompts& prompts_;
    QPushButton* enable_;
    QLabel* status_;
};

}  // namespace vek::ui
