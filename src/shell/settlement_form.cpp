/*
 * Runs the settlement dialog: the user picks a cut-off date, and one button refuses a repeated
 * date, asks, backs up, settles and reloads the list of settled lines. The date picker is the
 * single source of the cut-off, which cutoff() turns into the text that the warning label, the
 * check and SettleData share. Q_Nj feeds the grid from jxc_nj; it is opened on activation, opened
 * again after a settlement and closed with the form. The backup has to come before SettleData,
 * since the settlement deletes the documents it sums.
 */
#include "shell/settlement_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "platform/sys/program_dir.h"
#include "shell/backup.h"
#include "shell/settlement.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Nzjs* F_Nzjs = nullptr;

TF_Nzjs::TF_Nzjs(QWidget* parent)
    : FormBase(QStringLiteral("TF_Nzjs"), QStringLiteral("数据结算"), parent),
      Q_Nj(&F_DataModule->ADOConn, QStringLiteral("Q_Nj")) {
    auto* lay = new QVBoxLayout(this);
    auto* notice =
        new QLabel(QStringLiteral("数据结算前一定要备份数据库。结算日期(含)及之前的数据将被删除。\r"
                                  "数据结算将结算年份及之前的所有营业数据合并成一条综合数据，并删除营业数据；"
                                  "结算后不能再查询该年及之前的营业数据。\r"
                                  "进行数据结算可以提高系统运行速度。所有的应收应付款（不分日期）将被删除，"
                                  "结算日期以单据的审核日期为准。"),
                   this);
    notice->setWordWrap(true);
    lay->addWidget(notice);
    lay->addWidget(new QLabel(QStringLiteral("提示：结算时需要较长时间，请耐心等待。"), this));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("结算日期："), this));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    row->addWidget(dateCg);
    ldate = new QLabel(this);
    ldate->setObjectName(QStringLiteral("ldate"));
    ldate->setStyleSheet(QStringLiteral("color: red"));
    row->addWidget(ldate, 1);
    btn_OK = new QPushButton(QStringLiteral("确定结算"), this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_Export = new QPushButton(QStringLiteral("导出"), this);
    btn_Export->setObjectName(QStringLiteral("btn_Export"));
    btn_Exit = new QPushButton(QStringLiteral("退出"), this);
    btn_Exit->setObjectName(QStringLiteral("btn_Exit"));
    row->addWidget(btn_OK);
    row->addWidget(btn_Export);
    row->addWidget(btn_Exit);
    lay->addLayout(row);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->AddColumn(QStringLiteral("nj_jsrq"), QStringLiteral("结算日期"), 90);
    grid->AddColumn(QStringLiteral("nj_year"), QStringLiteral("年份"), 90);
    grid->AddColumn(QStringLiteral("nj_xm"), QStringLiteral("结算项目"), 140);
    grid->AddColumn(QStringLiteral("nj_ds"), QStringLiteral("单据数"), 70);
    grid->AddColumn(QStringLiteral("nj_sl"), QStringLiteral("数量"), 100);
    grid->AddColumn(QStringLiteral("nj_je"), QStringLiteral("金额"), 110);
    grid->SetFooterCount(QStringLiteral("nj_jsrq"), QStringLiteral("记录数："));
    grid->SetQuery(&Q_Nj);
    lay->addWidget(grid, 1);
    lay->addWidget(new QLabel(QStringLiteral("注：库存盘点项的数量为盘点数量，金额为库存数量。"), this));
    resize(760, 520);

    connect(dateCg, &QDateEdit::dateChanged, this, &TF_Nzjs::dateCgChange);
    connect(btn_OK, &QPushButton::clicked, this, &TF_Nzjs::btn_OKClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Nzjs::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
}

// Zero-padded year, month and day make text order equal date order: "2023-12-31" sorts before
// "2024-01-01". Another format here would break the comparisons made with this text.
QString TF_Nzjs::cutoff() const {
    return dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// On 2024-05-20 the proposed cut-off is 2023-12-31: twelve months back lies in 2023, and only that
// year is used.
void TF_Nzjs::FormActivate() {
    // The end of last year.
    dateCg->setDate(QDate(Today().addMonths(-12).year(), 12, 31));
    // Called directly because dateChanged is not emitted when the picker already holds this date,
    // and the red warning must be filled in that case too.
    dateCgChange();
    openList();
    SetAmountColumnFormat(grid, QStringLiteral("nj_je"));
    SetQtyColumnFormat(grid, QStringLiteral("nj_sl"));
    SetAmountSummaryFormat(grid, QStringLiteral("nj_je"));
    SetQtySummaryFormat(grid, QStringLiteral("nj_sl"));
}

void TF_Nzjs::FormClose() {
    Q_Nj.Close();
}

void TF_Nzjs::openList() {
    // The newest year comes first; within a year the lines keep the order of their ids.
    OpenQuery(Q_Nj, QStringLiteral("select * from jxc_nj order by nj_year desc,id"));
}

void TF_Nzjs::dateCgChange() {
    ldate->setText(QStringLiteral("将删除： ") + cutoff() + QStringLiteral(" 及该日期之前的全部数据！"));
}

// Makes the copy in the program folder and tells the user where it is. On failure it shows the
// reason and returns false, on which btn_OKClick stops before anything is deleted.
bool TF_Nzjs::backup() {
    const QString file = BackupFileName(sys::ProgramDir(), ProductWord + QStringLiteral("(数据结算)"));
    QString error;
    if (!BackupOpenDatabase(file, &error)) {
        MsgInfo(QStringLiteral("备份失败，") + error + QStringLiteral("\r\n\r\n数据结算没有进行。"));
        return false;
    }
    MsgInfo(QStringLiteral("备份成功！备份文件保存在：") + QDir::toNativeSeparators(file));
    return true;
}

void TF_Nzjs::btn_OKClick() {
    // Read once, so that the check, the question and the deletion all work with the same date.
    const QString d = cutoff();
    // A later settlement refuses the date as well: with 2023-12-31 settled, 2023-06-30 is turned
    // down.
    if (!LaterSettlement(d).isEmpty()) {
        MsgInfo(d + QStringLiteral("日期已经结算过了，不能重复结算！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + d +
                QStringLiteral("】及之前的所有数据将被删除。") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("您确定要进行数据结算吗！")))
        return;
    btn_OK->setEnabled(false);
    // The button comes back whatever happens; a failed settlement has changed nothing.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{btn_OK};
    // A failed backup ends the run here; the guard above enables the button on this return too.
    if (!backup()) return;
    // If this throws, the reload and the success message are skipped and the guard still runs.
    SettleData(d);
    openList();
    MsgInfo(QStringLiteral("结算完成！"));
}

void TF_Nzjs::btn_ExportClick() {
    grid->ExportToExcel();
}
