// The business analysis's margin of a period whose sales were all cancelled: nothing, whether
// the period is made of whole months (read from the kept month sums) or not.
#include "common/login_state.h"
#include "posting/cancel_posting.h"
#include "statistics/business_analysis_form.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDateEdit>

namespace {

class BusinessMarginTest : public PostingTest {};

TEST_F(BusinessMarginTest, CancelledSalesLeaveNoMarginInAnyPeriod) {
    for (const char* g : {"G1", "G2", "G3"}) fx::addGoods(g);
    fx::postPurchase("2024-03-02", {{"G1", 1, 0.1}, {"G2", 1, 0.2}, {"G3", 1, 0.3}});
    // Each goods item sold once, at these prices, and every sale cancelled.
    const struct {
        const char* what;
        double prices[3];
    } sales[] = {{"sold dearest first", {0.3, 0.2, 0.1}},
                 {"sold so that the totals leave a rate", {0.2, 0.4, 0.1}}};
    const struct {
        const char* what;
        QDate from, to;
    } periods[] = {{"a whole month", QDate(2024, 3, 1), QDate(2024, 3, 31)},
                   {"two whole months", QDate(2024, 2, 1), QDate(2024, 3, 31)},
                   {"a whole month and days after it", QDate(2024, 3, 1), QDate(2024, 4, 10)},
                   {"days of a month", QDate(2024, 3, 2), QDate(2024, 3, 30)}};
    TF_Yyfx* form = Form(F_Yyfx);
    for (const auto& s : sales) {
        SCOPED_TRACE(s.what);
        QStringList numbers;
        for (int i = 0; i < 3; ++i)
            numbers << fx::postSale("2024-03-05", {{QStringLiteral("G%1").arg(i + 1), 1, s.prices[i]}});
        {
            YesToEverything yes;
            for (const QString& number : numbers) {
                UncheckResult.clear();
                ASSERT_TRUE(UncheckDocument(number));
                ASSERT_EQ(UncheckResult, "ok");
            }
        }
        form->FormActivate();
        for (const auto& p : periods) {
            SCOPED_TRACE(p.what);
            form->tdate1->setDate(p.from);
            form->tdate2->setDate(p.to);
            form->btnSearch1Click();
            EXPECT_EQ(form->Figure("xscb"), QStringLiteral("0元"));
            EXPECT_EQ(form->Figure("xslr"), QStringLiteral("0元"));
            EXPECT_EQ(form->Figure("xsmll"), QStringLiteral("0%"));
            EXPECT_EQ(form->Figure("xszje"), QStringLiteral("0.00"));
            // The purchases stay: what was bought, in its shortest form.
            EXPECT_EQ(form->Figure("cgje"), QStringLiteral("0.6元"));
        }
    }
}

}  // namespace
