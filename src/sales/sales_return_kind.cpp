/*
 * Describes the customer return to the shared document windows and supplies the goods list and the
 * quick pick they call for it. One DocWindowKind is filled with tables, columns, texts, rules and
 * function pointers, built on first use and then shared read-only. The goods list is returned as
 * SQL text, while the quick pick works out price, batch and cost itself and writes one line to
 * jxc_tempspxf2.
 */
#include "sales/sale_kinds.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "documents/kind_parts.h"
#include "documents/line_arithmetic.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"

namespace {

DocWindowKind customerReturnKind() {
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("XT"));
    k.prefix = QStringLiteral("XT");
    // Copies the prefix, so it has to come after the prefix is set.
    k.printLinePrefix = k.prefix;
    k.className = QStringLiteral("TF_Xsth");
    k.caption = QStringLiteral("顾客退货");
    k.entryTab = QStringLiteral("销售退货");
    k.pendingTab = QStringLiteral("待审核退货单");
    // TF_Xsth puts this value into DocKind when it shows a whole return and again after the sales
    // query closes, before the lines are loaded.
    k.docKind = QStringLiteral("xsth");
    k.pendingDocKind = QStringLiteral("xsthsh");
    k.dialogMode = QStringLiteral("xsth");
    k.callerTag = QStringLiteral("xsth");
    k.handlerFlag = QStringLiteral("u_xs");
    k.warehouseLabel = QStringLiteral("收货仓库：");
    k.dateLabel = QStringLiteral("收货日期：");
    // The check confirmation and the pending list speak of paying back; the entry tab shows
    // the amounts as received (TF_Xsth).
    k.dueLabel = QStringLiteral("应付金额：");
    k.paidLabel = QStringLiteral("实付金额：");
    k.accountLabel = QStringLiteral("同时选择付款账户：");
    k.accountCaption = QStringLiteral("付款账户：");
    k.addGoodsCaption = QStringLiteral("添加商品(F2)");
    k.pendingDateCaption = QStringLiteral("更改日期");
    k.pendingListTitle = QStringLiteral("销售退货待审核单据清单");

    k.headerTable = QStringLiteral("jxc_xsthd");
    k.lineTable = QStringLiteral("jxc_xsthsp");
    k.key = QStringLiteral("gl_djh");
    k.status = QStringLiteral("th_status");
    k.checker = QStringLiteral("th_checker");
    k.checkDate = QStringLiteral("th_chkrq");
    k.header = PrefixedHeaderMap(QStringLiteral("th_"), QStringLiteral("th_xsrq"), QStringLiteral("kh_sn"));
    k.header.negated = true;
    // A reference into k, so the lines below change the kind itself. The prefixed map replaces the
    // whole line map and must come first, or it would wipe the single columns set after it.
    DocLineMap& l = k.line;
    l = PrefixedLineMap(QStringLiteral("th_"));
    l.retail = QStringLiteral("th_lsj");
    l.cost = QStringLiteral("th_cbj");
    l.costTotal = QStringLiteral("th_zcb");
    l.factor = QStringLiteral("g_zhxs");
    l.discountedTotal = QStringLiteral("th_zhje");
    l.gift.clear();
    SetCustomerSelling(k);
    k.party.addWindow.clear();  // goods come back from known customers only

    k.title = QStringLiteral("销售退货单");
    k.savedLog = QStringLiteral("增加未审核销售退货单");
    k.deletedLog = QStringLiteral("删除顾客退货单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
        "退货单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp = QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的退货单不会使库存变化，"),
                                QStringLiteral("不影响帐务，且允许修改。“已审核”的单据会影响"),
                                QStringLiteral("帐务，且不允许修改。")};

    k.checkRight = {QStringLiteral("xsgl"), 8};
    k.dateDialogClass = QStringLiteral("TF_ModiDateXs");
    k.hasSecondStage = false;
    k.fixedSettleMode = 1;
    // TF_Xsth shows this text on the entry tab in the cell of the settlement choice.
    k.fixedSettleText = QStringLiteral("余款记入应收帐款");
    k.dateAlwaysToday = true;
    k.barcodeEntry = false;
    k.newGoodsEntry = false;
    // The goods list, the history and the quotes below all take a customer, so he has to be known
    // before goods are chosen.
    k.partyBeforeGoods = true;
    k.printsOnSave = false;
    k.checkBooksDiscount = false;

    // The goods come back into the warehouse batch by batch; nothing is held against stock.
    k.takesStock = true;
    k.holdsStock = false;
    k.qtyRefusal = QStringLiteral("数量不能为0或负数！");
    k.discountRefusal = QStringLiteral("打折率错误，重新输入！");
    k.editorOffersAllBatches = true;
    k.editorNewLineOfOne = true;
    k.totalByRoundedTaxPrice = true;
    // A sale returned whole by a deleted return can be returned whole again.
    k.deleteReleaseSql = QStringLiteral("update jxc_lsxsd set ls_th=0,ls_fdmc='' where ls_fdmc=?1");
    k.deleteSeparatesNumber = true;
    k.entryPrintOwnLines = true;
    k.entryPrintPositive = true;

    k.printKind = QStringLiteral("xsth");
    k.editorClass = QStringLiteral("TF_Xsth_Sele");
    k.editorCaption = QStringLiteral("商品信息(销售退货)");
    k.editorPriceLabel = QStringLiteral("退货单价：");
    k.editorPriceName = QStringLiteral("tgsj");
    k.historyTab = QStringLiteral("客户消费该商品记录");
    k.historyDateCaption = QStringLiteral("销售日期");
    k.historyPriceCaption = QStringLiteral("销售单价");
    // The rows come from sales, so their ls_ columns are renamed to the return's th_ names.
    k.historySql = [](const QString& goods, const QString& customer) {
        return CustomerSaleHistorySql(
            QStringLiteral("a.gl_djh,a.ls_dj as th_dj,a.ls_sl as th_sl,a.ls_zje as th_zje"), goods, customer);
    };
    k.historyNumberColumn = QStringLiteral("gl_djh");
    k.quoteSql = [](const QString& goods, const QString& customer) {
        return CustomerQuotesSql(QStringLiteral("b.id"), goods, customer);
    };
    k.pickerClass = QStringLiteral("TF_Xsth_Add");
    k.pickerCaption = QStringLiteral("增加商品(销售退货)");
    k.checkClass = QStringLiteral("TF_Xsth_Check");
    k.pickerAutoPick = true;
    k.pickerGoodsSql = &ReturnPickerGoodsSql;
    k.pickerPriceColumn = QStringLiteral("g_sj");
    k.pickerPriceCaption = QStringLiteral("预设售价");
    k.pickerRankColumn = QStringLiteral("g_xspl");
    // Both forms of ReturnPickerGoodsSql must deliver this column; the one without a warehouse
    // join gives a constant 0, so there the value doesn't tell rows apart.
    k.pickerRowId = QStringLiteral("kc_id");
    k.salePricing = true;
    k.priceRunMode = QStringLiteral("xsth");
    k.pricePickerClass = QStringLiteral("TF_Price");
    k.quickPick = &StageReturnQuickPick;
    return k;
}

}  // namespace

// The static is built at the first call and lives until the program ends, so callers may keep the
// reference.
const DocWindowKind& CustomerReturnKind() {
    static const DocWindowKind k = customerReturnKind();
    return k;
}

QString ReturnPickerGoodsSql(const QString& warehouse, const QString& customer) {
    // With the flag off, the customer and warehouse are ignored: every goods record that passes
    // the two filters is listed with its own g_kc as stock. Otherwise the stock comes from the
    // joined row and the customer's condition narrows the list.
    if (KindFlagOff(ParamXt))
        return QStringLiteral("select *,g_kc as kc_sl,0 as kc_id from jxc_goods where g_jy=0 and g_sn<>'00000000'");
    // The goods lead: the list walks the index of the sales order.
    const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("d"), warehouse);
    // g.condition stands directly before a.g_jy=0, so it must be empty or bring its own closing
    // "and". The three texts go into one arg call, so a percent sign inside one of them isn't
    // taken for a placeholder.
    return QStringLiteral("select a.*,d.kc_sl,d.id as kc_id from %1 where %2a.g_jy=0 and a.g_sn<>'00000000' and %3")
        .arg(g.tables, g.condition, CustomerGoodsCondition(QStringLiteral("a.g_sn"), customer, warehouse));
}

// Stages one piece of the goods for the current operator. The price is taken in rising priority:
// g_sj, then a non-zero price of the customer's level, then a non-empty suggestion from
// GetSalePrice. With g_sj 10, level price 9 and suggestion 8.5 the line gets 8.5; without a
// suggestion 9; with a level price of 0 as well, 10.
void StageReturnQuickPick(const QString& goods, const QString& warehouse, const QString& customer,
                          const QString& date) {
    // Unit, barcode and prices are the goods' own; the batch only gives the production date.
    QString unit, barcode;
    double price = 0;
    double retail = 0;
    {
        db::Query g(&Db());
        g.Open(QStringLiteral("select * from jxc_goods where g_sn=%1").arg(SqlQuote(goods)));
        // When the goods aren't found, unit and barcode stay empty and both prices 0, though a
        // suggestion can still set the selling price.
        if (!g.IsEmpty()) {
            unit = g.FieldByName(QStringLiteral("dw_name")).AsString();
            barcode = g.FieldByName(QStringLiteral("g_sptm")).AsString();
            retail = g.FieldByName(QStringLiteral("g_lsj")).AsFloat();
            price = g.FieldByName(QStringLiteral("g_sj")).AsFloat();
            const QString level = GetKhPriceLevel(customer);
            const QString column = PriceLevelColumn(level);
            // Level 1000 keeps g_sj. The column name is built from the level, so HasField is asked
            // before the field is read.
            if (level != QLatin1String("1000") && g.HasField(column) && g.FieldByName(column).AsFloat() != 0)
                price = g.FieldByName(column).AsFloat();
        }
    }
    const QString suggested = GetSalePrice(customer, goods);
    if (!suggested.isEmpty()) price = suggested.toDouble();
    price = RoundHalfUp(price, AmountDecimals);
    // Takes the earliest production date still in stock in this warehouse, the lower id deciding
    // between equal dates; with none in stock, today's date stands in.
    QString batch = db::ValueToText(Db().scalar(
        QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 order by "
                       "t_scrq,id limit 1"),
        {goods, warehouse}));
    if (batch.isEmpty()) batch = TodayText();
    const double cost = GetAvgCost(goods, warehouse, date.isEmpty() ? TodayText() : date);
    const bool round = StrIsTrue(ParamZjews);
    // The quantity is 1, so a total is the unit value, rounded to ParamJews places only if
    // ParamZjews is on. With ParamJews 1, a price of 12.36 gives a total of 12.4, and 12.36 with
    // the rounding off.
    auto total = [round](double v) {
        return LineArithmetic::Shown(round ? RoundHalfUp(v, ParamJews.toInt()) : v);
    };
    db::Transaction tx(Db());
    // The bound values follow the order of the question marks, not of the columns, since constants
    // stand between them. Quantity and discount rate are 1 and the tax 0, so ts_zje and ts_je get
    // the same total and ts_taxdj equals the price.
    Db().exec(
        QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,t_scrq,ts_je,ts_tax,"
                       "ts_taxdj,ts_taxje,ts_zsl,dw_name,g_sptm,ts_cbj,ts_zcb,ts_zhdj,ts_lsj,t_zp,ts_note) "
                       "values (?,?,1,?,1,?,?,?,0,?,0,1,?,?,?,?,1,?,'','')"),
        {goods, price, total(price), CurOperatorName, batch, total(price), price, unit, barcode,
         LineArithmetic::Shown(cost), total(cost), retail});
    tx.commit();
}
