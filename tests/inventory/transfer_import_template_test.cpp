// The template workbook shipped in resources/模板文件 has the columns where the transfer
// import reads them. IMPORT_TEMPLATES_DIR=<folder> writes it anew into that folder.
#include "inventory/transfer_import_form.h"
#include "platform/excel/workbook_reader.h"
#include "support/fixtures.h"

namespace {

class TransferImportTemplateTest : public ProgramFolderTest {};

TEST_F(TransferImportTemplateTest, WritesTheTemplateWhenAsked) {
    const QByteArray folder = qgetenv("IMPORT_TEMPLATES_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "IMPORT_TEMPLATES_DIR not set";
    WriteTransferImportTemplate(QString::fromLocal8Bit(folder));
}

TEST_F(TransferImportTemplateTest, TheShippedTemplateIsTheWrittenOne) {
    WriteTransferImportTemplate(dir() + "模板文件");
    const QList<excel::Sheet> written = excel::ReadWorkbook(dir() + "模板文件/" + kTransferImportTemplate);
    const QList<excel::Sheet> shipped =
        excel::ReadWorkbook(QString::fromUtf8(SOURCE_DIR) + "/resources/模板文件/" + kTransferImportTemplate);
    ASSERT_EQ(shipped.size(), 1);
    EXPECT_EQ(shipped[0].rows, written[0].rows);
    // Code, name, unit and size first, the quantity sixth: where the import reads them.
    ASSERT_GE(written[0].rows.size(), 1);
    const QVariantList captions = written[0].rows[0];
    ASSERT_EQ(captions.size(), 6);
    EXPECT_EQ(captions[0].toString(), "商品编号");
    EXPECT_EQ(captions[5].toString(), "数量");
}

}  // namespace
