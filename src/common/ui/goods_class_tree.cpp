/*
 * Shows goods classes as a tree built from the rows of a query, and keeps the query's cursor on
 * the chosen node. Rebuild turns rows into nodes; selecting or clicking a node goes through
 * syncQuery, which locates the row by gc_key. Renames and drops change no data here: they are
 * emitted as signals with keys, queued so that a listener may rebuild the tree. building_ is the
 * shared guard that keeps the tree's own changes to its items from being taken for the operator's
 * edits.
 */
#include "common/ui/goods_class_tree.h"

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

#include <map>

namespace {

// These take UserRole to UserRole + 3. UserRole + 10 holds the name as read from the row, kept
// apart from the visible text so that an edit can be compared with it or undone.
enum Role { KeyRole = Qt::UserRole, PidRole, CidRole, CodeRole };

// The in-place editor of a class name refuses what a name field refuses.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // The default delegate returns a line edit for text; another kind of editor passes through
        // unchanged.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setMaxLength(32);
            SetNameFieldFilter(e);
        }
        return w;
    }
};

}  // namespace

GoodsClassTree::GoodsClassTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setItemDelegate(new NameDelegate(this));
    setDragDropMode(NoDragDrop);
    // The marking follows every change of the current node, but during a rebuild the query's
    // cursor stays where it is.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                markCurrent(now, before);
                if (!building_) syncQuery(now);
            });
    // Clicking the node that is already current raises no currentItemChanged, so the cursor is
    // moved here as well.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        syncQuery(node);
        emit NodeClicked(KeyOf(node));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { emit NodeConfirmed(KeyOf(node)); });
    // Qt raises itemChanged for flags, fonts and colours too, not just for text, hence the guard
    // at the top.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (building_) return;
        const QString name = node->text(0).trimmed();
        building_ = true;
        // The node is editable for one edit at a time; EditCurrent grants the flag and this takes
        // it back. A blank name puts the stored one back, and an unchanged name raises no signal.
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
        if (name.isEmpty()) node->setText(0, node->data(0, Qt::UserRole + 10).toString());
        building_ = false;
        // After the editor has closed: the rename rebuilds the nodes.
        if (!name.isEmpty() && name != node->data(0, Qt::UserRole + 10).toString())
            QMetaObject::invokeMethod(
                this, [this, key = KeyOf(node), name] { emit NodeRenamed(key, name); }, Qt::QueuedConnection);
    });
}

void GoodsClassTree::SetQuery(db::Query* q) {
    q_ = q;
}

// Close comes before Open so that the rows are fetched anew; without a query nothing happens.
void GoodsClassTree::Reload() {
    if (!q_) return;
    q_->Close();
    q_->Open();
    Rebuild();
}

// Works in two passes: first a node for each row, then the links between them. A child may
// therefore come before its parent in the rows. With no open query the tree is left empty.
void GoodsClassTree::Rebuild() {
    // Read before clear() deletes the nodes; -1 when none was current.
    const int keep = CurrentKey();
    building_ = true;
    clear();
    if (q_ && q_->Active()) {
        const int cKey = q_->FieldIndex(QStringLiteral("gc_key"));
        const int cPid = q_->FieldIndex(QStringLiteral("gc_pid"));
        const int cCid = q_->FieldIndex(QStringLiteral("gc_cid"));
        const int cSn = q_->FieldIndex(QStringLiteral("gc_sn"));
        const int cName = q_->FieldIndex(QStringLiteral("gc_name"));
        std::map<int, QTreeWidgetItem*> byKey;
        std::vector<QTreeWidgetItem*> nodes;
        for (int r = 0; r < q_->RecordCount(); ++r) {
            auto* n = new QTreeWidgetItem;
            const QString name = q_->CellText(r, cName);
            n->setText(0, name);
            n->setData(0, Qt::UserRole + 10, name);
            n->setData(0, KeyRole, q_->Cell(r, cKey).toInt());
            n->setData(0, PidRole, q_->Cell(r, cPid).toInt());
            n->setData(0, CidRole, q_->Cell(r, cCid).toInt());
            n->setData(0, CodeRole, q_->CellText(r, cSn));
            // With a repeated key the first node stays the parent for lookups, while the later one
            // is still shown.
            byKey.emplace(q_->Cell(r, cKey).toInt(), n);
            nodes.push_back(n);
        }
        // Rows come in key order, so siblings do too.
        for (QTreeWidgetItem* n : nodes) {
            const int pid = ParentKeyOf(n);
            // A row with key 5 and parent 2 goes under node 2. With parent 0, a parent that is not
            // among the rows, or itself as parent, it goes to the top level, so the row is not
            // lost.
            auto it = byKey.find(pid);
            if (pid != 0 && it != byKey.end() && it->second != n)
                it->second->addChild(n);
            else
                addTopLevelItem(n);
        }
        const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
        const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
        // Icons wait until the linking is done, because childCount is final only then.
        for (QTreeWidgetItem* n : nodes) n->setIcon(0, n->childCount() > 0 ? folder : leaf);
    }
    // Lifted before the selection is restored, so that the query's cursor moves back to the kept
    // class with it.
    building_ = false;
    if (QTreeWidgetItem* n = NodeOfKey(keep)) {
        setCurrentItem(n);
        scrollToItem(n);
    }
}

// Walks the tree in display order. A negative key is what KeyOf gives for no node, so it finds
// nothing. The iterator takes a non-const tree, hence the cast; nothing is changed through it.
QTreeWidgetItem* GoodsClassTree::NodeOfKey(int key) const {
    if (key < 0) return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if (KeyOf(*it) == key) return *it;
    return nullptr;
}

int GoodsClassTree::KeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, KeyRole).toInt() : -1;
}

int GoodsClassTree::ParentKeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, PidRole).toInt() : -1;
}

int GoodsClassTree::ClassIdOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, CidRole).toInt() : -1;
}

QString GoodsClassTree::CodeOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, CodeRole).toString() : QString();
}

// Gives the name from the row, not the text on screen, which can differ during an edit.
QString GoodsClassTree::NameOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, Qt::UserRole + 10).toString() : QString();
}

bool GoodsClassTree::IsRoot(const QTreeWidgetItem* node) {
    return node && ParentKeyOf(node) == 0;
}

// Counts the parents above the node; a null node also gives 0.
int GoodsClassTree::DepthOf(const QTreeWidgetItem* node) {
    int d = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++d;
    return d;
}

int GoodsClassTree::CurrentKey() const {
    return currentItem() ? KeyOf(currentItem()) : -1;
}

// syncQuery is called directly because setCurrentItem raises no signal when the node is already
// current, though the query's cursor may have moved since.
bool GoodsClassTree::SelectKey(int key) {
    QTreeWidgetItem* n = NodeOfKey(key);
    if (!n) return false;
    setCurrentItem(n);
    scrollToItem(n);
    syncQuery(n);
    return true;
}

// On a tree with a lone root, the root itself counts as the leaf.
bool GoodsClassTree::SelectFirstLeaf() {
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->childCount() == 0) return SelectKey(KeyOf(*it));
    return false;
}

void GoodsClassTree::SelectRoot() {
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root) return;
    root->setExpanded(true);
    setCurrentItem(root);
    syncQuery(root);
}

// The iterator visits a node before its children, so its second stop is the root's first child, or
// the next top-level node when the root has none.
void GoodsClassTree::SelectSecondNode() {
    QTreeWidgetItemIterator it(this);
    QTreeWidgetItem* first = *it;
    if (!first) return;
    ++it;
    QTreeWidgetItem* n = *it ? *it : first;
    if (n->parent()) n->parent()->setExpanded(true);
    setCurrentItem(n);
    scrollToItem(n);
    syncQuery(n);
}

QTreeWidgetItem* GoodsClassTree::FindNodeByName(const QString& name) const {
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if (NameOf(*it) == name) return *it;
    return nullptr;
}

QTreeWidgetItem* GoodsClassTree::FindNodeByCode(const QString& code) const {
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if (CodeOf(*it) == code) return *it;
    return nullptr;
}

// Without the guard, adding the flag would raise itemChanged, whose handler would remove it again
// before the editor opens.
void GoodsClassTree::EditCurrent() {
    QTreeWidgetItem* n = currentItem();
    if (!n) return;
    building_ = true;
    n->setFlags(n->flags() | Qt::ItemIsEditable);
    building_ = false;
    editItem(n, 0);
}

void GoodsClassTree::SetDragMode(bool on) {
    dragMode_ = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? InternalMove : NoDragDrop);
}

// Changing fonts and colours raises itemChanged, so the guard is on meanwhile. The earlier value
// is put back rather than false, because this can run inside a rebuild.
void GoodsClassTree::markCurrent(QTreeWidgetItem* now, QTreeWidgetItem* before) {
    const bool was = building_;
    building_ = true;
    if (before) {
        QFont f = before->font(0);
        f.setBold(false);
        before->setFont(0, f);
        // An empty value removes the colour, so the node takes the palette's again.
        before->setData(0, Qt::ForegroundRole, QVariant());
    }
    if (now) {
        QFont f = now->font(0);
        f.setBold(true);
        now->setFont(0, f);
        now->setForeground(0, QColor(255, 0, 0));
    }
    building_ = was;
}

void GoodsClassTree::syncQuery(QTreeWidgetItem* node) {
    if (!q_ || !q_->Active() || !node) return;
    q_->Locate(QStringLiteral("gc_key"), KeyOf(node));
}

// A node at depth 2 can go onto depth 0 or 1, but not onto another at depth 2. Requiring a smaller
// depth also rules out its own descendants, so a move cannot form a loop. Roots stay put.
bool GoodsClassTree::canDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const {
    return dragged && target && dragged != target && !IsRoot(dragged) && DepthOf(target) < DepthOf(dragged);
}

// The base class runs first for its scrolling and drop indicator, then its acceptance is withdrawn
// where canDrop refuses.
void GoodsClassTree::dragMoveEvent(QDragMoveEvent* e) {
    QTreeWidget::dragMoveEvent(e);
    if (!canDrop(currentItem(), itemAt(e->position().toPoint()))) e->ignore();
}

// The signal carries keys taken now, not node pointers, since the nodes may be gone when the
// queued call runs.
void GoodsClassTree::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* dragged = currentItem();
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    // The tree is rebuilt from the rows afterwards; Qt's own move is not wanted.
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
    // After the drag has ended: the move rebuilds the nodes.
    if (canDrop(dragged, target))
        QMetaObject::invokeMethod(
            this, [this, key = KeyOf(dragged), parent = KeyOf(target)] { emit NodeDropped(key, parent); },
            Qt::QueuedConnection);
}
