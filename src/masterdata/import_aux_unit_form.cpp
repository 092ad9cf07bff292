#include "masterdata/import_aux_unit_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/import_engine.h"
#include "masterdata/import_wizard_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Spxxgl_ImportFzdw* F_Spxxgl_ImportFzdw = nullptr;

namespace {

// The marks of a staged row.
const QString kCorrect = QStringLiteral("0");
const QString kDoubtful = QStringLiteral("1");
const QString kRefused = QStringLiteral("2");

struct Checked {
    QString mark = kCorrect;
    QString note = QStringLiteral("可顺利导入");
    void set(const QString& m, const QString& n) {
        mark = m;
        note = n;
    }
};

bool found(const QString& sql, const QVariantList& values) {
    return Db().scalar(sql, values).isValid();
}

// The checks of one row, in order; each failing one replaces the note.
Checked checkRow(const QString& code, const QString& name, const QString& unit, const QString& factor,
                 const QString& barcode) {
    Checked c;
    const QString operatorName = CurOperatorName;
    const QVariant goodsName = Db().scalar(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {code});
    if (!goodsName.isValid())
        c.set(kRefused, QStringLiteral("商品不存在"));
    else if (goodsName.toString() != name)
        c.set(kDoubtful, QStringLiteral("商品名称和编号不一致"));
    bool isNumber = false;
    const double n = factor.toDouble(&isNumber);
    if (factor.isEmpty() || factor == QLatin1String("0") || factor == QLatin1String("1"))
        c.set(kRefused, QStringLiteral("转换系数不能为0或1"));
    if (!factor.isEmpty() && !isNumber)
        c.set(kRefused, QStringLiteral("转换系数必须是数字"));
    else if (!factor.isEmpty() && n <= 0)
        c.set(kRefused, QStringLiteral("转换系数不能为零或负数"));
    // Barcodes and units already staged as correct count as taken, so that a workbook cannot
    // give one goods the same unit twice.
    if (!barcode.isEmpty() &&
        found(QStringLiteral("select id from jxc_goods where g_sptm=?1 union select id from jxc_goodsdw where "
                             "g_sptm=?1 union select id from jxc_goodstm where g_sptm=?1 union select id from "
                             "jxc_tempspxf2 where g_sptm=?1 and ghs_sn='0' and a_name=?2"),
              {barcode, operatorName}))
        c.set(kRefused, QStringLiteral("商品条码已存在"));
    if (unit.isEmpty())
        c.set(kRefused, QStringLiteral("单位不能为空"));
    else if (found(QStringLiteral("select id from jxc_goods where g_sn=?1 and dw_name=?2 union select id from "
                                  "jxc_goodsdw where g_sn=?1 and dw_name=?2 union select id from jxc_tempspxf2 "
                                  "where g_sn=?1 and dw_name=?2 and ghs_sn='0' and a_name=?3"),
                   {code, unit, operatorName}))
        c.set(kRefused, QStringLiteral("单位不能重复"));
    return c;
}

}  // namespace

TF_Spxxgl_ImportFzdw::TF_Spxxgl_ImportFzdw()
    : FormBase(QStringLiteral("TF_Spxxgl_ImportFzdw"), QStringLiteral("商品辅助单位数据导入")),
      rows_(&Db(), QStringLiteral("Q_Tempspxf2")) {
    pages_ = new QStackedWidget(this);

    auto* first = new QWidget(pages_);
    first->setObjectName(QStringLiteral("pnlStart"));
    auto* v1 = new QVBoxLayout(first);
    v1->addWidget(WizardHeading(first, QStringLiteral("第一步：准备导入数据")));
    auto* directions = new QLabel(
        QStringLiteral("1、请按软件提供的Excel模板整理要导入的数据，Excel表格的第一行为标题信息，从第二行开始为数据；\n"
                       "2、模板的五列依次为：商品编号、商品名称、单位、转换系数、商品条码；\n"
                       "3、转换系数为一个辅助单位等于多少个主单位，不能为0或1；\n"
                       "4、点击“打开文件”选择整理好的Excel文件，检查无误后点击“下一步”。\n\n"
                       "必须是已经存在的商品才可以导入辅助单位。"),
        first);
    directions->setWordWrap(true);
    v1->addWidget(directions);
    v1->addWidget(TemplateLinkLabel(first, QStringLiteral("商品辅助单位模板.xlsx")));
    v1->addStretch();
    auto* foot1 = new QHBoxLayout;
    QPushButton* open = NewButton(first, QStringLiteral("btnOpen"), QStringLiteral("打开文件(F2)"));
    connect(open, &QPushButton::clicked, this, &TF_Spxxgl_ImportFzdw::btnOpenClick);
    btnNext_ = NewButton(first, QStringLiteral("btnNext"), QStringLiteral("下一步(&N)"));
    connect(btnNext_, &QPushButton::clicked, this, &TF_Spxxgl_ImportFzdw::btnNextClick);
    QPushButton* cancel1 = NewButton(first, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    connect(cancel1, &QPushButton::clicked, this, &QWidget::close);
    foot1->addWidget(open);
    foot1->addStretch();
    foot1->addWidget(btnNext_);
    foot1->addWidget(cancel1);
    v1->addLayout(foot1);

    auto* second = new QWidget(pages_);
    second->setObjectName(QStringLiteral("pnlData"));
    auto* v2 = new QVBoxLayout(second);
    v2->addWidget(WizardHeading(second, QStringLiteral("选择要导入的商品")));
    grid_ = new DataGrid(second);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->AddColumn(QStringLiteral("mark"), QString(), 30);
    grid_->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid_->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    grid_->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60);
    grid_->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("转换系数"), 70);
    grid_->AddColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 160);
    grid_->SetCellColor([this](int row, const QString&) {
        const QString m = rows_.CellText(row, rows_.FieldIndex(QStringLiteral("ghs_sn")));
        return m == kCorrect ? QColor(Qt::darkGreen) : m == kDoubtful ? QColor(200, 120, 0) : QColor(Qt::red);
    });
    grid_->SetQuery(&rows_);
    v2->addWidget(grid_, 1);
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("√ 表示数据正确"), second));
    legend->addWidget(new QLabel(QStringLiteral("! 表示数据存在问题，但可导入"), second));
    legend->addWidget(new QLabel(QStringLiteral("× 表示不可导入"), second));
    legend->addStretch();
    v2->addLayout(legend);
    auto* foot2 = new QHBoxLayout;
    QPushButton* prior = NewButton(second, QStringLiteral("btnPrior"), QStringLiteral("上一步(&P)"));
    connect(prior, &QPushButton::clicked, this, &TF_Spxxgl_ImportFzdw::btnPriorClick);
    QPushButton* import = NewButton(second, QStringLiteral("btnImport"), QStringLiteral("导入(F5)"));
    connect(import, &QPushButton::clicked, this, &TF_Spxxgl_ImportFzdw::btnImportClick);
    QPushButton* cancel2 = NewButton(second, QStringLiteral("btnCancel2"), QStringLiteral("取消(Esc)"));
    connect(cancel2, &QPushButton::clicked, this, &QWidget::close);
    foot2->addStretch();
    foot2->addWidget(prior);
    foot2->addWidget(import);
    foot2->addWidget(cancel2);
    v2->addLayout(foot2);

    pages_->addWidget(first);
    pages_->addWidget(second);
    (new QVBoxLayout(this))->addWidget(pages_);
    // The form takes N and P before any control.
    for (const auto& [key, page] : {std::pair{Qt::Key_N, 1}, std::pair{Qt::Key_P, 0}}) {
        auto* sc = new QShortcut(QKeySequence(key), this);
        connect(sc, &QShortcut::activated, this, [this, page = page] {
            if (page == 1)
                btnNextClick();
            else
                btnPriorClick();
        });
    }
    resize(640, 440);
}

void TF_Spxxgl_ImportFzdw::FormActivate() {
    btnPriorClick();
}

void TF_Spxxgl_ImportFzdw::FormClose() {
    rows_.Close();
}

void TF_Spxxgl_ImportFzdw::btnPriorClick() {
    pages_->setCurrentIndex(0);
    btnNext_->setEnabled(false);
}

void TF_Spxxgl_ImportFzdw::btnOpenClick() {
    const QString path =
        AskOpenFileName(QStringLiteral("打开"), QStringLiteral("Excel 文件 (*.xlsx);;Excel 97-2003 文件 (*.xls)"));
    if (path.isEmpty()) return;
    ImportSheet sheet;
    if (!ReadImportSheet(path, true, &sheet)) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    ClearTempLines();
    total_ = int(sheet.rows.size());
    failedRows_.clear();
    for (int r = 0; r < total_; ++r) {
        const std::vector<QVariant>& cells = sheet.rows[r];
        auto cell = [&cells](int c) {
            return c < int(cells.size()) ? db::ValueToText(cells[c]).trimmed() : QString();
        };
        const QString code = cell(0), name = cell(1), unit = cell(2), factor = cell(3), barcode = cell(4);
        const Checked c = checkRow(code, name, unit, factor, barcode);
        if (c.mark != kCorrect) failedRows_.push_back(r + 2);
        d.exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_sl,ts_note,ghs_sn,a_name,dw_name,g_sptm) "
                              "values (?,?,?,?,?,?,?)"),
               {code, factor.toDouble(), c.note, c.mark, CurOperatorName, unit, barcode});
        // A new unit joins the unit list at once, whether or not the import follows.
        if (!unit.isEmpty() && !d.scalar(QStringLiteral("select 1 from jxc_dw where dw_name=?"), {unit}).isValid())
            d.exec(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"),
                   {GetNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), unit});
    }
    tx.commit();
    btnNext_->setEnabled(true);
}

void TF_Spxxgl_ImportFzdw::btnNextClick() {
    if (!btnNext_->isEnabled()) return;
    rows_.Open(QStringLiteral("select a.*,case a.ghs_sn when '0' then '√' when '1' then '!' else '×' end as mark,"
                              "b.g_name,gg_name,color_name from jxc_tempspxf2 a left outer join jxc_goods b on "
                              "a.g_sn=b.g_sn where a.a_name=%1 order by a.id")
                   .arg(SqlQuote(CurOperatorName)));
    pages_->setCurrentIndex(1);
}

void TF_Spxxgl_ImportFzdw::btnImportClick() {
    if (total_ == 0) {
        MsgInfo(kNoDataMessage);
        return;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    d.exec(QStringLiteral(
               "insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,"
               "g_scjj,g_cbj,g_pjjj) select a.g_sn,a.dw_name,a.g_sptm,a.ts_sl,b.g_jj*a.ts_sl,b.g_sj*a.ts_sl,"
               "b.g_sj1*a.ts_sl,b.g_sj2*a.ts_sl,b.g_sj3*a.ts_sl,b.g_sj4*a.ts_sl,b.g_sj5*a.ts_sl,b.g_lsj*a.ts_sl,"
               "b.g_scjj*a.ts_sl,b.g_cbj*a.ts_sl,b.g_pjjj*a.ts_sl from jxc_tempspxf2 a,jxc_goods b where "
               "a.g_sn=b.g_sn and a.ghs_sn='0' and a.a_name=? order by a.id"),
           {CurOperatorName});
    ClearTempLines();
    tx.commit();
    rows_.Close();
    ImportCounts counts;
    counts.total = total_;
    counts.imported = total_ - int(failedRows_.size());
    counts.failedRows = failedRows_;
    total_ = 0;
    MsgInfo(ImportReportText(counts, false));
    close();
}
