#include "purchasing/purchase_query_search_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "purchasing/purchase_query_supplier_list.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search = nullptr;

namespace {

QDateEdit* dateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(120);
    return d;
}

}  // namespace

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search()
    : FormBase(QStringLiteral("TF_Cgth_Zdth_Search"), QStringLiteral("高级查询")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("开单日期："), this), 0, 0);
    auto* dates = new QHBoxLayout;
    tdate1 = dateEdit(this, QStringLiteral("tdate1"));
    tdate2 = dateEdit(this, QStringLiteral("tdate2"));
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel(QStringLiteral("至："), this));
    dates->addWidget(tdate2);
    dates->addStretch(1);
    grid->addLayout(dates, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("供  货  商："), this), 1, 0);
    auto* supplier = new QHBoxLayout;
    tghs = new QLineEdit(this);
    tghs->setObjectName(QStringLiteral("tghs"));
    SetNameFieldFilter(tghs);
    btnGhs = new QToolButton(this);
    btnGhs->setObjectName(QStringLiteral("btnGhs"));
    btnGhs->setText(QStringLiteral("…"));
    supplier->addWidget(tghs, 1);
    supplier->addWidget(btnGhs);
    grid->addLayout(supplier, 1, 1);

    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 2, 0);
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    grid->addWidget(comCk, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 3, 0);
    comAdmin = new CodedCombo(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    grid->addWidget(comAdmin, 3, 1);

    grid->addWidget(new QLabel(QStringLiteral("商品类别："), this), 4, 0);
    tsplb = new QLineEdit(this);
    tsplb->setObjectName(QStringLiteral("tsplb"));
    tsplb->setReadOnly(true);  // set from the class panel only
    tsplb->installEventFilter(this);
    grid->addWidget(tsplb, 4, 1);
    grid->setColumnStretch(1, 1);
    lay->addLayout(grid);
    lay->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("查询(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);

    // The class panel floats over the dialog below the class box.
    pnlClass = new QFrame(this);
    pnlClass->setObjectName(QStringLiteral("pnlClass"));
    pnlClass->setFrameShape(QFrame::Box);
    pnlClass->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(pnlClass);
    tvClass = new GoodsClassTree(pnlClass);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->SetQuery(&F_DataModule->Q_GClass5);
    pl->addWidget(tvClass, 1);
    auto* pb = new QHBoxLayout;
    btnClassOK = NewButton(pnlClass, QStringLiteral("btnClassOK"), QStringLiteral("确定"));
    btnClassExit = NewButton(pnlClass, QStringLiteral("btnClassExit"), QStringLiteral("退出"));
    pb->addStretch(1);
    pb->addWidget(btnClassOK);
    pb->addWidget(btnClassExit);
    pl->addLayout(pb);
    pnlClass->hide();

    BindKey(Qt::Key_F5, btnOK);
    connect(btnGhs, &QToolButton::clicked, this, &TF_Cgth_Zdth_Search::btnGhsClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClassOK, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::btnClassOKClick);
    connect(btnClassExit, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::btnClassExitClick);
    connect(tvClass, &GoodsClassTree::NodeConfirmed, this, &TF_Cgth_Zdth_Search::btnClassOKClick);
    resize(460, 420);
}

void TF_Cgth_Zdth_Search::FormActivate() {
    const QDate today = Today();
    tdate1->setDate(today.addMonths(-1));
    tdate2->setDate(today);
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
    FillCodedCombo(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"),
                   QStringLiteral("所有操作员"), QStringLiteral("id"), QStringLiteral("a_sn"));
    comAdmin->setCurrentIndex(0);
    OpenQuery(F_DataModule->Q_GClass5, QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    tvClass->Rebuild();
    tvClass->SelectRoot();
    pnlClass->hide();
    tsplb->clear();
    tghs->clear();
    tghs->setFocus();
    RunMode.clear();
}

void TF_Cgth_Zdth_Search::FormClose() {
    pnlClass->hide();
    F_DataModule->Q_GClass5.Close();
}

bool TF_Cgth_Zdth_Search::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tsplb && e->type() == QEvent::MouseButtonPress) ShowClassPanel();
    return FormBase::eventFilter(watched, e);
}

void TF_Cgth_Zdth_Search::btnGhsClick() {
    ShowModalForm(Form(F_Cgth_Zdth_Search_GhsSele));
}

void TF_Cgth_Zdth_Search::ShowClassPanel() {
    const QPoint at = tsplb->mapTo(this, QPoint(0, tsplb->height()));
    pnlClass->setGeometry(at.x(), std::max(0, std::min(at.y(), height() - 220)),
                          std::max(260, tsplb->width()), std::min(220, height()));
    pnlClass->show();
    pnlClass->raise();
    tvClass->setFocus();
}

void TF_Cgth_Zdth_Search::btnClassOKClick() {
    QTreeWidgetItem* node = tvClass->currentItem();
    if (!node) return;
    tsplb->setText(GoodsClassTree::NameOf(node));
    SelectedKey = GoodsClassTree::CodeOf(node);
    pnlClass->hide();
}

void TF_Cgth_Zdth_Search::btnClassExitClick() {
    pnlClass->hide();
}

void TF_Cgth_Zdth_Search::btnOKClick() {
    RunMode = QStringLiteral("1");
    accept();
}
