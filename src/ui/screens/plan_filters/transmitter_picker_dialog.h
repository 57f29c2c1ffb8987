#pragma once
// Chooses a transmitter of the installed tables: a country, then a list of
// its transmitters narrowed by what is typed in the search field; the
// multiplexes of the one chosen are listed with their channels.

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vek {
class PlanSources;
struct Plan;
}  // namespace vek

namespace vek::ui {

class TransmitterPickerDialog : public QDialog {
    Q_OBJECT
public:
    TransmitterPickerDialog(std::shared_ptr<const PlanSources> sources, const Plan& plan, QWidget* parent = nullptr);

    // The transmitter chosen ("uk-CrystalPalace"), or empty.
    QString chosen() const;

    QComboBox* countryBox() const { return country_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* multiplexes() const { return multiplexes_; }

private:
    // The country's transmitters, read from the tables when the country
    // changes; the search narrows them without reading again.
    void readCountry();
    void fillList();
    void showMultiplexes();

    std::shared_ptr<const PlanSources> sources_;
    const Plan& plan_;
    QComboBox* country_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* multiplexes_ = nullptr;
    QStringList countryTransmitters_;
};

}  // namespace vek::ui
