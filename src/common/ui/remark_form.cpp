/*
 * Offers remarks to put into a document's remark field, from the presets on the first tab or from
 * notes already entered on the second. ShowRemarkDialog opens it for a caller; btnOKClick takes
 * the text of the current row on the visible tab and writes it to target. Both queries are open
 * only between FormActivate and FormClose. Q_Djbz is shared: the grid shows it, the editor posts
 * into it and btnDelClick deletes from it.
 */
#include "common/ui/remark_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/caller_dialog.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/remark_edit_form.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Djbz* F_Djbz = nullptr;

TF_Djbz::TF_Djbz()
    : FormBase(QStringLiteral("TF_Djbz"), QStringLiteral("单据备注信息设置")),
      Q_Djbz(&Db(), QStringLiteral("Q_Djbz")),
      Q_DjbzLs(&Db(), QStringLiteral("Q_DjbzLs")) {
    gridDjbz = new DataGrid(this);
    gridDjbz->setObjectName(QStringLiteral("gridDjbz"));
    gridDjbz->AddColumn(QStringLiteral("dj_sn"), QStringLiteral("编号"), 80);
    gridDjbz->AddColumn(QStringLiteral("dj_name"), QStringLiteral("内容"), 300);
    gridDjbz->SetQuery(&Q_Djbz);
    gridDjbzLs = new DataGrid(this);
    gridDjbzLs->setObjectName(QStringLiteral("gridDjbzLs"));
    gridDjbzLs->AddColumn(QStringLiteral("j_note"), QStringLiteral("内容"), 380);
    gridDjbzLs->SetRowNumbers(true);
    gridDjbzLs->SetQuery(&Q_DjbzLs);

    pcDjbz = new QTabWidget(this);
    pcDjbz->setObjectName(QStringLiteral("pcDjbz"));
    pcDjbz->setTabPosition(QTabWidget::South);
    pcDjbz->addTab(gridDjbz, QStringLiteral("单据常用备注信息"));
    pcDjbz->addTab(gridDjbzLs, QStringLiteral("单据备注录入历史"));

    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("新增"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDel}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pcDjbz, 1);
    lay->addLayout(buttons);
    resize(480, 360);

    connect(btnAdd, &QPushButton::clicked, this, &TF_Djbz::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Djbz::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Djbz::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Djbz::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Djbz::close);
    // A preset can be double-clicked only while its tab is in front, so btnOKClick then takes its
    // first branch.
    connect(gridDjbz, &DataGrid::RowDoubleClicked, this, &TF_Djbz::btnOKClick);
}

// Starts on the presets at each opening and runs both queries again, so changes made since the
// last time are shown.
void TF_Djbz::FormActivate() {
    pcDjbz->setCurrentIndex(0);
    OpenQuery(Q_Djbz, QStringLiteral("select *  from jxc_djbz order by id"));
    OpenQuery(Q_DjbzLs, QStringLiteral("select j_note  from jxc_jhd where j_note<>'' order by id limit 10"));
}

void TF_Djbz::FormClose() {
    Q_Djbz.Close();
    Q_DjbzLs.Close();
}

void TF_Djbz::btnAddClick() {
    openEditor(QStringLiteral("1"));
}

void TF_Djbz::btnModiClick() {
    // Without a current row there is no record for the editor to load, so nothing opens.
    if (gridDjbz->CurrentRow() >= 0) openEditor(QStringLiteral("2"));
}

// The editor posts into Q_Djbz, so the list shows the change when it closes.
void TF_Djbz::openEditor(const QString& flag) {
    TF_Djbz_Add* editor = Form(F_Djbz_Add);
    // Flag and query must be in place before the window is shown, because the editor's
    // FormActivate reads them. The pointer refers to this dialog's own member, which stays the
    // owner.
    editor->btnFlag = flag;
    editor->presets = &Q_Djbz;
    ShowModalForm(editor);
}

void TF_Djbz::btnDelClick() {
    // The row is checked before the question, so an empty list asks nothing.
    if (gridDjbz->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前备注信息吗！"))) return;
    db::Transaction t(Db());
    Q_Djbz.Delete();
    t.commit();
}

// The visible tab decides which grid is read. Without a current row the text stays empty, and that
// empty text replaces the caller's remark.
void TF_Djbz::btnOKClick() {
    QString text;
    if (pcDjbz->currentIndex() == 0) {
        if (gridDjbz->CurrentRow() >= 0) text = gridDjbz->CurrentText(QStringLiteral("dj_name"));
    } else if (gridDjbzLs->CurrentRow() >= 0) {
        text = gridDjbzLs->CurrentText(QStringLiteral("j_note"));
    }
    // target is a QPointer and turns null if the caller's field is destroyed while the dialog is
    // open.
    if (target) target->setText(text);
    accept();
}

void ShowRemarkDialog(const QString& callerTag, QLineEdit* tnote) {
    ShowForCaller(F_Djbz, callerTag, tnote);
}
