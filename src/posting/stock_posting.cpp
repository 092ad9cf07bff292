/*
 * Posts checked stock documents: the saved lines become signed ledger rows in jxc_goodslist, and
 * those rows then drive the other stock records. The Check functions at the end share postStock(),
 * which checks for a refusal, writes the ledger rows and hands over to PostStockRows(). That
 * function reads the rows back by document number and moves warehouse, batch, month and goods
 * stock, so the ledger rows must be written first. A StockPostingRules value tells it how the
 * kinds differ. The posting runs in one transaction, so ledger, stock, expense and log are kept
 * together or not at all.
 */
#include "posting/stock_posting.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "posting/doc_kinds.h"
#include "posting/document_posting.h"
#include "posting/guards.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"

#include <QSet>
#include <cmath>
#include <vector>

namespace {

struct StockHeader {
    qint64 id = 0;
    // Codes as stored, not names; inWarehouse is empty for kinds other than transfers.
    QString date, handler, note, warehouse, inWarehouse;
};

bool isTransfer(const DocumentKind& k) {
    return k.direction == StockDirection::Transfer;
}

// The header the posting works on: the checked one of the number when there is one.
bool readStockHeader(const DocumentKind& k, const QString& number, StockHeader& h) {
    // Both variants select two columns, so the column positions read below hold for either kind.
    const QString warehouses = isTransfer(k) ? QStringLiteral("ck_out,ck_in") : QStringLiteral("ck_sn,''");
    db::Statement st(Db(), QStringLiteral("select id,%1,u_sn,%2note,%3 from %4 where %5=?1 order by %6 desc,id "
                                          "desc limit 1")
                               .arg(k.dateColumn, k.headerPrefix, warehouses, k.header, k.key, k.statusColumn));
    st.bind(1, number);
    if (!st.step()) return false;
    h.id = st.value(0).toLongLong();
    h.date = db::ValueToText(st.value(1));
    h.handler = db::ValueToText(st.value(2));
    h.note = db::ValueToText(st.value(3));
    h.warehouse = db::ValueToText(st.value(4));
    h.inWarehouse = db::ValueToText(st.value(5));
    return true;
}

// Throws when the number belongs to another kind, before postStock() opens its transaction. The
// bare prefix is also looked up as if it were a number, to name the expected kind in the message.
const DocumentKind& stockKind(const QString& number, const char* prefix) {
    const DocumentKind& k = DocumentKindOf(number);
    if (k.prefix != QLatin1String(prefix))
        throw std::runtime_error(QStringLiteral("单据%1不是%2")
                                     .arg(number, DocumentKindOf(QLatin1String(prefix)).title)
                                     .toStdString());
    return k;
}

// One insert-select of the ledger rows of every line, in line order, into one warehouse.
// sign is +1 for rows into the warehouse, -1 for rows out of it. Parameters: ?1 number,
// ?2 date, ?3 handler's name, ?4 warehouse, ?5 its name, ?6 partner text, ?7 checker,
// ?8 check day, ?9 header note.
QString ledgerInsert(const DocumentKind& k, int sign) {
    const QString p = QStringLiteral("b.") + k.linePrefix;
    const QString s = sign < 0 ? QStringLiteral("-") : QString();
    const bool transfer = isTransfer(k);
    // A transfer line is in its own unit: the ledger takes the base quantity and the price per
    // base unit; loss and overflow lines are in the main unit already.
    const QString qty = transfer ? p + QStringLiteral("zsl") : p + QStringLiteral("sl");
    // Example: 2 boxes at 60 holding 24 base units give 60*2/24 = 5 per base unit. Where both
    // quantities are equal the price needs no conversion, and where either is zero or the two are
    // equal it is taken as it stands, which also avoids a division by zero.
    const QString price =
        transfer ? QStringLiteral("iif(%1sl=%1zsl or %1sl=0 or %1zsl=0,%1dj,%1dj*%1sl/%1zsl)").arg(p)
                 : p + QStringLiteral("dj");
    const QString net = transfer ? QStringLiteral("%1dj*%1sl").arg(p) : p + QStringLiteral("zje");
    // The values are SQL expressions, not data, so constants carry their own quotes. gl_sysl and
    // gl_taxdj keep the line's own quantity and price without the sign, beside the converted gl_sl
    // and gl_dj. The 2 boxes at 60 going out give gl_sl -24, gl_dj 5 and gl_je -120.
    const QList<QPair<QString, QString>> m{
        {"gl_flag", SqlQuote(k.ledgerFlag)},
        {"gl_djh", "b." + k.key},
        {"gl_kdrq", "?2"},
        {"g_sn", "b.g_sn"},
        {"g_name", "d.g_name"},
        {"g_jm", "d.g_jm"},
        {"dw_name", "d.dw_name"},
        {"gg_name", "d.gg_name"},
        {"color_name", "d.color_name"},
        {"gl_dj", price},
        {"gl_sl", s + qty},
        {"gl_zje", s + p + "zje"},
        {"gl_lr", "0"},
        {"gl_dzl", "1"},
        {"u_name", "?3"},
        {"a_name", "b.a_name"},
        {"ck_sn", "?4"},
        {"ck_name", "?5"},
        {"ghs_sn", "''"},
        {"ghs_name", "?6"},
        {"gl_sysl", p + "sl"},
        {"gl_fdmc", "''"},
        {"gl_dqkc", "0"},
        {"t_scrq", "b.t_scrq"},
        {"gl_kc", "0"},
        {"gl_pjjj", "d.g_pjjj"},
        {"gl_kczje", "0"},
        {"gl_checker", "?7"},
        {"gl_chkrq", "?8"},
        {"gl_sqsl", "0"},
        {"gl_sqje", "0"},
        {"gl_bz", transfer ? QStringLiteral("''") : p + "note"},
        {"gl_note", "?9"},
        {"gl_tax", "0"},
        {"gl_taxdj", p + "dj"},
        {"gl_taxje", "0"},
        {"gl_je", s + "(" + net + ")"},
        {"gl_lsj", "0"},
    };
    QStringList columns, values;
    for (const auto& [column, value] : m) {
        columns << column;
        values << value;
    }
    // The inner join drops a line whose goods record is missing, so StockPostingRefusal() has to
    // rule that out first. Inserting by b.id lets the ledger ids follow the line order, which
    // PostStockRows() reads by.
    return QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 b join jxc_goods d on d.g_sn=b.g_sn "
                          "where b.%4=?1 order by b.id")
        .arg(columns.join(','), values.join(','), k.lines, k.key);
}

QString nameOf(const char* table, const char* nameColumn, const char* keyColumn, const QString& code) {
    return RecordName(table, nameColumn, keyColumn, code).value_or(QString());
}

// The values must stay in the order of ledgerInsert()'s parameters. The ledger date is the
// document's own, while the check day is today and the checker is the current operator.
void insertRows(const DocumentKind& k, const QString& number, const StockHeader& h, const QString& warehouse,
                int sign, const QString& partnerText) {
    Db().exec(ledgerInsert(k, sign),
              {number, h.date, nameOf("jxc_user", "u_name", "u_sn", h.handler), warehouse,
               nameOf("jxc_ckxx", "ck_name", "ck_sn", warehouse), partnerText, CurOperatorName,
               Today().toString(QStringLiteral("yyyy-MM-dd")), h.note});
}

// The refusal is asked inside the transaction, so the checks and the writes belong to the same
// unit, and a throw leaves before anything is written. It also covers a missing header, which is
// why the result of readStockHeader() is not tested here.
void postStock(const char* prefix, const QString& number) {
    const DocumentKind& k = stockKind(number, prefix);
    db::Database& d = Db();
    db::Transaction tx(d);
    const QString refusal = StockPostingRefusal(number);
    if (!refusal.isEmpty()) throw PostingRefused(refusal);
    StockHeader h;
    readStockHeader(k, number, h);

    StockPostingRules rules;
    rules.logHead = QStringLiteral("增加已审核") + k.title;
    if (isTransfer(k)) {
        // Into the in warehouse first, so that its average takes the transferred cost.
        insertRows(k, number, h, h.inWarehouse, 1, QStringLiteral("调拨入库"));
        insertRows(k, number, h, h.warehouse, -1, QStringLiteral("调拨出库"));
        // Goods only change warehouse, so the goods record's total stays as it is. Each line makes
        // two ledger rows, and rowsPerLine brings the logged count back to lines: 3 lines, 6 rows,
        // 6/2 = 3.
        rules.goodsStock = false;
        rules.monthByNet = true;
        rules.rowsPerLine = 2;
    } else {
        // The sign given to the ledger rows is what makes PostStockRows() lower or raise the
        // stock; the expense texts and flag only label the booked difference.
        const bool loss = k.direction == StockDirection::Out;
        insertRows(k, number, h, h.warehouse, loss ? -1 : 1, k.title.left(4));
        rules.expenseHead = loss ? QStringLiteral("报损单") : QStringLiteral("报溢单");
        rules.expenseType = loss ? QStringLiteral("费用") : QStringLiteral("收入");
        rules.expenseFlag = loss ? QStringLiteral("1") : QStringLiteral("2");
    }
    PostStockRows(number, rules);
    tx.commit();
}

}  // namespace

// Expects the document's ledger rows to be in jxc_goodslist and not yet applied: the changes are
// relative, so a second run for the same number would move the stock again. The direction comes
// from the sign of gl_sl alone.
void PostStockRows(const QString& number, const StockPostingRules& rules) {
    db::Database& d = Db();
    db::Transaction tx(d);
    struct Row {
        qint64 id;
        QString goods, warehouse, date, flag, batch;
        double qty, price, amount, net;
    };
    std::vector<Row> rows;
    {
        // The rows are loaded whole because several passes follow, and the inner block ends the
        // reading statement before the first write.
        db::Statement st(d, QStringLiteral("select id,g_sn,ck_sn,gl_kdrq,gl_flag,t_scrq,gl_sl,gl_dj,gl_zje,gl_je "
                                           "from jxc_goodslist where gl_djh=?1 order by id"));
        st.bind(1, number);
        while (st.step())
            rows.push_back({st.value(0).toLongLong(), db::ValueToText(st.value(1)), db::ValueToText(st.value(2)),
                            db::ValueToText(st.value(3)), db::ValueToText(st.value(4)), db::ValueToText(st.value(5)),
                            st.value(6).toDouble(), st.value(7).toDouble(), st.value(8).toDouble(),
                            st.value(9).toDouble()});
    }
    // The month rows are filled from the stock before the document moves it.
    QSet<QString> months;
    // Takes "2024-03" from "2024-03-15" and prepares each month once. With 10 in stock and 5
    // coming in, a month row created after the move would start at 15, and AddMonthStock() would
    // then make it 20.
    for (const Row& r : rows) {
        const QString month = r.date.left(7);
        if (!months.contains(month)) {
            PrepareMonthStock(month);
            months.insert(month);
        }
    }
    db::Statement goodsStock(d, QStringLiteral("update jxc_goods set g_kc=g_kc+(?1) where g_sn=?2"));
    LedgerRecalc recalc;
    double total = 0;
    for (const Row& r : rows) {
        total += r.amount;
        // Physical and book stock move alike and nothing counts as sold. The price matters only
        // where the stock row is missing: it becomes the new row's cost.
        ChangeWarehouseStock(r.goods, r.warehouse, r.qty, r.qty, 0, r.price);
        if (rules.goodsStock) goodsStock.execute({r.qty, r.goods});
        // Each row changes the month row of its own warehouse, so a transfer lowers one and raises
        // the other.
        AddMonthStock(r.warehouse, r.date.left(7), r.qty, rules.monthByNet ? r.net : r.amount);
        // A negative quantity lowers the batch, so outgoing rows need no separate call.
        IncBatchStock(r.goods, r.warehouse, r.qty, r.batch);
        recalc.touchGoods(r.goods, r.warehouse, r.date, r.id, r.flag);
    }
    // Runs once all rows have moved their stock, and before the averages below, which are computed
    // from the costs in the warehouse stock rows.
    recalc.run();
    if (rules.average != StockPostingRules::Average::None) {
        // The average is computed over all warehouses each time, so goods on several rows only
        // repeat the work. The row's price counts only where the book stock sums to zero, and
        // there the last row's price stays.
        for (const Row& r : rows)
            if (rules.average == StockPostingRules::Average::AllRows || r.qty > 0) UpdateGoodsAvgCost(r.goods, r.price);
    }

    // Rounded before the test, so that a tiny remainder of adding doubles books no expense row.
    total = RoundAmount(total);
    if (!rules.expenseHead.isEmpty() && std::abs(total) > 1e-9) {
        const DocumentKind& k = DocumentKindOf(number);
        StockHeader h;
        readStockHeader(k, number, h);
        // Without a given type the sign decides: 12.5 is booked as 收入 with flag "2", -12.5 as 费用
        // with flag "1". With a given type only the flag "2" means income, and an empty flag
        // becomes "1".
        const bool income = rules.expenseType.isEmpty() ? total > 0 : rules.expenseFlag == QLatin1String("2");
        const QString type =
            rules.expenseType.isEmpty() ? (income ? QStringLiteral("收入") : QStringLiteral("费用")) : rules.expenseType;
        const QString flag =
            rules.expenseFlag.isEmpty() ? (income ? QStringLiteral("2") : QStringLiteral("1")) : rules.expenseFlag;
        // The cost difference is booked, not paid: no cash row goes with it.
        InsertRow(QStringLiteral("jxc_yyfy"), {{"gl_djh", number},
                                               {"fy_rq", h.date},
                                               {"fy_lx", type},
                                               {"fy_je", total},
                                               {"u_sn", h.handler},
                                               {"fy_note", rules.expenseHead + number + QStringLiteral("成本差额")},
                                               {"a_name", CurOperatorName},
                                               {"fy_sc", type},
                                               {"fy_flag", flag},
                                               {"de_sn", "100001"},
                                               {"fy_kmmc", QStringLiteral("现金")},
                                               {"fy_chk", "1"}});
    }
    // Keeps the division below from dividing by zero when the rules give no positive count.
    const int per = rules.rowsPerLine > 0 ? rules.rowsPerLine : 1;
    if (!rules.logText.isEmpty())
        WriteLog(rules.logText.arg(number).arg(static_cast<int>(rows.size()) / per));
    else
        WriteLog(QStringLiteral("%1%2，共%3种商品").arg(rules.logHead, number).arg(static_cast<int>(rows.size()) / per));
    tx.commit();
}

// Gives the first reason against posting, or an empty text when there is none; it writes nothing.
// The header comes first because the later checks use its codes, and the names checked are those
// the ledger rows copy.
QString StockPostingRefusal(const QString& number) {
    const DocumentKind& k = DocumentKindOf(number);
    StockHeader h;
    if (!readStockHeader(k, number, h)) return QStringLiteral("单据%1不存在！").arg(number);
    if (!RecordName("jxc_user", "u_name", "u_sn", h.handler))
        return MissingRecordText(k.title, number, QStringLiteral("经办人"), h.handler);
    const bool transfer = isTransfer(k);
    if (!RecordName("jxc_ckxx", "ck_name", "ck_sn", h.warehouse))
        return MissingRecordText(k.title, number, transfer ? QStringLiteral("调出仓库") : QStringLiteral("仓库"),
                                 h.warehouse);
    if (transfer && !RecordName("jxc_ckxx", "ck_name", "ck_sn", h.inWarehouse))
        return MissingRecordText(k.title, number, QStringLiteral("调入仓库"), h.inWarehouse);
    db::Database& d = Db();
    const QVariant goods = d.scalar(QStringLiteral("select b.g_sn from %1 b where b.%2=?1 and not exists (select 1 "
                                                   "from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
                                        .arg(k.lines, k.key),
                                    {number});
    if (!goods.isNull()) return MissingRecordText(k.title, number, QStringLiteral("商品"), goods.toString());
    // A line without its quantity would post nothing and still be counted.
    const QString qty = transfer ? k.linePrefix + QStringLiteral("zsl") : k.linePrefix + QStringLiteral("sl");
    // Tests the same column that ledgerInsert() puts into gl_sl, so a transfer is judged by its
    // base quantity.
    const QVariant empty = d.scalar(
        QStringLiteral("select g_sn from %1 where %2=?1 and (%3 is null or %3=0) order by id limit 1")
            .arg(k.lines, k.key, qty),
        {number});
    if (!empty.isNull())
        return QStringLiteral("%1%2的商品“%3”没有数量，不能审核！").arg(k.title, number, empty.toString());
    // Without negative stock a loss may not take a batch below zero.
    if (k.prefix == QLatin1String("BS") && !StrIsTrue(ParamKc))
        return CheckBatchStock(number, h.warehouse, k.prefix);
    return {};
}

// A number of another kind ends in std::runtime_error, a document that may not be posted in
// PostingRefused carrying the text to show.
void CheckKcdb(const QString& number) {
    postStock("DB", number);
}

// The only one of the three kinds whose batches are checked, and only while ParamKc is not true.
void CheckBs(const QString& number) {
    postStock("BS", number);
}

void CheckBy(const QString& number) {
    postStock("BY", number);
}
