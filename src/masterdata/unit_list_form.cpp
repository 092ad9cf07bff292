/*
 * Lists the units of jxc_dw through the shared query Q_Dw, and adds, deletes or chooses one. The
 * result goes to the goods dialog that CallerTag names, by way of WriteBack. CallerTag must
 * therefore keep its value while this window and the add dialog are open. FormActivate rereads the
 * query and FormClose closes it.
 */
#include "masterdata/unit_list_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_modify_form.h"
#include "masterdata/unit_add_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TF_Dwgl* F_Dwgl = nullptr;

TF_Dwgl::TF_Dwgl() : FormBase(QStringLiteral("TF_Dwgl"), QStringLiteral("单位管理")) {
    auto* lay = new QVBoxLayout(this);
    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&F_DataModule->Q_Dw);
    cxGrid->AddColumn(QStringLiteral("dw_sn"), QStringLiteral("编号"), 90);
    cxGrid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位名称"), 160);
    cxGrid->SetAutoColumnWidth(true);
    lay->addWidget(cxGrid, 1);
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    QHBoxLayout* bar = AddButtonRow(lay, {btnOK, btnExit});
    // Inserting at 0 and 1 puts Add and Delete to the left of what the row already holds.
    bar->insertWidget(0, btnAdd);
    bar->insertWidget(1, btnDel);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Dwgl::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Dwgl::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Dwgl::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid, &DataGrid::RowDoubleClicked, this, &TF_Dwgl::btnOKClick);
    resize(320, 380);
}

void TF_Dwgl::FormActivate() {
    F_DataModule->Q_Dw.Close();
    F_DataModule->Q_Dw.Open();
}

void TF_Dwgl::FormClose() {
    F_DataModule->Q_Dw.Close();
}

void TF_Dwgl::WriteBack(const QString& unit) {
    // The casts give both branches the common base type that the conditional needs. With
    // "spxxgl_modi" the modify dialog is updated; a tag that matches neither text gives null and
    // nothing is written.
    GoodsEditForm* goods =
        CallerTag == QLatin1String("spxxgl_add")    ? static_cast<GoodsEditForm*>(F_Spxxgl_Add)
        : CallerTag == QLatin1String("spxxgl_modi") ? static_cast<GoodsEditForm*>(F_Spxxgl_Modi)
                                                    : nullptr;
    if (!goods) return;
    // The list is refilled first, so that a unit just added is there to be selected.
    goods->FillUnits();
    goods->SelectUnit(unit);
}

void TF_Dwgl::btnAddClick() {
    // The add dialog reopens the query and writes back by itself, so nothing is left to do after
    // it.
    ShowModalForm(Form(F_Dwgl_Add));
}

void TF_Dwgl::btnDelClick() {
    db::Query& q = F_DataModule->Q_Dw;
    if (q.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除该单位信息吗！"))) return;
    // Goods that use the unit keep its name.
    ExecSql(QStringLiteral("delete from jxc_dw where dw_sn=%1")
                .arg(SqlQuote(q.FieldByName(QStringLiteral("dw_sn")).AsString())));
    q.Close();
    q.Open();
    // Deleting reaches the goods dialog at once, even if the window is then left with Exit. It
    // gets the unit the reopened query stands on, or an empty text when the last unit is gone.
    WriteBack(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("dw_name")).AsString());
}

// Also runs on a double click. Exit closes the window without choosing a unit.
void TF_Dwgl::btnOKClick() {
    db::Query& q = F_DataModule->Q_Dw;
    WriteBack(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("dw_name")).AsString());
    accept();
}
