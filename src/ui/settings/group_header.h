#pragma once
// The header above a group of the settings list: "<" + group + ">", bold,
// centred. The same widget pinned over the top of the list shows the group
// being scrolled through (StickyGroupHeader).

#include <QLabel>

class QScrollArea;

namespace vek::ui {

class GroupHeader : public QLabel {
    Q_OBJECT
public:
    explicit GroupHeader(const QString& group, QWidget* parent = nullptr);

    const QString& group() const { return group_; }
    void setGroup(const QString& group);

    static QString headerText(const QString& group) { return QStringLiteral("<") + group + QStringLiteral(">"); }

private:
    QString group_;
};

// Keeps the header of the group at the top of a scroll area's view pinned
// there; the next group's header pushes it away as it arrives.
class StickyGroupHeader : public GroupHeader {
    Q_OBJECT
public:
    explicit StickyGroupHeader(QScrollArea* area);

    // The headers inside the scrolled content, top to bottom.
    void setHeaders(QList<GroupHeader*> headers);
    // Places the pinned header for the current scroll position.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* area_;
    QList<GroupHeader*> headers_;
};

}  // namespace vek::ui
