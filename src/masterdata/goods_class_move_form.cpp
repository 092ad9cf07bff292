/*
 * Lets the user choose a target class and a position, then starts the move. FormActivate takes the
 * source from the goods list's current row, and the tree's current node supplies the target.
 * btnMoveClick hands both row ids and the position to MoveGoodsClass. A refusal keeps the dialog
 * open for another choice, while success runs onMoved before the dialog is accepted.
 */
#include "masterdata/goods_class_move_form.h"

#include "common/data_module.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "masterdata/goods_class_ops.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Spxxgl_Move* F_Spxxgl_Move = nullptr;

TF_Spxxgl_Move::TF_Spxxgl_Move()
    : FormBase(QStringLiteral("TF_Spxxgl_Move"), QStringLiteral("商品类别移动")) {
    auto* lay = new QVBoxLayout(this);
    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("将商品类别："), this), 0, 0);
    lSource = new QLabel(this);
    lSource->setObjectName(QStringLiteral("lSource"));
    lSource->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    info->addWidget(lSource, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("移动到下面选中类别的："), this), 1, 0);
    comLb = new QComboBox(this);
    comLb->setObjectName(QStringLiteral("comLb"));
    // The order must match ClassMoveMode, because btnMoveClick casts the index: 0 is Child, 1
    // After and 2 Before.
    comLb->addItems({QStringLiteral("下级类别"), QStringLiteral("同级下一行"), QStringLiteral("同级上一行")});
    info->addWidget(comLb, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("所选类别："), this), 2, 0);
    lTarget = new QLabel(this);
    lTarget->setObjectName(QStringLiteral("lTarget"));
    lTarget->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    info->addWidget(lTarget, 2, 1);
    info->setColumnStretch(1, 1);
    lay->addLayout(info);
    DBTreeView = new GoodsClassTree(this);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&F_DataModule->Q_GoodsClass);
    lay->addWidget(DBTreeView, 1);
    std::tie(btnMove, btnExit) = AddDialogButtons(this, lay, QStringLiteral("btnMove"),
                                                  QStringLiteral("确定移动"), QStringLiteral("退出"));
    connect(btnMove, &QPushButton::clicked, this, &TF_Spxxgl_Move::btnMoveClick);
    connect(DBTreeView, &GoodsClassTree::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!node) return;
        // The tree knows classes by key, but the move needs row ids, so the row is looked up here.
        // A key without a row gives id 0, and btnMoveClick then does nothing.
        const GoodsClassRow t = ReadGoodsClassByKey(GoodsClassTree::KeyOf(node));
        targetId_ = t.id;
        lTarget->setText(t.name);
    });
    resize(360, 480);
}

void TF_Spxxgl_Move::FormActivate() {
    db::Query& listClass = F_DataModule->ADOQueryGoodsClass;
    // The source is fixed at this moment. A closed or empty query gives 0, which leaves the name
    // blank and makes btnMoveClick return at once.
    sourceId_ = listClass.Active() && !listClass.IsEmpty()
                    ? listClass.FieldByName(QStringLiteral("id")).AsLargeInt()
                    : 0;
    lSource->setText(sourceId_ ? listClass.FieldByName(QStringLiteral("gc_name")).AsString() : QString());
    comLb->setCurrentIndex(0);
    DBTreeView->Reload();
    // Target id and label are not set here; they follow the tree's current node through the
    // handler in the constructor.
    DBTreeView->SelectRoot();
}

void TF_Spxxgl_Move::btnMoveClick() {
    if (!sourceId_ || !targetId_) return;
    const QString refusal =
        MoveGoodsClass(sourceId_, targetId_, static_cast<ClassMoveMode>(comLb->currentIndex()));
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    MsgInfo(QStringLiteral("类别移动成功！"));
    if (onMoved) onMoved();
    accept();
}
