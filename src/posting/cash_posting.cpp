/*
 * Moves cash entries and expense or income items between pending and checked and keeps the account
 * balances in step, each in one transaction. A cash entry already has its rows in jxc_xjyh, so
 * only xj_chk changes; an item lives in jxc_yyfy and gets a journal row when checked, which its
 * cancel deletes. Both paths collect the changed rows in a LedgerRecalc and call run() after the
 * writes and before the commit. Accounts are stored by name, so a rename has to visit many tables.
 */
#include "posting/cash_posting.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"

#include <utility>
#include <vector>

namespace {

struct CashRow {
    qint64 id;
    QString account;
    QString date;
};

// The placeholders ?1, ?2 in where take params in order. The rows are read out completely before
// the caller updates them.
std::vector<CashRow> cashRows(const QString& where, const QVariantList& params) {
    std::vector<CashRow> rows;
    db::Statement st(Db(), QStringLiteral("select id,xj_kmmc,xj_rq from jxc_xjyh where ") + where +
                               QStringLiteral(" order by id"));
    for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params.at(i));
    while (st.step())
        rows.push_back({st.value(0).toLongLong(), db::ValueToText(st.value(1)), db::ValueToText(st.value(2))});
    return rows;
}

void setCashChecked(const QString& number, bool checked) {
    db::Transaction tx(Db());
    // Picks only rows in the opposite state, so a repeated call changes nothing. Of three rows
    // with one already checked, a check touches the other two and a cancel touches that one.
    const QString from = checked ? QStringLiteral("xj_chk<>'1'") : QStringLiteral("xj_chk='1'");
    const std::vector<CashRow> rows = cashRows(QStringLiteral("gl_djh=?1 and ") + from, {number});
    LedgerRecalc recalc;
    for (const CashRow& r : rows) {
        Db().exec(QStringLiteral("update jxc_xjyh set xj_chk=?1 where id=?2"),
                  {checked ? QStringLiteral("1") : QStringLiteral("0"), r.id});
        recalc.touchCash(r.account, r.date, r.id);
    }
    // Runs after the loop, so the balances are computed with all selected rows already in their
    // new state.
    recalc.run();
    tx.commit();
}

// The cash row kinds an item's check writes.
const QString kExpenseCash = QStringLiteral("费用付款");
const QString kIncomeCash = QStringLiteral("收入收款");

}  // namespace

void CheckCashEntry(const QString& number) {
    setCashChecked(number, true);
}

void UncheckCashEntry(const QString& number) {
    setCashChecked(number, false);
}

void CheckExpenseItem(const QString& number) {
    db::Database& d = Db();
    db::Transaction tx(d);
    QString date, account, handler, note, department, flag, checked;
    double amount = 0;
    {
        // With inner joins, an item whose handler or department record is gone yields no row, and
        // the return below leaves before anything is written.
        db::Statement item(d, QStringLiteral("select a.fy_rq,a.fy_kmmc,b.u_name,a.fy_je,a.fy_note,c.de_name,"
                                             "a.fy_flag,a.fy_chk from jxc_yyfy a inner join jxc_user b on "
                                             "a.u_sn=b.u_sn inner join jxc_dept c on a.de_sn=c.de_sn where "
                                             "a.gl_djh=?1 order by a.id limit 1"));
        item.bind(1, number);
        if (!item.step()) return;
        date = db::ValueToText(item.value(0));
        account = db::ValueToText(item.value(1));
        handler = db::ValueToText(item.value(2));
        amount = item.value(3).toDouble();
        note = db::ValueToText(item.value(4));
        department = db::ValueToText(item.value(5));
        flag = db::ValueToText(item.value(6));
        checked = db::ValueToText(item.value(7));
    }
    // A stale list may offer an item checked meanwhile: its cash row is written once only.
    if (checked == QLatin1String("1")) return;
    d.exec(QStringLiteral("update jxc_yyfy set fy_chk='1' where gl_djh=?1"), {number});
    if (account != kNoCashAccount) {
        LedgerRecalc recalc;
        // The running balance xj_ljje starts as 0 and is left to the recalculation. The xj_dlx
        // written here must stay one of the two constants, because the cancel finds the row by
        // them.
        const qint64 id = InsertRow(QStringLiteral("jxc_xjyh"),
                                    {{"gl_djh", number},
                                     {"xj_rq", date},
                                     {"xj_chk", "1"},
                                     {"xj_dlx", flag == QLatin1String("1") ? kExpenseCash : kIncomeCash},
                                     {"u_name", handler},
                                     {"xj_je", amount},
                                     {"xj_ljje", 0},
                                     {"xj_kmmc", account},
                                     {"ghs_name", department},
                                     {"ghs_sn", ""},
                                     {"ck_name", ""},
                                     {"xj_note", note},
                                     {"a_name", CurOperatorName}});
        recalc.touchCash(account, date, id);
        recalc.run();
    }
    tx.commit();
}

// Does not read the item first: when the check wrote no cash row, the delete simply matches
// nothing.
void UncheckExpenseItem(const QString& number) {
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_yyfy set fy_chk='0' where gl_djh=?1"), {number});
    LedgerRecalc recalc;
    // Only the row the item's check wrote: a purchase's own payment rows share its number.
    DeleteMoneyRows(MoneyLedger::Cash, QStringLiteral("gl_djh=?1 and xj_dlx in (?2,?3)"),
                    {number, kExpenseCash, kIncomeCash}, recalc);
    recalc.run();
    tx.commit();
}

// An invalid scalar means no row was found. The item test ignores fy_chk, so a pending item, which
// has no journal row yet, already counts as business.
bool CashAccountHasBusiness(const QString& account) {
    db::Database& d = Db();
    const QVariantList name{account};
    return d.scalar(QStringLiteral("select 1 from jxc_xjyh where xj_kmmc=?1 and xj_dlx<>'期初金额' limit 1"), name)
               .isValid() ||
           d.scalar(QStringLiteral("select 1 from jxc_yyfy where fy_kmmc=?1 limit 1"), name).isValid() ||
           d.scalar(QStringLiteral("select 1 from jxc_ysyfk_dj where k_fkfs=?1 limit 1"), name).isValid();
}

void RenameCashAccountEverywhere(const QString& oldName, const QString& newName) {
    // Tables with the column that holds the account name. A further table storing the name must be
    // added here, or its rows keep the old one.
    static const std::vector<std::pair<const char*, const char*>> columns{
        {"jxc_xjyh", "xj_kmmc"},    {"jxc_yyfy", "fy_kmmc"},  {"jxc_ysyfk_dj", "k_fkfs"},
        {"jxc_ysyfk", "k_fkfs"},    {"jxc_jhd", "j_kmmc"},    {"jxc_cgd", "j_kmmc"},
        {"jxc_thd", "th_kmmc"},     {"jxc_lsxsd", "ls_kmmc"}, {"jxc_xsd", "ls_kmmc"},
        {"jxc_xsthd", "th_kmmc"},   {"jxc_shdj", "sh_kmmc"},  {"jxc_khjhsp", "jh_kmmc"},
        {"jxc_khjhsptmp", "jh_kmmc"}};
    if (oldName == newName) return;
    db::Transaction tx(Db());
    for (const auto& [table, column] : columns)
        Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2")
                      .arg(QLatin1String(table), QLatin1String(column)),
                  {newName, oldName});
    tx.commit();
}
