/*
 * Posts stocktakes, goods splits and goods bundles into the goods ledger jxc_goodslist, and holds
 * the rules between a stocktake and later business. A posting opens a transaction, throws if
 * refusalOf gives a reason, reads the header, adds the ledger rows by insert-select and hands the
 * number to PostStockRows before committing. The public refusal functions return the same reasons
 * as text, so they can be asked beforehand. The last part finds the documents after a date and
 * cancels them one by one, talking to the cancels through the shared RunMode and UncheckResult.
 */
#include "posting/conversion_posting.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/cancel_posting.h"
#include "posting/doc_kinds.h"
#include "posting/document_posting.h"
#include "posting/posting_rows.h"
#include "posting/stock_posting.h"

#include <QSet>

namespace {

// The ledger columns every counted or converted row writes the same way.
const QList<QPair<QString, QString>>& fixedLedgerColumns() {
    // The values are SQL expressions, not data: "''" is an empty text literal in the statement. A
    // column listed here must not also appear in a caller's own list, or the insert would name it
    // twice.
    static const QList<QPair<QString, QString>> m{
        {"gl_lr", "0"},   {"gl_dzl", "1"},  {"ghs_sn", "''"},  {"gl_fdmc", "''"}, {"gl_dqkc", "0"},
        {"gl_kc", "0"},   {"gl_kczje", "0"}, {"gl_sqsl", "0"}, {"gl_sqje", "0"},  {"gl_tax", "0"},
        {"gl_taxje", "0"}, {"gl_lsj", "0"},  {"gl_bz", "''"},
    };
    return m;
}

// One insert-select into the goods ledger: own holds the row's columns, from is the rest of
// the select (its aliases: d the goods, f the warehouse).
void insertLedger(const QList<QPair<QString, QString>>& own, const QString& from, const QVariantList& params) {
    // Both lists grow in the same step, so each value stays under its column. The expressions may
    // use numbered placeholders, which params fills by position.
    QStringList columns, values;
    for (const auto& list : {own, fixedLedgerColumns()})
        for (const auto& [column, value] : list) {
            columns << column;
            values << value;
        }
    Db().exec(QStringLiteral("insert into jxc_goodslist (%1) select %2 %3").arg(columns.join(','), values.join(','), from),
              params);
}

QString dayText() {
    return Today().toString(QStringLiteral("yyyy-MM-dd"));
}

// The header fields the postings need. For a stocktake goods and batch stay empty.
struct CountHeader {
    QString date, handler, warehouse, note, operatorName, goods, batch;
};

bool readHeader(const DocumentKind& k, const QString& number, CountHeader& h) {
    const bool count = k.direction == StockDirection::Count;
    // The checked header sorts first, then the lowest id, so a pending duplicate is read only when
    // no header is checked. For a stocktake the goods and batch columns are replaced by empty
    // literals, which keeps the positions read below the same for all kinds.
    db::Statement st(Db(), QStringLiteral("select %1,u_sn,ck_sn,%2note,a_name,%3,%4 from %5 where gl_djh=?1 order by "
                                          "%6 desc,id limit 1")
                               .arg(k.dateColumn, k.headerPrefix, count ? QStringLiteral("''") : QStringLiteral("g_sn"),
                                    count ? QStringLiteral("''") : QStringLiteral("t_scrq"), k.header, k.statusColumn));
    st.bind(1, number);
    if (!st.step()) return false;
    h.date = db::ValueToText(st.value(0));
    h.handler = db::ValueToText(st.value(1));
    h.warehouse = db::ValueToText(st.value(2));
    h.note = db::ValueToText(st.value(3));
    h.operatorName = db::ValueToText(st.value(4));
    h.goods = db::ValueToText(st.value(5));
    h.batch = db::ValueToText(st.value(6));
    return true;
}

const DocumentKind& kindFor(const QString& number, const char* prefix) {
    const DocumentKind& k = DocumentKindOf(number);
    // A number of another kind is a caller's error and throws a plain runtime_error, unlike the
    // PostingRefused of a document that cannot be posted.
    if (k.prefix != QLatin1String(prefix))
        throw std::runtime_error(
            QStringLiteral("单据%1不是%2").arg(number, DocumentKindOf(QLatin1String(prefix)).title).toStdString());
    return k;
}

QString handlerName(const CountHeader& h) {
    return RecordName("jxc_user", "u_name", "u_sn", h.handler).value_or(QString());
}

QString warehouseName(const QString& code) {
    return RecordName("jxc_ckxx", "ck_name", "ck_sn", code).value_or(QString());
}

// Returns the first reason against posting, or an empty string when there is none. The header is
// tested before the lines, and the function only reads.
QString refusalOf(const DocumentKind& k, const QString& number) {
    CountHeader h;
    if (!readHeader(k, number, h)) return QStringLiteral("单据%1不存在！").arg(number);
    if (!RecordName("jxc_user", "u_name", "u_sn", h.handler))
        return MissingRecordText(k.title, number, QStringLiteral("经办人"), h.handler);
    if (!RecordName("jxc_ckxx", "ck_name", "ck_sn", h.warehouse))
        return MissingRecordText(k.title, number, QStringLiteral("仓库"), h.warehouse);
    if (k.direction != StockDirection::Count && !RecordName("jxc_goods", "g_name", "g_sn", h.goods))
        return MissingRecordText(k.title, number, QStringLiteral("商品"), h.goods);
    db::Database& d = Db();
    // The ledger inserts use an inner join on jxc_goods, so a line whose goods record is gone
    // would drop out silently and the document would be posted in part. The first such line by id
    // is named instead.
    const QVariant goods = d.scalar(QStringLiteral("select b.g_sn from %1 b where b.gl_djh=?1 and not exists (select 1 "
                                                   "from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
                                        .arg(k.lines),
                                    {number});
    if (!goods.isNull()) return MissingRecordText(k.title, number, QStringLiteral("商品"), goods.toString());
    if (k.direction != StockDirection::Count) {
        // Each line names the warehouse its goods enter or leave.
        const QVariant warehouse =
            d.scalar(QStringLiteral("select b.ck_sn from %1 b where b.gl_djh=?1 and not exists (select 1 from jxc_ckxx "
                                    "f where f.ck_sn=b.ck_sn) order by b.id limit 1")
                         .arg(k.lines),
                     {number});
        if (!warehouse.isNull())
            return MissingRecordText(k.title, number, QStringLiteral("仓库"), db::ValueToText(warehouse));
        // Without lines only the header's goods would move, with nothing on the other side of the
        // conversion. A stocktake without lines is not refused here.
        if (d.scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 limit 1").arg(k.lines), {number}).isNull())
            return QStringLiteral("%1%2没有商品，不能审核！").arg(k.title, number);
    }
    return {};
}

// Called inside the posting's transaction before its first write, so a refusal leaves nothing
// behind.
void refuseIfNeeded(const DocumentKind& k, const QString& number) {
    const QString refusal = refusalOf(k, number);
    if (!refusal.isEmpty()) throw PostingRefused(refusal);
}

}  // namespace

QString StocktakePostingRefusal(const QString& number) {
    return refusalOf(DocumentKindOf(number), number);
}

QString ConversionPostingRefusal(const QString& number) {
    return refusalOf(DocumentKindOf(number), number);
}

void CheckKcpd(const QString& number) {
    const DocumentKind& k = kindFor(number, "PD");
    db::Database& d = Db();
    db::Transaction tx(d);
    refuseIfNeeded(k, number);
    CountHeader h;
    // The result needs no test: refusalOf has just read the same header in this transaction.
    readHeader(k, number, h);
    // Each line is linked to its ledger row.
    d.exec(QStringLiteral("update jxc_kcpdsp set id2=id where gl_djh=?1"), {number});
    // The ledger row moves the difference, not the count: 8 counted against a kc_sl of 10 gives
    // gl_sl -2, while gl_sysl takes the counted 8. The id2 set above is copied into the row, so
    // that update must come first.
    insertLedger({{"gl_flag", "'pd'"},
                  {"gl_djh", "b.gl_djh"},
                  {"gl_kdrq", "?2"},
                  {"g_sn", "b.g_sn"},
                  {"g_name", "d.g_name"},
                  {"g_jm", "d.g_jm"},
                  {"dw_name", "d.dw_name"},
                  {"gg_name", "d.gg_name"},
                  {"color_name", "d.color_name"},
                  {"gl_dj", "b.pd_dj"},
                  {"gl_taxdj", "b.pd_dj"},
                  {"gl_pjjj", "b.pd_dj"},
                  {"gl_sl", "b.pd_sl-b.kc_sl"},
                  {"gl_zje", "b.pd_zje"},
                  {"gl_je", "b.pd_zje"},
                  {"gl_sysl", "b.pd_sl"},
                  {"u_name", "?3"},
                  {"a_name", "b.a_name"},
                  {"ck_sn", "?4"},
                  {"ck_name", "?5"},
                  {"ghs_name", "?6"},
                  {"t_scrq", "b.t_scrq"},
                  {"gl_checker", "?7"},
                  {"gl_chkrq", "?8"},
                  {"gl_note", "?9"},
                  {"id2", "b.id2"}},
                 QStringLiteral("from jxc_kcpdsp b join jxc_goods d on d.g_sn=b.g_sn where b.gl_djh=?1 order by b.id"),
                 {number, h.date, handlerName(h), h.warehouse, warehouseName(h.warehouse), QStringLiteral("库存盘点"),
                  CurOperatorName, dayText(), h.note});
    StockPostingRules rules;
    rules.expenseHead = QStringLiteral("商品盘点单");
    rules.logText = QStringLiteral("库存盘点单通过%1审核，共%2个商品");
    PostStockRows(number, rules);
    tx.commit();
}

namespace {

// The converted goods (the split's source, the bundle goods) from the header, then the lines'
// goods.
void postConversion(const DocumentKind& k, const QString& number) {
    const bool split = k.prefix == QLatin1String("CF");
    // The kind's column prefix serves two purposes: it builds the names of the quantity, price and
    // amount columns, and its first two characters become gl_flag.
    const QString p = k.linePrefix;
    db::Database& d = Db();
    db::Transaction tx(d);
    refuseIfNeeded(k, number);
    CountHeader h;
    readHeader(k, number, h);
    // The two signs are always opposite, as one side leaves stock and the other enters it. For a
    // header quantity of 2 at a cost of 30, a split writes gl_sl -2 and amount -60, a bundle 2 and
    // 60; the lines of a split are positive, those of a bundle negative.
    const QString headerSign = split ? QStringLiteral("-") : QString();
    const QString lineSign = split ? QString() : QStringLiteral("-");
    const QString headerValue = QStringLiteral("%1(b.%2sl*b.%2cbj)").arg(headerSign, p);
    const QVariantList headerParams{number, h.date, handlerName(h), CurOperatorName, dayText(), h.note,
                                    split ? QStringLiteral("被拆分出库") : QStringLiteral("捆绑入库")};
    // Index 6 is placeholder ?7, the text stored in ghs_name; the other parameters are the same
    // for header and lines.
    QVariantList lineParams = headerParams;
    lineParams[6] = split ? QStringLiteral("拆分入库") : QStringLiteral("被捆绑出库");
    // Columns shared by the header row and the line rows. Here gl_sysl takes the quantity without
    // the sign that gl_sl carries.
    auto common = [&p]() {
        return QList<QPair<QString, QString>>{{"gl_flag", SqlQuote(p.left(2))},
                                              {"gl_djh", "b.gl_djh"},
                                              {"gl_kdrq", "?2"},
                                              {"g_sn", "b.g_sn"},
                                              {"g_name", "d.g_name"},
                                              {"g_jm", "d.g_jm"},
                                              {"dw_name", "d.dw_name"},
                                              {"gg_name", "d.gg_name"},
                                              {"color_name", "d.color_name"},
                                              {"gl_pjjj", "d.g_pjjj"},
                                              {"u_name", "?3"},
                                              {"a_name", "b.a_name"},
                                              {"ck_sn", "b.ck_sn"},
                                              {"ck_name", "ifnull(f.ck_name,'')"},
                                              {"ghs_name", "?7"},
                                              {"t_scrq", "b.t_scrq"},
                                              {"gl_checker", "?4"},
                                              {"gl_chkrq", "?5"},
                                              {"gl_note", "?6"},
                                              {"gl_sysl", "b." + p + "sl"}};
    };
    auto headerRow = common();
    // The insert below selects only a header with status 1, so the header must be marked checked
    // before the posting runs; with a pending one, only the lines would reach the ledger.
    headerRow << QPair<QString, QString>{"gl_dj", "b." + p + "cbj"} << QPair<QString, QString>{"gl_taxdj", "b." + p + "cbj"}
              << QPair<QString, QString>{"gl_sl", headerSign + "b." + p + "sl"}
              << QPair<QString, QString>{"gl_zje", headerValue} << QPair<QString, QString>{"gl_je", headerValue};
    // The checked header of the number (the sequence deleted its pending duplicates).
    insertLedger(headerRow,
                 QStringLiteral("from %1 b join jxc_goods d on d.g_sn=b.g_sn left join jxc_ckxx f on f.ck_sn=b.ck_sn "
                                "where b.gl_djh=?1 and b.%2=1 order by b.id limit 1")
                     .arg(k.header, k.statusColumn),
                 headerParams);
    // Lines carry their own price and their stored total, where the header row multiplies quantity
    // by cost price.
    auto lineRow = common();
    lineRow << QPair<QString, QString>{"gl_dj", "b." + p + "dj"} << QPair<QString, QString>{"gl_taxdj", "b." + p + "dj"}
            << QPair<QString, QString>{"gl_sl", lineSign + "b." + p + "sl"}
            << QPair<QString, QString>{"gl_zje", lineSign + "b." + p + "zje"}
            << QPair<QString, QString>{"gl_je", lineSign + "b." + p + "zje"};
    insertLedger(lineRow,
                 QStringLiteral("from %1 b join jxc_goods d on d.g_sn=b.g_sn left join jxc_ckxx f on f.ck_sn=b.ck_sn "
                                "where b.gl_djh=?1 order by b.id")
                     .arg(k.lines),
                 lineParams);
    // The kinds differ in which rows enter the average: a split names the inbound rows, which are
    // its lines, and a bundle names all rows.
    StockPostingRules rules;
    rules.average = split ? StockPostingRules::Average::InboundRows : StockPostingRules::Average::AllRows;
    rules.expenseHead = split ? QStringLiteral("拆分单") : QStringLiteral("捆绑单");
    rules.expenseType = QStringLiteral("费用");
    rules.expenseFlag = QStringLiteral("1");
    rules.logHead = QStringLiteral("增加已审核") + k.title;
    PostStockRows(number, rules);
    tx.commit();
}

}  // namespace

void CheckCf(const QString& number) {
    postConversion(kindFor(number, "CF"), number);
}

void CheckKb(const QString& number) {
    postConversion(kindFor(number, "KB"), number);
}

QString StocktakeSaveRefusal(const QString& number, const QString& date) {
    db::Database& d = Db();
    if (!d.scalar(QStringLiteral("select 1 from jxc_kcpd where pd_rq>?1 limit 1"), {date}).isNull())
        return QStringLiteral("在【%1】日期之后已有盘点单，不能再次盘点！").arg(date);
    // The end of the day is added so that business on the stocktake's own day does not block it: a
    // row stamped 14:30 sorts below 23:59:59 of that day, and one from the next day sorts above.
    if (!d.scalar(QStringLiteral("select 1 from jxc_goodslist where gl_kdrq>?1 and g_sn in (select g_sn from jxc_kcpdsp "
                                 "where gl_djh=?2) limit 1"),
                  {date + QStringLiteral(" 23:59:59"), number})
             .isNull())
        return QStringLiteral("在【%1】日期之后盘点的商品已发生业务，不能盘点！").arg(date);
    return {};
}

// Applies the same end-of-day limit as the save test, but names the later document with the lowest
// ledger id. Ledger rows without a number are passed over, since there would be nothing to name.
QString StocktakeCheckRefusal(const QString& number, const QString& date) {
    const QString later = db::ValueToText(
        Db().scalar(QStringLiteral("select gl_djh from jxc_goodslist where gl_djh<>'' and gl_djh is not null and gl_kdrq>?1 "
                                   "and g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?2) order by id limit 1"),
                    {date + QStringLiteral(" 23:59:59"), number}));
    if (later.isEmpty()) return {};
    return QStringLiteral("在【%1】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【%2】，\r\n\r\n不能盘点，该盘点单 %3 已作废！")
        .arg(date, later, number);
}

// Stocktakes of the same date are decided by the highest id. When none is checked, number and date
// keep the caller's values.
bool LastCheckedStocktake(QString& number, QString& date) {
    db::Statement st(Db(), QStringLiteral("select gl_djh,pd_rq from jxc_kcpd where pd_status=1 order by pd_rq desc,id "
                                          "desc limit 1"));
    if (!st.step()) return false;
    number = db::ValueToText(st.value(0));
    date = db::ValueToText(st.value(1)).left(10);
    return true;
}

// No end of day is added here: given a bare day, a row stamped with a time on that same day sorts
// after it and is included. Stocktake rows ('pd') and 'qc' rows are left out, and a document with
// several ledger rows appears once.
QStringList DocumentsAfter(const QString& date) {
    QStringList numbers;
    db::Statement st(Db(), QStringLiteral("select distinct gl_djh from jxc_goodslist where gl_flag<>'pd' and gl_flag<>'qc' "
                                          "and gl_kdrq>?1 order by gl_djh"));
    st.bind(1, date);
    while (st.step()) numbers << db::ValueToText(st.value(0));
    // Text order whatever the engine's collation: "BS" before "CJ", "XS" and "XT" last.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

CancelAfterStocktakeResult CancelAfterStocktake(const QString& date,
                                                const std::function<bool(int index, const QString& number)>& step) {
    // Kinds this run may cancel. A number with another prefix still counts in found and is offered
    // to step, but is then skipped, so found can exceed cancelled.
    static const QSet<QString> cancelled{"CJ", "CT", "XS", "XT", "DB", "CF", "KB", "BS", "BY", "JH", "HH"};
    const QStringList numbers = DocumentsAfter(date);
    CancelAfterStocktakeResult r;
    r.found = static_cast<int>(numbers.size());
    // Puts the cancels into the mode in which they ask no confirmation. It is a shared global, so
    // it must not outlive this function.
    RunMode = QStringLiteral("kcpd");
    // The quiet mode ends with the loop, also when a cancel fails.
    struct QuietMode {
        ~QuietMode() { RunMode.clear(); }
    } quiet;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString& number = numbers[i];
        // Asked before the document is touched: false ends the run with this number and those
        // after it still posted. An empty step lets the run go through.
        if (step && !step(i, number)) break;
        // A refused cancel leaves UncheckResult as it was. Without this reset, an "ok" from the
        // first document would also count a refused second one, giving 2 instead of 1.
        UncheckResult.clear();
        if (!cancelled.contains(number.left(2).toUpper())) continue;
        // Each cancel is its own transaction: documents cancelled before a refusal stay cancelled.
        UncheckDocument(number);
        if (UncheckResult == QLatin1String("ok")) ++r.cancelled;
    }
    UncheckResult.clear();
    return r;
}
