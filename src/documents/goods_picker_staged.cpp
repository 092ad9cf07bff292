// The goods picker's staged lines: goods picked into them through the line editor or at once
// (the automatic pick), changed and deleted; for kinds with tied lines, source lines picked
// one by one or a whole source document at once.
#include "documents/goods_picker.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/kind_parts.h"
#include "documents/line_arithmetic.h"
#include "documents/tied_lines.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"
#include "posting/stock.h"

#include <QLineEdit>
#include <QPushButton>

// ---------------------------------------------------------------- staged lines

void GoodsPicker::openStaged() {
    // Tied kinds list their staged lines in picking order, the others newest first. Both queries
    // join jxc_goods on g_sn, so a staged line whose goods has no row there is not listed, and
    // both show only the lines under the current operator's a_name.
    if (kind_.tiedLines()) {
        OpenQuery(staged(), QStringLiteral(
                                "select b.g_name,b.gg_name,b.color_name,a.* from jxc_tempspxf2 a,jxc_goods b "
                                "where a.g_sn=b.g_sn and a.a_name=%1 order by a.id")
                                .arg(SqlQuote(CurOperatorName)));
        return;
    }
    // A kind carrying the sale price stages it in ts_dzl, where 0 is a price like any other; the
    // others' ts_dzl is a discount rate.
    OpenQuery(staged(),
              QStringLiteral("select b.g_name,b.gg_name,b.color_name,a.*,a.ts_dj*a.ts_dzl as g_sj from "
                             "jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn%1 and a.a_name=%2 "
                             "order by a.id desc")
                  .arg(kind_.line.salePrice.isEmpty() ? QStringLiteral(" and a.ts_dzl>0") : QString(),
                       SqlQuote(CurOperatorName)));
}

// Answers from the open staged query, not from the table. Code that changes jxc_tempspxf2 has to
// call openStaged before relying on this, as btnDelClick does before setZdrk.
bool GoodsPicker::hasStaged() const {
    return staged().Active() && !staged().IsEmpty();
}

// Looks for the goods among the operator's staged lines first, and only if it is not there among
// the saved lines of the target document. Returns true when the goods is new or the operator
// agrees to add it again, so callers stop on false.
bool GoodsPicker::confirmDuplicate(const QString& goods) {
    bool twice = !Db().scalar(QStringLiteral("select g_sn from jxc_tempspxf2 where g_sn=? and a_name=? limit 1"),
                              {goods, CurOperatorName})
                      .isNull();
    // Without a target number there is no document to search, and the staged lines alone decide.
    const QString number = targetNumber();
    if (!twice && !number.isEmpty())
        twice = !Db().scalar(QStringLiteral("select g_sn from %1 where g_sn=? and %2=? limit 1")
                                 .arg(kind_.lineTable, kind_.key),
                             {goods, number})
                     .isNull();
    return !twice || MsgAsk(QStringLiteral("该商品已添加，需要重复添加吗？"));
}

// The mode and the key travel to the editor in the globals DialogMode and SelectedKey, so both are
// set before the modal call. They are cleared on the way out, even when no editor could be made,
// so that the next dialog does not start with leftovers.
void GoodsPicker::openEditor(const QString& mode, const QString& goods) {
    FormBase* editor = WindowInstance(kind_.editorClass);
    if (editor) {
        DialogMode = mode;
        SelectedKey = goods;
        ShowModalForm(editor);
        openStaged();
    }
    tkey->setFocus();
    SelectedKey.clear();
    DialogMode.clear();
}

void GoodsPicker::btnSeleClick() {
    DataGrid* list = VisibleList();
    if (list->RowCount() == 0 || list->CurrentRow() < 0) return;
    if (kind_.tiedLines()) {
        // tiedRefused has already shown its message when it returns true.
        if (tiedRefused(list, list->CurrentRow())) return;
        RunMode.clear();
        // For tied kinds the key handed over is the source line's id2, not a goods code, because
        // the same goods may stand on several source lines.
        openEditor(kind_.addDialogMode(), list->CurrentText(QStringLiteral("id2")));
        RunMode.clear();
        setZdrk();
        return;
    }
    const QString goods = list->CurrentText(QStringLiteral("g_sn"));
    // Kinds that take no stock are asked about duplicates here. Kinds that do take stock go on
    // without the question unless stockPickAsksDuplicate is set.
    if ((!kind_.takesStock || kind_.stockPickAsksDuplicate) && !confirmDuplicate(goods)) return;
    // Refuses only when the kind has a refusal text, ParamKc is off and the listed stock is zero
    // or less. A stock of 0.5 still opens the editor, while AutoSelect wants a whole unit from
    // kinds that hold stock.
    if (!kind_.zeroStockRefusal.isEmpty() && KindFlagOff(ParamKc) &&
        list->Cell(list->CurrentRow(), QStringLiteral("kc_sl")).toDouble() <= 0) {
        MsgInfo(kind_.zeroStockRefusal);
        return;
    }
    openEditor(kind_.addDialogMode(), goods);
}

// A staged line of one unit at the goods' default price, without the line editor.
void GoodsPicker::AutoSelect() {
    // The first matching path wins: tied lines, then the kind's own quickPick, then sale pricing,
    // and last the general insert below. A kind that sets several of these never reaches the later
    // ones.
    DataGrid* list = VisibleList();
    if (list->RowCount() == 0 || list->CurrentRow() < 0) return;
    if (kind_.tiedLines()) return tiedAutoSelect();
    const QString goods = list->CurrentText(QStringLiteral("g_sn"));
    if (kind_.quickPick) {
        // The entry tab uses the entry date. On the pending tab the date of the current pending
        // header replaces it, cut to its first ten characters, which leaves yyyy-MM-dd.
        QString date = host_ ? host_->EntryDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        if (host_ && onPendingTab()) {
            db::Query& pending = host_->PendingHeaders();
            if (pending.Active() && !pending.IsEmpty())
                date = pending.FieldByName(kind_.header.date).AsString().left(10);
        }
        SelectedKey = goods;
        kind_.quickPick(goods, warehouse_, party_, date);
        openStaged();
        SelectedKey.clear();
        return;
    }
    if (kind_.salePricing) {
        saleAutoSelect(goods, list->Cell(list->CurrentRow(), QStringLiteral("kc_sl")).toDouble());
        return;
    }
    QString batchDate;
    if (kind_.takesStock) {
        // One unit is about to be staged, so anything below 1 counts as short. With 0.5 in stock
        // and ParamKc at 0 or False the pick ends with a message; at other settings the operator
        // decides.
        if (kind_.holdsStock && list->Cell(list->CurrentRow(), QStringLiteral("kc_sl")).toDouble() < 1) {
            if (ParamKc == QLatin1String("0") || ParamKc == QLatin1String("False")) {
                MsgInfo(kind_.stockRefusal);
                return;
            }
            if (!MsgAsk(kind_.stockQuestion)) return;
        }
        // The oldest batch with stock in the warehouse; none: no production date.
        batchDate = db::ValueToText(
            Db().scalar(QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 "
                                       "order by t_scrq limit 1"),
                        {goods, warehouse_}));
    } else {
        // Lines that take no stock have no batch to look up, so the document's entry date becomes
        // the production date, or today when there is no host.
        if (!confirmDuplicate(goods)) return;
        batchDate =
            (host_ ? host_->EntryDate() : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
    }

    db::Query g(&Db());
    g.Open(QStringLiteral("select %1 as price,dw_name,g_sptm from jxc_goods where g_sn=%2")
               .arg(kind_.defaultPriceColumn(), SqlQuote(goods)));
    // Goods without a row in jxc_goods get price 0 here and an empty unit and barcode below,
    // instead of stopping the pick.
    double price = g.IsEmpty() ? 0 : RoundHalfUp(g.FieldByName(QStringLiteral("price")).AsFloat(), AmountDecimals);
    const QDate date = host_ ? host_->EntryDate() : QDate::currentDate();
    // A kind's proposed price replaces the default price altogether; it is asked for a quantity of
    // 1.
    if (kind_.proposePrice) price = RoundHalfUp(kind_.proposePrice(goods, warehouse_, date, QString(), 1), AmountDecimals);
    // Kinds carrying the sale price stage it where a discount would be.
    const double sale = kind_.line.salePrice.isEmpty()
                            ? 1
                            : Db().scalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?1"), {goods}).toDouble();
    const QString unit = g.IsEmpty() ? QString() : g.FieldByName(QStringLiteral("dw_name")).AsString();
    const QString barcode = g.IsEmpty() ? QString() : g.FieldByName(QStringLiteral("g_sptm")).AsString();
    const bool bySale = kind_.amountBySalePrice && kind_.amountBySalePrice();
    // A fixedTotalDecimals of 0 or more rounds the purchase price to that many decimals. A
    // negative value means none is set, and RoundTotal works on the sale price or the price, as
    // bySale says.
    const double total = kind_.fixedTotalDecimals >= 0 ? RoundHalfUp(price, kind_.fixedTotalDecimals)
                                                       : RoundTotal(bySale ? sale : price);

    // A kind whose quantity follows from the document (a split's products) stages that.
    const double qty = kind_.proposeQty ? kind_.proposeQty() : 1;
    // A quantity of one keeps the total just computed. With a proposed quantity of 3 and a price
    // of 2.5, RoundTotal is given 7.5 instead.
    const double lineTotal = qty == 1 ? total : RoundTotal(qty * (bySale ? sale : price));
    // The insert and the gift update share one transaction, so a gift line is never committed
    // without its cost and mark. The insert puts the warehouse into ghs_sn, a column that
    // btnModiClick reads as the source line's key for tied kinds.
    db::Transaction tx(Db());
    Db().exec(
        QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_taxdj,ts_sl,ts_zsl,ts_dzl,ts_zje,ts_je,"
                       "ts_tax,ts_taxje,a_name,t_ph,t_scrq,dw_name,g_sptm,ghs_sn) values "
                       "(?,?,?,?,?,?,?,?,0,0,?,'',?,?,?,?)"),
        {goods, price, price, qty, qty, sale, lineTotal, lineTotal, CurOperatorName, batchDate, unit, barcode,
         warehouse_});
    if (kind_.giftLines) {
        // A gift carries the warehouse's cost at the document's date and its mark.
        QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (onPendingTab() && host_ && host_->PendingHeaders().Active() && !host_->PendingHeaders().IsEmpty())
            day = host_->PendingHeaders().FieldByName(kind_.header.date).AsString().left(10);
        const double cost = GetAvgCost(goods, warehouse_, day);
        // The row is found by the last inserted id, so no other insert may be placed between the
        // one above and this update.
        Db().exec(QStringLiteral("update jxc_tempspxf2 set ts_cbj=?1,ts_zcb=?1,ts_cbj2=?1,ts_zhdj=1,ts_lsj=0,t_zp=?2 "
                                 "where id=?3"),
                  {cost, kind_.giftMark, Db().lastInsertRowId()});
    }
    tx.commit();
    openStaged();
    SelectedKey.clear();
}

// A sold line of one main unit at the customer's price, with the default tax rate, the
// oldest batch with stock and the average cost.
void GoodsPicker::saleAutoSelect(const QString& goods, double stock) {
    SelectedKey = goods;
    if (!confirmDuplicate(goods)) return;
    const bool negativeStock = !KindFlagOff(ParamKc);
    // With negative stock off there are two refusals: zero or less gets this text, and a part of a
    // unit such as 0.4 gets autoStockRefusal below. With it on, any stock under 1 leads to a
    // single question.
    if (stock <= 0 && !negativeStock) {
        MsgInfo(kind_.zeroStockRefusal);
        return;
    }
    if (stock < 1) {
        if (!negativeStock) {
            MsgInfo(kind_.autoStockRefusal);
            return;
        }
        if (!MsgAsk(kind_.stockQuestion)) return;
    }
    const QString batchDate = db::ValueToText(
        Db().scalar(QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 "
                                   "order by t_scrq,id limit 1"),
                    {goods, warehouse_}));
    // Unit, barcode and retail price are the goods' own, batch or not.
    QString unit, barcode;
    double retail = 0;
    {
        db::Statement g(Db(), QStringLiteral("select dw_name,g_sptm,g_lsj from jxc_goods where g_sn=?1"));
        g.bind(1, goods);
        if (g.step()) {
            unit = db::ValueToText(g.value(0));
            barcode = db::ValueToText(g.value(1));
            retail = g.value(2).toDouble();
        }
    }
    const double price = GetSalePrice(party_, goods).toDouble();
    QString date = host_ ? host_->EntryDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    if (host_ && onPendingTab()) {
        db::Query& pending = host_->PendingHeaders();
        if (pending.Active() && !pending.IsEmpty()) date = pending.FieldByName(kind_.header.date).AsString().left(10);
    }
    const double cost = GetAvgCost(goods, warehouse_, date);
    // ParamTax is a percentage. With a price of 10 and a tax of 13 the rate is 0.13, so ts_dj is
    // 10, ts_taxdj 11.3, ts_je 10, ts_taxje 1.3 and ts_zje 11.3, before any rounding of the
    // totals.
    const double rate = ParamTax.toDouble() / 100;
    const bool round = StrIsTrue(ParamZjews);
    // Totals are rounded to ParamJews decimals only when ParamZjews is on; LineArithmetic::Shown
    // is applied in either case.
    auto total = [round](double v) { return LineArithmetic::Shown(round ? RoundHalfUp(v, ParamJews.toInt()) : v); };
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_zsl,ts_zhdj,ts_dzl,ts_je,ts_tax,ts_taxdj,"
                             "ts_taxje,ts_zje,ts_cbj,ts_zcb,ts_cbj2,ts_lsj,dw_name,g_sptm,t_scrq,t_zp,a_name,ts_note) "
                             "values (?,?,1,1,1,1,?,?,?,?,?,?,?,?,?,?,?,?,'',?,'')"),
              {goods, RoundHalfUp(price, AmountDecimals), total(price), ParamTax.toDouble(),
               RoundHalfUp((1 + rate) * price, AmountDecimals), total(price * rate), total((1 + rate) * price), cost,
               total(cost), cost, retail, unit, barcode, batchDate, CurOperatorName});
    tx.commit();
    openStaged();
    SelectedKey.clear();
}

void GoodsPicker::btnModiClick() {
    if (!hasStaged()) return;
    // The id is kept because openEditor reopens the staged query, after which the current row need
    // not be the edited one. Locate then returns to it.
    const QVariant id = staged().FieldByName(QStringLiteral("id")).Value();
    // A tied line's editor is keyed by its source line.
    const QString key = kind_.tiedLines() ? QStringLiteral("ghs_sn") : QStringLiteral("g_sn");
    openEditor(kind_.modiDialogMode(), staged().FieldByName(key).AsString());
    cxGrid1View->Locate(QStringLiteral("id"), id);
}

void GoodsPicker::btnDelClick() {
    if (!hasStaged()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    db::Transaction tx(Db());
    // The operator's name in the condition keeps the delete to lines of one's own, even though the
    // id already names the row.
    Db().exec(QStringLiteral("delete from jxc_tempspxf2 where id=? and a_name=?"),
              {staged().FieldByName(QStringLiteral("id")).Value(), CurOperatorName});
    tx.commit();
    openStaged();
    setZdrk();
}

void GoodsPicker::btnRDelAllClick() {
    if (!hasStaged()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
    ClearTempLines();
    openStaged();
    setZdrk();
}

void GoodsPicker::btnAddClick() {
    if (!kind_.newGoodsEntry || !HasRight(QStringLiteral("qtcz"), 1)) return;
    SelectedKey.clear();
    if (FormBase* add = WindowInstance(QStringLiteral("TF_Spxxgl_Add"))) {
        ShowModalForm(add);
        // The dialog hands the new goods back only for the entry tab.
        const QString goods = SelectedKey;
        // The new code is copied out and the global emptied before openEditor, which sets
        // SelectedKey itself from its argument.
        SelectedKey.clear();
        if (!goods.isEmpty()) openEditor(kind_.addDialogMode(), goods);
    }
    // The new goods (and any new class) are listed.
    DBTreeView->Reload();
    loadList(cxGridView);
    loadList(cxGridGoods2View);
}

// ---------------------------------------------------------------- tied lines

bool GoodsPicker::tiedRefused(DataGrid* list, int row) {
    // Returns true when the source line is already taken, either staged or in the target document
    // as TiedLineTaken judges, and has then told the operator.
    const qint64 link = list->Cell(row, QStringLiteral("id2")).toLongLong();
    if (!TiedLineTaken(kind_, link, list->Text(row, kind_.tied.key), targetNumber())) return false;
    MsgInfo(kTiedDuplicate);
    return true;
}

// The whole open rest of the current source line, staged without the editor.
void GoodsPicker::tiedAutoSelect() {
    // The current row is used unchecked, because AutoSelect has already made sure that the list
    // has one.
    DataGrid* list = VisibleList();
    const int row = list->CurrentRow();
    if (tiedRefused(list, row)) return;
    const TiedSourceLine line =
        ReadTiedSourceLine(kind_, list->Cell(row, QStringLiteral("id2")).toLongLong());
    if (!line.found) return;
    const double qty = line.open();
    // The open rest is in the line's own unit and the stock in the main unit, so the factor
    // converts it first: 2 boxes of 12 need 24. The 1e-9 keeps floating-point noise from refusing
    // an exact match.
    if (kind_.tied.holdsStock &&
        qty * GetUnitFactor(line.goods, line.unit) > GetStockQty(warehouse_, line.goods).toDouble() + 1e-9) {
        if (KindFlagOff(ParamKc)) {
            MsgInfo(kind_.tied.stockRefusal);
            // Unlike the refusals in AutoSelect, this one and the declined question below also
            // reject the picker.
            reject();
            return;
        }
        if (!MsgAsk(kind_.tied.autoStockQuestion)) {
            reject();
            return;
        }
    }
    db::Transaction tx(Db());
    StageTiedLine(line, qty, TodayText());
    tx.commit();
    openStaged();
    SelectedKey.clear();
    setZdrk();
}

void GoodsPicker::setZdrk() {
    // The whole-document button shows only on the entry tab of a tied kind, while the document has
    // no lines and nothing is staged. Whatever changes the staged lines has to call this again.
    const bool empty = kind_.tiedLines() && !onPendingTab() && host_ &&
                       (!host_->EntryLines().Active() || host_->EntryLines().IsEmpty()) && !hasStaged();
    btnZdrk->setVisible(empty);
}

void GoodsPicker::btnZdrkClick() {
    // Repeats the conditions of setZdrk, so a call that does not come from the visible button
    // cannot copy a source document over existing lines.
    if (!kind_.tiedLines() || !host_ || onPendingTab() || btnZdrk->isHidden()) return;
    DataGrid* list = VisibleList();
    if (list->RowCount() == 0 || list->CurrentRow() < 0) return;
    const QString source = list->CurrentText(kind_.tied.key);
    if (kind_.tied.wholeGuard && !kind_.tied.wholeGuard(source, warehouse_)) {
        reject();
        return;
    }
    {
        db::Transaction tx(Db());
        // The entry number is claimed inside the same transaction that copies the lines. The host
        // reloads its lines only after the commit.
        CopyOpenSourceLines(kind_, source, host_->ClaimEntryNumber());
        tx.commit();
    }
    host_->OpenEntryLines(host_->EntryNumber());
    host_->EntryLinesChanged();
    accept();
}
