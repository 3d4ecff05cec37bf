#pragma once
// Several selected nodes in a tree that by itself knows one current node. Ctrl+click adds or
// removes one node, Shift+click selects the visible run from the anchor (the node of the
// last plain click) to the clicked node, a plain click selects the clicked node alone.
// Selected nodes show the highlight colours. Space or Enter opens or closes the current
// node. Nodes are identified by their key, the text kept in the item's kNodeKeyRole data.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>

class QTreeWidgetItem;

class cTreeViewMultiSelect : public QObject {
    Q_OBJECT
public:
    static constexpr int kNodeKeyRole = Qt::UserRole + 1;
    static QString NodeKey(const QTreeWidgetItem* node);

    explicit cTreeViewMultiSelect(QObject* parent = nullptr);

    int SelectionCount() const { return int(selection_.size()); }
    // The node at 1-based position `index` in the order of selection (error 5 outside).
    QTreeWidgetItem* SelectedNode(int index) const;
    void Attach(QTreeWidget* tvw);
    void Detach();
    bool NodeSelected(QTreeWidgetItem* node) const;
    void setNodeSelected(QTreeWidgetItem* node, bool state);

    // The tree's events (connected by Attach; callable directly). The modifier state is
    // read when the event arrives (ui::modifierState()).
    void NodeClick(QTreeWidgetItem* node);
    void MouseUp(int button, int shift);
    // Returns true when the key was consumed.
    bool KeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectRange(QTreeWidgetItem* from, QTreeWidgetItem* to);
    void SelectAlone(QTreeWidgetItem* node);
    void paint(QTreeWidgetItem* node, bool selected) const;
    int indexOfKey(const QString& key) const;

    QPointer<QTreeWidget> tvw_;
    QList<QTreeWidgetItem*> selection_;
    QTreeWidgetItem* anchor_ = nullptr;
    QTreeWidgetItem* current_ = nullptr;
    bool clickSeen_ = false;
    Qt::MouseButton lastPress_ = Qt::LeftButton;
};
