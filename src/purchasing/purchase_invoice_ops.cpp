/*
 * Builds the SQL of the supplier invoice lists and carries out the changes to the rows behind
 * them. The list builders only return text, joined from shared condition fragments so that a list
 * and its summary read the period, supplier and key alike. The functions that change an existing
 * row first read its supplier, date and number, because the recalculation after the write needs
 * the old values. The statistics take their opening figure from the stored fp_ljje instead of
 * summing all earlier rows, so they depend on that recalculation.
 */
#include "purchasing/purchase_invoice_ops.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "documents/query_page.h"
#include "posting/balances.h"
#include "posting/posting_rows.h"

namespace {

const QString kGhs = QStringLiteral("ghs");

// Both ends belong to the period. The time added to the upper end keeps the last day whole: a row
// stamped 2024-05-31 14:20:00 would otherwise fall after a plain 2024-05-31 and be lost.
QString period(const QueryFilter& f, const QString& column) {
    return QStringLiteral(" and %1>=%2 and %1<=%3")
        .arg(column, SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
}

// The text begins with "and", like that of the other condition helpers, so it can only follow a
// condition that is already there.
QString supplierCondition(const QString& column, const QString& supplier) {
    return supplier.isEmpty() ? QString() : QStringLiteral(" and %1=%2").arg(column, SqlQuote(supplier));
}

QString textCondition(const QueryFilter& f, const QString& alias) {
    if (f.key.isEmpty()) return {};
    return QStringLiteral(" and (%1.gl_djh like %2 or %1.fp_note like %2)").arg(alias, f.likeKey());
}

// The amount as the log writes numbers: 500, 12.5.
QString amountText(double v) {
    // Fifteen significant digits drop trailing zeros and hide binary rounding: 0.1 + 0.2 is
    // written as 0.3.
    return QString::number(v, 'g', 15);
}

QString supplierName(const QString& code) {
    return db::ValueToText(
        Db().scalar(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?1"), {code}));
}

struct Row {
    QString supplier;
    QString date;
    QString number;
};

// An id that is not found leaves all three fields empty, which the callers' CP test and the test
// in CheckInvoiceRow rely on. The date is cut to ten characters so that it compares as text with a
// plain yyyy-MM-dd date.
Row readRow(qint64 id) {
    Row r;
    db::Statement st(Db(), QStringLiteral("select fp_ghskh,fp_rq,gl_djh from jxc_fpdjb where id=?1"));
    st.bind(1, id);
    if (st.step()) {
        r.supplier = db::ValueToText(st.value(0));
        r.date = db::ValueToText(st.value(1)).left(10);
        r.number = db::ValueToText(st.value(2));
    }
    return r;
}

// The opening row of each supplier: its checked row with the highest id on its latest date
// before the start.
QString openingRowCondition(const QString& alias, const QueryFilter& f) {
    // The subquery looks at the outer row's supplier, so each supplier gives one row at most, and
    // none when nothing checked lies before the start. With rows 5 (03-01), 7 and 9 (both 03-20)
    // and a start of 04-01, row 9 is taken. A row dated on the start day belongs to the period,
    // not to the opening.
    return QStringLiteral(
               "%1.id=(select c.id from jxc_fpdjb c where c.fp_type='ghs' and c.fp_check<>0 and "
               "c.fp_ghskh=%1.fp_ghskh and c.fp_rq<%2 order by c.fp_rq desc,c.id desc limit 1)")
        .arg(alias, SqlQuote(f.fromText));
}

}  // namespace

// The joins leave out a row whose supplier or handler is not found in its table, and the rows of
// suppliers with ghs_forbid set.
QString InvoiceWaitingSql(const QueryFilter& f, const QString& supplier) {
    return QStringLiteral(
               "select a.*,b.ghs_name,c.u_name from jxc_fpdjb a,jxc_ghsxx b,jxc_user c where "
               "a.fp_ghskh=b.ghs_sn and "
               "a.u_sn=c.u_sn and b.ghs_forbid=0 and a.fp_check=0 and a.fp_type='ghs'") +
           period(f, QStringLiteral("a.fp_rq")) + supplierCondition(QStringLiteral("a.fp_ghskh"), supplier) +
           textCondition(f, QStringLiteral("a")) + QStringLiteral(" order by a.id desc");
}

// The sums are made inside, after the filter, and only then joined to the names, so a supplier
// without a matching waiting row is not listed.
QString InvoiceWaitingSummarySql(const QueryFilter& f, const QString& supplier) {
    return QStringLiteral(
               "select b.ghs_sn,b.ghs_name,x.wfje from jxc_ghsxx b,(select a.fp_ghskh,sum(a.fp_yfje) as wfje "
               "from "
               "jxc_fpdjb a where a.fp_check=0 and a.fp_type='ghs'") +
           period(f, QStringLiteral("a.fp_rq")) + supplierCondition(QStringLiteral("a.fp_ghskh"), supplier) +
           textCondition(f, QStringLiteral("a")) +
           QStringLiteral(" group by a.fp_ghskh) x where b.ghs_sn=x.fp_ghskh order by b.ghs_sn");
}

QString InvoiceStatisticsSql(const QueryFilter& f, const QString& supplier) {
    // The opening row carries the balance in both fp_qcje and fp_ljje and 0 in the movement
    // columns. The union matches columns by position, so a column added here must be added at the
    // same place in the rows below.
    const QString opening = QStringLiteral(
                                "select a.id,'' as gl_djh,%1 as fp_rq,'' as fp_no,'期初应开' as fp_djtxt,'' "
                                "as fp_djlx,a.fp_ljje as "
                                "fp_qcje,0 as fp_yfje,0 as fp_sfje,0 as "
                                "fp_kpje,a.fp_ljje,a.fp_ghskh,b.ghs_name,'' as u_name,'' as a_name,"
                                "'' as fp_note,'' as fp_kprq,1 as dsort from jxc_fpdjb a,jxc_ghsxx b where "
                                "a.fp_ghskh=b.ghs_sn and "
                                "b.ghs_forbid=0 and ")
                                .arg(SqlQuote(f.fromText)) +
                            openingRowCondition(QStringLiteral("a"), f) +
                            supplierCondition(QStringLiteral("a.fp_ghskh"), supplier);
    // The key narrows these rows but not the opening row. The left join keeps a row whose handler
    // is unknown, with an empty name.
    const QString rows =
        QStringLiteral(
            "select "
            "a.id,a.gl_djh,a.fp_rq,a.fp_no,a.fp_djtxt,a.fp_djlx,a.fp_qcje,a.fp_yfje,a.fp_sfje,a.fp_kpje,"
            "a.fp_ljje,a.fp_ghskh,b.ghs_name,c.u_name,a.a_name,a.fp_note,a.fp_kprq,2 as dsort from jxc_fpdjb "
            "a join "
            "jxc_ghsxx b on a.fp_ghskh=b.ghs_sn left join jxc_user c on a.u_sn=c.u_sn where b.ghs_forbid=0 "
            "and "
            "a.fp_check<>0 and a.fp_type='ghs'") +
        period(f, QStringLiteral("a.fp_rq")) + supplierCondition(QStringLiteral("a.fp_ghskh"), supplier) +
        textCondition(f, QStringLiteral("a"));
    // The opening row is dated at the start of the period, so dsort puts it before a row of the
    // same date. Both parts go in through one arg call: chained calls would scan the inserted text
    // again and could take a percent sign and digit in the key for a marker.
    return QStringLiteral("select * from (%1 union all %2) DERIVEDTBL order by fp_ghskh,fp_rq,dsort,id")
        .arg(opening, rows);
}

QString InvoiceStatisticsSummarySql(const QueryFilter& f, const QString& supplier) {
    // An opening of 1000, 500 due and 300 invoiced leave 1000+500-300 = 1200. A supplier without
    // an opening row counts from 0, while one without a checked row in the period is not listed,
    // even if it has an opening balance.
    return QStringLiteral(
               "select b.ghs_sn,b.ghs_name,coalesce(q.qcje,0) as "
               "qcje,s.yfje,s.kpje,coalesce(q.qcje,0)+s.yfje-s.kpje as "
               "wfje from jxc_ghsxx b join (select a.fp_ghskh,sum(a.fp_yfje) as yfje,sum(a.fp_kpje) as kpje "
               "from "
               "jxc_fpdjb a where a.fp_type='ghs' and a.fp_check<>0") +
           period(f, QStringLiteral("a.fp_rq")) + supplierCondition(QStringLiteral("a.fp_ghskh"), supplier) +
           textCondition(f, QStringLiteral("a")) +
           QStringLiteral(
               " group by a.fp_ghskh) s on s.fp_ghskh=b.ghs_sn left join (select a.fp_ghskh,a.fp_ljje as "
               "qcje "
               "from jxc_fpdjb a where ") +
           openingRowCondition(QStringLiteral("a"), f) +
           QStringLiteral(") q on q.fp_ghskh=b.ghs_sn where b.ghs_forbid=0") +
           supplierCondition(QStringLiteral("b.ghs_sn"), supplier) + QStringLiteral(" order by b.ghs_sn");
}

QString AddInvoiceEntry(const InvoiceEntry& e) {
    // Only "0" and "False" mean off; an empty parameter counts as on.
    const bool checked = ParamShdj != QLatin1String("0") && ParamShdj != QLatin1String("False");
    db::Transaction tx(Db());
    // Read before the insert, so the new entry is not in it: with 1000 before and an amount of
    // 300, the row is written with a balance of 700.
    const double before = GetInvoiceBalance(e.supplier, kGhs, QString(), e.date).toDouble();
    const QString number =
        GetNewDjh(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"), QStringLiteral("CP"), e.date);
    InsertRow(QStringLiteral("jxc_fpdjb"), {{"fp_ghskh", e.supplier},
                                            {"a_name", CurOperatorName},
                                            {"u_sn", e.handler},
                                            {"fp_sfje", 0},
                                            {"fp_qcje", 0},
                                            {"fp_ljje", before - e.amount},
                                            {"fp_yfje", 0},
                                            {"fp_kpje", e.amount},
                                            {"fp_no", e.invoiceNo.trimmed()},
                                            {"fp_note", e.note.trimmed()},
                                            {"fp_type", kGhs},
                                            {"fp_djlx", "CP"},
                                            {"fp_djtxt", QStringLiteral("增加发票")},
                                            {"fp_flag", 1},
                                            {"fp_rq", e.date},
                                            {"gl_djh", number},
                                            {"fp_check", checked ? 1 : 0},
                                            {"fp_checker", checked ? CurOperatorName : QString()},
                                            {"fp_chkrq", checked ? e.date : QString()}});
    WriteLog(
        QStringLiteral("增加开票，供货商：%1，金额：%2").arg(supplierName(e.supplier), amountText(e.amount)));
    // A waiting entry does not count in the balance yet; CheckInvoiceRow recalculates when it is
    // checked.
    if (checked) RecalcInvoiceLedger(e.supplier, kGhs, e.date);
    tx.commit();
    return number;
}

void ModifyInvoiceEntry(qint64 id, const InvoiceEntry& e) {
    // Read before the update because the old date is needed afterwards: an entry moved from 05-03
    // to 05-10 has to be recalculated from 05-03. The supplier in e is not used; the row keeps its
    // own.
    const Row before = readRow(id);
    if (!before.number.startsWith(QLatin1String("CP"))) return;
    db::Transaction tx(Db());
    Db().exec(
        QStringLiteral(
            "update jxc_fpdjb set a_name=?1,u_sn=?2,fp_kpje=?3,fp_no=?4,fp_note=?5,fp_rq=?6 where id=?7"),
        {CurOperatorName, e.handler, e.amount, e.invoiceNo.trimmed(), e.note.trimmed(), e.date, id});
    WriteLog(QStringLiteral("修改开票，供货商：%1，金额：%2")
                 .arg(supplierName(before.supplier), amountText(e.amount)));
    // A checked entry moves the balances from the earlier of its old and new dates.
    RecalcInvoiceLedger(before.supplier, kGhs, qMin(before.date, e.date));
    tx.commit();
}

bool DeleteInvoiceEntry(qint64 id) {
    // Supplier and date must be read now, as the recalculation needs them once the row is gone.
    const Row r = readRow(id);
    if (!r.number.startsWith(QLatin1String("CP"))) return false;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_fpdjb where id=?1"), {id});
    RecalcInvoiceLedger(r.supplier, kGhs, r.date);
    tx.commit();
    return true;
}

void CheckInvoiceRow(qint64 id) {
    const Row r = readRow(id);
    // Both are empty when the id was not found; nothing is written then.
    if (r.number.isEmpty() && r.supplier.isEmpty()) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_check=1,fp_checker=?1,fp_chkrq=?2 where id=?3"),
              {CurOperatorName, Today().toString(QStringLiteral("yyyy-MM-dd")), id});
    RecalcInvoiceLedger(r.supplier, kGhs, r.date);
    tx.commit();
}

void ExcludeInvoiceRow(qint64 id) {
    const Row r = readRow(id);
    db::Transaction tx(Db());
    // The row stays in the table and loses only its check marks, so the waiting list shows it
    // again.
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_check=0,fp_checker='',fp_chkrq='' where id=?1"), {id});
    RecalcInvoiceLedger(r.supplier, kGhs, r.date);
    tx.commit();
}

void RegisterInvoice(qint64 id, const InvoiceEntry& e) {
    const Row r = readRow(id);
    db::Transaction tx(Db());
    // The invoice date goes into fp_kprq and the row's own fp_rq stays, unlike in
    // ModifyInvoiceEntry. A row of 05-10 with an invoice of 05-25 is therefore recalculated from
    // 05-10.
    Db().exec(
        QStringLiteral(
            "update jxc_fpdjb set a_name=?1,u_sn=?2,fp_kpje=?3,fp_no=?4,fp_note=?5,fp_kprq=?6 where id=?7"),
        {CurOperatorName, e.handler, e.amount, e.invoiceNo.trimmed(), e.note.trimmed(), e.date, id});
    // The row stands at its own date in the balance: an invoice dated later must not skip it.
    RecalcInvoiceLedger(r.supplier, kGhs, qMin(r.date, e.date));
    WriteLog(
        QStringLiteral("发票登记，供货商：%1，金额：%2").arg(supplierName(r.supplier), amountText(e.amount)));
    tx.commit();
}

void RecalcInvoices(const QString& supplier, const QString& date) {
    db::Transaction tx(Db());
    if (!supplier.isEmpty()) {
        RecalcInvoiceLedger(supplier, kGhs, date);
    } else {
        // The codes are collected first, so the reading is finished before the recalculation
        // starts to write.
        QStringList all;
        db::Statement st(Db(), QStringLiteral("select ghs_sn from jxc_ghsxx order by id"));
        while (st.step()) all << db::ValueToText(st.value(0));
        for (const QString& code : all) RecalcInvoiceLedger(code, kGhs, date);
    }
    tx.commit();
}

// Among rows of the same date the highest id wins, the same rule by which openingRowCondition
// picks its row.
QString InvoiceLatestBalance(const QString& supplier) {
    return db::ValueToText(
        Db().scalar(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_check<>0 and fp_type='ghs' "
                                   "and fp_ghskh=?1 order by fp_rq desc,id desc limit 1"),
                    {supplier}));
}
