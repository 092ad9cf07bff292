#include "purchasing/goods_receipt_picker.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"
#include "purchasing/goods_receipt_ops.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TF_Cgrk_Add* F_Cgrk_Add = nullptr;
TF_Cgrk_Sele* F_Cgrk_Sele = nullptr;

namespace {

const QString kDuplicate = QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

DataGrid* openLinesGrid(QWidget* parent, const QString& name, db::Query* rows) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    grid->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    grid->AddColumn(QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70);
    grid->AddColumn(QStringLiteral("jh_rksl"), QStringLiteral("入库数量"), 70);
    grid->AddColumn(QStringLiteral("j_sn"), QStringLiteral("单据号"), 120);
    grid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    grid->SetQuery(rows);
    SetQtyColumnFormat(grid, QStringLiteral("jh_sl"));
    SetQtyColumnFormat(grid, QStringLiteral("jh_rksl"));
    return grid;
}

QLabel* valueLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(160);
    return l;
}

}  // namespace

// ================================================================== the picker

TF_Cgrk_Add::TF_Cgrk_Add()
    : FormBase(QStringLiteral("TF_Cgrk_Add"), QStringLiteral("增加商品(商品入库)")),
      Q_Staged(&Db(), QStringLiteral("Q_Temp")),
      Q_Open(&Db(), QStringLiteral("Q_GoodsRk")),
      Q_Open2(&Db(), QStringLiteral("Q_GoodsRk2")) {
    F_Cgrk_Add = this;
    resize(980, 640);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), this));
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setToolTip(tkey->placeholderText());
    SetNameFieldFilter(tkey);
    top->addWidget(tkey, 1);
    btnSele = NewButton(this, QStringLiteral("btnSele"), QStringLiteral("加入所选商品"));
    btnZdrk = NewButton(this, QStringLiteral("btnZdrk"), QStringLiteral("整单入库"));
    top->addWidget(btnSele);
    top->addWidget(btnZdrk);
    lay->addLayout(top);

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    auto* t1 = new QVBoxLayout(cxTab1);
    cxGridView = openLinesGrid(cxTab1, QStringLiteral("cxGridView"), &Q_Open);
    t1->addWidget(cxGridView);
    cxPage->addTab(cxTab1, QStringLiteral("商品清单"));
    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    auto* t2 = new QHBoxLayout(cxTab2);
    auto* split = new QSplitter(cxTab2);
    DBTreeView = new GoodsClassTree(split);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&F_DataModule->ADOQueryGoodsClass2);
    cxGridGoods2View = openLinesGrid(split, QStringLiteral("cxGridGoods2View"), &Q_Open2);
    split->addWidget(DBTreeView);
    split->addWidget(cxGridGoods2View);
    split->setStretchFactor(1, 3);
    t2->addWidget(split);
    cxPage->addTab(cxTab2, QStringLiteral("商品列表"));
    lay->addWidget(cxPage, 3);

    auto* box = new QGroupBox(QStringLiteral("所选商品"), this);
    auto* b = new QVBoxLayout(box);
    cxGrid1View = new DataGrid(box);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGrid1View->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    cxGrid1View->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    cxGrid1View->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 70);
    cxGrid1View->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90);
    cxGrid1View->AddColumn(QStringLiteral("t_zp"), QStringLiteral("进货单号"), 120);
    cxGrid1View->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("合计："));
    cxGrid1View->SetFooterSum(QStringLiteral("ts_sl"));
    cxGrid1View->SetQuery(&Q_Staged);
    SetQtyColumnFormat(cxGrid1View, QStringLiteral("ts_sl"));
    b->addWidget(cxGrid1View);
    lay->addWidget(box, 2);

    auto* cmds = new QHBoxLayout;
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(Del)"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    cmds->addWidget(btnModi);
    cmds->addWidget(btnDel);
    cmds->addStretch(1);
    cmds->addWidget(btnOK);
    cmds->addWidget(btnCancel);
    lay->addLayout(cmds);

    connect(tkey, &QLineEdit::textChanged, this, [this] { tkeyChange(); });
    connect(btnSele, &QPushButton::clicked, this, &TF_Cgrk_Add::btnSeleClick);
    connect(btnZdrk, &QPushButton::clicked, this, &TF_Cgrk_Add::btnZdrkClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Cgrk_Add::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Cgrk_Add::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgrk_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Cgrk_Add::close);
    connect(cxGridView, &DataGrid::RowDoubleClicked, this, [this](int) { goodsDblClick(); });
    connect(cxGridGoods2View, &DataGrid::RowDoubleClicked, this, [this](int) { goodsDblClick(); });
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int) { LoadLists(); });
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, [this](int) { LoadLists(); });
    installEventFilter(this);
}

bool TF_Cgrk_Add::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F8) {
            btnSeleClick();
            return true;
        }
        if (key == Qt::Key_Delete && watched != tkey) {
            btnDelClick();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

bool TF_Cgrk_Add::forPending() const {
    return DocKind == QLatin1String("cgjhsh");
}

QString TF_Cgrk_Add::targetNumber() const {
    if (!host_) return {};
    if (!forPending()) return host_->EntryNumber();
    db::Query& pending = host_->PendingHeaders();
    if (!pending.Active() || pending.IsEmpty()) return {};
    return pending.FieldByName(QStringLiteral("gl_djh")).AsString();
}

void TF_Cgrk_Add::FormActivate() {
    host_ = ActiveDocHost();
    tkey->clear();
    tkey->setFocus();
    warehouse_.clear();
    party_.clear();
    if (host_ && forPending()) {
        db::Query& pending = host_->PendingHeaders();
        if (pending.Active() && !pending.IsEmpty()) {
            warehouse_ = pending.FieldByName(QStringLiteral("ck_sn")).AsString();
            party_ = pending.FieldByName(QStringLiteral("ghs_sn")).AsString();
        }
    } else if (host_) {
        warehouse_ = host_->EntryWarehouse();
        party_ = CurGhsSn;
    }
    OpenQuery(F_DataModule->ADOQueryGoodsClass2,
              QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by gc_key"));
    DBTreeView->Rebuild();
    for (QTreeWidgetItemIterator it(DBTreeView); *it; ++it) {
        if ((*it)->childCount() == 0) {
            DBTreeView->SelectKey(GoodsClassTree::KeyOf(*it));
            break;
        }
    }
    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    LoadLists();
    ClearTempLines();
    openStaged();
    setZdrk();
}

void TF_Cgrk_Add::LoadLists() {
    const bool byClass = cxPage->currentWidget() == cxTab2;
    QString sql =
        QStringLiteral(
            "select "
            "a.id,a.id2,a.j_sn,a.g_sn,a.dw_name,a.jh_sl,a.jh_rksl,a.jh_qxsl,a.g_sptm,a.t_scrq,g.g_name,"
            "g.g_jm,g.gg_name,g.color_name,g.gc_sn from jxc_jhsp a,jxc_jhd b,jxc_goods g where a.j_sn=b.j_sn "
            "and "
            "a.g_sn=g.g_sn and b.j_status=1 and b.ck_sn=%1 and b.ghs_sn=%2 and a.jh_sl>a.jh_rksl+a.jh_qxsl "
            "and "
            "g.g_jy=0 and a.g_sn<>'00000000'")
            .arg(SqlQuote(warehouse_), SqlQuote(party_));
    if (byClass)
        sql += QStringLiteral(" and g.gc_sn=") + SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem()));
    sql += QStringLiteral(" order by a.j_sn,a.g_sn");
    OpenQuery(byClass ? Q_Open2 : Q_Open, sql);
    tkeyChange();
}

DataGrid* TF_Cgrk_Add::VisibleList() const {
    return cxPage->currentWidget() == cxTab2 ? cxGridGoods2View : cxGridView;
}

QString TF_Cgrk_Add::CurrentLink() const {
    DataGrid* list = VisibleList();
    if (list->CurrentRow() < 0) return {};
    return list->CurrentText(QStringLiteral("id2"));
}

void TF_Cgrk_Add::tkeyChange() {
    VisibleList()->SetQuickFilter(tkey->text().trimmed(),
                                  {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                   QStringLiteral("gg_name"), QStringLiteral("g_sptm")});
}

void TF_Cgrk_Add::openStaged() {
    OpenQuery(
        Q_Staged,
        QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name from jxc_tempspxf2 a,jxc_goods b where "
                       "a.g_sn=b.g_sn and a.a_name=%1 order by a.id")
            .arg(SqlQuote(CurOperatorName)));
}

void TF_Cgrk_Add::setZdrk() {
    const bool empty = !forPending() && host_ &&
                       (!host_->EntryLines().Active() || host_->EntryLines().IsEmpty()) && Q_Staged.IsEmpty();
    btnZdrk->setVisible(empty);
}

bool TF_Cgrk_Add::refusedAsDuplicate(const QString& link, const QString& receipt) {
    const bool staged =
        !Db().scalar(QStringLiteral("select id from jxc_tempspxf2 where a_name=?1 and ghs_sn=?2 and "
                                    "t_zp=?3 limit 1"),
                     {CurOperatorName, link, receipt})
             .isNull();
    const bool onReceipt =
        !Db().scalar(QStringLiteral("select id from jxc_rksp where gl_djh=?1 and id2=?2 limit 1"),
                     {targetNumber(), link.toLongLong()})
             .isNull();
    if (!staged && !onReceipt) return false;
    MsgInfo(kDuplicate);
    return true;
}

void TF_Cgrk_Add::btnSeleClick() {
    DataGrid* list = VisibleList();
    if (list->CurrentRow() < 0) return;
    const QString link = list->CurrentText(QStringLiteral("id2"));
    if (refusedAsDuplicate(link, list->CurrentText(QStringLiteral("j_sn")))) return;
    RunMode.clear();
    DialogMode = QStringLiteral("cgjh_add");
    SelectedKey = link;
    if (FormBase* editor = WindowInstance(QStringLiteral("TF_Cgrk_Sele"))) ShowModalForm(editor);
    tkey->setFocus();
    RunMode.clear();
    SelectedKey.clear();
    DialogMode.clear();
    openStaged();
    setZdrk();
}

void TF_Cgrk_Add::goodsDblClick() {
    if (!StrIsTrue(ParamTmzdsc)) return btnSeleClick();
    DataGrid* list = VisibleList();
    const int row = list->CurrentRow();
    if (row < 0) return;
    const QString link = list->Text(row, QStringLiteral("id2"));
    const QString receipt = list->Text(row, QStringLiteral("j_sn"));
    if (refusedAsDuplicate(link, receipt)) return;
    const QString goods = list->Text(row, QStringLiteral("g_sn"));
    const QString unit = list->Text(row, QStringLiteral("dw_name"));
    const double qty = list->Cell(row, QStringLiteral("jh_sl")).toDouble() -
                       list->Cell(row, QStringLiteral("jh_rksl")).toDouble();
    db::Transaction tx(Db());
    InsertRow(QStringLiteral("jxc_tempspxf2"), {{"g_sn", goods},
                                                {"ts_sl", qty},
                                                {"ts_zsl", qty * GetUnitFactor(goods, unit)},
                                                {"a_name", CurOperatorName},
                                                {"ghs_sn", link},
                                                {"t_zp", receipt},
                                                {"t_scrq", list->Text(row, QStringLiteral("t_scrq"))},
                                                {"dw_name", unit},
                                                {"g_sptm", list->Text(row, QStringLiteral("g_sptm"))},
                                                {"t_jhrq", TodayText()}});
    tx.commit();
    openStaged();
    SelectedKey.clear();
    setZdrk();
}

void TF_Cgrk_Add::btnModiClick() {
    if (Q_Staged.IsEmpty()) return;
    if (const int row = cxGrid1View->CurrentRow(); row >= 0) Q_Staged.SetRecNo(row + 1);
    DialogMode = QStringLiteral("cgjh_modi");
    SelectedKey = Q_Staged.FieldByName(QStringLiteral("ghs_sn")).AsString();
    if (FormBase* editor = WindowInstance(QStringLiteral("TF_Cgrk_Sele"))) ShowModalForm(editor);
    tkey->setFocus();
    DialogMode.clear();
    SelectedKey.clear();
}

void TF_Cgrk_Add::btnDelClick() {
    if (Q_Staged.IsEmpty()) return;
    if (const int row = cxGrid1View->CurrentRow(); row >= 0) Q_Staged.SetRecNo(row + 1);
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_tempspxf2 where id=?1"),
              {Q_Staged.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    openStaged();
    setZdrk();
}

bool TF_Cgrk_Add::copyStaged() {
    if (!host_) return false;
    db::Transaction tx(Db());
    const QString number = forPending() ? targetNumber() : host_->ClaimEntryNumber();
    if (number.isEmpty()) return false;
    Db().exec(
        QStringLiteral(
            "insert into jxc_rksp (gl_djh,rk_sl,g_sn,a_name,j_sn,id2,t_scrq,rk_zsl,dw_name,g_sptm,t_jhrq) "
            "select ?1,ts_sl,g_sn,a_name,t_zp,cast(ghs_sn as integer),t_scrq,ts_zsl,dw_name,g_sptm,t_jhrq "
            "from jxc_tempspxf2 where a_name=?2 order by id"),
        {number, CurOperatorName});
    Db().exec(QStringLiteral("delete from jxc_tempspxf2 where a_name=?1"), {CurOperatorName});
    tx.commit();
    return true;
}

void TF_Cgrk_Add::btnOKClick() {
    if (!copyStaged()) return;
    if (forPending()) {
        host_->UpdatePendingAmounts();
    } else {
        host_->OpenEntryLines(host_->EntryNumber());
        host_->EntryLinesChanged();
    }
    ClearTempLines();
    openStaged();
    close();
}

void TF_Cgrk_Add::btnZdrkClick() {
    if (!host_ || forPending() || btnZdrk->isHidden()) return;
    DataGrid* list = VisibleList();
    if (list->CurrentRow() < 0) return;
    {
        db::Transaction tx(Db());
        CopyOpenReceiptLines(list->CurrentText(QStringLiteral("j_sn")), host_->ClaimEntryNumber());
        tx.commit();
    }
    host_->OpenEntryLines(host_->EntryNumber());
    host_->EntryLinesChanged();
    close();
}

bool TF_Cgrk_Add::FormCloseQuery() {
    if (!Q_Staged.Active() || Q_Staged.IsEmpty()) return true;
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            copyStaged();
            if (forPending())
                host_->UpdatePendingAmounts();
            else if (host_) {
                host_->OpenEntryLines(host_->EntryNumber());
                host_->EntryLinesChanged();
            }
            ClearTempLines();
            openStaged();
            return true;
        case AskResult::No:
            ClearTempLines();
            openStaged();
            return true;
        case AskResult::Cancel:
            break;
    }
    return false;
}

void TF_Cgrk_Add::FormClose() {
    Q_Open.Close();
    Q_Open2.Close();
}

// ================================================================== the line editor

TF_Cgrk_Sele::TF_Cgrk_Sele()
    : FormBase(QStringLiteral("TF_Cgrk_Sele"), QStringLiteral("商品信息(商品入库)")) {
    F_Cgrk_Sele = this;
    auto* lay = new QVBoxLayout(this);
    auto* info = new QGridLayout;
    auto add = [&](int row, int col, const QString& caption, QLabel* value) {
        info->addWidget(new QLabel(caption, this), row, col * 2);
        info->addWidget(value, row, col * 2 + 1);
    };
    gsn = valueLabel(this, QStringLiteral("gsn"));
    gname = valueLabel(this, QStringLiteral("gname"));
    ggname = valueLabel(this, QStringLiteral("ggname"));
    dwname = valueLabel(this, QStringLiteral("dwname"));
    gcolor = valueLabel(this, QStringLiteral("gcolor"));
    gbz = valueLabel(this, QStringLiteral("gbz"));
    gsccs = valueLabel(this, QStringLiteral("gsccs"));
    gkc = valueLabel(this, QStringLiteral("gkc"));
    add(0, 0, QStringLiteral("商品编号："), gsn);
    add(0, 1, QStringLiteral("商品名称："), gname);
    add(1, 0, QStringLiteral("规格型号："), ggname);
    add(1, 1, QStringLiteral("单      位："), dwname);
    add(2, 0, QStringLiteral("颜      色："), gcolor);
    add(2, 1, QStringLiteral("备      注："), gbz);
    add(3, 0, QStringLiteral("生产厂商："), gsccs);
    add(3, 1, QStringLiteral("当前库存："), gkc);
    lay->addLayout(info);

    auto* box = new QGroupBox(this);
    auto* in = new QGridLayout(box);
    tsl = new NumberEdit(box);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaxLength(9);
    tjhsl = new NumberEdit(box);
    tjhsl->setObjectName(QStringLiteral("tjhsl"));
    tjhsl->setReadOnly(true);
    trksl = new NumberEdit(box);
    trksl->setObjectName(QStringLiteral("trksl"));
    trksl->setReadOnly(true);
    tscrq = valueLabel(box, QStringLiteral("tscrq"));
    tjsn = valueLabel(box, QStringLiteral("tjsn"));
    tjhrq = new QDateEdit(box);
    tjhrq->setObjectName(QStringLiteral("tjhrq"));
    tjhrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tjhrq->setCalendarPopup(true);
    in->addWidget(new QLabel(QStringLiteral("入库数量："), box), 0, 0);
    in->addWidget(tsl, 0, 1);
    in->addWidget(new QLabel(QStringLiteral("进货数量："), box), 0, 2);
    in->addWidget(tjhsl, 0, 3);
    in->addWidget(new QLabel(QStringLiteral("已入库数："), box), 1, 0);
    in->addWidget(trksl, 1, 1);
    in->addWidget(new QLabel(QStringLiteral("生产日期："), box), 1, 2);
    in->addWidget(tscrq, 1, 3);
    in->addWidget(new QLabel(QStringLiteral("进货单号："), box), 2, 0);
    in->addWidget(tjsn, 2, 1);
    in->addWidget(new QLabel(QStringLiteral("交货日期："), box), 2, 2);
    in->addWidget(tjhrq, 2, 3);
    lay->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgrk_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Cgrk_Sele::close);
}

db::Query* TF_Cgrk_Sele::editedRows() const {
    if (mode_ == QLatin1String("cgjh_modi")) return F_Cgrk_Add ? &F_Cgrk_Add->Q_Staged : nullptr;
    if (!host_) return nullptr;
    if (mode_ == QLatin1String("cgjh")) return &host_->EntryLines();
    if (mode_ == QLatin1String("cgjh_modish")) return &host_->PendingLines();
    return nullptr;
}

void TF_Cgrk_Sele::FormActivate() {
    host_ = ActiveDocHost();
    mode_ = DialogMode;
    link_ = SelectedKey;
    QString warehouse;
    if (host_ && DocKind == QLatin1String("cgjhsh")) {
        db::Query& pending = host_->PendingHeaders();
        if (pending.Active() && !pending.IsEmpty())
            warehouse = pending.FieldByName(QStringLiteral("ck_sn")).AsString();
    } else if (host_) {
        warehouse = host_->EntryWarehouse();
    }
    db::Statement st(
        Db(),
        QStringLiteral("select a.g_sn,c.g_name,c.gg_name,a.dw_name,c.color_name,c.g_sccs,c.g_bz,a.jh_sl,"
                       "a.jh_rksl,a.j_sn,a.t_scrq,a.g_sptm from jxc_jhsp a,jxc_jhd b,jxc_goods c where "
                       "a.j_sn=b.j_sn and a.g_sn=c.g_sn and c.g_jy=0 and a.g_sn<>'00000000' and a.id2=?1 "
                       "limit 1"));
    st.bind(1, link_.toLongLong());
    const bool found = st.step();
    auto v = [&](int i) { return found ? db::ValueToText(st.value(i)) : QString(); };
    gsn->setText(v(0));
    gname->setText(v(1));
    ggname->setText(v(2));
    dwname->setText(v(3));
    gcolor->setText(v(4));
    gsccs->setText(v(5));
    gbz->setText(v(6));
    tjhsl->SetValue(found ? st.value(7).toDouble() : 0);
    trksl->SetValue(found ? st.value(8).toDouble() : 0);
    tjsn->setText(v(9));
    tscrq->setText(v(10));
    barcode_ = v(11);
    gkc->setText(FormatQty(GetStockQty(warehouse, v(0)).toDouble()));

    double qty = 0;
    QString delivery = TodayText();
    if (mode_ == QLatin1String("cgjh_add")) {
        qty = tjhsl->Value() - trksl->Value();
    } else if (db::Query* rows = editedRows(); rows && rows->Active() && !rows->IsEmpty()) {
        const bool staged = mode_ == QLatin1String("cgjh_modi");
        qty = rows->FieldByName(staged ? QStringLiteral("ts_sl") : QStringLiteral("rk_sl")).AsFloat();
        delivery = rows->FieldByName(QStringLiteral("t_jhrq")).AsString();
    }
    SetQtyEditFormat(tsl);
    SetQtyEditFormat(tjhsl);
    SetQtyEditFormat(trksl);
    tsl->SetValue(qty);
    const QDate d = QDate::fromString(delivery.left(10), QStringLiteral("yyyy-MM-dd"));
    tjhrq->setDate(d.isValid() ? d : Today());
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Cgrk_Sele::btnOKClick() {
    const double qty = tsl->Value();
    // What this receipt already holds is not yet in jh_rksl: the test is against the rest.
    if (tjhsl->Value() < qty + trksl->Value() - 1e-9) {
        MsgInfo(QStringLiteral("入库数量不能大于进货数量！"));
        return;
    }
    if (qty == 0) {
        MsgInfo(QStringLiteral("数量不能为0！"));
        return;
    }
    const double factor = GetUnitFactor(gsn->text(), dwname->text());
    const QString delivery = tjhrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    db::Query* rows = editedRows();
    {
        db::Transaction tx(Db());
        if (mode_ == QLatin1String("cgjh_add")) {
            InsertRow(QStringLiteral("jxc_tempspxf2"), {{"g_sn", gsn->text()},
                                                        {"ts_sl", qty},
                                                        {"ts_zsl", qty * factor},
                                                        {"a_name", CurOperatorName},
                                                        {"ghs_sn", link_},
                                                        {"t_zp", tjsn->text()},
                                                        {"t_scrq", tscrq->text()},
                                                        {"dw_name", dwname->text()},
                                                        {"g_sptm", barcode_},
                                                        {"t_jhrq", delivery}});
        } else if (rows && rows->Active() && !rows->IsEmpty()) {
            const qint64 id = rows->FieldByName(QStringLiteral("id")).AsLargeInt();
            if (mode_ == QLatin1String("cgjh_modi"))
                Db().exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?1,ts_zsl=?2,t_jhrq=?3 where id=?4"),
                          {qty, qty * factor, delivery, id});
            else if (mode_ == QLatin1String("cgjh"))
                Db().exec(QStringLiteral("update jxc_rksp set rk_sl=?1,rk_zsl=?2,t_jhrq=?3 where id=?4"),
                          {qty, qty * factor, delivery, id});
            else if (mode_ == QLatin1String("cgjh_modish"))
                Db().exec(
                    QStringLiteral("update jxc_rksp set a_name=?1,rk_sl=?2,rk_zsl=?3,t_jhrq=?4 where id=?5"),
                    {CurOperatorName, qty, qty * factor, delivery, id});
        }
        tx.commit();
    }
    if (mode_ == QLatin1String("cgjh_modi") || mode_ == QLatin1String("cgjh_add")) {
        if (F_Cgrk_Add) F_Cgrk_Add->Q_Staged.Open(F_Cgrk_Add->Q_Staged.Sql());
    } else if (mode_ == QLatin1String("cgjh") && host_) {
        const qint64 id = rows ? rows->FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
        host_->OpenEntryLines(host_->EntryNumber());
        host_->EntryLines().Locate(QStringLiteral("id"), id);
    } else if (mode_ == QLatin1String("cgjh_modish") && host_) {
        host_->UpdatePendingAmounts();
    }
    close();
}
