/*
 * Creates, shows and closes windows by registered name. Both ways of showing go through ensure(),
 * which reuses the live instance or calls the factory, then records the window in its entry and in
 * the opening order. The pointers are QPointers, so a window that is deleted elsewhere drops out
 * by itself. Closing through the registry clears the entry at once, and closeAll() walks the order
 * backwards.
 */
#include "platform/ui/ToolWindowRegistry.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include "platform/turns/Turns.h"

namespace ui {
namespace {
// Ends a modal loop when its window hides.
class HideWatcher : public QObject {
public:
    // Lives on the stack of showModal() beside the loop it quits, so it must be taken off the
    // window before that function returns.
    explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide) loop_->quit();
        return QObject::eventFilter(o, e);
    }

private:
    QEventLoop* loop_;
};
}  // namespace

ToolWindowRegistry& ToolWindowRegistry::instance() {
    static ToolWindowRegistry r;
    return r;
}

// The pointer leads into a vector and is good only until add() appends an entry.
ToolWindowRegistry::Entry* ToolWindowRegistry::find(const QString& name) {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}
const ToolWindowRegistry::Entry* ToolWindowRegistry::find(const QString& name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

void ToolWindowRegistry::add(const QString& name, Factory factory) {
    if (Entry* e = find(name)) {
        e->factory = std::move(factory);
        return;
    }
    entries_.push_back({name, std::move(factory), {}});
}

bool ToolWindowRegistry::contains(const QString& name) const { return find(name) != nullptr; }

QStringList ToolWindowRegistry::names() const {
    QStringList n;
    for (const auto& e : entries_) n << e.name;
    return n;
}

QWidget* ToolWindowRegistry::window(const QString& name) const {
    const Entry* e = find(name);
    return e ? e->widget.data() : nullptr;
}

bool ToolWindowRegistry::isOpen(const QString& name) const { return window(name) != nullptr; }

QList<QWidget*> ToolWindowRegistry::openWindows() const {
    QList<QWidget*> out;
    for (const auto& p : order_)
        if (p) out << p.data();
    return out;
}

QWidget* ToolWindowRegistry::ensure(const QString& name, QWidget* owner) {
    Entry* e = find(name);
    if (!e) return nullptr;
    if (e->widget) return e->widget;
    // The entry pointer is used again after this call, so a factory must not register new names.
    QWidget* w = e->factory ? e->factory(owner) : nullptr;
    if (!w) return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    // A widget built with a parent would otherwise be embedded in it instead of standing as its
    // own window.
    if (!w->isWindow()) w->setWindowFlags(w->windowFlags() | Qt::Window);
    if (w->objectName().isEmpty()) w->setObjectName(name);
    e->widget = w;
    // Drops the null pointers left behind by windows that were deleted since the last creation.
    order_.removeAll(QPointer<QWidget>());
    order_ << QPointer<QWidget>(w);
    return w;
}

QWidget* ToolWindowRegistry::showModeless(const QString& name, QWidget* owner) {
    QWidget* w = ensure(name, owner);
    if (!w) return nullptr;
    // setParent() replaces the window flags and hides the widget, so the flags are passed along
    // and show() has to follow.
    if (owner && w->parentWidget() != owner) w->setParent(owner, w->windowFlags() | Qt::Window);
    w->setWindowModality(Qt::NonModal);
    w->show();
    w->raise();
    return w;
}

void ToolWindowRegistry::showModal(const QString& name) {
    QWidget* w = ensure(name, nullptr);
    if (!w) return;
    // A modal window's event loop is a turn like any other: what runs in it is not the work
    // of a run that opened it.
    turns::Turn turn;
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        return;
    }
    QEventLoop loop;
    HideWatcher watcher(&loop);
    // The window may be deleted while the loop runs; the guard then turns null and the filter is
    // not removed from a dead object.
    QPointer<QWidget> guard(w);
    w->installEventFilter(&watcher);
    // Covers a window that is destroyed without a hide event reaching the watcher; the loop would
    // otherwise never end.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    loop.exec();
    if (guard) guard->removeEventFilter(&watcher);
}

bool ToolWindowRegistry::close(const QString& name) {
    Entry* e = find(name);
    if (!e || !e->widget) return true;
    QWidget* w = e->widget;
    if (!w->close()) return false;  // the window refused (a run is going on)
    // The window deletes itself once the event loop runs; it is unloaded from now on.
    e->widget.clear();
    order_.removeAll(QPointer<QWidget>(w));
    return true;
}

bool ToolWindowRegistry::closeAll() {
    bool all = true;
    // A copy, because close() edits the order during the walk. Its raw pointers are only compared
    // with the entries, so one that has died meanwhile does no harm.
    const QList<QWidget*> open = openWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        // close() stands before the && so that one refusal does not keep the remaining windows
        // from being closed.
        for (auto& e : entries_)
            if (e.widget == *it) all = close(e.name) && all;
    }
    return all;
}

}  // namespace ui
