#pragma once
// The common frame of the application's dialogs: a white surface with an
// optional centred heading, a content area and a row of buttons at the
// bottom. Escape rejects, as the window's close button does.

#include <QDialog>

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

    // A filled button in the dialog-button blue.
    QPushButton* addFilledButton(const QString& text);
    // A flat text button in the primary colour.
    QPushButton* addTextButton(const QString& text);
    // A label for body text: centred, wrapping, line breaks kept.
    QLabel* addText(const QString& text, int pointSize = 0);
    // An icon drawn `size` pixels wide, centred.
    QLabel* addIcon(const QIcon& icon, int size);

private:
    QLabel* heading_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
};

}  // namespace vek::ui
