#include "purchasing/supplier_desk_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/supplier_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

TF_GhsZhgl* F_GhsZhgl = nullptr;

namespace {

QLabel* valueLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(120);
    return l;
}

// "#.##" unless the amount is 0, which keeps "0".
QString desk(double v) {
    if (std::abs(v) < 1e-9) return QStringLiteral("0");
    return FormatFloat(QStringLiteral("#.##"), v);
}

}  // namespace

TF_GhsZhgl::TF_GhsZhgl()
    : FormBase(QStringLiteral("TF_GhsZhgl"), QStringLiteral("供货商管理")),
      Q_Ghszh1(&Db(), QStringLiteral("Q_Ghszh1")),
      Q_Ghszh2(&Db(), QStringLiteral("Q_Ghszh2")) {
    F_GhsZhgl = this;
    resize(1100, 700);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入供货商名称或编号："), this));
    tkey = new SupplierBox(QStringLiteral("tkey"), this, this);
    top->addWidget(tkey, 1);
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询"));
    btnGhsgl = NewButton(this, QStringLiteral("btnGhsgl"), QStringLiteral("供货商管理"));
    btnGhszw = NewButton(this, QStringLiteral("btnGhszw"), QStringLiteral("供货商账务"));
    auto* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    for (QPushButton* b : {btnSearch, btnGhsgl, btnGhszw, exit}) top->addWidget(b);
    lay->addLayout(top);

    auto* info = new QGroupBox(QStringLiteral("供货商信息"), this);
    auto* g = new QGridLayout(info);
    lghsname = valueLabel(info, QStringLiteral("lghsname"));
    llxr = valueLabel(info, QStringLiteral("llxr"));
    ltele = valueLabel(info, QStringLiteral("ltele"));
    laddress = valueLabel(info, QStringLiteral("laddress"));
    wfyf = valueLabel(info, QStringLiteral("wfyf"));
    wfsf = valueLabel(info, QStringLiteral("wfsf"));
    wfqk = valueLabel(info, QStringLiteral("wfqk"));
    const std::pair<const char*, QLabel*> cells[] = {
        {"供货商名称：", lghsname}, {"联系人：", llxr},   {"联系电话：", ltele}, {"供货商地址：", laddress},
        {"我方应付：", wfyf},       {"我方实付：", wfsf}, {"我方欠款：", wfqk}};
    int i = 0;
    for (const auto& [caption, label] : cells) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), info), i / 4, (i % 4) * 2);
        g->addWidget(label, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    for (QLabel* l : {wfyf, wfsf, wfqk}) l->setStyleSheet(QStringLiteral("color:#b00000;font-weight:bold;"));
    lay->addWidget(info);

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    auto* t1 = new QHBoxLayout(cxTab1);
    auto* split = new QSplitter(cxTab1);
    auto* left = new QGroupBox(QStringLiteral("采购/退货/付款记录"), split);
    auto* ll = new QVBoxLayout(left);
    cxGrid1 = new DataGrid(left);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->AddColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120);
    cxGrid1->AddColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80);
    cxGrid1->AddColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 85);
    cxGrid1->AddColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 85);
    cxGrid1->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 60);
    cxGrid1->AddColumn(QStringLiteral("zflx"), QStringLiteral("单据类型"), 60);
    cxGrid1->SetFooterCount(QStringLiteral("djh"), QStringLiteral("记录数："));
    cxGrid1->SetFooterSum(QStringLiteral("yfje"));
    cxGrid1->SetFooterSum(QStringLiteral("sfje"));
    cxGrid1->SetQuery(&Q_Ghszh1);
    ll->addWidget(cxGrid1);
    auto* right = new QGroupBox(QStringLiteral("详细内容"), split);
    auto* rl = new QVBoxLayout(right);
    cxGrid2 = new DataGrid(right);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    cxGrid2->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 130);
    cxGrid2->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45);
    cxGrid2->AddColumn(QStringLiteral("dj"), QStringLiteral("单价"), 65);
    cxGrid2->AddColumn(QStringLiteral("sl"), QStringLiteral("数量"), 60);
    cxGrid2->AddColumn(QStringLiteral("je"), QStringLiteral("金额"), 75);
    cxGrid2->AddColumn(QStringLiteral("tax"), QStringLiteral("税率"), 45);
    cxGrid2->AddColumn(QStringLiteral("taxdj"), QStringLiteral("含税单价"), 65);
    cxGrid2->AddColumn(QStringLiteral("taxje"), QStringLiteral("税额"), 65);
    cxGrid2->AddColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 80);
    for (const char* f : {"zje", "sl", "taxje", "je"}) cxGrid2->SetFooterSum(QLatin1String(f));
    cxGrid2->SetQuery(&Q_Ghszh2);
    rl->addWidget(cxGrid2);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({520, 540});
    t1->addWidget(split);
    cxPage->addTab(cxTab1, QStringLiteral("供货商供货情况"));

    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    auto* t2 = new QHBoxLayout(cxTab2);
    auto* noteBox = new QGroupBox(QStringLiteral("备注"), cxTab2);
    auto* nl = new QVBoxLayout(noteBox);
    tnote = new QPlainTextEdit(noteBox);
    tnote->setObjectName(QStringLiteral("tnote"));
    nl->addWidget(tnote);
    btnSaveNote = NewButton(noteBox, QStringLiteral("btnSaveNote"), QStringLiteral("保存"));
    nl->addWidget(btnSaveNote, 0, Qt::AlignRight);
    t2->addWidget(noteBox, 1);
    auto* lxBox = new QGroupBox(QStringLiteral("联系记录"), cxTab2);
    auto* xl = new QVBoxLayout(lxBox);
    cxGrid3 = new DataGrid(lxBox);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->AddColumn(QStringLiteral("lx_rq"), QStringLiteral("联系日期"), 90);
    cxGrid3->AddColumn(QStringLiteral("lx_note"), QStringLiteral("联系内容"), 300);
    cxGrid3->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    cxGrid3->SetFooterCount(QStringLiteral("lx_rq"), QStringLiteral("记录数："));
    cxGrid3->SetQuery(&F_DataModule->Q_Ghslx);
    xl->addWidget(cxGrid3);
    auto* lxButtons = new QHBoxLayout;
    lxButtons->addStretch(1);
    btnLxAdd = NewButton(lxBox, QStringLiteral("btnLxAdd"), QStringLiteral("增加"));
    btnLxModi = NewButton(lxBox, QStringLiteral("btnLxModi"), QStringLiteral("修改"));
    btnLxDel = NewButton(lxBox, QStringLiteral("btnLxDel"), QStringLiteral("删除"));
    for (QPushButton* b : {btnLxAdd, btnLxModi, btnLxDel}) lxButtons->addWidget(b);
    xl->addLayout(lxButtons);
    t2->addWidget(lxBox, 2);
    cxPage->addTab(cxTab2, QStringLiteral("备注联系记录"));
    lay->addWidget(cxPage, 1);

    auto* menu = new QMenu(cxGrid1);
    QAction* view = menu->addAction(QStringLiteral("查看单据(&Z)"));
    view->setObjectName(QStringLiteral("N_ChaKan"));
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->popup(cxGrid1->viewport()->mapToGlobal(pos)); });
    connect(view, &QAction::triggered, this, &TF_GhsZhgl::btnChaKanClick);
    connect(cxGrid1, &DataGrid::RowDoubleClicked, this, [this](int) { btnChaKanClick(); });
    connect(cxGrid1, &DataGrid::CurrentRowChanged, this, [this](int) { showLines(); });
    connect(tkey, &SupplierBox::Chosen, this, &TF_GhsZhgl::TakeSupplier);
    connect(btnSearch, &QPushButton::clicked, this, [this] { tkey->ShowPanel(tkey->Text()); });
    connect(btnGhsgl, &QPushButton::clicked, this, &TF_GhsZhgl::btnGhsglClick);
    connect(btnGhszw, &QPushButton::clicked, this, &TF_GhsZhgl::btnGhszwClick);
    connect(exit, &QPushButton::clicked, this, &TF_GhsZhgl::close);
    connect(btnSaveNote, &QPushButton::clicked, this, &TF_GhsZhgl::btnSaveNoteClick);
    connect(btnLxAdd, &QPushButton::clicked, this, &TF_GhsZhgl::btnLxAddClick);
    connect(btnLxModi, &QPushButton::clicked, this, &TF_GhsZhgl::btnLxModiClick);
    connect(btnLxDel, &QPushButton::clicked, this, &TF_GhsZhgl::btnLxDelClick);
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (cxPage->currentWidget() == cxTab2) openContacts();
    });
}

void TF_GhsZhgl::FormActivate() {
    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    tkey->Clear();
    for (QLabel* l : {lghsname, llxr, ltele, laddress, wfyf, wfsf, wfqk}) l->clear();
    tnote->clear();
    OpenGhsListByCk();
    const bool cost = RightShowCost;
    cxGrid2->SetColumnAllowed(QStringLiteral("dj"), cost);
    cxGrid2->SetColumnAllowed(QStringLiteral("zje"), cost);
    const bool tax = StrIsTruePay(ParamHs, QStringLiteral("cj"));
    for (const char* f : {"taxdj", "je", "taxje", "tax"}) cxGrid2->SetColumnVisible(QLatin1String(f), tax);
    for (const char* f : {"yfje", "sfje"}) SetAmountColumnFormat(cxGrid1, QLatin1String(f));
    for (const char* f : {"dj", "je", "taxdj", "taxje", "zje"})
        SetAmountColumnFormat(cxGrid2, QLatin1String(f));
    SetQtyColumnFormat(cxGrid2, QStringLiteral("sl"));
    // The first supplier of the list is shown at once.
    DataGrid* list = tkey->grid;
    list->ClearFilter();
    if (list->RowCount() > 0) {
        list->SetCurrentRow(list->Rows().front());
        tkey->TakeCurrent();
    }
}

void TF_GhsZhgl::FormClose() {
    tkey->HidePanel();
    Q_Ghszh1.Close();
    Q_Ghszh2.Close();
    F_DataModule->Q_Ghslx.Close();
}

void TF_GhsZhgl::KeyF5() {
    if (tkey->PanelOpen()) tkey->TakeCurrent();
}

void TF_GhsZhgl::KeyEsc() {
    if (tkey->PanelOpen()) return tkey->HidePanel();
    FormBase::KeyEsc();
}

void TF_GhsZhgl::TakeSupplier() {
    cxPage->setCurrentWidget(cxTab1);
    CurGhsSn = tkey->Code();
    db::Statement st(
        Db(), QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?1"));
    st.bind(1, CurGhsSn);
    const bool found = st.step();
    name_ = found ? db::ValueToText(st.value(0)) : QString();
    lghsname->setText(name_);
    llxr->setText(found ? db::ValueToText(st.value(1)) : QString());
    ltele->setText(found ? db::ValueToText(st.value(2)) : QString());
    laddress->setText(found ? db::ValueToText(st.value(3)) : QString());
    wfyf->setText(QStringLiteral("0"));
    wfsf->setText(QStringLiteral("0"));
    wfqk->setText(QStringLiteral("0"));
    searchDocuments();
}

void TF_GhsZhgl::searchDocuments() {
    Q_Ghszh2.Close();
    const QString binding = OperatorWarehouseRuleApplies()
                                ? QStringLiteral(" and d.ck_asn like %1")
                                      .arg(SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')))
                                : QString();
    OpenQuery(
        Q_Ghszh1,
        QStringLiteral(
            "select * from (select a.j_sn as djh,a.j_yfje as yfje,a.j_sfje as sfje,'进货单' as zflx,"
            "c.u_name,d.ck_name,b.ghs_sn,1 as dsort,a.id from jxc_jhd a,jxc_ghsxx b,jxc_user c,"
            "jxc_ckxx d where a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.j_status=1%1 "
            "union select a.gl_djh as djh,a.th_yfje as yfje,a.th_sfje as sfje,'退货单' as zflx,c.u_name,"
            "d.ck_name,b.ghs_sn,2 as dsort,a.id from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where "
            "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1%1) DERIVEDTBL "
            "where ghs_sn=%2 order by dsort,id")
            .arg(binding, SqlQuote(CurGhsSn)));
    if (!Q_Ghszh1.IsEmpty()) {
        showLines();
        cxGrid1->setFocus();
        wfyf->setText(desk(cxGrid1->FooterSum(QStringLiteral("yfje"))));
        wfsf->setText(desk(cxGrid1->FooterSum(QStringLiteral("sfje"))));
    }
    // What we owe is the ledger's balance, with or without documents.
    const QVariant balance =
        Db().scalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh=?1 "
                                   "order by k_rq desc,id desc limit 1"),
                    {CurGhsSn});
    wfqk->setText(balance.isNull() ? QStringLiteral("0.00") : desk(balance.toDouble()));
}

void TF_GhsZhgl::showLines() {
    if (!Q_Ghszh1.Active() || Q_Ghszh1.IsEmpty()) return Q_Ghszh2.Close();
    if (const int row = cxGrid1->CurrentRow(); row >= 0) Q_Ghszh1.SetRecNo(row + 1);
    const QString number = Q_Ghszh1.FieldByName(QStringLiteral("djh")).AsString();
    if (number.startsWith(QLatin1String("CT")))
        OpenQuery(
            Q_Ghszh2,
            QStringLiteral("select a.g_sn,a.th_sl as sl,a.th_dj as dj,a.th_zje as zje,a.th_tax as tax,"
                           "a.th_je as je,a.th_taxdj as taxdj,a.th_taxje as taxje,b.g_name,b.dw_name from "
                           "jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
                .arg(SqlQuote(number)));
    else
        OpenQuery(
            Q_Ghszh2,
            QStringLiteral("select a.g_sn,a.jh_sl as sl,a.jh_dj as dj,a.jh_zje as zje,a.jh_tax as tax,"
                           "a.jh_je as je,a.jh_taxdj as taxdj,a.jh_taxje as taxje,b.g_name,b.dw_name from "
                           "jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=%1 order by a.id")
                .arg(SqlQuote(number)));
}

void TF_GhsZhgl::btnChaKanClick() {
    if (cxPage->currentWidget() != cxTab1 || cxGrid1->CurrentRow() < 0) return;
    const QString number = cxGrid1->CurrentText(QStringLiteral("djh"));
    PreviewDocument(number.startsWith(QLatin1String("CT")) ? PurchaseReturnKind() : PurchaseReceiptKind(),
                    number, QStringLiteral("2"), nullptr, this);
}

void TF_GhsZhgl::openContacts() {
    tnote->setPlainText(db::ValueToText(
        Db().scalar(QStringLiteral("select ghs_note from jxc_ghsxx where ghs_sn=?1"), {CurGhsSn})));
    OpenQuery(F_DataModule->Q_Ghslx,
              QStringLiteral("select a.*,b.u_name from jxc_ghslx a,jxc_user b where a.u_sn=b.u_sn "
                             "and a.ghs_sn=%1 order by a.id")
                  .arg(SqlQuote(CurGhsSn)));
}

void TF_GhsZhgl::btnSaveNoteClick() {
    // The remark belongs to the supplier shown, whatever row the panel stands on.
    if (CurGhsSn.isEmpty()) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_ghsxx set ghs_note=?1 where ghs_sn=?2"),
              {tnote->toPlainText().trimmed(), CurGhsSn});
    tx.commit();
}

void TF_GhsZhgl::btnLxAddClick() {
    if (CurGhsSn.isEmpty()) return;
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Ghslx_Add"))) ShowModalForm(f);
    openContacts();
}

void TF_GhsZhgl::btnLxModiClick() {
    db::Query& q = F_DataModule->Q_Ghslx;
    if (!q.Active() || q.IsEmpty()) return;
    if (const int row = cxGrid3->CurrentRow(); row >= 0) q.SetRecNo(row + 1);
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Ghslx_Modi"))) ShowModalForm(f);
    openContacts();
}

void TF_GhsZhgl::btnLxDelClick() {
    db::Query& q = F_DataModule->Q_Ghslx;
    if (!q.Active() || q.IsEmpty()) return;
    if (const int row = cxGrid3->CurrentRow(); row >= 0) q.SetRecNo(row + 1);
    if (!MsgAsk(QStringLiteral("您确定要删除该联系信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_ghslx where id=?1"),
              {q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    openContacts();
}

void TF_GhsZhgl::btnGhsglClick() {
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Ghsgl"))) ShowModalForm(f);
    if (!F_DataModule->Q_Ghsxx.Active()) OpenGhsListByCk();
}

void TF_GhsZhgl::btnGhszwClick() {
    FormParam6 = name_;
    if (FormBase* f = WindowInstance(QStringLiteral("TF_WlzwGhs"))) ShowModalForm(f);
    FormParam6.clear();
    if (!F_DataModule->Q_Ghsxx.Active()) OpenGhsListByCk();
}
