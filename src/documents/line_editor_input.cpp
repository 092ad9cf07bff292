// The line editor's boxes as the operator changes them: each change goes through the line
// arithmetic and the other boxes follow; the unit, the price picker and the history and quote
// rows taken over.
#include "documents/line_editor.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/line_editor_internal.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>

#include <utility>

namespace {

// Routes what the operator types into the shared arithmetic in calc_ and writes the results back.
// A change handler gives its box's number to one LineArithmetic method, then showValues() copies
// the held values into the boxes while pushing_ stops those writes from being taken as new input.
// filling_ silences the same handlers while code loads the editor or resets the unit. A chosen
// unit, history row or quote row enters the same path with a price from the database. The price
// picker reaches its editor through this pointer, set only around the modal call.
LineEditor* priceCaller = nullptr;

}  // namespace

void LineEditor::showExpiry() {
    // Counted from the batch date: a shelf life of 30 days on 31 January gives 2 March, or 1 March
    // in a leap year. A shelf life of 0 shows the batch date itself.
    lgqrq->setText(tscrq->date().addDays(shelfLife_).toString(lineedit::kDateFormat));
}

void LineEditor::showValues(bool force) {
    // Setting a box can call its change handler again. With pushing_ up boxChanged() returns at
    // once, so showing a result starts no second calculation.
    QScopedValueRollback<bool> guard(pushing_, true);
    const LineValues& v = calc_.Values();
    const std::pair<NumberEdit*, double> boxes[] = {{tgpjjj, v.price},    {ttax, v.taxRate},
                                                    {ttaxdj, v.taxPrice}, {tdzl, v.discount},
                                                    {tsl, v.qty},         {tzje, v.total}};
    // A box the operator is typing in keeps its text while it holds the same number.
    for (const auto& [box, value] : boxes)
        if (force || box->Value() != value) box->SetValue(value);
}

// held points at the number calc_ already has for the box; when they are equal, a mere change of
// text such as "5" to "5.0" is ignored. The key-release handlers pass no held value, so they
// recalculate even when the number is the same.
void LineEditor::boxChanged(NumberEdit* box, void (LineArithmetic::*take)(double), const double* held) {
    if (filling_ || pushing_ || (held && box->Value() == *held)) return;
    (calc_.*take)(box->Value());
    showValues();
    showDiscounted();
}

void LineEditor::showDiscounted() {
    if (!kind_.salePricing) return;
    const LineValues& v = calc_.Values();
    // The discount is a factor on the price, not a percentage taken off: 20 at 0.85 shows 17.
    lzhj->setText(db::FormatReal(LineArithmetic::Shown(v.discount * v.price)));
}

// Row 0 of the unit list is the main unit and is priced without a unit name; other units are
// looked up by name. A price text that is empty or not a number counts as 0.
double LineEditor::salePrice(int unitIndex, const QString& unit) const {
    if (kind_.unitPriceByLevel) return UnitLevelPrice(goods_, party_, unitIndex == 0 ? QString() : unit);
    const QString p = unitIndex == 0 ? GetSalePrice(party_, goods_) : GetUnitSalePrice(party_, goods_, unit);
    return p.toDouble();
}

// Null whenever no editor has its price picker open, so the result has to be tested before use.
LineEditor* PriceCallerEditor() {
    return priceCaller;
}

void LineEditor::btnSpsjClick() {
    if (kind_.pricePickerClass.isEmpty()) return;
    FormBase* picker = WindowInstance(kind_.pricePickerClass);
    if (!picker) return;
    tgpjjj->setFocus();
    // Both RunMode and the caller have to be in place before the modal call and are cleared right
    // after it, so the picker must hand over its price while it is still open.
    RunMode = kind_.priceRunMode;
    priceCaller = this;
    ShowModalForm(picker);
    priceCaller = nullptr;
    RunMode.clear();
}

void LineEditor::tslPropertiesChange() {
    boxChanged(tsl, &LineArithmetic::QuantityChanged, &calc_.Values().qty);
}

void LineEditor::comCkPropertiesChange() {
    if (filling_ || !comCk || comCk->currentIndex() < 0) return;
    // The goods' average cost in the warehouse it enters, at the document's date.
    tgpjjj->SetValue(GetAvgCost(goods_, lineWarehouse(), documentDate(ActiveDocHost())));
}

void LineEditor::tgpjjjPropertiesChange() {
    boxChanged(tgpjjj, &LineArithmetic::PriceChanged, &calc_.Values().price);
}

void LineEditor::ttaxPropertiesChange() {
    boxChanged(ttax, &LineArithmetic::TaxRateChanged, &calc_.Values().taxRate);
}

void LineEditor::tdzlPropertiesChange() {
    boxChanged(tdzl, &LineArithmetic::DiscountChanged, &calc_.Values().discount);
}

// The tax price and the total are taken as typed, key by key.
void LineEditor::ttaxdjKeyUp() {
    boxChanged(ttaxdj, &LineArithmetic::TaxPriceKeyReleased);
}

void LineEditor::tzjeKeyUp() {
    boxChanged(tzje, &LineArithmetic::TotalKeyReleased);
}

void LineEditor::comDwChange() {
    // loadLine() and selectFirstUnit() select units with filling_ up; without this test a stored
    // line would lose its own price to a fresh query. Index -1 means no unit is selected.
    if (filling_ || pushing_ || comDw->currentIndex() < 0) return;
    if (kind_.salePricing) {
        // Main unit prices stand in jxc_goods; each other unit has its own row in jxc_goodsdw,
        // found by goods code and unit name.
        const bool main = comDw->currentIndex() == 0;
        const QString retail =
            main ? GetSqlValue(QStringLiteral("select g_lsj from jxc_goods where g_sn=%1").arg(SqlQuote(goods_)))
                 : GetSqlValue(QStringLiteral("select g_lsj from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                                   .arg(SqlQuote(goods_), SqlQuote(comDw->currentText())));
        tlsj->SetValue(retail.isEmpty() ? 0 : retail.toDouble());
        calc_.UnitChosen(salePrice(comDw->currentIndex(), comDw->currentText()));
        showValues();
        showDiscounted();
        return;
    }
    const QString column = kind_.defaultPriceColumn();
    const QString code = SqlQuote(goods_);
    const QString price =
        comDw->currentIndex() == 0
            ? GetSqlValue(QStringLiteral("select %1 from jxc_goods where g_sn=%2").arg(column, code))
            : GetSqlValue(QStringLiteral("select %1 from jxc_goodsdw where g_sn=%2 and dw_name=%3")
                              .arg(column, code, SqlQuote(comDw->currentText())));
    salePrice_ = (comDw->currentIndex() == 0
                      ? GetSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn=%1").arg(code))
                      : GetSqlValue(QStringLiteral("select g_sj from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                                        .arg(code, SqlQuote(comDw->currentText()))))
                     .toDouble();
    // The kind's own proposal takes precedence over the price just queried. For the main unit it
    // gets an empty unit name and a factor of 1.
    if (kind_.proposePrice) {
        const double factor = comDw->currentIndex() == 0 ? 1 : GetUnitFactor(goods_, comDw->currentText());
        calc_.UnitChosen(kind_.proposePrice(goods_, warehouse_, date_,
                                            comDw->currentIndex() == 0 ? QString() : comDw->currentText(), factor));
    } else {
        calc_.UnitChosen(price.toDouble());
    }
    showValues();
}

void LineEditor::tscrqChange() {
    showExpiry();
}

bool LineEditor::tslKeyPress(QKeyEvent* e) {
    // True swallows the key, so a minus sign is refused at any length.
    if (e->text() == QLatin1String("-")) return true;
    const bool printable = !e->text().isEmpty() && e->text().at(0).isPrint();
    // Selected text counts as free room because typing replaces it: 9 characters with 3 selected
    // still accept a key. Backspace and the arrows are not printable and pass.
    return printable && tsl->text().size() - tsl->selectedText().size() >= 9;
}

bool LineEditor::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == tsl) return tslKeyPress(key);
        // The discount rate is typed with at most 4 characters ("0.85").
        if (watched == tdzl && !key->text().isEmpty() && key->text().at(0).isPrint())
            return tdzl->text().size() - tdzl->selectedText().size() >= 4;
    }
    return FormBase::eventFilter(watched, e);
}

void LineEditor::cxGridViewCellDblClick() {
    if (Q_JhLs.IsEmpty()) return;
    const double price = Q_JhLs.FieldByName(kind_.line.price).AsFloat();
    const double qty = Q_JhLs.FieldByName(kind_.line.qty).AsFloat();
    // Resets the unit with filling_ up, so comDwChange() does not query a price that would compete
    // with the row's.
    selectFirstUnit();
    calc_.HistoryRowTaken(price, qty);
    showValues();
}

void LineEditor::cxGrid1ViewCellDblClick() {
    if (Q_Zjbj.IsEmpty()) return;
    selectFirstUnit();
    // Only the price is taken from a quote, whereas a history row also brings its quantity.
    calc_.QuoteRowTaken(Q_Zjbj.FieldByName(QStringLiteral("gb_bj")).AsFloat());
    showValues();
}

void LineEditor::btnCancelClick() {
    close();
}
