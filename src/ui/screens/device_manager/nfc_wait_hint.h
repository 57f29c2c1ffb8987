#pragma once
// What the NFC waiting panel adds when a wait may never end: a reader known
// not to see the amplifiers' ISO 15693 tags is named at once; otherwise,
// once no tag has shown up for a while, the panel says what kind of reader
// is needed.

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace vek::ui {

class NfcWaitHint : public QObject {
    Q_OBJECT
public:
    // `chosenReader` names the reader the service uses (empty: not known).
    NfcWaitHint(std::function<QString()> chosenReader, std::chrono::milliseconds noTagAfter, QObject* parent);

    // A wait begins (again); the clock starts with the first call of a wait.
    void waitStarted();
    // The wait is over: the next one starts from the beginning.
    void waitEnded();
    // The line to add under the panel's message, in the current language;
    // empty for none.
    QString text() const;

signals:
    // The no-tag line is due: the panel should be shown again.
    void changed();

private:
    std::function<QString()> chosenReader_;
    QTimer timer_;
    bool noTagYet_ = false;
};

}  // namespace vek::ui
