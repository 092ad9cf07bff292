// The document window's entry lines: the list and the totals under it, and the line
// operations (goods added from the picker or as new goods, a line changed or deleted, a
// barcode scanned).
#include "documents/document_form.h"

#include "documents/column_values.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "posting/doc_kinds.h"
#include "posting/stock.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// ------------------------------------------------------------------ lines and totals

void DocumentForm::openGridViewData(const QString& number) {
    // Loads the operator's own lines under the number together with the goods' master data. The
    // join is an inner one, so a line whose goods are no longer in jxc_goods does not appear. Rows
    // come in id order, which showScannedLine relies on when it takes the last row as the new one.
    const DocLineMap& l = kind_->line;
    // Lines without a unit of their own are in the goods' main unit; lines without a price total nothing.
    const QString dj = l.price.isEmpty()      ? QStringLiteral("0")
                       : l.discount.isEmpty() ? QStringLiteral("b.%1").arg(l.price)
                                              : QStringLiteral("b.%1*b.%2").arg(l.price, l.discount);
    // Where the kind's lines have a unit column, b.* already brings it, and adding the goods' unit
    // as well would give two competing columns.
    const QString unit = l.unit.isEmpty() ? QStringLiteral(",a.dw_name") : QString();
    // A gift shows its mark after the name.
    const QString name = kind_->giftMark.isEmpty() ? QStringLiteral("a.g_name")
                                                   : QStringLiteral("a.g_name||coalesce(b.t_zp,'') as g_name");
    // All seven places are filled by one arg call, so a percent sign inside the quoted number or
    // operator name is not taken for another place.
    OpenQuery(Q_Lines,
              QStringLiteral("select b.*,%1 as dj,%7,a.g_jm,a.gg_name,a.color_name,a.g_sccs,"
                             "a.g_kc,a.g_bz%2 from jxc_goods a,%3 b where a.g_sn=b.g_sn and b.%4=%5 and "
                             "b.a_name=%6 order by b.id")
                  .arg(dj, unit, kind_->lineTable, kind_->key, SqlQuote(number), SqlQuote(CurOperatorName), name));
    if (kind_->takesStock || kind_->linesFixPartyAndWarehouse) {
        // The lines' batches belong to the warehouse and the goods to the partner.
        const bool free = Q_Lines.IsEmpty();
        comCk->setEnabled(free);
        // Sent on each reload, not only when the state changes, so a receiver has to cope with
        // repeats.
        emit entryKindFixed(!free);
        tghs->setEnabled(free);
        btnSeleGhs->setVisible(free);
    }
}

// Sums from the table and not from Q_Lines, so the total is current even where the lines have not
// been reopened. With lines of 100 and 50 and a discount line of -10, a kind with a discount
// column in its header gets 150 and one without gets 140.
void DocumentForm::updateBottomJe() {
    // The discount line stays out of the due only where the header keeps the discount.
    // Only the operator's own lines: another operator may hold lines under the same number.
    const QVariant sum =
        kind_->header.discount.isEmpty()
            ? Db().scalar(QStringLiteral("select sum(%1) from %2 where %3=?1 and a_name=?2")
                              .arg(kind_->line.total, kind_->lineTable, kind_->key),
                          {jsn->text(), CurOperatorName})
            : Db().scalar(QStringLiteral("select sum(%1) from %2 where g_sn<>?1 and %3=?2 and a_name=?3")
                              .arg(kind_->line.total, kind_->lineTable, kind_->key),
                          {kDiscountGoods, jsn->text(), CurOperatorName});
    // Without lines the sum is null, which turns into 0 here.
    tyfje->SetValue(sum.toDouble());
    // For kinds that have this setting at "0", each recalculation overwrites the paid amount,
    // including one typed by hand. A kind without the setting keeps what was entered.
    if (kind_->paidFollowsDue && *kind_->paidFollowsDue == QLatin1String("0"))
        tsfje->SetValue(sum.toDouble());
}

void DocumentForm::showLineButtons() {
    btnModi->show();
    btnDel->show();
    btnPrin->setVisible(!StrIsTrue(ParamBcqdy));
}

// ------------------------------------------------------------------ line operations

void DocumentForm::btnAddOldClick() {
    if (kind_->salePricing && comCk->count() == 0) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    if (kind_->partyBeforeGoods && tghs->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("请选择%1！").arg(kind_->party.caption));
        return;
    }
    DocKind = kind_->docKind;
    // The picker finds this window through the active host, so the host and DocKind must be set
    // before it opens.
    SetActiveDocHost(this);
    if (FormBase* picker = WindowInstance(kind_->pickerClass)) ShowModalForm(picker);
    updateBottomJe();
}

void DocumentForm::btnAddNewClick() {
    // isHidden looks at the button's own state, while isVisible would also be false whenever a
    // parent is not on show.
    if (btnAddNew->isHidden()) return;  // without the goods right the key does nothing
    // Emptied first, so that an empty key after the dialog means no goods were added and the line
    // editor is not opened.
    SelectedKey.clear();
    if (FormBase* add = WindowInstance(QStringLiteral("TF_Spxxgl_Add"))) ShowModalForm(add);
    if (!SelectedKey.isEmpty()) {
        DialogMode = kind_->newDialogMode();
        SetActiveDocHost(this);
        if (FormBase* editor = WindowInstance(kind_->editorClass)) ShowModalForm(editor);
        DialogMode.clear();
        SelectedKey.clear();
    }
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
}

void DocumentForm::btnModiClick() {
    if (Q_Lines.IsEmpty()) return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. Without a current row the
    // cursor stays where it is. The key below is read from this record, so the move has to come
    // first.
    if (const int row = cxGrid->CurrentRow(); row >= 0) Q_Lines.SetRecNo(row + 1);
    DialogMode = kind_->dialogMode;
    SelectedKey = Q_Lines.FieldByName(kind_->editorKeyColumn).AsString();
    SetActiveDocHost(this);
    // A gift line opens the gift editor.
    const bool gift = !kind_->giftEditorClass.isEmpty() && Q_Lines.HasField(QStringLiteral("t_zp")) &&
                      Q_Lines.FieldByName(QStringLiteral("t_zp")).AsString() == kind_->giftMark;
    if (FormBase* editor = WindowInstance(gift ? kind_->giftEditorClass : kind_->editorClass)) ShowModalForm(editor);
    DialogMode.clear();
    SelectedKey.clear();
    updateBottomJe();
}

void DocumentForm::btnDelClick() {
    if (Q_Lines.IsEmpty()) return;
    // The cursor follows the grid before the question is asked, so the line deleted is the one the
    // user sees selected.
    if (const int row = cxGrid->CurrentRow(); row >= 0) Q_Lines.SetRecNo(row + 1);
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    // Both values are taken out before the delete and the reload, after which the cursor no longer
    // stands on this line.
    const qint64 id = Q_Lines.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString goods = Q_Lines.FieldByName(QStringLiteral("g_sn")).AsString();
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from %1 where id=?1").arg(kind_->lineTable), {id});
    if (kind_->deleteTakesGoodsLines)
        Db().exec(QStringLiteral("delete from %1 where %2=?1 and g_sn=?2").arg(kind_->lineTable, kind_->key),
                  {jsn->text(), goods});
    tx.commit();
    openGridViewData(jsn->text());
    // showLineButtons can only show the buttons, so they have to be hidden here once the last line
    // is gone.
    if (Q_Lines.IsEmpty()) {
        btnModi->hide();
        btnDel->hide();
        btnPrin->hide();
    }
    updateBottomJe();
}

// A kind with a price proposal of its own decides alone, given the warehouse, date and unit
// factor. Otherwise the price comes from the kind's default column, read from the unit's row for
// an auxiliary unit and from the goods for the main one.
double DocumentForm::ScanPrice(const QString& goods, bool auxUnit, const QString& unit) {
    if (kind_->proposePrice) {
        const double factor =
            auxUnit
                ? Db().scalar(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn=?1 and dw_name=?2"),
                              {goods, unit})
                      .toDouble()
                : 1;
        return kind_->proposePrice(goods, EntryWarehouse(), dateCg->date(), auxUnit ? unit : QString(),
                                   factor);
    }
    // A column name cannot be bound as a parameter, so it is put into the statement text; the
    // goods and unit are bound.
    const QString column = kind_->defaultPriceColumn();
    QVariant v =
        auxUnit ? Db().scalar(
                      QStringLiteral("select %1 from jxc_goodsdw where g_sn=?1 and dw_name=?2").arg(column),
                      {goods, unit})
                : Db().scalar(QStringLiteral("select %1 from jxc_goods where g_sn=?1").arg(column), {goods});
    // A missing row or an empty price comes out as 0.
    return v.toDouble();
}

// A kind with its own scanLine handles the code itself. Otherwise the steps run in order: find the
// goods, turn away repeats, settle unit and factor, check stock and pick the batch, work out the
// prices, then insert one line of quantity 1. The unit must be known before the stock check and
// the price, since both depend on it.
void DocumentForm::tSptmKeyDown() {
    const QString code = tSptm->text().trimmed();
    if (code.isEmpty()) return;
    if (kind_->scanLine) {
        SetActiveDocHost(this);
        switch (kind_->scanLine(*this, code, mnuOneBarcode->isChecked())) {
            case ScanOutcome::Refused:
                // The code stays in the field after a refusal, while a duplicate clears it for the
                // next scan.
                return;
            case ScanOutcome::Duplicate:
                tSptm->clear();
                return;
            case ScanOutcome::Added:
                break;
        }
        showScannedLine();
        return;
    }
    const bool aux = StrIsTrue(ParamFzdw);
    const QString warehouse = EntryWarehouse();
    QString sql = QStringLiteral("select g_sn from jxc_goods where g_sptm=?1");
    // With auxiliary units on, the code is looked up in three tables. The union drops repeats, so
    // goods found in two of them come back once, and ?1 in all parts takes the same bound code.
    if (aux)
        sql += QStringLiteral(
            " union select g_sn from jxc_goodsdw where g_sptm=?1"
            " union select g_sn from jxc_goodstm where g_sptm=?1");
    QString goods;
    if (kind_->takesStock) {
        // Only goods the warehouse keeps; without negative stock only goods it has.
        const bool negative = StrIsTrue(ParamKc);
        // When several goods share the code, the lowest g_sn that passes the warehouse test is
        // taken, so the same scan gives the same goods while the stock is unchanged.
        goods = db::ValueToText(Db().scalar(
            QStringLiteral("select x.g_sn from (%1) x join jxc_kcsp k on k.g_sn=x.g_sn and k.ck_sn=?2%2 "
                           "order by x.g_sn limit 1")
                .arg(sql, negative ? QString() : QStringLiteral(" and k.kc_sl>0")),
            {code, warehouse}));
        if (goods.isEmpty()) {
            MsgInfo(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
            return;
        }
    } else {
        goods = db::ValueToText(Db().scalar(sql + QStringLiteral(" limit 1"), {code}));
        if (goods.isEmpty()) {
            MsgInfo(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
            return;
        }
    }
    // The comparison is by goods and not by barcode, so the code of another unit of goods already
    // entered also counts as a repeat.
    if (mnuOneBarcode->isChecked() &&
        !Db().scalar(QStringLiteral("select g_sn from %1 where g_sn=?1 and %2=?2 limit 1")
                         .arg(kind_->lineTable, kind_->key),
                     {goods, jsn->text()})
             .isNull()) {
        MsgInfo(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        tSptm->clear();
        return;
    }
    QString unit =
        db::ValueToText(Db().scalar(QStringLiteral("select dw_name from jxc_goods where g_sn=?1"), {goods}));
    // The main unit with factor 1 applies unless the code belongs to a unit row. If a box has its
    // own code and g_zhxs is 12, the line gets the box as unit, quantity 1 and a base quantity of
    // 12.
    double factor = 1;
    bool auxUnit = false;
    if (aux) {
        db::Statement u(
            Db(),
            QStringLiteral("select dw_name,g_zhxs from jxc_goodsdw where g_sn=?1 and g_sptm=?2 limit 1"));
        u.bindAll({goods, code});
        if (u.step()) {
            unit = db::ValueToText(u.value(0));
            factor = u.value(1).toDouble();
            auxUnit = true;
        }
    }
    QString batchDate = DateText(dateCg->date());
    if (kind_->takesStock) {
        // One scanned unit is compared with the stock in main units. With 10 in stock a box of 12
        // fails, since 10 is below 12, while a single piece passes. Without negative stock that
        // ends the scan; otherwise the user is asked.
        if (kind_->holdsStock && GetStockQty(warehouse, goods).toDouble() < factor) {
            if (!StrIsTrue(ParamKc)) {
                MsgInfo(QStringLiteral("库存数量小于出库数量，不能出库！"));
                return;
            }
            if (!MsgAsk(kind_->scanStockQuestion.isEmpty() ? kind_->stockQuestion : kind_->scanStockQuestion))
                return;
        }
        // The oldest batch with stock; none: no production date.
        batchDate = db::ValueToText(Db().scalar(
            QStringLiteral(
                "select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 order by t_scrq limit 1"),
            {goods, warehouse}));
    }
    // Rounded once here, so the price, the tax price and an amount based on them all start from
    // the same figure.
    const double price = RoundAmount(ScanPrice(goods, auxUnit, unit));
    const DocLineMap& l = kind_->line;
    double salePrice = 0;
    if (!l.salePrice.isEmpty())
        salePrice =
            (auxUnit
                 ? Db().scalar(QStringLiteral("select g_sj from jxc_goodsdw where g_sn=?1 and dw_name=?2"),
                               {goods, unit})
                 : Db().scalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?1"), {goods}))
                .toDouble();
    const bool bySale = kind_->amountBySalePrice && kind_->amountBySalePrice();
    const double amount = bySale ? salePrice : price;
    // The quantity is 1, so the total is simply the price used. With ParamZjews on it is rounded
    // to ParamJews places: at 1, 12.36 becomes 12.4.
    const double total = StrIsTrue(ParamZjews) ? RoundHalfUp(amount, ParamJews.toInt()) : amount;
    ColumnValues row;
    // Must remain the first column added, because the number is written into vals[0] just before
    // the insert.
    row.add(kind_->key, QString());
    row.add(l.price, price);
    row.add(l.qty, 1);
    row.add(l.total, total);
    row.add(QStringLiteral("g_sn"), goods);
    row.add(QStringLiteral("a_name"), CurOperatorName);
    row.add(l.batchDate, batchDate);
    row.add(l.amount, total);
    row.add(l.taxRate, 0);
    row.add(l.taxPrice, price);
    row.add(l.taxAmount, 0);
    row.add(l.baseQty, factor);
    row.add(l.unit, unit);
    row.add(l.barcode, code);
    // A factor of 1 means no discount, since openGridViewData multiplies the price by it.
    row.add(l.discount, 1);
    row.add(l.salePrice, salePrice);
    // The scanned unit counts as received at once, except for a kind with a second stage while
    // ParamSprk is on, where it starts at 0.
    if (!l.received.isEmpty()) row.add(l.received, kind_->hasSecondStage && StrIsTrue(ParamSprk) ? 0 : 1);
    {
        // Claiming the number and inserting the line share one transaction, so lines moved to a
        // new number are committed together with the new line.
        db::Transaction tx(Db());
        // A number taken by another operator's lines: the operator's own lines come along.
        row.vals[0] = ClaimEntryNumber();
        Db().exec(row.insert(kind_->lineTable), row.vals);
        tx.commit();
    }
    showScannedLine();
}

void DocumentForm::showScannedLine() {
    // The number is read from the label again because the claim may have changed it.
    openGridViewData(jsn->text());
    // The new line becomes the current one for the grid too (a plain Last() moves only the cursor).
    Q_Lines.SetRecNo(Q_Lines.RecordCount());
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
    tSptm->clear();
    // btnModiClick edits the grid's current row, so the new line must already be current at this
    // point.
    if (mnuOpenEditor->isChecked()) btnModiClick();
}
