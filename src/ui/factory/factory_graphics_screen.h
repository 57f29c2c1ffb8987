#pragma once
// The graphics screen: the NFC dialogs of the application side by side, for
// checking their look. Nothing here talks to a unit.

#include "core/flavor/custom_defaults.h"

#include <QScrollArea>

namespace vek::ui {

class FactoryGraphicsScreen : public QScrollArea {
    Q_OBJECT
public:
    explicit FactoryGraphicsScreen(const CustomDefaults& flavor, QWidget* parent = nullptr);
};

}  // namespace vek::ui
