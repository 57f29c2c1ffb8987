#pragma once
// The NFC reader choice of the side drawer: the PC/SC readers connected now
// in a drop-down list, the one chosen marked and remembered, or a line
// saying why no reader can be used (no smart-card service, no reader
// plugged in). The readers are listed on a worker thread: the drawer opens
// at once and the list fills in when the service has answered.

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;

namespace vek {
class NfcTagService;
}

namespace vek::ui {

class NfcReaderPicker : public QWidget {
    Q_OBJECT
public:
    // `choose` is told the reader picked; `chosen` is the one picked before
    // (empty: the first listed).
    NfcReaderPicker(std::shared_ptr<NfcTagService> service, std::function<void(const std::string&)> choose,
                    QString chosen, QWidget* parent = nullptr);

    QComboBox* readerBox() const { return readers_; }
    // The line telling why no reader can be used; hidden when one can.
    QLabel* noReaderLine() const { return note_; }
    // True once the readers have been listed.
    bool listed() const { return listed_; }

    // Lists the readers again.
    QCoro::Task<void> refresh();
    void retranslate();

signals:
    void refreshed();

private:
    std::shared_ptr<NfcTagService> service_;
    std::function<void(const std::string&)> choose_;
    QString chosen_;
    QLabel* title_;
    QComboBox* readers_;
    QLabel* note_;
    bool listed_ = false;
};

}  // namespace vek::ui
