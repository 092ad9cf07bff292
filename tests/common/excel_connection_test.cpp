/*
 * Writes small workbooks into the test's folder, points the shared data module's Excel connection
 * at them and reads them back as SQL tables, a sheet being addressed as its name plus "$" in
 * brackets. SetExcelConnection records the path, and the first OpenQuery on Q_Excel opens XLSConn.
 * CloseExcelConnection closes both query and connection, yet a later query can open them again.
 * The cases cover an xlsx file, a BIFF8 file and a file that can't be read.
 */
#include "common/data_module.h"
#include "platform/excel/workbook_writer.h"
#include "support/biff_writer.h"
#include "support/fixtures.h"

#include <QDate>
#include <QFile>

namespace {

class ExcelConnectionTest : public ProgramFolderTest {};

TEST_F(ExcelConnectionTest, QExcelOpensASheetWithItsFirstRowAsColumnNames) {
    // The blank third heading, the null cell in the second row and the third row that stops after
    // two cells are deliberate irregularities for the reader.
    excel::SheetData goods{"Sheet1",
                           {"商品编码", "商品名称", "", "单价"},
                           {{"00123", "苹果", "备注一", 12.0}, {"A-2", "梨", QVariant(), 3.5}, {"B-3", "桃"}},
                           {"", "", "", "0.00"},
                           {}};
    excel::SheetData units{"单位", {"名称"}, {{"箱"}, {"个"}}, {}, {}};
    const QString file = dir() + "导入.xlsx";
    excel::WriteWorkbook(file, {goods, units});

    SetExcelConnection(file);
    EXPECT_EQ(F_DataModule->ExcelPath, file);
    EXPECT_FALSE(F_DataModule->XLSConn.isOpen());  // opened by the first query

    db::Query& q = F_DataModule->Q_Excel;
    OpenQuery(q, "select * from [Sheet1$]");
    EXPECT_TRUE(F_DataModule->XLSConn.isOpen());
    ASSERT_EQ(q.RecordCount(), 3);
    ASSERT_EQ(q.FieldCount(), 4);
    EXPECT_EQ(q.FieldName(0), "商品编码");
    // A blank heading is replaced by F and the one-based column number, so field index 2 becomes
    // F3.
    EXPECT_EQ(q.FieldName(2), "F3");
    EXPECT_EQ(q.FieldByName("商品编码").AsString(), "00123");
    EXPECT_EQ(q.FieldByName("F3").AsString(), "备注一");
    // The text comes from the number, not the cell's "0.00" format: 12.0 reads as "12", not
    // "12.00".
    EXPECT_EQ(q.FieldByName("单价").AsString(), "12");
    EXPECT_DOUBLE_EQ(q.FieldByName("单价").AsFloat(), 12.0);
    q.Next();
    EXPECT_EQ(q.FieldByName("商品名称").AsString(), "梨");
    EXPECT_TRUE(q.FieldByName("F3").IsNull());
    EXPECT_EQ(q.FieldByName("单价").AsString(), "3.5");

    // The condition is never true, so this checks that column names are available even without
    // rows.
    OpenQuery(q, "select * from [单位$] where 1>2");
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_EQ(q.FieldName(0), "名称");
    OpenQuery(q, "select count(*) from [单位$]");
    // The heading row isn't counted: 箱 and 个 make 2.
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);

    CloseExcelConnection();
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(F_DataModule->XLSConn.isOpen());
    // Closed, the connection reads the workbook again when a query needs it.
    OpenQuery(q, "select [商品名称] from [Sheet1$] where [商品编码]='b-3'");
    // The sheet holds "B-3" and the query asks for 'b-3', so one row means text is compared
    // case-blind.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).AsString(), "桃");
    CloseExcelConnection("unused");
}

TEST_F(ExcelConnectionTest, AnOldFormatWorkbookWithACapitalisedExtension) {
    const QString file = dir() + "进货.XLS";
    WriteBiff8Workbook(file, {{"进货", {{"编码", "数量", "日期"}, {"001", 5.0, QDate(2024, 1, 31)}}}});
    SetExcelConnection(file);
    db::Query& q = F_DataModule->Q_Excel;
    OpenQuery(q, "select * from [进货$]");
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("编码").AsString(), "001");
    EXPECT_EQ(q.FieldByName("数量").AsString(), "5");
    // A date cell reads as ISO text, year first.
    EXPECT_EQ(q.FieldByName("日期").AsString(), "2024-01-31");
    CloseExcelConnection();
}

TEST_F(ExcelConnectionTest, AnUnreadableWorkbookFailsEveryOpenWithItsName) {
    const QString file = dir() + "坏.xlsx";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip");
    f.close();

    SetExcelConnection(file);
    // The second pass shows that a failed open leaves no state behind that would let the next
    // query succeed or fail differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            OpenQuery(F_DataModule->Q_Excel, "select * from [Sheet1$]");
            ADD_FAILURE() << "opened";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().startsWith("无法读取Excel文件：" + file)) << e.message().toStdString();
        }
        EXPECT_FALSE(F_DataModule->XLSConn.isOpen());
        EXPECT_FALSE(F_DataModule->Q_Excel.Active());
    }
    // The main database is untouched and a good workbook loads after a bad one.
    EXPECT_TRUE(F_DataModule->ADOConn.isOpen());
    excel::WriteWorkbook(dir() + "good.xlsx", {{"Sheet1", {"a"}, {{"1"}}, {}, {}}});
    SetExcelConnection(dir() + "good.xlsx");
    OpenQuery(F_DataModule->Q_Excel, "select a from [Sheet1$]");
    EXPECT_EQ(F_DataModule->Q_Excel.Fields(0).AsString(), "1");
}

}  // namespace
