/*
 * Fills the settings records that make the shared document windows work as purchase receipt,
 * purchase order, purchase return or goods receipt. Receipt and order start from a common record
 * in purchaseKind and then change what differs, so a later assignment replaces an earlier one and
 * the order of the lines matters. The return and the goods receipt start from a new record and use
 * helpers to fill their column maps. Besides texts and column names, a record holds pointers to
 * SQL builders, parameters and posting functions, to be called or read later. The functions at the
 * end build each record once and then return the same object.
 */
#include "purchasing/purchase_kinds.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "documents/party_box.h"
#include "documents/kind_parts.h"
#include "documents/tied_lines.h"
#include "platform/db/parted_list.h"
#include "posting/document_posting.h"
#include "purchasing/goods_receipt_ops.h"
#include "purchasing/goods_receipt_print.h"

namespace {

DocParty supplierParty() {
    return SupplierDocParty();
}

// The supplier condition of the history lists: only this supplier's lines unless the
// switch is explicitly off.
QString supplierCondition(const QString& party) {
    // Only "0" and "False" switch the condition off, so an empty parameter still limits the list
    // to the supplier. The condition names alias b, so the query that takes it must give that
    // alias to the header table, as both history queries do.
    if (ParamEmploy == QLatin1String("0") || ParamEmploy == QLatin1String("False")) return {};
    return QStringLiteral(" and b.ghs_sn=") + SqlQuote(party);
}

// Takes the goods first and then the supplier, like the history functions, because its address is
// stored in the record as quoteSql. The joins leave out a quote whose goods item or user is not
// found.
QString quotesOf(const QString& goods, const QString& party) {
    return QStringLiteral(
               "select a.g_jj,a.g_sj,b.gb_bjrq,b.gb_bj,b.gb_note,c.u_name from jxc_goods a,jxc_ghsbj b,"
               "jxc_user c where a.g_sn=b.g_sn and b.u_sn=c.u_sn and b.g_sn=%1 and b.ghs_sn=%2 order by b.id "
               "limit 10")
        .arg(SqlQuote(goods), SqlQuote(party));
}

// What the two purchase documents share; what follows from the document's prefix, caption,
// tables and number column is set from them.
DocWindowKind purchaseKind(const QString& prefix, const QString& caption, const QString& headerTable,
                           const QString& lineTable, const QString& key) {
    DocWindowKind k;
    k.doc = FindDocumentKind(prefix);
    k.prefix = prefix;
    k.printLinePrefix = prefix;
    k.caption = caption;
    k.entryTab = caption;
    // The titles follow the caption: 采购订单 gives 商品信息(采购订单) and 增加商品(采购订单). The return and the
    // goods receipt do not pass through here and write theirs out in full.
    k.editorCaption = QStringLiteral("商品信息(%1)").arg(caption);
    k.pickerCaption = QStringLiteral("增加商品(%1)").arg(caption);
    k.headerTable = headerTable;
    k.lineTable = lineTable;
    k.key = key;
    k.historyNumberColumn = key;
    // The table names and the key are captured by value, because the lambda is called long after
    // this function's parameters are gone. For the receipt it reads jxc_jhsp as a and jxc_jhd as
    // b, linked by j_sn, and lists the ten newest lines of checked documents.
    k.historySql = [lineTable, headerTable, key](const QString& goods, const QString& party) {
        return QStringLiteral(
                   "select b.j_jhrq,a.* from %1 a,%2 b where a.%3=b.%3 and b.j_status=1 and a.g_sn=%4%5 "
                   "order by a.id desc limit 10")
            .arg(lineTable, headerTable, key, SqlQuote(goods), supplierCondition(party));
    };
    k.quoteSql = &quotesOf;
    // The order, for example, gets "jxc_cgsp c,jxc_cgd d" here and "c.gl_djh=d.gl_djh" as the
    // link. The two texts share the aliases c and d and must be changed together.
    k.pickerPartyJoin = QStringLiteral("%1 c,%2 d").arg(lineTable, headerTable);
    k.pickerPartyLink = QStringLiteral("c.%1=d.%1").arg(key);
    // The order keeps these three values as well, and the goods receipt sets the same ones, so a
    // change in what they select concerns three windows.
    k.docKind = QStringLiteral("cgjh");
    k.pendingDocKind = QStringLiteral("cgjhsh");
    k.dialogMode = QStringLiteral("cgjh");
    k.party = supplierParty();
    k.callerTag = QStringLiteral("jh");
    k.handlerFlag = QStringLiteral("u_cg");
    k.warehouseLabel = QStringLiteral("收货仓库：");
    k.dateLabel = QStringLiteral("收货日期：");
    k.dueLabel = QStringLiteral("应付金额：");
    k.paidLabel = QStringLiteral("实付金额：");
    k.accountLabel = QStringLiteral("同时选择付款账户：");
    // The addresses of the parameters are stored, not their values. The record is built once, so a
    // copy would keep the value of that moment and miss a setting changed later.
    k.defaultPrice = &ParamCgdj;
    k.paidFollowsDue = &ParamCgje;
    k.warehouseBinding = &ParamCgyh;
    k.printStyleParam = &ParamCs011;
    k.priceScope = QStringLiteral("cj");
    // The header tables of both documents use these names. A field that only one of them has, or
    // that means something else there, is set or cleared by the caller afterwards.
    k.header.date = QStringLiteral("j_jhrq");
    k.header.party = QStringLiteral("ghs_sn");
    k.header.warehouse = QStringLiteral("ck_sn");
    k.header.handler = QStringLiteral("u_sn");
    k.header.due = QStringLiteral("j_yfje");
    k.header.paid = QStringLiteral("j_sfje");
    k.header.discount = QStringLiteral("j_yhje");
    k.header.settleMode = QStringLiteral("j_jsfs");
    k.header.account = QStringLiteral("j_kmmc");
    k.header.note = QStringLiteral("j_note");
    k.header.operatorName = QStringLiteral("a_name");
    k.header.direct = QStringLiteral("j_qk");
    k.status = QStringLiteral("j_status");
    k.checker = QStringLiteral("j_checker");
    k.checkDate = QStringLiteral("j_chkrq");
    k.setDiscountLine = &SetJhDiscountLine;
    return k;
}

DocWindowKind receiptKind() {
    DocWindowKind k = purchaseKind(QStringLiteral("CJ"), QStringLiteral("采购进货"), QStringLiteral("jxc_jhd"),
                                   QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"));
    k.className = QStringLiteral("TF_Cgjh");
    k.pendingTab = QStringLiteral("待审核采购单");
    // These fields are left out of the common record. The order sets settledLater and returned to
    // the same columns again and leaves the others as they are.
    k.header.settledLater = QStringLiteral("j_hkje");
    k.header.external = QStringLiteral("j_sn2");
    k.header.invoiceNo = QStringLiteral("j_fpno");
    k.header.invoiceAmount = QStringLiteral("j_fpje");
    k.header.freight = QStringLiteral("j_yf");
    k.header.packing = QStringLiteral("j_bzf");
    k.header.payer = QStringLiteral("j_yffs");
    k.header.contract = QStringLiteral("ht_sn");
    k.header.returned = QStringLiteral("j_th");
    k.title = QStringLiteral("采购进货单");
    k.savedLog = QStringLiteral("增加未审核进货单");
    k.deletedLog = QStringLiteral("删除采购进货单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
        "购单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp = QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的采购单只有变成“已审核”状态后，"),
                                QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                                QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
    // The right to check differs by kind under the same key: 6 here, 14 for the order, 7 for the
    // return and 9 for the goods receipt, so holding one does not give the others.
    k.checkRight = {QStringLiteral("cggl"), 6};
    k.deleteRight = {QStringLiteral("cggl"), 17};
    k.addLineRight = {QStringLiteral("cggl"), 16};
    k.printKind = QStringLiteral("cgjh");
    k.printStyleKind = QStringLiteral("cgjh");
    k.editorClass = QStringLiteral("TF_Cgjh_Sele");
    k.pickerClass = QStringLiteral("TF_Cgjh_Add");
    k.checkClass = QStringLiteral("TF_Cgjh_Check");
    k.lineImportClass = QStringLiteral("TF_Cgjh_Import");
    k.orderImportClass = QStringLiteral("TF_Cgjh_ImportDD");
    k.pickerAutoPick = true;
    // These name the order table that a receipt imports from. The imported mark is the column that
    // orderKind maps as header.closed, so the two must stay the same. In the receipt's own table a
    // column of that name is header.direct, which is a different thing.
    k.ordersTable = QStringLiteral("jxc_cgd");
    k.ordersKey = QStringLiteral("gl_djh");
    k.orderImportedColumn = QStringLiteral("j_qk");
    return k;
}

DocWindowKind orderKind() {
    DocWindowKind k = purchaseKind(QStringLiteral("CD"), QStringLiteral("采购订单"), QStringLiteral("jxc_cgd"),
                                   QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh"));
    k.className = QStringLiteral("TF_Cgd");
    k.pendingTab = QStringLiteral("待审核采购订单");
    k.callerTag = QStringLiteral("cgd");
    // An order has no earlier order behind it, so the two order links of the default line map are
    // emptied.
    k.line.orderLink.clear();
    k.line.orderLineLink.clear();
    // The check links each line to itself; a receipt importing the order keeps that link.
    k.line.checkLink = QStringLiteral("id2");
    // An order is never received at save: j_qk is its open (0) or imported (1) mark.
    k.header.direct.clear();
    // purchaseKind has already set this same column as header.direct. Without the clearing above
    // it would stand in the record twice, once for each meaning.
    k.header.closed = QStringLiteral("j_qk");
    k.header.settledLater = QStringLiteral("j_hkje");
    k.header.returned = QStringLiteral("j_th");
    k.title = QStringLiteral("采购订单");
    k.savedLog = QStringLiteral("增加未审核采购订单");
    k.deletedLog = QStringLiteral("删除采购进货单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购订单，可以在“待审核\r\n\r\n"
        "采购订单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购订单查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.checkOneQuestion = QStringLiteral("您确认审核当前单据吗？");
    k.checkRight = {QStringLiteral("cggl"), 14};
    // Checking an order only marks it: no discount, no posting.
    k.checkBooksDiscount = false;
    k.dateDialogClass = QStringLiteral("TF_Cgd_Modi");
    k.printKind = QStringLiteral("cgd");
    k.editorClass = QStringLiteral("TF_Cgd_Sele");
    k.pickerClass = QStringLiteral("TF_Cgd_Add");
    k.lineImportClass = QStringLiteral("TF_Cgd_Import");
    // Order lines are never waiting for a goods receipt of their own.
    k.pickerAutoPick = false;
    k.pickerReceivedExpr = QStringLiteral("ts_sl");
    k.pickerShowsTaxRate = true;
    // purchaseKind has put the receipt's function here. It is taken out to agree with
    // checkBooksDiscount, which is false for an order.
    k.setDiscountLine = nullptr;
    return k;
}

// The goods that may go back to the supplier from the warehouse. With ParamCt (an empty
// value counts as on) only goods of the supplier's checked receipts; with negative stock
// allowed (ParamKc) goods without stock are listed with 0, else only goods in stock there.
// The goods id first: the picker opens with the searched columns and reads the rest as rows show,
// by the goods ids; the stock row's id (kc_id, 0 without one) tells apart a goods item's two rows.
// The goods lead, so that the list walks the goods' rank; the supplier's goods are gathered once
// a statement, never joined as a table the engine would build whole again for each part.
QString returnGoodsSql(const QString& warehouse, const QString& party) {
    // When this is on, the goods must stand on a checked receipt of this supplier. Without
    // negative stock that receipt must also have gone into this warehouse; with negative stock, a
    // receipt into any warehouse is enough.
    const bool supplierOnly = ParamCt != QLatin1String("0") && ParamCt != QLatin1String("False");
    const bool negativeStock = StrIsTrue(ParamKc);
    const QString w = SqlQuote(warehouse);
    // g.condition is set directly in front of the next test in the text below, so it has to be
    // empty or end with its own "and".
    const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), warehouse, negativeStock, supplierOnly);
    // The list walks the goods' rank past every goods item the supplier never delivered: on the
    // server each one's code is tested as bytes (a code of digits has no case) and against the
    // supplier's goods by its key, lowered once, where the case-blind test lowered it at each.
    const bool server = Db().isServer();
    // With negative stock a goods item may have no stock row, so quantity and row id fall back to
    // 0. Without it the test kc_sl>0 already demands a stock row, and no fallback is needed.
    QString sql = negativeStock
                      ? QStringLiteral(
                            "select %1,coalesce(b.kc_sl,0) as kc_sl,coalesce(b.id,0) as kc_id from %2 where "
                            "%3a.g_jy=0 and %4<>'00000000'")
                      : QStringLiteral(
                            "select %1,b.kc_sl,b.id as kc_id from %2 where %3b.kc_sl>0 and a.g_jy=0 and "
                            "%4<>'00000000'");
    // Both texts use the same four markers, for the columns, tables, join condition and goods
    // code, so one call fills either of them. A marker added to one text must be added to the
    // other.
    sql =
        sql.arg(QStringLiteral("a.id,a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,"
                               "a.g_sccs,a.g_cgpl,a.gc_sn"),
                g.tables, g.condition, server ? QStringLiteral("a.g_sn::text") : QStringLiteral("a.g_sn"));
    // A filter only: the engine never starts from the supplier's goods, neither for the list's
    // order nor for the rows read by their ids.
    if (supplierOnly)
        sql += QStringLiteral(" and ") +
               db::FilterOnly(
                   QStringLiteral("%3 in (select %4 from jxc_jhsp x,jxc_jhd y where x.j_sn=y.j_sn "
                                  "and y.j_status=1 and y.ghs_sn=%1%2)")
                       .arg(SqlQuote(party), negativeStock ? QString() : QStringLiteral(" and y.ck_sn=") + w,
                            server ? CaseKey(QStringLiteral("a.g_sn")) : QStringLiteral("a.g_sn"),
                            server ? CaseKey(QStringLiteral("x.g_sn")) : QStringLiteral("x.g_sn")));
    return sql;
}

// The receipts' lines are the history of a returned goods item.
QString returnHistorySql(const QString& goods, const QString& party) {
    // The receipt's columns are renamed to the return's names, j_sn to gl_djh and jh_dj to th_dj,
    // because returnKind names gl_djh as the history's number column and gives its lines the
    // prefix th_.
    return QStringLiteral(
               "select b.j_jhrq,a.j_sn as gl_djh,a.jh_dj as th_dj,a.jh_sl as th_sl,a.jh_zje as th_zje from "
               "jxc_jhsp a,jxc_jhd b where a.j_sn=b.j_sn and b.j_status=1 and a.g_sn=%1%2 order by a.id desc "
               "limit 10")
        .arg(SqlQuote(goods), supplierCondition(party));
}

DocWindowKind returnKind() {
    // Does not start from purchaseKind, as the return has its own tables and th_ columns. The
    // settings for default price, paid amount, warehouse binding and price scope are therefore
    // repeated below, and a change to one of them in purchaseKind does not reach the return.
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("CT"));
    k.prefix = QStringLiteral("CT");
    k.printLinePrefix = k.prefix;
    k.className = QStringLiteral("TF_Cgth");
    k.caption = QStringLiteral("采购退货");
    k.entryTab = k.caption;
    k.pendingTab = QStringLiteral("待审核退货单");
    // Replaces the first caption only and keeps the rest of the default menu, which must already
    // hold an entry for the index to be valid.
    k.pendingMenu[0] = QStringLiteral("审核单据(&W)");
    k.docKind = QStringLiteral("cgth");
    k.pendingDocKind = QStringLiteral("cgthsh");
    k.dialogMode = QStringLiteral("cgth");
    k.callerTag = QStringLiteral("th");
    k.handlerFlag = QStringLiteral("u_cg");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("退货日期：");
    k.dueLabel = QStringLiteral("应收金额：");
    k.paidLabel = QStringLiteral("实收金额：");
    k.accountLabel = QStringLiteral("同时选择收款账户：");
    k.accountCaption = QStringLiteral("收款账户：");
    k.addGoodsCaption = QStringLiteral("添加商品(F2)");
    k.pendingDateCaption = QStringLiteral("更改日期");
    k.pendingListTitle = QStringLiteral("采购退货审核单据清单");

    k.headerTable = QStringLiteral("jxc_thd");
    k.lineTable = QStringLiteral("jxc_thsp");
    k.key = QStringLiteral("gl_djh");
    k.status = QStringLiteral("th_status");
    k.checker = QStringLiteral("th_checker");
    k.checkDate = QStringLiteral("th_chkrq");
    // The prefix gives the ordinary column names; the date and the supplier are passed in full,
    // and the supplier's column has no prefix.
    k.header = PrefixedHeaderMap(QStringLiteral("th_"), QStringLiteral("th_thrq"), QStringLiteral("ghs_sn"));
    // Has to follow the line above, which replaces the whole header map. A return's amounts run
    // against those of a purchase: its labels say receivable where the receipt's say payable.
    k.header.negated = true;
    k.line = PrefixedLineMap(QStringLiteral("th_"));
    k.party = supplierParty();
    k.party.addWindow.clear();  // goods go back to known suppliers only

    k.title = QStringLiteral("采购退货单");
    k.savedLog = QStringLiteral("增加未审核采购退货单");
    k.deletedLog = QStringLiteral("删除采购退货单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
        "退货单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp =
        QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的退货单只有变成“已审核”状态后，"),
                    QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                    QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};

    k.defaultPrice = &ParamCgdj;
    k.paidFollowsDue = &ParamCgje;
    k.warehouseBinding = &ParamCgyh;
    k.priceScope = QStringLiteral("cj");
    k.checkRight = {QStringLiteral("cggl"), 7};
    k.hasSecondStage = false;
    k.fixedSettleMode = 1;
    k.fixedSettleText = QStringLiteral("余款记入应付帐款");
    k.dateAlwaysToday = true;
    k.barcodeEntry = false;
    k.newGoodsEntry = false;
    // The goods list can depend on the supplier: with ParamCt on, returnGoodsSql filters by it, so
    // goods picked first would come from a list without one.
    k.partyBeforeGoods = true;
    k.printsOnSave = false;

    // A return takes goods out, so a shortage has to be handled. Of the two stock texts one
    // refuses the return and the other asks whether the stock may go below zero.
    k.takesStock = true;
    k.qtyRefusal = QStringLiteral("退货数量不能为0或负数！");
    k.stockRefusal = QStringLiteral("库存数量小于退货数量，不能退货！");
    k.stockQuestion = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?");
    // A whole-receipt return deleted: the receipt can be returned whole again.
    k.deleteReleaseSql = QStringLiteral("update jxc_jhd set j_th=0,j_dhdid='' where j_dhdid=?1");

    k.printKind = QStringLiteral("cgth");
    k.editorClass = QStringLiteral("TF_Cgth_Sele");
    k.editorCaption = QStringLiteral("商品信息(采购退货)");
    k.editorPriceLabel = QStringLiteral("退货单价：");
    k.pickerClass = QStringLiteral("TF_Cgth_Add");
    k.pickerCaption = QStringLiteral("增加商品(采购退货)");
    k.checkClass = QStringLiteral("TF_Cgth_Check");
    k.historySql = &returnHistorySql;
    k.historyNumberColumn = QStringLiteral("gl_djh");
    k.quoteSql = &quotesOf;
    // The link goes through the receipt tables and not the return's own, as in returnHistorySql:
    // what counts is what the supplier delivered, not what went back earlier.
    k.pickerPartyJoin = QStringLiteral("jxc_jhsp c,jxc_jhd d");
    k.pickerPartyLink = QStringLiteral("c.j_sn=d.j_sn");
    k.pickerAutoPick = true;
    k.pickerGoodsSql = &returnGoodsSql;
    k.pickerRowId = QStringLiteral("kc_id");
    return k;
}

// Goods arriving against the open lines of checked purchase receipts: lines carry no prices,
// each is tied to its purchase line by id2, and the total is a quantity.
DocWindowKind goodsReceiptKind() {
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("RK"));
    k.prefix = QStringLiteral("RK");
    k.printLinePrefix = k.prefix;
    k.className = QStringLiteral("TF_Cgrk");
    k.caption = QStringLiteral("商品入库");
    k.entryTab = k.caption;
    k.pendingTab = QStringLiteral("待审核入库单");
    k.docKind = QStringLiteral("cgjh");
    k.pendingDocKind = QStringLiteral("cgjhsh");
    k.dialogMode = QStringLiteral("cgjh");
    k.callerTag = QStringLiteral("cgrk");
    k.handlerFlag = QStringLiteral("u_cg");
    k.warehouseLabel = QStringLiteral("收货仓库：");
    k.dateLabel = QStringLiteral("收货日期：");
    k.dueLabel = QStringLiteral("入库数量：");
    k.addGoodsCaption = QStringLiteral("商品添加(F2)");
    k.pendingListTitle = QStringLiteral("待审核入库单");
    // The pending list's menu has no date change and prints the list.
    k.pendingMenu = QStringList{QStringLiteral("单据审核(&W)"), QStringLiteral("查看单据(&X)"),
                                QStringLiteral("删除单据(&Y)"), QString(),
                                QStringLiteral("导出Excel表(&E)"), QStringLiteral("打印(&Z)")};

    // Runs before the tied source is filled in, so that the values set below stand whatever the
    // helper has written.
    SetTiedStockColumns(k, QStringLiteral("rk"), QStringLiteral("ghs_sn"), QStringLiteral("j_sn"),
                        QStringLiteral("进货单号"));
    // A reference, not a copy: the assignments through t change k itself.
    TiedLineSource& t = k.tied;
    t.headerTable = QStringLiteral("jxc_jhd");
    t.lineTable = QStringLiteral("jxc_jhsp");
    t.key = QStringLiteral("j_sn");
    t.status = QStringLiteral("j_status");
    // The open quantity of a purchase line comes from these three columns. With 10 bought, 4
    // received and 1 cancelled, 10-4-1 = 5 are open; receiving 6 would go past that, which is the
    // case overRefusal speaks of.
    t.ordered = QStringLiteral("jh_sl");
    t.done = QStringLiteral("jh_rksl");
    t.cancelled = QStringLiteral("jh_qxsl");
    t.baseQty = QStringLiteral("jh_zsl");
    t.orderedCaption = QStringLiteral("进货数量");
    t.doneCaption = QStringLiteral("入库数量");
    t.doneLabel = QStringLiteral("已入库数：");
    t.qtyLabel = QStringLiteral("入库数量：");
    t.overRefusal = QStringLiteral("入库数量不能大于进货数量！");
    t.wholeCaption = QStringLiteral("整单入库");
    t.scanNotFound = QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！");
    t.stockDirection = 1;
    t.account = QStringLiteral("j_kmmc");
    // The same table that returnKind writes its lines to. A return line that carries the link of
    // one of the purchase lines keeps the goods receipt's check from being cancelled, with the
    // text of returnedRefusal.
    t.returnLines = QStringLiteral("jxc_thsp");
    t.checkerRule = {QStringLiteral("cggl"), 10};
    // The markers stay in the text until it is shown: %1 stands for the purchase receipt and %2
    // for the goods item. A reworded text must keep both.
    t.overPostRefusal = QStringLiteral(
        "采购进货单【%1】的商品【%2】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r\n\r\n"
        "不能重复入库，请检查！");
    t.returnedRefusal = QStringLiteral(
        "入库单：%1，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：%2，\r\n\r\n然后才能取消审核"
        "该入库单！");
    t.checkedLog = QStringLiteral("审核入库单");
    t.uncheckedLog = QStringLiteral("取消审核商品入库单：");
    k.party = supplierParty();
    // A supplier added here would have no checked purchase receipt, and so no open line to receive
    // against.
    k.party.addWindow.clear();

    k.title = QStringLiteral("商品入库单");
    k.savedLog = QStringLiteral("增加未审核入库单");
    k.deletedLog = QStringLiteral("删除商品入库单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核\r\n\r\n"
        "入库单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp = QStringList{QStringLiteral("说明："),
                                QStringLiteral("“待审核”的商品入库单只有变成“已审核”状态后，商品"),
                                QStringLiteral("库才会发生变化。“已审核”状态的单据不允许再修改，“待审核”"),
                                QStringLiteral("的单据允许修改。")};
    k.warehouseBinding = &ParamCgyh;
    k.checkRight = {QStringLiteral("cggl"), 9};
    // Agrees with the empty fourth entry of pendingMenu: without a date change in the menu there
    // is no dialog to name.
    k.dateDialogClass.clear();
    k.hasSecondStage = false;
    k.fixedSettleMode = 1;
    k.newGoodsEntry = false;
    k.printsOnSave = false;
    k.editorClass = QStringLiteral("TF_Cgrk_Sele");
    k.editorCaption = QStringLiteral("商品信息(商品入库)");
    k.pickerClass = QStringLiteral("TF_Cgrk_Add");
    k.pickerCaption = QStringLiteral("增加商品(商品入库)");
    // Only this kind sets the three functions that follow. The first gives the refusal before the
    // check begins. The second posts inside the check's transaction and tests the lines again,
    // since another operator may have received the same line in between. The third prints the
    // document with the goods receipt's own words.
    k.checkRefusal = &GoodsReceiptOverReceipt;
    k.checkPost = &PostGoodsReceipt;
    k.ownPrint = &PrintGoodsReceipt;
    return k;
}

}  // namespace

const DocWindowKind& GoodsReceiptKind() {
    // Built at the first call, not at program start, and the reference stays valid afterwards.
    // Nothing that goodsReceiptKind calls may ask for GoodsReceiptKind() again while the record is
    // being built; PrintGoodsReceipt does ask for it, but only its address is taken there.
    static const DocWindowKind k = goodsReceiptKind();
    return k;
}

const DocWindowKind& PurchaseReturnKind() {
    static const DocWindowKind k = returnKind();
    return k;
}

// Also called while another record is built: the purchase invoice settings copy their party from
// this one.
const DocWindowKind& PurchaseReceiptKind() {
    static const DocWindowKind k = receiptKind();
    return k;
}

// Shares its starting values with the receipt through purchaseKind, but is a separate object: what
// orderKind changes does not reach the receipt's record.
const DocWindowKind& PurchaseOrderKind() {
    static const DocWindowKind k = orderKind();
    return k;
}
