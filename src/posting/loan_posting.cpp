/*
 * Posts customer loans, their returns and their conversions into sales, and undoes single lines of
 * points redemptions. The three loan paths share one route: records are checked, document lines
 * are copied into jxc_goodslist by insertLoanRows, and walkLoanRows reads those rows back to move
 * goods, warehouse, month and batch stock before the ledger is recalculated. Returns and
 * conversions also book rent as income through bookRent. Each step reads what the one before it
 * wrote, so header and lines must be in the tables before the ledger rows are made. Refusals are
 * thrown inside the transaction, ahead of its commit.
 */
#include "posting/loan_posting.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "posting/doc_kinds.h"
#include "posting/document_posting.h"
#include "posting/goods_ledger.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"

#include <QSet>
#include <cmath>
#include <vector>

namespace {

// The part of a header that missingLoanRecord needs. It is read from jxc_khjh for a stored
// document, or filled from the input when a return or conversion is still to be written.
struct LoanHeader {
    QString number, date, customer, warehouse, handler;
};

// When a number has several headers, the one with the highest jh_status is taken, then the lowest
// id, so a checked header (1) wins over one with status 0. With no header it returns false and
// leaves h as it was.
bool readLoanHeader(const QString& number, LoanHeader& h) {
    db::Statement st(Db(),
                     QStringLiteral("select gl_djh,jh_rq,kh_sn,ck_sn,u_sn from jxc_khjh where gl_djh=?1 "
                                    "order by jh_status desc,id limit 1"));
    st.bind(1, number);
    if (!st.step()) return false;
    h.number = db::ValueToText(st.value(0));
    // Keeps the "yyyy-MM-dd" part should the column also carry a time; the month is later cut from
    // this text.
    h.date = db::ValueToText(st.value(1)).left(10);
    h.customer = db::ValueToText(st.value(2));
    h.warehouse = db::ValueToText(st.value(3));
    h.handler = db::ValueToText(st.value(4));
    return true;
}

// The refusal of a header's records and of the goods of some lines ("" when all exist).
QString missingLoanRecord(const QString& title, const QString& number, const LoanHeader& h,
                          const QString& goodsSql, const QVariantList& goodsParams) {
    // The first missing record decides the text, in the order customer, handler, warehouse, goods.
    // These checks protect insertLoanRows: it reaches the same tables by inner joins, so a missing
    // record there would drop ledger rows without any error.
    if (!RecordName("jxc_khxx", "kh_name", "kh_sn", h.customer))
        return MissingRecordText(title, number, QStringLiteral("客户"), h.customer);
    if (!RecordName("jxc_user", "u_name", "u_sn", h.handler))
        return MissingRecordText(title, number, QStringLiteral("经办人"), h.handler);
    if (!RecordName("jxc_ckxx", "ck_name", "ck_sn", h.warehouse))
        return MissingRecordText(title, number, QStringLiteral("仓库"), h.warehouse);
    // goodsSql must return the code of a goods without a record, or no row at all; a null scalar
    // is taken to mean that all goods exist.
    const QVariant goods = Db().scalar(goodsSql, goodsParams);
    if (!goods.isNull()) return MissingRecordText(title, number, QStringLiteral("商品"), goods.toString());
    return {};
}

// One insert-select of the ledger rows of a number's lines, in line order. ?1 number,
// ?2 date, ?3 checker, ?4 check day. qty, sysl: expressions over the line (alias b).
void insertLoanRows(const QString& number, const QString& date, const QString& flag, const QString& fdmc,
                    const QString& qty, const QString& sysl, bool linked) {
    // Column and expression stand in one pair, so the two lists built from them cannot drift
    // apart. In the expressions a is the header, b the line, d the goods, e the handler, f the
    // warehouse and g the customer. gl_sysl has no single meaning: a return puts its rent there,
    // while a loan and a conversion put a quantity.
    const QList<QPair<QString, QString>> m{
        {"gl_flag", SqlQuote(flag)},
        {"gl_fdmc", SqlQuote(fdmc)},
        {"gl_djh", "b.gl_djh"},
        {"gl_kdrq", "?2"},
        {"g_sn", "b.g_sn"},
        {"g_name", "d.g_name"},
        {"g_jm", "d.g_jm"},
        {"dw_name", "d.dw_name"},
        {"gg_name", "d.gg_name"},
        {"color_name", "d.color_name"},
        {"gl_dj", "b.jh_dj"},
        {"gl_pjjj", "b.jh_dj"},
        {"gl_taxdj", "b.jh_dj"},
        {"gl_sl", qty},
        {"gl_sysl", sysl},
        {"gl_zje", "b.jh_zje"},
        {"gl_je", "b.jh_zje"},
        {"gl_lr", "0"},
        {"gl_dqkc", "0"},
        {"gl_kc", "0"},
        {"gl_kczje", "0"},
        {"gl_sqsl", "0"},
        {"gl_sqje", "0"},
        {"gl_tax", "0"},
        {"gl_taxje", "0"},
        {"gl_lsj", "0"},
        {"gl_dzl", "1"},
        {"u_name", "e.u_name"},
        {"a_name", "b.a_name"},
        {"ck_sn", "a.ck_sn"},
        {"ck_name", "f.ck_name"},
        {"ghs_sn", "a.kh_sn"},
        {"ghs_name", "g.kh_name"},
        {"gl_checker", "?3"},
        {"gl_chkrq", "?4"},
        {"gl_note", "''"},
        {"t_scrq", "b.t_scrq"},
    };
    QStringList columns, values;
    for (const auto& [column, value] : m) {
        columns << column;
        values << value;
    }
    // Rows of returns and conversions carry the line's id2, the id of the loan line they came
    // from. walkLoanRows uses it to find the loan line to raise.
    if (linked) {
        columns << QStringLiteral("id2");
        values << QStringLiteral("b.id2");
    }
    // The join asks for jh_status=1, so lines of a header not marked checked yield no ledger rows.
    // Ordering by b.id inserts the rows in line order. The document's date goes to gl_kdrq, while
    // gl_chkrq gets today's date.
    Db().exec(QStringLiteral(
                  "insert into jxc_goodslist (%1) select %2 from jxc_khjhsp b join jxc_khjh a on "
                  "a.gl_djh=b.gl_djh and a.jh_status=1 join jxc_goods d on d.g_sn=b.g_sn join jxc_user e "
                  "on e.u_sn=a.u_sn join jxc_ckxx f on f.ck_sn=a.ck_sn join jxc_khxx g on "
                  "g.kh_sn=a.kh_sn where b.gl_djh=?1 order by b.id")
                  .arg(columns.join(','), values.join(',')),
              {number, date, CurOperatorName, Today().toString(QStringLiteral("yyyy-MM-dd"))});
}

// Moves the stock of every ledger row of the number (sign -1 out, +1 in); returned rows
// also raise the loan line they point to.
void walkLoanRows(const QString& number, int sign, bool raiseLoanLines) {
    db::Database& d = Db();
    struct Row {
        qint64 id, link;
        QString goods, warehouse, date, flag, batch;
        double qty, price, amount, rent;
    };
    // All rows are collected first, and the reading statement ends with its block, before the
    // loops below start changing stock.
    std::vector<Row> rows;
    {
        db::Statement st(
            d, QStringLiteral("select id,ifnull(id2,0),g_sn,ck_sn,gl_kdrq,gl_flag,t_scrq,gl_sl,gl_dj,"
                              "gl_zje,ifnull(gl_sysl,0),gl_fdmc from jxc_goodslist where gl_djh=?1 "
                              "order by id"));
        st.bind(1, number);
        while (st.step()) {
            // A conversion's row brings no rent of its own: the line's rent is booked by the caller.
            const bool sale = db::ValueToText(st.value(11)) == QLatin1String("xs");
            rows.push_back({st.value(0).toLongLong(), db::ValueToText(st.value(1)).toLongLong(),
                            db::ValueToText(st.value(2)), db::ValueToText(st.value(3)),
                            db::ValueToText(st.value(4)), db::ValueToText(st.value(5)),
                            db::ValueToText(st.value(6)), st.value(7).toDouble(), st.value(8).toDouble(),
                            st.value(9).toDouble(), sale ? 0.0 : st.value(10).toDouble()});
        }
    }
    // Each month is prepared once, and all of them before the first stock change. Dates
    // "2024-05-03" and "2024-05-20" share the key "2024-05" and lead to one call.
    QSet<QString> months;
    for (const Row& r : rows)
        if (!months.contains(r.date.left(7))) {
            PrepareMonthStock(r.date.left(7));
            months.insert(r.date.left(7));
        }
    db::Statement goodsStock(d,
                             QStringLiteral("update jxc_goods set g_kc=ifnull(g_kc,0)+(?1) where g_sn=?2"));
    db::Statement loanLine(
        d, QStringLiteral(
               "update jxc_khjhsp set jh_hhsl=ifnull(jh_hhsl,0)+(?1),jh_yj2=ifnull(jh_yj2,0)+(?2) where "
               "id=?3"));
    // Collects the touched positions over the whole loop, so the ledger is walked once at the end,
    // when every row's stock has been moved.
    LedgerRecalc recalc;
    for (const Row& r : rows) {
        // The ledger row holds a positive quantity for either direction and the sign is put on
        // here. A loan of 5 pieces gives -5 for goods, warehouse, month and batch alike; its
        // return gives +5.
        const double q = sign * r.qty;
        // The loan line is raised by the unsigned quantity and by the rent: returning 3 pieces
        // with a rent of 12 adds 3 to jh_hhsl and 12 to jh_yj2. SaveLoanReturn later subtracts
        // jh_hhsl to learn what is still open, so leaving this out would let the same pieces be
        // returned twice.
        if (raiseLoanLines && r.flag == QLatin1String("hh")) loanLine.execute({r.qty, r.rent, r.link});
        goodsStock.execute({q, r.goods});
        ChangeWarehouseStock(r.goods, r.warehouse, q, q, 0, r.price);
        AddMonthStock(r.warehouse, r.date.left(7), q, sign * r.amount);
        IncBatchStock(r.goods, r.warehouse, q, r.batch);
        recalc.touchGoods(r.goods, r.warehouse, r.date, r.id, r.flag);
    }
    recalc.run();
}

// One checked income row per account with a non-zero rent sum of the return's lines.
void bookRent(const QString& number, const QString& date, const QString& handler) {
    // Reads the rent from the stored lines, so these must be inserted before the call. Lines with
    // rents of 3 and 2.5 on the same account become one income row of 5.5; another account gets
    // its own row.
    db::Query q(&Db());
    q.Open(QStringLiteral(
               "select sum(jh_zzj) as zzj,jh_kmmc from jxc_khjhsp where jh_zzj<>0 and gl_djh=%1 group by "
               "jh_kmmc order by jh_kmmc")
               .arg(SqlQuote(number)));
    for (int r = 0; r < q.RecordCount(); ++r) {
        const double rent = RoundAmount(q.Cell(r, 0).toDouble());
        // Lines without rent are already left out by the query, but rents of opposite sign can
        // still cancel out within an account, or a sum can round to zero. No income row is written
        // then.
        if (std::abs(rent) < 1e-9) continue;
        InsertRow(QStringLiteral("jxc_yyfy"),
                  {{"gl_djh", number},
                   {"fy_rq", date},
                   {"fy_lx", QStringLiteral("收入")},
                   {"fy_sc", QStringLiteral("收入")},
                   {"fy_je", rent},
                   {"fy_flag", "2"},
                   {"u_sn", handler},
                   {"de_sn", "100001"},
                   {"fy_kmmc", q.CellText(r, 1)},
                   {"fy_chk", "1"},
                   {"fy_note", QStringLiteral("还货单%1产生的借货收入").arg(number)},
                   {"a_name", CurOperatorName}});
    }
}

// Writes the header as checked from the start. insertLoanRows depends on jh_status 1 to find the
// lines, and LoanReturnNumbers depends on the flag "hh" to recognize the document as a return. The
// document's date also serves as check date.
void insertReturnHeader(const QString& number, const QString& customer, const QString& warehouse,
                        const QString& date, const QString& handler, const QString& note) {
    InsertRow(QStringLiteral("jxc_khjh"), {{"gl_djh", number},
                                           {"kh_sn", customer},
                                           {"ck_sn", warehouse},
                                           {"jh_rq", date},
                                           {"u_sn", handler},
                                           {"jh_flag", "hh"},
                                           {"jh_note", note},
                                           {"a_name", CurOperatorName},
                                           {"jh_status", 1},
                                           {"jh_checker", CurOperatorName},
                                           {"jh_chkrq", date}});
}

}  // namespace

// The header is looked up first, since the other checks take their codes from it. Lines are tested
// in id order, so the first goods without a record is the one named.
QString LoanPostingRefusal(const QString& number) {
    const DocumentKind& k = DocumentKindOf(number);
    LoanHeader h;
    if (!readLoanHeader(number, h)) return QStringLiteral("单据%1不存在！").arg(number);
    return missingLoanRecord(
        k.title, number, h,
        QStringLiteral("select b.g_sn from jxc_khjhsp b where b.gl_djh=?1 and not exists "
                       "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1"),
        {number});
}

// Expects the header to be marked checked already, because insertLoanRows copies only lines of
// checked headers. The refusal runs within the transaction, so what it saw and what is posted
// belong together.
void CheckLoan(const QString& number) {
    db::Transaction tx(Db());
    const QString refusal = LoanPostingRefusal(number);
    if (!refusal.isEmpty()) throw PostingRefused(refusal);
    LoanHeader h;
    readLoanHeader(number, h);
    // A loan line points to itself, while a return line's id2 points to the loan line. Both can
    // thus be traced to the loan line through the same column.
    Db().exec(QStringLiteral("update jxc_khjhsp set id2=id where gl_djh=?1"), {number});
    // The quantity lent goes into both gl_sl and gl_sysl, and no link is stored in the ledger. The
    // call below passes false, so gl_sysl is not booked as rent on any loan line.
    insertLoanRows(number, h.date, QStringLiteral("jh"), QStringLiteral("jh"), QStringLiteral("b.jh_sl"),
                   QStringLiteral("b.jh_sl"), false);
    walkLoanRows(number, -1, false);
    tx.commit();
}

// Follows id2 from return lines back to the lines of this loan. The loan's own lines also match,
// since CheckLoan sets their id2 to their own id, and the test on differing numbers takes them
// out. A return with several lines of the loan is listed once.
QString LoanReturnNumbers(const QString& loanNumber) {
    db::Query q(&Db());
    q.Open(QStringLiteral(
               "select distinct a.gl_djh from jxc_khjhsp a join jxc_khjhsp b on a.id2=b.id join jxc_khjh c "
               "on c.gl_djh=a.gl_djh and c.jh_flag='hh' where b.gl_djh=%1 and a.gl_djh<>b.gl_djh order by "
               "a.gl_djh")
               .arg(SqlQuote(loanNumber)));
    QStringList numbers;
    for (int r = 0; r < q.RecordCount(); ++r) numbers << q.CellText(r, 0);
    return numbers.join(QStringLiteral("、"));
}

// Takes the current operator's scratch rows, checks them against the loans as they stand now, and
// then writes header, lines, ledger rows, stock and rent in that order. The number is returned
// only after the commit.
QString SaveLoanReturn(const LoanReturnInput& in) {
    db::Database& d = Db();
    db::Transaction tx(d);
    LoanHeader h{QString(), in.date, in.customer, in.warehouse, in.handler};
    const QString title = DocumentKindOf(QStringLiteral("HH")).title;
    // No number has been given out yet, so the refusal text gets an empty one. The goods are
    // checked on the scratch rows because the real lines do not exist at this point.
    const QString refusal = missingLoanRecord(
        title, QString(), h,
        QStringLiteral("select b.g_sn from jxc_khjhsptmp b where b.a_name=?1 and not exists (select 1 from "
                       "jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1"),
        {CurOperatorName});
    if (!refusal.isEmpty()) throw PostingRefused(refusal);
    // Another return may have taken part of a line since the window opened.
    {
        // What is open is the quantity lent less what was returned and what was sold: 10 lent, 3
        // returned and 2 sold leave 5, so 5 passes and 6 is refused. The left join keeps a scratch
        // row whose loan line is gone; its open quantity is then null and it is refused by name.
        db::Statement st(
            d, QStringLiteral("select b.jh_sl-ifnull(b.jh_hhsl,0)-ifnull(b.jh_xssl,0),a.jh_hhsl,a.g_sn "
                              "from jxc_khjhsptmp a left join jxc_khjhsp b on b.id=a.id2 where "
                              "a.a_name=?1 order by a.id"));
        st.bind(1, CurOperatorName);
        while (st.step()) {
            if (st.value(0).isNull())
                throw PostingRefused(
                    QStringLiteral("借货商品“%1”的借货单已不存在！").arg(st.value(2).toString()));
            const double open = st.value(0).toDouble();
            // The margin of 1e-9 lets through a quantity equal to the open one when the
            // subtraction leaves a tiny binary remainder.
            if (st.value(1).toDouble() > open + 1e-9)
                throw PostingRefused(QStringLiteral("还货数量不能超过：") + db::FormatReal(open));
        }
    }
    const QString number =
        GetNewDjh(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("HH"), in.date);
    insertReturnHeader(number, in.customer, in.warehouse, in.date, in.handler, SafeNoteText(in.note));
    // The last three columns are not plain copies: a_name is the operator, jh_xssl starts at 0
    // since nothing is sold here, and jh_yj2 takes the line's rent jh_zzj. The select list must
    // keep the order of the column list, as the two are matched by position.
    d.exec(QStringLiteral("insert into jxc_khjhsp "
                          "(gl_djh,jh_sl,g_sn,jh_flag,jh_dj,jh_zje,jh_hhsl,gl_djh2,jh_sl2,jh_yj,jh_zj,"
                          "jh_ts,jh_zzj,jh_thyj,jh_kmmc,id2,t_scrq,a_name,jh_xssl,jh_yj2) select "
                          "?1,jh_sl,g_sn,jh_flag,jh_dj,"
                          "jh_zje,jh_hhsl,gl_djh2,jh_sl2,jh_yj,jh_zj,jh_ts,jh_zzj,jh_thyj,jh_kmmc,id2,t_scrq,"
                          "?2,0,jh_zzj from "
                          "jxc_khjhsptmp where a_name=?2 order by id"),
           {number, CurOperatorName});
    const int lines =
        d.scalar(QStringLiteral("select count(*) from jxc_khjhsp where gl_djh=?1"), {number}).toInt();
    // The rent travels in gl_sysl, where walkLoanRows picks it up for the loan line. The link is
    // needed too, since without id2 that update would find no line.
    insertLoanRows(number, in.date, QStringLiteral("hh"), QStringLiteral("hh"), QStringLiteral("b.jh_hhsl"),
                   QStringLiteral("b.jh_zzj"), true);
    walkLoanRows(number, 1, true);
    bookRent(number, in.date, in.handler);
    WriteLog(QStringLiteral("增加还货单%1，共%2种商品").arg(number).arg(lines));
    tx.commit();
    return number;
}

// Books the deal as two documents: a return line that brings the pieces back into stock, then a
// sale posted by CheckSpxs. The order matters, as the goods have to be back before the sale is
// posted. Both share one transaction, so neither document is committed without the other.
LoanSaleResult ConvertLoanToSale(const LoanSaleInput& in) {
    db::Database& d = Db();
    db::Transaction tx(d);
    // Only a line of a checked loan is found: the join on the flag "jh" and status 1 rejects
    // return lines and unchecked loans, which end in the same refusal as a deleted line.
    db::Statement line(
        d, QStringLiteral("select b.gl_djh,b.g_sn,b.jh_dj,b.jh_sl,ifnull(b.jh_yj,0),ifnull(b.jh_yj2,0),"
                          "b.jh_sl-ifnull(b.jh_hhsl,0)-ifnull(b.jh_xssl,0),a.kh_sn,a.ck_sn from "
                          "jxc_khjhsp b join jxc_khjh a on a.gl_djh=b.gl_djh and a.jh_flag='jh' and "
                          "a.jh_status=1 where b.id=?1"));
    line.bind(1, in.loanLine);
    if (!line.step()) throw PostingRefused(QStringLiteral("该借货单已不存在或未审核，不能销售！"));
    const QString loan = db::ValueToText(line.value(0));
    const QString goods = db::ValueToText(line.value(1));
    const double cost = line.value(2).toDouble();
    const double lent = line.value(3).toDouble();
    // What is left of jh_yj once jh_yj2 is taken off: 100 less 30 gives 70, which the return line
    // records as its own jh_yj.
    const double deposit = line.value(4).toDouble() - line.value(5).toDouble();
    const double open = line.value(6).toDouble();
    const QString customer = db::ValueToText(line.value(7));
    const QString warehouse = db::ValueToText(line.value(8));
    // A fully settled line gets its own message here; otherwise the next check would refuse it
    // with a limit of zero.
    if (open <= 1e-9) throw PostingRefused(QStringLiteral("该商品已经还货结束，不能销售！"));
    if (in.qty > open + 1e-9)
        throw PostingRefused(QStringLiteral("销售数量不能超过：") + db::FormatReal(open));
    LoanHeader h{loan, in.date, customer, warehouse, in.handler};
    // The query returns the goods code itself when no record has it, which is the form
    // missingLoanRecord expects. The same parameter serves as result and as condition.
    const QString refusal = missingLoanRecord(
        DocumentKindOf(QStringLiteral("HH")).title, loan, h,
        QStringLiteral("select ?1 where not exists (select 1 from jxc_goods where g_sn=?1)"), {goods});
    if (!refusal.isEmpty()) throw PostingRefused(refusal);

    LoanSaleResult out;
    out.returnNumber =
        GetTodayDjh(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("HH"));
    insertReturnHeader(out.returnNumber, customer, warehouse, in.date, in.handler,
                       SafeNoteText(in.note) + QStringLiteral("还货：借货转销售"));
    // The pieces are recorded as sold (jh_xssl) and the returned quantity stays 0, so a conversion
    // can be told from a real return. jh_sl repeats the quantity of the loan line, not that of
    // this sale. id2 ties the line to the loan line, and jh_zzj is the rent that bookRent sums
    // next.
    InsertRow(QStringLiteral("jxc_khjhsp"), {{"gl_djh", out.returnNumber},
                                             {"g_sn", goods},
                                             {"jh_dj", cost},
                                             {"jh_sl", lent},
                                             {"t_scrq", in.batchDate},
                                             {"jh_zje", cost * in.qty},
                                             {"jh_hhsl", 0},
                                             {"jh_sl2", in.qty},
                                             {"jh_xssl", in.qty},
                                             {"gl_djh2", loan},
                                             {"jh_flag", QStringLiteral("销售")},
                                             {"jh_kmmc", in.account},
                                             {"id2", in.loanLine},
                                             {"jh_yj", deposit},
                                             {"jh_yj2", in.rent},
                                             {"jh_zzj", in.rent},
                                             {"jh_ts", in.days},
                                             {"jh_zj", in.rentPerUnit},
                                             {"jh_thyj", 0},
                                             {"a_name", CurOperatorName}});
    bookRent(out.returnNumber, in.date, in.handler);
    // Set, not added: the line is sold out with what was still open.
    d.exec(QStringLiteral("update jxc_khjhsp set jh_xssl=?1,jh_yj2=ifnull(jh_yj2,0)+(?2) where id=?3"),
           {in.qty, in.rent, in.loanLine});
    // The flag stays "hh" as for a return, but gl_fdmc is "xs". That mark tells walkLoanRows that
    // gl_sysl holds pieces here: without it, 4 pieces sold would be read as a rent of 4.
    insertLoanRows(out.returnNumber, in.date, QStringLiteral("hh"), QStringLiteral("xs"),
                   QStringLiteral("b.jh_xssl"), QStringLiteral("b.jh_xssl"), true);
    // Stock rises by the quantity sold. The loan line is not raised here because it was updated
    // directly above; passing true would also count the pieces as returned in jh_hhsl.
    walkLoanRows(out.returnNumber, 1, false);
    WriteLog(QStringLiteral("增加还货单%1，共1种商品").arg(out.returnNumber));

    db::Statement g(d, QStringLiteral("select dw_name,g_sptm from jxc_goods where g_sn=?1"));
    g.bind(1, goods);
    // The result needs no test: the goods record was found by the refusal check earlier in this
    // transaction.
    g.step();
    out.saleNumber =
        GetNewDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"), in.date);
    // One total fills ls_zje, ls_zhje and ls_je, because the line has no tax and a unit factor of
    // 1. For 2 pieces at 50 with a cost of 30 the total is 100 and ls_zcb is 60.
    const double total = in.qty * in.price;
    InsertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", out.saleNumber},
                                             {"g_sn", goods},
                                             {"dw_name", db::ValueToText(g.value(0))},
                                             {"g_sptm", db::ValueToText(g.value(1))},
                                             {"a_name", CurOperatorName},
                                             {"ls_dzl", 1},
                                             {"g_zhxs", 1},
                                             {"ls_dj", in.price},
                                             {"ls_taxdj", in.price},
                                             {"ls_sl", in.qty},
                                             {"ls_cksl", in.qty},
                                             {"ls_zsl", in.qty},
                                             {"ls_zje", total},
                                             {"ls_zhje", total},
                                             {"ls_je", total},
                                             {"ls_tax", 0},
                                             {"ls_taxje", 0},
                                             {"t_zp", QString()},
                                             {"ls_lsj", in.retail},
                                             {"ls_cbj", cost},
                                             {"ls_zcb", cost * in.qty},
                                             {"t_scrq", in.batchDate}});
    // With a due amount of 100 and 95 paid, settle 0 writes 95 as both ls_yfje and ls_sfje, so
    // nothing stays owed. Any other settle value writes 100 and 95, which leaves 5 between them.
    InsertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", out.saleNumber},
                                            {"a_name", CurOperatorName},
                                            {"kh_sn", customer},
                                            {"ck_sn", warehouse},
                                            {"u_sn", in.handler},
                                            {"ls_xsrq", in.date},
                                            {"ls_chkrq", in.date},
                                            {"ls_yfje", in.settle == 0 ? in.paid : in.due},
                                            {"ls_sfje", in.paid},
                                            {"ls_note", in.note + QStringLiteral("销售：借货转销售")},
                                            {"gl_djh2", loan},
                                            {"ls_yhje", 0},
                                            {"ls_th", 0},
                                            {"ls_qk", 0},
                                            {"ls_fpje", 0},
                                            {"ls_yf", 0},
                                            {"ls_bzf", 0},
                                            {"ls_hkje", 0},
                                            {"ls_fpno", QString()},
                                            {"ls_status", 1},
                                            {"ls_checker", CurOperatorName},
                                            {"ls_jsfs", in.settle},
                                            {"ls_kmmc", in.account}});
    // Only settle 0 turns the difference into a discount, 5 in the example of 95 paid on 100. It
    // is set before CheckSpxs, so the sale is complete when it is posted.
    if (in.settle == 0 && std::abs(in.due - in.paid) > 1e-9)
        SetXsDiscountLine(out.saleNumber, in.paid, in.due);
    CheckSpxs(out.saleNumber);
    tx.commit();
    return out;
}

// Everything needed from the line and its header is read first, because both rows may be deleted
// further down. An unknown line ends the call before anything is written.
void DeleteRedemptionLine(qint64 lineId) {
    db::Database& d = Db();
    db::Transaction tx(d);
    db::Statement st(
        d, QStringLiteral("select a.gl_djh,a.g_sn,ifnull(a.dh_sl,0),ifnull(a.dh_jf,0),b.hy_sn,b.ck_sn,"
                          "b.dh_dhrq from jxc_dhzp a join jxc_dhd b on a.gl_djh=b.gl_djh where a.id=?1"));
    st.bind(1, lineId);
    if (!st.step()) return;  // deleted meanwhile
    const QString number = db::ValueToText(st.value(0));
    const QString goods = db::ValueToText(st.value(1));
    const double pieces = st.value(2).toDouble();
    const double points = st.value(3).toDouble();
    const QString member = db::ValueToText(st.value(4));
    const QString warehouse = db::ValueToText(st.value(5));
    const QString month = db::ValueToText(st.value(6)).left(7);

    // The header is lowered before it is tested: with 5 pieces in all, deleting a line of 2 leaves
    // 3 and the header stays, while deleting the last 3 brings it to 0 and removes it with any
    // lines still under the number.
    d.exec(QStringLiteral("update jxc_dhd set dh_sl=dh_sl-(?1),dh_jf=dh_jf-(?2) where gl_djh=?3"),
           {pieces, points, number});
    d.exec(QStringLiteral("update jxc_hyxx set hy_jf=ifnull(hy_jf,0)+(?1) where hy_sn=?2"), {points, member});
    d.exec(QStringLiteral("delete from jxc_dhzp where id=?1"), {lineId});
    if (d.scalar(QStringLiteral("select ifnull(dh_sl,0) from jxc_dhd where gl_djh=?1"), {number})
            .toDouble() <= 1e-9) {
        d.exec(QStringLiteral("delete from jxc_dhd where gl_djh=?1"), {number});
        d.exec(QStringLiteral("delete from jxc_dhzp where gl_djh=?1"), {number});
    }
    d.exec(QStringLiteral("update jxc_goods set g_kc=ifnull(g_kc,0)+(?1) where g_sn=?2"), {pieces, goods});
    d.exec(
        QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?1),kc_zsl=kc_zsl+(?1) where ck_sn=?2 and g_sn=?3"),
        {pieces, warehouse, goods});
    // The ledger row is found by number and goods, as the redemption line holds no link to it; the
    // one with the lowest id is taken.
    db::Statement row(
        d, QStringLiteral("select id,ifnull(gl_zje,0) from jxc_goodslist where gl_djh=?1 and g_sn=?2 "
                          "order by id limit 1"));
    row.bindAll({number, goods});
    if (row.step()) {
        const qint64 id = row.value(0).toLongLong();
        const double cost = row.value(1).toDouble();
        LedgerRecalc recalc;
        // The position is noted by id while the row still exists, and run comes after the delete
        // so that the walk works on the ledger without it.
        recalc.touchGoodsRow(id);
        d.exec(QStringLiteral("delete from jxc_goodslist where id=?1"), {id});
        recalc.run();
        // The redemption booked the cost as a negative expense: this line's part goes back.
        d.exec(QStringLiteral("update jxc_yyfy set fy_je=fy_je+(?1) where gl_djh=?2 and fy_flag='1'"),
               {cost, number});
        d.exec(QStringLiteral("delete from jxc_yyfy where gl_djh=?1 and fy_flag='1' and abs(fy_je)<0.000001"),
               {number});
    }
    // Comes last, after the stock and the ledger row have changed. A header without a date gives
    // an empty month, and there is then no month to refresh.
    if (!month.isEmpty()) {
        PrepareAndUpdateMonthStock(warehouse, month);
    }
    tx.commit();
}
