#pragma once
// The production programming panel: the tester picks his code, the bench,
// the customer, the product, the hardware and firmware release and the
// counter; the panel shows the barcode they make today and sends serial,
// global password and barcode to the next unit held to the reader ("INVIA
// SERIE&BC"), or switches the unit into factory-test mode ("GO COLLAUDO").
// The global password is shown as "***" only. The choices are locked while
// a unit is awaited; the counter follows the unit's confirmation. With
// settings, the choices but the counter are remembered between runs.

#include "core/factory/production_barcode.h"
#include "core/flavor/custom_defaults.h"
#include "logic/factory/production_programmer.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QSettings;
class QPushButton;
class QSpinBox;

namespace vek::ui {

class FactoryPrompts;

class ProductionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "ZorbelWidget";

    ProductionPanel(ProductionProgrammer& programmer, FactoryPrompts& prompts, const CustomDefaults& flavor,
                    std::function<CalendarDate()> today = todayLocal, QSettings* remembered = nullptr,
                    QWidget* parent = nullptr);

    QComboBox* testerBox() const { return tester_; }
    QComboBox* benchBox() const { return bench_; }
    QComboBox* customerBox() const { return customer_; }
    QComboBox* productBox() const { return product_; }
    QSpinBox* hwBox() const { return hw_; }
    QSpinBox* fwBox() const { return fw_; }
    QSpinBox* counterBox() const { return counter_; }
    QPushButton* stepButton(int delta) const;
    QLabel* barcodeLabel() const { return barcode_; }
    QLabel* passwordLabel() const { return password_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* factoryTestButton() const { return factoryTest_; }

    // Shows the choices' barcode of today again.
    void refresh();

private:
    void sendSerial();
    void sendSerialTo(std::optional<UnitSerial> reprogram);
    void askToReprogram(const ProductionResult& result);
    void sendFactoryTest();
    void onFinished(const ProductionResult& result);
    void applyChoice();
    void setLocked(bool locked);
    void showStatus(const QString& text, bool ok);
    void waitForUnit();

    ProductionProgrammer& programmer_;
    FactoryPrompts& prompts_;
    const CustomDefaults& flavor_;
    std::function<CalendarDate()> today_;
    QSettings* remembered_;
    QComboBox* tester_;
    QComboBox* bench_;
    QComboBox* customer_;
    QComboBox* product_;
    QSpinBox* hw_;
    QSpinBox* fw_;
    QSpinBox* counter_;
    std::vector<std::pair<int, QPushButton*>> steps_;
    QLabel* barcode_;
    QLabel* password_;
    QLabel* status_;
    QPushButton* send_;
    QPushButton* factoryTest_;
};

}  // namespace vek::ui
