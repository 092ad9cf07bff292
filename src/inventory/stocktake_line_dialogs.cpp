/*
 * Lets the user pick stock batches for a stocktake and set the counted quantity of each. The
 * picker lists the warehouse's batches, collects choices in jxc_tempspxf under the operator's
 * name, and on OK moves them into jxc_kcpdsp in one transaction. The editor changes one line,
 * either a staged one or one already in the entered or pending document. The two windows talk
 * through the globals SelectedKey (goods), RunMode (production date) and DialogMode (which table
 * to write), which must be set before the editor is shown and kept until it closes. DocKind
 * decides whether the entered or the pending document is meant.
 */
#include "inventory/stocktake_line_dialogs.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "inventory/stocktake_form.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TF_Kcpd_Add* F_Kcpd_Add = nullptr;
TF_Kcpd_Sele* F_Kcpd_Sele = nullptr;

namespace {

// The columns the batch lists search.
const QStringList kBatchSearch = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                  QStringLiteral("g_sptm"), QStringLiteral("gg_name")};

// The choice hangs on the global DocKind, read afresh at each call, so warehouse, number and
// refresh path follow whichever document kind is current.
bool onPendingStocktake() {
    return DocKind == StocktakeKind().pendingDocKind;
}

// The stocktake's warehouse: the entry tab's, or the selected pending document's.
QString stocktakeWarehouse() {
    DocHost* host = ActiveDocHost();
    if (!host) return {};
    if (onPendingStocktake()) {
        db::Query& pending = host->PendingHeaders();
        // With no pending document selected the warehouse comes back empty, which makes the batch
        // list match nothing.
        return pending.Active() && !pending.IsEmpty()
                   ? pending.FieldByName(QStringLiteral("ck_sn")).AsString()
                   : QString();
    }
    return host->EntryWarehouse();
}

// Empty without a host or a selected pending document; btnOKClick takes an empty number as the
// sign to write nothing.
QString pendingStocktakeNumber() {
    DocHost* host = ActiveDocHost();
    if (!host) return {};
    db::Query& pending = host->PendingHeaders();
    return pending.Active() && !pending.IsEmpty() ? pending.FieldByName(QStringLiteral("gl_djh")).AsString()
                                                  : QString();
}

// The value of a difference: rounded to ParamJews decimals when ParamZjews is on.
double stocktakeValue(double cost, double diff) {
    // With a cost of 1.236 and a difference of 3 the product is 3.708; with ParamZjews on and
    // ParamJews 2 it becomes 3.71. A shortage gives a negative value.
    const double v = cost * diff;
    return StrIsTrue(ParamZjews) ? RoundHalfUp(v, ParamJews.toInt()) : v;
}

QLabel* stocktakeValueLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(160);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

}  // namespace

// ------------------------------------------------------------------ picker

TF_Kcpd_Add::TF_Kcpd_Add()
    : FormBase(QStringLiteral("TF_Kcpd_Add"), QStringLiteral("盘点商品添加")),
      Q_GoodsJh(&Db(), QStringLiteral("Q_GoodsJh")),
      Q_Goods2(&Db(), QStringLiteral("Q_Goods2")),
      Q_Picked(&Db(), QStringLiteral("Q_Picked")) {
    auto* lay = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    search->addWidget(Label5);
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    search->addWidget(tkey, 1);
    lay->addLayout(search);

    auto* split = new QSplitter(this);
    cxPage = new QTabWidget(split);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    // Both lists are built alike because the pick reads g_sn, t_scrq and kc_sl by name from
    // whichever list is visible.
    auto batchGrid = [](QWidget* parent, const QString& name, db::Query* q) {
        auto* g = new DataGrid(parent);
        g->setObjectName(name);
        g->SetQuery(q);
        g->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
        g->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
        g->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45);
        g->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70);
        g->AddColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 45);
        g->AddColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 70);
        g->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85);
        g->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
        return g;
    };
    cxGridView = batchGrid(cxPage, QStringLiteral("cxGridView"), &Q_GoodsJh);
    cxPage->addTab(cxGridView, QStringLiteral("商品清单"));
    auto* classes = new QSplitter(cxPage);
    DBTreeView = new GoodsClassTree(classes);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    // The class query belongs to the shared data module; FormActivate fills it and FormClose
    // closes it again.
    DBTreeView->SetQuery(&F_DataModule->ADOQueryGoodsClass2);
    cxGridGoods2View = batchGrid(classes, QStringLiteral("cxGridGoods2View"), &Q_Goods2);
    classes->addWidget(DBTreeView);
    classes->addWidget(cxGridGoods2View);
    classes->setStretchFactor(1, 1);
    classes->setSizes({150, 480});
    cxPage->addTab(classes, QStringLiteral("商品列表"));
    auto* picked = new QWidget(split);
    auto* pl = new QVBoxLayout(picked);
    pl->setContentsMargins(0, 0, 0, 0);
    cxGrid1View = new DataGrid(picked);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->SetQuery(&Q_Picked);
    cxGrid1View->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120);
    // In the picker's staged lines ts_dj is the book quantity and ts_sl the counted one; the cost
    // sits in ts_dzl and the value of the difference in ts_zje.
    cxGrid1View->AddColumn(QStringLiteral("ts_dj"), QStringLiteral("库存数量"), 70);
    cxGrid1View->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("盘点数量"), 70);
    cxGrid1View->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85);
    cxGrid1View->SetFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
    pl->addWidget(cxGrid1View, 1);
    auto* pb = new QHBoxLayout;
    btnSele = NewButton(picked, QStringLiteral("btnSele"), QStringLiteral("加入所选商品(F8)"));
    btnModi = NewButton(picked, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));
    btnDel = NewButton(picked, QStringLiteral("btnDel"), QStringLiteral("删除(Del)"));
    btnDelAll = NewButton(picked, QStringLiteral("btnDelAll"), QStringLiteral("删除全部"));
    for (QPushButton* b : {btnSele, btnModi, btnDel, btnDelAll}) pb->addWidget(b);
    pl->addLayout(pb);
    split->addWidget(cxPage);
    split->addWidget(picked);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({640, 440});
    lay->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    resize(1100, 560);

    connect(tkey, &QLineEdit::textChanged, this, &TF_Kcpd_Add::tkeyChange);
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Kcpd_Add::tkeyEnter);
    connect(cxGridView, &DataGrid::RowDoubleClicked, this, [this](int) { goodsDblClick(); });
    connect(cxGridGoods2View, &DataGrid::RowDoubleClicked, this, [this](int) { goodsDblClick(); });
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Kcpd_Add::cxPageChange);
    // A click on a class takes the same path as a change of tab: reload the visible list, then
    // apply the search text again.
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, &TF_Kcpd_Add::cxPageChange);
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(btnSele, &QPushButton::clicked, this, &TF_Kcpd_Add::btnSeleClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Kcpd_Add::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Kcpd_Add::btnDelClick);
    connect(btnDelAll, &QPushButton::clicked, this, &TF_Kcpd_Add::btnDelAllClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcpd_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this,
            &TF_Kcpd_Add::btnSeleClick);
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this,
            &TF_Kcpd_Add::btnDelClick);
}

// Prepares the window afresh at each activation. The warehouse must be known before the batches
// load, and the staged lines must be cleared before they are shown, or picks left from an earlier
// session would join this document.
void TF_Kcpd_Add::FormActivate() {
    SetQtyColumnFormat(cxGridView, QStringLiteral("kc_sl"));
    SetQtyColumnFormat(cxGridGoods2View, QStringLiteral("kc_sl"));
    SetQtyColumnFormat(cxGrid1View, QStringLiteral("ts_dj"));
    SetQtyColumnFormat(cxGrid1View, QStringLiteral("ts_sl"));
    tkey->clear();
    tkey->setFocus();
    cxGridView->ClearFilter();
    Label5->setText(StrIsTrue(ParamHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                        : QStringLiteral("输入商品编号或名称查询商品："));
    // Kept for the whole activation, so the lists and the cost lookup in AutoSelect use one
    // warehouse even if the host's selection is read differently later.
    warehouse_ = stocktakeWarehouse();
    OpenQuery(F_DataModule->ADOQueryGoodsClass2,
              QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by gc_key"));
    DBTreeView->Rebuild();
    // The first class without sub-classes is chosen.
    for (QTreeWidgetItemIterator it(DBTreeView); *it; ++it) {
        // The iterator walks parents before their children, so with A holding A1 and A2, followed
        // by B, the choice falls on A1.
        if ((*it)->childCount() == 0) {
            DBTreeView->SelectKey(GoodsClassTree::KeyOf(*it));
            break;
        }
    }
    // Switching to the first tab would run cxPageChange and read the batches there as well; the
    // signal is held back because LoadBatches follows.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    LoadBatches();
    {
        db::Transaction tx(Db());
        ClearTempLines();
        tx.commit();
    }
    OpenPicked();
}

// The batches in stock in the warehouse by goods and date. The batches lead along their index of
// goods, warehouse and date, so that the whole list (a busy shop's hundred and fifty thousand
// batches) comes in portions in its order and its first rows show at once; the list by class, a
// class's few batches, is read whole.
db::PartedList TF_Kcpd_Add::batches(const QString& goodsClass) const {
    db::PartedList l;
    l.columns = {QStringLiteral("a.id"),      QStringLiteral("a.g_sn"),       QStringLiteral("a.t_scrq"),
                 QStringLiteral("a.t_sl as kc_sl"), QStringLiteral("b.g_name"), QStringLiteral("b.g_jm"),
                 QStringLiteral("b.dw_name"), QStringLiteral("b.gg_name"),    QStringLiteral("b.g_sptm"),
                 QStringLiteral("b.color_name"), QStringLiteral("b.gc_sn")};
    // On the server each batch looks its goods up by the code's key.
    const bool server = Db().isServer();
    // The local form has no join condition of its own, so the where clause below must supply
    // a.g_sn=b.g_sn; on the server the join carries it and the clause leaves it out.
    l.tables = server ? QStringLiteral(" from jxc_tkc a") + JoinByCode(QStringLiteral("jxc_goods"), QStringLiteral("b"),
                                                                        QStringLiteral("g_sn"), QStringLiteral("a.g_sn"))
                      : QStringLiteral(" from jxc_tkc a cross join jxc_goods b");
    // Batches with no quantity left, zero or below, are not offered, and neither are goods whose
    // g_jy is not 0.
    l.where = QStringLiteral("%1a.ck_sn=%2 and a.t_sl>0 and b.g_jy=0 and b.g_sn<>'00000000'")
                  .arg(server ? QString() : QStringLiteral("a.g_sn=b.g_sn and "), SqlQuote(warehouse_));
    // A null class means no class filter, and further down it also switches on reading in
    // portions. The test is for null and not for empty, so callers must keep the two apart.
    if (!goodsClass.isNull()) l.where += QStringLiteral(" and b.gc_sn=%1").arg(SqlQuote(goodsClass));
    // No warehouse chosen holds no batch: the engine is not sent along the whole batch index to
    // find none.
    if (warehouse_.isEmpty()) l.where += QStringLiteral(" and 0=1");
    l.id = QStringLiteral("a.id");
    // A goods item's two batches of one date keep one order however the list is read.
    l.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.t_scrq")}, {QStringLiteral("a.id")}};
    // What the list searches and the pick takes at once; the rest of a row as it shows.
    l.key = QStringList{QStringLiteral("g_sn"), QStringLiteral("t_scrq"), QStringLiteral("kc_sl")} + kBatchSearch;
    // The goods code is in both lists and would otherwise be named twice among the key columns.
    l.key.removeDuplicates();
    // The text ends in an open "and", ready for a condition on single rows; anything added to
    // tables or where must come before this line or the row lookup would miss it.
    l.rowPart = l.tables + QStringLiteral(" where ") + l.where + QStringLiteral(" and ");
    l.portions = goodsClass.isNull();
    return l;
}

// The query is closed before its text changes, so that the old result does not stay open under new
// SQL.
void TF_Kcpd_Add::openBatches(db::Query& q, const QString& goodsClass) {
    const db::PartedList l = batches(goodsClass);
    q.Close();
    q.SetSql(l.Sql(), l.Read());
    q.Open();
}

void TF_Kcpd_Add::LoadBatches() {
    openBatches(Q_GoodsJh, QString());
}

// Only the visible list is reloaded. The search comes last since the filter belongs to the grid
// shown, and the text may have been typed while the other tab was in front.
void TF_Kcpd_Add::cxPageChange() {
    if (cxPage->currentIndex() == 0) {
        LoadBatches();
    } else {
        const QTreeWidgetItem* node = DBTreeView->currentItem();
        openBatches(Q_Goods2, node ? GoodsClassTree::CodeOf(node) : QStringLiteral(""));
    }
    tkeyEnter();
}

DataGrid* TF_Kcpd_Add::VisibleList() const {
    return cxPage->currentIndex() == 0 ? cxGridView : cxGridGoods2View;
}

// The newest pick comes first here, while btnOKClick writes the lines in the order they were
// picked. Call this after each change of the staged lines, as the grid does not follow the table
// by itself.
void TF_Kcpd_Add::OpenPicked() {
    OpenQuery(Q_Picked,
              QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_tempspxf a join "
                             "jxc_goods b on a.g_sn=b.g_sn where a.a_name=%1 order by a.id desc")
                  .arg(SqlQuote(CurOperatorName)));
}

// With ParamHcj on, typing does nothing until Enter is pressed; otherwise each change of the text
// filters at once. The caption set in FormActivate tells the user which applies.
void TF_Kcpd_Add::tkeyChange() {
    if (!StrIsTrue(ParamHcj)) tkeyEnter();
}

// The search looks at the batches read so far, and at each portion as it is read on.
void TF_Kcpd_Add::tkeyEnter() {
    // Spaces around the key are dropped and it is put in upper case; a key of spaces alone counts
    // as empty and shows the whole list again.
    const QString key = tkey->text().trimmed().toUpper();
    DataGrid* list = VisibleList();
    if (key.isEmpty()) {
        list->ClearFilter();
        return;
    }
    list->SetQuickFilter(key, kBatchSearch);
}

// With claim false the number is only looked at, as for the duplicate check; with claim true the
// host is asked to claim one for writing. A pending document already has its number, so claim
// makes no difference there.
QString TF_Kcpd_Add::targetNumber(bool claim) const {
    if (onPendingStocktake()) return pendingStocktakeNumber();
    DocHost* host = ActiveDocHost();
    if (!host) return {};
    return claim ? host->ClaimEntryNumber() : host->EntryNumber();
}

// A batch is told by goods and production date together, so a second batch of the same goods with
// another date may still be picked. Both places are checked: the lines staged in this window and
// those already saved under the document's number.
bool TF_Kcpd_Add::alreadyTaken(const QString& goods, const QString& date) const {
    db::Database& d = Db();
    if (!d.scalar(
              QStringLiteral("select 1 from jxc_tempspxf where a_name=?1 and g_sn=?2 and t_scrq=?3 limit 1"),
              {CurOperatorName, goods, date})
             .isNull())
        return true;
    // A batch the document already counts would count twice.
    return !d.scalar(
                 QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=?1 and g_sn=?2 and t_scrq=?3 limit 1"),
                 {targetNumber(false), goods, date})
                .isNull();
}

// ParamTmzdsc chooses between taking the batch at once, counted equal to its book quantity, and
// asking for the count in the editor.
void TF_Kcpd_Add::goodsDblClick() {
    if (StrIsTrue(ParamTmzdsc))
        AutoSelect();
    else
        btnSeleClick();
}

void TF_Kcpd_Add::btnSeleClick() {
    DataGrid* list = VisibleList();
    const int row = list->CurrentRow();
    if (row < 0) return;
    const QString goods = list->Text(row, QStringLiteral("g_sn"));
    const QString date = list->Text(row, QStringLiteral("t_scrq"));
    if (alreadyTaken(goods, date)) {
        MsgInfo(QStringLiteral("该商品已加入，不能重复加入！"));
        return;
    }
    // The editor reads these when it activates, and DialogMode once more when OK is pressed, so
    // they are cleared only after the modal window has returned. A mode left behind could steer a
    // later save to the wrong table.
    SelectedKey = goods;
    RunMode = date;
    DialogMode = QStringLiteral("kcpd_add");
    if (FormBase* editor = WindowInstance(QStringLiteral("TF_Kcpd_Sele"))) ShowModalForm(editor);
    tkey->setFocus();
    DialogMode.clear();
    SelectedKey.clear();
    RunMode.clear();
}

void TF_Kcpd_Add::AutoSelect() {
    DataGrid* list = VisibleList();
    const int row = list->CurrentRow();
    if (row < 0) return;
    const QString goods = list->Text(row, QStringLiteral("g_sn"));
    const QString date = list->Text(row, QStringLiteral("t_scrq"));
    if (alreadyTaken(goods, date)) {
        MsgInfo(QStringLiteral("该商品已加入，不能重复加入！"));
        return;
    }
    // The book quantity is the one in the list row, as read when the list was loaded; it is not
    // fetched again from the batch.
    const double book = list->Cell(row, QStringLiteral("kc_sl")).toDouble();
    // Goods without a stock row in this warehouse yield a null, which becomes cost 0.
    const double cost =
        Db().scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?2 limit 1"),
                    {goods, warehouse_})
            .toDouble();
    db::Transaction tx(Db());
    // Parameter 2 fills both the book and the counted quantity, so a batch of 12 is staged as 12
    // counted against 12. There is no difference, and its value ts_zje is written as 0 without
    // calculation.
    Db().exec(
        QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_dzl,ts_zje,ts_je,a_name,t_scrq) values "
                       "(?1,?2,?2,?3,0,0,?4,?5)"),
        {goods, book, cost, CurOperatorName, date});
    tx.commit();
    OpenPicked();
}

void TF_Kcpd_Add::btnModiClick() {
    const int row = cxGrid1View->CurrentRow();
    if (row < 0) return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The editor reads the
    // current record of Q_Picked, and without this step it could load and overwrite another line.
    Q_Picked.SetRecNo(row + 1);
    SelectedKey = cxGrid1View->Text(row, QStringLiteral("g_sn"));
    RunMode = cxGrid1View->Text(row, QStringLiteral("t_scrq"));
    DialogMode = QStringLiteral("kcpd_modi");
    if (FormBase* editor = WindowInstance(QStringLiteral("TF_Kcpd_Sele"))) ShowModalForm(editor);
    tkey->setFocus();
    DialogMode.clear();
    SelectedKey.clear();
    RunMode.clear();
}

void TF_Kcpd_Add::btnDelClick() {
    const int row = cxGrid1View->CurrentRow();
    if (row < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    db::Transaction tx(Db());
    // The row id alone names the line; the operator's name keeps the delete within this operator's
    // own staged lines.
    Db().exec(QStringLiteral("delete from jxc_tempspxf where id=?1 and a_name=?2"),
              {cxGrid1View->Cell(row, QStringLiteral("id")), CurOperatorName});
    tx.commit();
    OpenPicked();
}

void TF_Kcpd_Add::btnDelAllClick() {
    if (Q_Picked.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
    db::Transaction tx(Db());
    ClearTempLines();
    tx.commit();
    OpenPicked();
}

// Moves the staged lines into the document. The list is read again first so that the decision
// rests on the table and not on an old view; with nothing staged the window stays open.
void TF_Kcpd_Add::btnOKClick() {
    OpenPicked();
    if (Q_Picked.IsEmpty()) return;
    DocHost* host = ActiveDocHost();
    if (!host) return;
    const bool pending = onPendingStocktake();
    {
        db::Database& d = Db();
        db::Transaction tx(d);
        // Must be read before the claim, because claiming may change the host's number and the old
        // one is needed to find the lines saved so far.
        const QString shown = pending ? QString() : host->EntryNumber();
        const QString number = targetNumber(true);
        if (number.isEmpty()) return;
        // If 5 was shown and 6 is claimed, this operator's lines under 5 move to 6 before the new
        // ones are added. Otherwise the document would be split over two numbers.
        if (!pending && number != shown)
            d.exec(QStringLiteral("update jxc_kcpdsp set gl_djh=?1 where gl_djh=?2 and a_name=?3"),
                   {number, shown, CurOperatorName});
        // The staged columns change their meaning here: ts_sl becomes pd_sl, ts_dj the book
        // quantity kc_sl, ts_dzl the cost pd_dj and ts_zje the value pd_zje. A change to either
        // insert into the staging table must be matched here.
        d.exec(
            QStringLiteral(
                "insert into jxc_kcpdsp (gl_djh,pd_sl,kc_sl,g_sn,a_name,pd_dj,pd_zje,t_scrq,kc_zsl) select "
                "?1,ts_sl,ts_dj,g_sn,a_name,ts_dzl,ts_zje,t_scrq,ts_je from jxc_tempspxf where a_name=?2 "
                "order by id"),
            {number, CurOperatorName});
        // Cleared in the same transaction as the copy, so the lines cannot end up both staged and
        // saved and be added again by a second OK.
        ClearTempLines();
        tx.commit();
        if (pending)
            host->UpdatePendingAmounts();
        else
            host->OpenEntryLines(number);
    }
    // The staged lines are gone by now, so the close below finds nothing unsaved and does not ask.
    OpenPicked();
    if (!pending) host->EntryLinesChanged();
    close();
}

// Asks only if staged lines remain: Yes saves them, No discards them, Cancel keeps the window
// open.
bool TF_Kcpd_Add::FormCloseQuery() {
    OpenPicked();
    if (Q_Picked.IsEmpty()) return true;
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            // btnOKClick calls close() itself once it has saved; that inner close finds no staged
            // lines, so the question is not put twice.
            btnOKClick();
            return true;
        case AskResult::No: {
            db::Transaction tx(Db());
            ClearTempLines();
            tx.commit();
            return true;
        }
        case AskResult::Cancel:
            return false;
    }
    return true;
}

void TF_Kcpd_Add::FormClose() {
    Q_GoodsJh.Close();
    Q_Goods2.Close();
    F_DataModule->ADOQueryGoodsClass2.Close();
    Q_Picked.Close();
}

// ------------------------------------------------------------------ editor

TF_Kcpd_Sele::TF_Kcpd_Sele() : FormBase(QStringLiteral("TF_Kcpd_Sele"), QStringLiteral("盘点商品设置")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int r = 0;
    // The row counter is captured by reference and moves on with each call, so the order of the
    // calls below is the order on screen.
    auto add = [this, grid, &r](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(w, r, 1);
        ++r;
    };
    add(QStringLiteral("商品编号："), tspbh = stocktakeValueLabel(this, QStringLiteral("tspbh")));
    add(QStringLiteral("商品名称："), tspmc = stocktakeValueLabel(this, QStringLiteral("tspmc")));
    add(QStringLiteral("规格型号："), tggxh = stocktakeValueLabel(this, QStringLiteral("tggxh")));
    add(QStringLiteral("单位："), tdw = stocktakeValueLabel(this, QStringLiteral("tdw")));
    add(QStringLiteral("生产厂商："), tsccs = stocktakeValueLabel(this, QStringLiteral("tsccs")));
    add(QStringLiteral("当前库存："), tkcsl = stocktakeValueLabel(this, QStringLiteral("tkcsl")));
    add(QStringLiteral("保质期："), tbzq = stocktakeValueLabel(this, QStringLiteral("tbzq")));
    tsl = new NumberEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    add(QStringLiteral("盘点数量："), tsl);
    dateScrq = NewDateEdit(this, QStringLiteral("dateScrq"));
    add(QStringLiteral("生产日期："), dateScrq);
    add(QStringLiteral("过期日期："), tgqrq = stocktakeValueLabel(this, QStringLiteral("tgqrq")));
    add(QStringLiteral("备注："), tbz = stocktakeValueLabel(this, QStringLiteral("tbz")));
    lay->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    SetEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcpd_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(dateScrq, &QDateEdit::dateChanged, this, &TF_Kcpd_Sele::dateScrqChange);
}

// Gives the quantity of the lowest id if several batches share goods, warehouse and date, and 0 if
// there is none.
double TF_Kcpd_Sele::batchQty(const QString& date) const {
    return Db()
        .scalar(QStringLiteral(
                    "select t_sl from jxc_tkc where g_sn=?1 and ck_sn=?2 and t_scrq=?3 order by id limit 1"),
                {goods_, warehouse_, date})
        .toDouble();
}

// Loads the line to edit according to DialogMode. The fields from an earlier use are reset first
// because the window instance may be reused; an id left over would direct the update at the wrong
// line.
void TF_Kcpd_Sele::FormActivate() {
    warehouse_ = stocktakeWarehouse();
    goods_ = SelectedKey;
    recordDate_ = RunMode;
    recordId_ = 0;
    recordCost_ = 0;
    undated_ = false;
    {
        db::Statement st(
            Db(),
            QStringLiteral("select g_name,gg_name,dw_name,g_sccs,g_bz,g_bzq from jxc_goods where g_sn=?1"));
        st.bind(1, goods_);
        if (st.step()) {
            tspmc->setText(db::ValueToText(st.value(0)));
            tggxh->setText(db::ValueToText(st.value(1)));
            tdw->setText(db::ValueToText(st.value(2)));
            tsccs->setText(db::ValueToText(st.value(3)));
            tbz->setText(db::ValueToText(st.value(4)));
            shelfDays_ = db::ValueToText(st.value(5)).toInt();
            tbzq->setText(QString::number(shelfDays_));
        }
    }
    tspbh->setText(goods_);
    recordBook_ = batchQty(recordDate_);
    // The start for a new pick: counted equals the batch's book quantity. For an existing line the
    // values read below replace both.
    double counted = recordBook_;
    DocHost* host = ActiveDocHost();
    // Reads the query's current record, so the host's line query must already stand on the line to
    // be edited.
    auto fromLine = [&](db::Query& q) {
        recordId_ = q.FieldByName(QStringLiteral("id")).AsLargeInt();
        counted = q.FieldByName(QStringLiteral("pd_sl")).AsFloat();
        recordBook_ = q.FieldByName(QStringLiteral("kc_sl")).AsFloat();
        recordCost_ = q.FieldByName(QStringLiteral("pd_dj")).AsFloat();
        recordDate_ = q.FieldByName(QStringLiteral("t_scrq")).AsString();
    };
    if (DialogMode == StocktakeKind().dialogMode && host) {
        fromLine(host->EntryLines());
    } else if (DialogMode == StocktakeKind().pendingDialogMode() && host) {
        fromLine(host->PendingLines());
    } else if (DialogMode == QLatin1String("kcpd_modi") && F_Kcpd_Add) {
        // Staged lines name their columns differently from document lines: the book quantity is in
        // ts_dj and the cost in ts_dzl.
        db::Query& q = F_Kcpd_Add->Q_Picked;
        recordId_ = q.FieldByName(QStringLiteral("id")).AsLargeInt();
        counted = q.FieldByName(QStringLiteral("ts_sl")).AsFloat();
        recordBook_ = q.FieldByName(QStringLiteral("ts_dj")).AsFloat();
        recordCost_ = q.FieldByName(QStringLiteral("ts_dzl")).AsFloat();
        recordDate_ = q.FieldByName(QStringLiteral("t_scrq")).AsString();
    }
    // An imported line counts the goods as a whole: it has no batch and keeps no date.
    undated_ = recordDate_.isEmpty();
    tkcsl->setText(FormatQty(recordBook_));
    // Setting the date would run dateScrqChange only if it differs from the one shown. The signal
    // is blocked and the handler called once by hand, so the expiry date is also refreshed when
    // the date stays the same.
    dateScrq->blockSignals(true);
    dateScrq->setEnabled(!undated_);
    // Today is only a filler in the disabled field for an undated line; btnOKClick does not save
    // it.
    dateScrq->setDate(undated_ ? QDate::currentDate()
                               : QDate::fromString(recordDate_, QStringLiteral("yyyy-MM-dd")));
    dateScrq->blockSignals(false);
    dateScrqChange();
    SetQtyEditFormat(tsl);
    tsl->SetValue(counted);
    tsl->setFocus();
}

// The expiry date is the production date plus the shelf life in days. The stock shown follows the
// chosen date: back on the line's own date it is the book quantity recorded with the line, on
// another date the present quantity of that batch.
void TF_Kcpd_Sele::dateScrqChange() {
    tgqrq->setText(undated_ ? QString() : DateText(dateScrq->date().addDays(shelfDays_)));
    if (!undated_) {
        const QString date = DateText(dateScrq->date());
        tkcsl->setText(FormatQty(date == recordDate_ ? recordBook_ : batchQty(date)));
    }
}

void TF_Kcpd_Sele::btnOKClick() {
    const double counted = tsl->Value();
    // Zero is accepted, as a batch may turn out to be gone; only a negative count is refused, and
    // the window stays open for a correction.
    if (counted < 0) {
        MsgInfo(QStringLiteral("数量不能为负数！"));
        return;
    }
    const QString date = undated_ ? QString() : DateText(dateScrq->date());
    // Moved to another batch the line counts against that batch's book quantity.
    const double book = date == recordDate_ ? recordBook_ : batchQty(date);
    db::Database& d = Db();
    DocHost* host = ActiveDocHost();
    {
        db::Transaction tx(d);
        if (DialogMode == QLatin1String("kcpd_add")) {
            // A new line takes the present cost of the goods in the warehouse. With cost 2.5, book
            // 10 and counted 8 the stored value is 2.5*(8-10) = -5.
            const double cost =
                d.scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?2 limit 1"),
                         {goods_, warehouse_})
                    .toDouble();
            d.exec(
                QStringLiteral(
                    "insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_dzl,ts_zje,a_name,ts_je,t_scrq) values "
                    "(?1,?2,?3,?4,?5,?6,?2,?7)"),
                {goods_, book, counted, cost, stocktakeValue(cost, counted - book), CurOperatorName, date});
        } else if (DialogMode == QLatin1String("kcpd_modi")) {
            // An existing line keeps the cost it was created with; only the difference is valued
            // again, so a later change of the stock cost does not alter the line.
            d.exec(
                QStringLiteral("update jxc_tempspxf set ts_sl=?1,ts_dj=?2,ts_zje=?3,t_scrq=?4 where id=?5"),
                {counted, book, stocktakeValue(recordCost_, counted - book), date, recordId_});
        } else if (DialogMode == StocktakeKind().dialogMode) {
            d.exec(QStringLiteral("update jxc_kcpdsp set pd_sl=?1,kc_sl=?2,pd_zje=?3,t_scrq=?4 where id=?5"),
                   {counted, book, stocktakeValue(recordCost_, counted - book), date, recordId_});
        } else if (DialogMode == StocktakeKind().pendingDialogMode()) {
            // A pending line also takes the name of the operator who changes it, unlike a line of
            // the document being entered.
            d.exec(QStringLiteral(
                       "update jxc_kcpdsp set a_name=?1,pd_sl=?2,kc_sl=?3,pd_zje=?4,t_scrq=?5 where id=?6"),
                   {CurOperatorName, counted, book, stocktakeValue(recordCost_, counted - book), date,
                    recordId_});
        }
        tx.commit();
    }
    // The view is refreshed after the commit, each mode its own: the picker's staged list, the
    // entry lines, or the pending document with its amounts.
    if (DialogMode == QLatin1String("kcpd_add") || DialogMode == QLatin1String("kcpd_modi")) {
        if (F_Kcpd_Add) F_Kcpd_Add->OpenPicked();
    } else if (host && DialogMode == StocktakeKind().dialogMode) {
        host->OpenEntryLines(host->EntryNumber());
    } else if (host) {
        host->UpdatePendingAmounts();
    }
    close();
}
