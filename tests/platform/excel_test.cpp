/*
 * Exercises the Excel code mostly by writing a file into a temporary folder, reading it back and
 * comparing the rows. The files come from the project's own writer, from a BIFF8 helper for the
 * old format, or from zip parts and raw bytes put together here for input the writer does not
 * make. Expected and read rows both pass through Typed, so a difference in cell type fails a test
 * just as a difference in value does. Other tests call the format detection and column naming
 * directly, stream rows to a sink, load sheets into a database, and check that a failed write
 * leaves the earlier file in place.
 */
#include "platform/db/database.h"
#include "platform/excel/reader_parts.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook_writer.h"
#include "support/biff_writer.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <zip.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using excel::Sheet;
using excel::SheetData;

namespace {

// Builds an xlsx package from its parts, for cell forms the writer never produces.
void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    // ASSERT_ macros return from the enclosing function, which is why this helper is void. A
    // failure here ends the helper but not the calling test, though it is still recorded.
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : parts) {
        // libzip frees the copy when the archive is written
        void* copy = malloc(static_cast<size_t>(data.size()));
        memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
        zip_source_t* src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(data.size()), 1);
        ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // libzip writes the archive to disk only on close, so the file cannot be read before this
    // succeeds.
    ASSERT_EQ(zip_close(za), 0);
}

// The targets are mixed on purpose of coverage: "worksheets/sheet1.xml" is relative to the xl
// folder, while "/xl/sharedStrings.xml" starts at the package root. Both must resolve to the parts
// stored by WriteHandMadeXlsx.
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

// The flag picks the day that serial 0 stands for, so the same date cell reads differently with
// it. The r:id must match the worksheet's Id in kWorkbookRels.
QByteArray Workbook(bool date1904) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904=")") +
           (date1904 ? "1" : "0") +
           R"("/><sheets><sheet name="入库单" sheetId="1" r:id="rId1"/></sheets></workbook>)";
}

// A cell's s attribute is an index into cellXfs: 1 is a built-in date, 2 the custom year-month-day
// format, 3 a date with time, 4 a plain number format and 5 a time. The xf under cellStyleXfs
// comes first in the part but must not be counted, or each index would be off by one. Format 165
// contains the letter d only inside [Red], so it must not pass for a date.
const QByteArray kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="#,##0.00_ ;[Red]\-#,##0.00\ "/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="22"/><xf numFmtId="165"/><xf numFmtId="20"/></cellXfs>
</styleSheet>)";

// Cells of type s point here by position, from 0. Entry 1 is split into two runs that join to "商品
// 名称", with the leading space kept and the phonetic guide left out. Entry 2 carries _x000D_, the
// escape for a carriage return, and reads as "行一\r行二".
const QByteArray kShared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>编码</t></si>
<si><r><rPr><b/></rPr><t>商品</t></r><r><t xml:space="preserve"> 名称</t></r><rPh sb="0" eb="2"><t>しょうひん</t></rPh></si>
<si><t>行一_x000D_行二</t></si>
</sst>)";

// The text before the rows has a fixed length, which SheetTextsAreDecodedWhereverThePiecesEnd
// relies on to work out byte offsets in the part.
QByteArray SheetXml(const QByteArray& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// The rows are raw XML placed inside sheetData, so they must already be escaped. The package has a
// single sheet, named by Workbook, and its shared string and style indexes refer to kShared and
// kStyles.
void WriteHandMadeXlsx(const QString& path, const QByteArray& rows, bool date1904 = false) {
    WriteZip(
        path,
        {{"[Content_Types].xml",
          R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
         {"xl/workbook.xml", Workbook(date1904)},
         {"xl/_rels/workbook.xml.rels", kWorkbookRels},
         {"xl/sharedStrings.xml", kShared},
         {"xl/styles.xml", kStyles},
         {"xl/worksheets/sheet1.xml", SheetXml(rows)}});
}

// Rows as "type:text" cells, one row a line, so that a number never passes for a text.
std::string Typed(const QList<QVariantList>& rows) {
    // An invalid variant gives "-", so an empty cell differs from an empty text, which gives "s:".
    // A row without cells gives an empty line, which keeps later rows at their positions.
    QStringList out;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& v : row) {
            switch (v.typeId()) {
                case QMetaType::UnknownType:
                    cells << "-";
                    break;
                case QMetaType::Double:
                    cells << "n:" + db::FormatReal(v.toDouble());
                    break;
                case QMetaType::QString:
                    cells << "s:" + v.toString();
                    break;
                default:
                    // Other types show their own type name, so a bool or int that a reader
                    // returned unconverted would not match an expected "n:1".
                    cells << QString("%1:%2").arg(v.typeName(), v.toString());
            }
        }
        out << cells.join(" | ");
    }
    return out.join('\n').toStdString();
}

class ExcelTest : public ::testing::Test {
protected:
    // The folder belongs to the fixture, and gtest builds a new fixture for each test, so file
    // names cannot clash between tests. QTemporaryDir removes it with its contents at the end.
    QString path(const QString& name) const { return tmp.filePath(name); }
    QTemporaryDir tmp;
};

// The rows both old and new formats can hold, and what reading them gives.
const QList<QVariantList> kRows = {
    {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量"),
     QStringLiteral("日期")},
    {QStringLiteral("00123"), QStringLiteral("苹果"), 12.5, 100.0, QDate(2023, 3, 15)},
    {QStringLiteral("A-2"), QStringLiteral("It's \"ok\""), 0.1, -3.0, QDate(2024, 2, 29)},
    {QVariant(), QStringLiteral("空编码"), 1234.5678, QVariant(), QVariant()},
};

// Turns written rows into what a reader returns: dates become yyyy-MM-dd text, and empty cells at
// the end of a row are dropped. The last row of kRows thus shrinks from five cells to three, while
// its empty first cell stays because it holds the others in place.
QList<QVariantList> AsRead(const QList<QVariantList>& rows) {
    QList<QVariantList> out;
    // The row is taken by value so that the edits below do not touch the caller's list.
    for (QVariantList row : rows) {
        for (QVariant& v : row)
            if (v.typeId() == QMetaType::QDate) v = v.toDate().toString("yyyy-MM-dd");
        while (!row.isEmpty() && !row.last().isValid()) row.removeLast();
        out << row;
    }
    return out;
}

TEST_F(ExcelTest, WrittenWorkbookReadsBackEqual) {
    SheetData goods;
    goods.name = "商品";
    goods.captions = QStringList{"编码", "名称", "单价", "数量", "日期"};
    // The first row of kRows equals the captions set above. Captions are written as the first row
    // of the sheet, so reading must give back all of kRows.
    goods.rows = kRows.mid(1);
    // Four formats and two widths for five columns: both lists may be shorter than the rows are
    // wide.
    goods.numberFormats = {"", "", "0.00", "0"};
    goods.columnWidths = {12, 30};
    SheetData other;
    other.name = "其他";
    // An int and two bools go in, and numbers come out: 1, 1 and 0. The empty row in the middle
    // must survive, since dropping it would move the last row up.
    other.rows = {{1, true, false, QStringLiteral("x")}, {}, {QVariant(), 2.25}};
    excel::WriteWorkbook(path("out.xlsx"), {goods, other});

    const QList<Sheet> sheets = excel::ReadWorkbook(path("out.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, "商品");
    EXPECT_EQ(Typed(sheets[0].rows), Typed(AsRead(kRows)));
    EXPECT_EQ(sheets[1].name, "其他");
    const QList<QVariantList> expected = {{1.0, 1.0, 0.0, "x"}, {}, {QVariant(), 2.25}};
    EXPECT_EQ(Typed(sheets[1].rows), Typed(expected));
    // no temporary file is left beside the workbook
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.xlsx"});
}

TEST_F(ExcelTest, OldAndNewFormatsOfTheSameRowsReadTheSame) {
    WriteBiff8Workbook(path("same.xls"),
                       {{"Sheet1", kRows}, {"第二页", {{"a", 1.0, true}, {}, {QVariant(), "b", false}}}});
    // No captions here, so the heading line is written as an ordinary row and both files hold the
    // same cells.
    SheetData first{"Sheet1", {}, kRows, {}, {}};
    SheetData second{"第二页", {}, {{"a", 1.0, true}, {}, {QVariant(), "b", false}}, {}, {}};
    excel::WriteWorkbook(path("same.xlsx"), {first, second});

    const QList<Sheet> xls = excel::ReadWorkbook(path("same.xls"));
    const QList<Sheet> xlsx = excel::ReadWorkbook(path("same.xlsx"));
    ASSERT_EQ(xls.size(), 2);
    ASSERT_EQ(xlsx.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(xls[i].name, xlsx[i].name);
        EXPECT_EQ(Typed(xls[i].rows), Typed(xlsx[i].rows)) << i;
    }
    // The comparison above would also pass if both readers were wrong in the same way. This ties
    // the result to the known rows.
    EXPECT_EQ(Typed(xls[0].rows), Typed(AsRead(kRows)));
}

TEST_F(ExcelTest, TheExtensionChoosesTheReaderWhateverItsCase) {
    // An .xlsm file and a name without an extension both fall to the Xlsx reader.
    const struct {
        const char* file;
        excel::Format format;
    } cases[] = {
        {"a.xls", excel::Format::Xls},   {"A.XLS", excel::Format::Xls},   {"b.Xls", excel::Format::Xls},
        {"c.xlsx", excel::Format::Xlsx}, {"C.XLSX", excel::Format::Xlsx}, {"d.csv", excel::Format::Csv},
        {"D.CSV", excel::Format::Csv},   {"e.xlsm", excel::Format::Xlsx}, {"noext", excel::Format::Xlsx}};
    for (const auto& c : cases) EXPECT_EQ(excel::FormatOf(c.file), c.format) << c.file;

    // A capitalised .XLS is read as the old format.
    WriteBiff8Workbook(path("货品.XLS"), {{"Sheet1", {{"编码", "数量"}, {"001", 5.0}}}});
    const QList<Sheet> sheets = excel::ReadWorkbook(path("货品.XLS"));
    ASSERT_EQ(sheets.size(), 1);
    const QList<QVariantList> expected = {{"编码", "数量"}, {"001", 5.0}};
    EXPECT_EQ(Typed(sheets[0].rows), Typed(expected));
}

TEST_F(ExcelTest, AnUnreadableFileGivesAClearMessageNamingIt) {
    QFile junk(path("junk.bin"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a workbook at all");
    junk.close();
    // The same junk bytes go under both extensions, so each of the two readers has to reject them
    // itself.
    QFile::copy(path("junk.bin"), path("junk.xls"));
    QFile::copy(path("junk.bin"), path("junk.xlsx"));
    WriteZip(path("nobook.xlsx"), {{"readme.txt", "no workbook part"}});
    WriteZip(path("badxml.xlsx"), {{"xl/workbook.xml", "<workbook><sheets><sheet name='a'"}});
    WriteBiff8Workbook(path("real.xls"), {{"Sheet1", {{"a"}}}});
    // A valid old workbook under the new extension must fail too, because the extension and not
    // the content selects the reader.
    QFile::copy(path("real.xls"), path("real-old-format.xlsx"));

    for (const char* name : {"missing.xls", "missing.xlsx", "junk.xls", "junk.xlsx", "nobook.xlsx",
                             "badxml.xlsx", "real-old-format.xlsx"}) {
        const QString file = path(name);
        // Failure must arrive as a DbError. A normal return is reported by ADD_FAILURE, and the
        // loop still goes on to the remaining files.
        try {
            excel::ReadWorkbook(file);
            ADD_FAILURE() << name << " was read";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().startsWith("无法读取Excel文件：" + file)) << e.message().toStdString();
            // The exception type is shared with the database code, so the text is also checked for
            // not mentioning a database file.
            EXPECT_FALSE(e.message().toLower().contains("jxc.mdb"));
        }
    }
}

TEST_F(ExcelTest, CellFormsOfTheNewFormat) {
    // Shared strings with runs and phonetic guides, inline strings, formula texts, booleans,
    // errors, date styles (built-in, custom, date-time, time), a number format that is no
    // date, cells without references, and styled empty rows at the end.
    WriteHandMadeXlsx(path("forms.xlsx"), R"(
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="D1" t="inlineStr"><is><t>备注</t></is></c></row>
<row r="2"><c r="A2"><v>45000</v></c><c r="B2" s="1"><v>45000</v></c><c r="C2" s="2"><v>45000.75</v></c><c r="D2" s="3"><v>45000.5</v></c></row>
<row r="3"><c t="str"><f>A1&amp;"x"</f><v>编码x</v></c><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="e"><v>#N/A</v></c></row>
<row r="5"><c r="A5" s="4"><v>-1234.5</v></c><c r="B5" s="5"><v>0.75</v></c><c r="C5" t="s"><v>2</v></c><c r="E5" t="inlineStr"><is><r><t>富</t></r><r><t>文本</t></r></is></c></row>
<row r="6"><c r="A6" s="1"/><c r="B6" t="inlineStr"><is><t></t></is></c></row>
<row r="7" spans="1:3"><c r="C7" s="4"/></row>)");
    const QList<Sheet> sheets = excel::ReadWorkbook(path("forms.xlsx"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, "入库单");
    // Serial 45000 is 2023-03-15. It stays a number in A2, which has no style, and becomes a date
    // in B2. C2 holds 45000.75, but its format shows no time, so the fraction is dropped; D2 keeps
    // its .5 as 12:00:00, and 0.75 under the time format is 18:00:00. Cells of row 3 have no
    // reference and fill columns from the left. Row 4 is absent from the XML yet comes back as an
    // empty row, while rows 6 and 7 hold no value and vanish from the end.
    const QList<QVariantList> expected = {
        {"编码", "商品 名称", QVariant(), "备注"},
        {45000.0, "2023-03-15", "2023-03-15", "2023-03-15 12:00:00"},
        {"编码x", 1.0, 0.0, "#N/A"},
        {},
        {-1234.5, "18:00:00", "行一\r行二", QVariant(), "富文本"},
    };
    EXPECT_EQ(Typed(sheets[0].rows), Typed(expected));

    // With the 1904 system serial 0 is 1904-01-01, and serials are 1462 lower than in the default
    // system: 45000 - 1462 = 43538 is again 2023-03-15.
    WriteHandMadeXlsx(path("1904.xlsx"),
                      R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>43538</v></c></row>)",
                      true);
    const QList<QVariantList> dates1904 = {{"1904-01-01", "2023-03-15"}};
    EXPECT_EQ(Typed(excel::ReadWorkbook(path("1904.xlsx"))[0].rows), Typed(dates1904));
}

TEST_F(ExcelTest, DateFormatsAreToldFromNumberFormats) {
    using excel::detail::DateKind;
    // Letters count only outside quotes and outside brackets such as [Red] or [$-804], so
    // "\"日期\"0" is a number format. [h] is the exception, as it stands for elapsed hours. The
    // letter m depends on its neighbours: months in "mmm-yy", minutes in "mm:ss".
    const struct {
        const char* code;
        DateKind kind;
    } cases[] = {{"General", DateKind::None},
                 {"0.00", DateKind::None},
                 {"#,##0.00;[Red]-#,##0.00", DateKind::None},
                 {"\"日期\"0", DateKind::None},
                 {"@", DateKind::None},
                 {"0.00E+00", DateKind::None},
                 {"yyyy-mm-dd", DateKind::Date},
                 {"yyyy\"年\"m\"月\"d\"日\"", DateKind::Date},
                 {"[$-804]yyyy年m月d日", DateKind::Date},
                 {"mmm-yy", DateKind::Date},
                 {"yyyy/m/d h:mm", DateKind::DateTime},
                 {"h:mm:ss", DateKind::Time},
                 {"[h]:mm", DateKind::Time},
                 {"mm:ss", DateKind::Time},
                 {"[Red][<0]0;0", DateKind::None}};
    for (const auto& c : cases) EXPECT_EQ(excel::detail::DateKindOfFormat(c.code), c.kind) << c.code;
}

TEST_F(ExcelTest, CsvInUtf8OrGbk) {
    const QString text = QStringLiteral(
        "编码,名称,单价\r\n"
        "00123,\"苹果, 红\",12.50\r\n"
        "A1,\"说 \"\"好\"\"\n第二行\",-3\r\n"
        "7,,\r\n"
        ",,\r\n");
    // Numeric fields become numbers, but 00123 stays text, since as a number it would lose its
    // leading zeros. Quoted fields may hold commas, line breaks and doubled quotes. The row "7,,"
    // loses its empty end, and the last row, being all empty, is not returned.
    const QList<QVariantList> expected = {
        {"编码", "名称", "单价"},
        {"00123", "苹果, 红", 12.5},
        {"A1", "说 \"好\"\n第二行", -3.0},
        {7.0},
    };
    QFile utf8(path("货品.csv"));
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    // The byte order mark must be consumed by the reader; left in, it would become part of the
    // first heading and break the comparison.
    utf8.write("\xEF\xBB\xBF" + text.toUtf8());
    utf8.close();
    QList<Sheet> sheets = excel::ReadWorkbook(path("货品.csv"));
    ASSERT_EQ(sheets.size(), 1);
    // A CSV file has no sheet name of its own, so the file name without its extension is used.
    EXPECT_EQ(sheets[0].name, "货品");
    EXPECT_EQ(Typed(sheets[0].rows), Typed(expected));

    // The first two lines again, saved as GBK.
    QByteArray gbk =
        "\xB1\xE0\xC2\xEB,\xC3\xFB\xB3\xC6,\xB5\xA5\xBC\xDB\r\n00123,\"\xC6\xBB\xB9\xFB, "
        "\xBA\xEC\",12.50\r\n";
    // There is no byte order mark in this file, so the reader has to find out from the bytes that
    // they are not UTF-8. The capitalised extension must still lead to the CSV reader.
    QFile g(path("gbk.CSV"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(gbk);
    g.close();
    sheets = excel::ReadWorkbook(path("gbk.CSV"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(Typed(sheets[0].rows), Typed(expected.mid(0, 2)));
}

// A number cell holding what is no finite number keeps its text, so that no reader takes it
// for a number (nor a table for an empty cell).
TEST_F(ExcelTest, ANumberCellThatIsNoFiniteNumberReadsAsItsText) {
    WriteHandMadeXlsx(path("inf.xlsx"), R"(<row r="1"><c r="A1"><v>inf</v></c><c r="B1"><v>-INF</v></c>
<c r="C1"><v>NaN</v></c><c r="D1"><v>1e309</v></c><c r="E1"><v>12.5</v></c></row>)");
    // The spelling is kept as written, including the capitals of -INF. 1e309 looks like a normal
    // number but is beyond the range of a double, so it stays text as well; only 12.5 turns into a
    // number.
    const QList<QVariantList> expected = {{"inf", "-INF", "NaN", "1e309", 12.5}};
    EXPECT_EQ(Typed(excel::ReadWorkbook(path("inf.xlsx"))[0].rows), Typed(expected));
}

// The sheets are scanned as bytes: entities, character references, CDATA, comments and
// prefixed names read as an XML reader reads them, also where an entity is cut by the end of
// a piece of the unpacked part, and a text longer than a cell holds is read as far as it holds.
TEST_F(ExcelTest, SheetTextsAreDecodedWhereverThePiecesEnd) {
    // Row 1 uses prefixed names for some elements and plain ones for others. The spaces around 7
    // must not stop it from being read as a number, while the space at the end of the CDATA text
    // must be kept.
    const QByteArray first =
        R"(<!-- by hand --><x:row r="1" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<x:c r="A1" t="inlineStr"><x:is><x:t>a&amp;b &lt;c&gt; &#x4E2D;&#25991; &quot;&apos;</x:t></x:is></x:c>)"
        R"(<c r="B1" t="str"><v><![CDATA[<raw> & ]]></v></c><c r="C1"><v> 7 </v></c></x:row>)";
    const QByteArray open = R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)";
    const QByteArray between = R"(</t></is></c><c r="B2" t="inlineStr"><is><t>x)";
    // The part is built once without the filler, only to measure how many bytes come before A2's
    // text.
    const QByteArray head = SheetXml(first + open);
    const qsizetype prefix = head.indexOf(open) + open.size();
    // The & of B2 is the third byte before the end of the first piece of 262,144 bytes.
    const QByteArray filler(262144 - 3 - prefix - between.size(), 'a');
    // With the filler in place, the first piece ends in "&am" and the second begins with "p;y". A
    // scanner that decoded each piece on its own would not get "x&y".
    WriteHandMadeXlsx(path("scan.xlsx"), first + open + filler + between + R"(&amp;y</t></is></c></row>)");
    const QList<QVariantList> expected = {
        {QStringLiteral("a&b <c> 中文 \"'"), "<raw> & ", 7.0},
        {QString::fromLatin1(filler.left(32768)), "x&y"},
    };
    EXPECT_EQ(Typed(excel::ReadWorkbook(path("scan.xlsx"))[0].rows), Typed(expected));
}

// A file is read a piece at a time: a GBK character cut by the end of a piece, a quoted field
// that runs over pieces, and the lines after them all read whole; a field longer than a cell
// holds is read as far as a cell holds and one character more.
TEST_F(ExcelTest, ALongCsvReadsWholeAcrossThePiecesItIsReadIn) {
    const auto gbk = [](const QString& text) {
        // GB18030 contains GBK, and these characters have the same two-byte codes in both.
        iconv_t cd = iconv_open("GB18030", "UTF-8");
        QByteArray in = text.toUtf8();
        // Twice the UTF-8 size is always enough: ASCII stays at one byte, and the longest GB18030
        // code is four bytes for a character that takes at least two in UTF-8.
        QByteArray out(in.size() * 2 + 4, '\0');
        char* src = in.data();
        char* dst = out.data();
        size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
        iconv(cd, &src, &inLeft, &dst, &outLeft);
        iconv_close(cd);
        // iconv lowers outLeft by the bytes it writes, so what remains in it is the unused end of
        // the buffer.
        out.truncate(out.size() - qsizetype(outLeft));
        return out;
    };
    // "编码\r\n" is 6 bytes, 65 lines of a thousand bytes follow: the 苹 after them starts at the
    // last byte of the first piece.
    const QString line(998, QLatin1Char('a'));
    QString lines;
    for (int i = 0; i < 65; ++i) lines += line + QStringLiteral("\r\n");
    // This comes to 529 characters, which puts the first byte of 苹 at offset 65535, the last one
    // of a 65,536-byte piece, and its second byte in the next piece.
    const QString padding(65536 - 6 - 65000 - 1, QLatin1Char('a'));
    // Starts some 30,000 bytes into the second piece and runs 60,000 bytes on, into the third.
    const QString filler(30000, QLatin1Char('b'));
    // This is the value expected after reading. The file has each inner quote doubled and the
    // whole field in quotes, and the line break inside it must not end the row.
    const QString quoted = QStringLiteral("说\"好\"\r\n") + QString(30000, QChar(0x679C));
    const QString tooLong(40000, QLatin1Char('c'));
    const QByteArray bytes =
        gbk(QStringLiteral("编码\r\n") + lines + padding + QStringLiteral("苹,果\r\n") + filler +
            QStringLiteral("\r\n\"说\"\"好\"\"\r\n") + QString(30000, QChar(0x679C)) +
            QStringLiteral("\",2\r\n") + tooLong + QStringLiteral(",尾\r\n"));
    QFile f(path("long.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QList<Sheet> sheets = excel::ReadWorkbook(path("long.csv"));
    ASSERT_EQ(sheets.size(), 1);
    QList<QVariantList> expected = {{"编码"}};
    for (int i = 0; i < 65; ++i) expected << QVariantList{line};
    // The rows after the long field check that the reader is still in step: a lost or doubled byte
    // at a piece end would shift or garble them. The 40,000-character field is cut to 32,768, and
    // the cell after it must still be found.
    expected += QList<QVariantList>{
        {padding + QStringLiteral("苹"), "果"},
        {filler},
        {quoted, 2.0},
        {tooLong.left(32768), "尾"},
    };
    EXPECT_EQ(Typed(sheets[0].rows), Typed(expected));
}

// Rows reach a sink one at a time, in order, and reading ends when the sink says so.
TEST_F(ExcelTest, RowsAreHandedOverOneByOneUntilTheSinkHasEnough) {
    SheetData first{"一", {"编码"}, {{"a"}, {}, {"c"}}, {}, {}};
    SheetData second{"二", {"x"}, {{"y"}}, {}, {}};
    excel::WriteWorkbook(path("two.xlsx"), {first, second});
    struct FirstSheetRows : excel::RowSink {
        QStringList seen;
        // True only for the first call, as the name was just added to the list. Returning false
        // refuses the rows of that sheet.
        bool BeginSheet(const QString& name) override {
            seen << "sheet " + name;
            return seen.size() == 1;
        }
        bool Row(int index, QVariantList& cells) override {
            seen << QString::number(index) + ":" + cells.value(0).toString();
            return true;
        }
    } sink;
    excel::StreamWorkbook(path("two.xlsx"), sink);
    // The caption row has index 0. The empty row 2 is not handed over, but the index still counts
    // it, so "c" arrives as 3. Of the second sheet only the name is seen, because BeginSheet
    // refused it.
    EXPECT_EQ(sink.seen, (QStringList{"sheet 一", "0:编码", "1:a", "3:c", "sheet 二"}));
}

TEST_F(ExcelTest, ColumnNamesFromTheFirstRow) {
    const QVariantList first = {"编码", QVariant(), "编码", "  ", "F2", 12.0, "a.b[1]", "ID", "id"};
    // A blank or repeated heading is named F plus its column number, counted from 1. Column 2
    // would be F2, but column 5 has that as its real heading, so it becomes F2_2. Names are
    // compared without case, so "id" clashes with "ID" and becomes F9. Characters that do not suit
    // a column name are replaced, as in "a#b(1)", and column 10, beyond the row's end, gets F10.
    const QStringList expected = {"编码", "F2_2", "F3", "F4", "F2", "12", "a#b(1)", "ID", "F9", "F10"};
    EXPECT_EQ(excel::ColumnNames(first, 10), expected);
}

TEST_F(ExcelTest, LoadingMakesOneTablePerSheet) {
    // The blank second caption and the repeated fourth one become F2 and F4. The second row is a
    // cell short, which must load as a null.
    SheetData goods{
        "Sheet1", {"编码", "", "单价", "编码"}, {{"001", "x", 1.5, "dup"}, {"002", QVariant(), 2.0}}, {}, {}};
    SheetData empty{"空", {}, {}, {}, {}};
    excel::WriteWorkbook(path("load.xlsx"), {goods, empty});
    db::Database d;
    d.open(":memory:");
    excel::LoadWorkbookInto(d, path("load.xlsx"));
    EXPECT_EQ(d.columns("Sheet1$"), (QStringList{"编码", "F2", "单价", "F4"}));
    EXPECT_EQ(d.scalar("select count(*) from [Sheet1$]").toInt(), 2);
    // The price must be stored as a real even for the whole number 2.0, and the empty cell as null
    // rather than as an empty text.
    EXPECT_EQ(d.scalar("select typeof(单价) || typeof(F2) from [Sheet1$] where 编码='002'").toString(),
              "realnull");
    EXPECT_EQ(d.scalar("select F4 from [Sheet1$] where [编码]='001'").toString(), "dup");
    // texts compare without regard to case, as the original engine does
    EXPECT_EQ(d.scalar("select count(*) from [Sheet1$] where F2='X'").toInt(), 1);
    // A sheet without any cells still makes a table, with the single column F1 and no rows, so
    // queries against it work.
    EXPECT_EQ(d.columns("空$"), QStringList{"F1"});
    EXPECT_EQ(d.scalar("select count(*) from [空$]").toInt(), 0);
}

TEST_F(ExcelTest, WriterMakesNamesValidAndKeepsAnExistingFileWhenItFails) {
    SheetData a{"a/b:c*?[x]", {}, {{1}}, {}, {}};
    SheetData b{"A_B_C___X_", {}, {{2}}, {}, {}};
    SheetData c{"'", {}, {{3}}, {}, {}};
    SheetData d{QString(40, QChar(u'长')), {}, {{4}}, {}, {}};
    excel::WriteWorkbook(path("names.xlsx"), {a, b, c, d});
    const QList<Sheet> sheets = excel::ReadWorkbook(path("names.xlsx"));
    QStringList names;
    for (const Sheet& s : sheets) names << s.name;
    // Each forbidden character becomes an underscore. The second name then equals the first apart
    // from case, which Excel does not allow, so it gets "(2)". A lone apostrophe leaves nothing
    // usable and falls back to the sheet's position, and 40 characters are cut to Excel's limit of
    // 31.
    EXPECT_EQ(names, (QStringList{"a_b_c___x_", "A_B_C___X_(2)", "Sheet3", QString(31, QChar(u'长'))}));

    // Too many rows: refused before anything is written, the old file stays.
    SheetData huge{"big", {"x"}, QList<QVariantList>(1048576), {}, {}};
    // The caption takes a row too, so the sheet would need 1,048,577 rows, one more than Excel's
    // 1,048,576.
    try {
        excel::WriteWorkbook(path("names.xlsx"), {huge});
        ADD_FAILURE() << "written";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith("无法写入Excel文件：" + path("names.xlsx")))
            << e.message().toStdString();
    }
    // Four sheets show that the earlier workbook is intact, and the folder listing shows that the
    // failed attempt left no partial file.
    EXPECT_EQ(excel::ReadWorkbook(path("names.xlsx")).size(), 4);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"names.xlsx"});

    // A missing folder is not created; the write fails with the same message form, naming the full
    // path.
    try {
        excel::WriteWorkbook(path("no/such/folder/x.xlsx"), {a});
        ADD_FAILURE() << "written";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith("无法写入Excel文件：" + path("no/such/folder/x.xlsx")));
    }
}

}  // namespace
