/*
 * Defines the sales order as a variation of the sale. salesOrderKind() copies SaleKind() and then
 * overrides tables, wording, rights and switches; whatever it leaves alone follows the sale, so a
 * change there reaches the order as well. Three functions are plugged into the kind as callbacks:
 * the line history, the picker's list and the barcode entry. The barcode entry writes an order
 * line directly, while the other two only return SQL.
 */
#include "sales/sales_order_kinds.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/line_arithmetic.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"
#include "posting/stock.h"
#include "sales/sale_kinds.h"

namespace {

// Only the exact texts "0" and "False" mean off. An empty value or "false" counts as on.
bool orderSwitchOff(const QString& flag) {
    return flag == QLatin1String("0") || flag == QLatin1String("False");
}

// The customer's last order lines of the goods (every customer's with the switch off).
QString orderHistory(const QString& goods, const QString& customer) {
    QString byCustomer;
    if (!orderSwitchOff(ParamActivate)) byCustomer = QStringLiteral(" and b.kh_sn=") + SqlQuote(customer);
    // Takes the ten lines entered last, by id and not by order date. Pending orders count too, as
    // the status is not tested, but a line whose number has no header yet is left out by the join.
    // The order's date is returned under the name j_jhrq, as in the sale's history.
    return QStringLiteral(
               "select b.ls_xsrq as j_jhrq,a.* from jxc_xssp a,jxc_xsd b where a.gl_djh=b.gl_djh and "
               "a.g_sn=%1%2 order by a.id desc limit 10")
        .arg(SqlQuote(goods), byCustomer);
}

// Statements 1 and 2 of the sales picker whatever the stock switch says: with the warehouse
// box the goods with a stock row there (any stock), else every goods.
// The goods lead: the list walks the index of its order.
QString orderPickerGoodsSql(const QString& warehouse, const QString&, bool byWarehouse, bool) {
    // The last argument is true when the warehouse box is off. Goods without a stock row then stay
    // in the list, and the second statement turns their missing quantity and row id into 0. The
    // customer and its box are accepted but play no part.
    const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), warehouse, !byWarehouse);
    if (byWarehouse)
        return QStringLiteral("select a.*,b.kc_sl,b.id as kc_id from %1 where %2a.g_jy=0 and a.g_sn<>'00000000'")
            .arg(g.tables, g.condition);
    return QStringLiteral(
               "select a.*,coalesce(b.kc_sl,0) as kc_sl,coalesce(b.id,0) as kc_id from %1 where %2a.g_jy=0 and "
               "a.g_sn<>'00000000'")
        .arg(g.tables, g.condition);
}

// The order's barcode entry: no batch date, no stock test, an auxiliary unit priced from its
// own row and level, one unit issued, the unrounded price as the net amount.
ScanOutcome scanOrderLine(DocHost& host, const QString& barcode, bool refuseDuplicate) {
    const DocWindowKind& kind = host.Kind();
    const QString warehouse = host.EntryWarehouse();
    const QString customer = host.EntryParty();
    const bool aux = StrIsTrue(ParamFzdw);
    // With ParamFzdw on, the barcode may also belong to an auxiliary unit or be one of those in
    // jxc_goodstm.
    QString codes = QStringLiteral("select g_sn from jxc_goods where g_sptm=?1");
    if (aux)
        codes += QStringLiteral(
            " union select g_sn from jxc_goodsdw where g_sptm=?1"
            " union select g_sn from jxc_goodstm where g_sptm=?1");
    // The goods need a stock row in the entry warehouse, and with ParamKc off that row must hold
    // more than zero. If several goods share the barcode, the lowest code is taken.
    const QString goods = db::ValueToText(Db().scalar(
        QStringLiteral(
            "select a.g_sn from (%1) a,jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=?2%2 order by a.g_sn "
            "limit 1")
            .arg(codes, orderSwitchOff(ParamKc) ? QStringLiteral(" and b.kc_sl>0") : QString()),
        {barcode, warehouse}));
    if (goods.isEmpty()) {
        MsgInfo(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
        return ScanOutcome::Refused;
    }
    // Compares the goods and the document number but not the unit, so scanning the same goods by
    // another unit's barcode also counts as a duplicate.
    if (refuseDuplicate && !Db().scalar(QStringLiteral("select g_sn from %1 where g_sn=?1 and %2=?2 limit 1")
                                            .arg(kind.lineTable, kind.key),
                                        {goods, host.EntryNumber()})
                                .isNull()) {
        MsgInfo(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        return ScanOutcome::Duplicate;
    }
    QString unit =
        db::ValueToText(Db().scalar(QStringLiteral("select dw_name from jxc_goods where g_sn=?1"), {goods}));
    double retail =
        Db().scalar(QStringLiteral("select g_lsj from jxc_goods where g_sn=?1"), {goods}).toDouble();
    double price = GetSalePrice(customer, goods).toDouble();
    double factor = 1;
    // Only a barcode found in jxc_goodsdw changes the unit, factor, retail price and price. A
    // barcode from either other table keeps the main unit with factor 1.
    if (aux) {
        db::Statement u(
            Db(), QStringLiteral(
                      "select dw_name,g_zhxs,g_lsj from jxc_goodsdw where g_sn=?1 and g_sptm=?2 limit 1"));
        u.bindAll({goods, barcode});
        if (u.step()) {
            unit = db::ValueToText(u.value(0));
            factor = u.value(1).toDouble();
            retail = u.value(2).toDouble();
            price = UnitLevelPrice(goods, customer, unit);
        }
    }
    const double cost = GetAvgCost(goods, warehouse, host.EntryDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Must be taken before the rounding below: with two decimals, 3.456 is kept here while price
    // becomes 3.46. It feeds ls_je alone; tax and total are worked out from the rounded price.
    const double net = price;
    price = RoundHalfUp(price, AmountDecimals);
    const double rate = ParamTax.toDouble() / 100;
    const bool round = StrIsTrue(ParamZjews);
    // Rounds to ParamJews decimals when ParamZjews is on; otherwise the value goes to Shown() as
    // it is.
    auto amount = [round](double v) {
        return LineArithmetic::Shown(round ? RoundHalfUp(v, ParamJews.toInt()) : v);
    };

    // Claiming the number and inserting the line share one transaction, and the commit comes only
    // after both.
    db::Transaction tx(Db());
    const QString number = host.ClaimEntryNumber();
    // The quantity is one of the scanned unit, and ls_zsl holds it in main units. For a unit of 12
    // with an average cost of 2, ls_zsl is 12, ls_cbj 24 and ls_cbj2 stays 2. At price 10 and tax
    // 13, ls_tax stores 13, ls_taxje is 1.30 and ls_zje 11.30.
    Db().exec(
        QStringLiteral(
            "insert into jxc_xssp (gl_djh,g_sn,a_name,t_zp,ls_sl,ls_cksl,ls_zsl,g_zhxs,dw_name,"
            "g_sptm,ls_dzl,ls_dj,ls_zhje,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zje,ls_lsj,ls_cbj,ls_zcb,"
            "ls_cbj2) values (?,?,?,'',1,1,?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?)"),
        {number, goods, CurOperatorName, factor, factor, unit, barcode, price, price,
         round ? amount(net) : net, ParamTax.toDouble(), RoundHalfUp((1 + rate) * price, AmountDecimals),
         amount(price * rate), amount((1 + rate) * price), retail, LineArithmetic::Shown(cost * factor),
         amount(cost * factor), cost});
    tx.commit();
    return ScanOutcome::Added;
}

DocWindowKind salesOrderKind() {
    // A full copy, so a setting of the sale that does not suit an order has to be reset explicitly
    // below.
    DocWindowKind k = SaleKind();
    k.doc = FindDocumentKind(QStringLiteral("XD"));
    k.prefix = QStringLiteral("XD");
    k.printLinePrefix = k.prefix;
    k.className = QStringLiteral("TF_Spdd");
    k.caption = QStringLiteral("销售订单");
    k.entryTab = k.caption;
    k.pendingTab = QStringLiteral("待审核销售订单");
    k.pendingListTitle.clear();
    k.pendingListPrint = false;
    // The entry grid and its menu as the family has them.
    const DocWindowKind family;
    k.lineSizeCaption = family.lineSizeCaption;
    k.lineColorCaption = family.lineColorCaption;
    k.lineColorShown = family.lineColorShown;
    k.lineTaxSum = family.lineTaxSum;
    k.gridAddCaption = family.gridAddCaption;
    k.gridPrintCaption = family.gridPrintCaption;
    k.callerTag = QStringLiteral("spdd");
    k.dateLabel = QStringLiteral("开单日期：");

    k.headerTable = QStringLiteral("jxc_xsd");
    k.lineTable = QStringLiteral("jxc_xssp");
    DocHeaderMap& h = k.header;
    // No source number, invoice, freight, contract or direct issue; ls_qk is the order's
    // open (0) or delivered (1) mark.
    for (QString* c : {&h.external, &h.invoiceNo, &h.invoiceAmount, &h.freight, &h.packing, &h.payer,
                       &h.contract, &h.direct, &h.discount})
        c->clear();
    h.closed = QStringLiteral("ls_qk");
    h.zeroed = QStringList{QStringLiteral("ls_dhbz")};
    // The order import copies this column into id3 of the receiving line, which ties that line to
    // the order.
    k.line.checkLink = QStringLiteral("id2");

    k.title = QStringLiteral("销售订单");
    k.savedLog = QStringLiteral("增加未审核销售订单");
    k.deletedLog = QStringLiteral("删除商品销售单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售订单，可以在“待审核\r\n\r\n"
        "销售订单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售订单查询”功能中取消审核！");
    k.checkOneQuestion = QStringLiteral("您确定审核选中的单据吗？");
    k.pendingHelp.clear();
    k.checkRight = {QStringLiteral("xsgl"), 16};
    k.deleteRight = {};
    k.addLineRight = {};
    k.dateDialogClass = QStringLiteral("TF_Spdd_Modi");
    k.dateChecksGoods = true;
    k.newGoodsEntry = false;
    k.setDiscountLine = nullptr;
    k.checkBooksDiscount = false;

    // An order takes nothing out of stock and asks nothing about it.
    k.takesStock = false;
    k.holdsStock = false;
    k.stockPickAsksDuplicate = false;
    k.zeroStockRefusal.clear();
    k.autoStockRefusal.clear();
    // Hooks the sale sets come along with the copy; clearing them keeps its save and check
    // questions from being asked for an order.
    k.saveGuard = nullptr;
    k.checkQuestion = nullptr;
    k.scanLine = &scanOrderLine;
    k.unitPriceByLevel = true;

    k.printKind = QStringLiteral("spdd");
    k.printStyleParam = nullptr;
    k.printStyleKind.clear();
    k.editorClass = QStringLiteral("TF_Spdd_Sele");
    k.editorCaption = QStringLiteral("商品信息(销售订单)");
    k.historySql = &orderHistory;
    k.pickerClass = QStringLiteral("TF_Spdd_Add");
    k.pickerCaption = QStringLiteral("增加商品(销售订单)");
    // An order's date is the day alone.
    k.dateWithTimeParam = nullptr;
    k.checkClass.clear();
    k.lineImportClass = QStringLiteral("TF_Spdd_Import");
    // An order does not import other orders, so the import window is cleared together with its
    // tables, parameter and line link.
    k.orderImportClass.clear();
    k.ordersTable.clear();
    k.ordersLineTable.clear();
    k.orderImportParam = nullptr;
    k.line.orderLineLink.clear();
    k.contractRunMode = QStringLiteral("0");
    // No gifts on an order.
    k.giftMark.clear();
    k.giftEditorClass.clear();
    k.giftPickerClass.clear();
    k.pickerAutoPick = false;
    k.pickerReceivedExpr = QStringLiteral("ts_sl");
    // Has to keep the parameter list the picker calls with, which is why orderPickerGoodsSql()
    // takes two values it ignores.
    k.pickerListSql = &orderPickerGoodsSql;
    k.priceRunMode = QStringLiteral("spdd");
    return k;
}

}  // namespace

// Built on first use, which also calls SaleKind() at that moment, so the order in which files
// initialise their globals does not matter. Callers share this one object.
const DocWindowKind& SalesOrderKind() {
    static const DocWindowKind k = salesOrderKind();
    return k;
}
