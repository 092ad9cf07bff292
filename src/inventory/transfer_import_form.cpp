/*
 * Checks the rows of an Excel sheet, shows them with their verdicts and turns the accepted ones
 * into lines of a stock document. StageRows puts each row that has a code and a name into
 * jxc_tempspxf, with a status in ts_dzl and a message in ts_note; OpenRows shows them, and
 * WriteLines passes those with status 0 or 1 to the derived class's WriteLine. The three steps
 * find their rows by the operator's name in a_name.
 */
#include "inventory/transfer_import_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/import_sheet.h"
#include "common/login_state.h"
#include "common/number_reader.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "inventory/stock_kinds.h"
#include "platform/excel/workbook_writer.h"

#include <QDir>

TF_Kcdb_Import* F_Kcdb_Import = nullptr;

namespace {

TwoStepImportText stockImportText(const QString& templateFile) {
    TwoStepImportText t;
    t.firstHeading = QStringLiteral("第一步：准备导入数据");
    t.directions = QStringLiteral(
        "1、请按软件提供的Excel模板整理要导入的数据，Excel表格的第一行为标题信息，从第二行开始为数据；\n"
        "2、各列依次为：商品编号、商品名称、单位、规格型号、（不用）、数量；\n"
        "3、模板中标题为红色的列，要求必须输入，数量必须大于零；\n"
        "4、点击“打开文件”选择整理好的Excel文件，检查无误后点击“下一步”。");
    t.templateFile = templateFile;
    t.secondHeading = QStringLiteral("选择要导入的 商品");
    return t;
}

}  // namespace

StockImportForm::StockImportForm(const QString& name, const QString& caption, const QString& templateFile)
    : StagedImportForm(name, caption, stockImportText(templateFile), QStringLiteral("Q_Import")) {
    DataGrid* grid = RowsGrid();
    grid->AddColumn(QStringLiteral("mark"), QString(), 30);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    grid->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    grid->AddColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50);
    grid->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 70);
    grid->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100);
    grid->AddColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 170);
    grid->SetRowNumbers(true);
    grid->SetQuery(&Rows());
    resize(960, 480);
}

// Returns the number of rows that cannot be imported, or -1 when the sheet could not be read. The
// count in rows is added to and not reset, so the caller has to set it first. Both statements are
// prepared once and reused for each row.
int StockImportForm::StageRows(const ImportSheet& sheet, int* rows) {
    db::Database& d = Db();
    db::Statement stage(d, QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,ts_note,a_name) values "
                                          "(?1,?2,?3,?4,?5)"));
    db::Statement goods(d, QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=?1"));
    int failed = 0;
    const bool read = ForEachImportRow(sheet, [&](const std::vector<QVariant>& cells, int) {
        ++*rows;
        const QString code = CellText(cells, 0);
        const QString name = CellText(cells, 1);
        // A row without its code or name cannot be imported: it counts as a failure.
        if (code.isEmpty() || name.isEmpty()) {
            ++failed;
            return;
        }
        // The lookup may still stand on the record of the previous row, so it is reset before the
        // new code is bound.
        goods.reset();
        goods.bindAll({code});
        const bool exists = goods.step();
        int status = 0;
        QString note = QStringLiteral("可顺利导入");
        // A later finding replaces an earlier one, so the checks run from warnings (1) to refusals
        // (2) and the status cannot fall. A row with a wrong unit and quantity 0 first gets 1 and
        // ends as 2 with the quantity message.
        auto set = [&](int s, const char* text) {
            status = s;
            note = QString::fromUtf8(text);
        };
        if (exists && CellText(cells, 2) != db::ValueToText(goods.value(1))) set(1, "单位不一致");
        if (exists && CellText(cells, 3) != db::ValueToText(goods.value(2))) set(1, "规格型号位不一致");
        // For an unknown code the name is compared with an empty string, so this warning is set
        // and then replaced by the refusal below.
        if (name != (exists ? db::ValueToText(goods.value(0)) : QString())) set(1, "商品名称和编号不一致");
        if (!exists) set(2, "商品不存在");
        // A quantity that is no number reads as an empty cell.
        const std::optional<double> typed = NumberFromText(CellText(cells, 5));
        const bool number = typed.has_value();
        const double qty = typed.value_or(0);
        // Stays null when the cell holds no number, so the staging row has no quantity instead of
        // a 0.
        QVariant staged;
        if (!number) {
            set(2, "数量不能为空");
        } else {
            staged = qty;
            // The amount depends on the goods' prices, so it is tested only for a known code with
            // a positive quantity.
            if (qty <= 0)
                set(2, "数量不能为零或负数");
            else if (exists && !FitsNumberColumn(LineAmount(code, qty)))
                set(2, "金额超出允许的范围");
        }
        // Rows with a warning are still imported and do not count as failed.
        if (status == 2) ++failed;
        stage.execute({code, staged, status, note, CurOperatorName});
    });
    return read ? failed : -1;
}

// The outer join keeps rows whose code is not in jxc_goods; they appear with empty goods columns
// and the refusal mark. The name shown is that of the goods record, not the one typed in the
// sheet.
void StockImportForm::OpenRows() {
    OpenQuery(Rows(),
              QStringLiteral(
                  "select a.*,case when a.ts_dzl=0 then '√' when a.ts_dzl=1 then '!' else '×' end as mark,"
                  "b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs from jxc_tempspxf a left outer join "
                  "jxc_goods b on a.g_sn=b.g_sn where a.a_name=%1 order by a.id")
                  .arg(SqlQuote(CurOperatorName)));
}

void StockImportForm::WriteLines(const QString& number) {
    struct Row {
        QString goods;
        double qty;
    };
    // The rows are collected first and the statement ends with the inner block, so no read of the
    // staging table is open while WriteLine runs its own statements.
    std::vector<Row> rows;
    {
        db::Statement st(
            Db(), QStringLiteral("select g_sn,ts_sl from jxc_tempspxf where a_name=?1 and (ts_dzl=0 or "
                                 "ts_dzl=1) order by id"));
        st.bind(1, CurOperatorName);
        while (st.step()) rows.push_back({db::ValueToText(st.value(0)), st.value(1).toDouble()});
    }
    for (const Row& r : rows) WriteLine(number, r.goods, r.qty);
}

// The order must match the cell indexes StageRows reads: 0 to 3 and 5.
QStringList StockImportTemplateCaptions() {
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
            QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("数量")};
}

void WriteTransferImportTemplate(const QString& folder) {
    QDir().mkpath(folder);
    excel::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.captions = StockImportTemplateCaptions();
    for (int i = 0; i < sheet.captions.size(); ++i) sheet.columnWidths << 14;
    // One flag per caption, by position. The red ones are the three cells without which StageRows
    // refuses a row.
    sheet.redCaptions = {true, true, false, false, false, true};
    excel::WriteWorkbook(QDir(folder).filePath(kTransferImportTemplate), {sheet});
}

TF_Kcdb_Import::TF_Kcdb_Import()
    : StockImportForm(QStringLiteral("TF_Kcdb_Import"), QStringLiteral("库存调拨单导入"),
                      kTransferImportTemplate) {}

// Warehouse and date come from the document window being filled; without one the warehouse is
// empty and the date is today.
TF_Kcdb_Import::Prices TF_Kcdb_Import::linePrices(const QString& goods) const {
    DocHost* host = ActiveDocHost();
    const QString warehouse = host ? host->EntryWarehouse() : QString();
    const QDate date = host ? host->EntryDate() : QDate::currentDate();
    return {ProposeTransferPrice(goods, warehouse, date, QString(), 1), UnitSalePrice(goods, QString())};
}

// Must use the same prices and formula as WriteLine, because StageRows judges by this amount
// whether the line can be stored.
double TF_Kcdb_Import::LineAmount(const QString& goods, double qty) const {
    const Prices p = linePrices(goods);
    return TransferLineAmount(qty, p.price, p.sale);
}

void TF_Kcdb_Import::WriteLine(const QString& number, const QString& goods, double qty) {
    DocHost* host = ActiveDocHost();
    const QString warehouse = host ? host->EntryWarehouse() : QString();
    db::Database& d = Db();
    const auto [price, sale] = linePrices(goods);
    const QString unit = db::ValueToText(d.scalar(QStringLiteral("select dw_name from jxc_goods where g_sn=?1"), {goods}));
    const QString barcode =
        db::ValueToText(d.scalar(QStringLiteral("select g_sptm from jxc_goods where g_sn=?1"), {goods}));
    // Takes the earliest t_scrq that still has stock in the warehouse: with 2024-01-10 at 0 and
    // 2024-03-05 at 7 the line gets 2024-03-05.
    const QString batch = db::ValueToText(d.scalar(
        QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 order by t_scrq limit 1"),
        {goods, warehouse}));
    // The quantity goes into both db_sl and db_zsl, since the line is in the main unit and needs
    // no conversion.
    d.exec(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,db_zsl,dw_name,g_sptm,a_name,"
                          "t_ph,t_scrq) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,'',?11)"),
           {number, goods, qty, price, sale, TransferLineAmount(qty, price, sale), qty, unit, barcode, CurOperatorName,
            batch});
}
