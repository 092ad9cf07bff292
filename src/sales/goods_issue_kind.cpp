// The goods issue (CK) as a kind of the document-window family: lines tied to open sale lines.
#include "common/login_state.h"
#include "documents/tied_lines.h"
#include "posting/doc_kinds.h"
#include "sales/goods_issue_ops.h"
#include "sales/goods_issue_print.h"
#include "sales/sale_kinds.h"

namespace {

// Goods leaving the warehouse against the open lines of checked sales: lines carry no prices,
// each is tied to its sale line by id2, and the total is a quantity.
DocWindowKind goodsIssueKind() {
    // The record only holds texts, flags and addresses of functions. Nothing it points to is
    // called while it is filled, which matters because functions such as GoodsIssueOverIssue call
    // GoodsIssueKind() themselves and would re-enter the unfinished static.
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("CK"));
    k.prefix = QStringLiteral("CK");
    k.printLinePrefix = k.prefix;
    k.className = QStringLiteral("TF_Spck");
    k.caption = QStringLiteral("商品出库");
    k.entryTab = k.caption;
    k.pendingTab = QStringLiteral("待审核出库单");
    k.docKind = QStringLiteral("spck");
    k.pendingDocKind = QStringLiteral("spcksh");
    k.dialogMode = QStringLiteral("spck");
    k.callerTag = QStringLiteral("spck");
    k.handlerFlag = QStringLiteral("u_xs");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("出库日期：");
    k.dueLabel = QStringLiteral("出库数量：");
    k.addGoodsCaption = QStringLiteral("商品添加(F2)");
    k.pendingListTitle = QStringLiteral("待审核出库单");
    // The pending list's menu has no date change and prints the list.
    k.pendingMenu = QStringList{QStringLiteral("单据审核(&W)"), QStringLiteral("查看单据(&X)"),
                                QStringLiteral("删除单据(&Y)"), QString(),
                                QStringLiteral("导出Excel表(&E)"), QStringLiteral("打印(&Z)")};

    // This takes k itself and runs before the assignments below, so a field set in both places
    // ends with the value given below.
    SetTiedStockColumns(k, QStringLiteral("ck"), QStringLiteral("kh_sn"), QStringLiteral("gl_djh2"),
                        QStringLiteral("销售单号"));
    // t is a reference into k, so the assignments land in the returned record. The three quantity
    // columns give the open rest of a sale line as ordered minus done minus cancelled: 10 sold, 4
    // issued and 1 cancelled leave 5.
    TiedLineSource& t = k.tied;
    t.headerTable = QStringLiteral("jxc_lsxsd");
    t.lineTable = QStringLiteral("jxc_lsxssp");
    t.key = QStringLiteral("gl_djh");
    t.status = QStringLiteral("ls_status");
    t.ordered = QStringLiteral("ls_sl");
    t.done = QStringLiteral("ls_cksl");
    t.cancelled = QStringLiteral("ls_qxsl");
    t.baseQty = QStringLiteral("ls_zsl");
    t.orderedCaption = QStringLiteral("销售数量");
    t.doneCaption = QStringLiteral("出库数量");
    t.doneLabel = QStringLiteral("已出库数：");
    t.qtyLabel = QStringLiteral("出库数量：");
    t.overRefusal = QStringLiteral("出库数量不能大于销售数量！");
    t.zeroRefusal = QStringLiteral("数量必须大于0！");
    t.wholeCaption = QStringLiteral("整单出库");
    t.holdsStock = true;
    t.stockRefusal = QStringLiteral("出库数量不能大于库存数量！");
    t.stockQuestion = QStringLiteral("出库数量大于库存数量，出库后库存会出现负数，继续吗？");
    t.autoStockQuestion = QStringLiteral("出库数量大于库存数量，继续出库吗？");
    // The guard shows its own refusal or question, so a false from it needs no further message.
    t.wholeGuard = &GoodsIssueWholeAllowed;
    // Barcode entry: only the customer shown, and never a unit beyond the stock.
    t.scanByParty = true;
    t.scanNotFound = QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！");
    t.scanStockRefusal =
        QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！");
    // The sign of the stock movement: an issue takes goods out, so checking 3 units lowers the
    // stock by 3.
    t.stockDirection = -1;
    t.account = QStringLiteral("ls_kmmc");
    // CancelIssueRest writes its return lines to this table with the sale line's id2. That link is
    // how a return is found that stands in the way of cancelling an issue's check.
    t.returnLines = QStringLiteral("jxc_xsthsp");
    // Another operator may cancel a check when its checker holds the issue's own cancel right.
    t.checkerRule = {QStringLiteral("xsgl"), 13};
    // %1 takes the sale's number and %2 the goods. In the refusal below, %1 is the issue and %2
    // the customer return, so the order of the arguments must be kept when the wording changes.
    t.overPostRefusal = QStringLiteral(
        "商品销售单【%1】的商品【%2】\r\n\r\n已经完成出库或出库数量大于销售数量或已经取消出库，\r\n\r\n"
        "不能重复出库，请检查！");
    t.returnedRefusal = QStringLiteral(
        "出库单：%1，至少有一种商品做了取消出库，\r\n\r\n请先取消审核顾客退货单：%2，\r\n\r\n然后才能取消审核"
        "该出库单！");
    t.checkedLog = QStringLiteral("审核出库单");
    t.uncheckedLog = QStringLiteral("取消审核商品出库单：");
    // This replaces the whole party record, so it has to come before the two window names are
    // cleared.
    k.party = CustomerParty();
    // The issue's customer panel only chooses.
    k.party.addWindow.clear();
    k.party.modifyWindow.clear();

    k.title = QStringLiteral("商品出库单");
    k.savedLog = QStringLiteral("增加未审核出库单");
    k.deletedLog = QStringLiteral("删除商品出库单：");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的出库单，可以在“待审核\r\n\r\n"
        "出库单”面板中，进行修改及审核操作！");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“出库查询”功能中取消审核！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp = QStringList{QStringLiteral("说明："),
                                QStringLiteral("“待审核”的商品出库单只有变成“已审核”状态后，商品"),
                                QStringLiteral("库才会发生变化。“已审核”状态的单据不允许再修改，“待审核”"),
                                QStringLiteral("的单据允许修改。")};
    // The address of the parameter is stored, not its value. The kind is built once, and a later
    // change of the parameter is still seen through the pointer.
    k.warehouseBinding = &ParamCgyh;
    k.priceScope = QStringLiteral("xs");
    k.priceRight = &RightShowSalePrice;
    k.handlerByParty = &ParamXsyh;
    k.settleSide = QStringLiteral("xs");
    // Checking needs right 9 of xsgl, while the checker rule above uses right 13 for cancelling a
    // check.
    k.checkRight = {QStringLiteral("xsgl"), 9};
    k.dateDialogClass.clear();
    k.hasSecondStage = false;
    k.fixedSettleMode = 1;
    k.dateAlwaysToday = true;
    k.newGoodsEntry = false;
    k.printsOnSave = false;
    k.editorClass = QStringLiteral("TF_Spck_Sele");
    k.editorCaption = QStringLiteral("商品信息(商品出库)");
    k.pickerClass = QStringLiteral("TF_Spck_Add");
    k.pickerCaption = QStringLiteral("增加商品(商品出库)");
    // The refusal is asked before the check starts, and the posting tests the lines again inside
    // the transaction, because another issue may have used up the same sale line in between.
    k.checkRefusal = &GoodsIssueOverIssue;
    k.checkPost = &PostGoodsIssue;
    k.ownPrint = &PrintGoodsIssue;
    return k;
}

}  // namespace

const DocWindowKind& GoodsIssueKind() {
    // Built on the first call and kept until the program ends, so windows and operations may hold
    // the reference. Being const, it is the same for all of them.
    static const DocWindowKind k = goodsIssueKind();
    return k;
}
