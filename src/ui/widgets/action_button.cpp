#include "ui/widgets/action_button.h"

#include "ui/shell/theme.h"

namespace vek::ui {

ActionButton::ActionButton(std::function<void()> onPressed, const QIcon& icon, const CustomDefaults& flavor,
                           int iconSize, QWidget* parent)
    : RoundButton(icon, iconSize, toQColor(flavor.colorAccent), kDiameter, parent), onPressed_(std::move(onPressed))
{
    setObjectName(QStringLiteral("actionButton"));
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (onPressed_)
            onPressed_();
    });
}

}  // namespace vek::ui
