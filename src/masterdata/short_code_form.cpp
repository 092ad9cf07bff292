/*
 * Edits the short code of the current row of Q_Goods. FormActivate copies the row's id and code
 * into the form, and btnSaveClick updates by that id, rereads the list and uses the code to return
 * to the same item.
 */
#include "masterdata/short_code_form.h"

#include "common/data_module.h"
#include "common/text_format.h"
#include "common/ui/dialog_buttons.h"
#include "masterdata/goods_queries.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Spxxgl_JmModi* F_Spxxgl_JmModi = nullptr;

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi()
    : FormBase(QStringLiteral("TF_Spxxgl_JmModi"), QStringLiteral("简码修改")) {
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    lName->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(QStringLiteral("商品名称："), lName);
    g_jm = new QLineEdit(this);
    g_jm->setObjectName(QStringLiteral("g_jm"));
    g_jm->setMaxLength(20);
    SetNameFieldFilter(g_jm);
    form->addRow(QStringLiteral("名称简码："), g_jm);
    lay->addLayout(form);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_JmModi::btnSaveClick);
    resize(320, 0);
}

void TF_Spxxgl_JmModi::FormActivate() {
    db::Query& goods = F_DataModule->Q_Goods;
    const bool some = goods.Active() && !goods.IsEmpty();
    // An id of 0 stands for a closed or empty goods list and makes btnSaveClick do nothing.
    id_ = some ? goods.FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
    code_ = some ? goods.FieldByName(QStringLiteral("g_sn")).AsString() : QString();
    lName->setText(some ? goods.FieldByName(QStringLiteral("g_name")).AsString() : QString());
    g_jm->setText(some ? goods.FieldByName(QStringLiteral("g_jm")).AsString() : QString());
    g_jm->setFocus();
    g_jm->selectAll();
}

void TF_Spxxgl_JmModi::btnSaveClick() {
    if (!id_) return;
    // Stored trimmed and in capitals: " abc " becomes "ABC". An empty input is accepted and clears
    // the code.
    const QString jm = SafeNoteText(g_jm->text().trimmed().toUpper());
    {
        // The block ends the transaction object's life before the list is reopened, so the reread
        // sees the committed code.
        db::Transaction t(Db());
        Db().exec(QStringLiteral("update jxc_goods set g_jm=? where id=?"), {jm, id_});
        t.commit();
    }
    ReopenQuery(F_DataModule->Q_Goods);
    // The item is found by the code taken on activation, not by the query's position after
    // reopening.
    F_DataModule->Q_Goods.Locate(QStringLiteral("g_sn"), code_);
    accept();
}
