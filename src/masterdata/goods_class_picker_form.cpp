/*
 * Lets the user pick a class and returns its code through SelectedKey. That field works in both
 * directions: on activation it holds the text shown as the count, and after btnOKClick it holds
 * the code. The choice waits in chosen_ until it is confirmed, and confirmed_ tells FormClose
 * whether to keep the result.
 */
#include "masterdata/goods_class_picker_form.h"
#include "masterdata/goods_form_parts.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Spxxgl_Class* F_Spxxgl_Class = nullptr;

TF_Spxxgl_Class::TF_Spxxgl_Class()
    : FormBase(QStringLiteral("TF_Spxxgl_Class"), QStringLiteral("修改商品类别")) {
    auto* lay = new QVBoxLayout(this);
    lNum = AddChosenCountRow(this, lay);
    auto* cls = new QHBoxLayout;
    cls->addWidget(new QLabel(QStringLiteral("修改为类别："), this));
    lClass = new QLabel(this);
    lClass->setObjectName(QStringLiteral("lClass"));
    lClass->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    cls->addWidget(lClass, 1);
    lay->addLayout(cls);
    DBTreeView = new GoodsClassTree(this);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&F_DataModule->Q_GClassA);
    lay->addWidget(DBTreeView, 1);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Spxxgl_Class::btnOKClick);
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, [this](int) {
        QTreeWidgetItem* node = DBTreeView->currentItem();
        lClass->setText(GoodsClassTree::NameOf(node));
        // A node without a code leaves chosen_ empty, so btnOKClick asks for a class again.
        chosen_ = GoodsClassTree::CodeOf(node);
    });
    resize(320, 440);
}

void TF_Spxxgl_Class::FormActivate() {
    // Both members are reset on each activation, or an earlier choice could be confirmed without a
    // new click.
    confirmed_ = false;
    chosen_.clear();
    lNum->setText(SelectedKey);
    lClass->clear();
    DBTreeView->Reload();
    DBTreeView->SelectRoot();
}

void TF_Spxxgl_Class::btnOKClick() {
    if (chosen_.isEmpty()) {
        MsgInfo(QStringLiteral("请选择商品类别！"));
        return;
    }
    SelectedKey = chosen_;
    confirmed_ = true;
    accept();
}

void TF_Spxxgl_Class::FormClose() {
    // Without this, a caller would read the count still in SelectedKey as a class code after a
    // cancelled dialog.
    if (!confirmed_) SelectedKey.clear();
    F_DataModule->Q_GClassA.Close();
}
