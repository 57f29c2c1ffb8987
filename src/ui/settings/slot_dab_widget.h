#pragma once
// What the settings list puts in place of a filter the device keeps for DAB:
// nothing visible, no space taken.

#include <QWidget>

namespace vek::ui {

class SlotDabWidget : public QWidget {
    Q_OBJECT
public:
    explicit SlotDabWidget(int slotId, QWidget* parent = nullptr) : QWidget(parent), slotId_(slotId)
    {
        setFixedSize(0, 0);
        hide();
    }
    int slotId() const { return slotId_; }

private:
    int slotId_;
};

}  // namespace vek::ui
