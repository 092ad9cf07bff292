// The template workbook shipped in resources/模板文件 has the counted quantity first and the
// goods code second, where the stocktake import reads them. IMPORT_TEMPLATES_DIR=<folder>
// writes it anew into that folder.
#include "inventory/stocktake_import_form.h"
#include "platform/excel/workbook_reader.h"
#include "support/fixtures.h"

namespace {

class StocktakeImportTemplateTest : public ProgramFolderTest {};

TEST_F(StocktakeImportTemplateTest, WritesTheTemplateWhenAsked) {
    const QByteArray folder = qgetenv("IMPORT_TEMPLATES_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "IMPORT_TEMPLATES_DIR not set";
    WriteStocktakeImportTemplate(QString::fromLocal8Bit(folder));
}

TEST_F(StocktakeImportTemplateTest, TheShippedTemplateIsTheWrittenOne) {
    WriteStocktakeImportTemplate(dir() + "模板文件");
    const QList<excel::Sheet> written = excel::ReadWorkbook(dir() + "模板文件/" + kStocktakeImportTemplate);
    const QList<excel::Sheet> shipped =
        excel::ReadWorkbook(QString::fromUtf8(SOURCE_DIR) + "/resources/模板文件/" + kStocktakeImportTemplate);
    ASSERT_EQ(shipped.size(), 1);
    EXPECT_EQ(shipped[0].rows, written[0].rows);
    ASSERT_GE(written[0].rows.size(), 1);
    EXPECT_EQ(written[0].rows[0], (QVariantList{"盘点数量", "商品编号"}));
}

}  // namespace
