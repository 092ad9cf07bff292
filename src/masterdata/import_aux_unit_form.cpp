/*
 * Stages a workbook's rows in jxc_tempspxf2 with a mark and a note, shows them, and then copies
 * the correct ones to jxc_goodsdw. btnOpenClick passes a row through checkRow before inserting it,
 * so a row is compared with those staged before it and not with itself. OpenRows shows the result,
 * and btnImportClick takes over the rows marked '0'. total_ and failedRows_ carry the outcome of
 * the staging to the final report. a_name keeps the operators' rows apart in the shared table.
 */
#include "masterdata/import_aux_unit_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/import_engine.h"

TF_Spxxgl_ImportFzdw* F_Spxxgl_ImportFzdw = nullptr;

namespace {

// The marks of a staged row.
const QString kCorrect = QStringLiteral("0");
// Held back like a refused row, since the import selects mark '0' alone and btnOpenClick lists
// both as failed. The difference is the sign in the grid: ! here, × for refused.
const QString kDoubtful = QStringLiteral("1");
const QString kRefused = QStringLiteral("2");

// Starts as correct, so a row that passes every check keeps '0' and the ready note. set replaces
// mark and note together, which keeps them from disagreeing.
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
    // The last failing check decides what the operator reads. Only the first check can give the
    // doubtful mark, so a later one may raise it to refused but none lowers a refusal: a wrong
    // name with factor -2 ends as refused, with the note on the factor.
    Checked c;
    const QString operatorName = CurOperatorName;
    const QVariant goodsName = Db().scalar(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {code});
    if (!goodsName.isValid())
        c.set(kRefused, QStringLiteral("商品不存在"));
    else if (goodsName.toString() != name)
        c.set(kDoubtful, QStringLiteral("商品名称和编号不一致"));
    // Text that is no number also leaves n at 0, so isNumber has to be tested before n <= 0: "abc"
    // then gets the note on numbers, "-2" the one on negatives. An empty factor keeps the note of
    // the first test, while "0" has it replaced by the last.
    const std::optional<double> read = NumberFromText(factor);
    const bool isNumber = read.has_value();
    const double n = read.value_or(0);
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
    // A unit is compared together with the code, so the same unit name may serve many goods but
    // only once within one. The goods' main unit in jxc_goods counts as taken too.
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

namespace {

TwoStepImportText auxUnitText() {
    TwoStepImportText t;
    t.firstHeading = QStringLiteral("第一步：准备导入数据");
    // The column order told here has to stay in step with cell(0) to cell(4) in btnOpenClick,
    // which does not look at the captions.
    t.directions =
        QStringLiteral("1、请按软件提供的Excel模板整理要导入的数据，Excel表格的第一行为标题信息，从第二行开始为数据；\n"
                       "2、模板的五列依次为：商品编号、商品名称、单位、转换系数、商品条码；\n"
                       "3、转换系数为一个辅助单位等于多少个主单位，不能为0或1；\n"
                       "4、点击“打开文件”选择整理好的Excel文件，检查无误后点击“下一步”。\n\n"
                       "必须是已经存在的商品才可以导入辅助单位。");
    t.templateFile = QStringLiteral("商品辅助单位模板.xlsx");
    t.secondHeading = QStringLiteral("选择要导入的商品");
    return t;
}

}  // namespace

TF_Spxxgl_ImportFzdw::TF_Spxxgl_ImportFzdw()
    : TwoStepImportForm(QStringLiteral("TF_Spxxgl_ImportFzdw"), QStringLiteral("商品辅助单位数据导入"), auxUnitText()),
      rows_(&Db(), QStringLiteral("Q_Tempspxf2")) {
    DataGrid* grid = RowsGrid();
    // The names are result columns of the select in OpenRows. mark is computed there, and g_name
    // comes from the joined goods, so the grid shows the stored name and not the workbook's.
    grid->AddColumn(QStringLiteral("mark"), QString(), 30);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60);
    grid->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("转换系数"), 70);
    grid->AddColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 160);
    grid->SetQuery(&rows_);
    resize(640, 440);
}

void TF_Spxxgl_ImportFzdw::FormClose() {
    rows_.Close();
}

void TF_Spxxgl_ImportFzdw::btnOpenClick() {
    const QString path = AskImportWorkbook();
    if (path.isEmpty()) return;
    ImportSheet sheet;
    if (!ReadImportSheet(path, &sheet)) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    // Clearing and staging share one transaction, so a workbook that fails halfway returns without
    // committing either.
    ClearTempLines();
    int total = 0;
    std::vector<int> failedRows;
    const bool read = ForEachImportRow(sheet, [&](const std::vector<QVariant>& cells, int sheetRow) {
        ++total;
        // A row may have fewer cells than the template has columns; the missing ones read as
        // empty. With three cells, factor and barcode are empty, and the row is refused for its
        // factor.
        auto cell = [&cells](int c) {
            return c < int(cells.size()) ? db::ValueToText(cells[c]).trimmed() : QString();
        };
        const QString code = cell(0), name = cell(1), unit = cell(2), factor = cell(3), barcode = cell(4);
        const Checked c = checkRow(code, name, unit, factor, barcode);
        if (c.mark != kCorrect) failedRows.push_back(sheetRow);
        // An unreadable factor is stored as 0. The row is already refused by then, so that 0 never
        // reaches a price.
        d.exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_sl,ts_note,ghs_sn,a_name,dw_name,g_sptm) "
                              "values (?,?,?,?,?,?,?)"),
               {code, NumberFromText(factor).value_or(0), c.note, c.mark, CurOperatorName, unit, barcode});
        // A new unit joins the unit list at once, whether or not the import follows.
        if (!unit.isEmpty() && !d.scalar(QStringLiteral("select 1 from jxc_dw where dw_name=?"), {unit}).isValid())
            d.exec(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"),
                   {GetNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), unit});
    });
    if (!read) {
        MsgInfo(kNotExcelMessage);
        return;
    }
    // The members are set only now, so a failed read leaves the previous totals in place.
    tx.commit();
    total_ = total;
    failedRows_ = std::move(failedRows);
    WorkbookRead();
}

// The outer join keeps rows whose code matches no goods; an inner join would hide the very rows
// the operator has to correct.
void TF_Spxxgl_ImportFzdw::OpenRows() {
    rows_.Open(QStringLiteral("select a.*,case a.ghs_sn when '0' then '√' when '1' then '!' else '×' end as mark,"
                              "b.g_name,gg_name,color_name from jxc_tempspxf2 a left outer join jxc_goods b on "
                              "a.g_sn=b.g_sn where a.a_name=%1 order by a.id")
                   .arg(SqlQuote(CurOperatorName)));
}

void TF_Spxxgl_ImportFzdw::btnImportClick() {
    if (total_ == 0) {
        MsgInfo(kNoDataMessage);
        return;
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    // Prices are per main unit, so they grow with the factor: with g_sj 2.5 and factor 12 the new
    // unit gets 30. Later changes to the goods' prices are not carried over by this copy.
    d.exec(QStringLiteral(
               "insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,"
               "g_scjj,g_cbj,g_pjjj) select a.g_sn,a.dw_name,a.g_sptm,a.ts_sl,b.g_jj*a.ts_sl,b.g_sj*a.ts_sl,"
               "b.g_sj1*a.ts_sl,b.g_sj2*a.ts_sl,b.g_sj3*a.ts_sl,b.g_sj4*a.ts_sl,b.g_sj5*a.ts_sl,b.g_lsj*a.ts_sl,"
               "b.g_scjj*a.ts_sl,b.g_cbj*a.ts_sl,b.g_pjjj*a.ts_sl from jxc_tempspxf2 a,jxc_goods b where "
               "a.g_sn=b.g_sn and a.ghs_sn='0' and a.a_name=? order by a.id"),
           {CurOperatorName});
    // Emptied in the same transaction as the copy, so the staged rows cannot be imported a second
    // time.
    ClearTempLines();
    tx.commit();
    rows_.Close();
    ImportCounts counts;
    counts.total = total_;
    // Taken from the staging marks, not from the insert: 10 rows read with 2 marked doubtful or
    // refused are reported as 8 imported.
    counts.imported = total_ - int(failedRows_.size());
    counts.failedRows = failedRows_;
    // Makes another click end at the no-data message until a workbook is read again.
    total_ = 0;
    MsgInfo(ImportReportText(counts, false));
    close();
}
