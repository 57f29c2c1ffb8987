#pragma once
// The page of a catalogue model that has nothing to configure over USB (the
// passive filters of the "Filters" tab): its picture, its name, what to do
// instead, and its manual when its description names one. Opened from the
// catalogue in place of the device manager, which has no settings to show
// for such a model.

#include "ui/shell/page.h"

class QLabel;
class QPushButton;

namespace vek {
class AssetStore;
}

namespace vek::ui {

struct AppServices;

class ModelInfoPage : public Page {
    Q_OBJECT
public:
    static constexpr const char* kRoute = "model_info";
    static constexpr const char* kLogTag = "model_info";

    ModelInfoPage(const RouteArgs& args, const AppServices& services, QWidget* parent = nullptr);

    // The link to the model's manual; empty when its description has none.
    QString manualLink() const { return manualLink_; }
    QPushButton* manualButton() const { return manual_; }
    QString noteText() const;
    void openManual();

    void retranslate() override;
    bool canRun(PageCommand command) const override { return command == PageCommand::Manual; }
    void run(PageCommand command) override;

private:
    RouteArgs args_;
    QString manualLink_;
    QLabel* note_;
    QPushButton* manual_;
};

// The model's manual link as its description asset gives it ("link2manual"
// of the flavor's description file); empty when there is none or the file
// cannot be read.
QString manualLinkOf(const AssetStore& assets, const std::string& descriptionFolder, int deviceId);

}  // namespace vek::ui
