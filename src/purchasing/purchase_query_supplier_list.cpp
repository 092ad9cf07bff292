#include "purchasing/purchase_query_supplier_list.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "purchasing/purchase_query_search_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele = nullptr;

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele()
    : FormBase(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"), QStringLiteral("选择供货商")) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* lay = new QVBoxLayout(frame);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查找供货商(F2)："), frame));
    tkey = new QLineEdit(frame);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    SetNameFieldFilter(tkey);
    search->addWidget(tkey, 1);
    lay->addLayout(search);

    cxGrid = new DataGrid(frame);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&F_DataModule->Q_Ghsxx);
    cxGrid->AddColumn(QStringLiteral("ghs_sn"), QStringLiteral("编号"), 70);
    cxGrid->AddColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 180);
    cxGrid->AddColumn(QStringLiteral("ghs_lxr"), QStringLiteral("联系人"), 70);
    cxGrid->AddColumn(QStringLiteral("ghs_tele"), QStringLiteral("联系电话"), 100);
    cxGrid->AddColumn(QStringLiteral("ghs_address"), QStringLiteral("联系地址"), 180);
    lay->addWidget(cxGrid, 1);

    auto* row = new QHBoxLayout;
    btnModi = NewButton(frame, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));
    btnOK = NewButton(frame, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(frame, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnModi);
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);

    BindKey(Qt::Key_F5, btnOK);
    BindKey(Qt::Key_F9, btnModi);
    connect(tkey, &QLineEdit::textChanged, this, &TF_Cgth_Zdth_Search_GhsSele::tkeyChange);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search_GhsSele::btnOKClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search_GhsSele::btnModiClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid, &DataGrid::RowDoubleClicked, this, &TF_Cgth_Zdth_Search_GhsSele::btnOKClick);
    resize(620, 320);
}

void TF_Cgth_Zdth_Search_GhsSele::FormActivate() {
    OpenGhsListByCk();
    tkey->clear();
    cxGrid->ClearFilter();
    btnModi->setEnabled(IsWindowRegistered(QStringLiteral("TF_Ghsgl_Modi")));
    // Under the supplier box it belongs to.
    if (F_Cgth_Zdth_Search && F_Cgth_Zdth_Search->isVisible()) {
        QWidget* box = F_Cgth_Zdth_Search->tghs;
        move(box->mapToGlobal(QPoint(0, box->height())));
    }
    tkey->setFocus();
}

// The supplier list is shared with the document windows under this one: it stays open.
void TF_Cgth_Zdth_Search_GhsSele::FormClose() {
    cxGrid->ClearFilter();
}

void TF_Cgth_Zdth_Search_GhsSele::tkeyChange() {
    cxGrid->SetQuickFilter(tkey->text().trimmed(),
                           {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"),
                            QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")});
}

void TF_Cgth_Zdth_Search_GhsSele::btnOKClick() {
    const int row = cxGrid->CurrentRow();
    if (row < 0) return;
    if (F_Cgth_Zdth_Search) F_Cgth_Zdth_Search->tghs->setText(cxGrid->Text(row, QStringLiteral("ghs_name")));
    accept();
}

void TF_Cgth_Zdth_Search_GhsSele::btnModiClick() {
    if (cxGrid->CurrentRow() < 0) return;
    FormBase* modify = WindowInstance(QStringLiteral("TF_Ghsgl_Modi"));
    if (!modify) return;
    const QString code = cxGrid->CurrentText(QStringLiteral("ghs_sn"));
    ShowModalForm(modify);
    // The list again, on the same supplier and under the same filter.
    OpenGhsListByCk();
    tkeyChange();
    cxGrid->Locate(QStringLiteral("ghs_sn"), code);
}
