#pragma once
// The navigation stack of the main window: named routes and pages pushed,
// replaced and popped; a pushed page can hand a result back to whoever
// awaits it.

#include "ui/shell/page.h"
#include "ui/shell/route_args.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace vek::ui {

class Navigator : public QObject {
    Q_OBJECT
public:
    // Builds the page of a named route; unknown names give the error page.
    using RouteFactory = std::function<Page*(const QString& name, const RouteArgs& args)>;

    Navigator(QStackedWidget* stack, RouteFactory factory, QObject* parent = nullptr);
    ~Navigator() override;

    // Named routes.
    Page* pushNamed(const QString& name, const RouteArgs& args);
    Page* replaceNamed(const QString& name, const RouteArgs& args);

    // Pushes a page and completes when it is popped (or replaced), with the
    // result it was popped with (an empty std::any for none). The awaiting
    // coroutine resumes from the event loop after the page left the stack.
    // Pages still on the stack when the navigator goes (the window closes)
    // complete then, with no result: whoever awaits one must not count on its
    // own widgets still being there.
    QCoro::Task<std::any> push(Page* page);
    // Pops the top page, handing `result` to whoever awaits it. The page is
    // deleted later. The first page is never popped, nor a page that says it
    // cannot be left (Page::canLeave).
    void pop(std::any result = {});
    // True when a page on the stack is busy (Page::busy).
    bool anyPageBusy() const;

    Page* current() const;
    int depth() const;
    // Every page on the stack, the first at the front.
    QList<Page*> pages() const;
    // Asks every page on the stack to show its texts again.
    void retranslateAll();

signals:
    void currentPageChanged(vek::ui::Page* page);
    // Every page has shown its texts again after a language change.
    void retranslated();

private:
    using PoppedSlot = std::shared_ptr<std::function<void(std::any)>>;
    struct Entry {
        QPointer<Page> page;
        PoppedSlot onPopped;
    };
    struct Delivery {
        PoppedSlot onPopped;
        std::any result;
    };
    void show(Page* page);
    // Takes a page off the window and hands its result to whoever awaits it.
    void retire(const Entry& entry, std::any result);
    void deliverQueued();
    static void deliver(Delivery delivery);

    QStackedWidget* stack_;
    RouteFactory factory_;
    std::vector<Entry> entries_;
    // Results of popped pages not yet handed over (that happens from the
    // event loop).
    std::vector<Delivery> queued_;
};

}  // namespace vek::ui
