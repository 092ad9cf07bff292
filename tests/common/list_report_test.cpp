// The plain printed list: its page and how its rows show their numbers.
#include "common/ui/list_report.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/report_template.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const report::Band& masterData(const report::Template& t) {
    for (const report::Band& b : t.bands)
        if (b.kind == report::BandKind::MasterData) return b;
    throw std::runtime_error("no master data band");
}

}  // namespace

TEST(ListReportTest, AWideListPrintsAcrossAndSummedRowsMayShowTheSumsDecimals) {
    ListReport list;
    list.title = QStringLiteral("待审核采购单");
    list.columns = {{QStringLiteral("单据号"), QStringLiteral("j_sn"), 32},
                    {QStringLiteral("应付金额"), QStringLiteral("j_yfje"), 26, 2, true},
                    {QStringLiteral("实付金额"), QStringLiteral("j_sfje"), 26, 2}};
    EXPECT_FALSE(ListReportTemplate(list).page.landscape);

    list.landscape = true;
    const report::Template t = ListReportTemplate(list);
    EXPECT_TRUE(t.page.landscape);
    const report::Band& rows = masterData(t);
    ASSERT_EQ(rows.objects.size(), 3u);
    EXPECT_EQ(rows.objects[0].format, report::FormatKind::None);
    EXPECT_EQ(rows.objects[1].format, report::FormatKind::Number);
    EXPECT_EQ(rows.objects[1].formatPattern, QStringLiteral("#,##0.00"));
    // Summed only: the rows print as they are stored.
    EXPECT_EQ(rows.objects[2].format, report::FormatKind::None);
}

namespace {

const report::Band& summaryBand(const report::Template& t) {
    for (const report::Band& b : t.bands)
        if (b.kind == report::BandKind::Summary) return b;
    throw std::runtime_error("no summary band");
}

// The texts of the band's objects at the given top, left to right.
QStringList textsAt(const report::Band& b, double top) {
    QStringList out;
    for (const report::ReportObject& o : b.objects)
        if (o.top == top && !o.text.isEmpty()) out << o.text;
    return out;
}

}  // namespace

// Sums under their columns stay there with the count on the line below; captioned sums join the
// count on one line of their own, and the period and count read as the list words them.
TEST(ListReportTest, CaptionedSumsShareTheCountLineAndPlainSumsStayUnderTheirColumns) {
    const QString count = QStringLiteral("[COUNT(MasterData1)]");
    const QString qtySum = QStringLiteral("[SUM(<List.\"sl\">)]");
    const QString amountSum = QStringLiteral("[SUM(<List.\"zje\">)]");
    const struct {
        const char* qtyCaption;
        const char* amountCaption;
        QString countPattern;
        QStringList columnRow;  // top 0
        QStringList countLine;  // top 7, or top 0 when there is no column row
        double height;
    } cases[] = {
        {"", "", QStringLiteral("记录数：%1"), {QStringLiteral("合计"), qtySum, amountSum},
         {QStringLiteral("记录数：") + count}, 14},
        {"", "金额合计：", QStringLiteral("记录数：%1"), {QStringLiteral("合计"), qtySum},
         {QStringLiteral("记录数：") + count, QStringLiteral("金额合计：") + amountSum}, 14},
        {"总数量：", "总金额：", QStringLiteral("共%1条记录"), {},
         {QStringLiteral("共") + count + QStringLiteral("条记录"), QStringLiteral("总数量：") + qtySum,
          QStringLiteral("总金额：") + amountSum},
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countPattern.toStdString() + c.qtyCaption + c.amountCaption);
        ListReport list;
        list.title = QStringLiteral("商品采购汇总表");
        list.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 30},
                        {QStringLiteral("数量"), QStringLiteral("sl"), 20, 2, false, QString::fromUtf8(c.qtyCaption)},
                        {QStringLiteral("总金额"), QStringLiteral("zje"), 20, 2, false,
                         QString::fromUtf8(c.amountCaption)}};
        list.countRows = true;
        list.countPattern = c.countPattern;
        const report::Template t = ListReportTemplate(list);
        const report::Band& sums = summaryBand(t);
        EXPECT_EQ(sums.height, c.height);
        if (c.columnRow.isEmpty()) {
            EXPECT_EQ(textsAt(sums, 0), c.countLine);
        } else {
            EXPECT_EQ(textsAt(sums, 0), c.columnRow);
            EXPECT_EQ(textsAt(sums, 7), c.countLine);
        }
        for (const report::ReportObject& o : sums.objects)
            if (o.text.contains(QStringLiteral("SUM"))) {
                EXPECT_EQ(o.formatPattern, QStringLiteral("#,##0.00")) << o.text.toStdString();
            }
    }
}

// A numbered list counts its rows 1, 2, 3 in the numbering column, which reads no field and
// carries the "合计" of the sums line.
TEST(ListReportTest, TheNumberingColumnCountsTheRowsAndReadsNoField) {
    ListReport list;
    list.title = QStringLiteral("客户流失分析");
    list.columns = {{QStringLiteral("序号"), QString(), 12, -1, false, QString(), true},
                    {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 40},
                    {QStringLiteral("历史消费总额"), QStringLiteral("xsje"), 26, 2, true}};
    const report::Template t = ListReportTemplate(list);
    ASSERT_EQ(t.dataSets.size(), 1u);
    EXPECT_EQ(t.dataSets[0].fields, (QStringList{QStringLiteral("kh_name"), QStringLiteral("xsje")}));
    EXPECT_EQ(textsAt(summaryBand(t), 0).value(0), QStringLiteral("合计"));
    // Off by default: the first column reads its field.
    EXPECT_FALSE(ListReportColumn{}.lineNumber);

    db::Database d;
    d.open(QStringLiteral(":memory:"));
    d.exec(QStringLiteral("create table list (kh_name nvarchar (40), xsje real(28,6))"));
    for (const char* name : {"客户甲", "客户乙", "客户丙"})
        d.exec(QStringLiteral("insert into list values (?1, 10)"), {QString::fromUtf8(name)});
    db::Query rows(&d);
    rows.Open(QStringLiteral("select * from list order by rowid"));
    report::Report r;
    r.SetDefinition(t);
    r.AddDataSet(QStringLiteral("List"), &rows);
    const report::PreparedReport prepared = r.Prepare();
    ASSERT_EQ(prepared.pages.size(), 1u);
    const QString text = prepared.pages[0].text();
    for (const char* line : {"1\n客户甲\n10", "2\n客户乙\n10", "3\n客户丙\n10", "合计\n30.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}
