/*
 * Answers look-ups for default partners, staff and warehouses, opens the shared partner lists, and
 * edits comma lists stored in columns. The look-ups compose SQL text and run it through
 * F_DataModule, so the data module must exist before they are called. For the warehouse rules, one
 * function decides from the login globals whether a restriction applies and another writes its
 * condition. The list edits are plain text functions, which one shared row loop applies to the
 * stored columns.
 */
#include "common/coded_lists.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"

#include <QStringList>
#include <functional>

namespace {

const QString kAdminRole = QStringLiteral("100001");

// The column of the first row (by id) meeting the preferred condition, else of the
// first meeting the fallback ("" = any row), else "".
QString firstOf(const QString& column, const QString& table, const QString& preferred,
                const QString& fallback) {
    auto select = [&](const QString& where) {
        return GetSqlValue(
            QStringLiteral("select %1 from %2%3 order by id limit 1")
                .arg(column, table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    };
    const QString v = select(preferred);
    // An empty value counts as no match, so a preferred row whose column is blank also leads to
    // the fallback.
    return v.isEmpty() ? select(fallback) : v;
}

QString defaultUser(const QString& column) {
    return firstOf(column, QStringLiteral("jxc_user"), QStringLiteral("u_name='' or u_name is null"), {});
}

QString defaultGhs(const QString& column) {
    return firstOf(column, QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_default<>0 and ghs_forbid=0"),
                   QStringLiteral("ghs_forbid=0"));
}

QString defaultKh(const QString& column) {
    return firstOf(column, QStringLiteral("jxc_khxx"), QStringLiteral("kh_default<>0 and kh_forbid=0"),
                   QStringLiteral("kh_forbid=0"));
}

}  // namespace

bool WarehouseBindingApplies() {
    // The operator code must not be empty: WarehouseBindingSql would then build the pattern '%%',
    // which matches every ck_asn that is not null.
    return StrIsTrue(ParamShtc) && !CurOperatorSn.isEmpty() && CurRoleSn != kAdminRole;
}

QString WarehouseBindingSql(const QString& prefix) {
    // Both values go into one arg call, so a "%1" inside the operator code is not taken for a
    // placeholder. The inner ck_sn has no prefix because it belongs to jxc_ckxx.
    return QStringLiteral("(%1ck_sn='-1' or %1ck_sn in (select ck_sn from jxc_ckxx where ck_asn like %2))")
        .arg(prefix, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')));
}

bool OperatorWarehouseRuleApplies() {
    return ParamCgyh == QLatin1String("1") && CurRoleSn != kAdminRole;
}

QString OperatorWarehouseBinding(const QString& alias, bool applies) {
    // An empty string lets callers append the result without a test; otherwise it starts with "
    // and ", so their statement needs a condition before it.
    if (!applies) return {};
    return QStringLiteral(" and %1.ck_asn like %2").arg(alias, SqlQuoteContains(CurOperatorSn));
}

QString GetFirstUserSn() {
    return defaultUser(QStringLiteral("u_sn"));
}
QString GetFirstUserName() {
    return defaultUser(QStringLiteral("u_name"));
}
QString GetDefaultGhsSn() {
    return defaultGhs(QStringLiteral("ghs_sn"));
}
QString GetDefaultGhsName() {
    return defaultGhs(QStringLiteral("ghs_name"));
}
QString GetDefaultKhSn() {
    return defaultKh(QStringLiteral("kh_sn"));
}
QString GetDefaultKhName() {
    return defaultKh(QStringLiteral("kh_name"));
}

QString GetDefaultCkName() {
    // The empty fallback means any row: with no warehouse marked default, the first by id is
    // taken.
    return firstOf(QStringLiteral("ck_name"), QStringLiteral("jxc_ckxx"), QStringLiteral("ck_default<>0"),
                   {});
}

void OpenGhsList() {
    OpenQuery(F_DataModule->Q_Ghsxx, DefaultGhsxxSql());
}

void OpenKhList() {
    OpenQuery(F_DataModule->Q_Khxx, DefaultKhxxSql());
}

void OpenGhsListByCk() {
    QString sql = QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0");
    if (WarehouseBindingApplies()) sql += QStringLiteral(" and ") + WarehouseBindingSql();
    OpenQuery(F_DataModule->Q_Ghsxx, sql + QStringLiteral(" order by id"));
}

void OpenKhListByCk() {
    // The join leaves out a customer whose kt_sn has no row in jxc_khtype.
    QString sql = QStringLiteral(
        "select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where a.kt_sn=b.kt_sn and "
        "a.kh_forbid=0");
    if (WarehouseBindingApplies()) sql += QStringLiteral(" and ") + WarehouseBindingSql(QStringLiteral("a."));
    OpenQuery(F_DataModule->Q_Khxx, sql + QStringLiteral(" order by a.id"));
}

void AddZone(const QString& name) {
    if (name.isEmpty()) return;
    // An empty answer can only mean that no such zone exists, because the blank name was turned
    // away above.
    if (!GetSqlValue(QStringLiteral("select z_name from jxc_zone where z_name=") + SqlQuote(name)).isEmpty())
        return;
    ExecSql(QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values (%1,%2,%3,0)")
                .arg(SqlQuote(GetNewSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn"))), SqlQuote(name),
                     SqlQuote(GetPyJm(name))));
}

void ClearTempLines() {
    // One transaction covers both tables, so the operator's lines do not go from one and stay in
    // the other.
    db::Transaction t(Db());
    ExecSql(QStringLiteral("delete from jxc_tempspxf where a_name=") + SqlQuote(CurOperatorName));
    ExecSql(QStringLiteral("delete from jxc_tempspxf2 where a_name=") + SqlQuote(CurOperatorName));
    t.commit();
}

int PosN(const QString& s, const QString& t, int n) {
    // indexOf finds an empty text at any position, so without this test a count would come back
    // for nothing.
    if (s.isEmpty()) return 0;
    int pos = 0;
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype hit = t.indexOf(s, from);
        if (hit < 0) break;
        pos = int(hit) + 1;
        // Moves one character past the hit, not past the whole match, so overlaps count: "aa" in
        // "aaaa" is found at 1, 2 and 3, and n = 5 returns 3.
        from = hit + 1;
    }
    return pos;
}

namespace {

bool sameEntry(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Applies `rewrite` to the column of every row whose list holds the entry.
void rewriteListColumn(const QString& table, const QString& column, const QString& entry,
                       const std::function<QString(const QString&)>& rewrite) {
    // The pattern only narrows the rows: looking for "bob" also fetches "jimbob,". The rewrite
    // compares whole entries, and a row it leaves unchanged is not written back.
    db::Query q(&Db());
    q.Open(QStringLiteral("select id,%1 from %2 where %1 like %3")
               .arg(column, table, SqlQuote(QLatin1Char('%') + entry + QStringLiteral(",%"))));
    for (q.First(); !q.Eof(); q.Next()) {
        const QString old = q.FieldByName(column).AsString();
        const QString now = rewrite(old);
        if (now != old)
            Db().exec(QStringLiteral("update %1 set %2=? where id=?").arg(table, column),
                      {now, q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    }
}

}  // namespace

QString RenameListEntry(const QString& list, const QString& oldEntry, const QString& newEntry) {
    // Splitting "admin,bob," gives "admin", "bob" and an empty last part, which makes the join put
    // the final comma back: renaming bob to al gives "admin,al,". oldEntry must not be empty, as
    // it would equal that last part.
    QStringList parts = list.split(QLatin1Char(','));
    for (QString& p : parts)
        if (sameEntry(p, oldEntry)) p = newEntry;
    return parts.join(QLatin1Char(','));
}

QString RemoveListEntry(const QString& list, const QString& entry) {
    QStringList parts = list.split(QLatin1Char(','));
    // Takes out every equal entry, duplicates included. The empty last part stays, so "admin,bob,"
    // without bob becomes "admin," and "bob," becomes an empty string.
    parts.removeIf([&](const QString& p) { return sameEntry(p, entry); });
    return parts.join(QLatin1Char(','));
}

void RenameInListColumn(const QString& table, const QString& column, const QString& oldEntry,
                        const QString& newEntry) {
    rewriteListColumn(table, column, oldEntry,
                      [&](const QString& list) { return RenameListEntry(list, oldEntry, newEntry); });
}

void RemoveFromListColumn(const QString& table, const QString& column, const QString& entry) {
    // Capturing by reference is fine here, since the rewrite runs only within this call.
    rewriteListColumn(table, column, entry,
                      [&](const QString& list) { return RemoveListEntry(list, entry); });
}
