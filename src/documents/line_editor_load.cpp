// The line editor's activation: the goods, the document's warehouse, partner and date, the
// line being edited (or a new one's defaults), its history, quotes and batches.
#include "documents/line_editor.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "documents/line_editor_internal.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_unit_combo.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"
#include "posting/stock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

// Prepares the editor for one line; kinds with tied lines go to activateTied() instead. Mode,
// goods, warehouse, partner and date are settled first because the later queries depend on them.
// loadGoods() then puts a preset price into calc_, and loadLine() replaces it with the stored
// line's values or completes a new line around it. openBatches() needs the batch date loadLine()
// has set. filling_ stays up throughout, so no change handler reacts, and calc_ is shown in the
// boxes at the end. FormClose() closes the lists opened here.
void LineEditor::FormActivate() {
    DocHost* host = ActiveDocHost();
    if (kind_.tiedLines()) return activateTied(host);
    {
        QScopedValueRollback<bool> guard(filling_, true);
        calc_.ClearSkip();
        calc_.SetSettings(CurrentLineSettings(kind_.priceScope));
        // Not final yet: the mode drops to Other below when there is no host, and in loadLine()
        // when there is no row to edit.
        mode_ = modeOf(DialogMode);
        // The document's own lines need the document window that holds them.
        if (!host && (mode_ == Mode::New || mode_ == Mode::Entry || mode_ == Mode::Pending))
            mode_ = Mode::Other;
        goods_ = SelectedKey;

        warehouse_.clear();
        party_.clear();
        // These defaults stand when the editor is opened from neither of the kind's two document
        // windows, or when the pending header has no row.
        date_ = Today();
        if (host && DocKind == kind_.docKind) {
            warehouse_ = host->EntryWarehouse();
            party_ = host->EntryParty();
            date_ = host->EntryDate();
        } else if (host && DocKind == kind_.pendingDocKind) {
            db::Query& doc = host->PendingHeaders();
            if (doc.Active() && !doc.IsEmpty()) {
                warehouse_ = doc.FieldByName(kind_.header.warehouse).AsString();
                if (!kind_.header.party.isEmpty()) party_ = doc.FieldByName(kind_.header.party).AsString();
                // Only the first 10 characters are read, so a time stored after the date does no
                // harm; an unreadable date leaves today in place.
                const QDate d = QDate::fromString(doc.FieldByName(kind_.header.date).AsString().left(10),
                                                  QStringLiteral("yyyy-MM-dd"));
                if (d.isValid()) date_ = d;
            }
        }

        if (!kind_.pickerWarehouseBoxCaption.isEmpty()) {
            // The goods leave the warehouse the picker chose, or the one the line holds.
            if (mode_ == Mode::Add) {
                // If the window is not a GoodsPicker the cast gives null and the document's
                // warehouse stays.
                if (auto* picker = dynamic_cast<GoodsPicker*>(WindowInstance(kind_.pickerClass)))
                    warehouse_ = picker->Warehouse();
            } else if (db::Query* rows = editedRows(host); rows && rows->Active() && !rows->IsEmpty()) {
                // A staged row keeps its warehouse in ghs_sn, a document's own row in the column
                // the kind names.
                const QString column = mode_ == Mode::Staged ? QStringLiteral("ghs_sn") : kind_.line.warehouse;
                const QString held = rows->FieldByName(column).AsString();
                if (!held.isEmpty()) warehouse_ = held;
            }
        }
        // The unit list has to be filled before loadLine() looks up the stored unit in it, and the
        // warehouse has to be settled before loadGoods() reads the stock.
        FillGoodsUnits(comDw, goods_);
        applyFormats();
        loadGoods();
        if (kind_.salePricing) {
            // Starting values only: loadLine() overwrites them where the row carries its own
            // retail price or cost.
            tlsj->SetValue(retailText_.toDouble());
            tcbj->SetValue(GetAvgCost(goods_, warehouse_, documentDate(host)));
        }
        // Kinds without a purchase history (the stock documents) show only their batches.
        cxPage->setTabVisible(0, static_cast<bool>(kind_.historySql));
        // A first choice of page: quotes, if there are any, bring page 1 forward below, and
        // openBatches() has the last word for kinds that take stock.
        cxPage->setCurrentIndex(kind_.historySql ? 0 : 2);
        loadLine(host);
        showExpiry();
        if (comCk) {
            // The line's own warehouse; a new line's is the document's.
            FillWarehouseCombo(comCk, KindWarehouseBound(kind_), QString());
            QString chosen = warehouse_;
            if (db::Query* rows = editedRows(host); rows && rows->Active() && !rows->IsEmpty())
                chosen = rows->FieldByName(mode_ == Mode::Staged ? QStringLiteral("ghs_sn")
                                                                 : kind_.line.warehouse)
                             .AsString();
            // The first entry with the code is selected. A code missing from the list falls back
            // to the first entry, and an empty list to no selection.
            int at = -1;
            for (int i = 0; i < comCk->count() && at < 0; ++i)
                if (GetComboCode(comCk, i) == chosen) at = i;
            comCk->setCurrentIndex(at >= 0 ? at : (comCk->count() > 0 ? 0 : -1));
        }

        if (kind_.historySql) Q_JhLs.Open(kind_.historySql(goods_, party_));
        if (kind_.quoteSql) Q_Zjbj.Open(kind_.quoteSql(goods_, party_));
        const bool quotes = !Q_Zjbj.IsEmpty();
        cxPage->setTabVisible(1, quotes);
        if (quotes) cxPage->setCurrentIndex(1);
        if (kind_.takesStock) openBatches();

        // A stored tax price and total give way to what the loaded values make.
        calc_.ApplyTaxPriceRule();
        // Forced, so that text left in a box from the previous use is rewritten even where its
        // number happens to match.
        showValues(true);
        showDiscounted();
        applyVisibility();
        // A quantity or batch date the kind works out itself is shown but cannot be changed by
        // hand.
        tsl->setEnabled(!kind_.proposeQty);
        tscrq->setEnabled(!kind_.proposeBatchDate);
    }
    tsl->setFocus();
}

void LineEditor::FormClose() {
    Q_JhLs.Close();
    Q_Zjbj.Close();
    Q_Pc.Close();
}

void LineEditor::openBatches() {
    // Row order matters, because a new line takes row 0: sale kinds sort by batch date and then
    // id, the others by id alone. Batches without stock are left out unless the kind offers all of
    // them. The multi-argument arg() fills its placeholders in one pass, so a percent sign inside
    // a quoted code is not taken for another placeholder.
    Q_Pc.Open(
        QStringLiteral("select a.*,b.g_name from jxc_tkc a,jxc_goods b where a.g_sn=b.g_sn and %4"
                       "a.g_sn=%1 and a.ck_sn=%2 order by %3")
            .arg(SqlQuote(goods_), SqlQuote(warehouse_),
                 kind_.salePricing ? QStringLiteral("a.t_scrq,a.id") : QStringLiteral("a.id"),
                 kind_.editorOffersAllBatches ? QString() : QStringLiteral("a.t_sl>0 and ")));
    cxPage->setCurrentWidget(cxTab3);
    // Starts from the whole warehouse stock that loadGoods() wrote into gkc. This stays in force
    // when there are no batches, when none has the line's date, or when the mode picks none below.
    stock_ = gkc->text().toDouble();
    if (Q_Pc.IsEmpty()) return;
    switch (mode_) {
        case Mode::New:
        case Mode::Add:
            // A new line comes from the first batch with stock.
            cxGridPc->SetCurrentRow(0);
            setSppc();
            break;
        case Mode::Entry:
        case Mode::Staged:
            // An existing line looks for the batch with its own date rather than taking the first
            // one, which would change the date it was stored with.
            setCurrKc();
            break;
        case Mode::Pending:
            if (kind_.salePricing) setCurrKc();
            break;
        default:
            break;  // a saved document's line: held against the warehouse's stock
    }
}

// Takes over the grid's current batch: its date, if readable, goes into the date box, and its
// quantity replaces the warehouse total in stock_ and on the label.
void LineEditor::setSppc() {
    const int row = cxGridPc->CurrentRow();
    if (!kind_.takesStock || row < 0) return;
    const QDate d = QDate::fromString(cxGridPc->Text(row, QStringLiteral("t_scrq")).trimmed(),
                                      QStringLiteral("yyyy-M-d"));
    if (d.isValid()) tscrq->setDate(d);
    showExpiry();
    stock_ = cxGridPc->Cell(row, QStringLiteral("t_sl")).toDouble();
    gkc->setText(db::FormatReal(stock_));
}

// Finds the batch by the date in tscrq, so loadLine() must have run before. The search ends at the
// first match; without one, the grid row and stock_ stay as they were.
void LineEditor::setCurrKc() {
    const QString date = tscrq->date().toString(lineedit::kDateFormat);
    for (int row : cxGridPc->Rows()) {
        if (cxGridPc->Text(row, QStringLiteral("t_scrq")).trimmed() != date) continue;
        cxGridPc->SetCurrentRow(row);
        stock_ = cxGridPc->Cell(row, QStringLiteral("t_sl")).toDouble();
        gkc->setText(db::FormatReal(stock_));
        return;
    }
}

void LineEditor::loadGoods() {
    OpenSelect(QStringLiteral("select * from jxc_goods where g_sn=%1").arg(SqlQuote(goods_)));
    db::Query& q = F_DataModule->QuerySelect;
    const bool found = !q.IsEmpty();
    // Goods that are not found give empty texts, so the labels of the previous goods are cleared
    // and the numbers become 0.
    auto text = [&](const QString& field) { return found ? q.FieldByName(field).AsString() : QString(); };
    gsn->setText(text(QStringLiteral("g_sn")));
    gname->setText(text(QStringLiteral("g_name")));
    ggname->setText(text(QStringLiteral("gg_name")));
    dwname->setText(text(QStringLiteral("dw_name")));
    gsccs->setText(text(QStringLiteral("g_sccs")));
    gbzq->setText(text(QStringLiteral("g_bzq")));
    gbz->setText(text(QStringLiteral("g_bz")));
    gscjj->setText(QStringLiteral("￥") + FormatAmountText(text(QStringLiteral("g_scjj")).toDouble()) +
                   QStringLiteral("元"));
    // Fractions are cut off, so "12.5" gives 12 days; an empty or non-numeric text gives 0.
    shelfLife_ = static_cast<int>(text(QStringLiteral("g_bzq")).toDouble());
    // The preset price is replaced step by step: first the kind's default column, then for sale
    // kinds the sale price or the partner level's price, and last the kind's own proposal.
    double preset = found ? q.FieldByName(kind_.defaultPriceColumn()).AsFloat() : 0;
    salePrice_ = found ? q.FieldByName(QStringLiteral("g_sj")).AsFloat() : 0;
    retailText_ = text(QStringLiteral("g_lsj"));
    if (kind_.salePricing && found) {
        // The level's own price where it has one, else the preset sale price.
        preset = q.FieldByName(QStringLiteral("g_sj")).AsFloat();
        const QString level = GetKhPriceLevel(party_);
        const QString column = PriceLevelColumn(level);
        // A level price of 0 counts as not set: with g_sj at 12, a level column of 0 keeps 12
        // while one of 10 gives 10. Level 1000 stays with g_sj in any case.
        if (level != QLatin1String("1000") && column != QLatin1String("g_sj") && q.HasField(column) &&
            q.FieldByName(column).AsFloat() != 0)
            preset = q.FieldByName(column).AsFloat();
    }
    q.Close();
    if (kind_.proposePrice) preset = kind_.proposePrice(goods_, warehouse_, date_, QString(), 1);
    gkc->setText(GetStockQty(warehouse_, goods_));

    // Starts from the values calc_ holds and changes only the price, so the quantity of the
    // previous use survives for a new line.
    LineValues v = calc_.Values();
    v.price = preset;
    calc_.Load(v);
}

void LineEditor::selectFirstUnit() {
    // Raised here as well because the history and quote double-clicks call this outside
    // activation. The rollback restores the earlier state, so a call made during loading does not
    // end the outer guard.
    QScopedValueRollback<bool> guard(filling_, true);
    comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
}

void LineEditor::loadLine(DocHost* host) {
    // Cleared first, so that a new line does not keep the id, unit or factor of the row edited
    // before.
    rowId_ = 0;
    storedUnit_.clear();
    storedBarcode_.clear();
    storedFactor_ = 1;
    QString dateCandidate = gbzq->text();  // a shelf life is never a date: a new line opens today
    db::Query* rows = editedRows(host);
    if (rows && (!rows->Active() || rows->IsEmpty())) {
        mode_ = Mode::Other;  // nothing to edit: the fields can be looked at only
        rows = nullptr;
    }
    // Already carries the preset price from loadGoods(), which a new line keeps unless something
    // below replaces it.
    LineValues v = calc_.Values();
    if (rows) {
        const lineedit::LineColumns c =
            mode_ == Mode::Staged ? lineedit::stagedColumns() : lineedit::kindColumns(documentKind(host).line);
        // A kind leaves a column name empty where its table has no such column; the value then
        // reads as 0 or as empty text.
        auto num = [rows](const QString& f) { return f.isEmpty() ? 0.0 : rows->FieldByName(f).AsFloat(); };
        auto text = [rows](const QString& f) { return f.isEmpty() ? QString() : rows->FieldByName(f).AsString(); };
        rowId_ = rows->FieldByName(QStringLiteral("id")).AsLargeInt();
        v.price = num(c.price);
        v.qty = num(c.qty);
        // Without a discount column the factor has to be 1, since 0 would bring the discounted
        // price to nothing.
        v.discount = c.discount.isEmpty() ? 1 : num(c.discount);
        v.taxRate = num(c.taxRate);
        v.taxPrice = num(c.taxPrice);
        v.total = num(c.total);
        tnote->setText(text(c.remark));
        storedUnit_ = text(c.unit);
        storedBarcode_ = text(c.barcode);
        if (c.baseQty.isEmpty()) {
            storedFactor_ = 1;  // lines in the main unit
        } else {
            const db::Field baseQty = rows->FieldByName(c.baseQty);
            // The factor comes from the row itself: a base quantity of 24 for a quantity of 2
            // gives 12. With a quantity of 0 or a null base quantity that division is impossible
            // or meaningless, so the unit's current factor is used.
            storedFactor_ =
                v.qty != 0 && !baseQty.IsNull() ? baseQty.AsFloat() / v.qty : GetUnitFactor(goods_, storedUnit_);
        }
        // The unit's sale price as the line carries it.
        const QString sale = mode_ == Mode::Staged ? (kind_.line.salePrice.isEmpty() ? QString() : QStringLiteral("ts_dzl"))
                                                   : kind_.line.salePrice;
        if (!sale.isEmpty()) salePrice_ = num(sale);
        // A unit no longer in the list leaves nothing selected, while dwname still shows the
        // stored name.
        comDw->setCurrentIndex(comDw->findText(storedUnit_, Qt::MatchExactly));
        dwname->setText(storedUnit_);
        dateCandidate = text(c.batchDate);
        if (kind_.salePricing) {
            const bool st = mode_ == Mode::Staged;
            const QString retail = st ? QStringLiteral("ts_lsj") : kind_.line.retail;
            const QString cost = st ? QStringLiteral("ts_cbj2") : kind_.line.baseCost;
            if (!retail.isEmpty() && rows->HasField(retail)) tlsj->SetValue(rows->FieldByName(retail).AsFloat());
            // The stored cost is shown only when both the setting and the operator's right allow
            // it; otherwise the average cost set during activation stays.
            if (StrIsTrue(ParamCs002) && RightEditSaleCost && !cost.isEmpty() && rows->HasField(cost))
                tcbj->SetValue(rows->FieldByName(cost).AsFloat());
        }
    } else {
        // A new line: main unit, no discount, the default tax rate; the quantity stays as
        // the previous use left it.
        selectFirstUnit();
        if (kind_.editorNewLineOfOne) v.qty = 1;
        v.discount = 1;
        v.taxRate = ParamTax.toDouble();
        tnote->clear();
        if (kind_.giftLines) {
            // A gift starts at one piece, free.
            v.qty = 1;
            v.price = 0;
            v.taxRate = 0;
        }
        if (kind_.salePricing) {
            // An empty suggestion means no price is known and leaves the one already in v; a
            // suggested "0" is a price and is taken.
            const QString suggested = GetSalePrice(party_, goods_);
            if (!suggested.isEmpty()) v.price = suggested.toDouble();
        }
        if (kind_.proposeQty) v.qty = kind_.proposeQty();
        if (kind_.proposeBatchDate) dateCandidate = kind_.proposeBatchDate();
    }
    loadExtras(rows, mode_ == Mode::Staged);
    calc_.Load(v);
    const QDate d = QDate::fromString(dateCandidate.trimmed(), QStringLiteral("yyyy-M-d"));
    tscrq->setDate(d.isValid() ? d : Today());
}

void LineEditor::loadExtras(db::Query* rows, bool staged) {
    for (size_t i = 0; i < extras_.size(); ++i) {
        // extras_ and kind_.lineExtras run in parallel, so widget i must belong to description i;
        // a change of order in one needs the same change in the other.
        const DocLineExtra& x = kind_.lineExtras[i];
        const QString col = staged ? x.staged : x.column;
        const bool stored = rows && rows->HasField(col);
        if (auto* combo = qobject_cast<QComboBox*>(extras_[i])) {
            combo->clear();
            db::Query q(&Db());
            q.Open(QStringLiteral("select yh_name from jxc_yhzh order by id"));
            for (int r = 0; r < q.RecordCount(); ++r) combo->addItem(q.CellText(r, 0));
            // A new line, a missing column and a name no longer in the list all end on the first
            // entry.
            const int at = stored ? combo->findText(rows->FieldByName(col).AsString()) : 0;
            combo->setCurrentIndex(at >= 0 ? at : 0);
        } else {
            // Whatever is not a combo box is cast to NumberEdit without a test, so another type of
            // widget would need its own branch.
            auto* box = static_cast<NumberEdit*>(extras_[i]);
            SetAmountEditFormat(box);
            box->SetValue(stored ? rows->FieldByName(col).AsFloat() : 0.0);
        }
    }
}

QString LineEditor::documentDate(DocHost* host) const {
    // A pending document gives its date as stored text cut to 10 characters. Everything else uses
    // the entry date, or today without a host.
    if (host && DocKind == kind_.pendingDocKind) {
        db::Query& doc = host->PendingHeaders();
        if (doc.Active() && !doc.IsEmpty()) return doc.FieldByName(kind_.header.date).AsString().left(10);
    }
    return (host ? host->EntryDate() : Today()).toString(lineedit::kDateFormat);
}
