#pragma once
// The expanding action button: a large round button (the NFC symbol on the
// accent colour) that fans its action entries out over a quarter circle,
// from straight left of the corner to straight above it, when pressed; a
// round close button underneath folds them back.
//
// The widget anchors itself at the bottom-right corner of its parent and
// takes clicks only on its visible buttons.

#include "core/flavor/custom_defaults.h"

#include <QPointF>
#include <QWidget>

#include <vector>

class QVariantAnimation;
class QParallelAnimationGroup;

namespace vek::ui {

class ActionButton;
class RoundButton;

class ExpandableFab : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "expandable_fab";
    static constexpr int kAnimationMs = 250;
    static constexpr int kOpenDiameter = 96;
    static constexpr int kCloseDiameter = 70;
    static constexpr int kInset = 16;  // from the parent's bottom-right corner

    // Takes the entries (reparented to the fan). `distance` is how far the
    // entries go from the corner when fully open.
    ExpandableFab(std::vector<ActionButton*> actions, qreal distance, const CustomDefaults& flavor, QWidget* parent);

    // The buttons' names for a screen reader, in the language in force.
    void retranslate();

    bool isOpen() const { return open_; }
    void toggle();
    // Opens or closes; without animation the fan jumps to the end position.
    void setOpen(bool open, bool animated = true);
    qreal progress() const { return progress_; }

    // How far entry `index` of `count` lies left of and above the fan's
    // corner at `progress`: its right edge is 4 + x from the corner's right
    // edge, its bottom edge 4 + y above the corner's bottom.
    static QPointF actionOffset(int index, int count, qreal distance, qreal progress);

    const std::vector<ActionButton*>& actions() const { return actions_; }
    RoundButton* openButton() const { return openButton_; }
    RoundButton* closeButton() const { return closeButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProgress(qreal progress);
    void layoutButtons();
    void anchor();

    std::vector<ActionButton*> actions_;
    qreal distance_;
    RoundButton* closeButton_;
    RoundButton* openButton_;
    QVariantAnimation* expand_;
    QParallelAnimationGroup* openButtonAnimation_;
    qreal progress_ = 0.0;
    bool open_ = false;
};

}  // namespace vek::ui
