/*
 * Ties goods receipts to the shared tied-document functions and closes the open rest of a purchase
 * receipt. Most functions just pass GoodsReceiptKind() along with their arguments. The real work
 * is CancelReceiptRest: it reads the open lines, cancels their rest, and writes a purchase return
 * for the same quantities with its lines, header, money and ledger rows. These writes share one
 * transaction, and the recalculation runs once after the last row has been registered.
 */
#include "purchasing/goods_receipt_ops.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "documents/tied_lines.h"
#include "posting/doc_kinds.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "purchasing/purchase_kinds.h"

#include <vector>

namespace {

// One purchase line with goods still to come. link is the line's id2 and is written to both the
// return line and the ledger row, which keeps them tied to the purchase. qty counts in the line's
// own unit, factor turns it into base units, taxRate is a percentage and discount a multiplier.
struct OpenLine {
    qint64 link = 0;
    QString goods, unit, barcode, batchDate, enteredBy;
    double qty = 0;  // the open rest, line unit
    double factor = 1;
    double price = 0, taxPrice = 0, taxRate = 0, discount = 1;
};

// The rest is ordered less received less already cancelled: 5 ordered, 2 received and 0 cancelled
// leaves 3. The factor comes from the whole line, so 5 boxes with jh_zsl 60 give 12 per box. Lines
// of kDiscountGoods are left out, as are fully received or cancelled ones.
std::vector<OpenLine> openLines(const QString& receipt) {
    db::Statement st(Db(),
                     QStringLiteral("select id2,g_sn,dw_name,g_sptm,t_scrq,a_name,jh_sl-jh_rksl-jh_qxsl,"
                                    "iif(jh_sl<>0,jh_zsl/jh_sl,1),jh_dj,jh_taxdj,jh_tax,jh_dzl from "
                                    "jxc_jhsp where j_sn=?1 and g_sn<>?2 and jh_sl>jh_rksl+jh_qxsl "
                                    "order by id"));
    st.bindAll({receipt, kDiscountGoods});
    std::vector<OpenLine> lines;
    while (st.step()) {
        OpenLine l;
        l.link = st.value(0).toLongLong();
        l.goods = st.value(1).toString();
        l.unit = db::ValueToText(st.value(2));
        l.barcode = db::ValueToText(st.value(3));
        l.batchDate = db::ValueToText(st.value(4));
        l.enteredBy = db::ValueToText(st.value(5));
        l.qty = st.value(6).toDouble();
        l.factor = st.value(7).toDouble();
        l.price = st.value(8).toDouble();
        l.taxPrice = st.value(9).toDouble();
        l.taxRate = st.value(10).toDouble();
        // A null discount means full price. Read as a plain number it would become 0 and wipe out
        // the line's amounts.
        l.discount = st.value(11).isNull() ? 1 : st.value(11).toDouble();
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

// This function and the wrappers after it add nothing but the kind, so a change to the rules
// themselves belongs in the tied-document functions, where it affects the other kinds too.
QString GoodsReceiptOverReceipt(const QString& number) {
    return TiedOverRefusal(GoodsReceiptKind(), number);
}

void PostGoodsReceipt(const QString& number) {
    PostTiedLines(GoodsReceiptKind(), number);
}

bool CheckGoodsReceipt(const QString& number) {
    return CheckTiedDocument(GoodsReceiptKind(), number);
}

QString GoodsReceiptUncheckRefusal(const QString& number) {
    return TiedUncheckRefusal(GoodsReceiptKind(), number);
}

QString GoodsReceiptStocktakeLock(const QString& number) {
    return TiedStocktakeLock(GoodsReceiptKind(), number);
}

bool UncheckGoodsReceipt(const QString& number) {
    return UncheckTiedDocument(GoodsReceiptKind(), number);
}

int UncheckGoodsReceipts(const QStringList& numbers) {
    return UncheckTiedDocuments(GoodsReceiptKind(), numbers);
}

// Returns the number of the new return document, or an empty string when nothing was written: with
// a message if no line is open, silently if the purchase header is not found. Both exits come
// before the transaction starts.
QString CancelReceiptRest(const QString& receipt) {
    const std::vector<OpenLine> lines = openLines(receipt);
    if (lines.empty()) {
        MsgInfo(QStringLiteral("该单据没有未入库的商品！"));
        return {};
    }
    const TiedSourceHeader h = ReadTiedSourceHeader(GoodsReceiptKind(), receipt);
    if (!h.found) return {};
    const QString& party = h.party;
    const QString& warehouse = h.warehouse;
    const QString day = TodayText();
    const QString note = QStringLiteral("单据%1取消出库").arg(receipt);
    const bool rounded = StrIsTrue(ParamZjews);
    const int decimals = ParamJews.toInt();
    // Rounding is applied per line, and the total adds the rounded values, so header and lines
    // agree. Three lines of 1.234 at 2 decimals total 3.69, not 3.70.
    auto round = [&](double v) { return rounded ? RoundHalfUp(v, decimals) : v; };

    db::Database& d = Db();
    db::Transaction tx(d);
    const QString number =
        GetTodayDjh(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"), QStringLiteral("CT"));
    // The open lines had to be read before this call, because openLines selects by the very rest
    // that is cancelled here.
    CancelTiedOpenRest(GoodsReceiptKind(), receipt);
    // src points into lines, which is const and outlives written, so the pointers stay valid
    // through the ledger loop.
    struct ReturnLine {
        qint64 id;
        const OpenLine* src;
        double baseQty, amount, total, tax;
    };
    std::vector<ReturnLine> written;
    double total = 0;
    for (const OpenLine& l : lines) {
        // With factor 12, qty 3, price 10, taxPrice 11.3 and discount 0.9, baseQty is 36, amount
        // 27 and sum 30.51. Prices are per line unit, so they multiply qty and not baseQty.
        const double baseQty = l.factor * l.qty;
        const double amount = round(l.qty * l.price * l.discount);
        const double sum = round(l.qty * l.taxPrice * l.discount);
        const double tax = round(l.qty * l.price * l.taxRate / 100);
        const qint64 id = InsertRow(QStringLiteral("jxc_thsp"), {{"gl_djh", number},
                                                                 {"th_dj", l.price},
                                                                 {"th_sl", l.qty},
                                                                 {"th_zje", sum},
                                                                 {"g_sn", l.goods},
                                                                 {"a_name", l.enteredBy},
                                                                 {"th_je", amount},
                                                                 {"th_tax", l.taxRate},
                                                                 {"th_taxdj", l.taxPrice},
                                                                 {"th_taxje", tax},
                                                                 {"th_zsl", baseQty},
                                                                 {"dw_name", l.unit},
                                                                 {"g_sptm", l.barcode},
                                                                 {"th_dzl", l.discount},
                                                                 {"t_scrq", l.batchDate},
                                                                 {"id2", l.link}});
        written.push_back({id, &l, baseQty, amount, sum, tax});
        total += sum;
    }

    WriteReturnHeader(QStringLiteral("jxc_thd"), QStringLiteral("ghs_sn"), QStringLiteral("th_thrq"), h,
                      number, day, total, note);

    // Shared by the money and goods postings, so that one run covers what both of them touched.
    LedgerRecalc recalc;
    WriteReturnMoney(h,
                     {number, note, day, QStringLiteral("ghs"), QStringLiteral("CT"),
                      QStringLiteral("采购退货单"), QStringLiteral("采购退货"), total},
                     recalc);

    // The ledger rows: only the book stock falls, since the rest never came in.
    int walked = 0;
    // When known is false the return keeps its lines and header, but no ledger row is written, no
    // stock moves and the log counts 0.
    if (h.known) {
        db::Statement goodsRow(
            d, QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name,g_pjjj from jxc_goods "
                              "where g_sn=?1"));
        // An update only: if the warehouse has no stock row for the goods, nothing changes and no
        // row is created.
        db::Statement book(
            d, QStringLiteral("update jxc_kcsp set kc_zsl=kc_zsl+(?1) where ck_sn=?2 and g_sn=?3"));
        for (const ReturnLine& r : written) {
            goodsRow.reset();
            goodsRow.bindAll({r.src->goods});
            // Goods without a record get no ledger row, no stock change and no place in the count,
            // while their return line stays.
            if (!goodsRow.step()) continue;
            // Ledger prices are per base unit and already include discount and rounding: 27 / 36
            // gives 0.75, and 30.51 / 36 gives 0.8475. A base quantity of 0 gives price 0 instead
            // of a division by zero.
            const double price = r.baseQty != 0 ? r.amount / r.baseQty : 0;
            const double taxPrice = r.baseQty != 0 ? r.total / r.baseQty : 0;
            // Quantities and amounts are negative because a return takes goods out. gl_sl is in
            // base units (-36) while gl_sysl keeps the purchase line's unit (-3). The row's id is
            // needed below for touchGoods.
            const qint64 row =
                InsertRow(QStringLiteral("jxc_goodslist"),
                          {{"gl_flag", "ct"},
                           {"gl_djh", number},
                           {"gl_kdrq", day},
                           {"g_sn", r.src->goods},
                           {"g_name", goodsRow.value(0)},
                           {"g_jm", goodsRow.value(1)},
                           {"dw_name", goodsRow.value(2)},
                           {"gg_name", goodsRow.value(3)},
                           {"color_name", goodsRow.value(4)},
                           {"gl_dj", price},
                           {"gl_sl", -r.baseQty},
                           {"gl_zje", -r.total},
                           {"gl_lr", 0},
                           {"gl_dzl", r.src->discount},
                           {"u_name", h.handlerName},
                           {"a_name", r.src->enteredBy},
                           {"ck_sn", warehouse},
                           {"ck_name", h.warehouseName},
                           {"ghs_sn", party},
                           {"ghs_name", h.partyName},
                           {"gl_sysl", -r.src->qty},
                           {"gl_fdmc", QString()},
                           {"gl_dqkc", 0},
                           {"t_scrq", r.src->batchDate},
                           {"gl_kc", 0},
                           {"gl_kczje", 0},
                           {"gl_sqsl", 0},
                           {"gl_sqje", 0},
                           {"gl_pjjj", goodsRow.value(5).isNull() ? QVariant(0) : goodsRow.value(5)},
                           {"gl_checker", CurOperatorName},
                           {"gl_chkrq", day},
                           {"gl_note", note},
                           {"gl_tax", r.src->taxRate},
                           {"gl_taxdj", taxPrice},
                           {"gl_taxje", -r.tax},
                           {"gl_je", -r.amount},
                           {"gl_lsj", 0},
                           {"id2", r.src->link}});
            book.execute({-r.baseQty, warehouse, r.src->goods});
            recalc.touchGoods(r.src->goods, warehouse, day, row, QStringLiteral("ct"));
            ++walked;
        }
    }
    // Must follow the loop, so that goods appearing on several lines have all their rows in place,
    // and precede the commit, so the results are saved with them.
    recalc.run();
    // walked counts ledger rows, so two lines of the same goods count as 2. The log is written
    // before the commit and belongs to the same transaction.
    WriteLog(QStringLiteral("增加采购退货单%1，共%2种商品").arg(number).arg(walked));
    tx.commit();
    return number;
}

int CopyOpenReceiptLines(const QString& receipt, const QString& number) {
    return CopyOpenSourceLines(GoodsReceiptKind(), receipt, number);
}
