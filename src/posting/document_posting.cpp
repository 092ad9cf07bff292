#include "posting/document_posting.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "posting/balances.h"
#include "posting/doc_kinds.h"
#include "posting/goods_ledger.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"

#include <QMap>
#include <vector>

PostingRefused::PostingRefused(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// What tells the four goods postings apart. The purchase pair and the sales pair differ in
// their party and in the direction their lines move stock; a return stores its header amounts
// negative and its lines positive, is negated into the goods ledger, pays no freight, keeps
// no line links and moves its whole quantity at once.
struct GoodsPosting {
    const char* prefix;
    bool sales;
    bool isReturn;
    const char* cashText;      // xj_dlx of the payment
    const char* logHead;       // log row before the number
    const char* expenseHead;   // the expense notes' head before the number
    const char* stageColumn;   // line column of the quantity received or issued so far
    const char* linkedNumber;  // header column copied into gl_djh2
};

const GoodsPosting kPostings[] = {
    {"CJ", false, false, "采购进货", "审核采购进货单", "采购单", "jh_rksl", "j_sn2"},
    {"CT", false, true, "采购退货", "增加采购退货单", "", "", ""},
    {"XS", true, false, "商品销售", "审核销售单", "销售单", "ls_cksl", "gl_djh2"},
    {"XT", true, true, "顾客退货", "审核顾客退货单", "", "", ""},
};

const GoodsPosting& postingOf(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    for (const GoodsPosting& g : kPostings)
        if (prefix == QLatin1String(g.prefix)) return g;
    throw std::runtime_error(QStringLiteral("单据%1不能按进货、退货或销售单过账").arg(number).toStdString());
}

QString partyColumn(const GoodsPosting& g) {
    return g.sales ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
}

QString partyType(const GoodsPosting& g) {
    return g.sales ? QStringLiteral("kh") : QStringLiteral("ghs");
}

struct Header {
    qint64 id = 0;
    QString party, warehouse, handler, date, account, note, settlement, invoiceNo, freightPayer;
    double due = 0, paid = 0, invoiced = 0, freight = 0, packing = 0, cardPaid = 0;
    QString partyName, warehouseName, handlerName;
};

QString missingRecord(const DocumentKind& k, const QString& number, const char* role, const QString& code) {
    return MissingRecordText(k.title, number, QString::fromUtf8(role), code);
}

// Reads the header, the names of the records it names and a line's goods item that has no
// record, in one statement; returns the refusal, "" when the document can be posted.
QString readHeader(const GoodsPosting& g, const DocumentKind& k, const QString& number, Header& h) {
    db::Database& d = Db();
    const QString hp = k.headerPrefix;
    const QString party = partyColumn(g);
    QString columns = QStringLiteral(
                          "a.id,a.%1,a.ck_sn,a.u_sn,a.%2,a.%3kmmc,a.%3note,a.%3jsfs,a.%3fpno,a.%3yfje,"
                          "a.%3sfje,a.%3fpje")
                          .arg(party, k.dateColumn, hp);
    const RecordKey names[] = {g.sales ? RecordKey{"jxc_khxx", "kh_name", "kh_sn", {}}
                                       : RecordKey{"jxc_ghsxx", "ghs_name", "ghs_sn", {}},
                               {"jxc_user", "u_name", "u_sn", {}},
                               {"jxc_ckxx", "ck_name", "ck_sn", {}}};
    const QString named[] = {QStringLiteral("a.") + party, QStringLiteral("a.u_sn"),
                             QStringLiteral("a.ck_sn")};
    for (int i = 0; i < 3; ++i) columns += QLatin1Char(',') + RecordNameColumn(names[i], named[i]);
    columns += QStringLiteral(
                   ",(select b.g_sn from %1 b where b.%2=?1 and not exists (select 1 from jxc_goods d "
                   "where d.g_sn=b.g_sn) order by b.id limit 1)")
                   .arg(k.lines, k.key);
    // A till sale's part paid from its stored-value card.
    columns += g.sales ? QStringLiteral(",ifnull(a.pos_czk,0)") : QStringLiteral(",0");
    if (!g.isReturn) columns += QStringLiteral(",a.%1yf,a.%1bzf,a.%1yffs").arg(hp);
    db::Statement st(d, QStringLiteral("select %1 from %2 a where a.%3=?1 order by a.%4 desc,a.id limit 1")
                            .arg(columns, k.header, k.key, k.statusColumn));
    st.keepPlan();
    st.bind(1, number);
    if (!st.step()) return QStringLiteral("单据%1不存在！").arg(number);
    auto text = [&st](int i) { return db::ValueToText(st.value(i)); };
    h.id = st.value(0).toLongLong();
    h.party = text(1);
    h.warehouse = text(2);
    h.handler = text(3);
    h.date = text(4);
    h.account = text(5);
    h.note = text(6);
    h.settlement = text(7);
    h.invoiceNo = text(8);
    h.due = st.value(9).toDouble();
    h.paid = st.value(10).toDouble();
    h.invoiced = st.value(11).toDouble();
    if (st.value(12).isNull()) return missingRecord(k, number, g.sales ? "客户" : "供货商", h.party);
    if (st.value(13).isNull()) return missingRecord(k, number, "经办人", h.handler);
    if (st.value(14).isNull()) return missingRecord(k, number, "仓库", h.warehouse);
    h.partyName = text(12);
    h.handlerName = text(13);
    h.warehouseName = text(14);
    const QVariant goods = st.value(15);
    h.cardPaid = st.value(16).toDouble();
    if (!g.isReturn) {
        h.freight = st.value(17).toDouble();
        h.packing = st.value(18).toDouble();
        h.freightPayer = text(19);
    }
    if (!goods.isNull()) return missingRecord(k, number, "商品", goods.toString());
    return {};
}

// The goods-ledger columns the posting writes, each with its value from the line b, the goods
// d and the header c. Parameters: ?1 number, ?2 header id, ?3 handler's name, ?4 warehouse
// name, ?5 party name, ?6 checker, ?7 check day, ?8 flag.
QList<QPair<QString, QString>> ledgerColumns(const GoodsPosting& g, const DocumentKind& k) {
    const QString p = QStringLiteral("b.") + k.linePrefix;
    const QString sign = g.isReturn ? QStringLiteral("-") : QString();
    auto line = [&p](const char* c) { return p + QLatin1String(c); };
    auto signedLine = [&](const char* c) { return sign + line(c); };
    QList<QPair<QString, QString>> m{
        {"gl_flag", "?8"},
        {"gl_djh", "b." + k.key},
        {"gl_kdrq", "c." + k.dateColumn},
        {"g_sn", "b.g_sn"},
        {"g_jm", "d.g_jm"},
        {"dw_name", "d.dw_name"},
        {"gg_name", "d.gg_name"},
        {"color_name", "d.color_name"},
        {"gl_sl", signedLine("zsl")},
        {"gl_zje", signedLine("zje")},
        {"gl_je", signedLine("je")},
        {"gl_taxje", signedLine("taxje")},
        {"gl_tax", line("tax")},
        {"gl_dzl", line("dzl")},
        {"gl_bz", line("bz")},
        {"gl_pjjj", "d.g_pjjj"},
        {"gl_fdmc", "''"},
        {"gl_dqkc", "0"},
        {"gl_kc", "0"},
        {"gl_kczje", "0"},
        {"gl_sqsl", "0"},
        {"gl_sqje", "0"},
        {"u_name", "?3"},
        {"a_name", "b.a_name"},
        {"ck_sn", "c.ck_sn"},
        {"ck_name", "?4"},
        {"ghs_sn", "c." + partyColumn(g)},
        {"ghs_name", "?5"},
        {"t_scrq", "b.t_scrq"},
        {"t_ph", "b.t_ph"},
        {"gl_checker", "?6"},
        {"gl_chkrq", "?7"},
        {"gl_note", "c." + k.headerPrefix + "note"},
    };
    if (g.sales) {
        // Prices per line unit become prices per main unit; a gift line is marked in the name.
        m << qMakePair(QStringLiteral("g_name"), g.isReturn ? QStringLiteral("d.g_name")
                                                            : QStringLiteral("d.g_name||ifnull(b.t_zp,'')"))
          << qMakePair(QStringLiteral("gl_dj"), line("dj/b.g_zhxs"))
          << qMakePair(QStringLiteral("gl_taxdj"), line("taxdj/b.g_zhxs"))
          << qMakePair(QStringLiteral("gl_sysl"), line("sl"))
          // The discount line's whole amount is (negative) profit.
          << qMakePair(QStringLiteral("gl_lr"),
                       g.isReturn ? QStringLiteral("-(%1je-%1zcb)").arg(p)
                                  : QStringLiteral("iif(b.g_sn='%2',%1je,%1je-%1zcb)").arg(p, kDiscountGoods))
          << qMakePair(QStringLiteral("gl_lsj"), line("lsj/b.g_zhxs"))
          << qMakePair(QStringLiteral("gl_cbj"), line("cbj/b.g_zhxs"))
          << qMakePair(QStringLiteral("gl_zcb"), signedLine("zcb"));
    } else {
        m << qMakePair(QStringLiteral("g_name"), QStringLiteral("d.g_name"))
          << qMakePair(QStringLiteral("gl_dj"),
                       QStringLiteral("iif(%1sl=%1zsl,%1dj,%1dj/(%1zsl/%1sl))").arg(p))
          << qMakePair(QStringLiteral("gl_taxdj"), QStringLiteral("iif(%1zsl>0,%1zje/%1zsl,0)").arg(p))
          << qMakePair(QStringLiteral("gl_sysl"), g.isReturn ? signedLine("sl") : line("zsl"))
          << qMakePair(QStringLiteral("gl_lr"), QStringLiteral("0"))
          << qMakePair(QStringLiteral("gl_lsj"), QStringLiteral("0"))
          << qMakePair(QStringLiteral("gl_cbj"), QStringLiteral("0"))
          << qMakePair(QStringLiteral("gl_zcb"), QStringLiteral("0"));
    }
    if (!g.isReturn)
        m << qMakePair(QStringLiteral("id2"), QStringLiteral("b.id2"))
          << qMakePair(QStringLiteral("gl_djh2"), QStringLiteral("c.") + QLatin1String(g.linkedNumber))
          << qMakePair(QStringLiteral("gl_qxsl"), line("qxsl"));
    return m;
}

QString ledgerValue(const QList<QPair<QString, QString>>& m, const char* column) {
    for (const auto& [c, value] : m)
        if (c == QLatin1String(column)) return value;
    throw std::logic_error(std::string("no ledger column ") + column);
}

QString linesFrom(const DocumentKind& k) {
    return QStringLiteral(" from %1 b join jxc_goods d on d.g_sn=b.g_sn join %2 c on c.id=?2")
        .arg(k.lines, k.header);
}

// One insert-select writes the goods-ledger rows of all lines, in line order. With `figured`
// lines, the first that many lines without a discount take their running figures from the
// parameters after ?8: a line id and the five figures each; other lines keep the defaults.
QString ledgerInsert(const GoodsPosting& g, const DocumentKind& k, int figured) {
    QList<QPair<QString, QString>> m = ledgerColumns(g, k);
    QString join;
    if (figured > 0) {
        const ValueType n = ValueType::Number;
        join = QStringLiteral(" left join %1 v on v.column1=b.id")
                   .arg(TypedValues({ValueType::Id, n, n, n, n, n}, figured, 9));
        const char* walked[] = {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"};
        for (auto& [column, value] : m)
            for (int i = 0; i < 5; ++i)
                if (column == QLatin1String(walked[i]))
                    value = QStringLiteral("coalesce(v.column%1,%2)").arg(i + 2).arg(value);
    }
    QStringList columns, values;
    for (const auto& [column, value] : m) {
        columns << column;
        values << value;
    }
    return QStringLiteral("insert into jxc_goodslist (%1) select %2%3%4 where b.%5=?1 order by b.id")
        .arg(columns.join(','), values.join(','), linesFrom(k), join, k.key);
}

// A line as its ledger row will hold it, and what it moves in stock.
struct LineRow {
    qint64 line;
    QString goods, batch;
    double qty, price, cost;
    QVariant opening;  // the goods' average the row is written with
    double moved;      // the part received or issued; the whole quantity for returns
};

// The lines' read, by the number alone, so that it can be sent before the header is read.
QString lineRowsSql(const GoodsPosting& g, const DocumentKind& k) {
    const QList<QPair<QString, QString>> m = ledgerColumns(g, k);
    // A line counts as received (issued) whole once any of it is.
    const QString moved =
        g.isReturn
            ? ledgerValue(m, "gl_sl")
            : QStringLiteral("iif(b.%1=0,b.%1,b.%2zsl)").arg(QLatin1String(g.stageColumn), k.linePrefix);
    QStringList columns{QStringLiteral("b.id")};
    for (const char* c : {"g_sn", "t_scrq", "gl_sl", "gl_dj", "gl_cbj", "gl_pjjj"})
        columns << ledgerValue(m, c);
    columns << moved;
    return QStringLiteral("select %1 from %2 b join jxc_goods d on d.g_sn=b.g_sn where b.%3=?1 order by b.id")
        .arg(columns.join(QLatin1Char(',')), k.lines, k.key);
}

std::vector<LineRow> lineRows(db::Statement& st) {
    std::vector<LineRow> rows;
    while (st.step())
        rows.push_back({st.value(0).toLongLong(), st.value(1).toString(), db::ValueToText(st.value(2)),
                        st.value(3).toDouble(), st.value(4).toDouble(), st.value(5).toDouble(), st.value(6),
                        st.value(7).toDouble()});
    return rows;
}

// The header the posting reads, its warehouse w and day d, for the reads sent before it; ?1 the number.
QString postedHeader(const DocumentKind& k) {
    return QStringLiteral("select ck_sn as w,%1 as d from %2 where %3=?1 order by %4 desc,id limit 1")
        .arg(k.dateColumn, k.header, k.key, k.statusColumn);
}

// The goods of the lines with stock, at the header's warehouse and day: the goods ledgers' day
// tails the posting works its rows' figures from.
QString documentTailsSource(const DocumentKind& k) {
    return QStringLiteral(
               "select distinct b.g_sn as g,c.w,c.d from %1 b cross join (%2) c where b.%3=?2 and "
               "b.g_sn<>?3")
        .arg(k.lines, postedHeader(k), k.key);
}

bool isDiscountLine(const LineRow& r) {
    return r.goods.compare(kDiscountGoods, Qt::CaseInsensitive) == 0;
}

void postGoods(const char* prefix, const QString& number) {
    const GoodsPosting& g = postingOf(number);
    if (QLatin1String(g.prefix) != QLatin1String(prefix))
        throw std::runtime_error(QStringLiteral("单据%1不是%2")
                                     .arg(number, DocumentKindOf(QLatin1String(prefix)).title)
                                     .toStdString());
    const DocumentKind& k = DocumentKindOf(number);
    db::Database& d = Db();
    db::Transaction tx(d);
    // The lines, their goods ledgers' day tails and whether the month's stock can follow the kept
    // sums travel with the header's read: nothing the posting writes changes those answers.
    db::Statement lines(d, lineRowsSql(g, k));
    lines.bind(1, number);
    lines.sendAhead();
    DayTailsAhead tails(documentTailsSource(k), {number, number, kDiscountGoods});
    MonthStockAhead month(postedHeader(k), {number});
    Header h;
    const QString refusal = readHeader(g, k, number, h);
    if (!refusal.isEmpty()) throw PostingRefused(refusal);

    const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    // A purchase return's money rows and month are dated by the day of its date.
    const QString day = k.prefix == QLatin1String("CT") ? h.date.left(10) : h.date;
    const QString type = partyType(g);
    LedgerRecalc recalc;

    // The payment: a purchase pays out, a sale takes in; returns carry negative amounts. The
    // stored value of a till sale came in as cash when the card was topped up: the cash row
    // takes in only the rest, and a till return's card refund pays out no cash.
    AppendCashRow({{"xj_rq", day},
                   {"gl_djh", number},
                   {"xj_dlx", QString::fromUtf8(g.cashText)},
                   {"xj_je", (g.sales ? 1 : -1) * RoundHalfUp(h.paid - h.cardPaid, 6)},
                   {"u_name", h.handlerName},
                   {"ghs_name", h.partyName},
                   {"ghs_sn", h.party},
                   {"ck_name", h.warehouseName},
                   {"xj_kmmc", h.account},
                   {"xj_note", h.note},
                   {"a_name", CurOperatorName},
                   {"xj_chk", "1"}});

    // Settled by the amount paid, the difference is a discount and nothing stays owed.
    const bool byPaid = !g.isReturn && h.settlement == QLatin1String("0");
    const double due = byPaid ? h.paid : h.due;
    AppendPartyRow({{"k_ghskh", h.party},
                    {"a_name", CurOperatorName},
                    {"u_sn", h.handler},
                    {"k_fkfs", h.account},
                    {"k_sfje", h.paid},
                    {"k_yhje", 0},
                    {"k_qcje", 0},
                    {"k_yfje", due},
                    {"k_type", type},
                    {"k_djlx", k.prefix},
                    {"k_djtxt", k.title},
                    {"k_note", h.note},
                    {"k_flag", 1},
                    {"k_rq", day},
                    {"gl_djh", number}});

    if (StrIsTrue(ParamKp)) {
        AppendInvoiceRow({{"fp_ghskh", h.party},
                          {"a_name", CurOperatorName},
                          {"u_sn", h.handler},
                          {"fp_sfje", h.paid},
                          {"fp_qcje", 0},
                          {"fp_yfje", due},
                          {"fp_kpje", h.invoiced},
                          {"fp_no", h.invoiceNo},
                          {"fp_type", type},
                          {"fp_djlx", k.prefix},
                          {"fp_djtxt", k.title},
                          {"fp_note", h.note},
                          {"fp_flag", 1},
                          {"fp_rq", day},
                          {"gl_djh", number},
                          {"fp_check", 1},
                          {"fp_checker", CurOperatorName},
                          {"fp_chkrq", k.prefix == QLatin1String("XS") ? day.left(10) : day}});
    }

    if (!g.isReturn && h.freightPayer == QStringLiteral("我方付运费")) {
        const struct {
            const char* type;
            const char* tail;
            double amount;
        } costs[] = {{"运费", "产生的运费", h.freight}, {"包装费", "产生的包装费", h.packing}};
        for (const auto& c : costs) {
            if (!(c.amount > 0)) continue;
            const QString note = QString::fromUtf8(g.expenseHead) + number + QString::fromUtf8(c.tail);
            InsertRow(QStringLiteral("jxc_yyfy"), {{"gl_djh", number},
                                                   {"fy_rq", day},
                                                   {"fy_lx", QString::fromUtf8(c.type)},
                                                   {"fy_je", -c.amount},
                                                   {"u_sn", h.handler},
                                                   {"fy_note", note},
                                                   {"a_name", CurOperatorName},
                                                   {"fy_sc", QStringLiteral("费用")},
                                                   {"de_sn", "100001"},
                                                   {"fy_kmmc", QStringLiteral("现金")},
                                                   {"fy_chk", "1"},
                                                   {"fy_flag", "1"}});
            AppendCashRow({{"gl_djh", number},
                           {"ghs_sn", h.party},
                           {"ghs_name", h.partyName},
                           {"xj_rq", day},
                           {"xj_dlx", QStringLiteral("费用付款")},
                           {"u_name", h.handlerName},
                           {"xj_je", -c.amount},
                           {"xj_kmmc", h.account},
                           {"xj_note", note},
                           {"a_name", CurOperatorName},
                           {"xj_chk", "1"}});
        }
    }

    // Each line links to itself: receipts into stock, goods issues and returns of the rest
    // point to it by id2.
    if (!g.isReturn)
        d.execLater(QStringLiteral("update %1 set id2=id,%2qxsl=0 where %3=?1").arg(k.lines, k.linePrefix, k.key),
                    {number});
    // The discount line has no stock, and its ledger row is never walked.
    const std::vector<LineRow> rows = lineRows(lines);
    GoodsLedgerAppend ledger(h.warehouse, h.date, k.ledgerFlag);
    for (const LineRow& r : rows)
        if (!isDiscountLine(r)) ledger.add(r.goods, r.qty, r.price, r.opening);
    // Beyond so many lines the figures would pass the file's limit of parameters: such a
    // document's rows are walked after their insert.
    constexpr size_t kMostFiguredLines = 1000;
    const bool workedOut = rows.size() <= kMostFiguredLines && ledger.compute(&tails);
    QVariantList params{number,          h.id,  h.handlerName, h.warehouseName, h.partyName,
                        CurOperatorName, today, k.ledgerFlag};
    int figured = 0;
    if (workedOut)
        for (const LineRow& r : rows) {
            if (isDiscountLine(r)) continue;
            params << r.line;
            for (double v : ledger.figures(figured)) params << v;
            ++figured;
        }
    d.execLater(ledgerInsert(g, k, figured), params);
    if (!workedOut) {
        // The rows are walked after their insert, each goods item from its first row.
        std::vector<qint64> ids;
        {
            db::Statement st(d, QStringLiteral("select id from jxc_goodslist where gl_djh=?1 order by id"));
            st.bind(1, number);
            while (st.step()) ids.push_back(st.value(0).toLongLong());
        }
        for (size_t i = 0; i < rows.size() && i < ids.size(); ++i)
            if (!isDiscountLine(rows[i]))
                recalc.touchGoods(rows[i].goods, h.warehouse, h.date, ids[i], k.ledgerFlag);
    }

    // Stock: purchases bring goods in, sales take them out; a return's negative quantity
    // turns the direction. The discount line never has stock.
    const double dir = g.sales ? -1 : 1;
    const bool receipt = !g.sales && !g.isReturn;
    WarehouseStockChanges stock(h.warehouse);
    int stockLines = 0;
    for (const LineRow& r : rows) {
        if (isDiscountLine(r)) continue;
        ++stockLines;
        stock.change(r.goods, dir * r.moved, dir * r.qty, g.sales ? r.qty : 0, g.sales ? r.cost : r.price);
        stock.countGoods(r.goods, dir * r.moved, receipt || g.sales ? 1 : -1, r.price);
        if (g.isReturn || r.moved > 0) stock.batch(r.goods, dir * r.qty, r.batch);
    }
    if (workedOut) {
        for (const auto& [goods, cost] : ledger.warehouseCosts()) stock.setCost(goods, cost);
        ledger.finish();
    }
    stock.writeStock();
    // Walks after the insert set warehouse costs of stock rows written above.
    recalc.run();
    // The overall average over all warehouses follows the warehouse costs.
    stock.writeGoods({g.sales ? QStringLiteral("g_xspl") : QStringLiteral("g_cgpl"),
                      receipt ? h.party : QString(), !g.sales});

    WriteLog(QStringLiteral("%1%2，共%3种商品").arg(QString::fromUtf8(g.logHead), number).arg(stockLines));
    PrepareAndUpdateMonthStock(h.warehouse, day.left(7), &month);
    if (g.sales)
        IncUserXspl(h.handler);
    else
        IncUserCgpl(h.handler);
    tx.commit();
}

// ---- balancing the lines with the amount paid

struct DiscountLines {
    const char* prefix;
    const char* soldFilter;    // the lines a spread round may change
    const char* taxPriceBase;  // the taxed price is the line total over this
};

const DiscountLines kReceiptLines{"CJ", "jh_sl>0", "jh_sl"};
// Gift lines keep their price; a sale's taxed price is per discounted unit.
const DiscountLines kSaleLines{"XS", "ifnull(t_zp,'')='' and ls_sl>0", "(ls_dzl*ls_sl)"};

// Sets (or, with add, raises) the amount of the discount line, writing it when missing.
void putOnDiscountLine(const DiscountLines& dl, const QString& number, double amount, bool add) {
    const DocumentKind& k = DocumentKindOf(dl.prefix);
    const QString p = k.linePrefix;
    db::Database& d = Db();
    const QString where = QStringLiteral("g_sn=?2 and %1=?3").arg(k.key);
    if (!d.scalar(QStringLiteral("select 1 from %1 where g_sn=?1 and %2=?2 limit 1").arg(k.lines, k.key),
                  {kDiscountGoods, number})
             .isNull()) {
        const QString value = add ? QStringLiteral("%1zje+(?1)").arg(p) : QStringLiteral("?1");
        d.exec(QStringLiteral("update %1 set %2zje=%3,%2je=%3 where %4").arg(k.lines, p, value, where),
               {amount, kDiscountGoods, number});
        return;
    }
    RowValues v{{k.key, number},
                {p + "dj", 0},
                {p + "sl", 0},
                {p + "zje", amount},
                {"g_sn", kDiscountGoods},
                {"a_name", CurOperatorName},
                {p + "je", amount},
                {p + "tax", 0},
                {p + "taxdj", 0},
                {p + "taxje", 0},
                {p + "zsl", 0},
                {p + "dzl", 1},
                {"dw_name", ""},
                {"g_sptm", ""},
                {"t_scrq", ""}};
    if (k.prefix == QLatin1String("XS"))
        v << qMakePair(QStringLiteral("ls_zhje"), QVariant(0))
          << qMakePair(QStringLiteral("t_zp"), QVariant(""))
          << qMakePair(QStringLiteral("ghs_sn"), QVariant(GetDefaultGhsSn()))
          << qMakePair(QStringLiteral("ls_cksl"), QVariant(0))
          << qMakePair(QStringLiteral("ls_lsj"), QVariant(0))
          << qMakePair(QStringLiteral("ls_cbj"), QVariant(0))
          << qMakePair(QStringLiteral("ls_zcb"), QVariant(0))
          << qMakePair(QStringLiteral("g_zhxs"), QVariant(1));
    else
        v << qMakePair(QStringLiteral("jh_rksl"), QVariant(0));
    InsertRow(k.lines, v);
}

void balanceLines(const DiscountLines& dl, const QString& number, double paid, double due) {
    const QString method = ParamXsjgts;
    if (method != QLatin1String("1") && method != QLatin1String("0")) return;
    db::Database& d = Db();
    db::Transaction tx(d);
    if (method == QLatin1String("1")) {
        // Rounded: the difference of two amounts carries float residue (−4.650000000000006).
        putOnDiscountLine(dl, number, RoundHalfUp(paid - due, AmountDecimals), false);
        tx.commit();
        return;
    }

    const DocumentKind& k = DocumentKindOf(dl.prefix);
    const QString p = k.linePrefix;
    const QString sold = QString::fromLatin1(dl.soldFilter);
    auto lines = [&](const QString& set, const QString& filter) {
        return QStringLiteral("update %1 set %2 where %3 and %4=?1").arg(k.lines, set, filter, k.key);
    };
    const qint64 n =
        d.scalar(QStringLiteral("select count(*) from %1 where %2 and %3=?1").arg(k.lines, sold, k.key),
                 {number})
            .toLongLong();
    auto linesTotal = [&] {
        return d
            .scalar(QStringLiteral("select ifnull(sum(%1zje),0) from %2 where %3=?1").arg(p, k.lines, k.key),
                    {number})
            .toDouble();
    };
    double rest = due - paid;
    while (n > 0 && rest > 0.4) {
        const double share = RoundHalfUp(rest / n, AmountDecimals);
        if (!(share > 0)) break;
        d.exec(QStringLiteral("update %1 set %2zje=%2zje-(?2) where %3 and %2zje>=?2 and %4=?1")
                   .arg(k.lines, p, sold, k.key),
               {number, share});
        // A round that no line could carry would repeat for ever.
        if (d.changes() == 0) break;
        d.exec(
            lines(QStringLiteral("%1taxdj=round(%1zje/%2+0.0000,3)").arg(p, QLatin1String(dl.taxPriceBase)),
                  sold),
            {number});
        d.exec(lines(QStringLiteral("%1dj=round(%1taxdj/(1+%1tax/100)+0.0000,3)").arg(p), sold), {number});
        d.exec(lines(QStringLiteral("%1je=%1dj*%1sl,%1taxje=%1zje-%1dj*%1sl").arg(p), p + "sl>0"), {number});
        rest = linesTotal() - paid;
    }
    // What the rounds left (a small rest, an overpayment) goes to the discount line, so the
    // lines add up to the amount really paid.
    const double residue = RoundHalfUp(paid - linesTotal(), AmountDecimals);
    if (residue != 0) putOnDiscountLine(dl, number, residue, true);
    d.exec(
        QStringLiteral("update %1 set %2yfje=?1,%2sfje=?1 where %3=?2").arg(k.header, k.headerPrefix, k.key),
        {paid, number});
    tx.commit();
}

}  // namespace

QString GoodsPostingRefusal(const QString& number) {
    Header h;
    return readHeader(postingOf(number), DocumentKindOf(number), number, h);
}

void CheckCgjh(const QString& number) {
    postGoods("CJ", number);
}

void CheckCgth(const QString& number) {
    postGoods("CT", number);
}

void CheckSpxs(const QString& number) {
    postGoods("XS", number);
}

void CheckXsth(const QString& number) {
    postGoods("XT", number);
}

void SetJhDiscountLine(const QString& number, double paid, double payable) {
    balanceLines(kReceiptLines, number, paid, payable);
}

void SetXsDiscountLine(const QString& number, double received, double due) {
    balanceLines(kSaleLines, number, received, due);
}
