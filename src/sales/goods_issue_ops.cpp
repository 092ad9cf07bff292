/*
 * Checks and unchecks goods issues, issues whole sales and closes the part of a sale that will not
 * leave the warehouse. Checking, unchecking and copying lines pass the shared kind from
 * GoodsIssueKind() to the tied-document functions. Two jobs are worked out here: the stock test
 * before a whole sale is issued, and the cancelling of an open rest. The latter reads the open
 * sale lines first, then closes them, writes a customer return and its ledger rows and
 * recalculates, all before one commit. Both depend on the global database and parameters.
 */
#include "sales/goods_issue_ops.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "documents/line_arithmetic.h"
#include "documents/tied_lines.h"
#include "posting/doc_kinds.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "sales/sale_kinds.h"

#include <vector>

namespace {

// GoodsIssueWholeAllowed takes an empty text as "no goods short", so a query without a row has to
// end as one.
QString issueText(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalar(sql, params));
}

// An open sale line with what its return line copies.
struct OpenSaleLine {
    // The id2 of the sale line, copied to the return line and the ledger row so that both lead
    // back to it.
    qint64 link = 0;
    QString goods, unit, barcode, batchDate, batchNo, enteredBy;
    double qty = 0;  // the open rest, line unit
    // Main units in one line unit: a quantity of 2 with factor 12 is 24 main units.
    double factor = 1;
    // Prices and cost are per line unit, and the discount is a multiplier, so 1 means none and 0.9
    // takes off a tenth.
    double price = 0, taxPrice = 0, taxRate = 0, discount = 1, retail = 0, cost = 0;
};

// Reads the open lines in line order, leaving out the rows of kDiscountGoods. A line with 10 sold,
// 4 issued and 1 cancelled comes back with 5. A null in one of the three quantities makes the
// comparison null, and the line is left out.
std::vector<OpenSaleLine> openSaleLines(const QString& sale) {
    db::Statement st(Db(),
                     QStringLiteral("select id2,g_sn,dw_name,g_sptm,t_scrq,t_ph,a_name,ls_sl-ls_cksl-ls_qxsl,"
                                    "g_zhxs,ls_dj,ls_taxdj,ls_tax,ls_dzl,ls_lsj,ls_cbj from jxc_lsxssp where "
                                    "gl_djh=?1 and g_sn<>?2 and ls_sl>ls_cksl+ls_qxsl order by id"));
    st.bindAll({sale, kDiscountGoods});
    std::vector<OpenSaleLine> lines;
    while (st.step()) {
        OpenSaleLine l;
        l.link = st.value(0).toLongLong();
        l.goods = st.value(1).toString();
        l.unit = db::ValueToText(st.value(2));
        l.barcode = db::ValueToText(st.value(3));
        l.batchDate = db::ValueToText(st.value(4));
        l.batchNo = db::ValueToText(st.value(5));
        l.enteredBy = db::ValueToText(st.value(6));
        l.qty = st.value(7).toDouble();
        // The ledger rows divide prices by the factor, so a null or zero one becomes 1.
        l.factor = st.value(8).isNull() || st.value(8).toDouble() == 0 ? 1 : st.value(8).toDouble();
        l.price = st.value(9).toDouble();
        l.taxPrice = st.value(10).toDouble();
        l.taxRate = st.value(11).toDouble();
        // Only a null counts as no discount; a stored 0 stays 0 and makes the line's amounts zero.
        l.discount = st.value(12).isNull() ? 1 : st.value(12).toDouble();
        l.retail = st.value(13).toDouble();
        l.cost = st.value(14).toDouble();
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

// Also reached through the kind's checkRefusal pointer, so its signature must keep fitting that
// field.
QString GoodsIssueOverIssue(const QString& number) {
    return TiedOverRefusal(GoodsIssueKind(), number);
}

void PostGoodsIssue(const QString& number) {
    PostTiedLines(GoodsIssueKind(), number);
}

bool CheckSpck(const QString& number) {
    return CheckTiedDocument(GoodsIssueKind(), number);
}

QString GoodsIssueUncheckRefusal(const QString& number) {
    return TiedUncheckRefusal(GoodsIssueKind(), number);
}

QString GoodsIssueStocktakeLock(const QString& number) {
    return TiedStocktakeLock(GoodsIssueKind(), number);
}

bool UncheckSpck(const QString& number) {
    return UncheckTiedDocument(GoodsIssueKind(), number);
}

int UncheckSpcks(const QStringList& numbers) {
    return UncheckTiedDocuments(GoodsIssueKind(), numbers);
}

QString CancelIssueRest(const QString& sale) {
    const std::vector<OpenSaleLine> lines = openSaleLines(sale);
    if (lines.empty()) {
        MsgInfo(QStringLiteral("该单据没有未出库的商品！"));
        return {};
    }
    const TiedSourceHeader h = ReadTiedSourceHeader(GoodsIssueKind(), sale);
    // Leaves before the transaction starts, so the sale lines stay open.
    if (!h.found) return {};
    const QString& customer = h.party;
    const QString& warehouse = h.warehouse;
    const QString day = TodayText();
    const QString note = QStringLiteral("单据%1取消出库").arg(sale);
    const bool rounded = StrIsTrue(ParamZjews);
    const int decimals = ParamJews.toInt();
    // For money only: rounds to the configured decimals when ParamZjews is on. Quantities go
    // through Shown alone.
    auto round = [&](double v) { return LineArithmetic::Shown(rounded ? RoundHalfUp(v, decimals) : v); };

    db::Database& d = Db();
    db::Transaction tx(d);
    const QString number =
        GetTodayDjh(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
    // From here a new query would find no open rest, so everything below works from the lines read
    // at the start.
    CancelTiedOpenRest(GoodsIssueKind(), sale);
    struct ReturnLine {
        // Points into lines, which is const and outlives this list, so the pointer stays valid.
        const OpenSaleLine* src;
        double baseQty, amount, total, tax, costTotal;
    };
    std::vector<ReturnLine> written;
    double total = 0;
    for (const OpenSaleLine& l : lines) {
        ReturnLine r;
        r.src = &l;
        r.baseQty = LineArithmetic::Shown(l.qty * l.factor);
        // With 6 open at price 10, tax price 11.3 and discount 0.9, the total is 61.02 and the
        // amount 54, which leaves 7.02 of tax.
        r.total = round(l.qty * l.taxPrice * l.discount);
        r.amount = round(l.qty * l.price * l.discount);
        // The tax is what the total holds beyond the amount, the discount taken in both.
        r.tax = LineArithmetic::Shown(r.total - r.amount);
        // The cost takes no discount, since a price reduction does not change what the goods cost.
        r.costTotal = round(l.qty * l.cost);
        InsertRow(QStringLiteral("jxc_xsthsp"),
                  {{"gl_djh", number},    {"th_dj", l.price},       {"th_sl", l.qty},
                   {"th_zje", r.total},   {"th_dzl", l.discount},   {"th_zhje", r.total},
                   {"g_sn", l.goods},     {"a_name", l.enteredBy},  {"th_je", r.amount},
                   {"th_tax", l.taxRate}, {"th_taxdj", l.taxPrice}, {"th_taxje", r.tax},
                   {"th_zsl", r.baseQty}, {"dw_name", l.unit},      {"g_sptm", l.barcode},
                   {"th_lsj", l.retail},  {"th_cbj", l.cost},       {"th_zcb", r.costTotal},
                   {"g_zhxs", l.factor},  {"t_ph", l.batchNo},      {"t_scrq", l.batchDate},
                   {"id2", l.link}});
        written.push_back(r);
        // Adds up the rounded line totals, so the header agrees with its lines.
        total += r.total;
    }
    total = LineArithmetic::Shown(total);

    WriteReturnHeader(QStringLiteral("jxc_xsthd"), QStringLiteral("kh_sn"), QStringLiteral("th_xsrq"), h,
                      number, day, total, note);

    // Collects what the money and ledger rows touch; the work itself waits for run() below.
    LedgerRecalc recalc;
    WriteReturnMoney(h,
                     {number, note, day, QStringLiteral("kh"), QStringLiteral("XT"),
                      QStringLiteral("顾客退货"), QStringLiteral("顾客退货"), total},
                     recalc);

    // The ledger rows: only the book stock comes back, since the rest never left.
    int walked = 0;
    // Without a known header the return and its money rows stand, but no ledger row or book stock
    // change follows and the log counts 0 goods.
    if (h.known) {
        db::Statement goodsRow(
            d, QStringLiteral(
                   "select g_name,g_jm,dw_name,gg_name,color_name,g_pjjj from jxc_goods where g_sn=?1"));
        // ?1 is bound as a negative quantity: with -24, kc_zsl rises by 24 and kc_xssl falls by
        // 24. The physical stock kc_sl is not touched.
        db::Statement book(d,
                           QStringLiteral("update jxc_kcsp set kc_zsl=kc_zsl-(?1),kc_xssl=kc_xssl+(?1) where "
                                          "ck_sn=?2 and g_sn=?3"));
        for (const ReturnLine& r : written) {
            const OpenSaleLine& l = *r.src;
            goodsRow.reset();
            goodsRow.bindAll({l.goods});
            // Goods no longer in jxc_goods get no ledger row and no stock change, and are not
            // counted.
            if (!goodsRow.step()) continue;
            // Quantities and money are negative because the row takes back part of a sale, while
            // unit prices stay positive. They are turned to the main unit: a price of 120 with
            // factor 12 is stored as 10. The profit is cost minus amount, so an amount of 54 with
            // a cost of 40 gives -14.
            const qint64 row =
                InsertRow(QStringLiteral("jxc_goodslist"),
                          {{"gl_flag", "xt"},
                           {"gl_djh", number},
                           {"gl_kdrq", day},
                           {"g_sn", l.goods},
                           {"g_name", goodsRow.value(0)},
                           {"g_jm", goodsRow.value(1)},
                           {"dw_name", goodsRow.value(2)},
                           {"gg_name", goodsRow.value(3)},
                           {"color_name", goodsRow.value(4)},
                           {"gl_dj", l.price / l.factor},
                           {"gl_sl", -r.baseQty},
                           {"gl_zje", -r.total},
                           {"gl_lr", LineArithmetic::Shown(r.costTotal - r.amount)},
                           {"gl_dzl", l.discount},
                           {"u_name", h.handlerName},
                           {"a_name", l.enteredBy},
                           {"ck_sn", warehouse},
                           {"ck_name", h.warehouseName},
                           {"ghs_sn", customer},
                           {"ghs_name", h.partyName},
                           {"gl_sysl", l.qty},
                           {"gl_fdmc", QString()},
                           {"gl_dqkc", 0},
                           {"gl_kc", 0},
                           {"gl_kczje", 0},
                           {"gl_sqsl", 0},
                           {"gl_sqje", 0},
                           {"t_ph", l.batchNo},
                           {"gl_pjjj", goodsRow.value(5).isNull() ? QVariant(0) : goodsRow.value(5)},
                           {"gl_checker", CurOperatorName},
                           {"gl_chkrq", day},
                           {"gl_note", note},
                           {"t_scrq", l.batchDate},
                           {"gl_tax", l.taxRate},
                           {"gl_taxdj", l.taxPrice / l.factor},
                           {"gl_taxje", -r.tax},
                           {"gl_je", -r.amount},
                           {"gl_lsj", l.retail / l.factor},
                           {"gl_cbj", l.cost / l.factor},
                           {"gl_zcb", -r.costTotal},
                           {"id2", l.link}});
            book.execute({-r.baseQty, warehouse, l.goods});
            recalc.touchGoods(l.goods, warehouse, day, row, QStringLiteral("xt"));
            // Counts lines, so the same goods on two lines count twice.
            ++walked;
        }
    }
    // Runs after the last row is in and before the commit, so the rows and the recalculated
    // figures are stored together.
    recalc.run();
    WriteLog(QStringLiteral("增加顾客退货单%1，共%2种商品").arg(number).arg(walked));
    tx.commit();
    return number;
}

int CopyOpenSaleLines(const QString& sale, const QString& number) {
    return CopyOpenSourceLines(GoodsIssueKind(), sale, number);
}

QString GoodsIssueShortGoods(const QString& sale, const QString& warehouse) {
    // Compares in main units with the physical stock: 2 boxes of 12 against 23 in stock are short,
    // against 24 they are not. The 1e-9 keeps floating-point noise from reporting an exact fit as
    // short.
    return issueText(QStringLiteral("select a.g_sn from jxc_lsxssp a,jxc_kcsp b where a.g_sn=b.g_sn and "
                                    "(a.ls_sl-a.ls_cksl-a.ls_qxsl)*a.g_zhxs>b.kc_sl+1e-9 and b.ck_sn=?1 and "
                                    "a.gl_djh=?2 and a.ls_sl>a.ls_cksl+a.ls_qxsl order by a.id limit 1"),
                     {warehouse, sale});
}

bool GoodsIssueWholeAllowed(const QString& sale, const QString& warehouse) {
    const QString shortGoods = GoodsIssueShortGoods(sale, warehouse);
    if (shortGoods.isEmpty()) return true;
    // Just these two spellings turn negative stock off; with another value the operator is asked,
    // and the answer decides.
    if (ParamKc == QLatin1String("0") || ParamKc == QLatin1String("False")) {
        MsgInfo(
            QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘%1’不能整单出库！").arg(shortGoods));
        return false;
    }
    return MsgAsk(
        QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘%1’继续出库吗？").arg(shortGoods));
}
