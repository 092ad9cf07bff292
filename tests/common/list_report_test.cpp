// The plain printed list: its page and how its rows show their numbers.
#include "common/ui/list_report.h"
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
