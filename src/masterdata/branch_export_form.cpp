/*
 * Lets the user pick a period and a folder and writes the branch workbook there. FormActivate
 * needs a row in jxc_fd: it shows the row's code, name and last export day, and without one it
 * blocks the export. btnOK2Click builds the file name, runs the export with the progress bar as
 * its callback, and only then records the day in jxc_fd.
 */
#include "masterdata/branch_export_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/ui/messages.h"
#include "masterdata/branch_export.h"
#include "masterdata/partner_util.h"
#include "platform/sys/program_dir.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TF_FdExport* F_FdExport = nullptr;

TF_FdExport::TF_FdExport() : FormBase(QStringLiteral("TF_FdExport"), QStringLiteral("数据导出")) {
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    tdate1_ = MakeDateEdit(this, QStringLiteral("tdate1"));
    tdate2_ = MakeDateEdit(this, QStringLiteral("tdate2"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(tdate1_);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(tdate2_);
    grid->addWidget(new QLabel(QStringLiteral("导出时间："), this), 0, 0);
    grid->addLayout(dates, 0, 1);
    lDcrq_ = new QLabel(this);
    lDcrq_->setObjectName(QStringLiteral("lDcrq"));
    grid->addWidget(lDcrq_, 1, 1);
    tpath_ = MakeEdit(this, QStringLiteral("tpath"));
    btnBrowse_ = NewButton(this, QStringLiteral("btnBrowse"), QStringLiteral("浏览"));
    connect(btnBrowse_, &QPushButton::clicked, this, &TF_FdExport::btnBrowseClick);
    auto* path = new QHBoxLayout;
    path->addWidget(tpath_, 1);
    path->addWidget(btnBrowse_);
    grid->addWidget(new QLabel(QStringLiteral("导出路径："), this), 2, 0);
    grid->addLayout(path, 2, 1);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbExport"));
    progress_->setRange(0, 100);
    grid->addWidget(new QLabel(QStringLiteral("导出进度："), this), 3, 0);
    grid->addWidget(progress_, 3, 1);
    v->addLayout(grid);
    v->addLayout(DialogButtons(this, QStringLiteral("btnOK2"), QStringLiteral("确定(F5)"), [this] { btnOK2Click(); }));
    // DialogButtons hands back a layout, so the button is fetched by its object name. The name
    // must match the one passed above, or FormActivate would work on a null pointer.
    btnOK2_ = findChild<QPushButton*>(QStringLiteral("btnOK2"));
    resize(460, 200);
}

void TF_FdExport::FormActivate() {
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_fd order by id"));
    const bool found = !q.IsEmpty();
    // Set both ways, so buttons disabled by an earlier showing work again once a branch row has
    // been saved.
    btnOK2_->setEnabled(found);
    btnBrowse_->setEnabled(found);
    if (!found) {
        MsgInfo(QStringLiteral("分店信息不存在，不能导出！"));
        return;
    }
    lDcrq_->setText(QStringLiteral("最后一次导出时间为：") + q.FieldByName(QStringLiteral("fd_dcrq")).AsString());
    setWindowTitle(QStringLiteral("数据导出(分店编号:") + q.FieldByName(QStringLiteral("fd_sn")).AsString() +
                   QStringLiteral("分店名称:") + q.FieldByName(QStringLiteral("fd_name")).AsString() +
                   QStringLiteral(")"));
    // Both ends are today, and the last day counts in full, so the default period is the whole of
    // the current day.
    tdate1_->setDate(Today());
    tdate2_->setDate(Today());
    tpath_->setText(QDir::toNativeSeparators(sys::ProgramDir()));
    progress_->setValue(0);
}

void TF_FdExport::btnBrowseClick() {
    const QString folder = AskFolder(QStringLiteral("选择导出路径"), tpath_->text());
    if (!folder.isEmpty()) tpath_->setText(QDir::toNativeSeparators(folder));
}

void TF_FdExport::btnOK2Click() {
    const QString folder = Trimmed(tpath_);
    if (folder.isEmpty()) {
        MsgInfo(QStringLiteral("导出路径不能为空，请重新输入！"));
        return;
    }
    // Named at the click and not when the dialog opens, so a second try after a failure gets a new
    // file name.
    const QString file = BranchExportFile(folder);
    try {
        // The callback runs on this thread and before ExportBranchData returns, so the captured
        // this outlives every call. Its values lie within the bar's range of 0 to 100.
        ExportBranchData(file, tdate1_->date(), tdate2_->date(), [this](int percent) { progress_->setValue(percent); });
    } catch (const db::DbError& e) {
        // The dialog stays open with its fields as they were and fd_dcrq is left alone. The bar
        // keeps the last value reached, 95 if the writing of the file failed.
        MsgError(QStringLiteral("导出Excel文件失败：") + e.message());
        return;
    }
    // The day of the last export is the day of an export that was written.
    db::Transaction tx(Db());
    // No row is named because jxc_fd is taken to hold just one.
    Db().exec(QStringLiteral("update jxc_fd set fd_dcrq=?"), {Today().toString(QStringLiteral("yyyy-MM-dd"))});
    tx.commit();
    MsgInfo(QStringLiteral("备份完成！"));
    close();
}
