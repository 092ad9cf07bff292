/*
 * Lists the customer levels from jxc_khtype, lets the user rename the current one in a second
 * dialog, and passes the chosen one to the customer dialog that opened the window. The list, the
 * rename dialog and the hand-back share the query Q_Khtype and its current row. CallerTag decides
 * which customer dialog, if any, receives the choice.
 */
#include "masterdata/partner_type_level_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_type_rename_form.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

TF_Khgl_Type* F_Khgl_Type = nullptr;

namespace {
db::Query& levels() {
    return F_DataModule->Q_Khtype;
}
}  // namespace

TF_Khgl_Type::TF_Khgl_Type() : FormBase(QStringLiteral("TF_Khgl_Type"), QStringLiteral("客户类型")) {
    auto* main = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->AddColumn(QStringLiteral("kt_sn"), QStringLiteral("类型编号"), 80);
    grid_->AddColumn(QStringLiteral("kt_name"), QStringLiteral("类型名称"), 140);
    // The grid is tied to the query before it holds data; FormActivate opens it.
    grid_->SetQuery(&levels());
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btnOKClick(); });
    main->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    QAbstractButton* modi = MakeButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    QAbstractButton* ok = MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
    QAbstractButton* exit = MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    connect(modi, &QAbstractButton::clicked, this, [this] { btnModiClick(); });
    connect(ok, &QAbstractButton::clicked, this, [this] { btnOKClick(); });
    connect(exit, &QAbstractButton::clicked, this, [this] { close(); });
    for (QAbstractButton* b : {modi, ok, exit}) buttons->addWidget(b);
    main->addLayout(buttons);
    resize(360, 340);
}

void TF_Khgl_Type::FormActivate() {
    OpenQuery(levels(), QStringLiteral("select * from jxc_khtype order by id"));
}

void TF_Khgl_Type::FormClose() {
    levels().Close();
}

// The rename dialog works on the current row of this same query, so there must be one.
void TF_Khgl_Type::btnModiClick() {
    if (levels().IsEmpty()) return;
    ShowModalForm(Form(F_Khgl_Type_Sele));
}

// The name is read before close(), because FormClose closes the query. An empty list passes on an
// empty name.
void TF_Khgl_Type::btnOKClick() {
    const QString level =
        levels().IsEmpty() ? QString() : levels().FieldByName(QStringLiteral("kt_name")).AsString();
    PartnerEditForm* caller = nullptr;
    if (CallerTag == QLatin1String("khgl_add")) caller = ExistingPartnerForm(CustomerKind(), false);
    if (CallerTag == QLatin1String("khgl_modi")) {
        // A retail customer's level is not changed from here; its list stays selectable.
        db::Query& customers = CustomerKind().list();
        // The field may be read only from an open list with a row in it; if it is closed or empty,
        // the customer does not count as retail and the level is handed over.
        const bool retail =
            customers.Active() && !customers.IsEmpty() &&
            customers.FieldByName(QStringLiteral("kt_sn")).AsString() == QLatin1String("1000");
        if (!retail) caller = ExistingPartnerForm(CustomerKind(), true);
    }
    // caller is null for an unknown tag or a retail customer; the window then closes without
    // changing a dialog.
    if (caller) caller->RefillTypes(level);
    close();
}
