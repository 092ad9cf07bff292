#pragma once

#include "inventory/staged_import_form.h"

#include <QString>
#include <QStringList>

// The workbook the transfer import offers, 模板文件/库存调拨单模板.xlsx: code, name, unit,
// size and model, colour (not read) and quantity; code, name and quantity in red.
inline const QString kTransferImportTemplate = QStringLiteral("库存调拨单模板.xlsx");
QStringList StockImportTemplateCaptions();
// Writes the template into the folder (created when missing).
void WriteTransferImportTemplate(const QString& folder);

// The two-step Excel import of a stock document's lines: step 1 reads the first sheet
// (code, name, unit, size and model, -, quantity) into the operator's staging rows, each with
// its mark and message; step 2 shows them; "导入(F5)" writes the importable rows (marks 0
// and 1) as lines of the document window that opened it. Rows without a code or a name
// count as failures. A kind writes its own lines (WriteLine).
class StockImportForm : public StagedImportForm {
    Q_OBJECT
public:
    StockImportForm(const QString& name, const QString& caption, const QString& templateFile);

protected:
    void OpenRows() override;
    int StageRows(const ImportSheet& sheet, int* rows) override;
    void WriteLines(const QString& number) override;
    // Writes one line of a staged row under the number (the import's transaction is open).
    virtual void WriteLine(const QString& number, const QString& goods, double qty) = 0;
    // The amount WriteLine would store for the quantity: a row whose amount the column cannot
    // hold is refused when it is read.
    virtual double LineAmount(const QString& goods, double qty) const = 0;
};

// "库存调拨单导入": the lines of the transfer being entered, each in the goods' main unit at
// the price proposed for the out warehouse and date, from its oldest batch in stock.
class TF_Kcdb_Import : public StockImportForm {
    Q_OBJECT
public:
    TF_Kcdb_Import();

protected:
    void WriteLine(const QString& number, const QString& goods, double qty) override;
    double LineAmount(const QString& goods, double qty) const override;

private:
    struct Prices {
        double price = 0;
        double sale = 0;
    };
    Prices linePrices(const QString& goods) const;
};

extern TF_Kcdb_Import* F_Kcdb_Import;
