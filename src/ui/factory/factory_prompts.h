#pragma once
// The waiting dialog of the factory screens ("LEAN ON DEVICE TOP" while the
// unit is awaited), behind an interface so that tests can script it. A
// dismissed dialog gives the session up: the caller's onDismissed stops it,
// so a unit presented later receives nothing. The question before a unit
// is re-programmed with a serial given before lives here too.

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace vek::ui {

struct WaitingRequest {
    QString title;
    QString message;
    QColor background;
    QColor textColour;
    QString imageAsset;  // the flavor's picture
};

class FactoryPrompts {
public:
    virtual ~FactoryPrompts() = default;
    // Shows the waiting dialog; `onDismissed` runs if the user dismisses it
    // (Escape, its cancel button, closing it), not when closeWaiting() does.
    virtual void showWaiting(const WaitingRequest& request, std::function<void()> onDismissed) = 0;
    virtual void closeWaiting() = 0;
    virtual bool waiting() const = 0;
    // Asks whether a unit is to be re-programmed: with a serial given before,
    // or a unit that already carries one (`reason` says which, when and with
    // which barcode); `answer` gets true only for an explicit yes.
    virtual void askReprogram(const QString& reason, std::function<void(bool)> answer) = 0;
};

// The dialog on the desktop: a window-modal dialog around the wait panel.
class QtFactoryPrompts : public FactoryPrompts {
public:
    explicit QtFactoryPrompts(QWidget* parent);
    ~QtFactoryPrompts() override;

    void showWaiting(const WaitingRequest& request, std::function<void()> onDismissed) override;
    void closeWaiting() override;
    bool waiting() const override;
    void askReprogram(const QString& reason, std::function<void(bool)> answer) override;

    QDialog* dialog() const { return dialog_; }

private:
    QWidget* parent_;
    QPointer<QDialog> dialog_;
};

}  // namespace vek::ui
