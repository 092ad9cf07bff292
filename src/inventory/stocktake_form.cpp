/*
 * Describes the stocktake document to the shared document form and adds what that form lacks: the
 * counted and book totals under the lines. One description, built once, carries captions, field
 * names, SQL builders and guards, and the constructor and the pending list both read it. Lines
 * live in jxc_kcpdsp and the header in jxc_kcpd, tied by gl_djh. Opening the entry clears leftover
 * lines, lets the base class set up the tab, then refreshes buttons and totals. When a header is
 * appended, the sums of its lines are copied into it.
 */
#include "inventory/stocktake_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "inventory/stock_kinds.h"
#include "inventory/stocktake_query_tab.h"
#include "posting/conversion_posting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Kcpd* F_Kcpd = nullptr;

namespace {

// Lists documents with pd_status 0. The difference is counted minus book, so 8 counted against 10
// in the books shows -2. A document whose warehouse row is missing drops out through the inner
// join, while one with an unknown handler stays, with an empty u_name.
QString stocktakePendingSql(const QString& key) {
    QString sql = QStringLiteral(
        "select a.*,a.pd_sl-a.kc_sl as cysl,b.ck_name,c.u_name from jxc_kcpd a join jxc_ckxx b on "
        "a.ck_sn=b.ck_sn left "
        "join jxc_user c on a.u_sn=c.u_sn where a.pd_status=0");
    // StocktakeKind() must be complete by now. Calling this function from within stocktakeKind()
    // would re-enter the initialisation of the static, so the description stores its address and
    // does not call it.
    if (KindWarehouseBound(StocktakeKind()))
        sql += QStringLiteral(" and b.ck_asn like %1").arg(SqlQuoteContains(CurOperatorSn));
    // An empty key leaves the list unfiltered. The argument is put into this fragment before it is
    // appended, so a %1 typed in the key is not taken for a placeholder.
    if (!key.isEmpty()) sql += QStringLiteral(" and a.gl_djh like %1").arg(SqlQuoteContains(key));
    return sql + QStringLiteral(" order by a.gl_djh");
}

// Newest lines come first, by descending id. The inner join leaves out a line whose goods row no
// longer exists.
QString stocktakeLinesSql(const QString& number) {
    return QStringLiteral(
               "select a.*,a.pd_sl-a.kc_sl as cysl,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs from "
               "jxc_kcpdsp a "
               "join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=%1 order by a.id desc")
        .arg(SqlQuote(number));
}

// Starts from the general stock document for PD and overrides it field by field. Whatever is not
// assigned below keeps the value set there.
DocWindowKind stocktakeKind() {
    DocWindowKind k = StockDocumentKind(QStringLiteral("PD"));
    k.className = QStringLiteral("TF_Kcpd");
    k.caption = QStringLiteral("库存盘点");
    k.entryTab = QStringLiteral("库存盘点单");
    k.pendingTab = QStringLiteral("待审核盘点单");
    k.queryTabCaption = QStringLiteral("库存盘点查询");
    k.docKind = QStringLiteral("kcpd");
    k.pendingDocKind = QStringLiteral("kcpd_wsh");
    k.dialogMode = QStringLiteral("kcpd");
    k.callerTag = QStringLiteral("kcpd");
    k.warehouseLabel = QStringLiteral("盘点仓库：");
    k.dateLabel = QStringLiteral("盘点日期：");
    k.addGoodsCaption = QStringLiteral("产品添加(F2)");
    k.header.warehouse = QStringLiteral("ck_sn");
    k.header.note = QStringLiteral("pd_note");
    // A reference, so the names below are written into k.line itself and not into a copy.
    DocLineMap& l = k.line;
    l.qty = QStringLiteral("pd_sl");
    l.price = QStringLiteral("pd_dj");
    l.total = QStringLiteral("pd_zje");
    // Empties these four names so that none set by the PD base carries over into the stocktake
    // lines.
    l.baseQty.clear();
    l.unit.clear();
    l.barcode.clear();
    l.remark.clear();
    k.extraLineColumns = {{QStringLiteral("kc_sl"), QStringLiteral("库存数量")}};
    k.savedLog = QStringLiteral("增加库存盘点单");
    k.deletedLog = QStringLiteral("删除库存盘点单：");
    k.askSaveChecked = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”功能中取消审核！");
    k.askSavePending = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”"
        "面板中，进行修改及"
        "审核操作！");
    k.askCheckAll = QStringLiteral(
        "您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    k.pendingHelp =
        QStringList{QStringLiteral("说明："), QStringLiteral("“待审核”的盘点单只有变成“已审核”状态后，"),
                    QStringLiteral("才能使库存量发生变化。")};
    // The counted lines stand for batches: no stock is held against them.
    k.takesStock = true;
    k.holdsStock = false;
    k.barcodeEntry = false;
    k.deleteTakesGoodsLines = true;
    // The refusal text is also the verdict: empty lets the save go on, anything else is shown and
    // stops it. Without an active host the check receives an empty date.
    k.saveGuard = [](const SaveGuardContext& c) {
        DocHost* host = ActiveDocHost();
        const QString date = host ? host->EntryDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        const QString refusal = StocktakeSaveRefusal(c.number, date);
        if (refusal.isEmpty()) return true;
        MsgInfo(refusal);
        return false;
    };
    k.pendingCheckGuard = &StocktakeCheckRefusal;
    // Recomputes the header sums from the lines: counts of 3 and 5 against books of 4 and 4 give 8
    // and 8. With no lines left, ifnull turns the missing sum into 0. The pd_status condition
    // leaves a header in any other state untouched.
    k.pendingTotals = [](const QString& number) {
        Db().exec(
            QStringLiteral(
                "update jxc_kcpd set pd_sl=(select ifnull(sum(pd_sl),0) from jxc_kcpdsp where gl_djh=?1),"
                "kc_sl=(select ifnull(sum(kc_sl),0) from jxc_kcpdsp where gl_djh=?1) where gl_djh=?1 and "
                "pd_status=0"),
            {number});
    };
    k.editorClass = QStringLiteral("TF_Kcpd_Sele");
    k.editorCaption = QStringLiteral("盘点商品设置");
    k.pickerClass = QStringLiteral("TF_Kcpd_Add");
    k.pickerCaption = QStringLiteral("盘点商品添加");
    k.lineImportClass = QStringLiteral("TF_Kcpd_Import");
    k.pendingColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                        {QStringLiteral("pd_rq"), QStringLiteral("开单日期"), 85},
                        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100},
                        {QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 80},
                        {QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 80},
                        {QStringLiteral("cysl"), QStringLiteral("差异数量"), 80},
                        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                        {QStringLiteral("pd_note"), QStringLiteral("备注"), 200}};
    k.pendingLineColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
                            {QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 70},
                            {QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 70},
                            {QStringLiteral("cysl"), QStringLiteral("差异数量"), 70},
                            {QStringLiteral("pd_dj"), QStringLiteral("核算单价"), 70},
                            {QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"), 90},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
                            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}};
    // The flag is false for quantities and true for the unit price and the amount.
    k.pendingLineFormats = {{QStringLiteral("kc_sl"), false}, {QStringLiteral("pd_sl"), false},
                            {QStringLiteral("cysl"), false},  {QStringLiteral("pd_dj"), true},
                            {QStringLiteral("pd_zje"), true}};
    k.pendingListFormats = {{QStringLiteral("pd_sl"), false}, {QStringLiteral("kc_sl"), false},
                            {QStringLiteral("cysl"), false}};
    k.pendingSql = &stocktakePendingSql;
    k.pendingLinesSql = &stocktakeLinesSql;
    // The parent owns the new tab. initTab() casts cxTab3 to this same type to reset its query, so
    // another type here would silently skip that reset.
    k.queryTab = [](QWidget* parent) -> QWidget* { return new StocktakeQueryTab(parent); };
    return k;
}

}  // namespace

const DocWindowKind& StocktakeKind() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const DocWindowKind k = stocktakeKind();
    return k;
}

TF_Kcpd::TF_Kcpd() : DocumentForm(StocktakeKind()) {
    auto* totals = new QWidget(cxTab1);
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("库存数量："), totals));
    tkcsl = new QLabel(totals);
    tkcsl->setObjectName(QStringLiteral("tkcsl"));
    tkcsl->setMinimumWidth(90);
    row->addWidget(tkcsl);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("盘点数量："), totals));
    tpdsl = new QLabel(totals);
    tpdsl->setObjectName(QStringLiteral("tpdsl"));
    tpdsl->setMinimumWidth(90);
    row->addWidget(tpdsl);
    row->addStretch(1);
    // Below the lines, above the handler and the remark.
    auto* lay = static_cast<QVBoxLayout*>(cxTab1->layout());
    // Inserting at the grid's index plus one puts the totals right after it: a grid at 2 gives 3.
    // The cast is unchecked, so the layout of cxTab1 has to be a QVBoxLayout.
    lay->insertWidget(lay->indexOf(cxGrid) + 1, totals);
    btnImport->setText(QStringLiteral("盘点数据导入"));
    // A push button with a menu opens it when pressed, so the menu has to go before the click can
    // start the import directly.
    btnImport->setMenu(nullptr);
    connect(btnImport, &QPushButton::clicked, this, &DocumentForm::btnImportClick);
    // The field name has to match the one given in extraLineColumns.
    SetQtyColumnFormat(cxGrid, QStringLiteral("kc_sl"));
    SetQtySummaryFormat(cxGrid, QStringLiteral("kc_sl"));
    SetAmountSummaryFormat(cxGrid, QStringLiteral("pd_zje"));
    // The entry's print previews at once.
    btnPrin->setMenu(nullptr);
    connect(btnPrin, &QPushButton::clicked, this, &DocumentForm::btnPrin_XClick);
    cxGrid->SetColumnCaption(QStringLiteral("pd_sl"), QStringLiteral("盘点数量"));
    cxGrid->SetColumnCaption(QStringLiteral("pd_dj"), QStringLiteral("核算单价"));
    cxGrid->SetColumnCaption(QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"));
}

void TF_Kcpd::initTab() {
    // The lines of the number drawn now are a leftover of an earlier opening.
    const QString number = GetNewDjh(StocktakeKind().headerTable, StocktakeKind().key, StocktakeKind().prefix,
                                     DateText(Today()));
    {
        // The block ends the transaction before the base class sets up the tab, and the delete
        // comes first so that the entry does not open with old lines.
        db::Transaction tx(Db());
        DeleteUnpostedLines(QStringLiteral("jxc_kcpdsp"), QStringLiteral("gl_djh"), number, CurOperatorName);
        tx.commit();
    }
    DocumentForm::initTab();
    // The query starts on this month again; entering its tab keeps the range chosen there.
    if (auto* query = qobject_cast<StocktakeQueryTab*>(cxTab3)) query->Page()->Reset();
    lyfje->hide();
    tyfje->hide();
    // Comes last because it reads the number in jsn and the state of Q_Lines, which must both be
    // current.
    updateBottomJe();
}

// The buttons follow the loaded Q_Lines, but the totals are summed from the table under the number
// in jsn. After a change to the lines, Q_Lines has to be reloaded before this call or the two
// disagree.
void TF_Kcpd::updateBottomJe() {
    const bool lines = !Q_Lines.IsEmpty();
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines && !StrIsTrue(ParamBcqdy));
    // The warehouse belongs to the header and so applies to all lines. It is locked while there
    // are any and freed again once the last one is gone.
    comCk->setEnabled(!lines);
    db::Statement st(
        Db(),
        QStringLiteral("select ifnull(sum(pd_sl),0),ifnull(sum(kc_sl),0) from jxc_kcpdsp where gl_djh=?1"));
    st.bind(1, jsn->text());
    double counted = 0, book = 0;
    if (st.step()) {
        counted = st.value(0).toDouble();
        book = st.value(1).toDouble();
    }
    tpdsl->setText(FormatQty(counted));
    tkcsl->setText(FormatQty(book));
}

// Sums the stored lines again instead of reading the labels, which hold formatted text.
void TF_Kcpd::AfterHeaderAppended(const QString& number, qint64 headerId) {
    db::Statement st(
        Db(),
        QStringLiteral("select ifnull(sum(pd_sl),0),ifnull(sum(kc_sl),0) from jxc_kcpdsp where gl_djh=?1"));
    st.bind(1, number);
    double counted = 0, book = 0;
    if (st.step()) {
        counted = st.value(0).toDouble();
        book = st.value(1).toDouble();
    }
    // The lines were found by number, but the header is updated by its id, so just the appended
    // row changes. Unlike pendingTotals, this update does not depend on pd_status.
    Db().exec(QStringLiteral("update jxc_kcpd set pd_sl=?1,kc_sl=?2,pd_note=?3 where id=?4"),
              {counted, book, SafeSqlText(tnote->text().trimmed()), headerId});
}
