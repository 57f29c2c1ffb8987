#pragma once
// The panel shown inside a screen while an NFC operation is under way: a
// title, a message, optionally a spinning progress ring and, when a picture
// is given, the picture and a button that cancels the operation.

#include <QColor>
#include <QFrame>

#include <functional>

class QAbstractButton;
class QLabel;

namespace vek::ui {

class WaitAlert : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "WaitAlertWidget";

    // `imageAsset` is an asset path ("assets/gif/animazione_dsp.gif") or
    // "none" for no picture and no cancel button. `onCancel` runs when the
    // user cancels (it queues the cancel event of the NFC session).
    WaitAlert(const QString& title, const QString& message, bool showProgress, const QColor& background,
              const QColor& textColour, const QString& imageAsset, std::function<void()> onCancel,
              QWidget* parent = nullptr);

    // Null when the panel has no picture.
    QAbstractButton* cancelButton() const { return cancel_; }
    QLabel* image() const { return image_; }
    bool showsProgress() const { return progress_ != nullptr; }

signals:
    void canceled();

private:
    QAbstractButton* cancel_ = nullptr;
    QLabel* image_ = nullptr;
    QWidget* progress_ = nullptr;
};

}  // namespace vek::ui
