#pragma once

#include <QString>
#include <QTreeWidget>

namespace db {
class Query;
}

// The goods class tree of the windows, over a class query ("select * from jxc_goodsclass
// order by gc_key"): one node per row, children under the node whose gc_key is their
// gc_pid, siblings in key order, the root ("所有类别", gc_pid 0) on top. A node with children
// shows a folder, one without a leaf; the current node is drawn bold in red.
//
// Clicking a node moves the query's cursor to its row, so a form reads the chosen class
// with q.FieldByName(...). With editing on, a node's text can be edited in place (the name
// field rules apply); in drag mode a node can be dropped on a node of a higher level.
class GoodsClassTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget* parent = nullptr);

    void SetQuery(db::Query* q);
    db::Query* Query() const { return q_; }
    // Reopens the query and rebuilds the nodes, keeping the current class when it is still there.
    void Reload();
    // Rebuilds the nodes from the query's rows as they are.
    void Rebuild();

    // ---- nodes (a node is named by its class key, gc_key)
    QTreeWidgetItem* NodeOfKey(int key) const;
    static int KeyOf(const QTreeWidgetItem* node);
    static int ParentKeyOf(const QTreeWidgetItem* node);
    static int ClassIdOf(const QTreeWidgetItem* node);   // gc_cid
    static QString CodeOf(const QTreeWidgetItem* node);  // gc_sn
    static QString NameOf(const QTreeWidgetItem* node);
    static bool IsRoot(const QTreeWidgetItem* node);  // gc_pid 0
    static int DepthOf(const QTreeWidgetItem* node);  // the root is 0

    int CurrentKey() const;  // -1 when no node is current
    // Makes the node current (and the query's cursor its row); false when there is none.
    bool SelectKey(int key);
    // The first node, expanded.
    void SelectRoot();
    // The first class without sub-classes in display order, its parents expanded; false when
    // the tree is empty.
    bool SelectFirstLeaf();
    // The second node in display order (the first class below the root), else the first.
    void SelectSecondNode();
    // The first node with the name, in display order; nullptr when none.
    QTreeWidgetItem* FindNodeByName(const QString& name) const;
    // The node whose class code is the code; nullptr when none.
    QTreeWidgetItem* FindNodeByCode(const QString& code) const;

    // In-place renaming (the rename command starts it with EditCurrent).
    void EditCurrent();
    void SetDragMode(bool on);
    bool DragMode() const { return dragMode_; }

signals:
    void NodeClicked(int key);
    // Double click.
    void NodeConfirmed(int key);
    // The text of a node edited in place, trimmed and not empty.
    void NodeRenamed(int key, const QString& name);
    // A node dropped on a node of a higher level.
    void NodeDropped(int key, int newParentKey);

protected:
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void markCurrent(QTreeWidgetItem* now, QTreeWidgetItem* before);
    void syncQuery(QTreeWidgetItem* node);
    bool canDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const;

    db::Query* q_ = nullptr;
    bool dragMode_ = false;
    bool building_ = false;
};
