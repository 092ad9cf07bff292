/*
 * Collects up to four search texts and passes them to the staff window, which does the filtering.
 * The boxes are emptied at each opening, so a find never starts from the previous one. OK hands
 * over the texts before the dialog closes.
 */
#include "masterdata/staff_search_form.h"

#include "masterdata/partner_util.h"
#include "masterdata/staff_list_form.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TF_User_Search* F_User_Search = nullptr;

TF_User_Search::TF_User_Search() : FormBase(QStringLiteral("TF_User_Search"), QStringLiteral("员工查询")) {
    SetEnterMovesFocus(true);
    auto* grid = new QGridLayout(this);
    name_ = MakeEdit(this, QStringLiteral("tname"), 16);
    duty_ = MakeEdit(this, QStringLiteral("tduty"), 16);
    tele_ = MakeEdit(this, QStringLiteral("ttele"), 32);
    address_ = MakeEdit(this, QStringLiteral("taddress"), 64);
    AddRow(grid, 0, QStringLiteral("员工姓名："), name_);
    AddRow(grid, 1, QStringLiteral("所任职务："), duty_);
    AddRow(grid, 2, QStringLiteral("联系电话："), tele_);
    AddRow(grid, 3, QStringLiteral("联系地址："), address_);
    grid->addLayout(DialogButtons(
                        this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), [this] { btnOKClick(); },
                        QStringLiteral("取消(Esc)")),
                    4, 0, 1, 2);
}

void TF_User_Search::FormActivate() {
    for (QLineEdit* e : {name_, duty_, tele_, address_}) e->clear();
    name_->setFocus();
}

// Texts are trimmed, so a box with just spaces counts as empty, and four empty boxes bring back
// the full list. Without a staff window nothing is filtered, but the dialog still closes.
void TF_User_Search::btnOKClick() {
    if (F_User) F_User->filterData(Trimmed(name_), Trimmed(duty_), Trimmed(tele_), Trimmed(address_));
    accept();
}
