/*
 * Builds a four-tab finance window in code and fills each tab from SQL. The first tab queries
 * party balances and ledger rows directly. For the operating statement, the balance sheet and the
 * pies, a builder writes lines under the current operator's name into jxc_tempspxf, and a query
 * then reads them back by g_sn. These builders share that table and call ClearTempLines first, so
 * each build must be followed at once by its own read. The monthly charts run ready-made SQL over
 * a range of months instead. Switching tabs triggers the search of the tab entered.
 */
#include "finance/financial_reports_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/list_report.h"
#include "common/ui/period_menu.h"
#include "finance/financial_statements.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

// Null until a form is assigned to it, so code that reaches the window through this pointer has to
// allow for that.
TF_Cwbb* F_Cwbb = nullptr;

namespace {

// Carries just an arrow; what it offers is attached later by AttachPeriodMenu, once the date
// fields it works on exist.
QToolButton* menuButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("▼"));
    return b;
}

// Ties the grid to its query before any column is added. The search methods then just close and
// reopen that query and never hand rows to the grid themselves.
DataGrid* newGrid(QWidget* parent, const QString& name, db::Query* q) {
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->SetQuery(q);
    return g;
}

// setRange also moves the starting value into the range: a new box holds 0, so a year box starts
// at 2000 and a month box at 1.
QSpinBox* spin(QWidget* parent, const QString& name, int min, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    return s;
}

// Gives the zero-padded text the SQL conditions compare with. Padding makes text order equal date
// order: 2024-03-09 sorts before 2024-03-10, while 2024-3-9 would not.
QString day(const QDateEdit* d) {
    return d->date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// Each query takes the address of the data module's connection, so F_DataModule must exist before
// this form is created. The widgets are built first and the signals connected last, since the
// handlers use widgets from several parts of the constructor.
TF_Cwbb::TF_Cwbb()
    : FormBase(QStringLiteral("TF_Cwbb"), QStringLiteral("财务报表管理")),
      Q_Cwbb1(&F_DataModule->ADOConn, QStringLiteral("Q_Cwbb1")),
      Q_Cwbb2(&F_DataModule->ADOConn, QStringLiteral("Q_Cwbb2")),
      Q_Cwbb3(&F_DataModule->ADOConn, QStringLiteral("Q_Cwbb3")),
      Q_Cwbb4(&F_DataModule->ADOConn, QStringLiteral("Q_Cwbb4")),
      Q_Cwbb5(&F_DataModule->ADOConn, QStringLiteral("Q_Cwbb5")),
      Q_ChartCwbb(&F_DataModule->ADOConn, QStringLiteral("Q_ChartCwbb")),
      Q_ChartCwbb2(&F_DataModule->ADOConn, QStringLiteral("Q_ChartCwbb2")) {
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage, 1);

    // page 1: parties with a balance and their rows
    auto* tab1 = new QWidget(cxPage);
    tab1->setObjectName(QStringLiteral("cxTab1"));
    auto* l1 = new QVBoxLayout(tab1);
    auto* r1 = new QHBoxLayout;
    tkey = new QLineEdit(tab1);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("输入单位相关信息进行查找"));
    SetNameFieldFilter(tkey);
    btnSearch1 = NewButton(tab1, QStringLiteral("btnSearch1"), QStringLiteral("查询"));
    r1->addWidget(new QLabel(QStringLiteral("往来单位："), tab1));
    r1->addWidget(tkey, 1);
    r1->addWidget(btnSearch1);
    r1->addStretch(2);
    l1->addLayout(r1);
    cxGrid11View = newGrid(tab1, QStringLiteral("cxGrid11View"), &Q_Cwbb1);
    cxGrid11View->AddColumn(QStringLiteral("dwname"), QStringLiteral("往来单位"), 220);
    cxGrid11View->AddColumn(QStringLiteral("dwlx"), QStringLiteral("单位类型"), 80);
    cxGrid11View->AddColumn(QStringLiteral("ysje"), QStringLiteral("我方应收金额"), 120);
    cxGrid11View->AddColumn(QStringLiteral("yfje"), QStringLiteral("我方应付金额"), 120);
    l1->addWidget(cxGrid11View, 1);
    auto* r2 = new QHBoxLayout;
    tdate11 = NewDateEdit(tab1, QStringLiteral("tdate11"));
    tdate12 = NewDateEdit(tab1, QStringLiteral("tdate12"));
    btnMenu1 = menuButton(tab1, QStringLiteral("btnMenu1"));
    comGl = new QComboBox(tab1);
    comGl->setObjectName(QStringLiteral("comGl"));
    // The order matters: btnCxClick tests the index, 1 for rows still owing and 2 for settled
    // rows, with 0 adding no condition. A new entry belongs at the end, with its own condition
    // there.
    comGl->addItems({QStringLiteral("所有单据"), QStringLiteral("仅欠款单据"), QStringLiteral("不欠款的单据")});
    btnCx = NewButton(tab1, QStringLiteral("btnCx"), QStringLiteral("查询"));
    btnDy = NewButton(tab1, QStringLiteral("btnDy"), QStringLiteral("打印明细"));
    // Shows the name of the party whose rows are listed below; btnDyClick also takes it from here
    // for the title of the printout.
    ysyfmx = new QLabel(tab1);
    ysyfmx->setObjectName(QStringLiteral("ysyfmx"));
    r2->addWidget(new QLabel(QStringLiteral("日期："), tab1));
    r2->addWidget(tdate11);
    r2->addWidget(new QLabel(QStringLiteral("至"), tab1));
    r2->addWidget(tdate12);
    r2->addWidget(btnMenu1);
    r2->addWidget(comGl);
    r2->addWidget(btnCx);
    r2->addWidget(btnDy);
    r2->addWidget(ysyfmx, 1);
    l1->addLayout(r2);
    cxGrid12View = newGrid(tab1, QStringLiteral("cxGrid12View"), &Q_Cwbb2);
    cxGrid12View->AddColumn(QStringLiteral("rq"), QStringLiteral("日期"), 85);
    cxGrid12View->AddColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120);
    cxGrid12View->AddColumn(QStringLiteral("zflx"), QStringLiteral("内容摘要"), 90);
    cxGrid12View->AddColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 90);
    cxGrid12View->AddColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 90);
    cxGrid12View->AddColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"), 90);
    cxGrid12View->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    cxGrid12View->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    cxGrid12View->AddColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 180);
    // Hidden but still fetched by the query, so the unpaid difference can be shown without
    // touching the SQL.
    cxGrid12View->SetColumnVisible(QStringLiteral("wfje"), false);
    cxGrid12View->SetFooterCount(QStringLiteral("rq"), QStringLiteral("记录数："));
    l1->addWidget(cxGrid12View, 1);
    cxPage->addTab(tab1, QStringLiteral("应收应付表"));

    // page 2: operating statement
    auto* tab2 = new QWidget(cxPage);
    tab2->setObjectName(QStringLiteral("cxTab2"));
    auto* l2 = new QVBoxLayout(tab2);
    auto* r3 = new QHBoxLayout;
    tdate21 = NewDateEdit(tab2, QStringLiteral("tdate21"));
    tdate22 = NewDateEdit(tab2, QStringLiteral("tdate22"));
    btnMenu2 = menuButton(tab2, QStringLiteral("btnMenu2"));
    btnSearch2 = NewButton(tab2, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    r3->addWidget(new QLabel(QStringLiteral("日期："), tab2));
    r3->addWidget(tdate21);
    r3->addWidget(new QLabel(QStringLiteral("至"), tab2));
    r3->addWidget(tdate22);
    r3->addWidget(btnMenu2);
    r3->addWidget(btnSearch2);
    r3->addStretch(1);
    l2->addLayout(r3);
    cxGrid21View = newGrid(tab2, QStringLiteral("cxGrid21View"), &Q_Cwbb3);
    cxGrid21View->AddColumn(QStringLiteral("ts_note"), QStringLiteral("科目名称"), 220);
    // ts_dj holds the amount within the chosen dates and ts_zje the amount over all dates. A type
    // with 300 in the period and 1200 altogether shows 300 here and 1200 in the next column.
    cxGrid21View->AddColumn(QStringLiteral("ts_dj"), QStringLiteral("发生金额"), 130);
    cxGrid21View->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("累计金额"), 130);
    l2->addWidget(cxGrid21View, 3);
    l2->addWidget(new QLabel(QStringLiteral("经营情况明细表"), tab2));
    cxGrid22View = newGrid(tab2, QStringLiteral("cxGrid22View"), &Q_Cwbb4);
    cxGrid22View->AddColumn(QStringLiteral("rq"), QStringLiteral("日期"), 85);
    cxGrid22View->AddColumn(QStringLiteral("lx"), QStringLiteral("说明"), 110);
    cxGrid22View->AddColumn(QStringLiteral("je"), QStringLiteral("金额"), 100);
    cxGrid22View->AddColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    cxGrid22View->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    cxGrid22View->AddColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 200);
    cxGrid22View->SetFooterCount(QStringLiteral("rq"), QStringLiteral("记录数："));
    l2->addWidget(cxGrid22View, 2);
    cxPage->addTab(tab2, QStringLiteral("经营情况表"));

    // page 3: balance sheet
    auto* tab3 = new QWidget(cxPage);
    tab3->setObjectName(QStringLiteral("cxTab3"));
    auto* l3 = new QVBoxLayout(tab3);
    auto* r4 = new QHBoxLayout;
    tdate31 = NewDateEdit(tab3, QStringLiteral("tdate31"));
    zcfzr = new QLabel(tab3);
    zcfzr->setObjectName(QStringLiteral("zcfzr"));
    btnSearch3 = NewButton(tab3, QStringLiteral("btnSearch3"), QStringLiteral("查询(F2)"));
    r4->addWidget(new QLabel(QStringLiteral("截止日期："), tab3));
    r4->addWidget(tdate31);
    r4->addWidget(btnSearch3);
    r4->addWidget(zcfzr);
    r4->addStretch(1);
    l3->addLayout(r4);
    cxGrid2View = newGrid(tab3, QStringLiteral("cxGrid2View"), &Q_Cwbb5);
    cxGrid2View->AddColumn(QStringLiteral("ts_note"), QStringLiteral("科目名称"), 240);
    // The balance sheet fills just ts_zje; its lines leave ts_dj at the default of 0, so that
    // field has no column here.
    cxGrid2View->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("期末金额"), 150);
    l3->addWidget(cxGrid2View, 1);
    cxPage->addTab(tab3, QStringLiteral("资产负债表"));

    // page 4: charts
    auto* tab4 = new QWidget(cxPage);
    tab4->setObjectName(QStringLiteral("cxTab4"));
    auto* l4 = new QHBoxLayout(tab4);
    xmTreeView = new QTreeWidget(tab4);
    xmTreeView->setObjectName(QStringLiteral("xmTreeView"));
    xmTreeView->setHeaderHidden(true);
    // These captions are also the keys: xmTreeViewClick compares the two pie captions, and
    // btnSearch4Click compares the expense one to choose its SQL. Changing a text here means
    // changing it there too.
    for (const char* item : {"收入类饼图", "支出类饼图", "按月的利润图", "按月的费用图"})
        xmTreeView->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(item)}));
    xmTreeView->setFixedWidth(150);
    l4->addWidget(xmTreeView);
    auto* charts = new QVBoxLayout;
    DBChart_Tjh = new QChartView(tab4);
    DBChart_Tjh->setObjectName(QStringLiteral("DBChart_Tjh"));
    DBChart_Tjh->setRenderHint(QPainter::Antialiasing);
    charts->addWidget(DBChart_Tjh, 1);
    // Groups the month range, the chart style and the monthly chart, so that hiding this one
    // widget takes all of them away when a pie is shown.
    RzPanel_Tjt = new QWidget(tab4);
    RzPanel_Tjt->setObjectName(QStringLiteral("RzPanel_Tjt"));
    auto* tl = new QVBoxLayout(RzPanel_Tjt);
    auto* r5 = new QHBoxLayout;
    nian1 = spin(RzPanel_Tjt, QStringLiteral("nian1"), 2000, 9999);
    yue1 = spin(RzPanel_Tjt, QStringLiteral("yue1"), 1, 12);
    nian2 = spin(RzPanel_Tjt, QStringLiteral("nian2"), 2000, 9999);
    yue2 = spin(RzPanel_Tjt, QStringLiteral("yue2"), 1, 12);
    btnSearch4 = NewButton(RzPanel_Tjt, QStringLiteral("btnSearch4"), QStringLiteral("统计(F2)"));
    // The two radio buttons exclude each other because they have the same parent. Moving one to
    // another widget would let both be checked.
    rZxt = new QRadioButton(QStringLiteral("柱状图形"), RzPanel_Tjt);
    rZxt->setObjectName(QStringLiteral("rZxt"));
    rQxt = new QRadioButton(QStringLiteral("曲线图形"), RzPanel_Tjt);
    rQxt->setObjectName(QStringLiteral("rQxt"));
    // The list type is written out because the entries are pointers to different widget classes,
    // from which the loop could not deduce a common type. The labels need no member, as the panel
    // is their parent.
    for (QWidget* w : std::initializer_list<QWidget*>{nian1, new QLabel(QStringLiteral("年"), RzPanel_Tjt), yue1,
                                                      new QLabel(QStringLiteral("月 至"), RzPanel_Tjt), nian2,
                                                      new QLabel(QStringLiteral("年"), RzPanel_Tjt), yue2,
                                                      new QLabel(QStringLiteral("月"), RzPanel_Tjt), btnSearch4, rZxt,
                                                      rQxt})
        r5->addWidget(w);
    r5->addStretch(1);
    tl->addLayout(r5);
    DBChart1 = new QChartView(RzPanel_Tjt);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    tl->addWidget(DBChart1, 1);
    charts->addWidget(RzPanel_Tjt, 1);
    // The chart page opens with the income pie, so the monthly panel stays hidden until
    // setTjtChart shows it.
    RzPanel_Tjt->hide();
    l4->addLayout(charts, 1);
    cxPage->addTab(tab4, QStringLiteral("财务图表"));

    auto* buttons = new QHBoxLayout;
    btn_Export = NewButton(this, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Prin = NewButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Exit = NewButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    buttons->addStretch(1);
    buttons->addWidget(btn_Export);
    buttons->addWidget(btn_Prin);
    buttons->addWidget(btn_Exit);
    lay->addLayout(buttons);

    // Choosing a period on the first page runs the party search, which in turn refreshes the
    // ledger rows for the new dates.
    AttachPeriodMenu(btnMenu1, tdate11, tdate12, [this] { btnSearch1Click(); });
    AttachPeriodMenu(btnMenu2, tdate21, tdate22, [this] { btnSearch2Click(); });
    // Connected after the tabs are in place, because adding the first tab to an empty QTabWidget
    // already emits currentChanged.
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Cwbb::cxPageChange);
    connect(btnSearch1, &QPushButton::clicked, this, &TF_Cwbb::btnSearch1Click);
    connect(btnCx, &QPushButton::clicked, this, &TF_Cwbb::btnCxClick);
    connect(btnDy, &QPushButton::clicked, this, &TF_Cwbb::btnDyClick);
    // Connected well after the entries were added: filling an empty combo box moves its index from
    // -1 to 0, and the handler would have run a query on a half-built window.
    connect(comGl, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating_) btnCxClick();
    });
    // Moving to another party reloads its ledger rows. During activation the handler stands aside,
    // since btnSearch1Click ends with its own btnCxClick.
    connect(cxGrid11View, &DataGrid::CurrentRowChanged, this, [this] {
        if (!activating_) btnCxClick();
    });
    connect(btnSearch2, &QPushButton::clicked, this, &TF_Cwbb::btnSearch2Click);
    connect(cxGrid21View, &DataGrid::CurrentRowChanged, this, &TF_Cwbb::dispList);
    connect(btnSearch3, &QPushButton::clicked, this, &TF_Cwbb::btnSearch3Click);
    connect(btnSearch4, &QPushButton::clicked, this, &TF_Cwbb::btnSearch4Click);
    connect(xmTreeView, &QTreeWidget::itemClicked, this, &TF_Cwbb::xmTreeViewClick);
    // Uses clicked, which a user's click emits but setChecked does not. That lets xmTreeViewClick
    // reset the style without drawing the chart an extra time.
    connect(rZxt, &QRadioButton::clicked, this, &TF_Cwbb::setTjtChart);
    connect(rQxt, &QRadioButton::clicked, this, &TF_Cwbb::setTjtChart);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Cwbb::btn_PrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Cwbb::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 660);
}

// Puts the window back to its first page, with an empty search text and the dates from the first
// of the month to today, then runs the first search. The dates must be set before that search,
// because btnCxClick reads them for the ledger rows.
void TF_Cwbb::FormActivate() {
    activating_ = true;
    tkey->clear();
    const QDate today = Today();
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    {
        // The first page has no branch in cxPageChange, and its search is started explicitly
        // below, so the signal is held back. The inner braces end the block right after the
        // switch, so later tab changes are seen again.
        const QSignalBlocker block(cxPage);
        cxPage->setCurrentIndex(0);
    }
    // Formats are applied on each activation rather than once in the constructor, and before the
    // search fills the grids. The hidden wfje column is included, so it is ready if it is made
    // visible.
    for (const char* f : {"ysje", "yfje"}) {
        SetAmountColumnFormat(cxGrid11View, QLatin1String(f));
        SetAmountSummaryFormat(cxGrid11View, QLatin1String(f));
    }
    for (const char* f : {"yfje", "sfje", "wfje"}) {
        SetAmountColumnFormat(cxGrid12View, QLatin1String(f));
        SetAmountSummaryFormat(cxGrid12View, QLatin1String(f));
    }
    for (const char* f : {"ts_dj", "ts_zje"}) SetAmountColumnFormat(cxGrid21View, QLatin1String(f));
    SetAmountColumnFormat(cxGrid22View, QStringLiteral("je"));
    SetAmountSummaryFormat(cxGrid22View, QStringLiteral("je"));
    SetAmountColumnFormat(cxGrid2View, QStringLiteral("ts_zje"));
    // Must run while activating_ is still true; otherwise a row change caused by reopening the
    // party query would load the ledger rows once more.
    btnSearch1Click();
    activating_ = false;
}

// Drops the temporary lines with the same call the builders use before writing, then closes the
// seven queries, so no result set stays open while the window is closed.
void TF_Cwbb::FormClose() {
    ClearTempLines();
    for (db::Query* q : {&Q_Cwbb1, &Q_Cwbb2, &Q_Cwbb3, &Q_Cwbb4, &Q_Cwbb5, &Q_ChartCwbb, &Q_ChartCwbb2}) q->Close();
}

// Tab indexes count from 0, so 1 is the operating statement and 2 the balance sheet.
void TF_Cwbb::KeyF2() {
    if (cxPage->currentIndex() == 1)
        btnSearch2Click();
    else if (cxPage->currentIndex() == 2)
        btnSearch3Click();
}

// Entering the statement or the balance sheet sets its dates anew and searches at once, so dates
// chosen on an earlier visit are not kept. The chart page starts with the income pie, whichever
// chart was shown before. The dates come before the search because the search reads them from the
// fields.
void TF_Cwbb::cxPageChange(int page) {
    const QDate today = Today();
    if (page == 1) {
        tdate21->setDate(QDate(today.year(), today.month(), 1));
        tdate22->setDate(today);
        btnSearch2Click();
    } else if (page == 2) {
        tdate31->setDate(today);
        btnSearch3Click();
    } else if (page == 3) {
        setSrlBt();
    }
}

// Lists customers and suppliers that have a nonzero balance and are not forbidden. The union puts
// a customer's balance in ysje with 0 in yfje, and a supplier's the other way round, so each row
// fills one of the two amounts.
void TF_Cwbb::btnSearch1Click() {
    // The % goes inside the quotes and after the text, so the match is by prefix on code, name or
    // jm: typing ab searches for 'ab%'. An empty field leaves a bare % that does not narrow the
    // list.
    const QString key = SqlQuote(SafeSqlText(tkey->text().trimmed()) + QLatin1Char('%'));
    Q_Cwbb1.Close();
    Q_Cwbb1.Open(QStringLiteral(
                     "select * from (select kh_sn as dwsn,kh_name as dwname,kh_jm as jm,kh_lwje as ysje,0 as yfje,"
                     "'客户' as dwlx from jxc_khxx where kh_lwje<>0 and kh_forbid=0 union all select ghs_sn,ghs_name,"
                     "ghs_jm,0,ghs_lwje,'供货商' from jxc_ghsxx where ghs_lwje<>0 and ghs_forbid=0) t "
                     "where dwsn like %1 or dwname like %1 or jm like %1 order by dwlx,dwsn")
                     .arg(key));
    // Called directly so the ledger rows follow the new list even when the grid reports no change
    // of row, for instance when the search finds nothing.
    btnCxClick();
}

// Loads the ledger rows of the current party for the chosen dates and the chosen kind of debt.
// With no party to show it clears the name and closes the query, so the rows of the previous party
// do not stay on screen.
void TF_Cwbb::btnCxClick() {
    const int row = cxGrid11View->CurrentRow();
    if (Q_Cwbb1.IsEmpty() || row < 0) {
        ysyfmx->clear();
        Q_Cwbb2.Close();
        return;
    }
    ysyfmx->setText(cxGrid11View->Text(row, QStringLiteral("dwname")));
    // The literal comes from the dwlx column of the union in btnSearch1Click and has to match it;
    // any other value is treated as a supplier.
    const bool customer = cxGrid11View->Text(row, QStringLiteral("dwlx")) == QStringLiteral("客户");
    // The party's kind picks the table, its code column and k_type together; k_type keeps apart a
    // customer and a supplier with the same code. The last day gets 23:59:59 because the dates
    // compare as text: 2024-05-31 10:20:00 sorts after 2024-05-31 and would be lost. One arg call
    // fills all six places, so a % inside a value is not taken for another place.
    QString sql = QStringLiteral(
                      "select a.gl_djh as djh,a.k_rq as rq,a.k_yfje as yfje,a.k_sfje as sfje,a.k_yfje-a.k_sfje as wfje,"
                      "a.k_djtxt as zflx,a.k_note as dnote,a.a_name,c.u_name from jxc_ysyfk a,%1 b,jxc_user c where "
                      "a.k_ghskh=b.%2 and a.u_sn=c.u_sn and a.k_type=%3 and a.k_ghskh=%4 and a.k_rq>=%5 and a.k_rq<=%6")
                      .arg(customer ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx"),
                           customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn"),
                           customer ? QStringLiteral("'kh'") : QStringLiteral("'ghs'"),
                           SqlQuote(cxGrid11View->Text(row, QStringLiteral("dwsn"))), SqlQuote(day(tdate11)),
                           SqlQuote(day(tdate12) + QStringLiteral(" 23:59:59")));
    // With 500 due and 200 paid the difference is 300, so index 1 keeps the row; with 500 due and
    // 500 paid it is 0, and index 2 keeps it.
    if (comGl->currentIndex() == 1) sql += QStringLiteral(" and a.k_yfje-a.k_sfje<>0");
    if (comGl->currentIndex() == 2) sql += QStringLiteral(" and a.k_yfje-a.k_sfje=0");
    Q_Cwbb2.Close();
    Q_Cwbb2.Open(sql + QStringLiteral(" order by a.k_rq desc"));
}

// Prints the rows now in the ledger grid under the party's name. The unpaid difference is left
// out, as it is in the grid.
void TF_Cwbb::btnDyClick() {
    ListReport list;
    list.title = QStringLiteral("应收应付明细表  ") + ysyfmx->text();
    list.from = tdate11->date();
    list.to = tdate12->date();
    list.countRows = true;
    list.columns = {{QStringLiteral("日期"), QStringLiteral("rq"), 22},
                    {QStringLiteral("单号"), QStringLiteral("djh"), 30},
                    {QStringLiteral("内容摘要"), QStringLiteral("zflx"), 22},
                    {QStringLiteral("应付金额"), QStringLiteral("yfje"), 22, AmountDecimals},
                    {QStringLiteral("实付金额"), QStringLiteral("sfje"), 22, AmountDecimals},
                    {QStringLiteral("经办人"), QStringLiteral("u_name"), 18},
                    {QStringLiteral("操作员"), QStringLiteral("a_name"), 18},
                    {QStringLiteral("备注"), QStringLiteral("dnote"), 36}};
    PreviewGridList(cxGrid12View, list, this);
}

// The builder writes the totals after their details, for example 100 after 101 and 102, so the
// order by g_sn is what puts a heading above its lines. The a_name condition keeps out lines
// written by other operators.
void TF_Cwbb::btnSearch2Click() {
    BuildOperatingStatement(day(tdate21), day(tdate22));
    Q_Cwbb3.Close();
    Q_Cwbb3.Open(QStringLiteral("select * from jxc_tempspxf where a_name=%1 order by g_sn").arg(SqlQuote(CurOperatorName)));
    // The detail list depends on the dates as well as on the row, so it is refreshed even if the
    // current row stays the same.
    dispList();
}

// Shows the records behind the current statement line. The fixed lines are recognised by caption,
// the lines of single types by code, and each case returns the same column names so that one grid
// can show them all. Without a current row the list is left as it is.
void TF_Cwbb::dispList() {
    const int row = cxGrid21View->CurrentRow();
    if (row < 0) return;
    // The builder indents captions with leading spaces to show their level. Trimmed, a type line
    // gives the bare type name, which is what fy_lx is compared with.
    const QString caption = cxGrid21View->Text(row, QStringLiteral("ts_note")).trimmed();
    const QString code = cxGrid21View->Text(row, QStringLiteral("g_sn"));
    const QString from = SqlQuote(day(tdate21));
    const QString to = SqlQuote(day(tdate22) + QStringLiteral(" 23:59:59"));
    QString sql;
    // Shared by the two expense-table totals and the single type lines, which differ in their
    // condition. It shows fy_je as stored, whereas the statement sums -fy_je for expenses: a row
    // of -50 here counts as 50 there.
    auto expenses = [&](const QString& where, const QString& order) {
        return QStringLiteral("select a.fy_rq as rq,a.fy_lx as lx,a.fy_je as je,a.gl_djh,b.u_name,a.fy_note as dnote "
                              "from jxc_yyfy a,jxc_user b where a.u_sn=b.u_sn and %1 and a.fy_rq>=%2 and a.fy_rq<=%3 "
                              "order by %4")
            .arg(where, from, to, order);
    };
    // The captions must stay equal to those BuildOperatingStatement writes. Codes come last:
    // 102101 or 202101 has six digits and stands for one type, while the totals 102 and 202 have
    // three and are matched by caption above.
    if (caption == QStringLiteral("销售收入"))
        sql = QStringLiteral("select a.k_rq as rq,a.k_djtxt as lx,a.k_yfje as je,a.gl_djh,b.u_name,a.k_note as dnote "
                             "from jxc_ysyfk a,jxc_user b where a.u_sn=b.u_sn and a.k_djlx in ('XS','XT','YS') and "
                             "a.k_rq>=%1 and a.k_rq<=%2 order by a.id desc")
                  .arg(from, to);
    else if (caption == QStringLiteral("销售成本"))
        sql = QStringLiteral("select gl_kdrq as rq,'销售或顾客退货' as lx,gl_zcb as je,gl_djh,u_name,g_name as dnote "
                             "from jxc_goodslist where gl_flag in ('xs','xt') and gl_kdrq>=%1 and gl_kdrq<=%2 "
                             "order by id desc")
                  .arg(from, to);
    else if (caption == QStringLiteral("其他收入"))
        sql = expenses(QStringLiteral("a.fy_sc='收入'"), QStringLiteral("a.fy_rq desc"));
    else if (caption == QStringLiteral("其他费用"))
        sql = expenses(QStringLiteral("a.fy_sc='费用'"), QStringLiteral("a.fy_rq desc"));
    else if (caption == QStringLiteral("应付款项"))
        sql = QStringLiteral("select a.k_rq as rq,a.k_djtxt as lx,a.k_yfje-a.k_sfje as je,a.gl_djh,b.u_name,"
                             "a.k_note as dnote from jxc_ysyfk a,jxc_user b where a.u_sn=b.u_sn and a.k_djlx='YF' and "
                             "a.k_rq>=%1 and a.k_rq<=%2 order by a.id desc")
                  .arg(from, to);
    else if (code.size() == 6 && (code.startsWith(QLatin1String("102")) || code.startsWith(QLatin1String("202"))))
        sql = expenses(QStringLiteral("a.fy_lx=") + SqlQuote(caption), QStringLiteral("a.fy_rq desc"));
    else
        return;  // the totals keep what the list showed
    // Reached just when a case has set the SQL, so a line without records of its own leaves the
    // open query untouched.
    Q_Cwbb4.Close();
    Q_Cwbb4.Open(sql);
}

void TF_Cwbb::btnSearch3Click() {
    const QString date = day(tdate31);
    // Shows the exact cut-off, the same end of day that BuildBalanceSheet adds to the date for its
    // dated figures.
    zcfzr->setText(date + QStringLiteral(" 23:59:59"));
    BuildBalanceSheet(date);
    Q_Cwbb5.Close();
    Q_Cwbb5.Open(QStringLiteral("select * from jxc_tempspxf where a_name=%1 order by g_sn").arg(SqlQuote(CurOperatorName)));
}

// Builds the income lines, reads them back and draws them. Q_ChartCwbb is shared with setZclBt, so
// it holds the lines of whichever pie was asked for last.
void TF_Cwbb::setSrlBt() {
    BuildIncomePie();
    Q_ChartCwbb.Close();
    Q_ChartCwbb.Open(
        QStringLiteral("select * from jxc_tempspxf where a_name=%1 order by g_sn").arg(SqlQuote(CurOperatorName)));
    setBtChartValue(QStringLiteral("收入类饼图"));
}

// The same steps for expenses. The builder has to commit its lines before the query is opened, as
// the drawing reads just what the query returns.
void TF_Cwbb::setZclBt() {
    BuildExpensePie();
    Q_ChartCwbb.Close();
    Q_ChartCwbb.Open(
        QStringLiteral("select * from jxc_tempspxf where a_name=%1 order by g_sn").arg(SqlQuote(CurOperatorName)));
    setBtChartValue(QStringLiteral("支出类饼图"));
}

// Turns the lines in Q_ChartCwbb into slices and swaps the pie view in for the monthly panel. The
// caller must have opened the query; an empty result gives a pie without slices.
void TF_Cwbb::setBtChartValue(const QString& title) {
    DBChart_Tjh->show();
    RzPanel_Tjt->hide();
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* series = new QPieSeries(chart);
    Q_ChartCwbb.First();
    while (!Q_ChartCwbb.Eof()) {
        const double v = Q_ChartCwbb.FieldByName(QStringLiteral("ts_zje")).AsFloat();
        QPieSlice* slice = series->append(Q_ChartCwbb.FieldByName(QStringLiteral("ts_note")).AsString(), v);
        // append has set the label to the line's name; the amount is added to it so that both the
        // slice and the legend show name and figure.
        slice->setLabel(slice->label() + QStringLiteral(" ") + FormatAmount(v));
        slice->setLabelVisible(true);
        Q_ChartCwbb.Next();
    }
    chart->addSeries(series);
    // setChart hands ownership of the new chart to the view but gives the previous one back to the
    // caller. It is therefore fetched before the swap and deleted after it; without the delete
    // each redraw would leak a chart.
    QChart* old = DBChart_Tjh->chart();
    DBChart_Tjh->setChart(chart);
    delete old;
}

// Runs the query for the chosen months and draws it. chartTitle_ decides which: the expense
// caption takes the expense SQL, and any other text the profit SQL.
void TF_Cwbb::btnSearch4Click() {
    // Months are padded to two digits because the SQL compares them as text with the first seven
    // characters of a date: year 2024 and month 3 give 2024-03. Unpadded, 2024-3 would sort after
    // 2024-12.
    const QString m1 = QStringLiteral("%1-%2").arg(nian1->value()).arg(yue1->value(), 2, 10, QLatin1Char('0'));
    const QString m2 = QStringLiteral("%1-%2").arg(nian2->value()).arg(yue2->value(), 2, 10, QLatin1Char('0'));
    Q_ChartCwbb2.Close();
    Q_ChartCwbb2.Open(chartTitle_ == QStringLiteral("按月的费用图") ? MonthlyExpenseSql(m1, m2)
                                                                   : MonthlyProfitSql(m1, m2));
    setTjtChart();
}

// Draws the monthly result as bars or as a line. The radio buttons call it too, so changing the
// style redraws the rows already fetched without a new query.
void TF_Cwbb::setTjtChart() {
    DBChart_Tjh->hide();
    RzPanel_Tjt->show();
    auto* chart = new QChart;
    chart->setTitle(chartTitle_);
    chart->legend()->setVisible(false);
    QStringList months;
    QVector<double> values;
    // An earlier drawing leaves the query at its end, so it has to be rewound before the rows are
    // collected again.
    Q_ChartCwbb2.First();
    while (Q_ChartCwbb2.Active() && !Q_ChartCwbb2.Eof()) {
        months << Q_ChartCwbb2.FieldByName(QStringLiteral("js_rq")).AsString();
        values << Q_ChartCwbb2.FieldByName(QStringLiteral("xslr")).AsFloat();
        Q_ChartCwbb2.Next();
    }
    auto* axisX = new QBarCategoryAxis(chart);
    // The category axis ignores repeated names, which would shift the values against the months;
    // the SQL groups by month, so each appears once. A month without records has no row and gets
    // no place on the axis.
    axisX->append(months);
    auto* axisY = new QValueAxis(chart);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // Both limits start at 0, so the zero line stays on the chart whether the values are all
    // positive or all negative.
    double lo = 0, hi = 0;
    for (double v : values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Leaves a tenth of room above the highest value: 200 and 500 give 0 to 550. A single -300
    // gives -300 to 0. With no rows, or zeros alone, both limits are 0 and the range becomes 0 to
    // 1, as an axis needs some height.
    axisY->setRange(lo, hi > lo ? hi * 1.1 : lo + 1);
    if (!rQxt->isChecked()) {
        auto* set = new QBarSet(chartTitle_);
        for (double v : values) *set << v;
        auto* series = new QBarSeries(chart);
        series->append(set);
        series->setLabelsVisible(true);
        // The series must belong to the chart before its axes are attached, since attachAxis works
        // just between a series and an axis of the same chart.
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    } else {
        auto* series = new QLineSeries(chart);
        // A category axis centres its entries on 0, 1, 2 and so on, so using the index as x puts
        // each point over its month.
        for (int i = 0; i < values.size(); ++i) series->append(i, values[i]);
        series->setPointLabelsVisible(true);
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    QChart* old = DBChart1->chart();
    DBChart1->setChart(chart);
    delete old;
}

// The two pies are drawn at once; the other captions go on to the monthly chart, with the range
// set back to January to December of this year and the style to bars.
void TF_Cwbb::xmTreeViewClick() {
    QTreeWidgetItem* item = xmTreeView->currentItem();
    if (!item) return;
    const QString text = item->text(0);
    if (text == QStringLiteral("收入类饼图")) {
        setSrlBt();
    } else if (text == QStringLiteral("支出类饼图")) {
        setZclBt();
    } else {
        // Must be set before btnSearch4Click, which picks its SQL by this text, and it becomes the
        // title of the chart.
        chartTitle_ = text;
        const int year = Today().year();
        nian1->setValue(year);
        nian2->setValue(year);
        yue1->setValue(1);
        yue2->setValue(12);
        rZxt->setChecked(true);
        btnSearch4Click();
    }
}

// Prints the main list of the current tab; the detail grids are not included. The chart page
// matches no branch, so nothing is previewed there.
void TF_Cwbb::btn_PrinClick() {
    const int page = cxPage->currentIndex();
    ListReport list;
    list.countRows = false;
    if (page == 0) {
        list.title = QStringLiteral("应收应付汇总表");
        list.columns = {{QStringLiteral("往来单位"), QStringLiteral("dwname"), 70},
                        {QStringLiteral("我方应收金额"), QStringLiteral("ysje"), 35, AmountDecimals},
                        {QStringLiteral("我方应付金额"), QStringLiteral("yfje"), 35, AmountDecimals},
                        {QStringLiteral("单位类型"), QStringLiteral("dwlx"), 25}};
        PreviewGridList(cxGrid11View, list, this);
    } else if (page == 1) {
        list.title = QStringLiteral("经营情况表");
        list.from = tdate21->date();
        list.to = tdate22->date();
        list.columns = {{QStringLiteral("科目名称"), QStringLiteral("ts_note"), 80},
                        {QStringLiteral("发生金额"), QStringLiteral("ts_dj"), 45, -1},
                        {QStringLiteral("累计金额"), QStringLiteral("ts_zje"), 45, -1}};
        PreviewGridList(cxGrid21View, list, this);
    } else if (page == 2) {
        list.title = QStringLiteral("资产负债表");
        // The balance sheet has a cut-off day rather than a range, so from and to are not set and
        // the day is put into the date caption.
        list.dateCaption = QStringLiteral("截止日期：") + day(tdate31) + QStringLiteral("  打印日期：");
        list.columns = {{QStringLiteral("科目名称"), QStringLiteral("ts_note"), 90},
                        {QStringLiteral("期末金额"), QStringLiteral("ts_zje"), 50, -1}};
        PreviewGridList(cxGrid2View, list, this);
    }
}

void TF_Cwbb::btn_ExportClick() {
    const int page = cxPage->currentIndex();
    // Uses the same main grid per tab as printing does. The chart page gives null, and a grid
    // without rows is skipped, so neither starts an export.
    DataGrid* grid = page == 0 ? cxGrid11View : page == 1 ? cxGrid21View : page == 2 ? cxGrid2View : nullptr;
    if (grid && grid->RowCount() > 0) grid->ExportToExcel();
}
