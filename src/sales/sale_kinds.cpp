/*
 * Describes the sale to the shared document windows and supplies the sale's own rules. SaleKind
 * holds captions, table and column names, window names and function pointers; the shared code
 * reads these and calls back into the functions below. SaleSaveGuard checks stock and prepayment
 * on saving, SalePrepaymentAllows repeats the prepayment test on checking, and ScanSaleLine turns
 * a barcode into a stored line. The remaining functions build SQL for histories, quotes and goods
 * lists. Settings such as ParamKc, which decides on negative stock, steer several of them.
 */
#include "sales/sale_kinds.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/kind_parts.h"
#include "documents/line_arithmetic.h"
#include "documents/party_box.h"
#include "posting/balances.h"
#include "posting/document_posting.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"
#include "posting/stock.h"
#include "platform/db/parted_list.h"

#include <algorithm>

namespace {

DocWindowKind saleKind() {
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("XS"));
    k.prefix = QStringLiteral("XS");
    // Copied from the field set just before, as entryTab is from caption below, so the order of
    // these assignments matters.
    k.printLinePrefix = k.prefix;
    k.className = QStringLiteral("TF_Spxs");
    k.caption = QStringLiteral("商品销售");
    k.entryTab = k.caption;
    k.pendingTab = QStringLiteral("待审核销售单");
    k.docKind = QStringLiteral("spxs");
    k.pendingDocKind = QStringLiteral("spxssh");
    k.dialogMode = QStringLiteral("spxs");
    k.callerTag = QStringLiteral("xs");
    k.handlerFlag = QStringLiteral("u_xs");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("销售日期：");
    k.dueLabel = QStringLiteral("应收金额：");
    k.paidLabel = QStringLiteral("实收金额：");
    k.accountLabel = QStringLiteral("同时选择收款账户：");
    k.accountCaption = QStringLiteral("收款账户：");
    k.addGoodsCaption = QStringLiteral("商品添加(F2)");
    k.pendingListTitle = QStringLiteral("待审核销售单清单");
    k.lineSizeCaption = QStringLiteral("产品规格");
    k.lineColorCaption = QStringLiteral("批准文号");
    k.lineColorShown = false;
    k.lineTaxSum = true;
    k.gridAddCaption = QStringLiteral("增加商品(&V)");
    k.gridPrintCaption = QStringLiteral("打印单据(&X)");

    // SaleSaveGuard, SalePrepaymentAllows, CustomerSaleHistorySql and ScanSaleLine also write
    // these table names directly into their SQL, so a change here alone does not reach them.
    k.headerTable = QStringLiteral("jxc_lsxsd");
    k.lineTable = QStringLiteral("jxc_lsxssp");
    k.key = QStringLiteral("gl_djh");
    k.status = QStringLiteral("ls_status");
    k.checker = QStringLiteral("ls_checker");
    k.checkDate = QStringLiteral("ls_chkrq");
    DocHeaderMap& h = k.header;
    // This assignment replaces the whole header map, so it has to come before the single columns
    // set below.
    h = PrefixedHeaderMap(QStringLiteral("ls_"), QStringLiteral("ls_xsrq"), QStringLiteral("kh_sn"));
    h.discount = QStringLiteral("ls_yhje");
    h.external = QStringLiteral("gl_djh2");
    h.freight = QStringLiteral("ls_yf");
    h.packing = QStringLiteral("ls_bzf");
    h.payer = QStringLiteral("ls_yffs");
    h.contract = QStringLiteral("ht_sn");
    h.direct = QStringLiteral("ls_qk");
    h.returned = QStringLiteral("ls_th");
    h.zeroed = QStringList{QStringLiteral("ls_dhbz")};
    DocLineMap& l = k.line;
    // As with the header, the prefixed map comes first and the sale's extra columns are added to
    // it.
    l = PrefixedLineMap(QStringLiteral("ls_"));
    // ScanSaleLine fills this column with 1 when lines count as received at once, otherwise with
    // 0.
    l.received = QStringLiteral("ls_cksl");
    // An imported sales order's lines carry the order line's id; the order closes by them.
    l.orderLineLink = QStringLiteral("id3");
    l.retail = QStringLiteral("ls_lsj");
    // Cost of one unit as sold, while baseCost further down holds the cost of one base unit. With
    // a factor of 12 and a base cost of 2.5, ScanSaleLine stores 30 here and 2.5 there.
    l.cost = QStringLiteral("ls_cbj");
    l.costTotal = QStringLiteral("ls_zcb");
    l.baseCost = QStringLiteral("ls_cbj2");
    l.factor = QStringLiteral("g_zhxs");
    l.discountedTotal = QStringLiteral("ls_zhje");

    k.title = QStringLiteral("商品销售单");
    k.savedLog = QStringLiteral("增加未审核销售单");
    k.deletedLog = QStringLiteral("删除商品销售单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n"
        "售单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp = QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的销售单不会使库存减少，"),
                                QStringLiteral("不影响帐务，且允许修改。“已审核”的单据会影响"),
                                QStringLiteral("帐务，且不允许修改。")};

    // Fills in the party, price and settlement fields; a value for one of them has to be set after
    // this call to last.
    SetCustomerSelling(k);
    k.printStyleParam = &ParamCs010;
    k.secondStageParam = &ParamSpck;
    k.dateWithTimeParam = &ParamCs014;
    k.directCaption = QStringLiteral("本单商品直接出库");
    k.checkRight = {QStringLiteral("xsgl"), 7};
    k.deleteRight = {QStringLiteral("xsgl"), 19};
    k.addLineRight = {QStringLiteral("xsgl"), 18};
    k.dateDialogClass = QStringLiteral("TF_ModiDateXs");
    k.orderImportClass = QStringLiteral("TF_Spxs_ImportDD");
    k.orderImportParam = &ParamCs008;
    k.ordersTable = QStringLiteral("jxc_xsd");
    k.ordersKey = QStringLiteral("gl_djh");
    k.orderImportedColumn = QStringLiteral("ls_qk");
    k.ordersLineTable = QStringLiteral("jxc_xssp");
    k.lineImportClass = QStringLiteral("TF_Spxs_Import");
    k.giftMark = QStringLiteral("(赠品)");
    // The window names in this kind have to match the strings given to RegisterWindow in
    // RegisterSalesWindows.
    k.giftEditorClass = QStringLiteral("TF_Spxs_Sele2");
    k.giftPickerClass = QStringLiteral("TF_Spxs_Add2");
    k.contractRunMode = QStringLiteral("1");
    k.contractAddMode = QStringLiteral("spddadd");
    k.newGoodsEntry = false;
    k.setDiscountLine = &SetXsDiscountLine;

    k.takesStock = true;
    // The refusal is shown when negative stock is not allowed, the question below when it is;
    // ScanSaleLine chooses between them by ParamKc.
    k.stockRefusal = QStringLiteral("库存数量小于销售数量，不能出库！");
    k.stockQuestion = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    k.stockPickAsksDuplicate = true;
    k.zeroStockRefusal = QStringLiteral("库存为零不能销售！");
    k.autoStockRefusal = QStringLiteral("库存数量小于销售数量，不能销售！");
    // These three hooks carry the sale's own rules: the first two return false to stop the save or
    // the check, the third reports its result as a ScanOutcome.
    k.saveGuard = &SaleSaveGuard;
    k.checkQuestion = &SalePrepaymentAllows;
    k.scanLine = &ScanSaleLine;

    k.printKind = QStringLiteral("spxs");
    k.printStyleKind = QStringLiteral("spxs");
    k.editorClass = QStringLiteral("TF_Spxs_Sele");
    k.editorCaption = QStringLiteral("商品信息(商品销售)");
    k.editorPriceLabel = QStringLiteral("参考售价：");
    k.editorPriceName = QStringLiteral("tgsj");
    k.historyTab = QStringLiteral("客户消费该商品记录");
    k.historyDateCaption = QStringLiteral("销售日期");
    k.historyPriceCaption = QStringLiteral("销售单价");
    // Binds the column list, so that the shared code only has to pass goods and customer.
    k.historySql = [](const QString& goods, const QString& customer) {
        return CustomerSaleHistorySql(QStringLiteral("a.*"), goods, customer);
    };
    k.historyNumberColumn = QStringLiteral("gl_djh");
    // Newest quotes first; the gift kind replaces this with a query that starts from the oldest.
    k.quoteSql = [](const QString& goods, const QString& customer) {
        return CustomerQuotesSql(QStringLiteral("b.id desc"), goods, customer);
    };
    k.pickerClass = QStringLiteral("TF_Spxs_Add");
    k.pickerCaption = QStringLiteral("增加商品(商品销售)");
    k.pickerCountCaption = QStringLiteral("商品数：");
    k.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    k.checkClass = QStringLiteral("TF_Spxs_Check");
    k.pickerAutoPick = true;
    k.pickerListSql = &SalePickerGoodsSql;
    k.pickerWarehouseCaption = QStringLiteral("显示当前仓库的商品");
    k.pickerWarehouseBoxByKc = true;
    k.pickerPriceColumn = QStringLiteral("g_sj");
    k.pickerPriceCaption = QStringLiteral("预设售价");
    k.pickerRankColumn = QStringLiteral("g_xspl");
    // The alias that SalePickerGoodsSql gives to the id of the stock row; both its branches have
    // to deliver it.
    k.pickerRowId = QStringLiteral("kc_id");
    k.pickerListGroup = QStringLiteral("查询商品列表");
    k.pickerStagedWidth = 510;
    k.salePricing = true;
    k.priceRunMode = QStringLiteral("spxs");
    k.pricePickerClass = QStringLiteral("TF_Price");
    return k;
}

}  // namespace

// Extends the general customer party with the filter by contact; used for sales and also for the
// date change of customer returns.
DocParty CustomerParty() {
    DocParty p = CustomerDocParty();
    p.filterByContact = true;
    return p;
}

// Sets only the fields listed here and leaves the rest of the kind alone. The settings are stored
// as addresses, not values, because a kind is built once and kept: a setting changed later is
// still seen through the pointer.
void SetCustomerSelling(DocWindowKind& k) {
    k.party = CustomerParty();
    k.paidFollowsDue = &ParamXsje;
    k.warehouseBinding = &ParamCgyh;
    k.priceScope = QStringLiteral("xs");
    k.priceRight = &RightShowSalePrice;
    k.handlerByParty = &ParamXsyh;
    k.settleSide = QStringLiteral("xs");
}

// Lists the last ten sale lines of the goods, newest line first. The text in columns goes into the
// select list unquoted, so it has to be SQL that uses alias a for the lines and b for the sale
// header.
QString CustomerSaleHistorySql(const QString& columns, const QString& goods, const QString& customer) {
    QString byCustomer;
    // With ParamActivate off the customer condition is left out, and the history covers the sales
    // to all customers.
    if (!KindFlagOff(ParamActivate)) byCustomer = QStringLiteral(" and b.kh_sn=") + SqlQuote(customer);
    return QStringLiteral(
               "select b.ls_xsrq as j_jhrq,%3 from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and "
               "a.g_sn=%1%2 order by a.id desc limit 10")
        .arg(SqlQuote(goods), byCustomer, columns);
}

// The order is SQL text and goes in unquoted, while goods and customer are quoted as values. The
// joins are inner ones, so a quote whose user no longer exists in jxc_user is not listed.
QString CustomerQuotesSql(const QString& order, const QString& goods, const QString& customer) {
    return QStringLiteral(
               "select a.g_jj,a.g_sj,b.kb_bjrq as gb_bjrq,b.kb_bj as gb_bj,b.kb_note as gb_note,c.u_name from "
               "jxc_goods a,jxc_khbj b,jxc_user c where a.g_sn=b.g_sn and b.u_sn=c.u_sn and b.g_sn=%1 and "
               "b.kh_sn=%2 order by %3 limit 10")
        .arg(SqlQuote(goods), SqlQuote(customer), order);
}

// Built on the first call and then shared, so the reference stays valid. The gift kind starts as a
// copy of it: a field added to the sale also applies to gifts unless saleGiftKind overrides it.
const DocWindowKind& SaleKind() {
    static const DocWindowKind k = saleKind();
    return k;
}

namespace {

// What the customer has paid ahead: his receivable balance negated.
double prepaidOf(const QString& customer) {
    // The far end date takes in later postings as well, so the balance is not cut off at today.
    const QString balance = GetLedgerBalance(customer, QStringLiteral("kh"), QStringLiteral("0"),
                                             QStringLiteral("9999-12-31"));
    // An empty balance counts as zero. A balance of -500 means 500 paid ahead, and one of 200
    // still owed gives -200.
    return -(balance.isEmpty() ? 0.0 : balance.toDouble());
}

// Returns true when the prepayment covers the amount, and otherwise leaves the decision to the
// user, whose answer is returned.
bool prepaymentAllows(const QString& customer, double outstanding) {
    const double prepaid = prepaidOf(customer);
    // The small tolerance absorbs binary rounding: 0.1 + 0.2 is slightly more than 0.3, and a
    // prepayment of 0.3 still has to cover it.
    if (prepaid >= outstanding - 1e-9) return true;
    return MsgAsk(QStringLiteral("该客户当前的预付款余额为：%1，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？")
                      .arg(db::FormatReal(prepaid)));
}

}  // namespace

// Runs three checks in turn and stops at the first refusal: a stock row for the goods, enough
// quantity in the batch, and the customer's prepayment. Where negative stock is allowed, the two
// stock checks ask the user instead of refusing. The lines are read from the database by number
// and operator, so they have to be stored before this is called.
bool SaleSaveGuard(const SaveGuardContext& c) {
    const bool negativeStock = !KindFlagOff(ParamKc);
    // Every goods needs its stock row in the warehouse; only the first missing one is told.
    db::Statement lines(Db(), QStringLiteral("select b.g_sn,a.g_name||coalesce(b.t_zp,'') from jxc_lsxssp b,jxc_goods a "
                                             "where a.g_sn=b.g_sn and b.gl_djh=?1 and b.a_name=?2 and b.g_sn<>?3 "
                                             "order by b.id"));
    // The goods code used for discount lines is excluded, so such a line needs no stock row.
    lines.bindAll({c.number, CurOperatorName, kDiscountGoods});
    while (lines.step()) {
        const QString goods = db::ValueToText(lines.value(0));
        // A null result means that no stock row exists; a row with quantity zero passes this
        // check.
        if (!Db().scalar(QStringLiteral("select g_sn from jxc_kcsp where ck_sn=?1 and g_sn=?2 limit 1"),
                         {c.warehouse, goods})
                 .isNull())
            continue;
        const QString name = db::ValueToText(lines.value(1));
        if (!negativeStock) {
            MsgInfo(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n不能销售。").arg(name));
            return false;
        }
        if (!MsgAsk(QStringLiteral("当前仓库中商品‘%1’不存在，\r\n\r\n销售将会出现负库存，是否继续？").arg(name)))
            return false;
        // After one agreed question the remaining lines are not looked at, so the user is not
        // asked again for further missing goods.
        break;
    }
    // A production date's quantity above what its batch holds in the warehouse.
    const QString shortGoods = db::ValueToText(Db().scalar(
        QStringLiteral("select a.g_sn from (select g_sn,sum(ls_zsl) as sl,t_scrq from jxc_lsxssp where gl_djh=?1 and "
                       "a_name=?2 and g_sn<>?3 group by g_sn,t_scrq) a,jxc_tkc b where a.g_sn=b.g_sn and "
                       "a.t_scrq=b.t_scrq and a.sl>b.t_sl and b.t_sl>0 and b.ck_sn=?4 order by a.g_sn limit 1"),
        {c.number, CurOperatorName, kDiscountGoods, c.warehouse}));
    // The quantities are summed by goods and production date before they are compared. Two lines
    // of 6 and 5 from a batch holding 10 are reported, although either one alone would fit.
    if (!shortGoods.isEmpty()) {
        if (!negativeStock) {
            MsgInfo(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n不能销售。").arg(shortGoods));
            return false;
        }
        if (!MsgAsk(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n销售将会出现负库存，是否继续？").arg(shortGoods)))
            return false;
    }
    // Only settlement mode 1 with ParamCs001 on needs the prepayment, and only for the part not
    // paid now: with 300 due and 100 paid, 200 must be covered. It comes last, so its question
    // appears only once the stock checks have passed.
    if (c.settleMode == 1 && StrIsTrue(ParamCs001) && !prepaymentAllows(c.party, c.due - c.paid)) return false;
    return true;
}

// The same prepayment rule for a stored sale, with the amount received at checking in place of the
// paid amount given on saving.
bool SalePrepaymentAllows(qint64 headerId, double received) {
    if (!StrIsTrue(ParamCs001)) return true;
    db::Statement h(Db(), QStringLiteral("select ls_jsfs,kh_sn,ls_yfje from jxc_lsxsd where id=?1"));
    h.bind(1, headerId);
    // The step has to come first, since the value can only be read once there is a row. A missing
    // header or another settlement mode raises no objection.
    if (!h.step() || h.value(0).toInt() != 1) return true;
    return prepaymentAllows(db::ValueToText(h.value(1)), h.value(2).toDouble() - received);
}

// Finds the goods for a barcode, works out unit, price, batch and cost, and stores one line of
// quantity 1. The tests that can refuse the scan come before the entry number is claimed, so a
// refused scan claims none and writes nothing.
ScanOutcome ScanSaleLine(DocHost& host, const QString& barcode, bool refuseDuplicate) {
    const DocWindowKind& kind = host.Kind();
    const QString warehouse = host.EntryWarehouse();
    const QString customer = host.EntryParty();
    const bool aux = StrIsTrue(ParamFzdw);
    const bool negativeStock = !KindFlagOff(ParamKc);
    QString codes = QStringLiteral("select g_sn from jxc_goods where g_sptm=?1");
    // With auxiliary units on, the barcodes of units and the additional barcodes count too. The
    // parts share the parameter ?1, so the barcode is bound once.
    if (aux)
        codes += QStringLiteral(" union select g_sn from jxc_goodsdw where g_sptm=?1"
                                " union select g_sn from jxc_goodstm where g_sptm=?1");
    // Goods without a stock row in this warehouse are not found, even if negative stock is
    // allowed. If several goods share the barcode, the lowest goods code is taken, so repeated
    // scans give the same goods.
    const QString goods = db::ValueToText(Db().scalar(
        QStringLiteral("select a.g_sn from (%1) a,jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=?2%2 order by a.g_sn "
                       "limit 1")
            .arg(codes, negativeStock ? QString() : QStringLiteral(" and b.kc_sl>0")),
        {barcode, warehouse}));
    if (goods.isEmpty()) {
        MsgInfo(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
        return ScanOutcome::Refused;
    }
    // Only lines of this document entered by the current operator count as duplicates, and only
    // when the caller asks for the test.
    if (refuseDuplicate &&
        !Db().scalar(QStringLiteral("select g_sn from %1 where g_sn=?1 and %2=?2 and a_name=?3 limit 1")
                         .arg(kind.lineTable, kind.key),
                     {goods, host.EntryNumber(), CurOperatorName})
             .isNull()) {
        MsgInfo(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        return ScanOutcome::Duplicate;
    }

    QString unit;
    double retail = 0;
    double price = 0;
    {
        db::Query g(&Db());
        g.Open(QStringLiteral("select * from jxc_goods where g_sn=%1").arg(SqlQuote(goods)));
        unit = g.FieldByName(QStringLiteral("dw_name")).AsString();
        retail = g.FieldByName(QStringLiteral("g_lsj")).AsFloat();
        price = g.FieldByName(QStringLiteral("g_sj")).AsFloat();
        const QString level = GetKhPriceLevel(customer);
        const QString column = PriceLevelColumn(level);
        // The price of the customer's level replaces the preset one only if its column exists and
        // is not zero. With a preset price of 10 and a level price of 8 the line starts at 8; a
        // level price of 0 leaves 10.
        if (level != QLatin1String("1000") && g.HasField(column) && g.FieldByName(column).AsFloat() != 0)
            price = g.FieldByName(column).AsFloat();
    }
    // Takes the batch with the earliest production date that still has stock, and the lower id
    // among equal dates.
    const QString batch = db::ValueToText(
        Db().scalar(QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 order by "
                                   "t_scrq,id limit 1"),
                    {goods, warehouse}));
    const QString suggested = GetSalePrice(customer, goods);
    // A suggested price goes before both the preset and the level price; an empty suggestion keeps
    // the one found so far.
    if (!suggested.isEmpty()) price = suggested.toDouble();
    double factor = 1;
    if (aux) {
        // If the barcode belongs to an auxiliary unit, that unit brings its own factor, retail
        // price and sale price, which replaces the suggestion above. A barcode found only in
        // jxc_goodstm has no row here and stays with the goods' own unit and factor 1.
        db::Statement u(Db(),
                        QStringLiteral("select dw_name,g_zhxs,g_lsj from jxc_goodsdw where g_sn=?1 and g_sptm=?2 limit 1"));
        u.bindAll({goods, barcode});
        if (u.step()) {
            unit = db::ValueToText(u.value(0));
            factor = u.value(1).toDouble();
            retail = u.value(2).toDouble();
            price = GetUnitSalePrice(customer, goods, unit).toDouble();
        }
    }
    // The factor is the line's quantity in base units: scanning a box of 12 with 10 in stock falls
    // short.
    if (GetStockQty(warehouse, goods).toDouble() < factor) {
        if (!negativeStock) {
            MsgInfo(kind.stockRefusal);
            return ScanOutcome::Refused;
        }
        if (!MsgAsk(kind.stockQuestion)) return ScanOutcome::Refused;
    }
    const double cost = GetAvgCost(goods, warehouse, host.EntryDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Rounded before the amounts are worked out, so that they follow from the price stored in the
    // line.
    price = RoundHalfUp(price, AmountDecimals);
    // The tax setting is a percentage: 13 gives a rate of 0.13, and a price of 10 then a taxed
    // price of 11.3 and a tax amount of 1.3.
    const double rate = ParamTax.toDouble() / 100;
    const bool round = StrIsTrue(ParamZjews);
    // Amounts are rounded to ParamJews decimals only if ParamZjews is on; otherwise they just pass
    // through Shown.
    auto amount = [round](double v) { return LineArithmetic::Shown(round ? RoundHalfUp(v, ParamJews.toInt()) : v); };
    const double issued = kind.linesReceivedAtOnce() ? 1 : 0;

    db::Transaction tx(Db());
    // Claimed within the same transaction that inserts the line, and used for the insert in place
    // of the number read earlier.
    const QString number = host.ClaimEntryNumber();
    // Quantity and ls_dzl are fixed at 1 and the last two columns are empty texts, so the bound
    // values skip these four. A new column needs its place in the column list, the placeholders
    // and the values alike.
    Db().exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_dj,ls_zhje,ls_je,ls_dzl,ls_tax,"
                             "ls_zje,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_zsl,g_zhxs,dw_name,g_sptm,t_scrq,ls_cbj,ls_zcb,"
                             "ls_cbj2,gl_djh2,t_zp) values (?,?,?,1,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','')"),
              {number, goods, CurOperatorName, price, price, amount(price), ParamTax.toDouble(), amount((1 + rate) * price),
               RoundHalfUp((1 + rate) * price, AmountDecimals), amount(price * rate), retail, issued, factor, factor,
               unit, barcode, batch, LineArithmetic::Shown(cost * factor), amount(cost * factor), cost});
    tx.commit();
    return ScanOutcome::Added;
}

// Builds a condition that keeps the goods this customer has already bought. The goods argument is
// an SQL expression such as a.g_sn and goes in unquoted, while customer and warehouse are quoted
// as values.
QString CustomerGoodsCondition(const QString& goods, const QString& customer, const QString& warehouse) {
    // Only sales with status 1 count. An empty warehouse drops that restriction and accepts sales
    // from all warehouses.
    const QString sale =
        QStringLiteral("y.ls_status=1 and y.kh_sn=%1%2")
            .arg(SqlQuote(customer),
                 warehouse.isEmpty() ? QString() : QStringLiteral(" and y.ck_sn=") + SqlQuote(warehouse));
    // A customer of sales as many as a quarter of the goods (the walk-in one) bought most goods:
    // a goods item looks for one sale of its own, by its lines, so that a list in the goods'
    // order finds its rows at once. Those of a customer of few sales are gathered once.
    if (RowsForAShareOfTheGoods(QStringLiteral("select 1 from jxc_lsxsd where kh_sn=?1"), {customer}, 4))
        // Each line meets its sale by the number's key on the server: compared case-blind, the
        // look-up cost a busy shop's walk-in customer three times as much a portion.
        return QStringLiteral("exists (select 1 from jxc_lsxssp x cross join jxc_lsxsd y where x.g_sn=%1 and %2 and %3)")
            .arg(goods,
                 CodesEqual(QStringLiteral("jxc_lsxssp"), QStringLiteral("x.gl_djh"), QStringLiteral("y.gl_djh")),
                 db::FilterOnly(sale));
    // For a customer of few sales the inner query does not depend on the outer row, so one set of
    // goods codes answers for the whole list.
    return QStringLiteral("%1 in (select x.g_sn from jxc_lsxssp x,jxc_lsxsd y where x.gl_djh=y.gl_djh and %2)")
        .arg(goods, sale);
}

// Builds the goods list of the sale picker, leaving out disabled goods. Both branches return the
// goods columns with kc_sl and kc_id, which the picker relies on. The byWarehouse choice matters
// only where negative stock is allowed.
QString SalePickerGoodsSql(const QString& warehouse, const QString& customer, bool byWarehouse, bool byCustomer) {
    QString sql;
    // The goods lead: the list walks the index of its order.
    if (StrIsTrue(ParamKc)) {
        // Goods without a stock row may be listed when the view is not limited to the warehouse;
        // coalesce then gives them quantity 0 and row id 0.
        const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), warehouse, !byWarehouse);
        sql = QStringLiteral("select a.*,coalesce(b.kc_sl,0) as kc_sl,coalesce(b.id,0) as kc_id from %1 where "
                             "%2a.g_jy=0 and a.g_sn<>'00000000'")
                  .arg(g.tables, g.condition);
        // Appended after arg has run, so a percent sign in the customer's code cannot be taken for
        // a place marker. No warehouse is passed: a purchase from any of them counts.
        if (byCustomer) sql += QStringLiteral(" and ") + CustomerGoodsCondition(QStringLiteral("a.g_sn"), customer, QString());
        return sql;
    }
    // Without negative stock only goods with a positive quantity can be sold, so the rest do not
    // appear at all.
    const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), warehouse);
    sql = QStringLiteral("select a.*,b.kc_sl,b.id as kc_id from %1 where %2a.g_jy=0 and a.g_sn<>'00000000' and b.kc_sl>0")
              .arg(g.tables, g.condition);
    // Here the customer's earlier purchases have to come from this same warehouse as well.
    if (byCustomer) sql += QStringLiteral(" and ") + CustomerGoodsCondition(QStringLiteral("a.g_sn"), customer, warehouse);
    return sql;
}
