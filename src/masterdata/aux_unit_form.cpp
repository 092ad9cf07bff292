/*
 * Edits one auxiliary unit of a goods item: its name, its conversion factor to the main unit, a
 * barcode and its prices. FormActivate copies DialogMode into mode_, and from then on mode_
 * decides which goods window stands behind the dialog, whether a row is added or changed, and
 * which tables are searched for duplicates. Saving runs the field checks, then refusal, then
 * writeRow, which writes through the shared query Q_GoodsDw. While filling_ is set, the change
 * handlers ignore what the code itself puts into the fields.
 */
#include "masterdata/aux_unit_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_modify_form.h"
#include "masterdata/goods_queries.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Spxxgl_Dw* F_Spxxgl_Dw = nullptr;

namespace {

const QString kBarcodeUsed = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
const QString kUnitUsed = QStringLiteral("您添加的单位已经存在，不能重复添加！");

// An empty value counts as not found. That works because each query selects the very column it
// matches, and the barcode and unit searched for are not empty.
bool found(const QString& sql) {
    return !GetSqlValue(sql).isEmpty();
}

}  // namespace

TF_Spxxgl_Dw::TF_Spxxgl_Dw() : FormBase(QStringLiteral("TF_Spxxgl_Dw"), QStringLiteral("辅助单位设置")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    ComDw = new QComboBox(this);
    ComDw->setObjectName(QStringLiteral("ComDw"));
    form->addRow(QStringLiteral("单位名称："), ComDw);
    // The object name doubles as the column name: loading, price calculation and writing all pass
    // objectName() on as the field. Renaming an edit would break them.
    auto number = [this](const QString& name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        return e;
    };
    g_zhxs = number(QStringLiteral("g_zhxs"));
    // Four decimals leave room for units smaller than the main one, such as 0.0833 for a twelfth.
    g_zhxs->SetDecimals(4);
    form->addRow(QStringLiteral("转换系数："), g_zhxs);
    g_sptm = new QLineEdit(this);
    g_sptm->setObjectName(QStringLiteral("g_sptm"));
    g_sptm->setMaxLength(64);
    SetNameFieldFilter(g_sptm);
    form->addRow(QStringLiteral("商品条码："), g_sptm);
    g_jj = number(QStringLiteral("g_jj"));
    form->addRow(QStringLiteral("预设进价："), g_jj);
    g_sj = number(QStringLiteral("g_sj"));
    form->addRow(QStringLiteral("预设售价："), g_sj);
    g_lsj = number(QStringLiteral("g_lsj"));
    form->addRow(QStringLiteral("零  售  价："), g_lsj);
    g_sj1 = number(QStringLiteral("g_sj1"));
    form->addRow(QStringLiteral("一级批发价："), g_sj1);
    g_sj2 = number(QStringLiteral("g_sj2"));
    form->addRow(QStringLiteral("二级批发价："), g_sj2);
    g_sj3 = number(QStringLiteral("g_sj3"));
    form->addRow(QStringLiteral("三级批发价："), g_sj3);
    g_sj4 = number(QStringLiteral("g_sj4"));
    form->addRow(QStringLiteral("四级批发价："), g_sj4);
    g_sj5 = number(QStringLiteral("g_sj5"));
    form->addRow(QStringLiteral("五级批发价："), g_sj5);
    lay->addLayout(form);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Dw::btnSaveClick);
    connect(g_zhxs, &QLineEdit::textChanged, this, &TF_Spxxgl_Dw::g_zhxsPropertiesChange);
    connect(ComDw, &QComboBox::currentIndexChanged, this, &TF_Spxxgl_Dw::ComDwChange);
    resize(340, 0);
}

// The last character of the mode tells the window: a mode ending in 2 belongs to F_Spxxgl_Modi,
// any other to F_Spxxgl_Add. The pointer can be null, so callers test it before use.
GoodsEditForm* TF_Spxxgl_Dw::goodsForm() const {
    if (mode_.endsWith(QLatin1Char('2'))) return F_Spxxgl_Modi;
    return F_Spxxgl_Add;
}

void TF_Spxxgl_Dw::FormActivate() {
    mode_ = DialogMode;
    CallerTag = QStringLiteral("spxxgl_dw");
    // Set until the fields are loaded. Otherwise setting the factor would recalculate the prices,
    // and a combo resting on its first item could open the unit window.
    filling_ = true;
    FillComboFromTable(ComDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"),
                       QString::fromUtf8(kNewUnitItem), QString(), QStringLiteral("id desc"));
    NumberEdit* prices[] = {g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj};
    const bool adding = mode_ == QLatin1String("spxxgl_add") || mode_ == QLatin1String("spxxgl_add2");
    db::Query& rows = F_DataModule->Q_GoodsDw;
    // With no row to load, the dialog starts as for a new unit: factor 1, no barcode, all prices
    // 0.
    if (adding || rows.IsEmpty()) {
        rowId_ = 0;
        g_zhxs->SetValue(1);
        g_sptm->clear();
        for (NumberEdit* e : prices) e->SetValue(0);
    } else {
        // Remembered so that writeRow changes this record and refusal can leave it out of the
        // duplicate search.
        rowId_ = rows.FieldByName(QStringLiteral("id")).AsLargeInt();
        g_sptm->setText(rows.FieldByName(QStringLiteral("g_sptm")).AsString());
        g_zhxs->SetValue(rows.FieldByName(QStringLiteral("g_zhxs")).AsFloat());
        for (NumberEdit* e : prices) e->SetValue(rows.FieldByName(e->objectName()).AsFloat());
        ComDw->setCurrentIndex(FindOrAddUnit(ComDw, rows.FieldByName(QStringLiteral("dw_name")).AsString()));
    }
    filling_ = false;
    const bool lsj = StrIsTrue(ParamLsj);
    const bool levels = StrIsTrue(ParamCs013);
    auto* form = findChild<QFormLayout*>();
    // Only the display depends on the parameters. The hidden edits keep their values, and writeRow
    // stores them with the rest.
    form->setRowVisible(g_lsj, lsj);
    for (NumberEdit* e : {g_sj1, g_sj2, g_sj3, g_sj4, g_sj5}) form->setRowVisible(e, levels);
    for (NumberEdit* e : prices) SetAmountEditFormat(e);
    // Comes after the rows are shown or hidden, so that the height fits what is left.
    adjustSize();
    ComDw->setFocus();
}

// While a unit is added in the spxxgl_add mode, its prices follow the factor: at 12 and a main
// unit price of 2.5 the edit shows 30. Each change of the factor recalculates all eight prices and
// so replaces any typed before it; in the other modes the prices are left alone.
void TF_Spxxgl_Dw::g_zhxsPropertiesChange() {
    if (filling_ || mode_ != QLatin1String("spxxgl_add")) return;
    GoodsEditForm* goods = goodsForm();
    if (!goods) return;
    const double factor = g_zhxs->Value();
    for (NumberEdit* e : {g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj})
        e->SetValue(factor * goods->Price(e->objectName()));
}

// The first item is not a unit but the entry that opens the unit window.
void TF_Spxxgl_Dw::ComDwChange() {
    if (filling_ || ComDw->currentIndex() != 0 || ComDw->currentText() != QString::fromUtf8(kNewUnitItem))
        return;
    // The entry is deselected before the window opens, so it does not remain as the chosen unit.
    // The flag keeps this change from entering the handler again.
    filling_ = true;
    ComDw->setCurrentIndex(-1);
    filling_ = false;
    if (FormBase* units = WindowInstance(QStringLiteral("TF_Dwgl"))) ShowModalForm(units);
}

// Returns the message that forbids saving, or an empty string when the unit may be saved. How far
// the search reaches depends on the mode: the operator's scratch rows in jxc_goodsdwtmp, or the
// stored tables.
QString TF_Spxxgl_Dw::refusal(const QString& unit, const QString& barcode) const {
    GoodsEditForm* goods = goodsForm();
    const QString op = SqlQuote(CurOperatorName);
    const QString tm = SqlQuote(barcode);
    const QString dw = SqlQuote(unit);
    const QString mainUnit = goods ? goods->MainUnit() : QString();
    const QString ownBarcode = goods ? goods->Barcode() : QString();
    if (mode_ == QLatin1String("spxxgl_add")) {
        if (unit == mainUnit) return QStringLiteral("辅助单位不能与主单位重复！");
        // An empty barcode is not searched for, so several units may go without one.
        if (!barcode.isEmpty() &&
            found(QStringLiteral("select g_sptm from jxc_goodsdwtmp where g_sptm=%1 and a_name=%2")
                      .arg(tm, op)))
            return kBarcodeUsed;
        if (found(QStringLiteral("select dw_name from jxc_goodsdwtmp where dw_name=%1 and a_name=%2")
                      .arg(dw, op)))
            return kUnitUsed;
    } else if (mode_ == QLatin1String("spxxgl_modi")) {
        // The row being edited is left out by its id; otherwise saving it with an unchanged
        // barcode or unit would find itself and be refused.
        if (!barcode.isEmpty() &&
            found(QStringLiteral("select g_sptm from jxc_goodsdwtmp where g_sptm=%1 and a_name=%2 and id<>%3")
                      .arg(tm, op)
                      .arg(rowId_)))
            return kBarcodeUsed;
        // Only this operator's scratch rows are this item's units.
        if (found(
                QStringLiteral("select dw_name from jxc_goodsdwtmp where dw_name=%1 and a_name=%2 and id<>%3")
                    .arg(dw, op)
                    .arg(rowId_)))
            return kUnitUsed;
    } else {
        const bool adding = mode_ == QLatin1String("spxxgl_add2");
        const QString code = SqlQuote(goods ? goods->ItemCode() : QString());
        // Empty when adding, as there is no record to leave out yet. It is applied to jxc_goodsdw
        // alone, because rowId_ is an id of that table.
        const QString notThis = adding ? QString() : QStringLiteral(" and id<>%1").arg(rowId_);
        // A barcode must be unique over all goods, so it is searched in the unit, goods and extra
        // barcode tables, and also compared with the one now in the goods window.
        if (!barcode.isEmpty() &&
            (barcode == ownBarcode ||
             found(QStringLiteral(
                       "select g_sptm from jxc_goodsdw where g_sptm=%1%2 union select g_sptm from "
                       "jxc_goods where g_sptm=%1 union select g_sptm from jxc_goodstm where g_sptm=%1")
                       .arg(tm, notThis))))
            return kBarcodeUsed;
        // A unit name has to be unique only within its item, so this search is limited to the
        // item's code; another item may use the same name.
        if (unit == mainUnit ||
            found(QStringLiteral("select dw_name from jxc_goodsdw where dw_name=%1 and g_sn=%2%3")
                      .arg(dw, code, notThis)))
            return kUnitUsed;
    }
    return {};
}

void TF_Spxxgl_Dw::writeRow(const QString& unit, const QString& barcode) {
    const bool adding = mode_ == QLatin1String("spxxgl_add") || mode_ == QLatin1String("spxxgl_add2");
    const bool scratch = mode_ == QLatin1String("spxxgl_add");
    // A scratch row gets -1 in place of an item code and is told apart by the operator's name,
    // which is how refusal finds it.
    const QString code = scratch ? QStringLiteral("-1") : goodsForm() ? goodsForm()->ItemCode() : QString();
    WriteQueryRow(F_DataModule->Q_GoodsDw, adding, rowId_, [&](db::Query& rows) {
        // The item code is set only on a new row; a change leaves the row with the item it belongs
        // to.
        if (adding) rows.FieldByName(QStringLiteral("g_sn")).SetAsString(code);
        if (scratch) rows.FieldByName(QStringLiteral("a_name")).SetAsString(CurOperatorName);
        rows.FieldByName(QStringLiteral("dw_name")).SetAsString(unit);
        rows.FieldByName(QStringLiteral("g_sptm")).SetAsString(barcode);
        rows.FieldByName(QStringLiteral("g_zhxs")).SetAsFloat(g_zhxs->Value());
        for (NumberEdit* e : {g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj})
            rows.FieldByName(e->objectName()).SetAsFloat(e->Value());
        // Cost, last purchase price and average cost of the unit start at its purchase price.
        for (const char* f : {"g_cbj", "g_scjj", "g_pjjj"})
            rows.FieldByName(QString::fromLatin1(f)).SetAsFloat(g_jj->Value());
    });
}

void TF_Spxxgl_Dw::btnSaveClick() {
    // Opened on its own, with no goods item behind it: there is nothing to add the unit to.
    if (!GoodsChildModeKnown(mode_)) {
        MsgInfo(kNoGoodsItemMessage);
        return;
    }
    const QString unit = ComDw->currentText();
    const QString barcode = g_sptm->text().trimmed();
    // The entry that opens the unit window is refused here as well, since its text could otherwise
    // be stored as a unit name.
    if (unit.trimmed().isEmpty() || unit == QString::fromUtf8(kNewUnitItem)) {
        MsgInfo(QStringLiteral("商品单位必须填写！"));
        return;
    }
    // The edit itself starts at 1, but a cleared or zero factor would give a unit that holds
    // nothing of the main unit.
    if (g_zhxs->Value() <= 0) {
        MsgInfo(QStringLiteral("转换系数必须大于0！"));
        return;
    }
    // The duplicate search runs last, after the cheaper field checks. Each refusal returns with
    // the dialog open and the entries kept, so the operator can correct them.
    const QString why = refusal(unit.trimmed(), barcode);
    if (!why.isEmpty()) {
        MsgInfo(why);
        return;
    }
    writeRow(unit, barcode);
    close();
}
