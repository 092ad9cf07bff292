/*
 * Builds, checks and unchecks documents whose lines each point, through id2, at a line of an
 * earlier source document. The source line carries an ordered, a done and a cancelled quantity,
 * and what remains of the first is what a new document may still take. Lines enter by staging, by
 * copying a whole source document or by scanning; checking then moves stock and raises the done
 * quantity, and unchecking reverses both. Table and column names come from DocWindowKind, so one
 * set of statements serves several kinds. The last functions cancel the open rest of a source and
 * write the return's header and money rows.
 */
#include "documents/tied_lines.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "posting/check_sequence.h"
#include "posting/document_posting.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"

#include <vector>

const QString kTiedDuplicate =
    QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

namespace {

// "b.jh_sl>b.jh_rksl+b.jh_qxsl" for the source lines under the alias.
QString tiedOpenCondition(const TiedLineSource& s, const QString& alias) {
    // A line is open while ordered exceeds done plus cancelled: 10 ordered with 4 done and 1
    // cancelled is open (10>5), and with 6 cancelled it is closed (10>10 fails). The alias must
    // bring its own dot; an empty alias gives bare column names for a query on a single table.
    return QStringLiteral("%1%2>%1%3+%1%4").arg(alias, s.ordered, s.done, s.cancelled);
}

}  // namespace

// Returns only the statement text, with the values quoted into it instead of bound, so the caller
// can run it without parameters. A line is listed when its source header has status 1, warehouse
// and party match, it is still open and its goods row has g_jy=0.
QString TiedOpenLinesSql(const DocWindowKind& kind, const QString& warehouse, const QString& party,
                         bool byClass, const QString& goodsClass) {
    const TiedLineSource& s = kind.tied;
    // The first arg call fills %1 to %9 and the second the remaining %10 to %12. A new placeholder
    // must keep the numbering and the order of the arguments in step across both calls.
    QString sql =
        QStringLiteral(
            "select "
            "b.id,b.id2,b.%1,b.g_sn,b.dw_name,b.%2,b.%3,b.%4,b.g_sptm,b.t_scrq,g.g_name,g.g_jm,g.gg_name,"
            "g.color_name,g.g_sccs,g.gc_sn from %5 b,%6 c,jxc_goods g where b.%1=c.%1 and b.g_sn=g.g_sn and "
            "c.%7=1 and c.%8=%9 and c.%10=%11 and %12 and g.g_jy=0 and b.g_sn<>'00000000'")
            .arg(s.key, s.ordered, s.done, s.cancelled, s.lineTable, s.headerTable, s.status, s.warehouse,
                 SqlQuote(warehouse))
            .arg(s.party, SqlQuote(party), tiedOpenCondition(s, QStringLiteral("b.")));
    if (byClass) sql += QStringLiteral(" and g.gc_sn=") + SqlQuote(goodsClass);
    return sql;
}

// Looks up one source line by its id2. Neither the source header's status nor the open quantity is
// tested here; the three quantities are handed back so that the caller can judge what is left.
TiedSourceLine ReadTiedSourceLine(const DocWindowKind& kind, qint64 link) {
    const TiedLineSource& s = kind.tied;
    TiedSourceLine l;
    db::Statement st(
        Db(), QStringLiteral("select b.%1,b.g_sn,g.g_name,g.gg_name,g.color_name,g.g_sccs,g.g_bz,b.dw_name,"
                             "b.g_sptm,b.t_scrq,b.%2,b.%3,b.%4 from %5 b,jxc_goods g where b.g_sn=g.g_sn and "
                             "g.g_jy=0 and b.g_sn<>'00000000' and b.id2=?1 limit 1")
                  .arg(s.key, s.ordered, s.done, s.cancelled, s.lineTable));
    st.bind(1, link);
    // With no matching row, or goods whose g_jy is not 0, the result goes back without found being
    // set, so found has to be looked at before the other fields.
    if (!st.step()) return l;
    auto text = [&st](int i) { return db::ValueToText(st.value(i)); };
    l.found = true;
    l.link = link;
    l.number = text(0);
    l.goods = text(1);
    l.name = text(2);
    l.size = text(3);
    l.colour = text(4);
    l.maker = text(5);
    l.remark = text(6);
    l.unit = text(7);
    l.barcode = text(8);
    l.batchDate = text(9);
    l.ordered = st.value(10).toDouble();
    l.done = st.value(11).toDouble();
    l.cancelled = st.value(12).toDouble();
    return l;
}

// A source line may be used once per entry, so two places are searched: the operator's staged rows
// and the lines already stored under the entry's number. In the staging table the link sits in
// ghs_sn as text and the source number in t_zp, just as StageTiedLine writes them.
bool TiedLineTaken(const DocWindowKind& kind, qint64 link, const QString& source, const QString& number) {
    const bool staged =
        !Db().scalar(QStringLiteral("select id from jxc_tempspxf2 where a_name=?1 and ghs_sn=?2 and t_zp=?3 "
                                    "limit 1"),
                     {CurOperatorName, QString::number(link), source})
             .isNull();
    // Without a number the entry has no stored lines to compare with, so the staged rows alone
    // decide. A hit there also saves the second query.
    if (staged || number.isEmpty()) return staged;
    return !Db().scalar(QStringLiteral("select id from %1 where %2=?1 and id2=?2 limit 1")
                            .arg(kind.lineTable, kind.key),
                        {number, link})
                .isNull();
}

// Parks a chosen source line in the operator's staging rows, using general columns for tied data:
// ghs_sn for the link, t_zp for the source number. ts_sl keeps the line's own unit and ts_zsl the
// main unit, so 3 boxes with a factor of 12 are staged as 3 and 36.
void StageTiedLine(const TiedSourceLine& line, double qty, const QString& delivery) {
    InsertRow(QStringLiteral("jxc_tempspxf2"), {{"g_sn", line.goods},
                                                {"ts_sl", qty},
                                                {"ts_zsl", qty * GetUnitFactor(line.goods, line.unit)},
                                                {"a_name", CurOperatorName},
                                                {"ghs_sn", QString::number(line.link)},
                                                {"t_zp", line.number},
                                                {"t_scrq", line.batchDate},
                                                {"dw_name", line.unit},
                                                {"g_sptm", line.barcode},
                                                {"t_jhrq", delivery}});
}

// Target columns for turning staged rows into document lines. They pair by position with
// TiedStagedValues, so a column added, moved or made optional here needs the same change there.
QString TiedStagedColumns(const DocWindowKind& kind) {
    QString cols = QStringLiteral("%1,%2,g_sn,a_name,%3,id2,t_scrq,%4,dw_name,g_sptm")
                       .arg(kind.key, kind.line.qty, kind.tied.numberColumn, kind.line.baseQty);
    if (!kind.tied.deliveryColumn.isEmpty()) cols += QLatin1Char(',') + kind.tied.deliveryColumn;
    return cols;
}

// The source side of that copy: ?1 is the document number to bind, and the cast turns the link
// back from the text StageTiedLine stored into the integer that id2 is compared with. The delivery
// date is appended under the same condition as in TiedStagedColumns, or the two lists would differ
// in length.
QString TiedStagedValues(const DocWindowKind& kind) {
    QString from =
        QStringLiteral("?1,ts_sl,g_sn,a_name,t_zp,cast(ghs_sn as integer),t_scrq,ts_zsl,dw_name,g_sptm");
    if (!kind.tied.deliveryColumn.isEmpty()) from += QStringLiteral(",t_jhrq");
    return from;
}

// Derives a kind's table and column names from one prefix: "rk" gives jxc_rkd, jxc_rksp,
// rk_status, rk_sl and rk_zsl. It works only for tables that follow this naming pattern, with the
// document number in gl_djh.
void SetTiedStockColumns(DocWindowKind& k, const QString& prefix, const QString& party,
                         const QString& numberColumn, const QString& numberCaption) {
    auto col = [&prefix](const char* name) { return prefix + QLatin1String(name); };
    k.headerTable = QStringLiteral("jxc_") + col("d");
    k.lineTable = QStringLiteral("jxc_") + col("sp");
    k.key = QStringLiteral("gl_djh");
    k.status = col("_status");
    k.checker = col("_checker");
    k.checkDate = col("_chkrq");
    DocHeaderMap& h = k.header;
    h.date = col("_rq");
    h.party = party;
    h.warehouse = QStringLiteral("ck_sn");
    h.handler = QStringLiteral("u_sn");
    h.due = col("_zsl");
    h.note = col("_note");
    h.operatorName = QStringLiteral("a_name");
    DocLineMap& l = k.line;
    l.qty = col("_sl");
    // Price, amount, tax and discount names are emptied, so nothing set earlier in k survives for
    // a document that counts quantities only.
    l.price.clear();
    l.amount.clear();
    l.taxRate.clear();
    l.taxPrice.clear();
    l.taxAmount.clear();
    l.total = l.qty;  // the header's total adds up line quantities
    l.discount.clear();
    l.baseQty = col("_zsl");
    l.received.clear();
    l.remark.clear();
    l.orderLink.clear();
    l.orderLineLink.clear();
    k.extraLineColumns = {{numberColumn, numberCaption},
                          {QStringLiteral("t_jhrq"), QStringLiteral("交货日期")}};
    k.editorKeyColumn = QStringLiteral("id2");
    k.linesFixPartyAndWarehouse = true;
    // Just these four tied fields are set here. The source tables, the quantity columns, the stock
    // direction and the message texts keep what k already holds, and the kind has to supply them
    // before the functions in this unit can build their statements.
    k.tied.party = party;
    k.tied.warehouse = QStringLiteral("ck_sn");
    k.tied.numberColumn = numberColumn;
    k.tied.numberCaption = numberCaption;
    k.scanLine = &ScanTiedLine;
}

// Replaces the operator's lines under the given number with the whole open rest of a source
// document and returns how many lines were copied. A source with nothing open returns 0, and the
// operator's earlier lines are removed all the same.
int CopyOpenSourceLines(const DocWindowKind& kind, const QString& source, const QString& number) {
    const TiedLineSource& s = kind.tied;
    struct Open {
        QVariant link;
        QString goods, unit, barcode, batchDate;
        double qty = 0, factor = 1;
    };
    std::vector<Open> lines;
    {
        // The factor is taken from the source line itself, base quantity divided by ordered:
        // 120/10 gives 12. With 4 done and 1 cancelled the rest is 5, stored below with a base
        // quantity of 60. An ordered quantity of 0 gives factor 1 instead of a division by zero.
        // The enclosing block ends this statement before the transaction starts.
        db::Statement st(
            Db(), QStringLiteral("select id2,g_sn,dw_name,g_sptm,t_scrq,%1-%2-%3,iif(%1<>0,%4/%1,1) from %5 "
                                 "where %6=?1 and g_sn<>'00000000' and %7 order by id")
                      .arg(s.ordered, s.done, s.cancelled, s.baseQty, s.lineTable, s.key,
                           tiedOpenCondition(s, QString())));
        st.bind(1, source);
        while (st.step()) {
            Open l;
            l.link = st.value(0);
            l.goods = st.value(1).toString();
            l.unit = db::ValueToText(st.value(2));
            l.barcode = db::ValueToText(st.value(3));
            l.batchDate = db::ValueToText(st.value(4));
            l.qty = st.value(5).toDouble();
            // The base quantity may be null, which makes the quotient null; reading that as 0
            // would store a line that moves no stock.
            l.factor = st.value(6).isNull() ? 1 : st.value(6).toDouble();
            lines.push_back(l);
        }
    }
    db::Database& d = Db();
    // Removing the old lines and inserting the new ones belong to one commit, so no other reader
    // sees the entry half replaced.
    db::Transaction tx(d);
    d.exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2").arg(kind.lineTable, kind.key),
           {number, CurOperatorName});
    const QString day = TodayText();
    for (const Open& l : lines) {
        RowValues row{{kind.key, number},
                      {kind.line.qty, l.qty},
                      {QStringLiteral("g_sn"), l.goods},
                      {QStringLiteral("a_name"), CurOperatorName},
                      {s.numberColumn, source},
                      {QStringLiteral("id2"), l.link},
                      {QStringLiteral("t_scrq"), l.batchDate},
                      {kind.line.baseQty, l.qty * l.factor},
                      {QStringLiteral("dw_name"), l.unit},
                      {QStringLiteral("g_sptm"), l.barcode}};
        if (!s.deliveryColumn.isEmpty()) row.push_back({s.deliveryColumn, day});
        InsertRow(kind.lineTable, row);
    }
    tx.commit();
    return int(lines.size());
}

// ---------------------------------------------------------------- the check and its cancel

namespace {

// Fetches a single value as text; the callers here take an empty result to mean that no row was
// found.
QString tiedText(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalar(sql, params));
}

// One line as posting needs it. The two quantities are not interchangeable: qty changes the source
// line's done column, while baseQty changes the stock figures.
struct TiedLine {
    QString goods;
    QString batchDate;
    qint64 link = 0;
    double qty = 0;      // the line's unit
    double baseQty = 0;  // the goods' main unit
};

// The lines that still have their source line (same id2 and goods): a line whose source line
// was deleted moves nothing.
std::vector<TiedLine> tiedDocumentLines(const DocWindowKind& kind, const QString& number) {
    db::Statement st(
        Db(), QStringLiteral("select a.g_sn,a.t_scrq,a.id2,a.%1,a.%2 from %3 a where a.%4=?1 and "
                             "a.g_sn<>'00000000' and exists (select 1 from %5 b where b.id2=a.id2 and "
                             "b.g_sn=a.g_sn) order by a.id")
                  .arg(kind.line.qty, kind.line.baseQty, kind.lineTable, kind.key, kind.tied.lineTable));
    st.bind(1, number);
    std::vector<TiedLine> lines;
    // The rows are collected before returning because the callers go on to update the same source
    // table this select reads.
    while (st.step())
        lines.push_back({st.value(0).toString(), db::ValueToText(st.value(1)), st.value(2).toLongLong(),
                         st.value(3).toDouble(), st.value(4).toDouble()});
    return lines;
}

struct TiedHeader {
    QString warehouse;
    QString date;
    QString checker;
};

// Reads the header only while its status is 1; otherwise all three texts stay empty. Posting
// therefore needs the status set before it runs, and unchecking takes an empty date as the sign
// that the document is not checked.
TiedHeader checkedTiedHeader(const DocWindowKind& kind, const QString& number) {
    TiedHeader h;
    db::Statement st(Db(), QStringLiteral("select %1,%2,%3 from %4 where %5=?1 and %6=1 order by id limit 1")
                               .arg(kind.header.warehouse, kind.header.date, kind.checker, kind.headerTable,
                                    kind.key, kind.status));
    st.bind(1, number);
    if (st.step()) {
        h.warehouse = db::ValueToText(st.value(0));
        // Ten characters keep the day and drop any time of day, which the month cut and the
        // stocktake comparison rely on.
        h.date = db::ValueToText(st.value(1)).left(10);
        h.checker = db::ValueToText(st.value(2));
    }
    return h;
}

// Brings the stock figures of the document's own month up to date, not those of the current month,
// since a document can be checked or unchecked later than its date.
void refreshTiedMonth(const QString& warehouse, const QString& date) {
    const QString month = date.left(7);
    PrepareAndUpdateMonthStock(warehouse, month);
}

// Moves one line's goods in (+1) or out (-1) of the warehouse: stock, goods' stock, batch.
class TiedStockMove {
public:
    // Both updates are prepared once and run again for each line, so one object serves one
    // warehouse and one document.
    TiedStockMove(const QString& warehouse)
        : warehouse_(warehouse),
          stock_(Db(), QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?1) where ck_sn=?2 and g_sn=?3")),
          goods_(Db(), QStringLiteral("update jxc_goods set g_kc=g_kc+(?1) where g_sn=?2")) {}
    // The sign goes into the two sums, so a base quantity of 36 moving out adds -36. The batch
    // functions take the plain quantity instead, and the direction chooses between them. All three
    // records must move together, or stock per warehouse, per goods and per batch drift apart.
    void move(const TiedLine& l, int direction) {
        stock_.execute({direction * l.baseQty, warehouse_, l.goods});
        goods_.execute({direction * l.baseQty, l.goods});
        if (direction > 0)
            IncBatchStock(l.goods, warehouse_, l.baseQty, l.batchDate);
        else
            DecBatchStock(l.goods, warehouse_, l.baseQty, l.batchDate);
    }

private:
    QString warehouse_;
    db::Statement stock_;
    db::Statement goods_;
};

}  // namespace

// Finds the first line that would push its source line past the ordered quantity; empty text means
// the document fits. With 10 ordered, 6 done and 1 cancelled, a quantity of 4 is refused (10 < 11)
// and 3 passes. The 1e-9 keeps rounding in fractional quantities from refusing an exact fit.
QString TiedOverRefusal(const DocWindowKind& kind, const QString& number) {
    const TiedLineSource& s = kind.tied;
    db::Statement st(
        Db(), QStringLiteral("select b.%1,b.g_sn from %2 a,%3 b where a.id2=b.id2 and b.%1=a.%4 and "
                             "a.g_sn=b.g_sn and a.%5=?1 and b.%6<b.%7+b.%8+a.%9-1e-9 and exists (select "
                             "1 from %10 c where c.%5=a.%5) order by a.id limit 1")
                  .arg(s.key, kind.lineTable, s.lineTable, s.numberColumn, kind.key, s.ordered, s.done,
                       s.cancelled, kind.line.qty)
                  .arg(kind.headerTable));
    st.bind(1, number);
    if (!st.step()) return {};
    return s.overPostRefusal.arg(db::ValueToText(st.value(0)), db::ValueToText(st.value(1)));
}

// The posting step that CheckTiedDocument hands to CheckDocument. A refusal is thrown, not
// returned, so that it breaks off the check from within; it must come before the first stock
// movement.
void PostTiedLines(const DocWindowKind& kind, const QString& number) {
    // Another document of the same source line may have been checked since the question.
    const QString over = TiedOverRefusal(kind, number);
    if (!over.isEmpty()) throw PostingRefused(over);
    const TiedHeader h = checkedTiedHeader(kind, number);
    TiedStockMove stock(h.warehouse);
    db::Statement done(
        Db(), QStringLiteral("update %1 set %2=%2+?1 where id2=?2").arg(kind.tied.lineTable, kind.tied.done));
    const std::vector<TiedLine> lines = tiedDocumentLines(kind, number);
    for (const TiedLine& l : lines) {
        // The direction comes from the kind: 1 brings goods into the warehouse, -1 takes them out.
        // In both cases the source line's done quantity grows, by the line's own unit.
        stock.move(l, kind.tied.stockDirection);
        done.execute({l.qty, l.link});
    }
    // The figure logged counts the lines that were moved; a line whose source line is gone is not
    // among them, and two lines of the same goods count as two.
    WriteLog(QStringLiteral("%1%2，共%3种商品").arg(kind.tied.checkedLog, number).arg(lines.size()));
    refreshTiedMonth(h.warehouse, h.date);
}

// Asks about the limit first, so an ordinary refusal is shown before any checking starts; the same
// question inside the posting step ends in the catch below. The lambda holds kind by reference,
// which is fine because steps lives no longer than this call.
bool CheckTiedDocument(const DocWindowKind& kind, const QString& number) {
    const QString over = TiedOverRefusal(kind, number);
    if (!over.isEmpty()) {
        MsgInfo(over);
        return false;
    }
    CheckSteps steps;
    steps.post = [&kind](const QString& n) { PostTiedLines(kind, n); };
    try {
        return CheckDocument(number, steps);
    } catch (const PostingRefused& e) {
        MsgInfo(e.message());
        return false;
    }
}

// Gives the reason why a checked document may not be unchecked, or empty text. Role 100001 and the
// document's own checker pass the first test; for others the right is asked with the name of the
// recorded checker, not of the current operator.
QString TiedUncheckRefusal(const DocWindowKind& kind, const QString& number) {
    const TiedLineSource& s = kind.tied;
    const TiedHeader h = checkedTiedHeader(kind, number);
    if (CurRoleSn != QLatin1String("100001") && h.checker != CurOperatorName &&
        !UserHasRight(s.checkerRule.module, s.checkerRule.position, h.checker))
        return QStringLiteral("单据：%1，的审核人：%2\r\n\r\n不允许其他人取消审核！").arg(number, h.checker);
    // A return line that points at the same source line blocks the uncheck, and the first such
    // return is named in the message. The test b.id2<>0 leaves out unlinked rows, which would
    // otherwise match one another on 0.
    const QString returned = tiedText(
        QStringLiteral("select b.gl_djh from %1 a,%2 b where a.id2=b.id2 and a.%3=?1 and a.g_sn<>'00000000' "
                       "and b.id2<>0 order by a.id,b.id limit 1")
            .arg(kind.lineTable, s.returnLines, kind.key),
        {number});
    if (!returned.isEmpty()) return s.returnedRefusal.arg(number, returned);
    return {};
}

// Returns the word "ok" when nothing blocks, otherwise the message to show, so callers compare
// with "ok" and not with empty text. A stocktake blocks when it has status 1, is for the same
// warehouse, is dated after the document and shares at least one of its goods; the earliest is
// named.
QString TiedStocktakeLock(const DocWindowKind& kind, const QString& number) {
    const TiedHeader h = checkedTiedHeader(kind, number);
    const QString stocktake = tiedText(
        QStringLiteral(
            "select a.gl_djh from jxc_kcpd a,jxc_kcpdsp b where a.gl_djh=b.gl_djh and a.pd_status=1 and "
            "a.ck_sn=?1 and a.pd_rq>?2 and b.g_sn in (select g_sn from %1 where %2=?3) order by "
            "a.pd_rq,a.id limit 1")
            .arg(kind.lineTable, kind.key),
        {h.warehouse, h.date, number});
    if (stocktake.isEmpty()) return QStringLiteral("ok");
    return QStringLiteral(
               "在此单据‘%1’之后已做过库存盘点单，\r\n\r\n单号为：【%2】，\r\n\r\n在库存盘点单之前的单据不能"
               "取消审核！")
        .arg(number, stocktake);
}

// Undoes what PostTiedLines did and puts the document back to status 0. The stocktake lock is
// tested here with its own message, but TiedUncheckRefusal is not, so the caller has to ask that
// first, as UncheckTiedDocuments does.
bool UncheckTiedDocument(const DocWindowKind& kind, const QString& number) {
    const QString lock = TiedStocktakeLock(kind, number);
    if (lock != QLatin1String("ok")) {
        MsgInfo(lock);
        return false;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    // The document's own header says where the goods go back to and which month changes.
    const TiedHeader h = checkedTiedHeader(kind, number);
    if (h.date.isEmpty()) return false;  // not checked (any more)
    // A pending header under the same number has to go before the checked one is set to 0 below,
    // or two pending headers would share the number.
    d.exec(QStringLiteral("delete from %1 where %2=0 and %3=?1").arg(kind.headerTable, kind.status, kind.key),
           {number});
    const TiedLineSource& s = kind.tied;
    TiedStockMove stock(h.warehouse);
    db::Statement done(d, QStringLiteral("update %1 set %2=%2-(?1) where id2=?2").arg(s.lineTable, s.done));
    // Keeps the done quantity from falling below zero: 2 done less a line of 3 gives -1, which is
    // set to 0. A negative value would make the source line look more open than was ordered.
    db::Statement floor(d,
                        QStringLiteral("update %1 set %2=0 where %2<0 and id2=?1").arg(s.lineTable, s.done));
    for (const TiedLine& l : tiedDocumentLines(kind, number)) {
        stock.move(l, -s.stockDirection);
        done.execute({l.qty, l.link});
        floor.execute({l.link});
    }
    // This comes after the header was read, because checkedTiedHeader finds nothing once the
    // status is 0. Check date and checker are emptied with it.
    d.exec(QStringLiteral("update %1 set %2=0,%3='',%4='' where %5=?1")
               .arg(kind.headerTable, kind.status, kind.checkDate, kind.checker, kind.key),
           {number});
    WriteLog(s.uncheckedLog + number);
    refreshTiedMonth(h.warehouse, h.date);
    tx.commit();
    return true;
}

// Documents with a refusal are passed over without a message, while the stocktake lock still shows
// one for each document it stops. The documents are committed one by one, so those done earlier
// stay unchecked when a later one is refused. The result counts the successes.
int UncheckTiedDocuments(const DocWindowKind& kind, const QStringList& numbers) {
    int count = 0;
    for (const QString& number : numbers) {
        if (!TiedUncheckRefusal(kind, number).isEmpty()) continue;
        if (UncheckTiedDocument(kind, number)) ++count;
    }
    return count;
}

// Turns a scanned barcode into an entry line with quantity 1, taken from the open source line with
// the lowest id in the entry's warehouse. That one match decides the outcome: not found or short
// stock gives Refused, already in the entry gives Duplicate, and otherwise the line is stored.
ScanOutcome ScanTiedLine(DocHost& host, const QString& barcode, bool) {
    const DocWindowKind& kind = host.Kind();
    const TiedLineSource& s = kind.tied;
    const QString warehouse = host.EntryWarehouse();
    QString sql = QStringLiteral(
                      "select b.g_sn,b.id2,b.%1,b.t_scrq,b.dw_name from %2 b,%3 c where b.%1=c.%1 and "
                      "c.%4=1 and c.%5=?1 and b.g_sptm=?2 and %6")
                      .arg(s.key, s.lineTable, s.headerTable, s.status, s.warehouse,
                           tiedOpenCondition(s, QStringLiteral("b.")));
    QVariantList params{warehouse, barcode};
    // The extra condition and its parameter must be added together, since ?3 is the third value in
    // params.
    if (s.scanByParty) {
        sql += QStringLiteral(" and c.%1=?3").arg(s.party);
        params << host.EntryParty();
    }
    QString goods, source, batch, unit;
    qint64 link = 0;
    {
        // Read and finished before the line's transaction begins.
        db::Statement st(Db(), sql + QStringLiteral(" order by b.id limit 1"));
        st.bindAll(params);
        if (!st.step()) {
            MsgInfo(s.scanNotFound);
            return ScanOutcome::Refused;
        }
        goods = st.value(0).toString();
        link = db::ValueToText(st.value(1)).toLongLong();
        source = db::ValueToText(st.value(2));
        batch = db::ValueToText(st.value(3));
        unit = db::ValueToText(st.value(4));
    }
    if (!Db().scalar(QStringLiteral("select id from %1 where %2=?1 and id2=?2 limit 1")
                         .arg(kind.lineTable, kind.key),
                     {host.EntryNumber(), link})
             .isNull()) {
        MsgInfo(kTiedDuplicate);
        return ScanOutcome::Duplicate;
    }
    const double factor = GetUnitFactor(goods, unit);
    // As one unit is scanned, its factor is also the base quantity needed: a box of 12 is refused
    // at a stock of 11 and accepted at 12. A kind that leaves the refusal text empty skips this
    // stock test.
    if (!s.scanStockRefusal.isEmpty() && factor > GetStockQty(warehouse, goods).toDouble() + 1e-9) {
        MsgInfo(s.scanStockRefusal);
        return ScanOutcome::Refused;
    }
    // The document number must stay the first element; it is left empty here and filled through
    // row[0] once it is claimed.
    RowValues row{{kind.key, QString()},
                  {kind.line.qty, 1},
                  {QStringLiteral("g_sn"), goods},
                  {QStringLiteral("a_name"), CurOperatorName},
                  {s.numberColumn, source},
                  {QStringLiteral("id2"), link},
                  {QStringLiteral("t_scrq"), batch},
                  {QStringLiteral("dw_name"), unit},
                  {QStringLiteral("g_sptm"), barcode},
                  {kind.line.baseQty, factor}};
    if (!s.deliveryColumn.isEmpty()) row.push_back({s.deliveryColumn, TodayText()});
    db::Transaction tx(Db());
    // The number is claimed only after all refusals are past and inside the transaction, so the
    // claim and its first line are committed together.
    row[0].second = host.ClaimEntryNumber();
    InsertRow(kind.lineTable, row);
    tx.commit();
    return ScanOutcome::Added;
}

// ---------------------------------------------------------------- the automatic return

TiedSourceHeader ReadTiedSourceHeader(const DocWindowKind& kind, const QString& source) {
    // Collects from a source header of status 1 what the automatic return needs. found says the
    // header exists; known says that party, warehouse and handler also have their own records. The
    // lookups stay QVariants until the end because a missing record can no longer be told from an
    // empty name once it is text.
    const TiedLineSource& s = kind.tied;
    const DocParty& p = kind.party;
    TiedSourceHeader h;
    db::Statement st(Db(),
                     QStringLiteral("select %1,%2,u_sn,%3 from %4 where %5=?1 and %6=1 order by id limit 1")
                         .arg(s.party, s.warehouse, s.account, s.headerTable, s.key, s.status));
    st.bind(1, source);
    if (!st.step()) return h;
    h.found = true;
    h.party = db::ValueToText(st.value(0));
    h.warehouse = db::ValueToText(st.value(1));
    h.handler = db::ValueToText(st.value(2));
    h.account = db::ValueToText(st.value(3));
    const QVariant partyRow =
        Db().scalar(QStringLiteral("select %1 from %2 where %3=?1").arg(p.name, p.table, p.code), {h.party});
    const QVariant warehouseRow =
        Db().scalar(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?1"), {h.warehouse});
    const QVariant handlerRow =
        Db().scalar(QStringLiteral("select u_name from jxc_user where u_sn=?1"), {h.handler});
    h.partyName = db::ValueToText(partyRow);
    h.warehouseName = db::ValueToText(warehouseRow);
    h.handlerName = db::ValueToText(handlerRow);
    h.known = !partyRow.isNull() && !warehouseRow.isNull() && !handlerRow.isNull();
    return h;
}

// Closes the source by setting cancelled to ordered minus done: 10 ordered, 4 done and 1 cancelled
// becomes 6 cancelled, after which the open condition fails. The where clause leaves closed lines
// alone; with 12 done of 10 the formula would give -2. Lines of kDiscountGoods are not touched.
void CancelTiedOpenRest(const DocWindowKind& kind, const QString& source) {
    const TiedLineSource& s = kind.tied;
    Db().exec(QStringLiteral("update %1 set %2=%3-%4 where %3>%4+%2 and %5=?1 and g_sn<>?2")
                  .arg(s.lineTable, s.cancelled, s.ordered, s.done, s.key),
              {source, kDiscountGoods});
}

// Stores the return as already checked, with the current operator as checker and the same day for
// document and check. The total arrives positive and is stored negated, so 250 becomes -250, while
// the other money columns start at 0.
void WriteReturnHeader(const QString& table, const QString& partyColumn, const QString& dateColumn,
                       const TiedSourceHeader& h, const QString& number, const QString& day, double total,
                       const QString& note) {
    InsertRow(table, {{"gl_djh", number},
                      {partyColumn, h.party},
                      {"ck_sn", h.warehouse},
                      {"u_sn", h.handler},
                      {dateColumn, day},
                      {"th_yfje", -total},
                      {"th_sfje", 0},
                      {"th_note", note},
                      {"a_name", CurOperatorName},
                      {"th_status", 1},
                      {"th_checker", CurOperatorName},
                      {"th_chkrq", day},
                      {"th_fpno", QString()},
                      {"th_fpje", 0},
                      {"th_jsfs", 1},
                      {"th_hkje", 0},
                      {"th_kmmc", h.account},
                      {"th_qk", 0}});
}

// Writes the money side of a return: a cash row of 0, a party row of minus the total and,
// depending on ParamKp, an invoice row. The accumulated _ljje columns go in as 0, and recalc is
// given the id and day of each new row. The variable id is reused, so each touch call must
// directly follow its own insert.
void WriteReturnMoney(const TiedSourceHeader& h, const ReturnMoney& m, LedgerRecalc& recalc) {
    qint64 id = InsertRow(QStringLiteral("jxc_xjyh"), {{"xj_rq", m.day},
                                                       {"gl_djh", m.number},
                                                       {"xj_dlx", m.cashText},
                                                       {"xj_je", 0},
                                                       {"u_name", h.handlerName},
                                                       {"ghs_name", h.partyName},
                                                       {"ghs_sn", h.party},
                                                       {"ck_name", h.warehouseName},
                                                       {"xj_kmmc", h.account},
                                                       {"xj_note", m.note},
                                                       {"a_name", CurOperatorName},
                                                       {"xj_chk", "1"},
                                                       {"xj_ljje", 0}});
    recalc.touchCash(h.account, m.day, id);
    id = InsertRow(QStringLiteral("jxc_ysyfk"), {{"k_ghskh", h.party},
                                                 {"a_name", CurOperatorName},
                                                 {"u_sn", h.handler},
                                                 {"k_fkfs", h.account},
                                                 {"k_sfje", 0},
                                                 {"k_yhje", 0},
                                                 {"k_qcje", 0},
                                                 {"k_ljje", 0},
                                                 {"k_yfje", -m.total},
                                                 {"k_type", m.partyType},
                                                 {"k_djlx", m.kind},
                                                 {"k_djtxt", m.kindText},
                                                 {"k_note", m.note},
                                                 {"k_flag", 1},
                                                 {"k_rq", m.day},
                                                 {"gl_djh", m.number}});
    recalc.touchParty(h.party, m.partyType, m.day, id);
    // The invoice row exists only while ParamKp is on. Anything added after this point would be
    // skipped along with it when the setting is off.
    if (!StrIsTrue(ParamKp)) return;
    id = InsertRow(QStringLiteral("jxc_fpdjb"), {{"fp_ghskh", h.party},
                                                 {"a_name", CurOperatorName},
                                                 {"u_sn", h.handler},
                                                 {"fp_sfje", 0},
                                                 {"fp_qcje", 0},
                                                 {"fp_ljje", 0},
                                                 {"fp_yfje", -m.total},
                                                 {"fp_kpje", 0},
                                                 {"fp_no", QString()},
                                                 {"fp_type", m.partyType},
                                                 {"fp_djlx", m.kind},
                                                 {"fp_djtxt", m.kindText},
                                                 {"fp_note", m.note},
                                                 {"fp_flag", 1},
                                                 {"fp_rq", m.day},
                                                 {"gl_djh", m.number},
                                                 {"fp_check", 1},
                                                 {"fp_checker", CurOperatorName},
                                                 {"fp_chkrq", m.day}});
    recalc.touchInvoice(h.party, m.partyType, m.day, id);
}
