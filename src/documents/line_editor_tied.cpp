// The line editor of kinds with tied lines: the quantity of a line tied to a source line,
// bounded by the source line's open rest, and its delivery date.
#include "documents/line_editor.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/kind_parts.h"
#include "documents/line_editor_internal.h"
#include "documents/tied_lines.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "posting/stock.h"

#include <QDateEdit>
#include <QLabel>
#include <QScopedValueRollback>

// Edits how much of a source line this line takes. activateTied() reads the source line into
// tied_, works out the warehouse and its stock, and offers either the open rest or the quantity
// already stored. confirmTied() checks the typed quantity against the rest and the stock, then
// writes it to the place mode_ calls for. Both rely on tied_, stock_, rowId_ and mode_, so
// confirming needs an activation before it. The line arithmetic takes no part: the boxes are
// filled directly with filling_ up.
void LineEditor::activateTied(DocHost* host) {
    QScopedValueRollback<bool> guard(filling_, true);
    mode_ = modeOf(DialogMode);
    if (!host && (mode_ == Mode::New || mode_ == Mode::Entry || mode_ == Mode::Pending)) mode_ = Mode::Other;
    // For these kinds the selected key is the source line's number, not a goods code; the goods
    // code comes from the source line.
    const qint64 link = SelectedKey.toLongLong();
    warehouse_.clear();
    if (host && DocKind == kind_.pendingDocKind) {
        db::Query& doc = host->PendingHeaders();
        if (doc.Active() && !doc.IsEmpty()) warehouse_ = doc.FieldByName(kind_.header.warehouse).AsString();
    } else if (host) {
        warehouse_ = host->EntryWarehouse();
    }
    tied_ = ReadTiedSourceLine(kind_, link);
    tied_.link = link;  // kept where the source line is gone
    const TiedSourceLine& line = tied_;
    goods_ = line.goods;
    gsn->setText(line.goods);
    gname->setText(line.name);
    ggname->setText(line.size);
    dwname->setText(line.unit);
    gcolor->setText(line.colour);
    gsccs->setText(line.maker);
    gbz->setText(line.remark);
    tjhsl->SetValue(line.ordered);
    trksl->SetValue(line.done);
    tjsn->setText(line.number);
    lscrq->setText(line.batchDate);
    stock_ = GetStockQty(warehouse_, line.goods).toDouble();
    gkc->setText(FormatQty(stock_));

    double qty = 0;
    QString delivery = TodayText();
    rowId_ = 0;
    if (mode_ == Mode::Add) {
        // A new line proposes everything still open on the source line.
        qty = tied_.open();
    } else if (db::Query* rows = editedRows(host); rows && rows->Active() && !rows->IsEmpty()) {
        const bool staged = mode_ == Mode::Staged;
        rowId_ = rows->FieldByName(QStringLiteral("id")).AsLargeInt();
        qty = rows->FieldByName(staged ? QStringLiteral("ts_sl") : kind_.line.qty).AsFloat();
        const QString column = staged ? QStringLiteral("t_jhrq") : kind_.tied.deliveryColumn;
        // A kind without a delivery column keeps today's date as the proposal.
        if (!column.isEmpty()) delivery = rows->FieldByName(column).AsString();
    } else if (mode_ != Mode::Add) {
        mode_ = Mode::Other;  // nothing to edit: the fields can be looked at only
    }
    for (NumberEdit* box : {tsl, tjhsl, trksl}) SetQtyEditFormat(box);
    tsl->SetValue(qty);
    const QDate d = QDate::fromString(delivery.left(10), lineedit::kDateFormat);
    tjhrq->setDate(d.isValid() ? d : Today());
    tsl->setFocus();
    tsl->selectAll();
}

void LineEditor::confirmTied() {
    const TiedLineSource& t = kind_.tied;
    // Both upper bounds below allow 1e-9 of slack, so that a sum like 0.1 + 0.2, which lands just
    // above 0.3 in binary, is not refused.
    const double qty = tsl->Value();
    // What this document holds is not yet in the source line's done quantity: the bound is
    // the open rest.
    if (qty > tied_.open() + 1e-9) {
        MsgInfo(t.overRefusal);
        return;
    }
    if (qty <= 0) {
        MsgInfo(t.zeroRefusal);
        tsl->setFocus();
        return;
    }
    // The quantity is typed in the source line's unit and multiplied by the factor for the stock
    // test and the base quantity: 3 boxes of 12 ask for 36.
    const double factor = GetUnitFactor(goods_, tied_.unit);
    if (t.holdsStock && qty * factor > stock_ + 1e-9) {
        // Short of stock the editor closes without writing.
        if (KindFlagOff(ParamKc)) {
            MsgInfo(t.stockRefusal);
            reject();
            return;
        }
        if (!MsgAsk(t.stockQuestion)) {
            reject();
            return;
        }
    }
    const QString delivery = tjhrq->date().toString(lineedit::kDateFormat);
    DocHost* host = ActiveDocHost();
    const DocLineMap& l = kind_.line;
    ColumnValues v;
    switch (mode_) {
        case Mode::Add: {
            db::Transaction tx(Db());
            StageTiedLine(tied_, qty, delivery);
            tx.commit();
            // Reopened only after the commit, so the list shows the staged line; 0 means there is
            // no row to return to.
            lineedit::reopen(F_DataModule->Q_Tempspxf, 0);
            break;
        }
        case Mode::Staged: {
            db::Transaction tx(Db());
            Db().exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?1,ts_zsl=?2,t_jhrq=?3 where id=?4"),
                      {qty, qty * factor, delivery, rowId_});
            tx.commit();
            lineedit::reopen(F_DataModule->Q_Tempspxf, rowId_);
            break;
        }
        case Mode::Entry:
        case Mode::Pending: {
            // Only a change to a pending document records the current operator on the line.
            if (mode_ == Mode::Pending) v.add(QStringLiteral("a_name"), CurOperatorName);
            v.add(l.qty, qty);
            v.add(l.baseQty, qty * factor);
            v.add(t.deliveryColumn, delivery);
            db::Transaction tx(Db());
            // The row id goes last, behind the column values in the order they were added.
            Db().exec(v.update(kind_.lineTable), v.vals + QVariantList{rowId_});
            // The pending lines are read again before the amounts are updated, and both happen
            // before the commit, so the line and its amounts belong to one transaction.
            if (mode_ == Mode::Pending) {
                lineedit::reopen(host->PendingLines(), rowId_);
                host->UpdatePendingAmounts();
            }
            tx.commit();
            if (mode_ == Mode::Entry) lineedit::reopen(host->EntryLines(), rowId_);
            break;
        }
        // Mode::Other has no row behind it, so nothing is written and the editor just closes.
        default:
            break;
    }
    accept();
}
