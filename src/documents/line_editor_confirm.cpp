// The line editor's confirmation (OK): the quantity held against the stock, the selling rules,
// then the line written to its table in one transaction and the list it belongs to refreshed.
#include "documents/line_editor.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/kind_parts.h"
#include "documents/line_editor_internal.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/number_reader.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "posting/goods_ledger.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// Two decimals, halves away from zero, nothing added: how prices are compared.
double round2(double v) {
    // std::round takes halves away from zero in both directions: 2.125 becomes 212.5, then 213,
    // then 2.13, and -2.125 becomes -2.13.
    return std::round(v * 100) / 100;
}

}  // namespace

// The stock check, the selling rules and the write all take their factor from here, so the
// quantity that was checked is the quantity that gets stored.
LineEditor::UnitChoice LineEditor::unitChoice() const {
    // The unit: the one chosen; an edited line whose own unit the box does not offer (an
    // auxiliary unit with auxiliary units off, a unit since removed) keeps it, with the
    // factor and barcode it was stored with.
    UnitChoice u;
    u.unit = comDw->currentIndex() >= 0 ? comDw->currentText() : QString();
    // All three conditions are needed: a new line has no row, and a row stored without a unit has
    // nothing to keep, so both go through the lookup with whatever the box shows.
    if (comDw->currentIndex() < 0 && rowId_ != 0 && !storedUnit_.isEmpty()) {
        u.unit = storedUnit_;
        u.barcode = storedBarcode_;
        u.factor = storedFactor_;
    } else {
        u.barcode = GetUnitBarcode(goods_, u.unit);
        // With ParamFzdw off the factor is 1 whatever the unit. For a unit of 12, a quantity of 3
        // counts as 36 main units when it is on and as 3 when it is off.
        u.factor = StrIsTrue(ParamFzdw) ? GetUnitFactor(goods_, u.unit) : 1;
    }
    return u;
}

// The quantity is tested before holdsStock, so kinds that hold no stock still refuse zero and
// negative quantities here.
bool LineEditor::stockAllows() {
    if (calc_.Values().qty <= 0) {
        // The separate text for zero is used only when the kind has one; a negative quantity gets
        // qtyRefusal.
        MsgInfo(calc_.Values().qty == 0 && !kind_.zeroQtyRefusal.isEmpty() ? kind_.zeroQtyRefusal
                                                                           : kind_.qtyRefusal);
        tsl->setFocus();
        return false;
    }
    if (!kind_.holdsStock) return true;
    // Both sides are in the main unit. The small allowance absorbs binary fractions: 3 times a
    // factor of 0.1 gives slightly more than 0.3 and must still fit a stock of 0.3.
    if (calc_.Values().qty * unitChoice().factor <= stock_ + 1e-9) return true;
    // A shortage is refused outright by the kind or by ParamKc; otherwise the operator decides,
    // and a declined question counts as a refusal.
    if (kind_.stockAlwaysRefuses || ParamKc == QLatin1String("0") || ParamKc == QLatin1String("False")) {
        MsgInfo(kind_.stockRefusal);
        return false;
    }
    return MsgAsk(kind_.stockQuestion);
}

QString LineEditor::lineWarehouse() const {
    // The box counts only when the kind has one and something is chosen in it; in every other case
    // the line goes to the document's warehouse.
    if (comCk && comCk->currentIndex() >= 0) return GetComboCode(comCk, comCk->currentIndex());
    return warehouse_;
}

// Hard refusals and questions are mixed in a fixed order, and the first refusal or declined
// question ends the check. The database is only read here, so stopping at any point leaves nothing
// to undo.
bool LineEditor::saleRulesAllow() {
    const LineValues& v = calc_.Values();
    if (v.discount <= 0) {
        MsgInfo(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    if (v.qty == 0) {
        MsgInfo(QStringLiteral("数量不能为0，重新输入！"));
        tsl->setFocus();
        return false;
    }
    // The discount is a multiplier, 1 being the full price: with ParamZdzk at 0.8, a discount of
    // 0.75 is refused and 0.8 passes. An empty or non-numeric setting reads as 0 and sets no
    // floor.
    if (v.discount < ParamZdzk.toDouble() - 1e-9) {
        MsgInfo(QStringLiteral("商品的最低折扣为：“%1”，\r\n\r\n打折率不能低于最低折扣！").arg(ParamZdzk));
        return false;
    }
    const bool negativeStock = !KindFlagOff(ParamKc);
    const double factor = unitChoice().factor;
    const double base = v.qty * factor;
    bool negativeAccepted = false;
    if (kind_.holdsStock && base > stock_ + 1e-9) {
        if (!negativeStock) {
            MsgInfo(QStringLiteral("库存数量小于销售数量，不能出库！"));
            return false;
        }
        if (!MsgAsk(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"))) return false;
        // Remembered so that the batch check below does not ask about negative stock a second
        // time.
        negativeAccepted = true;
    }
    // The line may fit the stock alone and still exceed it together with other lines drawing on
    // the same batch, so their quantities are added before comparing.
    if (kind_.holdsStock && !negativeAccepted) {
        // The batch's quantity on the operator's other lines (staged, or of the document).
        const QString batch = tscrq->date().toString(lineedit::kDateFormat);
        // Formatted as writeLine formats the batch date it stores, because the queries below match
        // the date by equality.
        QVariant taken;
        DocHost* host = ActiveDocHost();
        if (mode_ == Mode::Add || mode_ == Mode::Staged) {
            // The edited row is left out, since its new quantity is already in base. With a stock
            // of 10, a line changed from 6 to 8 and another line of 1, the sum is 9 and fits;
            // counting the stored 6 too would give 15.
            taken = Db().scalar(QStringLiteral("select sum(ts_zsl) from jxc_tempspxf2 where g_sn=?1 and t_scrq=?2 and "
                                               "a_name=?3 and id<>?4"),
                                {goods_, batch, CurOperatorName, rowId_});
        } else if (host && (mode_ == Mode::Entry || mode_ == Mode::New)) {
            // Table and column names come from the kind and are put into the text; the values are
            // bound as parameters.
            taken = Db().scalar(QStringLiteral("select sum(%1) from %2 where g_sn=?1 and %3=?2 and %4=?3 and "
                                               "a_name=?4 and id<>?5")
                                    .arg(kind_.line.baseQty, kind_.lineTable, kind_.key, kind_.line.batchDate),
                                {goods_, host->EntryNumber(), batch, CurOperatorName, rowId_});
        } else if (host && mode_ == Mode::Pending) {
            const QString number = host->PendingLines().FieldByName(kind_.key).AsString();
            // Unlike the two queries above, this one has no operator condition: lines of the
            // pending document count whoever entered them.
            taken = Db().scalar(QStringLiteral("select sum(%1) from %2 where g_sn=?1 and %3=?2 and %4=?3 and id<>?4")
                                    .arg(kind_.line.baseQty, kind_.lineTable, kind_.key, kind_.line.batchDate),
                                {goods_, number, batch, rowId_});
        }
        // A sum over no rows is null and reads as 0, as does taken when none of the branches ran.
        if (base + taken.toDouble() > stock_ + 1e-9) {
            if (!negativeStock) {
                MsgInfo(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n不能销售。").arg(goods_));
                return false;
            }
            if (!MsgAsk(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n销售将会出现负库存，是否继续？").arg(goods_)))
                return false;
        }
    }
    // The discounted price is per unit of the line, so the purchase price and the cost, both per
    // main unit, are multiplied by the factor before comparing. A price of 30 at 0.9 gives 27.00;
    // a purchase price of 2.5 with a factor of 12 gives 30.00, so the question is asked.
    const double sold = round2(v.discount * v.price);
    const double bought =
        Db().scalar(QStringLiteral("select g_jj from jxc_goods where g_sn=?1"), {goods_}).toDouble();
    if (sold < round2(bought * factor) && !MsgAsk(QStringLiteral("打折后售价小于进价，继续销售吗?"))) return false;
    // Asked independently of the purchase price: a sale below both brings up both questions.
    if (sold < round2(tcbj->Value() * factor) &&
        !MsgAsk(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
        return false;
    // A shelf life shown as 0 skips the test, and a line expiring today still passes. The dates
    // are compared as text, which follows the calendar only while kDateFormat is zero-padded and
    // starts with the year.
    if (gbzq->text() != QLatin1String("0") && lgqrq->text() < Today().toString(lineedit::kDateFormat) &&
        !MsgAsk(QStringLiteral("食品已过期，继续销售吗?")))
        return false;
    return true;
}

// Every refusal returns before accept(), so the dialog stays open with its entries. Tied lines
// leave at once for their own confirmation, and nothing below applies to them.
void LineEditor::btnOKClick() {
    if (kind_.tiedLines()) return confirmTied();
    // Gift lines are tested first so that they get the stock check but not the questions about
    // price and cost, whatever else the kind sets.
    if (kind_.giftLines) {
        if (!stockAllows()) return;
    } else if (kind_.salePricing && kind_.holdsStock) {
        if (!saleRulesAllow()) return;
    } else if (kind_.takesStock && !stockAllows()) {
        return;
    }
    if (!kind_.discountRefusal.isEmpty() && calc_.Values().discount <= 0) {
        MsgInfo(kind_.discountRefusal);
        tdzl->setFocus();
        return;
    }
    // Catches a missing quantity for kinds that went through neither stockAllows nor
    // saleRulesAllow.
    if (calc_.QuantityMissing()) {
        MsgInfo(QStringLiteral("数量不能为0！"));
        tsl->setFocus();
        return;
    }
    LineAmounts a = calc_.Confirm();
    // The total is rebuilt from the confirmed tax price: 3 at 11.3 with a discount of 0.9 is
    // 30.51, or 30.5 when ParamZjews is on and ParamJews is 1.
    if (kind_.totalByRoundedTaxPrice) {
        const double total = a.qty * a.taxPrice * a.discount;
        a.total = LineArithmetic::Shown(StrIsTrue(ParamZjews) ? RoundHalfUp(total, ParamJews.toInt()) : total);
    }
    showValues();
    // Mode::Other closes the dialog without writing; in the other modes a failed write keeps it
    // open.
    if (mode_ != Mode::Other && !writeLine(ActiveDocHost(), a)) return;
    accept();
}

// The document the line belongs to may be of a sibling kind of the same window.
const DocWindowKind& LineEditor::documentKind(DocHost* host) const {
    // A pending document's number decides its kind, which in turn decides the table and columns
    // written.
    if (mode_ == Mode::Pending && host && host->PendingHeaders().Active() && !host->PendingHeaders().IsEmpty())
        return kind_.kindOf(host->PendingHeaders().FieldByName(kind_.key).AsString());
    if ((mode_ == Mode::Entry || mode_ == Mode::New) && host) return host->Kind();
    return kind_;
}

bool LineEditor::writeLine(DocHost* host, const LineAmounts& confirmed) {
    const auto [unit, barcode, factor] = unitChoice();
    LineAmounts a = confirmed;
    const DocWindowKind* target = &documentKind(host);
    // A negative fixedTotalDecimals means the kind fixes none. The adjustments from here to the
    // gift branch run in order and a later one overrides an earlier one.
    if (kind_.fixedTotalDecimals >= 0) a.total = a.amount = RoundHalfUp(a.qty * a.price, kind_.fixedTotalDecimals);
    if (kind_.amountBySalePrice && kind_.amountBySalePrice()) {
        const double byPrice = a.qty * salePrice_;
        a.total = a.amount = StrIsTrue(ParamZjews) ? RoundHalfUp(byPrice, ParamJews.toInt()) : byPrice;
    }
    // Stored in the main unit, as the batch check sums it: 3 of a unit with factor 12 is 36.
    const double baseQty = LineArithmetic::Shown(a.qty * factor);
    const double received = kind_.linesReceivedAtOnce() ? a.qty : 0;
    const QString batchDate = tscrq->date().toString(lineedit::kDateFormat);
    const QString note = SafeSqlText(tnote->text().trimmed());

    const bool staged = mode_ == Mode::Add || mode_ == Mode::Staged;
    if (kind_.giftLines) {
        // Given away: nothing to pay, no discount, no tax.
        a.price = a.total = a.amount = a.taxRate = a.taxPrice = a.taxAmount = 0;
        a.discount = 1;
    }
    // Staged lines share one table with its own column names; written lines use the columns of the
    // target kind, which may be a sibling of kind_.
    lineedit::LineColumns c = staged ? lineedit::stagedColumns() : lineedit::kindColumns(target->line);
    // A staged line keeps the sale price where a discount would be.
    const bool carriesSale = !kind_.line.salePrice.isEmpty();
    // Cleared because ts_dzl receives salePrice_ further down and must not be given the discount
    // as well.
    if (staged && carriesSale) c.discount.clear();
    ColumnValues v;
    // This has to stay the first column added: the claimed number is later put into vals[0].
    if (mode_ == Mode::New) v.add(kind_.key, QString());  // the number, claimed below
    // Goods and operator are set when a row is created. Edits leave both alone, except that a
    // pending line takes the current operator below.
    if (mode_ == Mode::New || mode_ == Mode::Add) {
        v.add(QStringLiteral("g_sn"), goods_);
        v.add(QStringLiteral("a_name"), CurOperatorName);
    }
    v.add(c.price, a.price);
    v.add(c.qty, a.qty);
    v.add(c.total, a.total);
    v.add(c.discount, a.discount);
    v.add(c.batchDate, batchDate);
    v.add(c.amount, a.amount);
    v.add(c.taxRate, a.taxRate);
    v.add(c.taxPrice, a.taxPrice);
    v.add(c.taxAmount, a.taxAmount);
    if (!staged && !kind_.line.received.isEmpty()) v.add(kind_.line.received, received);
    v.add(c.baseQty, baseQty);
    v.add(c.unit, unit);
    v.add(c.barcode, barcode);
    v.add(c.remark, note);
    if (carriesSale) v.add(staged ? QStringLiteral("ts_dzl") : target->line.salePrice, salePrice_);
    if (mode_ == Mode::Pending) v.add(QStringLiteral("a_name"), CurOperatorName);
    // extras_ and kind_.lineExtras run in parallel by index. A box that is not a combo box must be
    // a NumberEdit, since the cast below is unchecked.
    for (size_t i = 0; i < extras_.size(); ++i) {
        const DocLineExtra& x = kind_.lineExtras[i];
        if (auto* combo = qobject_cast<QComboBox*>(extras_[i]))
            v.add(staged ? x.staged : x.column, combo->currentText());
        else
            v.add(staged ? x.staged : x.column, static_cast<NumberEdit*>(extras_[i])->Value());
    }
    if (!kind_.line.warehouse.isEmpty())
        v.add(staged ? QStringLiteral("ghs_sn") : target->line.warehouse, lineWarehouse());
    // A staged line has columns of its own for what the line table keeps.
    auto put = [&](const QString& lineCol, const QString& stagedCol, const QVariant& value) {
        v.add(staged ? stagedCol : lineCol, value);
    };
    // The cost per main unit, per unit of the line, and over the line.
    auto putCosts = [&](const DocLineMap& l, double baseCost, double cost) {
        // Taken from the unrounded product and rounded only if ParamZjews is on. A cost of 1.5 per
        // main unit with a factor of 12 is 18 per unit, and 36 over a quantity of 2.
        double costTotal = a.qty * cost;
        if (StrIsTrue(ParamZjews)) costTotal = RoundHalfUp(costTotal, ParamJews.toInt());
        put(l.baseCost, QStringLiteral("ts_cbj2"), baseCost);
        put(l.cost, QStringLiteral("ts_cbj"), cost);
        put(l.costTotal, QStringLiteral("ts_zcb"), LineArithmetic::Shown(costTotal));
    };
    if (kind_.salePricing) {
        const DocLineMap& l = kind_.line;
        const double baseCost = tcbj->Value();
        putCosts(l, baseCost, LineArithmetic::Shown(baseCost * factor));
        put(l.factor, QStringLiteral("ts_zhdj"), factor);
        // Only a newly staged line keeps the retail price; written lines keep theirs.
        if (mode_ == Mode::Add) v.add(QStringLiteral("ts_lsj"), tlsj->Value());
        if (mode_ == Mode::New && !l.retail.isEmpty()) v.add(l.retail, tlsj->Value());
        if (mode_ == Mode::Add) v.add(QStringLiteral("t_zp"), QString());
    }
    if (kind_.giftLines) {
        const DocLineMap& l = target->line;
        // Gifts take their cost from the average for the goods, warehouse and document date, not
        // from the cost box.
        const double cost = GetAvgCost(goods_, warehouse_, documentDate(host));
        putCosts(l, cost, cost);
        if (mode_ == Mode::Add || mode_ == Mode::New) {
            put(l.factor, QStringLiteral("ts_zhdj"), 1);
            put(l.retail, QStringLiteral("ts_lsj"), 0);
            v.add(QStringLiteral("t_zp"), kind_.giftMark);
        }
    }

    // Each box holds a number its column takes; their products may not.
    for (const QVariant& value : v.vals)
        if (value.typeId() == QMetaType::Double && !FitsNumberColumn(value.toDouble())) {
            // Runs before the transaction opens, so a refusal leaves the tables untouched.
            MsgInfo(NumberTooLargeText());
            tsl->setFocus();
            return false;
        }

    // Each case commits for itself, because the place of the commit relative to the refresh
    // differs between them.
    db::Transaction tx(Db());
    switch (mode_) {
        case Mode::New: {
            // Another operator may hold lines under the shown number: it is redrawn first.
            const QString number = host->ClaimEntryNumber();
            // Replaces the empty placeholder with the claimed number; the insert must come after
            // this.
            v.vals[0] = number;
            Db().exec(v.insert(target->lineTable), v.vals);
            tx.commit();
            host->OpenEntryLines(number);
            break;
        }
        case Mode::Entry:
            // The row id goes last, after the column values, as the update's final parameter.
            Db().exec(v.update(target->lineTable), v.vals + QVariantList{rowId_});
            tx.commit();
            lineedit::reopen(host->EntryLines(), rowId_);
            break;
        case Mode::Add:
            Db().exec(v.insert(lineedit::kStagedTable), v.vals);
            tx.commit();
            // The new row's id is not known here, so 0 is passed where the edits pass their
            // rowId_.
            lineedit::reopen(F_DataModule->Q_Tempspxf, 0);
            break;
        case Mode::Staged:
            Db().exec(v.update(lineedit::kStagedTable), v.vals + QVariantList{rowId_});
            tx.commit();
            lineedit::reopen(F_DataModule->Q_Tempspxf, rowId_);
            break;
        case Mode::Pending:
            Db().exec(v.update(target->lineTable), v.vals + QVariantList{rowId_});
            lineedit::reopen(host->PendingLines(), rowId_);
            // Comes before the commit so that the line and the document's amounts are committed
            // together.
            host->UpdatePendingAmounts();
            tx.commit();
            break;
        case Mode::Other:
            break;
    }
    return true;
}
