/*
 * Fills, checks and saves the warehouse dialog in both its modes. FormActivate resets the fields
 * and, when modifying, loads the warehouse that is current in the shared list Q_Ckxx; its code in
 * code_ then directs the save. btnSaveClick writes the warehouse and the rows that depend on it in
 * one transaction, so they are stored together. After the commit it reopens the list on the saved
 * warehouse.
 */
#include "masterdata/warehouse_edit_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/ui/messages.h"
#include "masterdata/partner_check_tree.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TF_Ckgl_Add* F_Ckgl_Add = nullptr;
TF_Ckgl_Modi* F_Ckgl_Modi = nullptr;

WarehouseEditForm::WarehouseEditForm(const QString& name, const QString& caption, bool modify)
    : FormBase(name, caption), modify_(modify) {
    SetEnterMovesFocus(true);
    auto* main = new QHBoxLayout(this);
    auto* fields = new QGridLayout;
    name_ = MakeEdit(this, QStringLiteral("ck_name"), 32);
    fzr_ = MakeEdit(this, QStringLiteral("ck_fzr"), 16);
    tele_ = MakeEdit(this, QStringLiteral("ck_tele"), 32);
    address_ = MakeEdit(this, QStringLiteral("ck_address"), 32);
    note_ = MakeEdit(this, QStringLiteral("ck_note"), 64);
    AddRow(fields, 0, QStringLiteral("仓库名称："), name_);
    AddRow(fields, 1, QStringLiteral("负  责  人："), fzr_);
    AddRow(fields, 2, QStringLiteral("联系电话："), tele_);
    AddRow(fields, 3, QStringLiteral("仓库地址："), address_);
    AddRow(fields, 4, QStringLiteral("备        注："), note_);
    default_ = new QCheckBox(QStringLiteral("默认仓库"), this);
    default_->setObjectName(QStringLiteral("chkDefault"));
    pos_ = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    pos_->setObjectName(QStringLiteral("chkPos"));
    fields->addWidget(default_, 5, 1);
    fields->addWidget(pos_, 6, 1);
    fields->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"),
                                    [this] { btnSaveClick(); }),
                      7, 0, 1, 2);
    fields->setRowStretch(8, 1);
    main->addLayout(fields);
    // The tree stays empty until FormActivate fills it, so operators added in the meantime appear
    // at the next opening.
    tree_ = new CodeCheckTree(this);
    main->addWidget(tree_);
}

void WarehouseEditForm::FormActivate() {
    const QString root = modify_ ? QStringLiteral("选择负责人") : QStringLiteral("选择操作员");
    tree_->Fill(root, QStringLiteral("select * from jxc_admin order by r_sn"), QStringLiteral("a_name"),
                QStringLiteral("a_sn"));
    // Clears what the last use left behind, since add mode loads nothing over it.
    for (QLineEdit* e : {name_, fzr_, tele_, address_, note_}) e->clear();
    default_->setChecked(false);
    pos_->setChecked(false);
    code_.clear();
    if (modify_) {
        db::Query& list = F_DataModule->Q_Ckxx;
        // On an empty list code_ stays empty, and btnSaveClick then refuses to write.
        if (!list.IsEmpty()) code_ = list.FieldByName(QStringLiteral("ck_sn")).AsString();
        db::Query q(&Db());
        // The fields come from a fresh read of the table by code, not from the list row, which may
        // be older.
        q.Open(QStringLiteral("select * from jxc_ckxx where ck_sn=") + SqlQuote(code_));
        if (!q.IsEmpty()) {
            name_->setText(q.FieldByName(QStringLiteral("ck_name")).AsString());
            fzr_->setText(q.FieldByName(QStringLiteral("ck_fzr")).AsString());
            address_->setText(q.FieldByName(QStringLiteral("ck_address")).AsString());
            tele_->setText(q.FieldByName(QStringLiteral("ck_tele")).AsString());
            note_->setText(q.FieldByName(QStringLiteral("ck_note")).AsString());
            default_->setChecked(q.FieldByName(QStringLiteral("ck_default")).AsBoolean());
            pos_->setChecked(q.FieldByName(QStringLiteral("ck_pos")).AsBoolean());
            // Every stored binding shows ticked, whatever order the list was written in.
            tree_->TickCodes(q.FieldByName(QStringLiteral("ck_asn")).AsString());
        }
    }
    name_->setFocus();
}

void WarehouseEditForm::btnSaveClick() {
    if (modify_ && code_.isEmpty()) return;  // opened on an empty list
    const QString name = Trimmed(name_);
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("仓库名称必须填写！"));
        return;
    }
    // Names and codes of the ticked operators are both stored, in ck_aname and ck_asn.
    // FormActivate restores the ticks from the codes.
    const QString anames = tree_->TickedNames();
    const QString asns = tree_->TickedCodes();
    if (asns.isEmpty()) {
        MsgInfo(modify_ ? QStringLiteral("必须选择负责人！") : QStringLiteral("必须选择操作员！"));
        return;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    // The mark is taken from every warehouse before this one gets its own, so at most one keeps
    // it: if A is default and B is saved ticked, A goes to 0 and B to 1. Saving unticked leaves
    // the others alone. The POS mark works the same way.
    if (default_->isChecked()) ExecSql(QStringLiteral("update jxc_ckxx set ck_default=0"));
    if (pos_->isChecked()) ExecSql(QStringLiteral("update jxc_ckxx set ck_pos=0"));
    // Both statements below name their columns in this order, so a new field must be added at the
    // same place in all three. The insert puts the code in front of these ten values, the update
    // puts it behind them for its where clause.
    const QVariantList values{name,
                              Trimmed(fzr_),
                              anames,
                              asns,
                              Trimmed(tele_),
                              Trimmed(address_),
                              Trimmed(note_),
                              default_->isChecked() ? 1 : 0,
                              pos_->isChecked() ? 1 : 0,
                              GetPyJm(name)};
    QString code = code_;
    if (!modify_) {
        code = GetNewSn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"));
        QVariantList params{code};
        params += values;
        d.exec(QStringLiteral(
                   "insert into jxc_ckxx (ck_sn,ck_name,ck_fzr,ck_aname,ck_asn,ck_tele,ck_address,ck_note,"
                   "ck_default,ck_pos,ck_jm) values (?,?,?,?,?,?,?,?,?,?,?)"),
               params);
        // The new warehouse's row of this month's stock summary.
        ExecSql(
            QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,"
                           "js_xslr,js_xscb) select %1,0,0,ck_sn,0,0,0,0,0,0 from jxc_ckxx where ck_sn=%2")
                .arg(SqlQuote(Today().toString(QStringLiteral("yyyy-MM"))), SqlQuote(code)));
    } else {
        // Read before the update, which would otherwise leave just the new name to compare with.
        const QString old =
            GetSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=") + SqlQuote(code));
        QVariantList params = values;
        params << code;
        d.exec(QStringLiteral(
                   "update jxc_ckxx set ck_name=?,ck_fzr=?,ck_aname=?,ck_asn=?,ck_tele=?,ck_address=?,"
                   "ck_note=?,ck_default=?,ck_pos=?,ck_jm=? where ck_sn=?"),
               params);
        // The ledgers carry the name as it is stored here, so that a renamed warehouse
        // shows one name everywhere.
        if (old != name) {
            // Runs on a real change of name only. Renaming "A" to "B" turns the "A" rows of this
            // code in jxc_goodslist into "B"; jxc_xjyh is matched by the old name alone.
            d.exec(QStringLiteral("update jxc_goodslist set ck_name=? where ck_name=? and ck_sn=?"),
                   {name, old, code});
            d.exec(QStringLiteral("update jxc_xjyh set ck_name=? where ck_name=?"), {name, old});
        }
    }
    tx.commit();
    // Runs the list's current SQL again, so the selection it was opened with is kept. The local
    // code holds the new or the modified warehouse, so Locate serves both modes.
    OpenQuery(F_DataModule->Q_Ckxx, F_DataModule->Q_Ckxx.Sql());
    F_DataModule->Q_Ckxx.Locate(QStringLiteral("ck_sn"), code);
    accept();
}
