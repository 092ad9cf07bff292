/*
 * Renames the customer level that is current in Q_Khtype and carries the new name into the
 * customers that hold it. FormActivate remembers the old name, and btnSaveClick compares with it
 * to decide whether the customers need touching. The row under the query's cursor must stay the
 * same between the two.
 */
#include "masterdata/partner_type_rename_form.h"

#include "common/data_module.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TF_Khgl_Type_Sele* F_Khgl_Type_Sele = nullptr;

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele()
    : FormBase(QStringLiteral("TF_Khgl_Type_Sele"), QStringLiteral("客户类型修改")) {
    auto* grid = new QGridLayout(this);
    name_ = MakeEdit(this, QStringLiteral("tname"), 16);
    AddRow(grid, 0, QStringLiteral("类型名称："), name_);
    grid->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"),
                                  [this] { btnSaveClick(); }),
                    1, 0, 1, 2);
}

// With no current level the box is empty, and btnSaveClick then writes nothing.
void TF_Khgl_Type_Sele::FormActivate() {
    db::Query& q = F_DataModule->Q_Khtype;
    old_ = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("kt_name")).AsString();
    name_->setText(old_);
    name_->setFocus();
}

void TF_Khgl_Type_Sele::btnSaveClick() {
    const QString typed = Trimmed(name_);
    if (typed.isEmpty()) {
        MsgInfo(QStringLiteral("级别名称必须填写！"));
        return;
    }
    db::Query& q = F_DataModule->Q_Khtype;
    if (q.IsEmpty()) return;
    const QString name = SafeSqlText(typed);
    // The code is read before the query is reopened, as it serves both the customers' update and
    // the search for the row afterwards.
    const QString code = q.FieldByName(QStringLiteral("kt_sn")).AsString();
    // Level and customers change in one transaction, so that the copied names cannot part from the
    // level's own.
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_khtype set kt_name=? where id=?"),
              {name, q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    // The customers' copy of the name follows the level they hold, whatever copy they kept.
    if (name != old_) Db().exec(QStringLiteral("update jxc_khxx set kt_name=? where kt_sn=?"), {name, code});
    tx.commit();
    // Reopening loses the cursor's place, so the row is found again by its code, which renaming
    // leaves alone.
    OpenQuery(q, q.Sql());
    q.Locate(QStringLiteral("kt_sn"), code);
    // An open customer list still shows the old copies and is read again; when the name is
    // unchanged this is spared.
    if (name != old_ && F_DataModule->Q_Khxx.Active()) ReopenAt(F_DataModule->Q_Khxx);
    accept();
}
