#include "ui/shell/navigator.h"

#include <QTimer>

#include <coroutine>
#include <utility>

namespace vek::ui {

namespace {

// Suspends the pushing coroutine until the navigator calls the slot it was
// given with the page's result.
struct PoppedAwaiter {
    std::shared_ptr<std::function<void(std::any)>> slot;
    std::any result;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        *slot = [this, handle](std::any value) {
            result = std::move(value);
            handle.resume();
        };
    }
    std::any await_resume() { return std::move(result); }
};

}  // namespace

Navigator::Navigator(QStackedWidget* stack, RouteFactory factory, QObject* parent)
    : QObject(parent), stack_(stack), factory_(std::move(factory))
{
}

Navigator::~Navigator()
{
    // Nobody is left waiting for a page: results not handed over yet go
    // first, then every page still on the stack closes with no result, the
    // top one first.
    std::vector<Delivery> waiting = std::exchange(queued_, {});
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        waiting.push_back(Delivery{entry->onPopped, {}});
    entries_.clear();
    for (Delivery& delivery : waiting)
        deliver(std::move(delivery));
}

Page* Navigator::pushNamed(const QString& name, const RouteArgs& args)
{
    Page* page = factory_(name, args);
    page->setRouteArgs(args);
    entries_.push_back(Entry{page, std::make_shared<std::function<void(std::any)>>()});
    show(page);
    return page;
}

Page* Navigator::replaceNamed(const QString& name, const RouteArgs& args)
{
    Page* page = factory_(name, args);
    page->setRouteArgs(args);
    if (entries_.empty()) {
        entries_.push_back(Entry{page, std::make_shared<std::function<void(std::any)>>()});
        show(page);
        return page;
    }
    Entry old = std::exchange(entries_.back(), Entry{page, std::make_shared<std::function<void(std::any)>>()});
    show(page);
    retire(old, {});
    return page;
}

QCoro::Task<std::any> Navigator::push(Page* page)
{
    auto slot = std::make_shared<std::function<void(std::any)>>();
    entries_.push_back(Entry{page, slot});
    show(page);
    // A named awaiter: g++ 12 mishandles awaiter temporaries with members.
    PoppedAwaiter awaiter{slot, {}};
    co_return co_await awaiter;
}

void Navigator::pop(std::any result)
{
    // The first page stays: the window never shows an empty stack.
    if (entries_.size() < 2)
        return;
    if (entries_.back().page && !entries_.back().page->canLeave())
        return;
    Entry top = std::move(entries_.back());
    entries_.pop_back();
    show(entries_.back().page);
    retire(top, std::move(result));
}

void Navigator::retire(const Entry& entry, std::any result)
{
    if (Page* page = entry.page) {
        stack_->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    // The awaiting coroutine goes on from the event loop, not from inside the
    // handler that popped the page.
    if (entry.onPopped && *entry.onPopped) {
        queued_.push_back(Delivery{entry.onPopped, std::move(result)});
        QTimer::singleShot(0, this, [this] { deliverQueued(); });
    }
}

void Navigator::deliverQueued()
{
    // A coroutine told here may push and pop pages itself.
    for (Delivery& delivery : std::exchange(queued_, {}))
        deliver(std::move(delivery));
}

void Navigator::deliver(Delivery delivery)
{
    if (!delivery.onPopped)
        return;
    // Each waiting coroutine is resumed once, whoever comes first.
    std::function<void(std::any)> resume = std::exchange(*delivery.onPopped, nullptr);
    if (resume)
        resume(std::move(delivery.result));
}

bool Navigator::anyPageBusy() const
{
    for (const Entry& entry : entries_)
        if (entry.page && entry.page->busy())
            return true;
    return false;
}

Page* Navigator::current() const
{
    return entries_.empty() ? nullptr : entries_.back().page.data();
}

QList<Page*> Navigator::pages() const
{
    QList<Page*> all;
    for (const Entry& entry : entries_)
        if (entry.page)
            all << entry.page.data();
    return all;
}

int Navigator::depth() const
{
    return static_cast<int>(entries_.size());
}

void Navigator::retranslateAll()
{
    for (const Entry& entry : entries_) {
        if (entry.page)
            entry.page->retranslate();
    }
    emit retranslated();
}

void Navigator::show(Page* page)
{
    if (page == nullptr)
        return;
    page->setNavigator(this);
    if (stack_->indexOf(page) < 0)
        stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    emit currentPageChanged(page);
}

}  // namespace vek::ui
