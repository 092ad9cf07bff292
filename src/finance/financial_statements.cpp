#include "finance/financial_statements.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/db/parted_list.h"

#include <QPair>
#include <QVector>

namespace {

double sum(const QString& sql, const QVariantList& params = {}) {
    db::Statement st(Db(), sql);
    st.bindAll(params);
    return st.step() ? st.value(0).toDouble() : 0.0;
}

// (type, amount) per type in the order the grouped query gives them.
QVector<QPair<QString, double>> byType(const QString& sql, const QVariantList& params = {}) {
    QVector<QPair<QString, double>> rows;
    db::Statement st(Db(), sql);
    st.bindAll(params);
    while (st.step()) rows.append({db::ValueToText(st.value(0)), st.value(1).toDouble()});
    return rows;
}

void insertLine(const QString& code, double amount, const QString& note, double period = 0) {
    Db().exec(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_zje,ts_note,ts_dj,a_name) values (?1,?2,?3,?4,?5)"),
              {code, amount, note, period, CurOperatorName});
}

void setPeriod(const QString& code, double amount) {
    Db().exec(QStringLiteral("update jxc_tempspxf set ts_dj=?1 where a_name=?2 and g_sn=?3"),
              {amount, CurOperatorName, code});
}

// The figures of the statement over a range of dates (inclusive texts).
struct Figures {
    double sales = 0, cost = 0, outsourcing = 0, payables = 0;
    QVector<QPair<QString, double>> income, expense;
};

// Each figure over the whole range and over the period inside it, one pass per statement:
// every table is read once, not once per range. The period's sum is taken along the same rows
// in the same order as the whole range's.
struct Sums {
    double all = 0, period = 0;
};

// The rows of a date column from..to (texts of digits and dashes), held out of the index choice:
// the server compares such texts plain rather than case-blind at every row, with the same truth.
QString dated(const QString& date, const QString& from, const QString& to) {
    return db::FilterOnly(QStringLiteral("%1>=%2 and %1<=%3").arg(date, SqlQuote(from), SqlQuote(to)));
}

// ranges: the whole range's from and to, then the period's. `walked`: the whole range leads an
// index of the table with the condition, and the rows are summed in its order as they always were.
Sums twoSums(const QString& value, const QString& from, const QString& condition, const QString& date,
             const QStringList& ranges, bool walked) {
    const QString whole = walked ? QStringLiteral("%1>=%2 and %1<=%3").arg(date, SqlQuote(ranges[0]), SqlQuote(ranges[1]))
                                 : dated(date, ranges[0], ranges[1]);
    db::Statement st(Db(), QStringLiteral("select sum(%1),sum(case when %5 then %1 end) from %2 where %3 and %4")
                               .arg(value, from, condition, whole, dated(date, ranges[2], ranges[3])));
    Sums s;
    if (st.step()) {
        s.all = st.value(0).toDouble();
        s.period = st.value(1).toDouble();
    }
    return s;
}

// (type, amount) per type over the whole range, and over the period the types with a row in it.
void byTypes(const QString& value, const QString& section, const QStringList& ranges,
             QVector<QPair<QString, double>>* all, QVector<QPair<QString, double>>* period) {
    const QString inPeriod = dated(QStringLiteral("fy_rq"), ranges[2], ranges[3]);
    db::Statement st(Db(), QStringLiteral("select fy_lx,sum(%1),sum(case when %2 then %1 end),"
                                          "count(case when %2 then 1 end) from jxc_yyfy "
                                          "where fy_sc=?1 and %3 group by fy_lx order by fy_lx")
                               .arg(value, inPeriod, dated(QStringLiteral("fy_rq"), ranges[0], ranges[1])));
    st.bindAll({section});
    while (st.step()) {
        const QString type = db::ValueToText(st.value(0));
        all->append({type, st.value(1).toDouble()});
        if (st.value(3).toInt() > 0) period->append({type, st.value(2).toDouble()});
    }
}

// The figures over all dates (from..to of the whole range) and over the period from..to.
void figures(const QString& allFrom, const QString& allTo, const QString& from, const QString& to, Figures* all,
             Figures* period) {
    const QStringList ranges{allFrom, allTo, from, to};
    // The kinds compare without regard to case on both engines: written in lower case and as a
    // filter, the server compares them plain with their case variants. No index leads by the
    // kind, so the file reads the rows in the same order as before.
    Sums s = twoSums(QStringLiteral("k_yfje"), QStringLiteral("jxc_ysyfk"),
                     db::FilterOnly(QStringLiteral("k_djlx in ('xs','xt','ys')")), QStringLiteral("k_rq"), ranges,
                     false);
    all->sales = s.all;
    period->sales = s.period;
    byTypes(QStringLiteral("fy_je"), QStringLiteral("收入"), ranges, &all->income, &period->income);
    s = twoSums(QStringLiteral("gl_zcb"), QStringLiteral("jxc_goodslist"), QStringLiteral("gl_flag in ('xs','xt')"),
                QStringLiteral("gl_kdrq"), ranges, true);
    all->cost = s.all;
    period->cost = s.period;
    byTypes(QStringLiteral("-fy_je"), QStringLiteral("费用"), ranges, &all->expense, &period->expense);
    s = twoSums(QStringLiteral("k_yfje"), QStringLiteral("jxc_ysyfk"),
                QStringLiteral("k_type='ghs' and gl_djh like 'WS%'"), QStringLiteral("k_rq"), ranges, true);
    all->outsourcing = s.all;
    period->outsourcing = s.period;
    s = twoSums(QStringLiteral("ifnull(k_yfje,0)-ifnull(k_sfje,0)"), QStringLiteral("jxc_ysyfk"),
                db::FilterOnly(QStringLiteral("k_djlx='yf'")), QStringLiteral("k_rq"), ranges, false);
    all->payables = s.all;
    period->payables = s.period;
}

double total(const QVector<QPair<QString, double>>& rows) {
    double t = 0;
    for (const auto& r : rows) t += r.second;
    return t;
}

const QString kAllFrom = QStringLiteral("0000-00-00");
const QString kAllTo = QStringLiteral("9999-99-99");

}  // namespace

void BuildOperatingStatement(const QString& from, const QString& to) {
    db::Transaction tx(Db());
    ClearTempLines();
    Figures all, p;
    figures(kAllFrom, kAllTo, from, to + QStringLiteral(" 23:59:59"), &all, &p);
    const QString indent = QStringLiteral("    ");
    insertLine(QStringLiteral("101"), all.sales, QStringLiteral("  销售收入"));
    QStringList incomeCodes, expenseCodes;
    for (int i = 0; i < all.income.size(); ++i) {
        incomeCodes << QString::number(102101 + i);
        insertLine(incomeCodes.last(), all.income[i].second, indent + all.income[i].first);
    }
    const double other = total(all.income);
    insertLine(QStringLiteral("102"), other, QStringLiteral("  其他收入"));
    insertLine(QStringLiteral("100"), all.sales + other, QStringLiteral("[收入类]"));
    insertLine(QStringLiteral("201"), all.cost, QStringLiteral("  销售成本"));
    for (int i = 0; i < all.expense.size(); ++i) {
        expenseCodes << QString::number(202101 + i);
        insertLine(expenseCodes.last(), all.expense[i].second, indent + all.expense[i].first);
    }
    const double expenses = total(all.expense);
    insertLine(QStringLiteral("202"), expenses, QStringLiteral("  其他费用"));
    const bool outsourcing = all.outsourcing != 0;
    if (outsourcing) insertLine(QStringLiteral("203"), all.outsourcing, QStringLiteral("  外发加工费用"));
    insertLine(QStringLiteral("204"), all.payables, QStringLiteral("  应付款项"));
    const double spent = all.cost + expenses + all.outsourcing + all.payables;
    insertLine(QStringLiteral("200"), spent, QStringLiteral("[支出类]"));
    insertLine(QStringLiteral("300"), all.sales + other - spent, QStringLiteral("[总利润]"));

    // The period: the same figures on the lines the all-time pass made.
    auto typeAmount = [](const QVector<QPair<QString, double>>& rows, const QString& type) {
        for (const auto& r : rows)
            if (r.first == type) return r.second;
        return 0.0;
    };
    setPeriod(QStringLiteral("101"), p.sales);
    for (int i = 0; i < all.income.size(); ++i) setPeriod(incomeCodes[i], typeAmount(p.income, all.income[i].first));
    const double pOther = total(p.income);
    setPeriod(QStringLiteral("102"), pOther);
    setPeriod(QStringLiteral("100"), p.sales + pOther);
    setPeriod(QStringLiteral("201"), p.cost);
    for (int i = 0; i < all.expense.size(); ++i)
        setPeriod(expenseCodes[i], typeAmount(p.expense, all.expense[i].first));
    const double pExpenses = total(p.expense);
    setPeriod(QStringLiteral("202"), pExpenses);
    if (outsourcing) setPeriod(QStringLiteral("203"), p.outsourcing);
    setPeriod(QStringLiteral("204"), p.payables);
    const double pSpent = p.cost + pExpenses + (outsourcing ? p.outsourcing : 0) + p.payables;
    setPeriod(QStringLiteral("200"), pSpent);
    setPeriod(QStringLiteral("300"), p.sales + pOther - pSpent);
    tx.commit();
}

void BuildBalanceSheet(const QString& date) {
    const QString end = date + QStringLiteral(" 23:59:59");
    db::Transaction tx(Db());
    ClearTempLines();
    const double stock = sum(QStringLiteral("select sum(kc_sl*kc_cbj) from jxc_kcsp"));
    const double assets = sum(QStringLiteral("select sum(zc_je) from jxc_gdzc where zc_rq<=?1"), {end});
    const double cash = sum(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' and xj_chk='1' and "
                                           "xj_rq<=?1 order by xj_rq desc,id desc limit 1"),
                            {end});
    insertLine(QStringLiteral("101"), stock, QStringLiteral("  库存商品总值"));
    insertLine(QStringLiteral("102"), assets, QStringLiteral("  固定资产总值"));
    insertLine(QStringLiteral("103"), cash, QStringLiteral("  现金"));
    // Each other account's balance on its latest day up to the date.
    const auto banks = byType(
        QStringLiteral("select a.xj_kmmc,(select x.xj_ljje from jxc_xjyh x where x.xj_kmmc=a.xj_kmmc and "
                       "x.xj_chk='1' and x.xj_rq<=?1 order by x.xj_rq desc,x.id desc limit 1) from "
                       "(select distinct xj_kmmc from jxc_xjyh where xj_chk='1' and xj_rq<=?1 and xj_kmmc<>'现金') a "
                       "order by a.xj_kmmc"),
        {end});
    for (int i = 0; i < banks.size(); ++i)
        insertLine(QStringLiteral("104") + QString::number(i + 1), banks[i].second,
                   QStringLiteral("    ") + banks[i].first);
    const double bank = total(banks);
    insertLine(QStringLiteral("104"), bank, QStringLiteral("  全部银行合计"));
    // The parties' balances from the index: one look-up per party.
    auto partyTotal = [&end](const QString& type, const QString& table, const QString& code) {
        return sum(QStringLiteral("select sum(b) from (select (select x.k_ljje from jxc_ysyfk x where x.k_type=?1 "
                                  "and x.k_ghskh=p.%1 and x.k_rq<=?2 order by x.k_rq desc,x.id desc limit 1) as b "
                                  "from %2 p) t")
                       .arg(code, table),
                   {type, end});
    };
    const double receivable = partyTotal(QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"));
    insertLine(QStringLiteral("109"), receivable, QStringLiteral("  应收款合计"));
    insertLine(QStringLiteral("100"), stock + assets + cash + bank + receivable, QStringLiteral("[资产合计]"));
    const double payable = partyTotal(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"));
    insertLine(QStringLiteral("201"), payable, QStringLiteral("  应付款合计"));
    insertLine(QStringLiteral("200"), payable, QStringLiteral("[负债合计]"));
    tx.commit();
}

void BuildIncomePie() {
    db::Transaction tx(Db());
    ClearTempLines();
    const double sales = sum(QStringLiteral("select sum(ls_yfje) from jxc_lsxsd")) +
                         sum(QStringLiteral("select sum(th_yfje) from jxc_xsthd"));
    insertLine(QStringLiteral("101"), sales, QStringLiteral("销售收入"));
    const auto types = byType(
        QStringLiteral("select fy_lx,sum(fy_je) from jxc_yyfy where fy_sc='收入' group by fy_lx order by fy_lx"));
    for (int i = 0; i < types.size(); ++i)
        insertLine(QString::number(1021 + i), types[i].second, types[i].first);
    tx.commit();
}

void BuildExpensePie() {
    db::Transaction tx(Db());
    ClearTempLines();
    insertLine(QStringLiteral("201"),
               sum(QStringLiteral("select sum(gl_zje-gl_lr) from jxc_goodslist where gl_flag in ('xs','xt')")),
               QStringLiteral("销售成本"));
    const auto types = byType(
        QStringLiteral("select fy_lx,sum(-fy_je) from jxc_yyfy where fy_sc='费用' group by fy_lx order by fy_lx"));
    for (int i = 0; i < types.size(); ++i)
        insertLine(QString::number(2021 + i), types[i].second, types[i].first);
    tx.commit();
}

QString MonthlyProfitSql(const QString& m1, const QString& m2) {
    return QStringLiteral("select substr(a.gl_kdrq,1,7) as js_rq,sum(a.gl_lr) as xslr from jxc_goodslist a "
                          "where a.gl_flag in ('xs','xt') and exists (select 1 from jxc_ckxx c where c.ck_sn=a.ck_sn) "
                          "and substr(a.gl_kdrq,1,7)>=%1 and substr(a.gl_kdrq,1,7)<=%2 "
                          "group by substr(a.gl_kdrq,1,7) order by substr(a.gl_kdrq,1,7)")
        .arg(SqlQuote(m1), SqlQuote(m2));
}

QString MonthlyExpenseSql(const QString& m1, const QString& m2) {
    return QStringLiteral("select substr(fy_rq,1,7) as js_rq,sum(-fy_je) as xslr from jxc_yyfy where fy_sc='费用' "
                          "and substr(fy_rq,1,7)>=%1 and substr(fy_rq,1,7)<=%2 group by substr(fy_rq,1,7) "
                          "order by substr(fy_rq,1,7)")
        .arg(SqlQuote(m1), SqlQuote(m2));
}
