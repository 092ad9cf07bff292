#include "common/expiry_list.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/schema.h"
#include "platform/db/query.h"
#include "platform/db/sums_per_key.h"

const QString kExpiryListColumns =
    QStringLiteral("a.*,b.g_name,b.dw_name,b.gg_name,b.g_sccs,b.g_bzq,c.ck_name,dateadd('d',b.g_bzq,a.t_scrq) as gqrq");

namespace {

// The tables joined as tables: the file's, and the server's over every batch at once.
QString joinedTables() {
    return QStringLiteral(
        " from jxc_tkc a inner join jxc_goods b on a.g_sn=b.g_sn inner join jxc_ckxx c on a.ck_sn=c.ck_sn");
}

}  // namespace

QString ExpiryListTables() {
    if (!Db().isServer()) return joinedTables();
    return QStringLiteral(" from jxc_tkc a") +
           JoinByCode(QStringLiteral("jxc_goods"), QStringLiteral("b"), QStringLiteral("g_sn"), QStringLiteral("a.g_sn")) +
           db::JoinPerRow(Db(), QStringLiteral("jxc_ckxx"), QStringLiteral("c"), QStringLiteral("c.ck_sn=a.ck_sn"));
}

QString ExpiryListFrom() {
    return Db().isServer() ? ExpiryListTables() + QStringLiteral(" where ")
                           : QStringLiteral(" from jxc_tkc a,jxc_goods b,jxc_ckxx c where ");
}

QString ExpiryListJoin() {
    return Db().isServer() ? QString() : QStringLiteral("a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and ");
}

QString ExpiresWithinCondition(int days, const QDate& today) {
    // dateadd('d',days,today)>dateadd('d',b.g_bzq,a.t_scrq), turned around: the shelf life is
    // taken off the constant day (dateadd truncates it as it did when added to the batch). Only
    // the empty text equals the empty text, whatever the case.
    return QStringLiteral("%1<>'' and a.t_scrq<dateadd('d',-b.g_bzq,%2)")
        .arg(Db().isServer() ? QStringLiteral("a.t_scrq::text") : QStringLiteral("a.t_scrq"),
             SqlQuote(DateText(today.addDays(days))));
}

QString ExpiryGoodsKeyCondition(const QString& text) {
    if (text.isEmpty()) return {};
    return QStringLiteral("(b.g_sn like %1 or b.g_name like %1 or b.g_jm like %1) and ")
        .arg(SqlQuote(QLatin1Char('%') + text + QLatin1Char('%')));
}

namespace {

db::DeferredRead expiryParts(const QString& keySql) {
    db::DeferredRead parts;
    parts.keySql = keySql;
    parts.parts = {QStringLiteral("select ") + kExpiryListColumns + ExpiryListTables() + QStringLiteral(" where ")};
    parts.idColumn = QStringLiteral("a.id");
    parts.columns = Db().columns(QStringLiteral("jxc_tkc"));
    parts.columns << QStringLiteral("g_name") << QStringLiteral("dw_name") << QStringLiteral("gg_name")
                  << QStringLiteral("g_sccs") << QStringLiteral("g_bzq") << QStringLiteral("ck_name")
                  << QStringLiteral("gqrq");
    return parts;
}

void openParts(db::Query& q, const QString& statement, const db::DeferredRead& parts) {
    q.Close();
    q.SetSql(statement, parts);
    q.Open();
}

}  // namespace

void OpenExpiryList(db::Query& q, const QString& statement, const QString& keySql) {
    openParts(q, statement, expiryParts(keySql));
}

void OpenExpiryList(db::Query& q, const QString& statement, const QString& keySql, const QString& keyWhere) {
    db::DeferredRead parts = expiryParts(keySql);
    parts.keyWhere = keyWhere;
    // Over every batch (the footer's figures) the server hashes the goods and warehouses once: a
    // look-up per batch took seconds over four hundred thousand.
    const QString from = ExpiryListTables() + QStringLiteral(" where ");
    if (Db().isServer() && keySql.endsWith(from))
        parts.wholeKeySql =
            keySql.left(keySql.size() - from.size()) + joinedTables() + QStringLiteral(" where ");
    parts.order = {{QStringLiteral("a.id"), QStringLiteral("id")}};
    // A glance at a few rows reads them by blocks, never a part of every batch.
    parts.blockReadsBeforeRest = 0;
    openParts(q, statement, parts);
}
