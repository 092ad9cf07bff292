/*
 * Turns a workbook of counted quantities into lines of the stocktake being entered. StageRows
 * judges each row against the goods table, the warehouse stock and the lines already there, and
 * stores it with a status and a note in jxc_tempspxf under the operator's name. OpenRows shows
 * that staging table with its marks, and WriteLines copies the accepted rows into jxc_kcpdsp.
 * Warehouse and number come from the active document host, so one must be active when rows are
 * staged.
 */
#include "inventory/stocktake_import_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/import_sheet.h"
#include "common/login_state.h"
#include "common/number_reader.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/document_form.h"
#include "platform/excel/workbook_writer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Kcpd_Import* F_Kcpd_Import = nullptr;

namespace {

TwoStepImportText stocktakeImportText() {
    TwoStepImportText t;
    t.firstHeading = QStringLiteral("第一步：准备导入数据");
    t.directions = QStringLiteral(
        "1、请按软件提供的Excel模板整理要导入的数据，Excel表格的第一行为标题信息，从第二行开始为数据；\n"
        "2、各列依次为：盘点数量、商品编号；\n"
        "3、只能导入当前仓库中存在的商品；\n"
        "注：只能导入商品编号准确的信息");
    t.templateFile = kStocktakeImportTemplate;
    t.secondHeading = QStringLiteral("选择要导入的 商品");
    return t;
}

}  // namespace

TF_Kcpd_Import::TF_Kcpd_Import()
    : StagedImportForm(QStringLiteral("TF_Kcpd_Import"), QStringLiteral("盘点数据导入"),
                       stocktakeImportText(), QStringLiteral("Q_JhImport")) {
    DataGrid* grid = RowsGrid();
    grid->AddColumn(QStringLiteral("mark"), QString(), 30);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    grid->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    grid->AddColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), 70);
    grid->AddColumn(QStringLiteral("ts_dzl"), QStringLiteral("折扣"), 50);
    grid->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 70);
    grid->AddColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 200);
    grid->SetRowNumbers(true);
    grid->SetQuery(&Rows());
    auto* warehouseRow = new QHBoxLayout;
    warehouseRow->addWidget(new QLabel(QStringLiteral("盘点仓库："), this));
    LabelCK = new QLabel(this);
    LabelCK->setObjectName(QStringLiteral("LabelCK"));
    warehouseRow->addWidget(LabelCK, 1);
    // The cast relies on the base form having installed a QVBoxLayout; index 0 puts the warehouse
    // above everything the base built.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, warehouseRow);
    resize(960, 480);
}

void TF_Kcpd_Import::btnPriorClick() {
    StagedImportForm::btnPriorClick();
    auto* stocktake = dynamic_cast<DocumentForm*>(ActiveDocHost());
    // Read again at each return to step 1, as the warehouse may have changed; the label is blank
    // when the active host is no DocumentForm.
    LabelCK->setText(stocktake ? stocktake->comCk->currentText() : QString());
}

// Returns how many rows were rejected, or -1 when the sheet could not be read through. Rejected
// rows are staged too, so that the user sees their notes; rows is counted up from the caller's
// value, not reset here.
int TF_Kcpd_Import::StageRows(const ImportSheet& sheet, int* rows) {
    DocHost* host = ActiveDocHost();
    const QString warehouse = host ? host->EntryWarehouse() : QString();
    const QString number = host ? host->EntryNumber() : QString();
    db::Database& d = Db();
    // Here ts_dj carries the cost, ts_zje the book quantity, ts_je kc_zsl and ghs_sn the status.
    // The stocktake picker fills the same table with another column layout, so the two must not
    // share their insert statements.
    db::Statement stage(
        d, QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dj,ts_zje,ts_je,ts_dzl,ghs_sn,ts_note,"
                          "a_name) values (?1,?2,?3,?4,?5,1,?6,?7,?8)"));
    db::Statement goods(d, QStringLiteral("select 1 from jxc_goods where g_sn=?1"));
    db::Statement stock(
        d, QStringLiteral("select kc_cbj,kc_sl,kc_zsl from jxc_kcsp where g_sn=?1 and ck_sn=?2 limit 1"));
    // Only accepted rows block a repeat: a code given with -1 and then with 5 has its first row
    // rejected and its second accepted.
    db::Statement staged(
        d, QStringLiteral("select 1 from jxc_tempspxf where a_name=?1 and g_sn=?2 and ghs_sn='0' limit 1"));
    db::Statement counted(d, QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=?1 and g_sn=?2 limit 1"));
    int failed = 0;
    const bool read = ForEachImportRow(sheet, [&](const std::vector<QVariant>& cells, int) {
        ++*rows;
        const QString qtyText = CellText(cells, 0);
        const QString code = CellText(cells, 1);
        // A quantity that is no number reads as an empty cell.
        const std::optional<double> typed = NumberFromText(qtyText);
        const bool number_ = typed.has_value();
        const double qty = typed.value_or(0);
        int status = 0;
        QString note = QStringLiteral("可顺利导入");
        // A later failure replaces the note of an earlier one, so a quantity of -3 for goods
        // missing from the warehouse ends with the warehouse note.
        auto fail = [&status, &note](const char* text) {
            status = 2;
            note = QString::fromUtf8(text);
        };
        if (!number_) fail("数量不能为空");
        if (number_ && qty < 0) fail("数量不能为负数");
        goods.reset();
        goods.bindAll({code});
        if (!goods.step()) fail("商品编号不正确");
        stock.reset();
        stock.bindAll({code, warehouse});
        const bool inStock = stock.step();
        const double cost = inStock ? stock.value(0).toDouble() : 0;
        const double book = inStock ? stock.value(1).toDouble() : 0;
        const double bookAll = inStock ? stock.value(2).toDouble() : 0;
        if (!inStock) fail("当前仓库中不存在该商品");
        // The difference's amount, as the line will store it, must fit its column.
        if (status == 0 && number_ && !FitsNumberColumn((qty - book) * cost)) fail("金额超出允许的范围");
        // The same goods twice would count its book quantity twice.
        staged.reset();
        staged.bindAll({CurOperatorName, code});
        counted.reset();
        counted.bindAll({number, code});
        if (status == 0 && (staged.step() || counted.step())) fail("该商品已加入，不能重复加入！");
        if (status != 0) ++failed;
        // An empty quantity stays empty (null).
        stage.execute({code, number_ ? QVariant(qty) : QVariant(), cost, book, bookAll,
                       QString::number(status), note, CurOperatorName});
    });
    return read ? failed : -1;
}

// The outer join keeps rows whose goods code is unknown, which would otherwise vanish from the
// list with their error note. Staging writes status 0 or 2, shown as √ or ×.
void TF_Kcpd_Import::OpenRows() {
    OpenQuery(
        Rows(),
        QStringLiteral(
            "select a.*,case when a.ghs_sn='0' then '√' when a.ghs_sn='1' then '!' else '×' end as mark,"
            "b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_tempspxf a left outer join jxc_goods b on "
            "a.g_sn=b.g_sn where a.a_name=%1 order by a.id")
            .arg(SqlQuote(CurOperatorName)));
}

// Stores the difference at cost, rounded to 2 decimals: 8 counted against a book quantity of 10 at
// cost 2.5 gives (8-10)*2.5 = -5. Rejected rows stay behind in the staging table.
void TF_Kcpd_Import::WriteLines(const QString& number) {
    Db().exec(
        QStringLiteral(
            "insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name,pd_dj,pd_zje,kc_zsl,t_scrq) select "
            "?1,g_sn,ts_sl,ts_zje,a_name,ts_dj,round((ts_sl-ts_zje)*ts_dj,2),ts_je,'' from jxc_tempspxf "
            "where a_name=?2 and ghs_sn='0' order by id"),
        {number, CurOperatorName});
}

void WriteStocktakeImportTemplate(const QString& folder) {
    QDir().mkpath(folder);
    excel::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    // StageRows reads cells by position, not by caption, so this order must stay quantity first,
    // code second.
    sheet.captions = {QStringLiteral("盘点数量"), QStringLiteral("商品编号")};
    sheet.columnWidths = {14, 14};
    sheet.redCaptions = {true, true};
    excel::WriteWorkbook(QDir(folder).filePath(kStocktakeImportTemplate), {sheet});
}
