/*
 * Stores a new unit name in jxc_dw under a fresh code. It then refreshes the unit list if that is
 * open and has TF_Dwgl::WriteBack select the name in the calling goods dialog.
 */
#include "masterdata/unit_add_form.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "masterdata/unit_list_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Dwgl_Add* F_Dwgl_Add = nullptr;

TF_Dwgl_Add::TF_Dwgl_Add() : FormBase(QStringLiteral("TF_Dwgl_Add"), QStringLiteral("增加单位")) {
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("单位名称："), this));
    dw_name = new QLineEdit(this);
    dw_name->setObjectName(QStringLiteral("dw_name"));
    dw_name->setMaxLength(32);
    SetNameFieldFilter(dw_name);
    row->addWidget(dw_name, 1);
    lay->addLayout(row);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Dwgl_Add::btnSaveClick);
    resize(300, 0);
}

void TF_Dwgl_Add::FormActivate() {
    dw_name->clear();
    dw_name->setFocus();
}

void TF_Dwgl_Add::btnSaveClick() {
    const QString name = SafeSqlText(dw_name->text().trimmed());
    // Tested after trimming, so a name of spaces is refused and the dialog stays open.
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("单位名称必须填写！"));
        return;
    }
    {
        // The inner block ends the transaction before the list is read again.
        db::Transaction t(Db());
        const QString code = GetNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"));
        Db().exec(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"), {code, name});
        t.commit();
    }
    db::Query& q = F_DataModule->Q_Dw;
    // A closed query is left closed; its user opens it when needed.
    if (q.Active()) {
        q.Close();
        q.Open();
    }
    // Passes the same string that was stored, so the refilled list can contain it.
    TF_Dwgl::WriteBack(name);
    accept();
}
