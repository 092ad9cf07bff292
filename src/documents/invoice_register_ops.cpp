/*
 * Builds the SQL that lists and totals one partner side's invoice rows in jxc_fpdjb, and makes the
 * changes to those rows. Each function is given the side's table, column and type names, so the
 * same code serves suppliers and customers. The flag fp_check splits the rows: 0 puts a row in the
 * waiting queries, anything else in the statistics and the balances. The changes run in a
 * transaction and have the partner's ledger recalculated before the commit, except that a new
 * entry stored unchecked skips this. The running balance fp_ljje links the two halves, since the
 * statistics take their opening figures from it.
 */
#include "documents/invoice_register_ops.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "posting/balances.h"
#include "posting/posting_rows.h"

namespace {

// An empty party gives no condition, which means every partner. Otherwise the text starts with "
// and ", so it can be appended only where a where clause already holds a condition.
QString invPartyCondition(const QString& column, const QString& party) {
    return party.isEmpty() ? QString() : QStringLiteral(" and %1=%2").arg(column, SqlQuote(party));
}

// The parentheses keep the "or" from widening the conditions that stand before it. The search text
// goes in as likeKey() returns it, so that function has to supply the quotes and wildcards.
QString invTextCondition(const QueryFilter& f, const QString& alias) {
    if (f.key.isEmpty()) return {};
    return QStringLiteral(" and (%1.gl_djh like %2 or %1.fp_note like %2)").arg(alias, f.likeKey());
}

// The amount as the log writes numbers: 500, 12.5.
QString invAmountText(double v) {
    // Fifteen significant digits hide binary rounding: a sum held as 0.30000000000000004 is
    // written 0.3.
    return QString::number(v, 'g', 15);
}

// Table and column names cannot be bound as parameters, so they come from the side's fixed names,
// while the code is bound as a value.
QString invPartyName(const InvoiceParty& side, const QString& code) {
    return db::ValueToText(Db().scalar(
        QStringLiteral("select %1 from %2 where %3=?1").arg(side.name, side.table, side.code), {code}));
}

// The values a change needs from the row as it was before: whose ledger to recalculate, from which
// date, and whether the number marks a manual entry.
struct InvRow {
    QString party;
    QString date;
    QString number;
};

InvRow invReadRow(qint64 id) {
    InvRow r;
    db::Statement st(Db(), QStringLiteral("select fp_ghskh,fp_rq,gl_djh from jxc_fpdjb where id=?1"));
    st.bind(1, id);
    if (st.step()) {
        r.party = db::ValueToText(st.value(0));
        // Cut to the ten characters of yyyy-MM-dd, so "2024-03-05 00:00:00" becomes "2024-03-05"
        // and qMin can compare it as text with an entry's date.
        r.date = db::ValueToText(st.value(1)).left(10);
        r.number = db::ValueToText(st.value(2));
    }
    // An unknown id leaves all three texts empty. The prefix tests in ModifyInvoiceEntry and
    // DeleteInvoiceEntry and the emptiness test in CheckInvoiceRow rely on that.
    return r;
}

// The opening row of each partner: its checked row with the highest id on its latest date
// before the start. Looked up per partner (partnerCode, on the partner table) through the
// register's index, so the rows before the period are not all read.
QString invOpeningRowCondition(const InvoiceParty& side, const QString& alias, const QString& partnerCode,
                               const QueryFilter& f) {
    // The comparison is strict, so a row dated on the start day belongs to the period and not to
    // the opening. With checked rows 9 of 28 February and 7 and 8 of 1 March, a start of 2 March
    // picks row 8. A partner without an earlier checked row gets no opening row, because the
    // subquery yields null.
    return QStringLiteral(
               "%1.id=(select c.id from jxc_fpdjb c where c.fp_type=%3 and c.fp_ghskh=%4 and c.fp_check<>0 "
               "and c.fp_rq<%2 order by c.fp_rq desc,c.id desc limit 1)")
        .arg(alias, SqlQuote(f.fromText), SqlQuote(side.type), partnerCode);
}

// The side's names in a statement written for the suppliers' register.
QString invSided(const InvoiceParty& side, QString sql) {
    // This is plain text replacement, so the statements must spell these names exactly, without
    // spaces around the equals sign. For customers b.ghs_sn turns into b.kh_sn, and result columns
    // are renamed with it, so readers of the result must use the side's names. The column fp_ghskh
    // matches none of the patterns and keeps its name on both sides.
    sql.replace(QStringLiteral("fp_type='ghs'"), QStringLiteral("fp_type=") + SqlQuote(side.type));
    sql.replace(QStringLiteral("jxc_ghsxx"), side.table);
    sql.replace(QStringLiteral("ghs_forbid"), side.forbidden);
    sql.replace(QStringLiteral("ghs_name"), side.name);
    sql.replace(QStringLiteral("ghs_sn"), side.code);
    return sql;
}

}  // namespace

// The values are positional and must follow the order of the struct's members. The static object
// is built on the first call and lives until the program ends, so a pointer to it, such as
// InvoiceRegisterSide holds, stays valid.
const InvoiceParty& SupplierInvoiceParty() {
    static const InvoiceParty p{QStringLiteral("ghs"),        QStringLiteral("jxc_ghsxx"),
                                QStringLiteral("ghs_sn"),     QStringLiteral("ghs_name"),
                                QStringLiteral("ghs_forbid"), QStringLiteral("供货商"),
                                QStringLiteral("CP")};
    return p;
}

// Customer rows share jxc_fpdjb with the supplier rows and also keep their partner code in
// fp_ghskh. The type in fp_type tells them apart, so a statement without that condition would mix
// the two registers.
const InvoiceParty& CustomerInvoiceParty() {
    static const InvoiceParty p{QStringLiteral("kh"),        QStringLiteral("jxc_khxx"),
                                QStringLiteral("kh_sn"),     QStringLiteral("kh_name"),
                                QStringLiteral("kh_forbid"), QStringLiteral("客户"),
                                QStringLiteral("XP")};
    return p;
}

// The statements are written for the suppliers' register; invSided() renames the literal parts
// only, never the values put into them.
QString InvoiceWaitingSql(const InvoiceParty& side, const QueryFilter& f, const QString& party) {
    // These are inner joins: a row whose partner or handler is not found drops out of the list, as
    // do rows of partners marked forbidden. The filters are appended after the renaming, so a
    // search text that happens to contain ghs_name is left as typed.
    return invSided(side,
                    QStringLiteral("select a.*,b.ghs_name,c.u_name from jxc_fpdjb a,jxc_ghsxx b,jxc_user c "
                                   "where a.fp_ghskh=b.ghs_sn and a.u_sn=c.u_sn and b.ghs_forbid=0 and "
                                   "a.fp_check=0 and a.fp_type='ghs'")) +
           f.period(QStringLiteral("a.fp_rq")) + invPartyCondition(QStringLiteral("a.fp_ghskh"), party) +
           invTextCondition(f, QStringLiteral("a")) + QStringLiteral(" order by a.id desc");
}

// The statement is assembled around an open subquery: the filters must come before the "group by"
// that closes it, so that the sum covers just the matching rows. Partners without such a row do
// not appear. Manual entries are stored with fp_yfje 0 and add nothing to wfje.
QString InvoiceWaitingSummarySql(const InvoiceParty& side, const QueryFilter& f, const QString& party) {
    return invSided(side,
                    QStringLiteral("select b.ghs_sn,b.ghs_name,x.wfje from jxc_ghsxx b,(select "
                                   "a.fp_ghskh,sum(a.fp_yfje) as wfje from jxc_fpdjb a where a.fp_check=0 "
                                   "and a.fp_type='ghs'")) +
           f.period(QStringLiteral("a.fp_rq")) + invPartyCondition(QStringLiteral("a.fp_ghskh"), party) +
           invTextCondition(f, QStringLiteral("a")) +
           invSided(side,
                    QStringLiteral(" group by a.fp_ghskh) x where b.ghs_sn=x.fp_ghskh order by b.ghs_sn"));
}

// Joins two sources into one list: an opening row per partner and the checked rows of the period.
// Both must give the same columns in the same order, so a column added to one has to be added at
// the same place in the other. If a partner's last checked row before the start has fp_ljje 300,
// its opening row shows 300 as both fp_qcje and fp_ljje.
db::UnitedList InvoiceStatisticsList(const InvoiceParty& side, const QueryFilter& f, const QString& party) {
    // The list is split at every comma and read as Latin-1, so it can hold plain column names but
    // no expression with a comma and no Chinese text.
    auto columns = [&side](const char* list) {
        QStringList out;
        for (const QString& c : QString::fromLatin1(list).split(QLatin1Char(','))) out << invSided(side, c);
        return out;
    };
    db::UnitedList l;
    db::UnitedList::Source opening;
    opening.tables = invSided(side, QStringLiteral(" from jxc_fpdjb a,jxc_ghsxx b"));
    // The search text is not applied here, so a search narrows the period's rows while the opening
    // rows stay.
    opening.where = invSided(side, QStringLiteral("a.fp_ghskh=b.ghs_sn and b.ghs_forbid=0 and ")) +
                    invOpeningRowCondition(side, QStringLiteral("a"), QStringLiteral("b.") + side.code, f) +
                    invPartyCondition(QStringLiteral("b.") + side.code, party);
    opening.id = QStringLiteral("a.id");
    // The opening row is given the start date and dsort 1, which places it ahead of the partner's
    // rows of that same day. Its fp_yfje and fp_kpje are 0, so it adds nothing to the period's
    // sums.
    opening.columns = QStringList{QStringLiteral("a.id"), QStringLiteral("'' as gl_djh"),
                                  SqlQuote(f.fromText) + QStringLiteral(" as fp_rq"), QStringLiteral("'' as fp_no")} +
                      QStringList{QStringLiteral("'期初应开' as fp_djtxt"), QStringLiteral("'' as fp_djlx"),
                                  QStringLiteral("a.fp_ljje as fp_qcje"), QStringLiteral("0 as fp_yfje"),
                                  QStringLiteral("0 as fp_sfje"), QStringLiteral("0 as fp_kpje"),
                                  QStringLiteral("a.fp_ljje"),
                                  // The file compares codes exactly: the partner's code is the
                                  // row's, and the partners' index gives the rows in its order.
                                  Db().isServer() ? QStringLiteral("a.fp_ghskh")
                                                  : invSided(side, QStringLiteral("b.ghs_sn as fp_ghskh")),
                                  invSided(side, QStringLiteral("b.ghs_name")), QStringLiteral("'' as u_name"),
                                  QStringLiteral("'' as a_name"), QStringLiteral("'' as fp_note"),
                                  QStringLiteral("'' as fp_kprq"), QStringLiteral("1 as dsort")};
    l.sources.push_back(std::move(opening));
    db::UnitedList::Source rows;
    // The handler is joined with a left join, so a checked row stays listed even if its user no
    // longer exists; its u_name is then null.
    rows.tables = invSided(side, QStringLiteral(" from jxc_fpdjb a join jxc_ghsxx b on a.fp_ghskh=b.ghs_sn left join "
                                                "jxc_user c on a.u_sn=c.u_sn"));
    // A period of most of the register's dates only filters: the list walks the index of its
    // order rather than sorting what the dates' index finds.
    QString period = f.period(QStringLiteral("a.fp_rq"));
    // The period text begins with " and ", and mid(5) removes those five characters so that the
    // bare condition can be wrapped and the " and " put back in front.
    if (!period.isEmpty() && db::WideRange(Db(), QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_rq"), f.fromText,
                                           f.toText, QStringLiteral("fp_type=") + SqlQuote(side.type)))
        period = QStringLiteral(" and ") + db::FilterOnly(period.mid(5));
    rows.where = invSided(side, QStringLiteral("b.ghs_forbid=0 and a.fp_check<>0 and a.fp_type='ghs'")) + period +
                 invPartyCondition(QStringLiteral("a.fp_ghskh"), party) + invTextCondition(f, QStringLiteral("a"));
    rows.id = QStringLiteral("a.id");
    rows.columns = columns("a.id,a.gl_djh,a.fp_rq,a.fp_no,a.fp_djtxt,a.fp_djlx,a.fp_qcje,a.fp_yfje,a.fp_sfje,a.fp_kpje,"
                           "a.fp_ljje,a.fp_ghskh,b.ghs_name,c.u_name,a.a_name,a.fp_note,a.fp_kprq,2 as dsort");
    l.sources.push_back(std::move(rows));
    l.alias = QStringLiteral("DERIVEDTBL");
    // Sorting by partner first keeps each partner's rows together; within a partner, dsort breaks
    // ties of date and id breaks ties of dsort.
    l.outer = QStringLiteral(" where 1=1 order by fp_ghskh,fp_rq,dsort,id");
    // The order, the count and the footer's sums.
    l.key = {QStringLiteral("fp_ghskh"), QStringLiteral("fp_rq"), QStringLiteral("dsort"), QStringLiteral("id"),
             QStringLiteral("gl_djh"),   QStringLiteral("fp_qcje"), QStringLiteral("fp_yfje"), QStringLiteral("fp_kpje")};
    // The two sources cannot yield the same row, since dsort is 1 in one and 2 in the other, so
    // there are no duplicates to remove.
    l.distinct = false;
    // Years of a shop's entries: read in portions, the entries along the register's index of kind,
    // partner, date and id, each partner's opening row by the partners' codes.
    l.portions = true;
    return l;
}

// Comes from the same list definition, so a change to the columns or filters there shows here too.
QString InvoiceStatisticsSql(const InvoiceParty& side, const QueryFilter& f, const QString& party) {
    return InvoiceStatisticsList(side, f, party).Sql();
}

// Joins two subqueries to the partners: s sums the period's checked rows, q holds the opening
// balance. With an opening of 300, 500 due and 200 invoiced, wfje is 300+500-200=600. The join to
// s is inner, so a partner with an opening balance but no matching row in the period is left out;
// the join to q is a left join, and a missing opening counts as 0. The search text narrows s but
// not q.
QString InvoiceStatisticsSummarySql(const InvoiceParty& side, const QueryFilter& f, const QString& party) {
    return invSided(side,
                    QStringLiteral("select b.ghs_sn,b.ghs_name,coalesce(q.qcje,0) as qcje,s.yfje,s.kpje,"
                                   "coalesce(q.qcje,0)+s.yfje-s.kpje as wfje from jxc_ghsxx b join (select "
                                   "a.fp_ghskh,sum(a.fp_yfje) as yfje,sum(a.fp_kpje) as kpje from jxc_fpdjb "
                                   "a where a.fp_type='ghs' and a.fp_check<>0")) +
           f.period(QStringLiteral("a.fp_rq")) + invPartyCondition(QStringLiteral("a.fp_ghskh"), party) +
           invTextCondition(f, QStringLiteral("a")) +
           invSided(side, QStringLiteral(" group by a.fp_ghskh) s on s.fp_ghskh=b.ghs_sn left join (select "
                                         "a.fp_ghskh,a.fp_ljje as qcje from jxc_ghsxx p,jxc_fpdjb a where "
                                         "a.fp_ghskh=p.ghs_sn and ")) +
           invOpeningRowCondition(side, QStringLiteral("a"), QStringLiteral("p.") + side.code, f) +
           invSided(side, QStringLiteral(") q on q.fp_ghskh=b.ghs_sn where b.ghs_forbid=0")) +
           invPartyCondition(QStringLiteral("b.") + side.code, party) + QStringLiteral(" order by b.") +
           side.code;
}

QString AddInvoiceEntry(const InvoiceParty& side, const InvoiceEntry& e) {
    // The comparison is exact: any setting other than "0" or "False" stores the entry as already
    // checked.
    const bool checked = ParamShdj != QLatin1String("0") && ParamShdj != QLatin1String("False");
    db::Transaction tx(Db());
    // The balance is read before the insert, so it does not yet contain the new entry. With 500
    // before and an amount of 120, the row stores 380 in fp_ljje.
    const double before = GetInvoiceBalance(e.party, side.type, QString(), e.date).toDouble();
    const QString number =
        GetNewDjh(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"), side.entryPrefix, e.date);
    // The amount goes to fp_kpje and the amount due stays 0, so a manual entry can only act on the
    // invoiced side of the balance. The number starts with the side's entry prefix, which is how
    // ModifyInvoiceEntry and DeleteInvoiceEntry later recognise the row.
    InsertRow(QStringLiteral("jxc_fpdjb"), {{"fp_ghskh", e.party},
                                            {"a_name", CurOperatorName},
                                            {"u_sn", e.handler},
                                            {"fp_sfje", 0},
                                            {"fp_qcje", 0},
                                            {"fp_ljje", before - e.amount},
                                            {"fp_yfje", 0},
                                            {"fp_kpje", e.amount},
                                            {"fp_no", e.invoiceNo.trimmed()},
                                            {"fp_note", e.note.trimmed()},
                                            {"fp_type", side.type},
                                            {"fp_djlx", side.entryPrefix},
                                            {"fp_djtxt", QStringLiteral("增加发票")},
                                            {"fp_flag", 1},
                                            {"fp_rq", e.date},
                                            {"gl_djh", number},
                                            {"fp_check", checked ? 1 : 0},
                                            {"fp_checker", checked ? CurOperatorName : QString()},
                                            {"fp_chkrq", checked ? e.date : QString()}});
    WriteLog(QStringLiteral("增加开票，%1：%2，金额：%3")
                 .arg(side.word, invPartyName(side, e.party), invAmountText(e.amount)));
    // An unchecked entry is not part of the balances, so the recalculation waits until
    // CheckInvoiceRow checks it.
    if (checked) RecalcInvoiceLedger(e.party, side.type, e.date);
    tx.commit();
    return number;
}

// The partner of an entry cannot be changed here: e.party is not used, and the ledger and the log
// take the stored one.
void ModifyInvoiceEntry(const InvoiceParty& side, qint64 id, const InvoiceEntry& e) {
    // Read before the update, because the old date is needed afterwards. Moving an entry from
    // 2024-03-05 to 2024-03-10 recalculates from 2024-03-05, where the old amount took effect.
    const InvRow before = invReadRow(id);
    // Rows that are not manual entries, and ids that do not exist, are left untouched without a
    // message.
    if (!before.number.startsWith(side.entryPrefix)) return;
    db::Transaction tx(Db());
    Db().exec(
        QStringLiteral(
            "update jxc_fpdjb set a_name=?1,u_sn=?2,fp_kpje=?3,fp_no=?4,fp_note=?5,fp_rq=?6 where id=?7"),
        {CurOperatorName, e.handler, e.amount, e.invoiceNo.trimmed(), e.note.trimmed(), e.date, id});
    WriteLog(QStringLiteral("修改开票，%1：%2，金额：%3")
                 .arg(side.word, invPartyName(side, before.party), invAmountText(e.amount)));
    // A checked entry moves the balances from the earlier of its old and new dates.
    RecalcInvoiceLedger(before.party, side.type, qMin(before.date, e.date));
    tx.commit();
}

// Returns false, with nothing deleted, if the row is missing or its number lacks the entry prefix.
bool DeleteInvoiceEntry(const InvoiceParty& side, qint64 id) {
    // Partner and date must be fetched first: once the row is deleted, nothing would tell which
    // ledger to recalculate or from where.
    const InvRow r = invReadRow(id);
    if (!r.number.startsWith(side.entryPrefix)) return false;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_fpdjb where id=?1"), {id});
    RecalcInvoiceLedger(r.party, side.type, r.date);
    tx.commit();
    return true;
}

void CheckInvoiceRow(const InvoiceParty& side, qint64 id) {
    const InvRow r = invReadRow(id);
    // With both texts empty the id was not found, and there is no ledger to recalculate.
    if (r.number.isEmpty() && r.party.isEmpty()) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_check=1,fp_checker=?1,fp_chkrq=?2 where id=?3"),
              {CurOperatorName, Today().toString(QStringLiteral("yyyy-MM-dd")), id});
    // Starts at the row's own date, not today's check date, because the row takes its place in the
    // balance by fp_rq. It must follow the update, which is what makes the row count.
    RecalcInvoiceLedger(r.party, side.type, r.date);
    tx.commit();
}

// The row is kept: with fp_check back at 0 it leaves the statistics and returns to the waiting
// list, where it can be checked again.
void ExcludeInvoiceRow(const InvoiceParty& side, qint64 id) {
    const InvRow r = invReadRow(id);
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_check=0,fp_checker='',fp_chkrq='' where id=?1"), {id});
    RecalcInvoiceLedger(r.party, side.type, r.date);
    tx.commit();
}

// The invoice's date is stored in fp_kprq and the document's own fp_rq stays, unlike in
// ModifyInvoiceEntry. The amount replaces fp_kpje and is not added to it, so registering 200 and
// then 300 on one row leaves 300.
void RegisterInvoice(const InvoiceParty& side, qint64 id, const InvoiceEntry& e) {
    const InvRow r = invReadRow(id);
    db::Transaction tx(Db());
    Db().exec(
        QStringLiteral(
            "update jxc_fpdjb set a_name=?1,u_sn=?2,fp_kpje=?3,fp_no=?4,fp_note=?5,fp_kprq=?6 where id=?7"),
        {CurOperatorName, e.handler, e.amount, e.invoiceNo.trimmed(), e.note.trimmed(), e.date, id});
    // The row stands at its own date in the balance: an invoice dated later must not skip it.
    RecalcInvoiceLedger(r.party, side.type, qMin(r.date, e.date));
    WriteLog(QStringLiteral("发票登记，%1：%2，金额：%3")
                 .arg(side.word, invPartyName(side, r.party), invAmountText(e.amount)));
    tx.commit();
}

// An empty party recalculates every partner in the side's table, forbidden ones included, in a
// single transaction.
void RecalcInvoices(const InvoiceParty& side, const QString& party, const QString& date) {
    db::Transaction tx(Db());
    if (!party.isEmpty()) {
        RecalcInvoiceLedger(party, side.type, date);
    } else {
        // The codes are collected in full before the first recalculation, so no ledger is written
        // while the partners are still being read.
        QStringList all;
        db::Statement st(Db(), QStringLiteral("select %1 from %2 order by id").arg(side.code, side.table));
        while (st.step()) all << db::ValueToText(st.value(0));
        for (const QString& code : all) RecalcInvoiceLedger(code, side.type, date);
    }
    tx.commit();
}

// Takes the last checked row by date and then id, the same order that picks the opening rows, but
// without a date limit. The parameters are numbered, so ?1 is the partner and ?2 the type although
// ?2 comes first in the text.
QString InvoiceLatestBalance(const InvoiceParty& side, const QString& party) {
    return db::ValueToText(
        Db().scalar(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_check<>0 and fp_type=?2 "
                                   "and fp_ghskh=?1 order by fp_rq desc,id desc limit 1"),
                    {party, side.type}));
}
