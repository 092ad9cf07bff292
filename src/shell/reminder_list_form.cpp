/*
 * Lists reminder entries by the day they were added and by a search text, and lets the user add,
 * change, delete and print them. The steps share Q_Sjtx4: btnSearchClick fills it, the grid shows
 * it, and the other handlers take the current row or the whole list from it. After a change the
 * handlers run the search again, so the grid shows what is stored. Writing itself happens in the
 * edit dialogs and in DeleteReminder.
 */
#include "shell/reminder_list_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "shell/reminder_edit_form.h"
#include "shell/reminders.h"
#include "shell/window_parts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_Sjtxgl2* F_Sjtxgl2 = nullptr;

TF_Sjtxgl2::TF_Sjtxgl2(QWidget* parent)
    : FormBase(QStringLiteral("TF_Sjtxgl2"), QStringLiteral("事件提醒管理"), parent),
      Q_Sjtx4(&Db(), QStringLiteral("Q_Sjtx4")) {
    resize(820, 520);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请输入相关信息进行查询："), this));
    tkey = NewSearchEdit(this, QStringLiteral("tkey"));
    top->addWidget(tkey, 1);
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch);
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    tdate1 = NewDateEdit(this, QStringLiteral("tdate1"));
    tdate2 = NewDateEdit(this, QStringLiteral("tdate2"));
    top->addWidget(tdate1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate2);
    btnPeriod = new QToolButton(this);
    btnPeriod->setObjectName(QStringLiteral("btnPeriod"));
    btnPeriod->setArrowType(Qt::DownArrow);
    top->addWidget(btnPeriod);
    lay->addLayout(top);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // The column names below must be fields of the select in btnSearchClick; zt is no table column
    // but is computed there.
    grid->SetQuery(&Q_Sjtx4);
    grid->AddColumn(QStringLiteral("tx_sj"), QStringLiteral("提醒时间"), 130);
    grid->AddColumn(QStringLiteral("tx_fstxt"), QStringLiteral("提醒方式"), 90);
    grid->AddColumn(QStringLiteral("tx_dx"), QStringLiteral("提醒对象"), 100);
    grid->AddColumn(QStringLiteral("tx_ts"), QStringLiteral("提前天数"), 70);
    grid->AddColumn(QStringLiteral("tx_note"), QStringLiteral("提醒内容"), 120);
    grid->AddColumn(QStringLiteral("zt"), QStringLiteral("状态"), 70);
    grid->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 90);
    grid->SetFooterCount(QStringLiteral("tx_sj"), QStringLiteral("数量："));
    lay->addWidget(grid, 1);

    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnPrint = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(lay, {btnAdd, btnModi, btnDel, btnPrint, btnExit});

    // The menu gets both date fields to work on and a callback that runs the search again.
    AttachPeriodMenu(btnPeriod, tdate1, tdate2, [this] { btnSearchClick(); });
    connect(btnSearch, &QPushButton::clicked, this, &TF_Sjtxgl2::btnSearchClick);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Sjtxgl2::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Sjtxgl2::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Sjtxgl2::btnDelClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Sjtxgl2::btnPrintClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Sjtxgl2::close);
    connect(grid, &DataGrid::RowDoubleClicked, this, &TF_Sjtxgl2::btnModiClick);
    BindKey(Qt::Key_F2, btnSearch);
}

// Starts over with no search text and the current month, then searches, so an earlier filter does
// not carry over.
void TF_Sjtxgl2::FormActivate() {
    tkey->clear();
    const DatePeriod p = PresetPeriod(PeriodPreset::ThisMonth, Today());
    tdate1->setDate(p.from);
    tdate2->setDate(p.to);
    btnSearchClick();
}

void TF_Sjtxgl2::FormClose() {
    Q_Sjtx4.Close();
}

void TF_Sjtxgl2::btnSearchClick() {
    const QString k = SqlQuote(QLatin1Char('%') + SafeSqlText(tkey->text().trimmed()) + QLatin1Char('%'));
    // The period is tested on tx_tjsj, the day of adding, not on tx_sj, the time of the reminder.
    // The end of day is added because the values compare as text: a time on the last day sorts
    // after the bare date and would drop out. The three values go into one arg call, since a typed
    // "1" makes the pattern '%1%', which a further arg call would take for a place marker.
    OpenQuery(
        Q_Sjtx4,
        QStringLiteral("select *,iif(tx_zt='1','已提醒','未提醒') as zt from jxc_tx where tx_tjsj>=%1 and "
                       "tx_tjsj<=%2 and (tx_sj like %3 or tx_dx like %3 or tx_fstxt like %3 or "
                       "tx_note like %3) order by id desc")
            .arg(
                SqlQuote(tdate1->date().toString(QStringLiteral("yyyy-MM-dd"))),
                SqlQuote(tdate2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")),
                k));
}

// No row is looked up afterwards: the list runs by falling id, so the highest id stands at the
// top.
void TF_Sjtxgl2::btnAddClick() {
    if (ShowModalForm(Form(F_Sjtxgl_Add)) == QDialog::Accepted) btnSearchClick();
}

void TF_Sjtxgl2::btnModiClick() {
    if (!HasCurrentRow(grid)) return;
    TF_Sjtxgl_Modi* dlg = Form(F_Sjtxgl_Modi);
    // Must be set before the dialog shows, because its FormActivate loads the row by this id.
    dlg->reminderId = Q_Sjtx4.FieldByName(QStringLiteral("id")).AsLargeInt();
    if (ShowModalForm(dlg) == QDialog::Accepted) {
        btnSearchClick();
        // The search has reopened the query, so the edited row is found again by the id kept in
        // the dialog.
        grid->Locate(QStringLiteral("id"), dlg->reminderId);
    }
}

// Needs a current row and the user's consent. The id comes from the query before the new search
// replaces its rows.
void TF_Sjtxgl2::btnDelClick() {
    if (!HasCurrentRow(grid)) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前事件提醒吗！"))) return;
    DeleteReminder(Q_Sjtx4.FieldByName(QStringLiteral("id")).AsLargeInt());
    btnSearchClick();
}

void TF_Sjtxgl2::btnPrintClick() {
    // An empty list opens no preview. Otherwise the report runs on the same query as the grid and
    // so prints the rows of the last search.
    if (grid->RowCount() == 0) return;
    PreviewListReport(QStringLiteral("sjtxgl.fr3"), &Q_Sjtx4, PeriodVariables(tdate1->date(), tdate2->date()),
                      this);
}
