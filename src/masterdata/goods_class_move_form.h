#pragma once

#include "common/ui/form_base.h"

#include <functional>

class GoodsClassTree;
class QComboBox;
class QLabel;
class QPushButton;

// "商品类别移动": moves the goods list's current class (the current row of
// ADOQueryGoodsClass) below, after or before the class chosen in its own tree, renumbering
// keys and, when its depth changes, the codes of the class, its sub-classes and their goods.
class TF_Spxxgl_Move : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Move();

    void FormActivate() override;
    void btnMoveClick();

    QLabel* lSource;
    QLabel* lTarget;
    GoodsClassTree* DBTreeView;
    QComboBox* comLb;
    QPushButton* btnMove;
    QPushButton* btnExit;

    // Runs after a move (the goods list reloads its tree and goods).
    std::function<void()> onMoved;

private:
    qint64 sourceId_ = 0;
    qint64 targetId_ = 0;
};

extern TF_Spxxgl_Move* F_Spxxgl_Move;
