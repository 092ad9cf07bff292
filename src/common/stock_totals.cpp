#include "common/stock_totals.h"

#include "common/data_module.h"
#include "common/schema.h"
#include "platform/db/database.h"

#include <QtNumeric>

namespace {

const QLatin1String kTotals(kStockTotalsTable);
const QLatin1String kStockRows("jxc_kcsp");
// The embedded engine needs one trigger per kind of change; the server one for all three.
const char* const kEmbeddedTriggers[] = {"jxc_kcsp_kc_i", "jxc_kcsp_kc_u", "jxc_kcsp_kc_d"};
const char* const kServerTrigger = "jxc_kcsp_kc";

// The older release's triggers (jxc_kcsp_hz…), whose sums drifted by adding reals, go.
// Only the columns the sums read move them; NULLs count as nothing, as in sum(). Each change is
// taken at the columns' scale and the kept sum rounded again after it, so that a sum stays the
// one real of its decimal and the undoing of a change brings it back to the same real.
const char* const kEmbeddedSql = R"(
drop trigger if exists jxc_kcsp_hz_i;
drop trigger if exists jxc_kcsp_hz_u;
drop trigger if exists jxc_kcsp_hz_d;
drop trigger if exists jxc_kcsp_kc_i;
drop trigger if exists jxc_kcsp_kc_u;
drop trigger if exists jxc_kcsp_kc_d;
create trigger jxc_kcsp_kc_i after insert on jxc_kcsp begin
  update jxc_kchz set hz_sl=round(hz_sl+round(ifnull(new.kc_sl,0),6),6),
    hz_je=round(hz_je+round(ifnull(new.kc_sl*new.kc_cbj,0),6),6) where ck_sn=new.ck_sn;
end;
create trigger jxc_kcsp_kc_u after update of kc_sl,kc_cbj,ck_sn on jxc_kcsp begin
  update jxc_kchz set hz_sl=round(hz_sl-round(ifnull(old.kc_sl,0),6),6),
    hz_je=round(hz_je-round(ifnull(old.kc_sl*old.kc_cbj,0),6),6) where ck_sn=old.ck_sn;
  update jxc_kchz set hz_sl=round(hz_sl+round(ifnull(new.kc_sl,0),6),6),
    hz_je=round(hz_je+round(ifnull(new.kc_sl*new.kc_cbj,0),6),6) where ck_sn=new.ck_sn;
end;
create trigger jxc_kcsp_kc_d after delete on jxc_kcsp begin
  update jxc_kchz set hz_sl=round(hz_sl-round(ifnull(old.kc_sl,0),6),6),
    hz_je=round(hz_je-round(ifnull(old.kc_sl*old.kc_cbj,0),6),6) where ck_sn=old.ck_sn;
end;
)";

// On the server the figures are added as exact decimals and only the result is a real again.
const char* const kServerSql = R"(
drop trigger if exists jxc_kcsp_hz on jxc_kcsp;
drop function if exists jxc_kcsp_hz();
create or replace function jxc_kcsp_kc() returns trigger language plpgsql as $$
begin
  if tg_op in ('UPDATE', 'DELETE') then
    update jxc_kchz set hz_sl=round(hz_sl::numeric-round(coalesce(old.kc_sl,0)::numeric,6),6)::double precision,
      hz_je=round(hz_je::numeric-round(coalesce(old.kc_sl*old.kc_cbj,0)::numeric,6),6)::double precision
      where ck_sn=old.ck_sn;
  end if;
  if tg_op in ('UPDATE', 'INSERT') then
    update jxc_kchz set hz_sl=round(hz_sl::numeric+round(coalesce(new.kc_sl,0)::numeric,6),6)::double precision,
      hz_je=round(hz_je::numeric+round(coalesce(new.kc_sl*new.kc_cbj,0)::numeric,6),6)::double precision
      where ck_sn=new.ck_sn;
  end if;
  return null;
end $$;
drop trigger if exists jxc_kcsp_kc on jxc_kcsp;
create trigger jxc_kcsp_kc after insert or delete or update of kc_sl,kc_cbj,ck_sn on jxc_kcsp
  for each row execute function jxc_kcsp_kc();
)";

bool triggersPresent(db::Database& d) {
    if (d.isServer()) return d.triggerExists(QString::fromLatin1(kServerTrigger));
    for (const char* t : kEmbeddedTriggers)
        if (!d.triggerExists(QString::fromLatin1(t))) return false;
    return true;
}

StockTotal fullSum(db::Database& d, const QString& warehouse) {
    // Each row at the columns' scale, and the sum again: what the triggers keep.
    db::Statement sums(d, QStringLiteral("select round(ifnull(sum(round(kc_sl,6)),0),6),"
                                         "round(ifnull(sum(round(kc_sl*kc_cbj,6)),0),6) from jxc_kcsp where ck_sn=?1"));
    sums.bind(1, warehouse);
    sums.step();
    return {sums.value(0).toDouble(), sums.value(1).toDouble()};
}

}  // namespace

QString KeptStockTotalSql(const QString& also, const QString& from, const QString& warehouse) {
    return QStringLiteral("select %1,k.hz_sl,k.hz_je,k.ck_sn from %2 left join jxc_kchz k on k.ck_sn=%3")
        .arg(also.isEmpty() ? QStringLiteral("null") : QStringLiteral("(%1)").arg(also), from, warehouse);
}

KeptStockTotal ReadKeptStockTotal(db::Statement& st) {
    KeptStockTotal kept;
    if (!st.step()) return kept;
    kept.also = st.value(0);
    kept.stored = !st.value(3).isNull();
    // Without the triggers (a database not yet brought up to date) kept sums would be stale.
    if (!kept.stored || !triggersPresent(Db())) return kept;
    const QVariant qty = st.value(1), value = st.value(2);
    // A figure that was no number (an infinity stored in a stock row) spoils a running sum for
    // good; the full sum mends once the stock row is mended.
    if (!qty.isNull() && !value.isNull() && qIsFinite(qty.toDouble()) && qIsFinite(value.toDouble()))
        kept.total = StockTotal{qty.toDouble(), value.toDouble()};
    return kept;
}

KeptStockTotal ReadKeptStockTotal(const QString& warehouse, const QString& also,
                                  const QVariantList& alsoParams) {
    QVariantList params = alsoParams;
    params << warehouse;
    db::Statement st(Db(), KeptStockTotalSql(also, QStringLiteral("(select 1 as one_) o"),
                                             QStringLiteral("?%1").arg(params.size())));
    st.bindAll(params);
    return ReadKeptStockTotal(st);
}

bool StockTotalsKept() {
    return triggersPresent(Db());
}

StockTotal WarehouseStockTotal(const QString& warehouse) {
    db::Database& d = Db();
    if (!triggersPresent(d)) return fullSum(d, warehouse);
    const KeptStockTotal kept = ReadKeptStockTotal(warehouse, {}, {});
    if (kept.total) return *kept.total;
    const StockTotal t = fullSum(d, warehouse);
    d.exec(kept.stored ? QStringLiteral("update jxc_kchz set hz_sl=?2,hz_je=?3 where ck_sn=?1")
                       : QStringLiteral("insert into jxc_kchz (ck_sn,hz_sl,hz_je) values (?1,?2,?3)"),
           {warehouse, t.qty, t.value});
    return t;
}

void ResetStockTotals() {
    db::Database& d = Db();
    if (!d.tableExists(kTotals) || !d.tableExists(kStockRows)) return;
    db::Transaction tx(d);
    d.execAsWritten(QString::fromLatin1(d.isServer() ? kServerSql : kEmbeddedSql));
    d.exec(QStringLiteral("delete from jxc_kchz"));
    tx.commit();
}

void EnsureStockTotals() {
    db::Database& d = Db();
    if (!d.tableExists(kStockRows)) return;
    if (!d.tableExists(kTotals)) {
        CreateTableNamed(kTotals);  // resets through CreateTable
        return;
    }
    if (!triggersPresent(d)) ResetStockTotals();
}

void ForgetStockTotals() {
    Db().exec(QStringLiteral("delete from jxc_kchz"));
}
