/*
 * Keeps the lines of a posted document from being deleted or moved to another number. A number
 * counts as posted when it stands in jxc_goodslist, and PostedNumberCondition puts that one test
 * into both layers: the statements of DeleteUnpostedLines and MoveUnpostedLines, which pass over
 * posted lines, and the database triggers, which refuse any other statement that touches them.
 * EnsurePostedLineGuards installs missing triggers and DropPostedLineGuards removes them.
 */
#include "common/posted_lines.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "platform/db/database.h"

namespace {

// The key is the column holding the document number; both names go into SQL as they stand.
struct LineTable {
    const char* table;
    const char* key;
};

// The line tables the postings read into the goods ledger by number. The points redemption's
// lines are left out: the removal of one of its lines is itself a cancel of that line's part.
const LineTable kLineTables[] = {
    {"jxc_jhsp", "j_sn"},      {"jxc_thsp", "gl_djh"},  {"jxc_lsxssp", "gl_djh"}, {"jxc_xsthsp", "gl_djh"},
    {"jxc_dbsp", "gl_djh"},    {"jxc_cfsp", "gl_djh"},  {"jxc_kbsp", "gl_djh"},   {"jxc_bssp", "gl_djh"},
    {"jxc_bysp", "gl_djh"},    {"jxc_kcpdsp", "gl_djh"}, {"jxc_khjhsp", "gl_djh"},
};

// The embedded engine needs a trigger per kind of change, the server one for both.
QString deleteTrigger(const QString& table) {
    return table + QStringLiteral("_posted_d");
}
QString updateTrigger(const QString& table) {
    return table + QStringLiteral("_posted_u");
}
QString serverTrigger(const QString& table) {
    return table + QStringLiteral("_posted");
}

QString quotedRefusal() {
    return SqlQuote(PostedLinesRefusal());
}

// For jxc_thsp this makes jxc_thsp_posted_d and jxc_thsp_posted_u. The "is not" comparison handles
// NULL, so clearing a number counts as a move, while writing the same number back passes.
QString embeddedSql(const QString& t, const QString& k) {
    const QString posted = PostedNumberCondition(QStringLiteral("old.") + k);
    return QStringLiteral(
               "drop trigger if exists %1;\n"
               "drop trigger if exists %2;\n"
               "create trigger %1 before delete on %3 when %5 begin select raise(abort,%6); end;\n"
               "create trigger %2 before update of %4 on %3 when new.%4 is not old.%4 and %5 begin "
               "select raise(abort,%6); end;\n")
        .arg(deleteTrigger(t), updateTrigger(t), t, k, posted, quotedRefusal());
}

// The trigger fires whenever an update names the key column, hence the first test for an unchanged
// number. Returning null from a before-row trigger would silently skip the row, so a delete must
// return old and an update new.
QString serverSql(const QString& t, const QString& k) {
    const QString name = serverTrigger(t);
    return QStringLiteral(
               "create or replace function %1() returns trigger language plpgsql as $$\n"
               "begin\n"
               "  if tg_op = 'UPDATE' and new.%3 is not distinct from old.%3 then return new; end if;\n"
               "  if %4 then\n"
               "    raise exception using message = %5, errcode = 'restrict_violation';\n"
               "  end if;\n"
               "  if tg_op = 'DELETE' then return old; end if;\n"
               "  return new;\n"
               "end $$;\n"
               "drop trigger if exists %1 on %2;\n"
               "create trigger %1 before delete or update of %3 on %2 for each row execute function %1();\n")
        .arg(name, t, k, PostedNumberCondition(QStringLiteral("old.") + k), quotedRefusal());
}

const LineTable* find(const QString& table) {
    for (const LineTable& l : kLineTables)
        if (table.compare(QLatin1String(l.table), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

}  // namespace

QString PostedLinesRefusal() {
    return QStringLiteral("单据已经审核，其商品明细不能删除或移动，请先取消审核！");
}

// The expression is pasted in as SQL, so it must be a column or parameter such as old.gl_djh or
// ?1, not the number's text. An empty or NULL number never counts as posted.
QString PostedNumberCondition(const QString& numberExpr) {
    return QStringLiteral("exists (select 1 from jxc_goodslist where gl_djh=%1 and gl_djh<>'')").arg(numberExpr);
}

bool NumberIsPosted(const QString& number) {
    return !Db().scalar(QStringLiteral("select 1 where ") + PostedNumberCondition(QStringLiteral("?1")), {number})
                .isNull();
}

// The posted test is part of the delete itself, so the trigger has nothing to refuse. A result of
// 0 can mean the number is held elsewhere, is posted, or has no lines of this operator.
int DeleteUnpostedLines(const QString& table, const QString& key, const QString& number,
                        const QString& operatorName) {
    // Lines under a number another running program holds are that program's, whoever entered them.
    if (DjhHeldElsewhere(table, number)) return 0;
    db::Database& d = Db();
    d.exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2 and not %3")
               .arg(table, key, PostedNumberCondition(QStringLiteral("?1"))),
           {number, operatorName});
    return d.changes();
}

// Both tests look at the number the lines leave, which is why the condition takes ?2 and not ?1.
int MoveUnpostedLines(const QString& table, const QString& key, const QString& from, const QString& to,
                      const QString& operatorName) {
    if (DjhHeldElsewhere(table, from)) return 0;
    db::Database& d = Db();
    d.exec(QStringLiteral("update %1 set %2=?1 where %2=?2 and a_name=?3 and not %3")
               .arg(table, key, PostedNumberCondition(QStringLiteral("?2"))),
           {to, from, operatorName});
    return d.changes();
}

QString PostedLineKey(const QString& table) {
    const LineTable* l = find(table);
    return l ? QString::fromLatin1(l->key) : QString();
}

void CreatePostedLineGuard(const QString& table) {
    const LineTable* l = find(table);
    if (!l) return;
    db::Database& d = Db();
    const QString t = QString::fromLatin1(l->table), k = QString::fromLatin1(l->key);
    d.execAsWritten(d.isServer() ? serverSql(t, k) : embeddedSql(t, k));
}

// Goes by trigger names alone: after a change to the SQL above, existing triggers keep their old
// text until they are created again. On the embedded engine a lone trigger counts as no guard, and
// embeddedSql drops it before making both.
bool HasPostedLineGuard(const QString& table) {
    const LineTable* l = find(table);
    if (!l) return false;
    db::Database& d = Db();
    const QString t = QString::fromLatin1(l->table);
    if (d.isServer()) return d.triggerExists(serverTrigger(t));
    return d.triggerExists(deleteTrigger(t)) && d.triggerExists(updateTrigger(t));
}

void EnsurePostedLineGuards() {
    db::Database& d = Db();
    auto missing = [&d] {
        for (const LineTable& l : kLineTables)
            if (d.tableExists(QLatin1String(l.table)) && !HasPostedLineGuard(QLatin1String(l.table))) return true;
        return false;
    };
    // With every guard in place the call ends here, without opening a transaction.
    if (!missing()) return;
    db::Transaction tx(d);
    // Looked at again under the write lock: another workstation may have made them meanwhile.
    for (const LineTable& l : kLineTables)
        if (d.tableExists(QLatin1String(l.table)) && !HasPostedLineGuard(QLatin1String(l.table)))
            CreatePostedLineGuard(QLatin1String(l.table));
    tx.commit();
}

void DropPostedLineGuards() {
    db::Database& d = Db();
    db::Transaction tx(d);
    for (const LineTable& l : kLineTables) {
        const QString t = QString::fromLatin1(l.table);
        if (!d.tableExists(t)) continue;
        // The server's trigger function stays behind; serverSql replaces it when the guard is made
        // again.
        if (d.isServer())
            d.execAsWritten(QStringLiteral("drop trigger if exists %1 on %2").arg(serverTrigger(t), t));
        else
            d.execAsWritten(QStringLiteral("drop trigger if exists %1; drop trigger if exists %2")
                                .arg(deleteTrigger(t), updateTrigger(t)));
    }
    tx.commit();
}
