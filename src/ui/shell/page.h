#pragma once
// A full-window page on the navigation stack.

#include <QWidget>

#include <any>

namespace vek::ui {

class Navigator;

class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}

    // The navigator showing this page (set when the page is pushed).
    Navigator* navigator() const { return navigator_; }
    void setNavigator(Navigator* navigator) { navigator_ = navigator; }

    // Called after the language changed: the page shows its texts again in the
    // new language and keeps its data.
    virtual void retranslate() {}

    // Escape on a page acts as its back arrow (closes it with no result) unless
    // a page overrides it.
    virtual bool handleEscape() { return false; }

private:
    Navigator* navigator_ = nullptr;
};

}  // namespace vek::ui
