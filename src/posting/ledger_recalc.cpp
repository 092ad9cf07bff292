/*
 * Records from where each running-balance ledger must be walked again, then walks each one once.
 * The touch methods change no ledger; they pass their positions to keep, which merges repeated
 * touches of a key, and the goods ones can read the position from stored rows. run hands the
 * merged positions to the recalculation functions in one transaction and then empties the maps.
 */
#include "posting/ledger_recalc.h"

#include "common/data_module.h"
#include "posting/balances.h"
#include "posting/doc_kinds.h"
#include "posting/goods_ledger.h"

// Date and id move together as one position. After (day 5, id 40), a touch at (day 5, id 0) lowers
// the id to 0, and one at (day 4, id 90) then replaces both, since the earlier date outweighs the
// higher id.
void LedgerRecalc::keep(QMap<Key, Position>& map, const Key& key, const QString& date, qint64 id,
                        bool setsCost) {
    auto it = map.find(key);
    if (it == map.end()) {
        map.insert(key, Position{date, id, setsCost});
        return;
    }
    // Dates compare as texts, as the ledgers order them.
    if (date < it->date || (date == it->date && id < it->id)) {
        it->date = date;
        it->id = id;
    }
    // Once set, the flag stays, even if the touch that set it was not the earliest.
    it->setsCost = it->setsCost || setsCost;
}

void LedgerRecalc::touchGoods(const QString& goods, const QString& warehouse, const QString& date, qint64 id,
                              const QString& flag) {
    keep(goods_, {goods, warehouse}, date, id, SetsWarehouseCost(flag));
}

void LedgerRecalc::touchGoodsRow(qint64 rowId) {
    db::Statement row(Db(),
                      QStringLiteral("select g_sn,ck_sn,gl_kdrq,gl_flag from jxc_goodslist where id=?1"));
    row.bind(1, rowId);
    // A row that is already gone records nothing and raises no error, hence touching before
    // deleting.
    if (row.step())
        touchGoods(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), rowId,
                   row.value(3).toString());
}

void LedgerRecalc::touchDocumentGoods(const QString& number) {
    db::Statement rows(Db(), QStringLiteral("select g_sn,ck_sn,gl_kdrq,id,gl_flag from jxc_goodslist where "
                                            "gl_djh=?1 order by id"));
    rows.bind(1, number);
    while (rows.step())
        touchGoods(rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                   rows.value(3).toLongLong(), rows.value(4).toString());
}

void LedgerRecalc::touchParty(const QString& party, const QString& type, const QString& date, qint64 id) {
    keep(parties_, {party, type}, date, id);
}

void LedgerRecalc::touchInvoice(const QString& party, const QString& type, const QString& date, qint64 id) {
    keep(invoices_, {party, type}, date, id);
}

void LedgerRecalc::touchCash(const QString& account, const QString& date, qint64 id) {
    // Accounts have a single-part key; the empty second half only fits the shared map type.
    keep(cash_, {account, QString()}, date, id);
}

bool LedgerRecalc::isEmpty() const {
    return goods_.isEmpty() && parties_.isEmpty() && invoices_.isEmpty() && cash_.isEmpty();
}

void LedgerRecalc::run() {
    db::Transaction tx(Db());
    for (auto it = goods_.cbegin(); it != goods_.cend(); ++it)
        RecalcGoodsLedgerFrom(it.key().first, it.key().second, it->date, it->id, it->setsCost);
    for (auto it = parties_.cbegin(); it != parties_.cend(); ++it)
        RecalcLedgerFrom(it.key().first, it.key().second, it->date, it->id);
    for (auto it = invoices_.cbegin(); it != invoices_.cend(); ++it)
        RecalcInvoiceLedgerFrom(it.key().first, it.key().second, it->date, it->id);
    for (auto it = cash_.cbegin(); it != cash_.cend(); ++it)
        RecalcCashAccountFrom(it.key().first, it->date, it->id);
    tx.commit();
    // Cleared only after the commit, so a walk that throws leaves every touch recorded.
    goods_.clear();
    parties_.clear();
    invoices_.clear();
    cash_.clear();
}
