// The goods picker's OK: the staged lines copied into the document's line table in one
// transaction, under the entry's provisional number or the selected pending document's.
#include "documents/goods_picker.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/tied_lines.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/posted_lines.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "posting/goods_ledger.h"
#include "posting/stock.h"

// ---------------------------------------------------------------- OK

bool GoodsPicker::copyStaged() {
    if (kind_.pickerConfirm) {
        if (!kind_.pickerConfirm(*this)) return false;
        openStaged();
        return true;
    }
    if (!host_) return false;
    const bool pending = onPendingTab();
    const QString received = !kind_.pickerReceivedExpr.isEmpty() ? kind_.pickerReceivedExpr
                             : kind_.linesReceivedAtOnce()        ? QStringLiteral("ts_sl")
                                                                  : QStringLiteral("0");
    // The document may be of a sibling kind of the same window (loss or overflow).
    const DocWindowKind& target = pending ? kind_.kindOf(targetNumber()) : host_->Kind();
    const DocLineMap& l = target.line;
    QStringList cols{kind_.key, l.price, l.qty, l.total, QStringLiteral("g_sn"), QStringLiteral("a_name")};
    QStringList from{QStringLiteral("?1"),   QStringLiteral("ts_dj"), QStringLiteral("ts_sl"),
                     QStringLiteral("ts_zje"), QStringLiteral("g_sn"), QStringLiteral("a_name")};
    if (kind_.stagedKeepsBatchDate) {
        cols << l.batchDate;
        from << QStringLiteral("t_scrq");
    }
    cols << l.amount << l.taxRate << l.taxPrice << l.taxAmount;
    from << QStringLiteral("ts_je") << QStringLiteral("ts_tax") << QStringLiteral("ts_taxdj")
         << QStringLiteral("ts_taxje");
    if (!l.received.isEmpty()) {
        cols << l.received;
        from << received;
    }
    cols << l.baseQty << l.unit << l.barcode << l.discount << l.remark << l.salePrice;
    from << QStringLiteral("ts_zsl") << QStringLiteral("dw_name") << QStringLiteral("g_sptm")
         << QStringLiteral("ts_dzl") << QStringLiteral("ts_note") << QStringLiteral("ts_dzl");
    cols << l.warehouse;
    from << QStringLiteral("ghs_sn");
    // Sale lines: retail, costs, unit factor, discounted total and the gift marker.
    const std::pair<QString, const char*> sale[] = {{l.retail, "ts_lsj"},         {l.cost, "ts_cbj"},
                                                    {l.costTotal, "ts_zcb"},      {l.baseCost, "ts_cbj2"},
                                                    {l.factor, "ts_zhdj"},        {l.discountedTotal, "ts_zje"}};
    for (const auto& [col, stagedCol] : sale) {
        if (col.isEmpty()) continue;
        cols << col;
        from << QString::fromLatin1(stagedCol);
    }
    if ((kind_.salePricing || kind_.giftLines) && !l.gift.isEmpty()) {
        cols << l.gift;
        from << QStringLiteral("coalesce(t_zp,'')");
    }
    for (const DocLineExtra& e : kind_.lineExtras) {
        cols << e.column;
        from << (e.quickValue.isEmpty() ? e.staged : QStringLiteral("coalesce(%1,%2)").arg(e.staged, e.quickValue));
    }
    for (const auto& [col, value] : kind_.lineConstants) {
        cols << col;
        from << value;
    }
    // Tied lines copy the source line's link, number and delivery date, and no prices.
    if (kind_.tiedLines()) {
        cols = TiedStagedColumns(target).split(QLatin1Char(','));
        from = TiedStagedValues(target).split(QLatin1Char(','));
    }
    // Columns the kind does not keep are not copied.
    for (qsizetype i = cols.size() - 1; i >= 0; --i)
        if (cols[i].isEmpty()) {
            cols.removeAt(i);
            from.removeAt(i);
        }

    QString number;
    {
        // The copy and the emptying of the staged lines stand or fall together.
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("delete from jxc_tempspxf2 where (g_sn='' or g_sn is null) and a_name=?"),
                  {CurOperatorName});
        const QString shown = pending ? QString() : host_->EntryNumber();
        number = pending ? targetNumber() : host_->ClaimEntryNumber();
        if (number.isEmpty()) return false;
        // A number taken by another operator's lines: the operator's own lines come along
        // (never those under a number another running program holds).
        if (!pending && number != shown)
            MoveUnpostedLines(target.lineTable, target.key, shown, number, CurOperatorName);
        Db().exec(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf2 where a_name=?2 order by id")
                      .arg(target.lineTable, cols.join(QLatin1Char(',')), from.join(QLatin1Char(','))),
                  {number, CurOperatorName});
        ClearTempLines();
        tx.commit();
    }
    if (pending) {
        db::Query& lines = host_->PendingLines();
        if (!lines.Sql().isEmpty()) {
            lines.Close();
            lines.Open();
        }
        host_->UpdatePendingAmounts();
    } else {
        host_->OpenEntryLines(number);
        host_->EntryLinesChanged();
    }
    openStaged();
    return true;
}

void GoodsPicker::btnOKClick() {
    if (copyStaged()) accept();
}
