/*
 * Lets one goods item's prices, discount, stop flag and special price be edited and saved.
 * FormActivate fills the fields from StoredPriceSettings for the item named in SelectedKey, so
 * that global must be set before the dialog is shown and stay set until btnSaveClick has used it
 * again. The two check boxes control which special-price and period fields can be edited. Saving
 * gathers the fields into a PriceSettings, passes it through CheckPriceSettings and writes it with
 * SavePriceSettings.
 */
#include "masterdata/price_adjust_dialog.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"
#include "masterdata/price_adjust.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

TF_Spxxgl_Tj* F_Spxxgl_Tj = nullptr;

namespace {

// The box rounds to two decimals, so a stored 12.344 shows and reads back as 12.34. That 0.004 is
// below the half fen at which price_adjust counts an amount as changed. Negative values can be
// typed here.
QDoubleSpinBox* amountBox(QWidget* parent, const QString& name) {
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(name);
    b->setDecimals(2);
    b->setRange(-999999999, 999999999);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return b;
}

}  // namespace

TF_Spxxgl_Tj::TF_Spxxgl_Tj() : FormBase(QStringLiteral("TF_Spxxgl_Tj"), QStringLiteral("调价管理")) {
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tsn_ = MakeEdit(this, QStringLiteral("tsn"));
    tname_ = MakeEdit(this, QStringLiteral("tname"));
    // Code and name are for display; saving takes the code from SelectedKey, not from this field.
    tsn_->setEnabled(false);
    tname_->setEnabled(false);
    tjj_ = amountBox(this, QStringLiteral("tjj"));
    tsj_ = amountBox(this, QStringLiteral("tsj"));
    tdzll_ = amountBox(this, QStringLiteral("tdzll"));
    form->addRow(QStringLiteral("商品编号："), tsn_);
    form->addRow(QStringLiteral("商品名称："), tname_);
    form->addRow(QStringLiteral("商品进价："), tjj_);
    form->addRow(QStringLiteral("商品售价："), tsj_);
    auto* discount = new QHBoxLayout;
    discount->addWidget(tdzll_);
    discount->addWidget(new QLabel(QStringLiteral("0.9为9折,1为不打折"), this));
    form->addRow(QStringLiteral("商品折扣："), discount);
    v->addLayout(form);
    chkJy_ = new QCheckBox(QStringLiteral("该商品停止使用"), this);
    chkJy_->setObjectName(QStringLiteral("chkJy"));
    v->addWidget(chkJy_);

    chkTjsp_ = new QCheckBox(QStringLiteral("该商品是特价商品"), this);
    chkTjsp_->setObjectName(QStringLiteral("chkTjsp"));
    // toggled also fires when code changes the tick, which is why FormActivate blocks the signals
    // while loading.
    connect(chkTjsp_, &QCheckBox::toggled, this, &TF_Spxxgl_Tj::chkTjspCheckBoxClick);
    v->addWidget(chkTjsp_);
    auto* group = new QGroupBox(this);
    auto* g = new QGridLayout(group);
    ttj_ = amountBox(group, QStringLiteral("ttj"));
    thyj_ = amountBox(group, QStringLiteral("thyj"));
    g->addWidget(new QLabel(QStringLiteral("商品特价："), group), 0, 0);
    g->addWidget(ttj_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("会员特价："), group), 0, 2);
    g->addWidget(thyj_, 0, 3);
    chkTjqx_ = new QCheckBox(QStringLiteral("该商品有特价期限"), group);
    chkTjqx_->setObjectName(QStringLiteral("chkTjqx"));
    connect(chkTjqx_, &QCheckBox::toggled, this, &TF_Spxxgl_Tj::chkTjqxClick);
    g->addWidget(chkTjqx_, 1, 0, 1, 4);
    tksDate_ = MakeDateEdit(group, QStringLiteral("tksDate"));
    tksTime_ = new QTimeEdit(group);
    tksTime_->setObjectName(QStringLiteral("tksTime"));
    tjsDate_ = MakeDateEdit(group, QStringLiteral("tjsDate"));
    tjsTime_ = new QTimeEdit(group);
    tjsTime_->setObjectName(QStringLiteral("tjsTime"));
    for (QTimeEdit* t : {tksTime_, tjsTime_}) t->setDisplayFormat(QStringLiteral("hh:mm"));
    g->addWidget(new QLabel(QStringLiteral("期限从："), group), 2, 0);
    g->addWidget(tksDate_, 2, 1);
    g->addWidget(tksTime_, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("至："), group), 3, 0);
    g->addWidget(tjsDate_, 3, 1);
    g->addWidget(tjsTime_, 3, 2);
    v->addWidget(group);
    v->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), [this] { btnSaveClick(); }));
}

// Runs with SelectedKey already set by the caller. Fields that depend on a tick box are set here
// directly, because the blocked signals keep the click handlers from doing it.
void TF_Spxxgl_Tj::FormActivate() {
    const PriceSettings s = StoredPriceSettings(SelectedKey);
    tsn_->setText(SelectedKey);
    tname_->setText(GetSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=") + SqlQuote(SelectedKey)));
    tjj_->setValue(s.purchase);
    tsj_->setValue(s.sale);
    tdzll_->setValue(s.discount);
    chkJy_->setChecked(false);
    // Without the blockers, loading a special item would run chkTjspCheckBoxClick and put the sale
    // price into both special prices. They last until the method returns.
    const QSignalBlocker b1(chkTjsp_), b2(chkTjqx_);
    chkTjsp_->setChecked(s.special);
    ttj_->setValue(s.special ? s.specialPrice : 0);
    thyj_->setValue(s.special ? s.memberPrice : 0);
    ttj_->setEnabled(s.special);
    thyj_->setEnabled(s.special);
    chkTjqx_->setEnabled(s.special);
    // A period counts only together with the special flag; otherwise the fields offer today from
    // 00:00 to 23:59, disabled.
    const bool period = s.special && s.period;
    chkTjqx_->setChecked(period);
    tksDate_->setDate(period ? s.start.date() : Today());
    tksTime_->setTime(period ? s.start.time() : QTime(0, 0));
    tjsDate_->setDate(period ? s.end.date() : Today());
    tjsTime_->setTime(period ? s.end.time() : QTime(23, 59));
    enablePeriod(period);
}

void TF_Spxxgl_Tj::enablePeriod(bool on) {
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(tksDate_), static_cast<QWidget*>(tksTime_),
                       static_cast<QWidget*>(tjsDate_), static_cast<QWidget*>(tjsTime_)})
        w->setEnabled(on);
}

// Ticking proposes the sale price now in the dialog, saved or not: with 20.00 typed there, both
// special prices start at 20.00. Unticking sets them to 0. Either way the period starts unticked.
void TF_Spxxgl_Tj::chkTjspCheckBoxClick() {
    const bool on = chkTjsp_->isChecked();
    ttj_->setValue(on ? tsj_->value() : 0);
    thyj_->setValue(on ? tsj_->value() : 0);
    ttj_->setEnabled(on);
    thyj_->setEnabled(on);
    chkTjqx_->setEnabled(on);
    const QSignalBlocker b(chkTjqx_);
    chkTjqx_->setChecked(false);
    // Called directly, since the blocker above keeps chkTjqxClick from running.
    enablePeriod(false);
}

void TF_Spxxgl_Tj::chkTjqxClick() {
    enablePeriod(chkTjqx_->isChecked());
}

void TF_Spxxgl_Tj::btnSaveClick() {
    PriceSettings e;
    e.purchase = tjj_->value();
    e.sale = tsj_->value();
    e.discount = tdzll_->value();
    e.stopped = chkJy_->isChecked();
    e.special = chkTjsp_->isChecked();
    // Special prices and period are dropped unless the special box is ticked, whatever the
    // disabled fields hold.
    e.specialPrice = e.special ? ttj_->value() : 0;
    e.memberPrice = e.special ? thyj_->value() : 0;
    e.period = e.special && chkTjqx_->isChecked();
    // Both times are filled in even without a period; e.period tells whether they apply.
    e.start = QDateTime(tksDate_->date(), tksTime_->time());
    e.end = QDateTime(tjsDate_->date(), tjsTime_->time());
    const QString refusal = CheckPriceSettings(e);
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        // The dialog stays open with the entries intact, so they can be corrected.
        return;
    }
    SavePriceSettings(SelectedKey, e);
    close();
}
