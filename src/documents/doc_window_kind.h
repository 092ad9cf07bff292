#pragma once

#include "posting/doc_kinds.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace db {
class Query;
}
class QWidget;

// What makes one document window differ from its siblings. The frame (DocumentForm with
// its PendingTab), the goods picker, the line editor and the query page read everything
// kind-specific from here; a window class only names itself and its descriptor.

class DocHost;

// What a scanned barcode came to.
enum class ScanOutcome { Added, Refused, Duplicate };

// What the save's kind-specific guard sees of the document being saved.
struct SaveGuardContext {
    QString number;
    QString warehouse;
    QString party;
    int settleMode = 0;
    double due = 0;
    double paid = 0;
};

// The partner a document is made out to: suppliers or customers.
struct DocParty {
    QString table;        // "jxc_ghsxx"
    QString code;         // "ghs_sn"
    QString name;         // "ghs_name"
    QString pinyin;       // "ghs_jm"
    QString phone;        // "ghs_tele"
    QString address;      // "ghs_address"
    QString contact;      // "ghs_lxr"
    QString forbidden;    // "ghs_forbid"
    QString balance;      // "ghs_lwje": the amount owed, shown in the panel
    QString caption;      // "供货商"
    // The globals the dialogs read the chosen partner from (CurGhsSn / CurKhSn).
    QString* current = nullptr;
    // The partner's add / modify windows, opened through the window registry.
    QString addWindow;     // "TF_Ghsgl_Add"
    QString modifyWindow;  // "TF_Ghsgl_Modi"
    // Default code and name of a new document.
    std::function<QString()> defaultCode;
    std::function<QString()> defaultName;
    // The shared partner list (Q_Ghsxx) and its opening (OpenGhsListByCk): active
    // partners, bound ones only when the operator's warehouses restrict them.
    std::function<db::Query&()> listQuery;
    std::function<void()> openList;
    // The panel's filter also matches the contact person.
    bool filterByContact = false;
    // The right of "other operations" (qtcz) that lets the panel add and modify partners,
    // and the RunMode the add window is shown with.
    int editRight = 2;
    QString addRunMode;
    // The panel's balance column caption.
    QString balanceCaption = QStringLiteral("我方应付金额");
};

// Header columns ("" where the kind has no such column).
struct DocHeaderMap {
    QString date;           // "j_jhrq"
    QString party;          // "ghs_sn"
    QString warehouse;      // "ck_sn"
    QString handler;        // "u_sn"
    QString due;            // "j_yfje"
    QString paid;           // "j_sfje"
    QString discount;       // "j_yhje"
    QString settledLater;   // "j_hkje"
    QString settleMode;     // "j_jsfs"
    QString account;        // "j_kmmc"
    QString note;           // "j_note"
    QString external;       // "j_sn2"
    QString invoiceNo;      // "j_fpno"
    QString invoiceAmount;  // "j_fpje"
    QString freight;        // "j_yf"
    QString packing;        // "j_bzf"
    QString payer;          // "j_yffs"
    QString contract;       // "ht_sn"
    QString direct;         // "j_qk": received into stock at save
    QString closed;         // "j_qk" of an order: written open (0) at save, closed by its import
    QString returned;       // "j_th"
    QString operatorName;   // "a_name"
    // Amounts stored negated (returns).
    bool negated = false;
    // Flags a pending document has clear: written 0 at save, the pending list only lists
    // documents where they are 0.
    QStringList zeroed;
};

// Line columns.
struct DocLineMap {
    QString qty = QStringLiteral("jh_sl");
    QString price = QStringLiteral("jh_dj");
    QString amount = QStringLiteral("jh_je");
    QString taxRate = QStringLiteral("jh_tax");
    QString taxPrice = QStringLiteral("jh_taxdj");
    QString taxAmount = QStringLiteral("jh_taxje");
    QString total = QStringLiteral("jh_zje");
    QString discount = QStringLiteral("jh_dzl");
    QString baseQty = QStringLiteral("jh_zsl");
    QString received = QStringLiteral("jh_rksl");  // "" when the kind has no second stage
    QString unit = QStringLiteral("dw_name");
    QString barcode = QStringLiteral("g_sptm");
    QString batchDate = QStringLiteral("t_scrq");
    QString remark = QStringLiteral("jh_bz");
    QString orderLink = QStringLiteral("gl_djh2");   // the order a line was imported from
    QString orderLineLink = QStringLiteral("id3");   // the order line
    // Sale lines also carry these ("" where the kind has none): the retail price, the unit
    // cost in the line's unit, the line cost, the unit cost in the main unit, the unit
    // factor and the total as discounted.
    QString retail;
    QString cost;
    QString costTotal;
    QString baseCost;
    QString factor;
    QString discountedTotal;
    // Set to the line's own id when the document is checked (an order's lines, which an
    // import then links to); "" when the check links nothing.
    QString checkLink;
    // The unit's preset sale price carried on the line (a transfer's db_sj); "" none.
    QString salePrice;
    // The gift marker a staged sale line carries into the document ("" where the lines keep none).
    QString gift = QStringLiteral("t_zp");
    // The warehouse of the line itself (a split's products, a bundle's components), staged in
    // ghs_sn; "" the header's.
    QString warehouse;
};

// A column of a list the kind decides (the pending tab of the partner-less stock kinds).
struct DocListColumn {
    QString field;
    QString caption;
    int width = 80;
};

// Lines tied to the open lines of another document kind (goods received against purchase
// lines, goods issued against sale lines): each line carries the source line's id2 and the
// source document's number, and no prices. A source line is open while ordered > done +
// cancelled; its open rest bounds what a line may take. The picker lists the open lines of
// the checked source documents of the document's partner and warehouse and stages them in
// jxc_tempspxf2 (ghs_sn = the source line's id2, t_zp = the source number, t_jhrq = the
// delivery date); the editor shows the source line and takes the quantity (and delivery
// date) only.
struct TiedLineSource {
    QString headerTable;  // "jxc_jhd"
    QString lineTable;    // "jxc_jhsp"
    QString key;          // number column of source header and lines: "j_sn"
    QString status;       // "j_status": 1 checked
    QString party;        // "ghs_sn" of the source header
    QString warehouse;    // "ck_sn" of the source header
    QString ordered;      // "jh_sl"
    QString done;         // "jh_rksl"
    QString cancelled;    // "jh_qxsl"
    QString baseQty;      // "jh_zsl": ordered in the main unit (the unit factor is baseQty / ordered)
    // The kind's line columns of the source number and of the delivery date ("" none).
    QString numberColumn;  // "j_sn"
    QString deliveryColumn = QStringLiteral("t_jhrq");
    // Words.
    QString orderedCaption;  // "进货数量"
    QString doneCaption;     // "入库数量": the list column
    QString doneLabel;       // "已入库数："
    QString numberCaption;   // "进货单号"
    QString qtyLabel;        // "入库数量："
    QString overRefusal;     // "入库数量不能大于进货数量！"
    QString zeroRefusal = QStringLiteral("数量不能为0！");
    QString wholeCaption;  // "整单入库"
    // The quantity is held against the warehouse's stock (kc_sl) in the editor and the quick
    // pick: refused with negative stock off, asked with it on. A quick pick so refused or
    // declined closes the picker.
    bool holdsStock = false;
    QString stockRefusal;       // the editor's and the quick pick's refusal
    QString stockQuestion;      // the editor's question
    QString autoStockQuestion;  // the quick pick's question
    // Asked before the whole-document command copies a source document's open lines into the
    // document (the stock test); false stops and closes the picker or the window that
    // asked.
    std::function<bool(const QString& source, const QString& warehouse)> wholeGuard;
    // The barcode entry takes only open lines of the document's partner; a unit beyond the stock
    // is refused with scanStockRefusal ("" none).
    bool scanByParty = false;
    QString scanNotFound;  // "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！"
    QString scanStockRefusal;

    // ---- the check and its cancel, posted by the kind itself (no goods-ledger rows)
    int stockDirection = 1;   // +1: the check brings the goods into stock; -1: takes them out
    QString account;          // the source header's account: "j_kmmc"
    QString returnLines;      // the automatic return of a rest, linked by id2: "jxc_thsp"
    RightRef checkerRule;     // the checker's right that lets another operator cancel: cggl 10
    QString overPostRefusal;  // %1 the source number, %2 the goods
    QString returnedRefusal;  // %1 the document, %2 the return holding one of its source lines
    QString checkedLog;       // "审核入库单"
    QString uncheckedLog;     // "取消审核商品入库单："
};

// A line field of the kind's own beside quantity and price (a loan's rent, deposit and
// account): the line's column, the staged line's column, the editor's caption and box name.
struct DocLineExtra {
    QString column;
    QString staged;
    QString caption;
    QString boxName;
    bool account = false;  // the name of a cash or bank account (jxc_yhzh), else an amount
    // What a line picked without the editor (the quick pick) gets: an SQL value; "" none.
    QString quickValue;
};

struct EntryPrintValues;
class GoodsPicker;
class QPrinter;
class QWidget;

struct DocWindowKind {
    // ---- identity
    const DocumentKind* doc = nullptr;  // the posting catalogue's kind (CJ, CD …)
    QString prefix;                     // "CJ"
    QString className;                  // "TF_Cgjh"
    QString caption;                    // "采购进货"
    QString entryTab;                   // "采购进货"
    QString pendingTab;                 // "待审核采购单"
    QString docKind;                    // DocKind on the entry tab: "cgjh"
    QString pendingDocKind;             // DocKind while a pending document's lines change: "cgjhsh"
    // DialogMode texts of the line editor: mode + "_new", mode, mode + "_add", mode + "_modi",
    // mode + "_modish".
    QString dialogMode;                 // "cgjh"
    QString callerTag;                  // "jh": handler picker and remark presets
    QString handlerFlag;                // "u_cg": the staff who may handle it
    QString warehouseLabel;             // "收货仓库："
    QString dateLabel;                  // "收货日期："
    QString dueLabel;                   // "应付金额："
    QString paidLabel;                  // "实付金额："
    QString accountLabel;               // "同时选择付款账户："
    QString accountCaption = QStringLiteral("付款账户：");  // the check confirmation's
    QString addGoodsCaption = QStringLiteral("老商品添加(F2)");
    QString pendingDateCaption = QStringLiteral("修改");
    QString pendingListTitle;  // the pending list's print; "" the pending tab's caption
    // The pending list's menu: check, view, delete, change date, export, print the list ("" leaves
    // one out).
    QStringList pendingMenu{QStringLiteral("单据审核(&W)"), QStringLiteral("查看单据(&X)"),
                            QStringLiteral("删除单据(&Y)"), QStringLiteral("更改日期(&Z)"),
                            QStringLiteral("导出Excel表(&E)")};
    QString pendingKeyCaption = QStringLiteral("请输入单据相关信息进行查询：");
    // The pending lines' own columns that their footer sums (field, is an amount), for kinds
    // whose columns are not the line map's.
    std::vector<std::pair<QString, bool>> pendingLineSums;
    // ... and the columns they show in the shared formats (field, is an amount).
    std::vector<std::pair<QString, bool>> pendingLineFormats;
    // The pending list's own number columns in the shared formats (field, is an amount).
    std::vector<std::pair<QString, bool>> pendingListFormats;
    bool pendingListPrint = true;  // the pending tab prints its list ("打印")
    // The label over the pending lines: the party's name, or the name, a space and the number.
    bool pendingLabelWithNumber = false;

    // ---- tables
    QString headerTable;  // "jxc_jhd"
    QString lineTable;    // "jxc_jhsp"
    QString key;          // number column of header and lines: "j_sn"
    QString status;       // "j_status"
    QString checker;      // "j_checker"
    QString checkDate;    // "j_chkrq"
    DocHeaderMap header;
    DocLineMap line;
    DocParty party;

    // ---- words
    QString title;            // "采购进货单"
    QString savedLog;         // "增加未审核进货单"
    QString deletedLog;       // "删除采购进货单："
    QString askSavePending;   // the save question when documents stay pending
    QString askSaveChecked;   // the save question when the save also checks
    QString askCheckAll;      // "您的操作将审核当前列表中所有未审核的单据…"
    // The question of checking one pending document without a confirmation dialog ("" the
    // family's).
    QString checkOneQuestion;
    QStringList pendingHelp;  // the pending tab's explanation lines

    // ---- parameters and rights
    QString* defaultPrice = nullptr;      // ParamCgdj: "0" g_pjjj, "1" g_scjj, "2" g_jj
    QString* paidFollowsDue = nullptr;    // ParamCgje: "0" the paid amount follows the due amount
    QString* warehouseBinding = nullptr;  // ParamCgyh: "1" operators bound to warehouses
    QString* printStyleParam = nullptr;   // ParamCs011: ask the print style first
    QString priceScope = QStringLiteral("cj");  // StrIsTruePay scope of prices
    // The right that shows the document's prices (null: RightShowCost, the purchase price).
    const bool* priceRight = nullptr;
    // The switch of the second stage (null: ParamSprk; sales: ParamSpck, the goods issue).
    const QString* secondStageParam = nullptr;
    QString directCaption = QStringLiteral("本单商品直接入库");
    // The handler list follows the partner: his salesmen first (the switch "1").
    const QString* handlerByParty = nullptr;
    RightRef checkRight;      // cggl 6: check one or all
    RightRef deleteRight;     // cggl 17: delete a pending document
    RightRef addLineRight;    // cggl 16: add goods to a pending document
    // The pending tab's date and header dialog, opened by class name.
    QString dateDialogClass = QStringLiteral("TF_ModiDateJh");
    bool hasSecondStage = true;  // ParamSprk decides the lines' received quantity
    // The settlement a document always has (0 by the amount paid, 1 the rest on account);
    // -1: the operator chooses it.
    int fixedSettleMode = -1;
    QString fixedSettleText;        // how the check confirmation shows the fixed settlement
    bool dateAlwaysToday = false;   // a new document starts today, whatever ParamDjrq says
    // The switch under which the document date carries the time of day (the sale: ParamCs014).
    const QString* dateWithTimeParam = nullptr;
    bool barcodeEntry = true;       // the entry tab's barcode panel
    QString barcodeSwitchKey = QStringLiteral("Z");  // accelerator of the grid menu's panel switch
    // The entry grid: the captions of the size and colour columns, whether the colour shows,
    // whether the footer also sums the tax amount; the grid menu's add item and the print
    // sub-menu's print item ("" the family's).
    QString lineSizeCaption = QStringLiteral("规格型号");
    QString lineColorCaption = QStringLiteral("颜色");
    bool lineColorShown = true;
    bool lineTaxSum = false;
    QString gridAddCaption;
    QString gridPrintCaption;
    bool newGoodsEntry = true;      // new goods added to the master data from the document
    bool partyBeforeGoods = false;  // goods are added only once a partner is chosen
    bool printsOnSave = true;       // ParamDjzddy prints the saved document
    // Yes to the close question whose save is refused keeps the window open (the kinds
    // without a partner always do).
    bool refusedSaveKeepsOpen = false;

    // ---- save
    // Books the difference between due and paid when the settlement is by the amount paid
    // (SetJhDiscountLine); null when the kind has none.
    void (*setDiscountLine)(const QString& number, double paid, double due) = nullptr;
    // The check books the difference between due and paid as the discount when settled by
    // the amount paid (orders book nothing).
    bool checkBooksDiscount = true;
    // Orders whose lines were imported (line.orderLink) are marked imported at save:
    // "update <ordersTable> set <orderImportedColumn>=1 where <ordersKey> in (…)".
    QString ordersTable;          // "jxc_cgd"
    QString ordersKey;            // "gl_djh"
    QString orderImportedColumn;  // "j_qk"
    // Orders linked by line ids instead (line.orderLineLink = the order line's checkLink): the
    // save closes the order the operator imported (ImportedOrderDjh) when a saved line still
    // carries one of its line ids. "" none.
    QString ordersLineTable;      // "jxc_xssp"
    QString ordersLineId = QStringLiteral("id2");
    // The switch that shows the order import (null: ParamCs007, purchase orders).
    const QString* orderImportParam = nullptr;
    // The contract dialog's RunMode and its DialogMode for a new contract.
    QString contractRunMode = QStringLiteral("0");
    QString contractAddMode = QStringLiteral("cgddadd");
    // The goods lines' entry-grid statement adds these goods columns.
    QString settleSide = QStringLiteral("cg");  // FillSettleCombo side

    // ---- goods leaving stock
    // The lines take goods out of the warehouse, batch by batch: the save asks the batch
    // guard; partner and warehouse stay fixed while lines exist; the line editor shows the
    // goods' batches with stock in the warehouse (a new line takes the first, by id) and
    // holds the quantity against the stock; the picker's quick add takes the oldest batch.
    // Several lines of one goods item (from several batches) are normal: no duplicate question.
    bool takesStock = false;
    QString qtyRefusal;     // a quantity of 0 or less
    QString zeroQtyRefusal;  // a quantity of 0 ("" : qtyRefusal)
    QString stockRefusal;   // above the stock, negative stock not allowed
    QString stockQuestion;  // above the stock, negative stock allowed
    // What deleting a pending document releases, once no header of its number is left: a
    // statement with ?1 = the number ("" for nothing).
    QString deleteReleaseSql;

    // ---- printing
    QString printKind;        // "cgjh"
    QString printLinePrefix;  // "CJ"
    QString printStyleKind;   // PrintStyleDocKind for TF_PrinSele: "cgjh"

    // ---- line editor and picker
    QString editorClass;     // "TF_Cgjh_Sele"
    QString editorCaption;   // "商品信息(采购进货)"
    QString pickerClass;     // "TF_Cgjh_Add"
    QString pickerCaption;   // "增加商品(采购进货)"
    // The check confirmation of a pending document: a new window for each use, freed after.
    // Without one the pending tab asks checkOneQuestion (or "您确定要审核当前选中的单据吗！") and checks at once.
    QString checkClass;      // "TF_Cgjh_Check"
    // The imports of the entry tab ("" where the kind has none).
    QString lineImportClass;   // Excel lines: "TF_Cgjh_Import"
    QString orderImportClass;  // a purchase order's lines and header: "TF_Cgjh_ImportDD"
    // The editor's history list: the goods' last checked lines (of the party unless empty).
    std::function<QString(const QString& goods, const QString& party)> historySql;
    QString historyNumberColumn;  // "j_sn"
    // The editor's quotes of the party for the goods.
    std::function<QString(const QString& goods, const QString& party)> quoteSql;
    // The picker's "goods of this partner" filter joins (checked documents of the partner).
    QString pickerPartyJoin;    // "jxc_jhsp c,jxc_jhd d"
    QString pickerPartyLink;    // "c.j_sn=d.j_sn"
    // A double click in the picker's goods lists picks at once when ParamTmzdsc is on.
    bool pickerAutoPick = true;
    // The picker's received quantity on OK: "" by hasSecondStage, else this expression.
    QString pickerReceivedExpr;
    // The picker's insert of staged lines includes the batch date.
    bool stagedKeepsBatchDate = true;
    // The picker's staged lines show the tax rate beside the tax price (ParamHs).
    bool pickerShowsTaxRate = false;
    // The picker's goods list when the kind decides it instead of the partner and warehouse
    // boxes: a select of the goods columns, gc_sn and kc_sl, without order, for the
    // document's warehouse and partner.
    std::function<QString(const QString& warehouse, const QString& party)> pickerGoodsSql;
    QString editorPriceLabel = QStringLiteral("参考进价：");
    QString editorPriceName = QStringLiteral("tgpjjj");  // the price box's name
    // The history list's captions.
    QString historyTab = QStringLiteral("该商品进货记录");
    QString batchTab = QStringLiteral("商品批次信息");
    QString historyDateCaption = QStringLiteral("供货日期");
    QString historyPriceCaption = QStringLiteral("采购单价");

    // ---- selling
    // Prices come from the customer (quotation, last price, level price), a price picker
    // sits beside the price (opened by class name with RunMode = priceRunMode), the line
    // carries retail price and cost, and the editor's confirmation runs the selling rules:
    // discount, minimum discount, stock and batch stock, purchase price, cost, expiry.
    bool salePricing = false;
    // A change of unit prices the unit by the party's price level alone (no quotes, no last
    // prices).
    bool unitPriceByLevel = false;
    // Lines given away (gifts): the editor asks only quantity, batch and note in the main
    // unit, holds the quantity against the stock (qtyRefusal, stockRefusal, stockQuestion)
    // and writes price and total 0, rate 1, no tax, the ledger's cost at the document's date
    // and the gift mark giftMark on new lines.
    bool giftLines = false;
    QString giftMark;  // "(赠品)"
    // The editor opened for an entry or pending line carrying the gift mark ("" the kind's),
    // and the gift picker of the pending tab's "添加赠品" ("" none).
    QString giftEditorClass;
    QString giftPickerClass;
    QString priceRunMode;     // "spxs"
    QString pricePickerClass; // "TF_Price"
    // The picker's goods list by its two boxes (warehouse box, partner box), a select of the
    // goods columns, gc_sn and kc_sl without order; the boxes stay shown.
    std::function<QString(const QString& warehouse, const QString& party, bool byWarehouse, bool byParty)>
        pickerListSql;
    QString pickerWarehouseCaption = QStringLiteral("只显示所选仓库的商品信息");
    bool pickerWarehouseBoxByKc = false;  // the warehouse box only with negative stock allowed
    QString pickerPriceColumn = QStringLiteral("g_jj");
    QString pickerPriceCaption = QStringLiteral("参考进价");
    QString pickerRankColumn = QStringLiteral("g_cgpl");
    // The order of the picker's own lists while no column is sorted, the flat list's and the
    // class list's: a column of the kind's statement and whether it descends ("" the rank,
    // descending).
    QString pickerFlatOrder;
    bool pickerFlatDescending = false;
    QString pickerClassOrder;
    bool pickerClassDescending = false;
    // The kind's own goods list (its first column the goods id) holds each goods item once: the
    // picker then reads it in portions along the rank's index, and a search as a condition.
    bool pickerOncePerGoods = false;
    // The column of the kind's own goods list (its first column the goods id) that tells apart
    // the rows of one goods item (its stock row's id, 0 where it has none): the list is then
    // read in portions too, along the index of its order, and a search as a condition.
    QString pickerRowId;
    // The goods lists' caption before their count ("" : "合计：" and "合计数量"), and the
    // staged list's.
    QString pickerCountCaption;
    QString pickerStagedCountCaption = QStringLiteral("记录数：");
    // The group round the search and the goods lists ("" none), and the staged panel's width
    // while the window is at most 1300 wide.
    QString pickerListGroup;
    int pickerStagedWidth = 457;
    // ParamHcj may make the search wait for Enter; without this every change searches, under
    // pickerSearchLabel.
    bool pickerSearchOnEnter = true;
    QString pickerSearchLabel;
    // The goods lists: the size column's caption ("" the family's), the colour and the maker.
    QString pickerSizeCaption;
    bool pickerListsColor = false;
    bool pickerListsMaker = true;
    // The staged list's tax price and batch date columns, and the right-click menus.
    bool pickerStagedTaxPrice = true;
    bool pickerStagedDate = true;
    bool pickerMenus = true;
    // Picks of goods leaving stock still ask about duplicates; a goods without stock is refused
    // ("" none) and the quick pick of less than one unit refused with autoStockRefusal.
    bool stockPickAsksDuplicate = false;
    QString zeroStockRefusal;
    QString autoStockRefusal;
    // The save's own guard after the boxes are checked and before the question (the sale's
    // stock rows, batch sums and prepayment); replaces the batch guard. False stops.
    std::function<bool(const SaveGuardContext&)> saveGuard;
    // A question a check asks after the guards of the pending header (the prepayment), given
    // the header's id and the amount received the check will store; false stops.
    std::function<bool(qint64 headerId, double paid)> checkQuestion;
    // The barcode panel's line writer (null: the family's at the goods' price column).
    std::function<ScanOutcome(DocHost& host, const QString& barcode, bool refuseDuplicate)> scanLine;

    // ---- stock documents without a partner
    // A second warehouse in the header (a transfer's in warehouse): its column, its box's
    // caption and the save's refusals.
    QString inWarehouse;              // "ck_in"
    QString inWarehouseLabel;         // "调入仓库："
    QString inWarehouseRefusal;       // "请选择调入仓库！"
    QString sameWarehouseRefusal;     // "调出仓库与调入仓库不能相同！"
    QString noLinesRefusal = QStringLiteral("单据中没有业务发生，不能保存！");
    QString warehouseRefusal = QStringLiteral("请选择仓库！");
    // The quantity is held against the stock (question or refusal) in the editor and the
    // picker; a kind may show batches without holding (losses and overflows).
    bool holdsStock = true;
    // The barcode entry's question when one unit is more than the stock ("" stockQuestion).
    QString scanStockQuestion;
    // The price a line of the goods enters with, in the unit chosen (factor to the main unit),
    // for the document's warehouse and date; null: the goods' price column by parameter.
    std::function<double(const QString& goods, const QString& warehouse, const QDate& date, const QString& unit,
                         double factor)>
        proposePrice;
    // The line amount is quantity × the unit's sale price (salePrice) instead of the price.
    std::function<bool()> amountBySalePrice;
    // Line totals rounded to this many decimals whatever the settings; -1: the settings'.
    int fixedTotalDecimals = -1;
    // The window's third tab, the checked documents' query, made by the kind; null: none.
    std::function<QWidget*(QWidget* parent)> queryTab;
    QString queryTabCaption;
    // The window's keys (F5, Esc …) offered to the query tab while it is shown, before the
    // window's own use of them; true: the tab took the key. Null: the tab takes none.
    std::function<bool(QWidget* tab, int key)> queryTabKey;
    // The pending tab's lists when the kind decides them: the columns, the statement of the
    // pending headers for a search key (SafeSqlText applied) and of one document's lines.
    // With its own statement the tab offers the key field alone: the statement decides what the
    // key meets and the order (no partner filter, no date order).
    std::vector<DocListColumn> pendingColumns;
    std::vector<DocListColumn> pendingLineColumns;
    std::function<QString(const QString& key)> pendingSql;
    std::function<QString(const QString& number)> pendingLinesSql;
    // One window lists several kinds: the kind of a number (null: always this kind).
    std::function<const DocWindowKind&(const QString& number)> kindOfNumber;
    // The pending tab's date change is TF_ModiDate's: the tab renames the document itself.
    bool dateDialogRenames = false;
    // The date dialog refuses a warehouse lacking any goods of the document also where the
    // document takes no stock out (orders, returns).
    bool dateChecksGoods = false;
    // A checked document can be printed by number with this template ("" the kind's).
    std::function<QString()> templateName;
    // The pending tab's guard before a check, in place of the stocktake guard: "" or the
    // refusal; "审核全部" collects the refusals and shows them once after the loop.
    std::function<QString(const QString& number, const QString& date)> pendingCheckGuard;
    // The header's totals after the lines of a pending document changed (instead of amounts).
    std::function<void(const QString& number)> pendingTotals;
    // Deleting an entry line deletes every line of its goods under the number (all batches).
    bool deleteTakesGoodsLines = false;
    // A new line's quantity and production date follow from the document (a split's
    // products): the editor shows them without letting them be changed. Null: the operator's.
    std::function<double()> proposeQty;
    std::function<QString()> proposeBatchDate;
    // The editor refuses a quantity above the batch's stock even where negative stock is allowed.
    bool stockAlwaysRefuses = false;
    // The editor chooses the line's own warehouse (line.warehouse) in a box of this caption, a
    // new line's cost then following the goods' average cost there ("" the document's warehouse).
    QString lineWarehouseCaption;
    // The picker chooses the warehouse the goods leave in a box of this caption (a bundle's
    // components), its lists following it; the staged lines keep it ("" the document's).
    QString pickerWarehouseBoxCaption;

    // ---- goods a customer brings back: sale prices without the selling rules
    // The line editor refuses a discount rate of 0 or less with this ("" none).
    QString discountRefusal;
    // The editor's batch list also offers batches at zero or below.
    bool editorOffersAllBatches = false;
    // A new line in the editor starts at a quantity of 1, not at the previous line's.
    bool editorNewLineOfOne = false;
    // The editor has no total box: the line total is quantity × the rounded tax price ×
    // discount, the amounts being rounded like the totals.
    bool totalByRoundedTaxPrice = false;
    // The picker's quick pick (ParamTmzdsc) in place of the family's: stages one row for the
    // goods, the picker's warehouse and partner and the document date ("yyyy-MM-dd").
    std::function<void(const QString& goods, const QString& warehouse, const QString& party, const QString& date)>
        quickPick;
    // The entry print lists only the operator's own lines of the number.
    bool entryPrintOwnLines = false;
    // The entry print shows the amounts of a kind stored negated as positive, as its saved
    // print does.
    bool entryPrintPositive = false;
    // Deleting a pending document first gives a number shared with another operator's
    // document a fresh number for one of them (ResolveDjhConflict), then deletes this one.
    bool deleteSeparatesNumber = false;

    bool hasParty() const { return !party.table.isEmpty(); }
    const DocWindowKind& kindOf(const QString& number) const { return kindOfNumber ? kindOfNumber(number) : *this; }

    // ---- lines tied to the lines of another document (goods received against purchase lines)
    // Kinds without a paid column (header.paid "") total quantities in the due column and show
    // it whatever the cost right.
    // The lines belong to the partner and warehouse chosen: both stay fixed while lines exist.
    bool linesFixPartyAndWarehouse = false;
    // The lines are tied to a source kind's open lines (tied.lineTable "" for none).
    TiedLineSource tied;
    bool tiedLines() const { return !tied.lineTable.isEmpty(); }
    // Line columns of the kind's own, shown after the goods' columns: (field, caption).
    std::vector<std::pair<QString, QString>> extraLineColumns;
    // The line column the line editor is opened with (SelectedKey).
    QString editorKeyColumn = QStringLiteral("g_sn");
    // Asked before the check sequence: the refusal shown, "" when the check may go on.
    QString (*checkRefusal)(const QString& number) = nullptr;
    // The posting of the check in place of the catalogue's (inside the check's transaction).
    void (*checkPost)(const QString& number) = nullptr;
    // The kind's own print of a document (mode "1" the entry values, "2" the saved one), in
    // place of the shared templates and variables; a null printer previews.
    std::function<bool(const QString& number, const QString& mode, const EntryPrintValues* entry,
                       QPrinter* printer, QWidget* parent)>
        ownPrint;

    // ---- fields of the kind's own on its lines (none: the editor and picker as before)
    std::vector<DocLineExtra> lineExtras;
    // Values every line the picker copies is written with: (column, SQL expression).
    std::vector<std::pair<QString, QString>> lineConstants;

    // ---- pickers that finish on their own (quotations): the panel of the kind's own above
    // the lists (made once), its activation, and the picker's OK in place of the copy into a
    // document (false keeps the picker open); the close question ("" the family's).
    std::function<QWidget*(GoodsPicker& picker)> pickerPanel;
    std::function<void(GoodsPicker& picker)> pickerActivated;
    std::function<bool(GoodsPicker& picker)> pickerConfirm;
    QString pickerCloseQuestion;

    // ---- helpers
    QString newDialogMode() const { return dialogMode + QStringLiteral("_new"); }
    QString addDialogMode() const { return dialogMode + QStringLiteral("_add"); }
    QString modiDialogMode() const { return dialogMode + QStringLiteral("_modi"); }
    QString pendingDialogMode() const { return dialogMode + QStringLiteral("_modish"); }
    // The goods price column by the kind's default-price parameter.
    QString defaultPriceColumn() const;
    // The received quantity a new line gets: its quantity unless the second stage is on.
    bool linesReceivedAtOnce() const;
    // The document's prices may be shown.
    bool PricesShown() const;
    // The document date is entered and stored with its time of day.
    bool DateWithTime() const;
    // +1, or -1 where the header stores its amounts negated.
    double amountSign() const { return header.negated ? -1 : 1; }
};

// Is the operator's warehouse binding in force for this kind (parameter "1" and not the
// administrator role)?
bool KindWarehouseBound(const DocWindowKind& kind);
