// The template workbook shipped in resources/模板文件 has the columns where both purchase line
// imports read them. IMPORT_TEMPLATES_DIR=<folder> writes it anew into that folder.
#include "purchasing/purchase_import_template.h"
#include "platform/excel/workbook_reader.h"
#include "purchasing/purchase_receipt_import_form.h"
#include "support/fixtures.h"

namespace {

QString shippedTemplate() {
    return QString::fromUtf8(SOURCE_DIR) + QStringLiteral("/resources/模板文件/") + kPurchaseImportTemplate;
}

class PurchaseImportTemplateTest : public ProgramFolderTest {};

TEST_F(PurchaseImportTemplateTest, WritesTheTemplateWhenAsked) {
    const QByteArray folder = qgetenv("IMPORT_TEMPLATES_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "IMPORT_TEMPLATES_DIR not set";
    WritePurchaseImportTemplate(QString::fromLocal8Bit(folder));
}

TEST_F(PurchaseImportTemplateTest, TheShippedTemplateIsTheWrittenOneWithTheColumnsTheImportsRead) {
    const QStringList captions = PurchaseImportTemplateCaptions();
    ASSERT_EQ(captions.size(), 7);
    // Receipt: 1 code, 2 name, 5 production date, 6 price, 7 quantity; order: 3 price, 4 quantity, 5 remark.
    EXPECT_EQ(captions[0], QStringLiteral("商品编号"));
    EXPECT_EQ(captions[1], QStringLiteral("商品名称"));
    EXPECT_EQ(captions[2], QStringLiteral("订货单价"));
    EXPECT_EQ(captions[3], QStringLiteral("订货数量"));
    EXPECT_TRUE(captions[4].contains(QStringLiteral("生产日期")) &&
                captions[4].contains(QStringLiteral("备注")));
    EXPECT_EQ(captions[5], QStringLiteral("进货单价"));
    EXPECT_EQ(captions[6], QStringLiteral("进货数量"));

    WritePurchaseImportTemplate(dir() + QStringLiteral("模板文件"));
    const QList<excel::Sheet> written =
        excel::ReadWorkbook(dir() + QStringLiteral("模板文件/") + kPurchaseImportTemplate);
    const QList<excel::Sheet> shipped = excel::ReadWorkbook(shippedTemplate());
    ASSERT_EQ(shipped.size(), 1);
    EXPECT_EQ(shipped[0].rows, written[0].rows);
    ASSERT_EQ(shipped[0].rows.size(), 1);
    QStringList read;
    for (const QVariant& v : shipped[0].rows[0]) read << v.toString();
    EXPECT_EQ(read, captions);

    // The import reads it as a workbook without rows.
    EXPECT_TRUE(Form(F_Cgjh_Import)->ReadWorkbook(shippedTemplate()));
    EXPECT_EQ(F_Cgjh_Import->RowsRead(), 0);
}

}  // namespace
