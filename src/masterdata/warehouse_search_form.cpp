/*
 * Collects up to four criteria and reopens the shared query Q_Ckxx with them, so the warehouse
 * list bound to it shows the matches. Blank fields add no condition, filled ones must all match,
 * and the dialog then closes as accepted.
 */
#include "masterdata/warehouse_search_form.h"

#include "common/data_module.h"
#include "common/text_format.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TF_Ckgl_Search* F_Ckgl_Search = nullptr;

TF_Ckgl_Search::TF_Ckgl_Search() : FormBase(QStringLiteral("TF_Ckgl_Search"), QStringLiteral("仓库查找")) {
    SetEnterMovesFocus(true);
    auto* grid = new QGridLayout(this);
    name_ = MakeEdit(this, QStringLiteral("tname"), 32);
    fzr_ = MakeEdit(this, QStringLiteral("tfzr"), 16);
    tele_ = MakeEdit(this, QStringLiteral("ttele"), 32);
    address_ = MakeEdit(this, QStringLiteral("taddress"), 32);
    AddRow(grid, 0, QStringLiteral("仓库名称："), name_);
    AddRow(grid, 1, QStringLiteral("负  责  人："), fzr_);
    AddRow(grid, 2, QStringLiteral("联系电话："), tele_);
    AddRow(grid, 3, QStringLiteral("仓库地址："), address_);
    grid->addLayout(DialogButtons(
                        this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), [this] { btnOKClick(); },
                        QStringLiteral("取消(Esc)")),
                    4, 0, 1, 2);
}

void TF_Ckgl_Search::btnOKClick() {
    // Wraps the trimmed field text in % signs, so a part of the value is enough to match.
    auto like = [](const QLineEdit* e) {
        return SqlQuote(QLatin1Char('%') + SafeSqlText(Trimmed(e)) + QLatin1Char('%'));
    };
    QString where = QStringLiteral("1=1 ");
    // A name is looked for in ck_jm as well; the brackets keep that "or" from loosening the
    // conditions joined after it.
    if (!Trimmed(name_).isEmpty())
        where += QStringLiteral(" and (ck_name like %1 or ck_jm like %1) ").arg(like(name_));
    if (!Trimmed(fzr_).isEmpty()) where += QStringLiteral(" and ck_fzr like %1 ").arg(like(fzr_));
    if (!Trimmed(tele_).isEmpty()) where += QStringLiteral(" and ck_tele like %1 ").arg(like(tele_));
    if (!Trimmed(address_).isEmpty()) where += QStringLiteral(" and ck_address like %1 ").arg(like(address_));
    // The highest id comes first here, while the list's own keyword search orders by ascending id.
    OpenQuery(F_DataModule->Q_Ckxx,
              QStringLiteral("select * from jxc_ckxx where ") + where + QStringLiteral(" order by id desc"));
    accept();
}
