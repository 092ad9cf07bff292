/*
 * Lets the user pick a customer and writes a new supplier row from it. FormActivate loads the
 * customers into the shared query Q_Khxx, the search box filters the grid, and saveValue copies
 * the current row into jxc_ghsxx. The supplier list is then reopened on the new row, and closing
 * the dialog closes the customer query.
 */
#include "masterdata/supplier_copy_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Ghsgl_Copy* F_Ghsgl_Copy = nullptr;

namespace {
db::Query& customers() {
    return F_DataModule->Q_Khxx;
}
}  // namespace

TF_Ghsgl_Copy::TF_Ghsgl_Copy()
    : FormBase(QStringLiteral("TF_Ghsgl_Copy"), QStringLiteral("复制客户资料到供货商信息")) {
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入客户信息查找："), this));
    key_ = MakeEdit(this, QStringLiteral("tkey"), 64);
    SetNameFieldFilter(key_);
    // The grid is created further down, which works because the lambda reads grid_ when the text
    // changes, not when it is connected.
    connect(key_, &QLineEdit::textChanged, this, [this] {
        grid_->SetQuickFilter(Trimmed(key_), {QStringLiteral("kh_jm"), QStringLiteral("kh_name"),
                                              QStringLiteral("kh_lxr"), QStringLiteral("kh_tele")});
    });
    row->addWidget(key_, 1);
    main->addLayout(row);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->AddColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160);
    grid_->AddColumn(QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70);
    grid_->AddColumn(QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100);
    grid_->AddColumn(QStringLiteral("kh_address"), QStringLiteral("联系地址"), 140);
    grid_->AddColumn(QStringLiteral("kt_name"), QStringLiteral("客户类型"), 80);
    grid_->AddColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 80);
    grid_->SetQuery(&customers());
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { saveValue(); });
    main->addWidget(grid_, 1);
    main->addLayout(
        DialogButtons(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), [this] { saveValue(); }));
    resize(720, 460);
}

void TF_Ghsgl_Copy::FormActivate() {
    // The kh_forbid condition keeps disabled customers out. It also guarantees a where clause, so
    // the warehouse binding can be added with "and".
    QString sql = QStringLiteral("select * from jxc_khxx where kh_forbid=0");
    if (WarehouseBindingApplies()) sql += QStringLiteral(" and ") + WarehouseBindingSql();
    OpenQuery(customers(), sql + QStringLiteral(" order by id"));
}

void TF_Ghsgl_Copy::FormClose() {
    customers().Close();
}

void TF_Ghsgl_Copy::saveValue() {
    // With no row chosen there is nothing to copy, and confirming just closes the dialog.
    if (grid_->CurrentRow() < 0) {
        close();
        return;
    }
    db::Query& k = customers();
    auto text = [&k](const char* field) { return k.FieldByName(QLatin1String(field)).AsString(); };
    const QString name = text("kh_name");
    // Supplier names are compared exactly. On a match the dialog stays open, so that another
    // customer can be picked.
    if (!GetSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_name=") + SqlQuote(name))
             .isEmpty()) {
        MsgInfo(QStringLiteral("供货商已经存在！"));
        return;
    }
    // A customer's type is his price level, no supplier type: the copy takes the supplier
    // type marked default, else none, as a new supplier does.
    const QString type =
        GetSqlValue(QStringLiteral("select gt_name from jxc_ghstype where gt_default<>0 order by id limit 1"));
    // The new code is drawn inside the same transaction as the insert that uses it.
    db::Transaction tx(Db());
    const QString code = GetNewSn(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"));
    // Eleven values are bound and the last four columns are set to 0, so a copied supplier starts
    // neither default nor disabled. The short code is made anew from the name, not taken from
    // kh_jm.
    Db().exec(
        QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_note,"
                       "gt_name,z_name,ck_sn,ck_name,ghs_default,ghs_forbid,ghs_lwje,ghs_pl) "
                       "values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0)"),
        {code, name, GetPyJm(name), text("kh_lxr"), text("kh_tele"), text("kh_address"), text("kh_note"),
         type, text("z_name"), text("ck_sn"), text("ck_name")});
    tx.commit();
    // Reopened after the commit and placed on the new code, so the supplier list shows the copy at
    // once.
    ReopenAt(F_DataModule->Q_Ghsxx, QStringLiteral("ghs_sn"), code);
    close();
}
