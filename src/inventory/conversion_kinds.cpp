/*
 * Describes the two goods conversions, splitting one item into products and bundling components
 * into one item, as settings for the general document window. conversionKind builds both from the
 * same base and differs where goods flow in opposite directions: components leave stock and are
 * limited by it, products enter and take quantity, cost and batch from the source. The queries and
 * proposals are stored as functions and run later, when the window needs them. The split proposals
 * depend on a reader registered with SetSplitSourceReader, which supplies the source as it
 * currently stands.
 */
#include "inventory/conversion_kinds.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/display_formats.h"
#include "documents/doc_window_kind.h"
#include "inventory/stock_kinds.h"
#include "posting/goods_ledger.h"

#include <utility>

namespace {

// Both conversions use the split kind's warehouse binding, so bundles are restricted in the same
// way. It calls SplitKind(), so it must not run while that kind is being built, as this would
// enter the initialisation of the same static again. Storing the queries as lambdas in
// conversionKind avoids that.
QString cfkbBinding(const char* alias) {
    return OperatorWarehouseBinding(QLatin1String(alias), KindWarehouseBound(SplitKind()));
}

// The pending headers of a kind whose goods contain the key.
QString conversionPendingSql(const char* header, const char* p, const QString& key) {
    // The prefix p turns one text into the query for either table: "kb_" gives a.kb_cbj*a.kb_sl,
    // so a unit cost of 12.5 and a quantity of 4 show a total of 50. The inner joins drop a header
    // whose goods, warehouse or handler has no row.
    QString sql = QStringLiteral(
                      "select a.*,a.%2cbj*a.%2sl as "
                      "zje,b.g_name,b.g_jm,b.dw_name,b.gg_name,b.color_name,c.ck_name,d.u_name "
                      "from %1 a join jxc_goods b on a.g_sn=b.g_sn join jxc_ckxx c on a.ck_sn=c.ck_sn join "
                      "jxc_user d on "
                      "a.u_sn=d.u_sn where a.%2status=0")
                      .arg(QLatin1String(header), QLatin1String(p)) +
                  cfkbBinding("c");
    // An empty key adds no condition and lists all pending headers the binding admits. Otherwise
    // the quoted key is tried against name, g_jm, goods number and specification, and one match is
    // enough.
    if (!key.isEmpty())
        sql +=
            QStringLiteral(" and (b.g_name like %1 or b.g_jm like %1 or b.g_sn like %1 or b.gg_name like %1)")
                .arg(SqlQuoteContains(key));
    return sql + QStringLiteral(" order by a.gl_djh");
}

// Lines come in the order of their ids. The left join keeps a line whose warehouse has no row,
// while a line without its goods row is dropped.
QString conversionLinesSql(const char* lines, const QString& number) {
    return QStringLiteral(
               "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,c.ck_name from %1 a join "
               "jxc_goods "
               "b on a.g_sn=b.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.gl_djh=%2 order by a.id")
        .arg(QLatin1String(lines), SqlQuote(number));
}

// Active goods with a stock row in the warehouse, the goods converted left out. The goods id
// first: the picker opens with the searched columns and reads the rest as rows show. The goods
// lead, so that the rest of the rows shown is read by their ids and the list walks the goods'
// rank; led by the warehouse's stock rows, the engine read them all for a screen of rows.
QString componentGoodsSql(const QString& warehouse, const QString&) {
    // The condition is appended with "and", so the text from StockGoodsSql must end inside its
    // where clause. SelectedKey is read when the text is built and must hold the converted goods
    // at that moment.
    return StockGoodsSql(warehouse) + QStringLiteral(" and a.g_sn<>%1").arg(SqlQuote(SelectedKey));
}

// Every active goods, with or without stock, the source left out (the goods id first, as above).
QString productGoodsSql(const QString&, const QString&) {
    // The stock comes from the goods row itself, under the name kc_sl, and the cost is given as 0;
    // the price for a product is proposed by proposePrice instead. Both parameters are unused but
    // needed, because pickerGoodsSql takes this function and componentGoodsSql alike.
    return QStringLiteral(
               "select "
               "a.id,a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,a.g_sccs,"
               "a.g_cgpl,a.gc_sn,a.g_kc as kc_sl,0 as kc_cbj from jxc_goods a where a.g_jy=0 and "
               "a.g_sn<>'00000000' "
               "and a.g_sn<>%1")
        .arg(SqlQuote(SelectedKey));
}

// The field names must match the result columns of conversionPendingSql. Prefix and date are
// joined, so "kb_" and "kbrq" name kb_kbrq; zje carries no prefix because the query calculates it
// under that name.
std::vector<DocListColumn> conversionColumns(const QString& p, const QString& date,
                                             const QString& goodsCaption) {
    return {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
            {p + date, QStringLiteral("开单日期"), 85},
            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), goodsCaption, 140},
            {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
            {p + QStringLiteral("cbj"), QStringLiteral("成本价"), 70},
            {p + QStringLiteral("sl"), QStringLiteral("数量"), 70},
            {QStringLiteral("zje"), QStringLiteral("总金额"), 90},
            {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
            {p + QStringLiteral("note"), QStringLiteral("备注"), 160}};
}

// Unlike in the header list, the total here is a stored column of the line and therefore takes the
// prefix, as in cf_zje.
std::vector<DocListColumn> conversionLineColumns(const QString& p, const QString& warehouseCaption) {
    return {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
            {p + QStringLiteral("dj"), QStringLiteral("单价"), 70},
            {p + QStringLiteral("sl"), QStringLiteral("数量"), 70},
            {p + QStringLiteral("zje"), QStringLiteral("总金额"), 90},
            {QStringLiteral("ck_name"), warehouseCaption, 90},
            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85}};
}

DocWindowKind conversionKind(bool bundle) {
    // The base settings come first, and what follows overrides them. A setting not assigned here
    // keeps its value from StockDocumentKind.
    DocWindowKind k = StockDocumentKind(bundle ? QStringLiteral("KB") : QStringLiteral("CF"));
    // The column prefix shared by header and lines. It has to fit the tables named in the branches
    // below: kb_ for jxc_kbd and jxc_kbsp, cf_ for jxc_cfd and jxc_cfsp.
    const QString p = bundle ? QStringLiteral("kb_") : QStringLiteral("cf_");
    const QString word = bundle ? QStringLiteral("捆绑") : QStringLiteral("拆分");
    k.className = QStringLiteral("TF_Cfkb");
    k.caption = QStringLiteral("商品拆分捆绑");
    k.entryTab = bundle ? QStringLiteral("商品捆绑") : QStringLiteral("商品拆分");
    k.pendingTab = QStringLiteral("待审核") + word + QStringLiteral("单");
    k.pendingListTitle = QStringLiteral("待审核商品") + word + QStringLiteral("单据表");
    k.queryTabCaption = word + QStringLiteral("查询");
    k.docKind = QStringLiteral("cfkb");
    k.pendingDocKind = QStringLiteral("cfkb_sh");
    k.dialogMode = QStringLiteral("cfkb");
    k.callerTag = QStringLiteral("cfkb");
    k.header.warehouse = QStringLiteral("ck_sn");
    k.header.note = p + QStringLiteral("note");
    DocLineMap& l = k.line;
    l.qty = p + QStringLiteral("sl");
    l.price = p + QStringLiteral("dj");
    l.total = p + QStringLiteral("zje");
    l.warehouse = QStringLiteral("ck_sn");
    l.baseQty.clear();
    l.unit.clear();
    l.barcode.clear();
    l.remark.clear();
    k.savedLog = QStringLiteral("增加未审核") + word + QStringLiteral("单");
    k.deletedLog = QStringLiteral("删除商品") + word + QStringLiteral("单：");
    k.askSaveChecked = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“") +
                       word + QStringLiteral("查询”功能中取消审核！");
    k.askSavePending =
        QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + word +
        QStringLiteral("单，可以在“待审核") + word.left(1) + QStringLiteral("\r\n\r\n") + word.mid(1) +
        QStringLiteral("单”面板中，进行修改及审核操作！");
    k.pendingHelp =
        QStringList{QStringLiteral("“待审核”的商品") + word + QStringLiteral("单只有变成“已审核”状态后，"),
                    QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                    QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
    k.qtyRefusal = QStringLiteral("数量不能为0或负数！");
    k.barcodeEntry = false;
    if (bundle) {
        // Components leave their batches: the editor holds each against its batch.
        k.takesStock = true;
        k.holdsStock = true;
        k.stockAlwaysRefuses = true;
        k.stockRefusal = QStringLiteral("被捆绑商品的数量不能大于库存数量！");
        k.stockQuestion = k.stockRefusal;
        k.autoStockRefusal = QStringLiteral("被捆绑商品的数量不不足，不能添加！");
        // A component is valued at GetAvgCost for its goods, warehouse and document date; the last
        // two arguments do not affect the price.
        k.proposePrice = [](const QString& goods, const QString& warehouse, const QDate& date, const QString&,
                            double) { return GetAvgCost(goods, warehouse, DateText(date)); };
        k.pickerGoodsSql = &componentGoodsSql;
        // A goods item with two stock rows in the warehouse is listed twice.
        k.pickerRowId = QStringLiteral("kc_id");
        k.pickerClass = QStringLiteral("TF_Cfkb_Add2");
        k.pickerCaption = QStringLiteral("增加商品(捆绑商品)");
        k.editorClass = QStringLiteral("TF_Cfkb_Sele2");
        k.editorCaption = QStringLiteral("商品信息(商品捆绑)");
        k.editorPriceLabel = QStringLiteral("捆绑成本：");
        k.pickerWarehouseBoxCaption = QStringLiteral("出库仓库：");
        // The bundle's cost follows its components.
        k.pendingTotals = [](const QString& number) {
            // Component totals of 30 and 20 with a bundle quantity of 4 give a unit cost of 12.5.
            // A quantity that is not above 0 divides by 1 instead, and a bundle without lines gets
            // cost 0. The condition on kb_status keeps the cost of a bundle that is no longer
            // pending unchanged.
            Db().exec(
                QStringLiteral("update jxc_kbd set kb_cbj=(select ifnull(sum(kb_zje),0) from jxc_kbsp where "
                               "gl_djh=?1)/(case when kb_sl>0 then kb_sl else 1 end) where gl_djh=?1 and "
                               "kb_status=0"),
                {number});
        };
        k.pendingSql = [](const QString& key) { return conversionPendingSql("jxc_kbd", "kb_", key); };
        k.pendingLinesSql = [](const QString& n) { return conversionLinesSql("jxc_kbsp", n); };
        k.pendingColumns = conversionColumns(p, QStringLiteral("kbrq"), QStringLiteral("捆绑成的商品"));
        k.pendingLineColumns = conversionLineColumns(p, QStringLiteral("出库仓库"));
    } else {
        // Products enter the warehouse, so no stock is taken or held for them.
        k.takesStock = false;
        k.holdsStock = false;
        // A product's quantity is the coefficient times the split quantity, its cost the
        // source's average cost over the coefficient, its batch the source's.
        k.proposeQty = [] {
            // A coefficient of 12 and a split quantity of 3 propose 36 pieces. With a source cost
            // of 60 each piece is proposed at 5, so 36 pieces carry 180, the same value as the 3
            // source units.
            const SplitSource s = CurrentSplitSource();
            return s.coefficient * s.qty;
        };
        k.proposeBatchDate = [] { return CurrentSplitSource().batchDate; };
        k.proposePrice = [](const QString& goods, const QString&, const QDate&, const QString&, double) {
            const SplitSource s = CurrentSplitSource();
            // The test avoids a division by zero. Without a coefficient the price falls back to
            // g_pjjj of the product itself.
            if (s.coefficient != 0) return s.cost / s.coefficient;
            return Db()
                .scalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?1"), {goods})
                .toDouble();
        };
        k.pickerGoodsSql = &productGoodsSql;
        // productGoodsSql reads the goods table without joining stock rows, so it needs no
        // separate row id as the bundle's picker does.
        k.pickerOncePerGoods = true;
        k.pickerClass = QStringLiteral("TF_Cfkb_Add");
        k.pickerCaption = QStringLiteral("增加商品(拆分商品)");
        k.pickerCountCaption = QStringLiteral("商品数：");
        k.pickerStagedCountCaption = QStringLiteral("商品数：");
        k.editorClass = QStringLiteral("TF_Cfkb_Sele");
        k.editorCaption = QStringLiteral("商品信息(商品拆分)");
        k.editorPriceLabel = QStringLiteral("拆分成本：");
        k.lineWarehouseCaption = QStringLiteral("入库仓库：");
        k.pendingSql = [](const QString& key) { return conversionPendingSql("jxc_cfd", "cf_", key); };
        k.pendingLinesSql = [](const QString& n) { return conversionLinesSql("jxc_cfsp", n); };
        k.pendingColumns = conversionColumns(p, QStringLiteral("cfrq"), QStringLiteral("被拆分商品"));
        k.pendingLineColumns = conversionLineColumns(p, QStringLiteral("入库仓库"));
    }
    k.pendingListFormats = {{p + QStringLiteral("cbj"), true}, {p + QStringLiteral("sl"), false},
                            {QStringLiteral("zje"), true}};
    return k;
}
}  // namespace

// An empty parameter, "0" and exactly "False" mean that a conversion stays pending after saving;
// any other text, such as "1" or "True", means that it is checked at once.
bool ConversionChecksOnSave() {
    return !(ParamShdj.isEmpty() || ParamShdj == QLatin1String("0") || ParamShdj == QLatin1String("False"));
}

// Built on the first call and shared from then on, so callers can keep the reference. Settings
// computed while building stay fixed, whereas the stored functions read SelectedKey and the split
// source anew when they run.
const DocWindowKind& SplitKind() {
    static const DocWindowKind k = conversionKind(false);
    return k;
}

const DocWindowKind& BundleKind() {
    static const DocWindowKind k = conversionKind(true);
    return k;
}

namespace {

// Held inside a function so that it exists on first use, whatever the order in which static
// objects of other source files are initialised.
std::function<SplitSource()>& splitSourceReader() {
    static std::function<SplitSource()> reader;
    return reader;
}
}  // namespace

// Replaces the previous reader, so one source is active at a time. Whatever the reader captures
// must stay alive until it is replaced; passing an empty function removes it.
void SetSplitSourceReader(std::function<SplitSource()> reader) {
    splitSourceReader() = std::move(reader);
}

// Asks the reader on each call and caches nothing, so a quantity or coefficient changed meanwhile
// enters the next proposal. Without a reader the result is a default SplitSource, which avoids
// calling an empty std::function, as that would throw.
SplitSource CurrentSplitSource() {
    const auto& reader = splitSourceReader();
    return reader ? reader() : SplitSource{};
}
