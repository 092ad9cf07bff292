/*
 * Collects up to six search texts and hands them to the open list window of the same kind.
 * Activation empties the edits and refills the combos, so a search starts afresh whenever the
 * dialog is activated. Confirming passes the texts to PartnerListForm::filterData, which does the
 * filtering; this dialog runs no search of its own.
 */
#include "masterdata/partner_search_form.h"

#include "common/ui/coded_combo.h"
#include "masterdata/partner_list_form.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TF_Ghsgl_Search* F_Ghsgl_Search = nullptr;
TF_Khgl_Search* F_Khgl_Search = nullptr;

// Supplier and customer dialogs have separate global pointers, so the kind decides which one Form
// is given.
PartnerSearchForm* PartnerSearchFormOf(const PartnerKind& kind) {
    if (kind.customer) return Form(F_Khgl_Search);
    return Form(F_Ghsgl_Search);
}

PartnerSearchForm::PartnerSearchForm(const PartnerKind& kind)
    : FormBase(kind.searchClass, kind.searchCaption), kind_(kind) {
    SetEnterMovesFocus(true);
    // The supplier dialog names its fields after the columns, the customer dialog t + the column.
    auto field = [&kind](const QString& suffix) {
        return kind.customer ? QStringLiteral("t") + suffix : kind.col(suffix);
    };
    auto* grid = new QGridLayout(this);
    name_ = MakeEdit(this, field(QStringLiteral("name")), 64);
    lxr_ = MakeEdit(this, field(QStringLiteral("lxr")), 16);
    tele_ = MakeEdit(this, field(QStringLiteral("tele")), 32);
    address_ = MakeEdit(this, field(QStringLiteral("address")), 64);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("comType"));
    zone_ = new QComboBox(this);
    zone_->setObjectName(QStringLiteral("comZone"));
    AddRow(grid, 0, kind.nameCaption, name_);
    AddRow(grid, 1, QStringLiteral("联系人："), lxr_);
    AddRow(grid, 2, QStringLiteral("联系电话："), tele_);
    AddRow(grid, 3, QStringLiteral("联系地址："), address_);
    AddRow(grid, 4, kind.typeCaption, type_);
    AddRow(grid, 5, QStringLiteral("所属地区："), zone_);
    grid->addLayout(DialogButtons(
                        this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), [this] { btnOKClick(); },
                        QStringLiteral("取消(Esc)")),
                    6, 0, 1, 2);
}

// The combos are filled here rather than in the constructor, so types and zones added since the
// last activation are offered. The type table depends on the kind, while both kinds share the zone
// table.
void PartnerSearchForm::FormActivate() {
    for (QLineEdit* e : {name_, lxr_, tele_, address_}) e->clear();
    if (kind_.customer)
        FillCxComboFromTable(type_, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QString(),
                             QStringLiteral("1"), QStringLiteral("id"));
    else
        FillCxComboFromTable(type_, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QString(),
                             QStringLiteral("1"), QStringLiteral("id"));
    FillCxComboFromTable(zone_, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QString(),
                         QStringLiteral("1"), QStringLiteral("id"));
    // Runs after the filling, since an index can be selected only once the entries exist.
    type_->setCurrentIndex(0);
    zone_->setCurrentIndex(0);
    name_->setFocus();
}

void PartnerSearchForm::btnOKClick() {
    // The order is a contract with filterData, which pairs texts with columns by position: name,
    // contact, phone, address, type, zone. An empty text adds no condition, and six empty ones
    // bring back the full list.
    const QStringList texts{Trimmed(name_),
                            Trimmed(lxr_),
                            Trimmed(tele_),
                            Trimmed(address_),
                            type_->currentText().trimmed(),
                            zone_->currentText().trimmed()};
    // The two list classes are siblings, so the conditional operator finds no common pointer type
    // by itself; casting one side to the base lets the other convert.
    PartnerListForm* list = kind_.customer ? static_cast<PartnerListForm*>(F_Khgl) : F_Ghsgl;
    // The pointer is null while no list window exists; the dialog then closes without filtering.
    if (list) list->filterData(texts);
    accept();
}
