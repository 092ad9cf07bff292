/*
 * Runs the dialog that derives one price column from another. The constructor fills the two column
 * combos from the lists of targets and sources; each activation puts the inputs back to their
 * defaults and shows the class name of the current goods row. Saving hands the choices to
 * SetBulkPrices and then refreshes the goods query. That query is shared through F_DataModule, so
 * its current row at the moment of saving decides which class is priced.
 */
#include "masterdata/price_bulk_form.h"

#include "common/data_module.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"
#include "masterdata/price_adjust.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Spxxgl_Pfj* F_Spxxgl_Pfj = nullptr;

namespace {

// The user sees the caption; the field name travels as the item's data, which btnSaveClick reads
// back with currentData().
QComboBox* columnCombo(QWidget* parent, const QString& name, const QList<PriceColumn>& columns) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const PriceColumn& p : columns) c->addItem(p.caption, p.field);
    return c;
}

}  // namespace

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj() : FormBase(QStringLiteral("TF_Spxxgl_Pfj"), QStringLiteral("批量定义批发价")) {
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lClass_ = new QLabel(this);
    lClass_->setObjectName(QStringLiteral("lClass"));
    form->addRow(QStringLiteral("当前类别："), lClass_);
    comJb_ = columnCombo(this, QStringLiteral("comJb"), BulkPriceTargets());
    form->addRow(QStringLiteral("批发价级别："), comJb_);
    auto* formula = new QHBoxLayout;
    comSource_ = columnCombo(this, QStringLiteral("comSource"), BulkPriceSources());
    tXs_ = new QDoubleSpinBox(this);
    tXs_->setObjectName(QStringLiteral("tXs"));
    tXs_->setDecimals(4);
    tXs_->setRange(-9999, 9999);
    tXs_->setToolTip(QStringLiteral("批发价=预设售价 X 0.xxxx 的格式"));
    formula->addWidget(comSource_);
    formula->addWidget(new QLabel(QStringLiteral("X "), this));
    formula->addWidget(tXs_);
    form->addRow(QStringLiteral("批发价="), formula);
    comFw_ = new QComboBox(this);
    comFw_->setObjectName(QStringLiteral("comFw"));
    comFw_->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    form->addRow(QStringLiteral("批发价定义范围："), comFw_);
    v->addLayout(form);
    v->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), [this] { btnSaveClick(); }));
}

void TF_Spxxgl_Pfj::FormActivate() {
    comFw_->setCurrentIndex(0);
    comJb_->setCurrentIndex(0);
    comSource_->setCurrentIndex(0);
    tXs_->setValue(1);
    db::Query& goods = F_DataModule->Q_Goods;
    lClass_->setText(goods.Active() && !goods.IsEmpty() ? goods.FieldByName(QStringLiteral("gc_name")).AsString()
                                                         : QString());
}

void TF_Spxxgl_Pfj::btnSaveClick() {
    db::Query& goods = F_DataModule->Q_Goods;
    // Index 1 is the second entry added in the constructor, so reordering those entries would swap
    // the two scopes.
    const bool all = comFw_->currentIndex() == 1;
    const bool hasRow = goods.Active() && !goods.IsEmpty();
    // Pricing one class needs a goods row to take the class code from; pricing all goods goes on
    // without one, with an empty code and id.
    if (!all && !hasRow) return;
    const QString classCode = hasRow ? goods.FieldByName(QStringLiteral("gc_sn")).AsString() : QString();
    const QString id = hasRow ? goods.FieldByName(QStringLiteral("id")).AsString() : QString();
    if (!SetBulkPrices(comJb_->currentData().toString(), comSource_->currentData().toString(), tXs_->value(),
                       classCode, all)) {
        MsgInfo(QStringLiteral("系数必须大于0！"));
        return;
    }
    ReopenAt(goods, QStringLiteral("id"), id);
    close();
}
