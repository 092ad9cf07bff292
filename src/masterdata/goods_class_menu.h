#pragma once

#include <QObject>
#include <QString>

#include <functional>

class GoodsClassTree;
class QAction;
class QMenu;
class QWidget;

// The class commands of a goods class tree: create, delete, rename, one level up or down,
// drag mode and, in the goods list, the move with renumbering. The goods list shows them as
// the tree's pop-up menu, the goods dialogs as the drop-down of the class panel's "操作"
// button; the captions differ a little between the two. Every change is written at once and
// the tree is rebuilt from its query.
class GoodsClassMenu : public QObject {
    Q_OBJECT
public:
    enum class Place { List, Dialog };
    GoodsClassMenu(GoodsClassTree* tree, Place place, QWidget* parent);

    QMenu* Menu() const { return menu_; }
    // Enables the commands for the current node (only "create" on the root).
    void UpdateActions();

    void btnAddClick();
    void btnDelClick();
    void btnRenameClick();
    void btnUpLevelClick();
    void btnDownLevelClick();
    void btnMoveClick();
    void btnMoveLevelClick();

    // Runs after a rename is stored (the goods list reloads its goods).
    std::function<void()> onRenamed;
    // "类别移动(&Z)" (the goods list opens its move dialog).
    std::function<void()> onMoveLevel;

    QAction* btnAdd;
    QAction* btnDel;
    QAction* btnRename;
    QAction* btnUpLevel;
    QAction* btnDownLevel;
    QAction* btnMove;
    QAction* btnMoveLevel = nullptr;

private:
    void reloadAt(int key);

    GoodsClassTree* tree_;
    QMenu* menu_;
};
