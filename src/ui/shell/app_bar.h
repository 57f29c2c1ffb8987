#pragma once
// The bar above the current page, in the primary colour: a back arrow when
// there is a page to go back to, the menu button when the page offers the side
// drawer, the page's title and the page's own widget on the right.

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vek::ui {

class Page;
class Theme;

class AppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    AppBar(const Theme& theme, QWidget* parent = nullptr);

    // Shows `page`'s title and widgets; `canGoBack` shows the back arrow.
    void showPage(Page* page, bool canGoBack);
    // Draws the current page's title and widgets again.
    void refresh();
    // The buttons' tooltips in the language in force.
    void retranslate();

    QString title() const;
    bool titleCentred() const;
    QToolButton* menuButton() const { return menu_; }
    QToolButton* backButton() const { return back_; }

signals:
    void menuRequested();
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void releaseTrailing();

    QToolButton* back_;
    QToolButton* menu_;
    QLabel* title_;
    QWidget* balance_;  // keeps a centred title centred in the whole bar
    QHBoxLayout* layout_;
    QPointer<Page> page_;
    QPointer<QWidget> trailing_;
    bool canGoBack_ = false;
};

}  // namespace vek::ui
