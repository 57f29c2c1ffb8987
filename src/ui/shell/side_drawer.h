#pragma once
// The side drawer: a panel that slides in over the left edge of the window,
// dimming what is behind it. Escape or a click on the dimmed part closes it.

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace vek::ui {

class SideDrawer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    static constexpr int kPanelWidth = 304;
    static constexpr int kSlideMs = 220;

    // Covers `host` while open.
    explicit SideDrawer(QWidget* host);

    // Opens with `content` (the drawer takes it and deletes the previous one).
    void open(QWidget* content);
    void close();
    bool isOpen() const { return open_; }
    QWidget* content() const { return content_; }

    qreal progress() const { return progress_; }
    void setProgress(qreal progress);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutPanel();

    QWidget* panel_;
    QPointer<QWidget> content_;
    QPropertyAnimation* slide_;
    qreal progress_ = 0.0;
    bool open_ = false;
};

}  // namespace vek::ui
