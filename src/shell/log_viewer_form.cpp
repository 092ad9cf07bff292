/*
 * Shows the rows of jxc_log for a period and a search text, and lets an operator with the right
 * empty the table. The constructor ties the grid to Q_Log, and each search reopens that query with
 * new SQL. FormActivate resets the fields and runs the first search; the F2 button and the period
 * menu come to the same btnSearchClick. Clearing deletes the rows and then runs the last SQL
 * again, and FormClose closes the query.
 */
#include "shell/log_viewer_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "shell/window_parts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_ViewLog* F_ViewLog = nullptr;

TF_ViewLog::TF_ViewLog(QWidget* parent)
    : FormBase(QStringLiteral("TF_ViewLog"), QStringLiteral("查看日志"), parent),
      Q_Log(&Db(), QStringLiteral("Q_Log")) {
    resize(760, 520);
    auto* lay = new QVBoxLayout(this);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this));
    tdate11 = NewDateEdit(this, QStringLiteral("tdate11"));
    tdate12 = NewDateEdit(this, QStringLiteral("tdate12"));
    periodRow->addWidget(tdate11);
    periodRow->addWidget(new QLabel(QStringLiteral("至"), this));
    periodRow->addWidget(tdate12);
    btnPeriod = new QToolButton(this);
    btnPeriod->setObjectName(QStringLiteral("btnPeriod"));
    btnPeriod->setArrowType(Qt::DownArrow);
    periodRow->addWidget(btnPeriod);
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    periodRow->addWidget(btnSearch);
    periodRow->addStretch(1);
    lay->addLayout(periodRow);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this));
    tname = NewSearchEdit(this, QStringLiteral("tname"));
    textRow->addWidget(tname, 1);
    lay->addLayout(textRow);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // The grid gets the address of the member Q_Log, so later searches reopen that same object
    // instead of handing the grid a new one.
    grid->SetQuery(&Q_Log);
    grid->AddColumn(QStringLiteral("log_time"), QStringLiteral("日志日期"), 150);
    grid->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 100);
    grid->AddColumn(QStringLiteral("log_note"), QStringLiteral("日志内容"), 420);
    grid->SetFooterCount(QStringLiteral("log_time"), QStringLiteral("记录数："));
    lay->addWidget(grid, 1);

    btnClear = NewButton(this, QStringLiteral("btnClear"), QStringLiteral("清空"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(lay, {btnClear, btnExit});

    // The menu gets both date edits to fill, and a callback so that choosing a period can search
    // at once.
    AttachPeriodMenu(btnPeriod, tdate11, tdate12, [this] { btnSearchClick(); });
    connect(btnSearch, &QPushButton::clicked, this, &TF_ViewLog::btnSearchClick);
    connect(btnClear, &QPushButton::clicked, this, &TF_ViewLog::btnClearClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_ViewLog::close);
    BindKey(Qt::Key_F2, btnSearch);
}

void TF_ViewLog::FormActivate() {
    // Hides the button from operators without the right; btnClearClick tests the right again
    // before it deletes.
    btnClear->setVisible(HasRight(QStringLiteral("qtcz"), 15));
    const DatePeriod p = PresetPeriod(PeriodPreset::ThisMonth, Today());
    tdate11->setDate(p.from);
    tdate12->setDate(p.to);
    tname->clear();
    btnSearchClick();
}

void TF_ViewLog::FormClose() {
    Q_Log.Close();
}

// log_time is text beginning with the date, so the period compares as text.
void TF_ViewLog::btnSearchClick() {
    // The wildcards on both sides make it a "contains" search; an empty box leaves just the
    // wildcards, so the text then filters nothing out.
    const QString key = SqlQuote(QLatin1Char('%') + SafeSqlText(tname->text().trimmed()) + QLatin1Char('%'));
    const QString start = tdate11->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Without the time, a row of "2024-05-31 14:20:00" would sort after the end "2024-05-31" and
    // the last day would be lost.
    const QString end = tdate12->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // The three values go in with one arg call, which replaces the markers in a single pass.
    // Chained calls could take a "%1" typed in the search text for a marker. %3 stands twice and
    // gets the same pattern both times.
    OpenQuery(Q_Log, QStringLiteral("select * from jxc_log where log_time>=%1 and log_time<=%2 and "
                                    "(log_note like %3 or a_name like %3) order by id desc")
                         .arg(SqlQuote(start), SqlQuote(end), key));
}

void TF_ViewLog::btnClearClick() {
    if (!HasRight(QStringLiteral("qtcz"), 15)) {
        MsgInfo(QStringLiteral("您没有权限进行") + QStringLiteral("清除日志！"));
        return;
    }
    if (grid->RowCount() == 0) return;
    if (!MsgAsk(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"))) return;
    db::Transaction tx(Db());
    // There is no where clause: the whole table goes, not just the rows of the period and text on
    // screen.
    Db().exec(QStringLiteral("delete from jxc_log"));
    tx.commit();
    // Reuses the SQL of the last search, so dates or text edited since then do not count until the
    // next search.
    OpenQuery(Q_Log, Q_Log.Sql());
}
