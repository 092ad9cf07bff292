/*
 * Shows one goods' sales figures in a grid and its sold quantity over time as a line chart, both
 * for SelectedKey. Activation builds the operator's table rows and shows the goods' own figures;
 * the grid's next paint then starts a chain of zero timers, each running one step of the build,
 * and the last step reloads the grid with the shares. build_ holds the unfinished build, and
 * fillRound_ changes at each activation and close, so a timer left from before finds its number
 * out of date and does nothing. The chart page runs its own queries, by day or by month.
 */
#include "statistics/goods_analysis_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/stat_chart.h"
#include "statistics/goods_analysis.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TF_Spxstj_Fx* F_Spxstj_Fx = nullptr;

namespace {

// A month typed as "3" is read as "03".
QString analysisMonth(const QString& text) {
    // The month goes into a text comparison of dates, where "2024-3" would sort after "2024-12".
    // Only the length is looked at.
    const QString t = text.trimmed();
    return t.size() < 2 ? QStringLiteral("0") + t : t;
}

}  // namespace

TF_Spxstj_Fx::TF_Spxstj_Fx()
    : FormBase(QStringLiteral("TF_Spxstj_Fx"), QStringLiteral("单品分析")),
      Q_Tjfx(&Db(), QStringLiteral("Q_Tjfx")),
      Q_ChartDpfx1(&Db(), QStringLiteral("Q_ChartDpfx1")),
      Q_ChartDpfx2(&Db(), QStringLiteral("Q_ChartDpfx2")) {
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    spmc = new QLabel(this);
    spmc->setObjectName(QStringLiteral("spmc"));
    top->addWidget(spmc, 1);
    lay->addLayout(top);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    gridTjfx = new DataGrid(pages);
    gridTjfx->setObjectName(QStringLiteral("Q_Tjfx"));
    gridTjfx->AddColumn(QStringLiteral("ts_note"), QStringLiteral("分析项目"), 220);
    gridTjfx->AddColumn(QStringLiteral("ts_dj"), QStringLiteral("全年合计"), 110);
    gridTjfx->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("当月合计"), 110);
    gridTjfx->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("当日合计"), 110);
    gridTjfx->SetQuery(&Q_Tjfx);
    pages->addTab(gridTjfx, QStringLiteral("表格显示"));

    auto* chartPage = new QWidget(pages);
    auto* cl = new QVBoxLayout(chartPage);
    auto* modes = new QHBoxLayout;
    rbDay = new QRadioButton(QStringLiteral("按日分析"), chartPage);
    rbDay->setObjectName(QStringLiteral("rbDay"));
    rbMonth = new QRadioButton(QStringLiteral("按月分析"), chartPage);
    rbMonth->setObjectName(QStringLiteral("rbMonth"));
    modes->addWidget(rbDay);
    modes->addWidget(rbMonth);
    // The day and month panels share one row of the layout; rbDayClick and rbMonthClick each show
    // one and hide the other.
    dayPanel_ = new QWidget(chartPage);
    auto* dl = new QHBoxLayout(dayPanel_);
    dl->setContentsMargins(0, 0, 0, 0);
    tdate1 = new QDateEdit(dayPanel_);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate2 = new QDateEdit(dayPanel_);
    tdate2->setObjectName(QStringLiteral("tdate2"));
    tdate2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    QPushButton* daySearch = NewButton(dayPanel_, QStringLiteral("btnDaySearch"), QStringLiteral("查询"));
    dl->addWidget(new QLabel(QStringLiteral("统计日期："), dayPanel_));
    dl->addWidget(tdate1);
    dl->addWidget(new QLabel(QStringLiteral("至"), dayPanel_));
    dl->addWidget(tdate2);
    dl->addWidget(daySearch);
    monthPanel_ = new QWidget(chartPage);
    auto* ml = new QHBoxLayout(monthPanel_);
    ml->setContentsMargins(0, 0, 0, 0);
    auto year = [this](const char* name) {
        auto* s = new QSpinBox(monthPanel_);
        s->setObjectName(QLatin1String(name));
        // The range keeps the year at four digits, which the text comparison of dates relies on.
        s->setRange(2000, 9999);
        return s;
    };
    nian1 = year("nian1");
    nian2 = year("nian2");
    yue1 = new QLineEdit(monthPanel_);
    yue1->setObjectName(QStringLiteral("yue1"));
    yue2 = new QLineEdit(monthPanel_);
    yue2->setObjectName(QStringLiteral("yue2"));
    for (QLineEdit* e : {yue1, yue2}) {
        e->setMaxLength(2);
        e->setMaximumWidth(40);
    }
    QPushButton* monthSearch = NewButton(monthPanel_, QStringLiteral("btnMonthSearch"), QStringLiteral("查询"));
    ml->addWidget(new QLabel(QStringLiteral("统计月份："), monthPanel_));
    ml->addWidget(nian1);
    ml->addWidget(yue1);
    ml->addWidget(new QLabel(QStringLiteral("至"), monthPanel_));
    ml->addWidget(nian2);
    ml->addWidget(yue2);
    ml->addWidget(monthSearch);
    modes->addWidget(dayPanel_);
    modes->addWidget(monthPanel_);
    modes->addStretch(1);
    cl->addLayout(modes);
    chart = new StatChart(chartPage);
    cl->addWidget(chart, 1);
    pages->addTab(chartPage, QStringLiteral("图表显示"));
    lay->addWidget(pages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    bottom->addWidget(btnExit);
    lay->addLayout(bottom);

    // Paint events of a scroll area go to its viewport, so the filter is set there and not on the
    // grid.
    gridTjfx->viewport()->installEventFilter(this);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A change of tab puts the chart back to the current month by day. Connected after both tabs
    // are added, since adding the first already changes the current index and would run the query.
    connect(pages, &QTabWidget::currentChanged, this, [this] { rbDayClick(); });
    // clicked is not emitted by setChecked, so the handlers can check their own button without
    // being called again.
    connect(rbDay, &QRadioButton::clicked, this, &TF_Spxstj_Fx::rbDayClick);
    connect(rbMonth, &QRadioButton::clicked, this, &TF_Spxstj_Fx::rbMonthClick);
    connect(daySearch, &QPushButton::clicked, this, &TF_Spxstj_Fx::btnDaySearchClick);
    connect(monthSearch, &QPushButton::clicked, this, &TF_Spxstj_Fx::btnMonthSearchClick);
    resize(640, 460);
}

// Deleting build_ needs the complete GoodsAnalysisBuild, whose header is included here.
TF_Spxstj_Fx::~TF_Spxstj_Fx() = default;

void TF_Spxstj_Fx::FormActivate() {
    ++fillRound_;
    // The constructor has replaced the operator's rows by the time it returns, so showRows can
    // read them at once.
    build_ = std::make_unique<GoodsAnalysisBuild>(SelectedKey, Today());
    showRows();
    // Without the block, leaving the chart page here would run its query through rbDayClick.
    const QSignalBlocker block(pages);
    pages->setCurrentIndex(0);
    // The shares start once the grid has painted the goods' own rows: started at once, their
    // first part ran before the window's first paint.
    fillAfterPaint_ = true;
    gridTjfx->viewport()->update();
}

bool TF_Spxstj_Fx::eventFilter(QObject* watched, QEvent* e) {
    // The filter runs before the viewport gets the paint, so the step is only queued here.
    // Clearing the flag first lets one activation start one chain, however many paints follow.
    if (fillAfterPaint_ && watched == gridTjfx->viewport() && e->type() == QEvent::Paint) {
        fillAfterPaint_ = false;
        fillNextAfterShow();
    }
    return FormBase::eventFilter(watched, e);
}

bool TF_Spxstj_Fx::Filling() const {
    return build_ != nullptr;
}

void TF_Spxstj_Fx::showRows() {
    // Items 1 to 4, the totals of all goods and of the class, are left out; the grid holds items 5
    // to 13.
    OpenQuery(Q_Tjfx, QStringLiteral("select * from jxc_tempspxf where ts_dzl>4 and a_name=%1 order by ts_dzl")
                          .arg(SqlQuote(CurOperatorName)));
    for (const char* f : {"ts_dj", "ts_sl", "ts_zje"}) SetAmountColumnFormat(gridTjfx, QLatin1String(f));
}

// One part of the year an event: the window answers between them. A part that fails ends the
// filling, its message shown as any other.
void TF_Spxstj_Fx::fillNextAfterShow() {
    const int round = fillRound_;
    QTimer::singleShot(0, this, [this, round] {
        if (round != fillRound_ || !build_) return;
        // A hidden window gives up the build; its shares stay empty until the next activation
        // starts a new one.
        if (!isVisible()) {
            build_.reset();
            return;
        }
        // Taken out of build_ for the step: if Step throws, the build is destroyed, Filling() is
        // false and nothing more is queued. On 15 March there are three parts, so the chain takes
        // four steps, the first for the scopes.
        std::unique_ptr<GoodsAnalysisBuild> build = std::move(build_);
        build->Step();
        if (!build->Done()) {
            build_ = std::move(build);
            fillNextAfterShow();
            return;
        }
        // The reload brings the same items in the same order, so the row number still points at
        // the item the user was on.
        const int row = gridTjfx->CurrentRow();
        showRows();
        if (row >= 0) gridTjfx->SetCurrentRow(row);
    });
}

void TF_Spxstj_Fx::FormClose() {
    // The filling is stopped before the queries close, so neither a queued timer nor a late paint
    // can start another step.
    ++fillRound_;
    fillAfterPaint_ = false;
    build_.reset();
    ClearTempLines();
    Q_Tjfx.Close();
    Q_ChartDpfx1.Close();
    Q_ChartDpfx2.Close();
}

void TF_Spxstj_Fx::rbDayClick() {
    dayPanel_->show();
    monthPanel_->hide();
    const QDate today = Today();
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    // Needed when a change of tab led here rather than a click on the button.
    rbDay->setChecked(true);
    btnDaySearchClick();
}

void TF_Spxstj_Fx::btnDaySearchClick() {
    // Dates are compared as texts: the time added to the upper bound keeps in lines of the last
    // day that carry a time. Quantities of both flags are added as stored, with no sign applied
    // here, and a day without lines gives no row.
    OpenQuery(Q_ChartDpfx1,
              QStringLiteral("select gl_kdrq,sum(gl_sl) as sl from jxc_goodslist where (gl_flag='xs' or gl_flag='xt') "
                             "and gl_kdrq>=%1 and gl_kdrq<=%2 and g_sn=%3 group by gl_kdrq order by gl_kdrq")
                  .arg(SqlQuote(tdate1->date().toString(QStringLiteral("yyyy-MM-dd"))),
                       SqlQuote(tdate2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")),
                       SqlQuote(SelectedKey)));
    chart->Draw(StatChartKind::Line, StatChart::FromQuery(Q_ChartDpfx1, QStringLiteral("gl_kdrq"), QStringLiteral("sl")),
                QStringLiteral("按日分析"));
}

void TF_Spxstj_Fx::rbMonthClick() {
    dayPanel_->hide();
    monthPanel_->show();
    const int y = Today().year();
    nian1->setValue(y);
    nian2->setValue(y);
    yue1->setText(QStringLiteral("01"));
    yue2->setText(QStringLiteral("12"));
    rbMonth->setChecked(true);
    btnMonthSearchClick();
}

void TF_Spxstj_Fx::btnMonthSearchClick() {
    const QString from = QString::number(nian1->value()) + QLatin1Char('-') + analysisMonth(yue1->text());
    const QString to = QString::number(nian2->value()) + QLatin1Char('-') + analysisMonth(yue2->text());
    // The lower bound "2024-04" sorts before every day of April, and "2024-04-31 23:59:59" after
    // its last day yet before "2024-05", so 31 serves for months of any length. The first seven
    // characters keep the year, so the same month of two years stays apart.
    OpenQuery(Q_ChartDpfx2,
              QStringLiteral("select substr(gl_kdrq,1,7) as kdrq,sum(gl_sl) as sl from jxc_goodslist where "
                             "(gl_flag='xs' or gl_flag='xt') and gl_kdrq>=%1 and gl_kdrq<=%2 and g_sn=%3 group by "
                             "substr(gl_kdrq,1,7) order by substr(gl_kdrq,1,7)")
                  .arg(SqlQuote(from), SqlQuote(to + QStringLiteral("-31 23:59:59")), SqlQuote(SelectedKey)));
    chart->Draw(StatChartKind::Line, StatChart::FromQuery(Q_ChartDpfx2, QStringLiteral("kdrq"), QStringLiteral("sl")),
                QStringLiteral("按月分析"));
}
