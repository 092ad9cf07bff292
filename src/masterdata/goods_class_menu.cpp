/*
 * Ties the class commands to one tree and its menu. Most commands take the tree's current key, let
 * a function of goods_class_ops write the change and then call reloadAt to rebuild the tree and
 * select a key again. Renaming and dragging end in the tree itself, whose NodeRenamed and
 * NodeDropped signals bring the result back here to be stored. UpdateActions keeps the enabled
 * state in step with the current node.
 */
#include "masterdata/goods_class_menu.h"

#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "masterdata/goods_class_ops.h"

#include <QMenu>

GoodsClassMenu::GoodsClassMenu(GoodsClassTree* tree, Place place, QWidget* parent)
    : QObject(parent), tree_(tree), menu_(new QMenu(parent)) {
    const bool list = place == Place::List;
    auto add = [this](const QString& name, const QString& caption, void (GoodsClassMenu::*handler)()) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    btnAdd =
        add(QStringLiteral("btnAdd"), list ? QStringLiteral("创建类别(&W)") : QStringLiteral("创建类别(&X)"),
            &GoodsClassMenu::btnAddClick);
    btnDel =
        add(QStringLiteral("btnDel"), list ? QStringLiteral("删除类别(&Y)") : QStringLiteral("删除类别(&Z)"),
            &GoodsClassMenu::btnDelClick);
    btnRename =
        add(QStringLiteral("btnRename"), list ? QStringLiteral("重命名(&X)") : QStringLiteral("重命名(&Y)"),
            &GoodsClassMenu::btnRenameClick);
    menu_->addSeparator();
    btnUpLevel = add(QStringLiteral("btnUpLevel"), QStringLiteral("移到上级栏目(&U)"),
                     &GoodsClassMenu::btnUpLevelClick);
    btnDownLevel = add(QStringLiteral("btnDownLevel"), QStringLiteral("移到下级栏目(&D)"),
                       &GoodsClassMenu::btnDownLevelClick);
    btnMove = add(QStringLiteral("btnMove"), QStringLiteral("拖动栏目(&M)"), &GoodsClassMenu::btnMoveClick);
    btnMove->setCheckable(true);
    // Only the goods list gets this action. In a dialog btnMoveLevel stays null, which is why
    // UpdateActions tests each pointer.
    if (list) {
        menu_->addSeparator();
        btnMoveLevel = add(QStringLiteral("btnMoveLevel"), QStringLiteral("类别移动(&Z)"),
                           &GoodsClassMenu::btnMoveLevelClick);
    }
    connect(menu_, &QMenu::aboutToShow, this, &GoodsClassMenu::UpdateActions);
    connect(tree_, &GoodsClassTree::currentItemChanged, this, &GoodsClassMenu::UpdateActions);
    connect(tree_, &GoodsClassTree::NodeRenamed, this, [this](int key, const QString& typed) {
        // The reload follows in any case, so the tree shows the name held in the database and not
        // just the typed text.
        RenameGoodsClass(key, typed.trimmed());
        reloadAt(key);
        if (onRenamed) onRenamed();
    });
    connect(tree_, &GoodsClassTree::NodeDropped, this, [this](int key, int parentKey) {
        // A drop on the present parent, on the class itself or below it returns false, and the
        // tree is then not reloaded.
        if (SetGoodsClassParent(key, parentKey)) reloadAt(key);
    });
    UpdateActions();
}

void GoodsClassMenu::UpdateActions() {
    QTreeWidgetItem* node = tree_->currentItem();
    const bool some = node != nullptr;
    const bool notRoot = some && !GoodsClassTree::IsRoot(node);
    btnAdd->setEnabled(some);
    for (QAction* a : {btnDel, btnRename, btnUpLevel, btnDownLevel, btnMove, btnMoveLevel})
        if (a) a->setEnabled(notRoot);
    btnMove->setChecked(tree_->DragMode());
}

void GoodsClassMenu::reloadAt(int key) {
    // The rebuild comes first, because a new or moved class can be selected only once its node
    // exists.
    tree_->Reload();
    tree_->SelectKey(key);
    UpdateActions();
}

void GoodsClassMenu::btnAddClick() {
    const int parent = tree_->CurrentKey();
    if (parent < 0) return;
    int key = -1;
    const QString refusal = CreateGoodsClass(parent, &key);
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    reloadAt(key);
}

void GoodsClassMenu::btnDelClick() {
    const int key = tree_->CurrentKey();
    if (key < 0) return;
    // The refusal is checked before the question, so nobody confirms a deletion that cannot take
    // place.
    const QString refusal = GoodsClassDeleteRefusal(key);
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除当前类别吗?"))) return;
    // The parent key is read while the node still exists; it becomes the selection because the
    // class itself is gone after the reload.
    const int parent = GoodsClassTree::ParentKeyOf(tree_->currentItem());
    DeleteGoodsClass(key);
    reloadAt(parent);
}

void GoodsClassMenu::btnRenameClick() {
    if (GoodsClassTree::IsRoot(tree_->currentItem())) return;
    // This only starts the edit. The new name is stored by the NodeRenamed handler in the
    // constructor.
    tree_->EditCurrent();
}

void GoodsClassMenu::btnUpLevelClick() {
    const int key = tree_->CurrentKey();
    // A key without a row needs no check here, as the function finds no class and returns false.
    if (MoveGoodsClassUp(key)) reloadAt(key);
}

void GoodsClassMenu::btnDownLevelClick() {
    const int key = tree_->CurrentKey();
    if (MoveGoodsClassDown(key)) reloadAt(key);
}

void GoodsClassMenu::btnMoveClick() {
    // The tree alone holds the drag mode; UpdateActions copies it back to the check mark, so the
    // two cannot drift apart.
    tree_->SetDragMode(!tree_->DragMode());
    UpdateActions();
}

void GoodsClassMenu::btnMoveLevelClick() {
    if (onMoveLevel) onMoveLevel();
}
