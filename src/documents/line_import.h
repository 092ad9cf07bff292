#pragma once

#include "common/ui/two_step_import_form.h"

#include <QString>

class DocHost;

// Where a line import finds its cells in a workbook row (columns counted from 0; the goods
// code and name are always the first two) and how it stages the rows.
struct LineImportLayout {
    QString stagingTable;  // the operator's rows: "jxc_tempspxf"
    int priceColumn = 0;
    int qtyColumn = 0;
    // The production date, checked and kept as the line's batch date; -1: not read.
    int dateColumn = -1;
    // A text that becomes the line remark (staged in t_ph); -1: not read.
    int remarkColumn = -1;
    // Unit and barcode of the goods staged with the row (the staging table has them).
    bool stagesUnit = false;
    // Activation, "上一步" and closing clear the staged rows as well.
    bool clearsStaging = false;
    // The discount rate (1 when empty or no number), staged in the column named; -1: not read.
    int discountColumn = -1;
    QString discountStaged = QStringLiteral("ts_zhdj");
    // Columns found by the heading's captions (商品编号, 商品名称, 单价, 打折率, 数量, 备注; a
    // caption missing: not read); a heading naming none of them is read at the positions.
    bool byCaptions = false;
    // A goods counts only with a stock row in the document's warehouse.
    bool goodsInWarehouse = false;
    // Lines are written whole, as the pickers write sale lines: main unit, factor 1, base
    // quantity, no tax, retail price, issued quantity, the cost at the document's date and
    // the oldest batch with stock in the warehouse.
    bool wholeSaleLines = false;
    // The issued (received) quantity is the quantity whatever the second-stage switch says.
    bool receivesAll = false;
    // The columns the import reads, for the directions.
    QString columnsText;
    // The template offered, in 模板文件/ of the program folder.
    QString templateFile;
};

// The statuses of a staged row.
enum class LineImportStatus { Correct = 0, Doubtful = 1, Refused = 2 };

// The Excel import of a document's entry lines: step 1 reads a workbook and stages every row
// with a status and a text, step 2 shows them, "导入(F5)" adds the acceptable rows (status 0
// and 1) of the operator as entry lines of the document window that opened it (ActiveDocHost).
class LineImportForm : public TwoStepImportForm {
    Q_OBJECT
public:
    LineImportForm(const QString& name, const QString& caption, const LineImportLayout& layout);

    void FormClose() override;

    // "打开文件(F2)": reads the workbook and stages its rows.
    void btnOpenClick() override;
    // Stages the rows of a workbook; false (and the message shown) when it cannot be read.
    bool ReadWorkbook(const QString& path);
    // "上一步(&P)": the rows read count no more.
    void btnPriorClick() override;
    // "导入(F5)".
    void btnImportClick() override;

    int RowsRead() const { return rowsRead_; }
    int RowsFailed() const { return failed_; }

protected:
    const LineImportLayout& Layout() const { return layout_; }
    void OpenRows() override;

private:
    void resetCounters();
    // The whole sale lines of the operator's acceptable staged rows under the number.
    void appendSaleLines(DocHost& host, const QString& number);

    LineImportLayout layout_;
    int rowsRead_ = 0;
    int failed_ = 0;
};

// The message of a finished import.
QString LineImportReport(int rowsRead, int failed);
