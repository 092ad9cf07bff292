#include "purchasing/goods_receipt_ops.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "documents/tied_lines.h"
#include "posting/check_sequence.h"
#include "posting/doc_kinds.h"
#include "posting/document_posting.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"
#include "purchasing/purchase_kinds.h"

#include <vector>

namespace {

QString text(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalar(sql, params));
}

struct ReceiptLine {
    QString goods;
    QString batchDate;
    qint64 link = 0;
    double qty = 0;      // rk_sl, the line's unit
    double baseQty = 0;  // rk_zsl, the goods' main unit
};

// The lines that still have their purchase line (same id2 and goods): a line whose purchase
// line was deleted moves nothing.
std::vector<ReceiptLine> linkedLines(const QString& number) {
    db::Statement st(Db(),
                     QStringLiteral("select a.g_sn,a.t_scrq,a.id2,a.rk_sl,a.rk_zsl from jxc_rksp a where "
                                    "a.gl_djh=?1 and a.g_sn<>?2 and exists (select 1 from jxc_jhsp b where "
                                    "b.id2=a.id2 and b.g_sn=a.g_sn) order by a.id"));
    st.bindAll({number, kDiscountGoods});
    std::vector<ReceiptLine> lines;
    while (st.step())
        lines.push_back({st.value(0).toString(), db::ValueToText(st.value(1)), st.value(2).toLongLong(),
                         st.value(3).toDouble(), st.value(4).toDouble()});
    return lines;
}

struct ReceiptHeader {
    QString warehouse;
    QString date;
    QString checker;
};

ReceiptHeader readHeader(const QString& number, const QString& statusCondition) {
    ReceiptHeader h;
    db::Statement st(
        Db(), QStringLiteral("select ck_sn,rk_rq,rk_checker from jxc_rkd where gl_djh=?1%1 order by id "
                             "limit 1")
                  .arg(statusCondition));
    st.bind(1, number);
    if (st.step()) {
        h.warehouse = db::ValueToText(st.value(0));
        h.date = db::ValueToText(st.value(1)).left(10);
        h.checker = db::ValueToText(st.value(2));
    }
    return h;
}

void refreshMonth(const QString& warehouse, const QString& date) {
    const QString month = date.left(7);
    PrepareMonthStock(month);
    UpdateMonthStock(warehouse, month);
}

}  // namespace

void PostGoodsReceipt(const QString& number) {
    // Another receipt of the same purchase line may have been checked since the question.
    const QString over = GoodsReceiptOverReceipt(number);
    if (!over.isEmpty()) throw PostingRefused(over);
    const ReceiptHeader h = readHeader(number, QStringLiteral(" and rk_status=1"));
    db::Database& d = Db();
    db::Statement stock(d, QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?1 where ck_sn=?2 and g_sn=?3"));
    db::Statement goods(d, QStringLiteral("update jxc_goods set g_kc=g_kc+?1 where g_sn=?2"));
    db::Statement received(d, QStringLiteral("update jxc_jhsp set jh_rksl=jh_rksl+?1 where id2=?2"));
    const std::vector<ReceiptLine> lines = linkedLines(number);
    for (const ReceiptLine& l : lines) {
        stock.execute({l.baseQty, h.warehouse, l.goods});
        goods.execute({l.baseQty, l.goods});
        received.execute({l.qty, l.link});
        IncBatchStock(l.goods, h.warehouse, l.baseQty, l.batchDate);
    }
    WriteLog(QStringLiteral("审核入库单%1，共%2种商品").arg(number).arg(lines.size()));
    refreshMonth(h.warehouse, h.date);
}

namespace {

struct OpenLine {
    qint64 link = 0;
    QString goods, unit, barcode, batchDate, enteredBy;
    double qty = 0;  // the open rest, line unit
    double factor = 1;
    double price = 0, taxPrice = 0, taxRate = 0, discount = 1;
};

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
        l.discount = st.value(11).isNull() ? 1 : st.value(11).toDouble();
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

QString GoodsReceiptOverReceipt(const QString& number) {
    db::Statement st(Db(),
                     QStringLiteral("select a.j_sn,a.g_sn from jxc_rksp a,jxc_jhsp b where a.id2=b.id2 and "
                                    "a.j_sn=b.j_sn and a.g_sn=b.g_sn and a.gl_djh=?1 and b.jh_sl<b.jh_rksl+"
                                    "b.jh_qxsl+a.rk_sl and exists (select 1 from jxc_rkd c where "
                                    "c.gl_djh=a.gl_djh) order by a.id limit 1"));
    st.bind(1, number);
    if (!st.step()) return {};
    return QStringLiteral(
               "采购进货单【%1】的商品【%2】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，"
               "\r\n\r\n不能重复入库，请检查！")
        .arg(db::ValueToText(st.value(0)), db::ValueToText(st.value(1)));
}

bool CheckGoodsReceipt(const QString& number) {
    const QString over = GoodsReceiptOverReceipt(number);
    if (!over.isEmpty()) {
        MsgInfo(over);
        return false;
    }
    CheckSteps steps;
    steps.post = &PostGoodsReceipt;
    try {
        return CheckDocument(number, steps);
    } catch (const PostingRefused& e) {
        MsgInfo(e.message());
        return false;
    }
}

QString GoodsReceiptUncheckRefusal(const QString& number) {
    const ReceiptHeader h = readHeader(number, QStringLiteral(" and rk_status=1"));
    if (CurRoleSn != QLatin1String("100001") && h.checker != CurOperatorName &&
        !UserHasRight(QStringLiteral("cggl"), 10, h.checker))
        return QStringLiteral("单据：%1，的审核人：%2\r\n\r\n不允许其他人取消审核！").arg(number, h.checker);
    const QString returned =
        text(QStringLiteral("select b.gl_djh from jxc_rksp a,jxc_thsp b where a.id2=b.id2 and "
                            "a.gl_djh=?1 and a.g_sn<>?2 and b.id2<>0 order by a.id,b.id limit 1"),
             {number, kDiscountGoods});
    if (!returned.isEmpty())
        return QStringLiteral(
                   "入库单：%1，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：%2，\r\n\r\n"
                   "然后才能取消审核该入库单！")
            .arg(number, returned);
    return {};
}

QString GoodsReceiptStocktakeLock(const QString& number) {
    // A receipt writes no ledger row, so the stocktake is found by warehouse, goods and date.
    const ReceiptHeader h = readHeader(number, QStringLiteral(" and rk_status=1"));
    const QString stocktake = text(
        QStringLiteral("select a.gl_djh from jxc_kcpd a,jxc_kcpdsp b where a.gl_djh=b.gl_djh and "
                       "a.pd_status=1 and a.ck_sn=?1 and a.pd_rq>?2 and b.g_sn in (select g_sn from jxc_rksp "
                       "where gl_djh=?3) order by a.pd_rq,a.id limit 1"),
        {h.warehouse, h.date, number});
    if (stocktake.isEmpty()) return QStringLiteral("ok");
    return QStringLiteral(
               "在此单据‘%1’之后已做过库存盘点单，\r\n\r\n单号为：【%2】，\r\n\r\n在库存盘点单之前的单据不能"
               "取消审核！")
        .arg(number, stocktake);
}

bool UncheckGoodsReceipt(const QString& number) {
    const QString lock = GoodsReceiptStocktakeLock(number);
    if (lock != QLatin1String("ok")) {
        MsgInfo(lock);
        return false;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    const ReceiptHeader h = readHeader(number, QStringLiteral(" and rk_status=1"));
    if (h.date.isEmpty()) return false;  // not checked (any more)
    d.exec(QStringLiteral("delete from jxc_rkd where rk_status=0 and gl_djh=?1"), {number});
    db::Statement goods(d, QStringLiteral("update jxc_goods set g_kc=g_kc-(?1) where g_sn=?2"));
    db::Statement stock(d, QStringLiteral("update jxc_kcsp set kc_sl=kc_sl-(?1) where ck_sn=?2 and g_sn=?3"));
    db::Statement received(d, QStringLiteral("update jxc_jhsp set jh_rksl=jh_rksl-(?1) where id2=?2"));
    db::Statement floor(d, QStringLiteral("update jxc_jhsp set jh_rksl=0 where jh_rksl<0 and id2=?1"));
    for (const ReceiptLine& l : linkedLines(number)) {
        goods.execute({l.baseQty, l.goods});
        stock.execute({l.baseQty, h.warehouse, l.goods});
        received.execute({l.qty, l.link});
        floor.execute({l.link});
        DecBatchStock(l.goods, h.warehouse, l.baseQty, l.batchDate);
    }
    d.exec(QStringLiteral("update jxc_rkd set rk_status=0,rk_chkrq='',rk_checker='' where gl_djh=?1"),
           {number});
    WriteLog(QStringLiteral("取消审核商品入库单：") + number);
    refreshMonth(h.warehouse, h.date);
    tx.commit();
    return true;
}

int UncheckGoodsReceipts(const QStringList& numbers) {
    int count = 0;
    for (const QString& number : numbers) {
        if (!GoodsReceiptUncheckRefusal(number).isEmpty()) continue;
        if (UncheckGoodsReceipt(number)) ++count;
    }
    return count;
}

QString CancelReceiptRest(const QString& receipt) {
    const std::vector<OpenLine> lines = openLines(receipt);
    if (lines.empty()) {
        MsgInfo(QStringLiteral("该单据没有未入库的商品！"));
        return {};
    }
    QString party, warehouse, handler, account;
    {
        db::Statement st(Db(),
                         QStringLiteral("select ghs_sn,ck_sn,u_sn,j_kmmc from jxc_jhd where j_sn=?1 and "
                                        "j_status=1 order by id limit 1"));
        st.bind(1, receipt);
        if (!st.step()) return {};
        party = db::ValueToText(st.value(0));
        warehouse = db::ValueToText(st.value(1));
        handler = db::ValueToText(st.value(2));
        account = db::ValueToText(st.value(3));
    }
    const QString partyName = text(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?1"), {party});
    const QString warehouseName =
        text(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?1"), {warehouse});
    const QVariant handlerRow =
        Db().scalar(QStringLiteral("select u_name from jxc_user where u_sn=?1"), {handler});
    const QString handlerName = db::ValueToText(handlerRow);
    const bool partiesKnown =
        !handlerRow.isNull() &&
        !Db().scalar(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_sn=?1"), {party}).isNull() &&
        !Db().scalar(QStringLiteral("select ck_sn from jxc_ckxx where ck_sn=?1"), {warehouse}).isNull();
    const QString day = TodayText();
    const QString note = QStringLiteral("单据%1取消出库").arg(receipt);
    const bool rounded = StrIsTrue(ParamZjews);
    const int decimals = ParamJews.toInt();
    auto round = [&](double v) { return rounded ? RoundHalfUp(v, decimals) : v; };

    db::Database& d = Db();
    db::Transaction tx(d);
    const QString number =
        GetTodayDjh(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"), QStringLiteral("CT"));
    // Only what is open now is cancelled: an earlier cancelled rest stays with its own return.
    d.exec(QStringLiteral(
               "update jxc_jhsp set jh_qxsl=jh_sl-jh_rksl where jh_sl>jh_rksl+jh_qxsl and j_sn=?1 and "
               "g_sn<>?2"),
           {receipt, kDiscountGoods});
    struct ReturnLine {
        qint64 id;
        const OpenLine* src;
        double baseQty, amount, total, tax;
    };
    std::vector<ReturnLine> written;
    double total = 0;
    for (const OpenLine& l : lines) {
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

    InsertRow(QStringLiteral("jxc_thd"), {{"gl_djh", number},
                                          {"ghs_sn", party},
                                          {"ck_sn", warehouse},
                                          {"u_sn", handler},
                                          {"th_thrq", day},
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
                                          {"th_kmmc", account},
                                          {"th_qk", 0}});

    LedgerRecalc recalc;
    qint64 id = InsertRow(QStringLiteral("jxc_xjyh"), {{"xj_rq", day},
                                                       {"gl_djh", number},
                                                       {"xj_dlx", QStringLiteral("采购退货")},
                                                       {"xj_je", 0},
                                                       {"u_name", handlerName},
                                                       {"ghs_name", partyName},
                                                       {"ghs_sn", party},
                                                       {"ck_name", warehouseName},
                                                       {"xj_kmmc", account},
                                                       {"xj_note", note},
                                                       {"a_name", CurOperatorName},
                                                       {"xj_chk", "1"},
                                                       {"xj_ljje", 0}});
    recalc.touchCash(account, day, id);
    id = InsertRow(QStringLiteral("jxc_ysyfk"), {{"k_ghskh", party},
                                                 {"a_name", CurOperatorName},
                                                 {"u_sn", handler},
                                                 {"k_fkfs", account},
                                                 {"k_sfje", 0},
                                                 {"k_yhje", 0},
                                                 {"k_qcje", 0},
                                                 {"k_ljje", 0},
                                                 {"k_yfje", -total},
                                                 {"k_type", "ghs"},
                                                 {"k_djlx", "CT"},
                                                 {"k_djtxt", QStringLiteral("采购退货单")},
                                                 {"k_note", note},
                                                 {"k_flag", 1},
                                                 {"k_rq", day},
                                                 {"gl_djh", number}});
    recalc.touchParty(party, QStringLiteral("ghs"), day, id);
    if (StrIsTrue(ParamKp)) {
        id = InsertRow(QStringLiteral("jxc_fpdjb"), {{"fp_ghskh", party},
                                                     {"a_name", CurOperatorName},
                                                     {"u_sn", handler},
                                                     {"fp_sfje", 0},
                                                     {"fp_qcje", 0},
                                                     {"fp_ljje", 0},
                                                     {"fp_yfje", -total},
                                                     {"fp_kpje", 0},
                                                     {"fp_no", QString()},
                                                     {"fp_type", "ghs"},
                                                     {"fp_djlx", "CT"},
                                                     {"fp_djtxt", QStringLiteral("采购退货单")},
                                                     {"fp_note", note},
                                                     {"fp_flag", 1},
                                                     {"fp_rq", day},
                                                     {"gl_djh", number},
                                                     {"fp_check", 1},
                                                     {"fp_checker", CurOperatorName},
                                                     {"fp_chkrq", day}});
        recalc.touchInvoice(party, QStringLiteral("ghs"), day, id);
    }

    // The ledger rows: only the book stock falls, since the rest never came in.
    int walked = 0;
    if (partiesKnown) {
        db::Statement goodsRow(
            d, QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name,g_pjjj from jxc_goods "
                              "where g_sn=?1"));
        db::Statement book(
            d, QStringLiteral("update jxc_kcsp set kc_zsl=kc_zsl+(?1) where ck_sn=?2 and g_sn=?3"));
        for (const ReturnLine& r : written) {
            goodsRow.reset();
            goodsRow.bindAll({r.src->goods});
            if (!goodsRow.step()) continue;
            const double price = r.baseQty != 0 ? r.amount / r.baseQty : 0;
            const double taxPrice = r.baseQty != 0 ? r.total / r.baseQty : 0;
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
                           {"u_name", handlerName},
                           {"a_name", r.src->enteredBy},
                           {"ck_sn", warehouse},
                           {"ck_name", warehouseName},
                           {"ghs_sn", party},
                           {"ghs_name", partyName},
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
    recalc.run();
    WriteLog(QStringLiteral("增加采购退货单%1，共%2种商品").arg(number).arg(walked));
    tx.commit();
    return number;
}

int CopyOpenReceiptLines(const QString& receipt, const QString& number) {
    return CopyOpenSourceLines(GoodsReceiptKind(), receipt, number);
}
