/*
 * Builds the blank import workbooks. Captions of four templates come from jxc_import, so they
 * follow the open database; those of the auxiliary units are fixed here.
 */
#include "masterdata/import_templates.h"

#include "common/data_module.h"
#include "platform/excel/workbook_writer.h"

#include <QDir>

namespace {

QStringList catalogueCaptions(const QString& table) {
    QStringList captions;
    db::Query q(&Db());
    // The order by id decides the column order in the workbook; a table without rows in jxc_import
    // gives an empty list.
    q.Open(QStringLiteral("select i_fieldname from jxc_import where i_tablename=%1 order by id").arg(SqlQuote(table)));
    for (int r = 0; r < q.RecordCount(); ++r) captions << q.CellText(r, 0);
    return captions;
}

}  // namespace

QList<ImportTemplate> ImportTemplates() {
    return {
        {QStringLiteral("商品信息模板.xlsx"), catalogueCaptions(QStringLiteral("jxc_goods"))},
        {QStringLiteral("商品辅助单位模板.xlsx"),
         {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("转换系数"),
          QStringLiteral("商品条码")}},
        {QStringLiteral("供货商模板.xlsx"), catalogueCaptions(QStringLiteral("jxc_ghsxx"))},
        {QStringLiteral("客户模板.xlsx"), catalogueCaptions(QStringLiteral("jxc_khxx"))},
        {QStringLiteral("会员信息模板.xlsx"), catalogueCaptions(QStringLiteral("jxc_hyxx"))},
    };
}

void WriteImportTemplates(const QString& folder) {
    QDir().mkpath(folder);
    for (const ImportTemplate& t : ImportTemplates()) {
        excel::SheetData sheet;
        sheet.name = QStringLiteral("Sheet1");
        sheet.captions = t.captions;
        // One width per caption keeps both lists equally long: five captions give five widths of
        // 14.
        for (int i = 0; i < t.captions.size(); ++i) sheet.columnWidths << 14;
        excel::WriteWorkbook(QDir(folder).filePath(t.file), {sheet});
    }
}
