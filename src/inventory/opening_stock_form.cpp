/*
 * Records a business's opening stock through a main window, with goods on the left and one
 * warehouse's batches on the right, and a dialog that edits one entry. The warehouse combo drives
 * both lists, so it has to be filled before either is read. Adding or changing copies the selected
 * grid row into the dialog's public fields, shows the dialog modally and reloads what the result
 * affects. The dialog packs its fields into an OpeningEntry for AddOpeningStock or
 * ChangeOpeningStock, and closes as accepted only when the answer is an empty refusal.
 */
#include "inventory/opening_stock_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "inventory/opening_stock.h"
#include "platform/db/query.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Qcjz* F_Qcjz = nullptr;
TF_Qcjz_Add* F_Qcjz_Add = nullptr;

namespace {

// Both search boxes match against these fields. g_jm and g_sptm are not shown as columns in either
// grid, so a row can match on text the operator does not see.
const QStringList kOpeningGoodsFilterFields{"g_name", "g_jm", "g_sn", "g_sptm", "gg_name"};

// The order of a list: the column the operator sorted by (its own name, qualified by the
// prefix), the usual order after it; the usual order alone when he sorted by none.
QString openingListOrder(const DataGrid* grid, const QString& prefix, const QString& usual) {
    const QString field = grid->SortField();
    if (field.isEmpty()) return usual;
    // With prefix "a." a descending sort on g_name gives "a.g_name desc,a.g_sn,a.id". The usual
    // order stays behind the chosen column so that rows with equal values still come in a fixed
    // order.
    return prefix + field +
           (grid->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc,") : QStringLiteral(",")) +
           usual;
}

}  // namespace

// Builds the two halves and wires them, but reads no data: both lists stay closed until
// FormActivate has a warehouse to read them for.
TF_Qcjz::TF_Qcjz() : FormBase(QStringLiteral("TF_Qcjz"), QStringLiteral("库存商品期初建帐")) {
    resize(1200, 620);
    auto* lay = new QHBoxLayout(this);

    auto* left = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    auto* leftLay = new QVBoxLayout(left);
    auto* leftTop = new QHBoxLayout;
    leftTop->addWidget(new QLabel(QStringLiteral("商品编号或名称："), left));
    tKey = new QLineEdit(left);
    tKey->setObjectName(QStringLiteral("tKey"));
    SetNameFieldFilter(tKey);
    leftTop->addWidget(tKey, 1);
    auto* btnAdd = NewButton(left, QStringLiteral("btnAdd"), QStringLiteral("增加到仓库(F2)"));
    leftTop->addWidget(btnAdd);
    leftLay->addLayout(leftTop);
    // Created closed. LoadGoods opens it for the current warehouse and FormClose closes it again,
    // so the object serves many openings of the window.
    Q_Goods = new db::Query(&Db(), QStringLiteral("Q_Goods"));
    cxGrid1 = new DataGrid(left);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGrid1->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    cxGrid1->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45);
    cxGrid1->AddColumn(QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80);
    cxGrid1->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100);
    cxGrid1->SetQuery(Q_Goods);
    // Ordering is the query's work here: a header click arrives as SortChanged and LoadGoods opens
    // the list again with the new order.
    cxGrid1->SetQueryOrder(true);
    // "gsn" is filled when the goods already has a stock row in the warehouse, so red marks the
    // goods that btnAddClick turns down.
    cxGrid1->SetRedRows([this](int row) { return !cxGrid1->Text(row, QStringLiteral("gsn")).isEmpty(); });
    leftLay->addWidget(cxGrid1, 1);
    lay->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral("库存商品"), this);
    auto* rightLay = new QVBoxLayout(right);
    auto* rightTop = new QHBoxLayout;
    rightTop->addWidget(new QLabel(QStringLiteral("选择仓库："), right));
    comCkxx = new CodedCombo(right);
    comCkxx->setObjectName(QStringLiteral("comCkxx"));
    comCkxx->setMinimumWidth(110);
    rightTop->addWidget(comCkxx);
    rightTop->addWidget(new QLabel(QStringLiteral("商品相关信息："), right));
    tkey2 = new QLineEdit(right);
    tkey2->setObjectName(QStringLiteral("tkey2"));
    SetNameFieldFilter(tkey2);
    rightTop->addWidget(tkey2, 1);
    rightLay->addLayout(rightTop);
    auto* rightButtons = new QHBoxLayout;
    auto* btnFind = NewButton(right, QStringLiteral("btnFind"), QStringLiteral("商品查询(F4)"));
    auto* btnModi = NewButton(right, QStringLiteral("btnModi"), QStringLiteral("修改数量或成本价(F3)"));
    auto* btnExit = NewButton(right, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    rightButtons->addWidget(btnFind);
    rightButtons->addWidget(btnModi);
    rightButtons->addStretch(1);
    rightButtons->addWidget(btnExit);
    rightLay->addLayout(rightButtons);
    Q_Stock = new db::Query(&Db(), QStringLiteral("Q_Stock"));
    cxGrid2 = new DataGrid(right);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGrid2->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    cxGrid2->AddColumn(QStringLiteral("gc_name"), QStringLiteral("类别"), 70);
    cxGrid2->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45);
    cxGrid2->AddColumn(QStringLiteral("gg_name"), QStringLiteral("产品规格"), 70);
    cxGrid2->AddColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 75);
    cxGrid2->AddColumn(QStringLiteral("kc_cbj"), QStringLiteral("成本价"), 75);
    cxGrid2->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85);
    cxGrid2->SetQuery(Q_Stock);
    cxGrid2->SetQueryOrder(true);
    // An invalid QColor stands for no special colour. Green rows are those with a filled "ggsn",
    // the same test by which btnModiClick refuses a change.
    cxGrid2->SetCellColor([this](int row, const QString&) {
        return cxGrid2->Text(row, QStringLiteral("ggsn")).isEmpty() ? QColor() : QColor(Qt::darkGreen);
    });
    rightLay->addWidget(cxGrid2, 1);
    rightLay->addWidget(new QLabel(QStringLiteral("文字为绿色的商品，表示已经发生过业务。"), right));
    right->setMinimumWidth(569);
    lay->addWidget(right, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("修改数量或成本价(&W)"), this, [this] { btnModiClick(); });
    PopupMenu1->addAction(QStringLiteral("显示该类别商品(&X)"), this, [this] { N_ClassClick(); });
    PopupMenu1->addAction(QStringLiteral("删除该商品(&Y)"), this, [this] { N_DeleClick(); });
    PopupMenu1->addAction(QStringLiteral("显示所有商品(&Z)"), this, [this] { N_AllClick(); });
    // Without this policy Qt does not emit customContextMenuRequested. The point it delivers is
    // relative to the widget, while popup expects screen coordinates, hence the mapping.
    cxGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(cxGrid2->mapToGlobal(p)); });

    connect(btnAdd, &QPushButton::clicked, this, &TF_Qcjz::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Qcjz::btnModiClick);
    connect(btnFind, &QPushButton::clicked, this, &TF_Qcjz::btnFindClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid1, &DataGrid::RowDoubleClicked, this, [this] { btnAddClick(); });
    connect(cxGrid2, &DataGrid::RowDoubleClicked, this, [this] { btnModiClick(); });
    // A header click reads the list again in that order.
    connect(cxGrid1, &DataGrid::SortChanged, this, [this] { LoadGoods(); });
    connect(cxGrid2, &DataGrid::SortChanged, this, [this] { LoadStock(); });
    // The goods list narrows while the operator types, without a new read. The stock box has no
    // such handler: its text takes effect through btnFindClick, by button, F4 or a reload.
    connect(tKey, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            cxGrid1->ClearFilter();
        else
            cxGrid1->SetQuickFilter(t.trimmed().toUpper(), kOpeningGoodsFilterFields);
    });
    // Filling the combo in FormActivate also changes its index. The loading_ flag keeps those
    // changes from reading both lists before the combo is ready.
    connect(comCkxx, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_) return;
        LoadGoods();
        LoadStock();
    });
    BindKey(Qt::Key_F2, btnAdd);
}

TF_Qcjz::~TF_Qcjz() = default;

// F3 and F4 are handled here and not passed on; F2 is bound to its button in the constructor, and
// other keys go to FormBase.
void TF_Qcjz::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) return btnModiClick();
    if (e->key() == Qt::Key_F4) return btnFindClick();
    FormBase::keyPressEvent(e);
}

// A combo without a selection has index -1; the callers then get an empty code and CurrentCode is
// not asked.
QString TF_Qcjz::warehouse() const {
    return comCkxx->currentIndex() < 0 ? QString() : comCkxx->CurrentCode();
}

void TF_Qcjz::FormActivate() {
    // Held until the combo is filled and set to its first entry, so that the lists are read once,
    // at the end of this method, and not again for each index change on the way.
    loading_ = true;
    FillCodedCombo(comCkxx, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QString(), QStringLiteral("id"),
                   QStringLiteral("ck_sn"));
    comCkxx->setCurrentIndex(0);
    loading_ = false;
    // With no warehouse there is nothing to book stock into, so this window closes before reading
    // any list and offers the TF_Ckgl window instead. The lookup by name can give null, and then
    // only the message appears.
    if (comCkxx->count() == 0) {
        MsgInfo(QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
        close();
        if (FormBase* f = WindowInstance(QStringLiteral("TF_Ckgl"))) ShowModalForm(f);
        return;
    }
    LoadGoods();
    LoadStock();
}

void TF_Qcjz::FormClose() {
    Q_Goods->Close();
    Q_Stock->Close();
}

// Reads the goods again for the warehouse and sort column now chosen. Called on activation, on a
// change of either, and after an entry is added or deleted.
void TF_Qcjz::LoadGoods() {
    OpenOpeningGoods(*Q_Goods, warehouse(),
                     openingListOrder(cxGrid1, QStringLiteral("a."), QStringLiteral("a.g_sn,a.id")));
    cxGrid1->ClearFooter();
    cxGrid1->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    cxGrid1->SetFooterListCount(QStringLiteral("g_name"));
    // A reload does not alter the text in tKey, so textChanged does not fire and the search has to
    // be applied again here.
    if (!tKey->text().trimmed().isEmpty())
        cxGrid1->SetQuickFilter(tKey->text().trimmed().toUpper(), kOpeningGoodsFilterFields);
}

// Unlike the goods list, this one passes the bare sort field and direction on, and
// OpenOpeningStock makes the order from them. An empty field means no column was chosen.
void TF_Qcjz::LoadStock() {
    OpenOpeningStock(*Q_Stock, warehouse(), cxGrid2->SortField(), cxGrid2->SortOrder() == Qt::DescendingOrder);
    SetAmountColumnFormat(cxGrid2, QStringLiteral("kc_cbj"));
    SetQtyColumnFormat(cxGrid2, QStringLiteral("kc_sl"));
    cxGrid2->ClearFooter();
    cxGrid2->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("合计："));
    cxGrid2->SetFooterListCount(QStringLiteral("g_name"));
    // Only a typed search is repeated after a reload. N_ClassClick empties tkey2, so a class
    // filter is not set again from here.
    if (!tkey2->text().trimmed().isEmpty()) btnFindClick();
}

void TF_Qcjz::btnAddClick() {
    if (cxGrid1->RowCount() == 0 || cxGrid1->CurrentRow() < 0) return;
    const int r = cxGrid1->CurrentRow();
    const QString g = cxGrid1->Text(r, QStringLiteral("g_sn"));
    // Asks the database instead of trusting the row's "gsn", which is only as fresh as the last
    // load. The query yields a null scalar exactly when no stock row exists for the goods in this
    // warehouse.
    if (!Db().scalar(QStringLiteral("select 1 from jxc_kcsp where g_sn=?1 and ck_sn=?2 limit 1"), {g, warehouse()})
             .isNull()) {
        MsgInfo(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        return;
    }
    TF_Qcjz_Add* f = Form(F_Qcjz_Add);
    // The dialog decides by this flag alone: "2" changes an entry, anything else adds one.
    f->btnFlag = QStringLiteral("1");
    f->goods = g;
    f->warehouseCode = warehouse();
    f->lblSn->setText(g);
    f->lblName->setText(cxGrid1->Text(r, QStringLiteral("g_name")));
    f->lblDw->setText(cxGrid1->Text(r, QStringLiteral("dw_name")));
    f->lblGg->setText(cxGrid1->Text(r, QStringLiteral("gg_name")));
    f->lblCk->setText(comCkxx->currentText());
    // toInt turns an empty or non-numeric shelf life into 0. The label is more than display, since
    // ShowExpiry reads the number of days back from it.
    f->lblBzq->setText(QString::number(cxGrid1->Text(r, QStringLiteral("g_bzq")).toInt()));
    f->lblSccs->setText(cxGrid1->Text(r, QStringLiteral("g_sccs")));
    // The goods' g_jj is offered as the cost and the operator may overwrite it; an empty value
    // gives 0.
    f->tcbj->SetValue(cxGrid1->Text(r, QStringLiteral("g_jj")).toDouble());
    f->tdate1->setDate(Today());
    // setDate signals only a date that differs from the one already set. With the same date and
    // another goods' shelf life the expiry would stay stale, so it is worked out explicitly.
    f->ShowExpiry();
    // Both lists are read again: the goods turns red on the left and its new batch appears on the
    // right.
    if (ShowModalForm(f) == QDialog::Accepted) {
        LoadGoods();
        LoadStock();
    }
}

void TF_Qcjz::btnModiClick() {
    if (cxGrid2->RowCount() == 0 || cxGrid2->CurrentRow() < 0) return;
    const int r = cxGrid2->CurrentRow();
    // Once documents exist for the goods in this warehouse, its opening figures are closed to
    // change, and the dialog is not even opened.
    if (!cxGrid2->Text(r, QStringLiteral("ggsn")).isEmpty()) {
        MsgInfo(QStringLiteral("该商品发生过业务，不能修改建账信息！"));
        return;
    }
    TF_Qcjz_Add* f = Form(F_Qcjz_Add);
    f->btnFlag = QStringLiteral("2");
    f->goods = cxGrid2->Text(r, QStringLiteral("g_sn"));
    f->warehouseCode = warehouse();
    // The former quantity and cost are kept apart from the edit fields, because ChangeOpeningStock
    // needs them to correct the totals after the operator has typed new ones.
    f->oldSl = cxGrid2->Text(r, QStringLiteral("kc_sl")).toDouble();
    f->OldCbj = cxGrid2->Text(r, QStringLiteral("kc_cbj")).toDouble();
    f->lblSn->setText(f->goods);
    f->lblName->setText(cxGrid2->Text(r, QStringLiteral("g_name")));
    f->lblDw->setText(cxGrid2->Text(r, QStringLiteral("dw_name")));
    f->lblGg->setText(cxGrid2->Text(r, QStringLiteral("gg_name")));
    f->lblCk->setText(comCkxx->currentText());
    f->lblBzq->setText(QString::number(cxGrid2->Text(r, QStringLiteral("g_bzq")).toInt()));
    f->lblSccs->setText(cxGrid2->Text(r, QStringLiteral("g_sccs")));
    f->tcbj->SetValue(cxGrid2->Text(r, QStringLiteral("g_jj")).toDouble());
    f->tsl->SetValue(f->oldSl);
    // fromString gives an invalid date for an empty text or one in another format; today's date
    // then takes its place.
    const QDate made = QDate::fromString(cxGrid2->Text(r, QStringLiteral("t_scrq")), QStringLiteral("yyyy-MM-dd"));
    f->tdate1->setDate(made.isValid() ? made : Today());
    f->ShowExpiry();
    // A change leaves the goods' stock row in place, so the red marks on the left stay right and
    // only the stock list is read again.
    if (ShowModalForm(f) == QDialog::Accepted) LoadStock();
}

void TF_Qcjz::N_DeleClick() {
    if (cxGrid2->RowCount() == 0 || cxGrid2->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您在删除之前请确认该商品没有发生过：\r\n\r\n进货、销售、拆分捆绑、报损报溢、调拨、等任何业务，"
                               "\r\n\r\n否则将会导致数据不准确！\r\n\r\n请您慎重使用！")))
        return;
    // Goods and warehouse are the whole key, so every batch of the goods there goes, not just the
    // row the menu was opened on.
    DeleteOpeningStock(cxGrid2->CurrentText(QStringLiteral("g_sn")), warehouse());
    // The goods list is read too, because the goods loses its stock row and with it the red mark.
    LoadGoods();
    LoadStock();
}

// Serves the button, F4 and LoadStock alike. An empty box lifts whatever filter is set, including
// one by class.
void TF_Qcjz::btnFindClick() {
    const QString t = tkey2->text().trimmed().toUpper();
    if (t.isEmpty())
        cxGrid2->ClearFilter();
    else
        cxGrid2->SetQuickFilter(t, kOpeningGoodsFilterFields);
}

void TF_Qcjz::N_ClassClick() {
    if (cxGrid2->CurrentRow() < 0) return;
    const QString cls = cxGrid2->CurrentText(QStringLiteral("gc_sn"));
    // The box is emptied so that it does not show a search that no longer applies. Clearing it
    // triggers nothing by itself, which is why the class filter is set explicitly afterwards.
    tkey2->clear();
    cxGrid2->SetQuickFilter(cls, {QStringLiteral("gc_sn")});
}

void TF_Qcjz::N_AllClick() {
    tkey2->clear();
    cxGrid2->ClearFilter();
}

// ---- the entry dialog

TF_Qcjz_Add::TF_Qcjz_Add() : FormBase(QStringLiteral("TF_Qcjz_Add"), QStringLiteral("库存商品期初建帐")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Gives each value label an object name and this dialog as parent. The texts are left empty
    // for the caller to fill before showing the dialog.
    auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    lblSn = label(QStringLiteral("lblSn"));
    lblName = label(QStringLiteral("lblName"));
    lblDw = label(QStringLiteral("lblDw"));
    lblGg = label(QStringLiteral("lblGg"));
    lblCk = label(QStringLiteral("lblCk"));
    lblBzq = label(QStringLiteral("lblBzq"));
    lblSccs = label(QStringLiteral("lblSccs"));
    lblGqrq = label(QStringLiteral("lblGqrq"));
    tcbj = new NumberEdit(this);
    tcbj->setObjectName(QStringLiteral("tcbj"));
    SetAmountEditFormat(tcbj);
    tsl = new NumberEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->SetDecimals(2);
    tdate1 = NewDateEdit(this, QStringLiteral("tdate1"));
    // The array fixes the order on screen, and the widgets must exist before it is built because
    // it copies their pointers.
    const std::pair<const char*, QWidget*> rows[] = {
        {"商品编号：", lblSn}, {"商品名称：", lblName}, {"单位：", lblDw},     {"产品规格：", lblGg},
        {"存入仓库：", lblCk}, {"保质期 (天)：", lblBzq}, {"生产厂商：", lblSccs}, {"成本价：", tcbj},
        {"期初数量：", tsl},   {"生产日期：", tdate1},  {"过期日期：", lblGqrq}};
    int i = 0;
    for (const auto& [caption, w] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), i, 0);
        // The row number advances only with the second widget, so a caption and its field share a
        // row: lblSn lands in row 0 and lblGqrq in row 10.
        grid->addWidget(w, i++, 1);
    }
    lay->addLayout(grid);
    lay->addWidget(new QLabel(QStringLiteral("说明：成本价格在计算毛利时会用到，建议您正确填写！"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    auto* cancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Qcjz_Add::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tdate1, &QDateEdit::dateChanged, this, [this] { ShowExpiry(); });
    setMinimumWidth(360);
}

// Adds the days shown in lblBzq to the production date, so that label must be set first. A
// production date of 1 March with 30 days shows 31 March.
void TF_Qcjz_Add::ShowExpiry() {
    // An empty shelf life counts as 0 days.
    lblGqrq->setText(DateText(tdate1->date().addDays(lblBzq->text().toInt())));
}

void TF_Qcjz_Add::btnOKClick() {
    // The values follow the member order of OpeningEntry. Quantity comes before cost and both are
    // doubles, so swapping them would still compile.
    const OpeningEntry e{goods, warehouseCode, lblCk->text(), tsl->Value(), tcbj->Value(), DateText(tdate1->date())};
    const QString refusal = btnFlag == QLatin1String("2") ? ChangeOpeningStock(e, oldSl, OldCbj) : AddOpeningStock(e);
    // On a refusal the dialog stays open with the input intact. Only accept() makes the caller
    // reload its lists.
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    accept();
}
