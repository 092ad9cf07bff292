#include "shell/settlement.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "posting/balances.h"
#include "posting/goods_ledger.h"

#include <QStringList>

#include <vector>

namespace {

// One summary line of jxc_nj: the documents of a header table inside the settlement, with
// a quantity and an amount summed over the header or over its lines.
struct SummaryDef {
    const char* item;
    const char* header;
    const char* dateColumn;
    const char* filter;  // what else a counted header meets ("" for none)
    const char* lines;   // "" when both sums read the header
    const char* key;     // the document number joining lines to headers
    const char* qty;     // an expression over the lines, or over the header when qtyOnHeader
    bool qtyOnHeader;
    const char* amount;  // "" for 0
    bool amountOnHeader;
};

const SummaryDef kSummaries[] = {
    {"采购进货单", "jxc_jhd", "j_jhrq", "j_status=1", "jxc_jhsp", "j_sn", "jh_sl", false, "j_yfje", true},
    {"采购退货单", "jxc_thd", "th_thrq", "th_status=1", "jxc_thsp", "gl_djh", "th_sl", false, "-1*th_yfje",
     true},
    {"商品销售单", "jxc_lsxsd", "ls_xsrq", "ls_status=1", "jxc_lsxssp", "gl_djh", "ls_sl", false, "ls_yfje",
     true},
    {"顾客退货单", "jxc_xsthd", "th_xsrq", "th_status=1", "jxc_xsthsp", "gl_djh", "th_sl", false,
     "-1*th_yfje", true},
    {"商品入库单", "jxc_rkd", "rk_rq", "rk_status=1", "jxc_rksp", "gl_djh", "rk_sl", false, "", false},
    {"商品出库单", "jxc_ckd", "ck_rq", "ck_status=1", "jxc_cksp", "gl_djh", "ck_sl", false, "", false},
    {"库存调拨单", "jxc_kcdbd", "db_dbrq", "db_status=1", "jxc_dbsp", "gl_djh", "db_sl", false, "", false},
    {"商品报损单", "jxc_bsd", "bs_bsrq", "bs_status=1", "jxc_bssp", "gl_djh", "bs_sl", false, "bs_zje",
     false},
    {"商品报溢单", "jxc_byd", "by_byrq", "by_status=1", "jxc_bysp", "gl_djh", "by_sl", false, "by_zje",
     false},
    {"被拆分商品", "jxc_cfd", "cf_cfrq", "cf_status=1", "", "gl_djh", "cf_sl", true, "cf_sl*cf_cbj", true},
    {"拆分成的商品", "jxc_cfd", "cf_cfrq", "cf_status=1", "jxc_cfsp", "gl_djh", "cf_sl", false, "cf_zje",
     false},
    {"捆绑成的商品", "jxc_kbd", "kb_kbrq", "kb_status=1", "", "gl_djh", "kb_sl", true, "kb_sl*kb_cbj", true},
    {"被捆绑的商品", "jxc_kbd", "kb_kbrq", "kb_status=1", "jxc_kbsp", "gl_djh", "kb_sl", false, "kb_zje",
     false},
    {"库存盘点单", "jxc_kcpd", "pd_rq", "pd_status=1", "", "gl_djh", "pd_sl", true, "kc_sl", true},
    {"客户借货单", "jxc_khjh", "jh_rq", "", "jxc_khjhsp", "gl_djh", "jh_sl", false, "jh_zje", false},
    {"费用及收入--费用", "jxc_yyfy", "fy_rq", "fy_flag='1'", "", "gl_djh", "", true, "fy_je", true},
    {"费用及收入--收入", "jxc_yyfy", "fy_rq", "fy_flag='2'", "", "gl_djh", "", true, "fy_je", true},
    {"赠品兑换单", "jxc_dhd", "dh_dhrq", "", "", "gl_djh", "dh_sl", true, "", false},
    {"采购订单", "jxc_cgd", "j_jhrq", "j_status=1", "jxc_cgsp", "gl_djh", "jh_sl", false, "j_yfje", true},
    {"销售订单", "jxc_xsd", "ls_xsrq", "ls_status=1", "jxc_xssp", "gl_djh", "ls_sl", false, "ls_yfje", true},
};

// The document tables removed by the settlement, lines first; a table without lines has "".
struct DocumentDef {
    const char* lines;
    const char* key;
    const char* header;
    const char* dateColumn;
};

const DocumentDef kDocuments[] = {
    {"jxc_jhsp", "j_sn", "jxc_jhd", "j_jhrq"},
    {"jxc_thsp", "gl_djh", "jxc_thd", "th_thrq"},
    {"jxc_lsxssp", "gl_djh", "jxc_lsxsd", "ls_xsrq"},
    {"jxc_xsthsp", "gl_djh", "jxc_xsthd", "th_xsrq"},
    {"jxc_rksp", "gl_djh", "jxc_rkd", "rk_rq"},
    {"jxc_cksp", "gl_djh", "jxc_ckd", "ck_rq"},
    {"jxc_dbsp", "gl_djh", "jxc_kcdbd", "db_dbrq"},
    {"jxc_bssp", "gl_djh", "jxc_bsd", "bs_bsrq"},
    {"jxc_bysp", "gl_djh", "jxc_byd", "by_byrq"},
    {"jxc_cfsp", "gl_djh", "jxc_cfd", "cf_cfrq"},
    {"jxc_kbsp", "gl_djh", "jxc_kbd", "kb_kbrq"},
    {"", "", "jxc_jhgl", "jh_rq"},
    {"jxc_kcpdsp", "gl_djh", "jxc_kcpd", "pd_rq"},
    {"", "", "jxc_kcjs", "js_rq"},
    {"jxc_posxssp", "gl_djh", "jxc_posxsd", "pos_xsrq"},
    {"jxc_cgsp", "gl_djh", "jxc_cgd", "j_jhrq"},
    {"jxc_xssp", "gl_djh", "jxc_xsd", "ls_xsrq"},
    {"", "", "jxc_tempspbd", "t_rq"},
    {"jxc_dhzp", "gl_djh", "jxc_dhd", "dh_dhrq"},
    {"jxc_khjhsp", "gl_djh", "jxc_khjh", "jh_rq"},
    {"", "", "jxc_crk", "crk_rq"},
    {"", "", "jxc_kdd", "kd_rq"},
};

// A running ledger: per owner (goods and warehouse, account, party) the row that closes the
// owner's history on or before the cut-off is kept and becomes its opening row.
struct LedgerDef {
    const char* table;
    const char* dateColumn;
    QStringList owner;   // the columns naming an owner
    const char* filter;  // which rows can close an owner's history, %1 standing for a table alias
    const char* carry;   // the assignments that turn the kept row into an opening row
    // The posting engine's walk of one owner from a date (the owner's column values).
    void (*recalc)(const QStringList& owner, const QString& date);
};

double number(const QString& sql) {
    return GetSqlValue(sql).toDouble();
}

void writeSummary(const SummaryDef& s, const QString& d) {
    QString where = QString::fromLatin1(s.dateColumn) + QStringLiteral("<=") + SqlQuote(d);
    if (*s.filter) where += QStringLiteral(" and ") + QString::fromUtf8(s.filter);
    const QString header = QString::fromLatin1(s.header);
    const QString headerRows = QStringLiteral(" from ") + header + QStringLiteral(" where ") + where;
    const QString lineRows = *s.lines ? QStringLiteral(" from ") + QString::fromLatin1(s.lines) +
                                            QStringLiteral(" where ") + QString::fromLatin1(s.key) +
                                            QStringLiteral(" in (select ") + QString::fromLatin1(s.key) +
                                            headerRows + QStringLiteral(")")
                                      : QString();
    const auto sum = [&](const char* expr, bool onHeader) {
        if (!*expr) return 0.0;
        return number(QStringLiteral("select sum(") + QString::fromLatin1(expr) + QStringLiteral(")") +
                      (onHeader ? headerRows : lineRows));
    };
    const qint64 count = GetSqlValue(QStringLiteral("select count(*)") + headerRows).toLongLong();
    Db().exec(
        QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,?,?,?,?)"),
        {Today().toString(QStringLiteral("yyyy-MM-dd")), d, QString::fromUtf8(s.item), count,
         sum(s.qty, s.qtyOnHeader), sum(s.amount, s.amountOnHeader)});
}

void deleteDocuments(const DocumentDef& doc, const QString& d) {
    const QString inside = QString::fromLatin1(doc.dateColumn) + QStringLiteral("<=") + SqlQuote(d);
    const QString header = QString::fromLatin1(doc.header);
    if (*doc.lines) {
        const QString key = QString::fromLatin1(doc.key);
        ExecSql(QStringLiteral("delete from %1 where %2 in (select %2 from %3 where %4)")
                    .arg(QString::fromLatin1(doc.lines), key, header, inside));
    }
    ExecSql(QStringLiteral("delete from %1 where %2").arg(header, inside));
}

// Keeps per owner the row with the highest id on its latest date inside the settlement,
// whatever its balance, and carries it to the cut-off.
void carryLedger(const LedgerDef& l, const QString& d) {
    const QString table = QString::fromLatin1(l.table);
    const QString date = QString::fromLatin1(l.dateColumn);
    const QString inside = date + QStringLiteral("<=") + SqlQuote(d);
    const auto filter = [&l](const QString& alias) {
        return *l.filter ? QStringLiteral(" and ") + QString::fromUtf8(l.filter).arg(alias) : QString();
    };
    QStringList xOwner, match;
    for (const QString& c : l.owner) {
        xOwner << QStringLiteral("x.") + c;
        match << QStringLiteral("x.%1 is y.%1").arg(c);
    }
    const QString owner = l.owner.join(QLatin1Char(','));
    const QString kept =
        QStringLiteral(
            "select max(x.id) from %1 x,(select max(%2) as lastdate,%3 from %1 where %4%5 "
            "group by %3) y where x.%2=y.lastdate and %6%7 group by %8")
            .arg(table, date, owner, inside, filter(QString()), match.join(QStringLiteral(" and ")),
                 filter(QStringLiteral("x.")), xOwner.join(QLatin1Char(',')));
    ExecSql(QStringLiteral("delete from %1 where %2 and id not in (%3)").arg(table, inside, kept));
    ExecSql(QStringLiteral("update %1 set %2,%3=%4 where %5")
                .arg(table, QString::fromUtf8(l.carry), date, SqlQuote(d), inside));
    // The engine walks each carried owner from the cut-off, so that the opening rows and
    // everything after them hold exactly what a later posting would compute.
    OpenSelect(QStringLiteral("select distinct %1 from %2 where %3=%4").arg(owner, table, date, SqlQuote(d)));
    std::vector<QStringList> owners;
    db::Query& q = F_DataModule->QuerySelect;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i) values << q.Fields(i).AsString();
        owners.push_back(values);
    }
    q.Close();
    for (const QStringList& o : owners) l.recalc(o, d);
}

}  // namespace

QString LaterSettlement(const QString& cutoff) {
    return GetSqlValue(QStringLiteral("select nj_year from jxc_nj where nj_year>=") + SqlQuote(cutoff) +
                       QStringLiteral(" limit 1"));
}

void SettleData(const QString& cutoff) {
    const QString d = cutoff;
    db::Transaction tx(Db());
    for (const SummaryDef& s : kSummaries) writeSummary(s, d);

    // Invoices and cash count their checked rows only, as the engine does.
    const LedgerDef ledgers[] = {
        {"jxc_goodslist",
         "gl_kdrq",
         {QStringLiteral("g_sn"), QStringLiteral("ck_sn")},
         "",
         "gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,gl_je=gl_kczje,gl_sqje=gl_kczje,gl_sqsl=gl_kc,gl_djh='',"
         "gl_flag='qc',ghs_name='数据结算结转',gl_note='数据结算结转'",
         [](const QStringList& o, const QString& date) {
             RecalcGoodsLedgerFrom(o[0], o[1], date, 0, false);
         }},
        {"jxc_fpdjb",
         "fp_rq",
         {QStringLiteral("fp_type"), QStringLiteral("fp_ghskh")},
         "%1fp_check<>0 and %1fp_type in ('ghs','kh')",
         "gl_djh='',fp_qcje=0,fp_yfje=fp_ljje,fp_sfje=0,fp_kpje=0,fp_djtxt='数据结算结转',fp_note='"
         "数据结算结转'",
         [](const QStringList& o, const QString& date) { RecalcInvoiceLedger(o[1], o[0], date); }},
        {"jxc_xjyh",
         "xj_rq",
         {QStringLiteral("xj_kmmc")},
         "%1xj_chk='1'",
         "xj_je=xj_ljje,gl_djh='',xj_note='数据结算结转',xj_dlx='数据结算结转',ghs_name=''",
         [](const QStringList& o, const QString& date) { RecalcCashAccount(o[0], date); }},
        {"jxc_ysyfk",
         "k_rq",
         {QStringLiteral("k_type"), QStringLiteral("k_ghskh")},
         "%1k_type in ('ghs','kh')",
         "gl_djh='',k_yfje=k_ljje,k_sfje=0,k_yhje=0,k_qcje=0,k_djtxt='数据结算结转',k_note='数据结算结转'",
         [](const QStringList& o, const QString& date) { RecalcLedger(o[1], o[0], date); }},
    };
    for (const LedgerDef& l : ledgers) carryLedger(l, d);
    // The documents go once the carry has taken their ledger rows: posted lines stay while
    // ledger rows stand under their number.
    for (const DocumentDef& doc : kDocuments) deleteDocuments(doc, d);
    // The stock-change query reads an opening row's previous period as the stock it carries
    // (the walk above starts each opening row from nothing).
    ExecSql(QStringLiteral("update jxc_goodslist set gl_sqsl=gl_kc,gl_sqje=gl_kczje where gl_kdrq=%1 and "
                           "gl_flag='qc' and ghs_name='数据结算结转'")
                .arg(SqlQuote(d)));

    for (const auto& [table, date] : {std::pair{"jxc_ysyfk_dj", "k_rq"}, std::pair{"jxc_yyfy", "fy_rq"},
                                      std::pair{"jxc_log", "log_time"}})
        ExecSql(QStringLiteral("delete from %1 where %2<=%3")
                    .arg(QString::fromLatin1(table), QString::fromLatin1(date), SqlQuote(d)));
    tx.commit();
}
