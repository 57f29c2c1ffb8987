#pragma once
// A round floating button: a raised circle in a colour with an icon in its
// middle. Scale, opacity and rotation can be animated (the expanding action
// button uses them while it opens and closes).

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

namespace vek::ui {

class RoundButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    RoundButton(const QIcon& icon, int iconSize, const QColor& background, int diameter, QWidget* parent = nullptr);

    int diameter() const { return diameter_; }
    QColor background() const { return background_; }

    qreal scale() const { return scale_; }
    void setScale(qreal scale);
    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);
    // Degrees, clockwise.
    qreal rotation() const { return rotation_; }
    void setRotation(qreal degrees);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int iconSize_;
    QColor background_;
    int diameter_;
    qreal scale_ = 1.0;
    qreal opacity_ = 1.0;
    qreal rotation_ = 0.0;
};

}  // namespace vek::ui
