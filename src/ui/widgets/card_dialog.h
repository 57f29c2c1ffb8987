#pragma once
// The common frame of the application's dialogs: a white surface with an
// optional centred heading, a content area and a row of buttons at the
// bottom. Escape rejects, as the window's close button does. Enter presses
// the button with the focus, or else the default one: the first filled
// button, which has the focus when the dialog opens. Once the dialog is
// done, the focus goes back to the control that had it before.

#include <QDialog>
#include <QPointer>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vek::ui {

class CardDialog : public QDialog {
    Q_OBJECT
public:
    explicit CardDialog(QWidget* parent, const QString& windowTitle);

    // The centred heading above the content (hidden while empty).
    void setHeading(const QString& heading);
    QLabel* heading() const { return heading_; }

    QVBoxLayout* contentLayout() const { return content_; }
    QHBoxLayout* buttonRow() const { return buttons_; }

    // A filled button in the dialog-button blue; the first is the default.
    QPushButton* addFilledButton(const QString& text);
    // A flat text button in the primary colour.
    QPushButton* addTextButton(const QString& text);
    // A label for body text: centred, wrapping, line breaks kept.
    QLabel* addText(const QString& text, int pointSize = 0);
    // An icon drawn `size` pixels wide, centred.
    QLabel* addIcon(const QIcon& icon, int size);

    // The button Enter presses when no button has the focus.
    QPushButton* defaultButton() const { return default_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    // A held Enter (auto-repeat, as from the dialog before) presses nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* heading_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
    QPushButton* default_ = nullptr;
    QPointer<QWidget> opener_;
    bool shown_ = false;
};

}  // namespace vek::ui
