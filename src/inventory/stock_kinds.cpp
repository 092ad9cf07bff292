/*
 * Describes the transfer, loss and overflow documents as DocWindowKind records: captions, column
 * names, messages, list SQL and callbacks. stockKind fills the shared part, transferKind and
 * lossOverflowKind then add to it or overwrite it, and the three public accessors each build their
 * record once and hand out the same constant reference. The functions at the end work out the
 * prices and amounts of the lines, the transfer's steered by parameters that are read at each
 * call.
 */
#include "inventory/stock_kinds.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "documents/doc_window_kind.h"
#include "inventory/stock_query_tab.h"
#include "posting/goods_ledger.h"

namespace {

// The stock documents' pending list offers only the check and the delete on its menu.
QStringList stockPendingMenu() {
    // An empty string keeps the place of an entry that is not offered, so the order and the number
    // of the five must stay.
    return {QStringLiteral("审核单据(&Y)"), QString(), QStringLiteral("删除单据(&Z)"), QString(), QString()};
}

// The warehouse binding of the lists, on the joined warehouse (alias).
QString binding(const DocWindowKind& k, const QString& alias) {
    // The result is appended straight after a finished where condition, so it has to be empty or
    // bring its own leading " and".
    return OperatorWarehouseBinding(alias, KindWarehouseBound(k));
}

// Active goods with a stock row in the warehouse, with its stock, cost and the row's id; the
// goods lead or the stock rows, so that the list walks the index of its order. The id is the
// leading table's, by which the rest of a row is read.
QString stockSql(const QString& warehouse, bool goodsLead) {
    // The column list names the aliases a for the goods and b for the stock rows, so both joins
    // below have to supply exactly these. kc_id is selected in either form, because the leading id
    // is the goods' in one and the stock row's in the other.
    const QString columns = QStringLiteral(
        "a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,a.g_sccs,a.g_cgpl,a.gc_sn,"
        "b.kc_sl,b.kc_cbj,b.id as kc_id");
    if (goodsLead) {
        const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), warehouse);
        // The join's condition stands directly before a.g_jy=0, so it has to be empty or end with
        // its own "and".
        return QStringLiteral("select a.id,%1 from %2 where %3a.g_jy=0 and a.g_sn<>'00000000'")
            .arg(columns, g.tables, g.condition);
    }
    const GoodsStockJoin g = StockRowsWithGoods(QStringLiteral("b"), warehouse);
    return QStringLiteral("select b.id,%1 from %2 where %3a.g_jy=0 and a.g_sn<>'00000000'")
        .arg(columns, g.tables, g.condition);
}

// The unnamed second parameter is there only to fit the signature of pickerGoodsSql; the same
// holds for stockRowsSql.
QString stockGoodsSql(const QString& warehouse, const QString&) {
    return StockGoodsSql(warehouse);
}

QString stockRowsSql(const QString& warehouse, const QString&) {
    return stockSql(warehouse, false);
}

}  // namespace

QString StockGoodsSql(const QString& warehouse) {
    return stockSql(warehouse, true);
}

namespace {

// What every stock document kind shares.
DocWindowKind stockKind(const QString& prefix) {
    DocWindowKind k;
    k.doc = FindDocumentKind(prefix);
    k.prefix = prefix;
    k.printLinePrefix = prefix;
    k.key = QStringLiteral("gl_djh");
    k.handlerFlag = QStringLiteral("u_kc");
    k.header.handler = QStringLiteral("u_sn");
    k.header.operatorName = QStringLiteral("a_name");
    // Holds the address and not the value, so a kind that is built only once still sees a later
    // change of the parameter.
    k.warehouseBinding = &ParamCgyh;
    k.priceScope = QStringLiteral("kc");
    k.pendingDateCaption = QStringLiteral("更改日期");
    k.dateDialogClass = QStringLiteral("TF_ModiDate");
    k.dateDialogRenames = true;
    k.hasSecondStage = false;
    k.fixedSettleMode = 1;
    k.newGoodsEntry = false;
    k.printsOnSave = false;
    k.checkBooksDiscount = false;
    k.takesStock = true;
    k.qtyRefusal = QStringLiteral("数量必须大于0，重新输入！");
    // The default for the stock kinds, led by the goods; transferKind replaces it with the list
    // led by the stock rows.
    k.pickerGoodsSql = &stockGoodsSql;
    // A goods item with two stock rows in the warehouse is listed twice.
    k.pickerRowId = QStringLiteral("kc_id");
    k.askCheckAll =
        QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    DocLineMap& l = k.line;
    // Clears the line fields that the stock documents go without. The quantity, price and total
    // columns are named afterwards by transferKind and lossOverflowKind.
    for (QString* c : {&l.amount, &l.taxRate, &l.taxPrice, &l.taxAmount, &l.discount, &l.received, &l.orderLink,
                       &l.orderLineLink})
        c->clear();
    // A prefix without a document entry leaves k.doc null. The kind is returned all the same, with
    // its tables, status columns, check right and title at their defaults.
    if (k.doc) {
        k.status = k.doc->statusColumn;
        k.checker = k.doc->checkerColumn;
        k.checkDate = k.doc->checkDateColumn;
        k.headerTable = k.doc->header;
        k.lineTable = k.doc->lines;
        k.header.date = k.doc->dateColumn;
        k.checkRight = k.doc->checkRight;
        k.title = k.doc->title;
        k.printKind = k.doc->printKind;
    }
    return k;
}

QString transferPendingSql(const QString& key) {
    // transferKind stores only the address of this function and must not call it: TransferKind
    // would then be entered again while its static is still being initialised, which C++ leaves
    // undefined.
    const DocWindowKind& k = TransferKind();
    // The warehouse table is joined twice, b for the warehouse the goods leave and c for the one
    // that receives them. The joins are inner ones, so a document whose warehouse or handler has
    // no row is not listed.
    QString sql = QStringLiteral(
        "select a.*,b.ck_name as dcck,c.ck_name as drck,d.u_name from jxc_kcdbd a join jxc_ckxx b on a.ck_out=b.ck_sn "
        "join jxc_ckxx c on a.ck_in=c.ck_sn join jxc_user d on a.u_sn=d.u_sn where a.db_status=0");
    // The operator's binding is put on the out warehouse alone; the receiving one plays no part in
    // which documents are listed.
    sql += binding(k, QStringLiteral("b"));
    if (!key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or a.db_note like %1 or a.ck_out like %1 or a.ck_in like %1 or b.ck_jm like "
                   "%1 or b.ck_name like %1 or c.ck_jm like %1 or c.ck_name like %1)")
                   .arg(SqlQuoteContains(key));
    return sql + QStringLiteral(" order by a.gl_djh,a.id");
}

QString transferLinesSql(const QString& number) {
    return QStringLiteral(
               "select a.*,b.g_name,b.gg_name,b.color_name,b.g_sccs from jxc_dbsp a join jxc_goods b on a.g_sn=b.g_sn "
               "where a.gl_djh=%1 order by a.id")
        .arg(SqlQuote(number));
}

DocWindowKind transferKind() {
    DocWindowKind k = stockKind(QStringLiteral("DB"));
    k.className = QStringLiteral("TF_Kcdb");
    k.caption = QStringLiteral("库存调拨");
    k.entryTab = QStringLiteral("库存调拨单");
    k.pendingTab = QStringLiteral("待审核调拨单");
    k.pendingMenu = stockPendingMenu();
    k.queryTabCaption = QStringLiteral("库存调拨查询");
    k.docKind = QStringLiteral("kcdb");
    k.pendingDocKind = QStringLiteral("kcdbsh");
    k.dialogMode = QStringLiteral("kcdb");
    k.callerTag = QStringLiteral("kcdb");
    k.warehouseLabel = QStringLiteral("调出仓库：");
    k.inWarehouseLabel = QStringLiteral("调入仓库：");
    k.dateLabel = QStringLiteral("调拨日期：");
    k.addGoodsCaption = QStringLiteral("添加商品(F2)");
    // The header's ordinary warehouse is the one the goods leave. The receiving one goes into
    // inWarehouse, which stockKind does not set.
    k.header.warehouse = QStringLiteral("ck_out");
    k.header.note = QStringLiteral("db_note");
    k.inWarehouse = QStringLiteral("ck_in");
    DocLineMap& l = k.line;
    l.qty = QStringLiteral("db_sl");
    l.price = QStringLiteral("db_dj");
    l.total = QStringLiteral("db_zje");
    l.baseQty = QStringLiteral("db_zsl");
    l.salePrice = QStringLiteral("db_sj");
    l.remark.clear();
    k.savedLog = QStringLiteral("增加未审核库存调拨单");
    k.deletedLog = QStringLiteral("删除库存调拨单：");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”功能中取消审核！");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调\r\n\r\n"
        "拨单”面板中，进行修改及审核操作！");
    k.pendingHelp = QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的调拨单只有变成“已审核”状态后，"),
                                QStringLiteral("才能使库存量发生变化。“已审核”状态的单据"),
                                QStringLiteral("不允许再修改，“待审核”的允许修改。")};
    k.noLinesRefusal = QStringLiteral("没有调拨商品，不能保存！");
    k.warehouseRefusal = QStringLiteral("请选择调出仓库！");
    k.inWarehouseRefusal = QStringLiteral("请选择调入仓库！");
    k.sameWarehouseRefusal = QStringLiteral("调出仓库与调入仓库不能相同！");
    k.stockRefusal = QStringLiteral("调拨数量不能大于库存数量，重新输入！");
    k.stockQuestion = QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?");
    k.scanStockQuestion = QStringLiteral("库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?");
    k.proposePrice = &ProposeTransferPrice;
    // Evaluated at each call, so a change of ParamDbdj takes effect although the kind itself is
    // built once. TransferLineAmount makes the same test, and the two have to agree on which price
    // the amount is based.
    k.amountBySalePrice = [] { return ParamDbdj == QLatin1String("1"); };
    k.editorClass = QStringLiteral("TF_Kcdb_Sele");
    k.editorCaption = QStringLiteral("商品信息(库存调拨)");
    k.editorPriceLabel = QStringLiteral("单价：");
    k.pickerClass = QStringLiteral("TF_Kcdb_Add");
    k.pickerCaption = QStringLiteral("增加商品(库存调拨)");
    k.pickerCountCaption = QStringLiteral("商品数");
    // The stock rows as the warehouse holds them; a class's goods by code, the newest codes first.
    k.pickerGoodsSql = &stockRowsSql;
    // kc_id is the leading table's own id in stockRowsSql. The order and the choice of SQL belong
    // together: if the goods led instead, this order would no longer follow the leading table.
    k.pickerFlatOrder = QStringLiteral("kc_id");
    k.pickerClassOrder = QStringLiteral("g_sn");
    k.pickerClassDescending = true;
    k.barcodeSwitchKey = QStringLiteral("T");
    k.pickerStagedCountCaption = QStringLiteral("商品数:");
    k.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    k.lineImportClass = QStringLiteral("TF_Kcdb_Import");
    // dcck and drck are the aliases transferPendingSql gives to the two warehouse names; renaming
    // one there means renaming it here.
    k.pendingColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                        {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期"), 85},
                        {QStringLiteral("dcck"), QStringLiteral("调出仓库"), 100},
                        {QStringLiteral("drck"), QStringLiteral("调入仓库"), 100},
                        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                        {QStringLiteral("db_note"), QStringLiteral("备注"), 200}};
    // dw_name comes from the transfer line itself (a.*), since transferLinesSql takes no unit from
    // the goods. A line thus shows the unit stored with it, which may differ from the goods' main
    // unit.
    k.pendingLineColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
                            {QStringLiteral("db_dj"), QStringLiteral("单价"), 70},
                            {QStringLiteral("db_sj"), QStringLiteral("售价"), 70},
                            {QStringLiteral("db_sl"), QStringLiteral("数量"), 70},
                            {QStringLiteral("db_zje"), QStringLiteral("总金额"), 90},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
                            {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
                            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}};
    k.pendingSql = &transferPendingSql;
    k.pendingLinesSql = &transferLinesSql;
    k.queryTab = [](QWidget* parent) -> QWidget* { return NewTransferQueryTab(parent); };
    return k;
}

// ---- loss and overflow

QString lossOverflowPendingSql(const QString& key) {
    // The loss kind stands for both document types here, as both take their warehouseBinding from
    // stockKind.
    const DocWindowKind& k = LossKind();
    // Builds one half of the union. Both halves must give the same columns in the same order, so
    // the overflow's date and note appear under the loss's names: "jxc_byd" with "by_" selects
    // a.by_byrq as bs_bsrq and a.by_note as bs_note, where a.by_status=0. The caption becomes
    // djlx, which tells the two types apart in the list.
    auto part = [&k, &key](const char* h, const char* p, const char* caption) {
        QString sql = QStringLiteral(
                          "select a.id,a.gl_djh,a.%2%3 as bs_bsrq,a.%2note as bs_note,a.a_name,a.ck_sn,a.u_sn,b.ck_name,"
                          "c.u_name,'%4' as djlx from %1 a join jxc_ckxx b on a.ck_sn=b.ck_sn join jxc_user c on "
                          "a.u_sn=c.u_sn where a.%2status=0")
                          .arg(QLatin1String(h), QLatin1String(p),
                               QLatin1String(p) == QLatin1String("bs_") ? QStringLiteral("bsrq") : QStringLiteral("byrq"),
                               QString::fromUtf8(caption));
        sql += binding(k, QStringLiteral("b"));
        // Both texts go in with a single arg call. With chained calls a search key containing "%2"
        // would itself be taken for a placeholder and replaced.
        if (!key.isEmpty())
            sql += QStringLiteral(" and (a.gl_djh like %1 or a.%2note like %1)").arg(SqlQuoteContains(key), QLatin1String(p));
        return sql;
    };
    // The halves read different tables and carry different djlx values, so union all loses nothing
    // by not looking for duplicates. The order applies to the united rows and therefore names the
    // output column without an alias.
    return part("jxc_bsd", "bs_", "商品报损") + QStringLiteral(" union all ") + part("jxc_byd", "by_", "商品报溢") +
           QStringLiteral(" order by gl_djh");
}

QString lossOverflowLinesSql(const QString& number) {
    // The number alone decides the table: one starting with "BY", in either case, reads the by_
    // columns of jxc_bysp, and every other number reads jxc_bssp. kindOfNumber below makes the
    // same test, so a change to one needs the other.
    const bool overflow = number.left(2).toUpper() == QLatin1String("BY");
    // The values come out twice: as sl, dj, zje and dnote, which the pending grid shows for both
    // types, and under their own names such as by_sl, which the kind's line map uses. The class is
    // left-joined, so a line whose goods have no class row still appears, with an empty gc_name.
    return QStringLiteral(
               "select a.id,a.%1sl as sl,a.%1dj as dj,a.%1zje as zje,a.%1note as dnote,a.t_scrq,a.gl_djh,a.g_sn,a.a_name,"
               "a.%1sl,a.%1dj,a.%1zje,a.%1note,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,c.gc_name from %2 a "
               "join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=%3 "
               "order by a.id")
        .arg(overflow ? QStringLiteral("by_") : QStringLiteral("bs_"),
             overflow ? QStringLiteral("jxc_bysp") : QStringLiteral("jxc_bssp"), SqlQuote(number));
}

// Builds either kind from one description. The prefix p yields the column names, so an overflow
// line maps to by_sl, by_dj, by_zje and by_note and a loss line to bs_sl and so on; window class,
// tabs and tags are the same for both.
DocWindowKind lossOverflowKind(bool overflow) {
    const QString word = overflow ? QStringLiteral("商品报溢") : QStringLiteral("商品报损");
    const QString p = overflow ? QStringLiteral("by_") : QStringLiteral("bs_");
    DocWindowKind k = stockKind(overflow ? QStringLiteral("BY") : QStringLiteral("BS"));
    k.className = QStringLiteral("TF_Bsby");
    k.caption = QStringLiteral("商品报损/报溢");
    k.entryTab = QStringLiteral("报损/报溢");
    k.pendingTab = QStringLiteral("报损/报溢审核");
    k.pendingMenu = stockPendingMenu();
    k.queryTabCaption = QStringLiteral("报损/报溢查询");
    // These tags are shared by losses and overflows, so they cannot tell the two apart. Code that
    // holds only a tag has to go by the document number, through kindOfNumber.
    k.docKind = QStringLiteral("bsby");
    k.pendingDocKind = QStringLiteral("bsby_sh");
    k.dialogMode = QStringLiteral("bsby");
    k.callerTag = QStringLiteral("bsby");
    k.warehouseLabel = QStringLiteral("仓库：");
    k.dateLabel = overflow ? QStringLiteral("报溢日期：") : QStringLiteral("报损日期：");
    k.addGoodsCaption = QStringLiteral("添加商品(F2)");
    k.header.warehouse = QStringLiteral("ck_sn");
    k.header.note = p + QStringLiteral("note");
    DocLineMap& l = k.line;
    l.qty = p + QStringLiteral("sl");
    l.price = p + QStringLiteral("dj");
    l.total = p + QStringLiteral("zje");
    l.remark = p + QStringLiteral("note");
    // These lines keep no base quantity, unit or barcode of their own; the unit in the pending
    // grid comes from the goods.
    l.baseQty.clear();
    l.unit.clear();
    l.barcode.clear();
    k.savedLog = QStringLiteral("增加未审核") + word + QStringLiteral("单");
    k.deletedLog = QStringLiteral("删除") + word + QStringLiteral("单：");
    k.askSaveChecked =
        QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"
        "报溢单”面板中，进行修改及审核操作！");
    k.pendingHelp = QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的报损报溢单只有变成“已审核”"),
                                QStringLiteral("状态后，才能使库存量发生变化。")};
    k.noLinesRefusal = QStringLiteral("请选择商品！");
    k.warehouseRefusal = QStringLiteral("请选择仓库！");
    k.zeroQtyRefusal = QStringLiteral("数量不能为0，重新输入！");
    // Losses and overflows show the batches but do not hold the quantity against them.
    k.holdsStock = false;
    k.barcodeEntry = false;
    k.fixedTotalDecimals = 2;
    // Date, unit and factor are ignored: the price is the warehouse's cost as it stands now, not
    // at the document's date, and the lines carry no unit to convert to.
    k.proposePrice = [](const QString& goods, const QString& warehouse, const QDate&, const QString&, double) {
        return WarehouseCost(goods, warehouse);
    };
    k.editorClass = QStringLiteral("TF_Bsby_Sele");
    k.editorCaption = QStringLiteral("商品信息(") + word + QStringLiteral(")");
    k.editorPriceLabel = QStringLiteral("单价：");
    k.pickerClass = QStringLiteral("TF_Bsby_Add");
    k.pickerCaption = QStringLiteral("增加商品(") + word + QStringLiteral(")");
    k.pickerCountCaption = QStringLiteral("商品数：");
    k.pickerFlatOrder = QStringLiteral("g_sn");
    k.pickerClassOrder = QStringLiteral("g_sn");
    k.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    k.pendingColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                        {QStringLiteral("bs_bsrq"), QStringLiteral("开单日期"), 85},
                        {QStringLiteral("djlx"), QStringLiteral("单据类型"), 80},
                        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100},
                        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                        {QStringLiteral("bs_note"), QStringLiteral("备注"), 200}};
    k.pendingLineColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
                            {QStringLiteral("dj"), QStringLiteral("单价"), 70},
                            {QStringLiteral("sl"), QStringLiteral("数量"), 70},
                            {QStringLiteral("zje"), QStringLiteral("总金额"), 90},
                            {QStringLiteral("dnote"), QStringLiteral("备注"), 120},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
                            {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100}};
    // The sums and formats use the neutral aliases of lossOverflowLinesSql, so one setting fits
    // both document types.
    k.pendingLineSums = {{QStringLiteral("sl"), false}, {QStringLiteral("zje"), true}};
    k.pendingLineFormats = {{QStringLiteral("dj"), true}, {QStringLiteral("sl"), false}, {QStringLiteral("zje"), true}};
    k.pendingSql = &lossOverflowPendingSql;
    k.pendingLinesSql = &lossOverflowLinesSql;
    // Runs only when a number is asked for. Calling OverflowKind or LossKind directly in this
    // builder would enter a static again during its own initialisation. Any number without "BY" in
    // front, an empty one included, counts as a loss.
    k.kindOfNumber = [](const QString& number) -> const DocWindowKind& {
        return number.left(2).toUpper() == QLatin1String("BY") ? OverflowKind() : LossKind();
    };
    k.queryTab = [](QWidget* parent) -> QWidget* { return NewLossOverflowQueryTab(parent); };
    return k;
}

}  // namespace

// Returns a separate copy for the caller to complete: class name, tabs, header and line columns
// and the pending lists' SQL still have to be set.
DocWindowKind StockDocumentKind(const QString& prefix) {
    return stockKind(prefix);
}

const DocWindowKind& TransferKind() {
    // Built on the first call and not at program start, so it does not depend on the order in
    // which globals of other files are initialised. The reference stays valid until the program
    // ends, and texts copied into the record do not change afterwards.
    static const DocWindowKind k = transferKind();
    return k;
}

const DocWindowKind& LossKind() {
    static const DocWindowKind k = lossOverflowKind(false);
    return k;
}

const DocWindowKind& OverflowKind() {
    static const DocWindowKind k = lossOverflowKind(true);
    return k;
}

double UnitSalePrice(const QString& goods, const QString& unit) {
    // An empty unit reads the goods' own row. Any named unit, even the main one's name, is looked
    // up in jxc_goodsdw and has to be listed there.
    const QVariant v = unit.isEmpty()
                           ? Db().scalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?1"), {goods})
                           : Db().scalar(QStringLiteral("select g_sj from jxc_goodsdw where g_sn=?1 and dw_name=?2"),
                                         {goods, unit});
    // A value that holds no number turns into 0, so the caller cannot tell a missing price from a
    // price of 0.
    return v.toDouble();
}

double ProposeTransferPrice(const QString& goods, const QString& warehouse, const QDate& date, const QString& unit,
                            double factor) {
    // The preset price already belongs to the unit, so the factor is not applied, and warehouse
    // and date play no part.
    if (ParamDbdj == QLatin1String("2")) {
        const QVariant v = unit.isEmpty()
                               ? Db().scalar(QStringLiteral("select g_jj from jxc_goods where g_sn=?1"), {goods})
                               : Db().scalar(QStringLiteral("select g_jj from jxc_goodsdw where g_sn=?1 and dw_name=?2"),
                                             {goods, unit});
        return v.toDouble();
    }
    // The cost is that of the main unit: a cost of 2.5 and a unit of 12 propose 30. Rounding comes
    // last, so that its error is not multiplied by the factor.
    return RoundAmount(GetAvgCost(goods, warehouse, date.toString(QStringLiteral("yyyy-MM-dd"))) * factor);
}

double TransferLineAmount(double qty, double price, double salePrice) {
    // With quantity 3, price 10 and sale price 12.5 the amount is 37.5 when ParamDbdj is "1",
    // otherwise 30.
    const double amount = qty * (ParamDbdj == QLatin1String("1") ? salePrice : price);
    // With ParamZjews on and ParamJews "0", 37.5 becomes 38. A ParamJews that is not a number also
    // counts as 0 decimals; with ParamZjews off the product is returned unrounded.
    return StrIsTrue(ParamZjews) ? RoundHalfUp(amount, ParamJews.toInt()) : amount;
}

double WarehouseCost(const QString& goods, const QString& warehouse) {
    // Goods may have two stock rows in a warehouse, and the limit keeps the result to one value.
    // Without a cost the price is 0.
    return Db()
        .scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?2 limit 1"), {goods, warehouse})
        .toDouble();
}
