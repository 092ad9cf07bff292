/*
 * Describes customer loans to the generic document forms. loanKind() fills one record with table
 * and column names, captions, rights, switches and pointers to the functions above it, and
 * LoanKind() builds that record once and hands out the same reference. The forms call back through
 * the pointers for the SQL of their lists, the proposed price and the check before saving.
 * LoanDays stands apart and counts the days a loan has run.
 */
#include "customer/loan_kind.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "customer/loan_form.h"
#include "customer/loan_query_tab.h"
#include "documents/doc_window_kind.h"
#include "documents/party_box.h"
#include "documents/kind_parts.h"
#include "posting/goods_ledger.h"
#include "posting/guards.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

// Asks LoanKind() for the finished record, so it must not run while loanKind() is still filling
// it. The record therefore stores the SQL builders as pointers and calls none of them.
QString loanBinding(const QString& alias) {
    return OperatorWarehouseBinding(alias, KindWarehouseBound(LoanKind()));
}

// Pending loans whose customer or document holds the key.
QString loanPendingSql(const QString& key) {
    // The joins are inner ones: a loan whose customer, warehouse or user row is missing drops out
    // of the list. a.* supplies the header columns, the joins only the names.
    QString sql = QStringLiteral(
        "select a.*,b.kh_name,c.ck_name,d.u_name from jxc_khjh a join jxc_khxx b on a.kh_sn=b.kh_sn join "
        "jxc_ckxx c on "
        "a.ck_sn=c.ck_sn join jxc_user d on a.u_sn=d.u_sn where a.jh_status=0 and a.jh_flag='jh'");
    // Goes in before the key's conditions and the order by, because its text has to extend the
    // where clause.
    sql += loanBinding(QStringLiteral("c"));
    // An empty key adds no condition and lists all pending loans the binding lets through. The
    // brackets around the or-chain matter: without them a matching note would also bring in
    // checked loans and returns. One arg() call fills every %1 with the same quoted pattern.
    if (!key.isEmpty())
        sql += QStringLiteral(
                   " and (b.kh_name like %1 or b.kh_jm like %1 or b.kh_sn like %1 or a.gl_djh like %1 or "
                   "c.ck_name like "
                   "%1 or a.ck_sn like %1 or a.jh_note like %1)")
                   .arg(SqlQuoteContains(key));
    // Highest id first.
    return sql + QStringLiteral(" order by a.id desc");
}

// Lines of one document in id order, with the goods' descriptive columns beside them. A line whose
// goods row is gone does not appear, since the join is an inner one.
QString loanLinesSql(const QString& number) {
    return QStringLiteral(
               "select a.*,b.g_name,b.gg_name,b.dw_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_khjhsp "
               "a join "
               "jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=%1 order by a.id")
        .arg(SqlQuote(number));
}

// Active goods with a stock row in the warehouse.
QString loanGoodsSql(const QString& warehouse, const QString&) {
    // The join asks for a stock row, not for a positive quantity, so goods with kc_sl at 0 are
    // still offered. The second parameter is unnamed and unused; it is there to fit the
    // pickerGoodsSql pointer.
    return QStringLiteral(
               "select "
               "a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,a.g_sccs,"
               "a.g_cgpl,a.gc_sn,a.g_kc,b.kc_sl,b.kc_cbj from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn "
               "and "
               "b.ck_sn=%1 where a.g_jy=0 and a.g_sn<>'00000000'")
        .arg(SqlQuote(warehouse));
}

// Proposes the average cost in the warehouse on the document date as the line's price, which is
// why the editor labels the price as a cost. The fourth and fifth arguments play no part in it.
double loanCost(const QString& goods, const QString& warehouse, const QDate& date, const QString&, double) {
    return GetAvgCost(goods, warehouse, date.toString(QStringLiteral("yyyy-MM-dd")));
}

// A name typed over the chosen customer is no customer; then the batches must allow it.
bool loanSaveGuard(const SaveGuardContext& c) {
    // The typed text exists only in the open window. With no window the name test is skipped and
    // the batch test alone decides.
    if (F_Khjhgl) {
        const QString typed = F_Khjhgl->tghs->text().trimmed();
        const QString name = db::ValueToText(
            Db().scalar(QStringLiteral("select kh_name from jxc_khxx where kh_sn=?1"), {c.party}));
        // The comparison is exact apart from blanks around the typed text. With party code K1
        // stored as "ABC", " ABC " passes, while "abc" or "ABCD" is refused with a message and
        // nothing is saved.
        if (typed != name) {
            MsgInfo(QStringLiteral("客户名称不正确，重新填写！"));
            return false;
        }
    }
    // Reached only once the name agrees, so the user settles the customer before the stock.
    return BatchStockAllows(c.number, c.warehouse, QStringLiteral("JH"));
}

// Fills the record field by field. Column names given here must match the tables and the SQL
// above, because they are plain strings that the compiler cannot check.
DocWindowKind loanKind() {
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("JH"));
    k.prefix = QStringLiteral("JH");
    k.printLinePrefix = QStringLiteral("khjh");
    k.className = QStringLiteral("TF_Khjhgl");
    k.caption = QStringLiteral("客户借货管理");
    k.entryTab = QStringLiteral("客户借货");
    k.pendingTab = QStringLiteral("待审核借货单");
    k.pendingMenu = QStringList{QStringLiteral("审核单据(&X)"), QStringLiteral("查看单据(&Y)"),
                                QStringLiteral("删除单据(&Z)"), QString(), QString()};
    k.pendingKeyCaption = QStringLiteral("请输入客户/单据号/备注/仓库信息进行查询：");
    k.queryTabCaption = QStringLiteral("借货查询");
    k.docKind = QStringLiteral("khjh");
    k.pendingDocKind = QStringLiteral("khjhsh");
    k.dialogMode = QStringLiteral("khjh");
    k.callerTag = QStringLiteral("khjh");
    k.handlerFlag = QStringLiteral("u_xs");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("借货日期：");
    k.addGoodsCaption = QStringLiteral("添加商品(F2)");
    k.pendingDateCaption = QStringLiteral("更改日期");
    // The pending tab prints no list; the lines' label names the customer and the number.
    k.pendingListPrint = false;
    k.pendingLabelWithNumber = true;

    k.headerTable = QStringLiteral("jxc_khjh");
    k.lineTable = QStringLiteral("jxc_khjhsp");
    k.key = QStringLiteral("gl_djh");
    k.status = QStringLiteral("jh_status");
    k.checker = QStringLiteral("jh_checker");
    k.checkDate = QStringLiteral("jh_chkrq");
    DocHeaderMap& h = k.header;
    h.date = QStringLiteral("jh_rq");
    h.party = QStringLiteral("kh_sn");
    h.warehouse = QStringLiteral("ck_sn");
    h.handler = QStringLiteral("u_sn");
    h.note = QStringLiteral("jh_note");
    h.operatorName = QStringLiteral("a_name");
    DocLineMap& l = k.line;
    l.qty = QStringLiteral("jh_sl");
    l.price = QStringLiteral("jh_dj");
    l.total = QStringLiteral("jh_zje");
    l.baseQty = QStringLiteral("jh_sl2");
    // Empties the names of line columns that loans do not map, so that nothing DocLineMap starts
    // with remains. Only quantity, price, total and base quantity keep a column.
    for (QString* c : {&l.amount, &l.taxRate, &l.taxPrice, &l.taxAmount, &l.discount, &l.received, &l.unit,
                       &l.barcode, &l.remark, &l.orderLink, &l.orderLineLink})
        c->clear();
    // Taken through LoanCustomerParty(), so this record and other callers of it get the same party
    // description.
    k.party = LoanCustomerParty();
    // The same three columns appear again in lineExtras and pendingLineColumns; a renamed column
    // must be changed in all three lists.
    k.extraLineColumns = {{QStringLiteral("jh_zj"), QStringLiteral("租金")},
                          {QStringLiteral("jh_yj"), QStringLiteral("押金")},
                          {QStringLiteral("jh_kmmc"), QStringLiteral("账户")}};
    // A quick pick lends without rent or deposit, booked to cash.
    k.lineExtras = {{QStringLiteral("jh_zj"), QStringLiteral("ts_lsj"), QStringLiteral("每天租金："),
                     QStringLiteral("tzj"), false, QStringLiteral("0")},
                    {QStringLiteral("jh_yj"), QStringLiteral("ts_cbj"), QStringLiteral("押金："),
                     QStringLiteral("tyj"), false, QStringLiteral("0")},
                    {QStringLiteral("jh_kmmc"), QStringLiteral("g_xlh"), QStringLiteral("收款账户："),
                     QStringLiteral("comZh"), true, QStringLiteral("'现金'")}};
    // The values are SQL literals, so text carries its own single quotes and numbers do not. The
    // lines' jh_flag is '借货', whereas the header's is 'jh': the two are not interchangeable.
    k.lineConstants = {{QStringLiteral("jh_flag"), QStringLiteral("'借货'")},
                       {QStringLiteral("jh_hhsl"), QStringLiteral("0")},
                       {QStringLiteral("jh_xssl"), QStringLiteral("0")},
                       {QStringLiteral("jh_ts"), QStringLiteral("0")},
                       {QStringLiteral("jh_zzj"), QStringLiteral("0")},
                       {QStringLiteral("jh_thyj"), QStringLiteral("0")},
                       {QStringLiteral("jh_yj2"), QStringLiteral("0")},
                       {QStringLiteral("gl_djh2"), QStringLiteral("''")}};

    k.title = QStringLiteral("客户借货单");
    k.savedLog = QStringLiteral("增加未审核借货单");
    k.deletedLog = QStringLiteral("删除客户借货单：");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“借货查询”功能中取消审核！");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的借货单，可以在“待审核借货\r\n\r"
        "\n"
        "单”面板中，进行修改及审核操作！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp = QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的借货单不会使库存减少，"),
                                QStringLiteral("且允许修改。“已审核”的单据会使库存"),
                                QStringLiteral("减少，且不允许修改。")};
    k.noLinesRefusal = QStringLiteral("还没有添加商品信息，不能保存！");

    // Stored by address, as is handlerByParty: the record is built once and kept, so a copied
    // value would miss later changes to the setting.
    k.warehouseBinding = &ParamCgyh;
    k.priceScope = QStringLiteral("xs");
    k.handlerByParty = &ParamXsyh;
    k.settleSide = QStringLiteral("xs");
    // Checking, deleting and adding lines all ask for the same right, so whoever may do one may do
    // the others.
    k.checkRight = {QStringLiteral("rcgl"), 4};
    k.deleteRight = {QStringLiteral("rcgl"), 4};
    k.addLineRight = {QStringLiteral("rcgl"), 4};
    k.dateDialogClass = QStringLiteral("TF_ModiDate");
    k.dateDialogRenames = true;
    k.hasSecondStage = false;
    k.fixedSettleMode = 1;
    k.barcodeEntry = false;
    k.newGoodsEntry = false;
    k.printsOnSave = false;
    k.refusedSaveKeepsOpen = true;
    k.checkBooksDiscount = false;

    k.takesStock = true;
    // The editor and the quick pick leave the stock to the save's and the check's batch test.
    k.holdsStock = false;
    k.qtyRefusal = QStringLiteral("数量不能为0或负数，重新输入！");
    // Two texts for the same shortage: this one refuses the loan, the next asks whether to go on
    // into negative stock. The choice between them is not made here.
    k.stockRefusal = QStringLiteral("库存数量小于借货数量，不能出库！");
    k.stockQuestion = QStringLiteral("库存数量小于借货数量，借货后将产生负库存，继续借货吗?");
    k.saveGuard = &loanSaveGuard;
    k.proposePrice = &loanCost;
    k.pickerGoodsSql = &loanGoodsSql;
    k.pickerFlatOrder = QStringLiteral("g_sn");
    k.pickerClassOrder = QStringLiteral("g_sn");
    k.stagedKeepsBatchDate = true;

    k.printKind = QStringLiteral("khjh");
    k.printStyleKind = QStringLiteral("khjh");
    k.editorClass = QStringLiteral("TF_Khjhgl_Sele");
    k.editorCaption = QStringLiteral("商品信息(商品借货)");
    k.editorPriceLabel = QStringLiteral("成本单价：");
    k.pickerClass = QStringLiteral("TF_Khjhgl_Add");
    k.pickerCaption = QStringLiteral("增加借货商品");
    k.pickerCountCaption = QStringLiteral("商品数：");
    k.batchTab = QStringLiteral("该商品批次记录");
    k.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    // The first string of each entry must be a column that loanPendingSql returns: kh_name,
    // ck_name and u_name come from its joins, the others from a.*.
    k.pendingColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                        {QStringLiteral("jh_rq"), QStringLiteral("借货日期"), 85},
                        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
                        {QStringLiteral("ck_name"), QStringLiteral("仓库"), 100},
                        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                        {QStringLiteral("jh_note"), QStringLiteral("备注"), 200}};
    // These names are read from loanLinesSql: g_name, dw_name and gg_name come from the goods
    // table, the others from the loan line itself.
    k.pendingLineColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("jh_sl"), QStringLiteral("数量"), 70},
                            {QStringLiteral("jh_dj"), QStringLiteral("成本单价"), 70},
                            {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 90},
                            {QStringLiteral("jh_zj"), QStringLiteral("租金"), 70},
                            {QStringLiteral("jh_yj"), QStringLiteral("押金"), 70},
                            {QStringLiteral("jh_kmmc"), QStringLiteral("账户"), 80},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
                            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}};
    k.pendingSql = &loanPendingSql;
    k.pendingLinesSql = &loanLinesSql;
    k.queryTab = [](QWidget* parent) -> QWidget* { return new LoanQueryTab(parent); };
    // The cast is unchecked and relies on the widget being the one queryTab created. If that
    // lambda returns another class, this one must change with it.
    k.queryTabKey = [](QWidget* tab, int key) { return static_cast<LoanQueryTab*>(tab)->HandleKey(key); };
    return k;
}

}  // namespace

// Loans use the ordinary customer party unchanged; this is the one place to alter if they ever
// need their own.
DocParty LoanCustomerParty() {
    return CustomerDocParty();
}

// Built on the first call and kept until the program ends, so forms may hold the reference.
// Nothing loanKind() calls may lead back here, because re-entering the initialisation of a local
// static is undefined.
const DocWindowKind& LoanKind() {
    static const DocWindowKind k = loanKind();
    return k;
}

int LoanDays(const QString& loanDate) {
    // Only the first ten characters count, so "2024-03-10 15:20:00" is read as 2024-03-10 and the
    // time of day is dropped.
    const QDate start = QDate::fromString(loanDate.left(10), QStringLiteral("yyyy-MM-dd"));
    // An empty or unreadable date counts as one day.
    if (!start.isValid()) return 1;
    const qint64 secs = QDateTime(start, QTime(0, 0)).secsTo(Now());
    // Counts from midnight of the loan date and includes that day. Lent on 2024-03-10 and asked on
    // 2024-03-12 at 09:00, 205200 seconds give 2 full days, plus 1 makes 3; on the loan date
    // itself the result is 1.
    return int(secs / 86400) + 1;
}
// One instance for the whole program; none of the functions above reads or changes it.
LoanPick CurLoanPick;
