#include "uikit/cTreeViewMultiSelect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItem>

#include "platform/ui/ModifierState.h"
#include "platform/vb/VbError.h"
#include "uikit/VbColor.h"

QString cTreeViewMultiSelect::NodeKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, kNodeKeyRole).toString() : QString();
}

cTreeViewMultiSelect::cTreeViewMultiSelect(QObject* parent) : QObject(parent) {}

void cTreeViewMultiSelect::Attach(QTreeWidget* tvw) {
    Detach();
    tvw_ = tvw;
    if (!tvw) return;
    // The tree's own selection would fight ours; it keeps only its current node.
    tvw->setSelectionMode(QAbstractItemView::NoSelection);
    connect(tvw, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int) {
        // The left button clicks a node. A right press (the pop-up menu) keeps the selection
        // when the node under the mouse is part of it, so the menu acts on all of it; on any
        // other node it selects that node alone, so the menu acts on what was clicked.
        if (!tvw_ || !item) return;
        if (lastPress_ == Qt::LeftButton)
            NodeClick(item);
        else if (lastPress_ == Qt::RightButton && !NodeSelected(item))
            SelectAlone(item);
    });
    tvw->installEventFilter(this);
    tvw->viewport()->installEventFilter(this);
    // Nodes that leave the tree must not stay in the selection: the set is dropped whenever
    // rows are removed (the main window rebuilds its tree branches whole).
    auto drop = [this] {
        selection_.clear();
        anchor_ = nullptr;
        current_ = nullptr;
    };
    connect(tvw->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, drop);
    connect(tvw->model(), &QAbstractItemModel::modelAboutToBeReset, this, drop);
}

void cTreeViewMultiSelect::Detach() {
    if (tvw_) {
        disconnect(tvw_, nullptr, this, nullptr);
        disconnect(tvw_->model(), nullptr, this, nullptr);
        tvw_->removeEventFilter(this);
        tvw_->viewport()->removeEventFilter(this);
    }
    tvw_ = nullptr;
    selection_.clear();
    anchor_ = nullptr;
    current_ = nullptr;
}

QTreeWidgetItem* cTreeViewMultiSelect::SelectedNode(int index) const {
    if (index < 1 || index > selection_.size()) vb::raise(5);
    return selection_[index - 1];
}

int cTreeViewMultiSelect::indexOfKey(const QString& key) const {
    for (int i = 0; i < selection_.size(); ++i)
        if (NodeKey(selection_[i]) == key) return i;
    return -1;
}

void cTreeViewMultiSelect::paint(QTreeWidgetItem* node, bool selected) const {
    const auto back = uikit::resolveColor(selected ? uikit::kSysHighlight : uikit::kSysWindow);
    const auto fore = uikit::resolveColor(selected ? uikit::kSysHighlightText : uikit::kSysWindowText);
    for (int c = 0; c < std::max(1, node->columnCount()); ++c) {
        node->setBackground(c, *back);
        node->setForeground(c, *fore);
    }
}

bool cTreeViewMultiSelect::NodeSelected(QTreeWidgetItem* node) const {
    if (!node || indexOfKey(NodeKey(node)) < 0) return false;
    return node->background(0).color() == *uikit::resolveColor(uikit::kSysHighlight);
}

void cTreeViewMultiSelect::setNodeSelected(QTreeWidgetItem* node, bool state) {
    if (!node) return;
    const int i = indexOfKey(NodeKey(node));
    if (state && i < 0) {
        selection_ << node;
        paint(node, true);
    } else if (!state && i >= 0) {
        selection_.removeAt(i);
        paint(node, false);
    }
}

void cTreeViewMultiSelect::NodeClick(QTreeWidgetItem* node) {
    clickSeen_ = true;
    current_ = node;
    const int mods = ui::modifierState();
    if (mods & ui::kCtrlMask) {
        setNodeSelected(current_, !NodeSelected(current_));
    } else if (mods & ui::kShiftMask) {
        if (anchor_ && current_) SelectRange(anchor_, current_);
    } else {
        SelectAlone(current_);
    }
}

void cTreeViewMultiSelect::SelectAlone(QTreeWidgetItem* node) {
    for (QTreeWidgetItem* n : selection_) paint(n, false);
    selection_.clear();
    current_ = node;
    anchor_ = node;
    setNodeSelected(node, true);
}

void cTreeViewMultiSelect::MouseUp(int, int shift) {
    if ((shift & ui::kCtrlMask) && !clickSeen_ && current_)
        setNodeSelected(current_, !NodeSelected(current_));
    clickSeen_ = false;
}

bool cTreeViewMultiSelect::KeyDown(int key) {
    clickSeen_ = false;
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QTreeWidgetItem* cur = tvw_ ? tvw_->currentItem() : current_;
    if (cur) cur->setExpanded(!cur->isExpanded());
    return true;
}

void cTreeViewMultiSelect::SelectRange(QTreeWidgetItem* from, QTreeWidgetItem* to) {
    for (QTreeWidgetItem* n : selection_) paint(n, false);
    selection_.clear();
    if (!tvw_) return;
    QString fromKey = NodeKey(from), toKey = NodeKey(to);
    bool inRun = false, done = false;
    QString closing;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        const QString k = NodeKey(n);
        bool select = false;
        if (!inRun && !done && (k == fromKey || k == toKey)) {
            inRun = true;
            closing = k == fromKey ? toKey : fromKey;
            select = true;
            if (k == closing) inRun = false, done = true;  // from and to are one node
        } else if (inRun) {
            select = true;
            if (k == closing) inRun = false, done = true;
        }
        if (select) {
            if (indexOfKey(k) < 0) selection_ << n;
            paint(n, true);
        } else {
            paint(n, false);
        }
        if (n->isExpanded())
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
    };
    for (int i = 0; i < tvw_->topLevelItemCount(); ++i) walk(tvw_->topLevelItem(i));
}

bool cTreeViewMultiSelect::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses and releases and key presses concern the selection. The tree is
    // asked nothing before the event is known to be one of them: while the tree is being
    // destroyed it still sends other events through here, and by then it is no longer a tree.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (!tvw_) return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress && watched == tvw_->viewport()) {
        lastPress_ = static_cast<QMouseEvent*>(event)->button();
    } else if (type == QEvent::MouseButtonRelease && watched == tvw_->viewport()) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int button = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
        MouseUp(button, ui::shiftMaskOf(me->modifiers()));
    } else if (type == QEvent::KeyPress && watched == tvw_) {
        if (KeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    }
    return QObject::eventFilter(watched, event);
}
