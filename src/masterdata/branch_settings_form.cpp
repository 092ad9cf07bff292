/*
 * Edits the shop's own code and name in the single row of jxc_fd. FormActivate loads the row, or
 * blanks both fields when there is none yet, and btnOK2Click checks them, saves and closes. The
 * export dialog refuses to run until this row exists.
 */
#include "masterdata/branch_settings_form.h"

#include "common/data_module.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Fdsz* F_Fdsz = nullptr;

TF_Fdsz::TF_Fdsz() : FormBase(QStringLiteral("TF_Fdsz"), QStringLiteral("分店名设置")) {
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tsn_ = MakeEdit(this, QStringLiteral("tsn"), 8);
    tname_ = MakeEdit(this, QStringLiteral("tname"), 64);
    SetNameFieldFilter(tsn_);
    SetNameFieldFilter(tname_);
    form->addRow(QStringLiteral("分店编号："), tsn_);
    form->addRow(QStringLiteral("分店名称："), tname_);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("提示：分店编号不能与其他分店编号重复"), this));
    v->addLayout(DialogButtons(this, QStringLiteral("btnOK2"), QStringLiteral("确定(F5)"), [this] { btnOK2Click(); }));
}

void TF_Fdsz::FormActivate() {
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_fd order by id"));
    tsn_->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("fd_sn")).AsString());
    tname_->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("fd_name")).AsString());
}

void TF_Fdsz::btnOK2Click() {
    // Both texts are cleaned before the tests for empty, so input that comes out as nothing is
    // refused like a blank field.
    const QString code = SafeSqlText(Trimmed(tsn_));
    const QString name = SafeSqlText(Trimmed(tname_));
    if (code.isEmpty()) {
        MsgInfo(QStringLiteral("分店编号不能为空，请重新输入！"));
        return;
    }
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("分店名称不能为空，请重新输入！"));
        return;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    // scalar gives an invalid value when the table is empty, so the first save inserts and later
    // ones update, which keeps the table at one row. The update leaves fd_dcrq alone, so a new
    // name does not lose the day of the last export; the insert starts it as empty text.
    if (d.scalar(QStringLiteral("select 1 from jxc_fd limit 1")).isValid())
        d.exec(QStringLiteral("update jxc_fd set fd_sn=?,fd_name=?"), {code, name});
    else
        d.exec(QStringLiteral("insert into jxc_fd (fd_sn,fd_name,fd_dcrq) values (?,?,'')"), {code, name});
    tx.commit();
    MsgInfo(QStringLiteral("保存成功！"));
    close();
}
