#pragma once
// One entry of the expanding action button: a round button in the flavor's
// accent colour that runs its action when pressed.

#include "core/flavor/custom_defaults.h"
#include "ui/widgets/round_button.h"

#include <functional>

namespace vek::ui {

class ActionButton : public RoundButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 56;

    ActionButton(std::function<void()> onPressed, const QIcon& icon, const CustomDefaults& flavor, int iconSize = 30,
                 QWidget* parent = nullptr);

private:
    std::function<void()> onPressed_;
};

}  // namespace vek::ui
