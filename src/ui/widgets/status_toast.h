#pragma once
// The in-window status toast: an icon and a message on a coloured rounded
// panel, centred over the window's content. It never takes clicks or the
// focus, and fades out by itself; a new toast replaces the one showing.

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

namespace vek::ui {

class StatusToast : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 2600;
    static constexpr int kFadeMs = 450;

    // Shows itself over `host` (the window's central area).
    StatusToast(QWidget* host, const QString& message, const QColor& colour, const QIcon& icon);

    QString message() const;
    QColor colour() const { return colour_; }

    // The toast currently shown over `host`, if any.
    static StatusToast* current(QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void fadeOut();

    QColor colour_;
    QLabel* text_;
};

}  // namespace vek::ui
