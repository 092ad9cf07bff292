// The template workbooks shipped in resources/模板文件 carry exactly the columns the
// wizards map. IMPORT_TEMPLATES_DIR=<folder> writes them anew into that folder.
#include "import_test_support.h"
#include "masterdata/import_engine.h"
#include "masterdata/import_templates.h"
#include "platform/excel/workbook_reader.h"


namespace {

// Holds the template workbooks to one set of captions in three places: the list ImportTemplates()
// returns, the files under SOURCE_DIR, and the files WriteImportTemplates writes into the test's
// own folder. One test reads the shipped files through the import engine, another compares written
// and shipped sheets row by row, so changed captions need the shipped files written anew.
QString shippedFolder() {
    return QString::fromUtf8(SOURCE_DIR) + QStringLiteral("/resources/模板文件/");
}

class ImportTemplatesTest : public ProgramFolderTest {};

TEST_F(ImportTemplatesTest, WritesTheTemplatesWhenAsked) {
    // Unset and empty are treated alike, so an ordinary run skips here and writes nothing.
    const QByteArray folder = qgetenv("IMPORT_TEMPLATES_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "IMPORT_TEMPLATES_DIR not set";
    WriteImportTemplates(QString::fromLocal8Bit(folder));
}

TEST_F(ImportTemplatesTest, EveryShippedTemplateHasTheColumnsItsWizardMaps) {
    const QList<ImportTemplate> templates = ImportTemplates();
    // The loop indexes the two lists below by template number, so a sixth template must stop the
    // test here.
    ASSERT_EQ(templates.size(), 5);
    const QStringList tables{"jxc_goods", "", "jxc_ghsxx", "jxc_khxx", "jxc_hyxx"};
    const QList<int> counts{17, 5, 8, 8, 16};
    for (int i = 0; i < templates.size(); ++i) {
        const ImportTemplate& t = templates[i];
        SCOPED_TRACE(t.file.toStdString());
        EXPECT_EQ(t.captions.size(), counts[i]);
        ImportSheet sheet;
        ASSERT_TRUE(ReadImportSheet(shippedFolder() + t.file, &sheet));
        EXPECT_EQ(sheet.columns, t.captions);
        // A template holds captions and no data, so the row callback must not run once.
        int rows = 0;
        EXPECT_TRUE(ForEachImportRow(sheet, [&rows](const std::vector<QVariant>&, int) { ++rows; }));
        EXPECT_EQ(rows, 0);
        // The second template has no single table named for it, so its check ends with the
        // captions.
        if (tables[i].isEmpty()) continue;
        MapImportColumns(sheet.columns, tables[i]);
        EXPECT_EQ(ReadImportMapping(tables[i]).size(), t.captions.size());
    }
}

TEST_F(ImportTemplatesTest, WrittenTemplatesReadBackAsTheShippedOnes) {
    WriteImportTemplates(dir() + "模板文件");
    for (const ImportTemplate& t : ImportTemplates()) {
        const QList<excel::Sheet> written = excel::ReadWorkbook(dir() + "模板文件/" + t.file);
        const QList<excel::Sheet> shipped = excel::ReadWorkbook(shippedFolder() + t.file);
        ASSERT_EQ(written.size(), 1);
        ASSERT_EQ(shipped.size(), 1);
        EXPECT_EQ(written[0].rows, shipped[0].rows) << t.file.toStdString();
    }
}

}  // namespace
