/*
 * Posts and cancels stock documents from a fixed table and, after each step, compares the stored
 * month row in jxc_kcjs with a fresh sum over jxc_kcsp. The steps share one database and one list
 * of document numbers, so they build on each other: the cancels at the end look up numbers that
 * earlier steps returned. Reordering, adding or dropping a step therefore changes what the later
 * ones act on.
 */
#include "posting/stock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <functional>

using namespace fx;

namespace {

class MonthStockTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        for (const char* g : {"A", "B", "C"}) addGoods(g);
        addWarehouse("W2");
    }
    // The month row of a warehouse against a sum over all of its stock rows.
    static void expectWholeStock(const QString& warehouse, const QString& month) {
        SCOPED_TRACE((warehouse + " " + month).toStdString());
        // The value queries below expect exactly one row for the warehouse and month, so the count
        // is asserted first. A failure here leaves only this helper, not the calling test.
        ASSERT_EQ(num("select count(*) from jxc_kcjs where js_rq=?1 and ck_sn=?2", {month, warehouse}), 1);
        EXPECT_NEAR(num("select js_sl from jxc_kcjs where js_rq=?1 and ck_sn=?2", {month, warehouse}),
                    num("select ifnull(sum(kc_sl),0) from jxc_kcsp where ck_sn=?1", {warehouse}), 1e-6);
        EXPECT_NEAR(num("select js_zje from jxc_kcjs where js_rq=?1 and ck_sn=?2", {month, warehouse}),
                    num("select ifnull(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?1", {warehouse}), 1e-6);
    }
};

// Picks the cancel routine from the number's prefix; whatever is not CJ, CT or XS goes to
// UncheckXsth. UncheckResult is emptied before the call so that an "ok" left by an earlier cancel
// cannot pass for this one.
void cancelDocument(const QString& number) {
    ScriptedUi ui;
    ui.Answer("您的操作将取消当前选中的已审核单据：" + number + "，确认吗？", true);
    UncheckResult.clear();
    if (number.startsWith("CJ"))
        UncheckCgjh(number);
    else if (number.startsWith("CT"))
        UncheckCgth(number);
    else if (number.startsWith("XS"))
        UncheckSpxs(number);
    else
        UncheckXsth(number);
    ASSERT_EQ(UncheckResult, "ok") << number.toStdString();
}

// Postings and cancels follow the month row through the goods they touch; after each the
// row must equal what a sum over the whole warehouse gives, costs changed by walks included.
TEST_F(MonthStockTest, PostingsAndCancelsKeepTheRowEqualToTheWholeStock) {
    QStringList posted;
    struct Step {
        const char* what;
        std::function<QString()> run;
        QString warehouse = kWarehouse;
        QString month = "2024-03";
    };
    // A step's position is also its index in posted: 1 is the re-costing receipt, 2 the sale, 3
    // the W2 receipt and 8 the back-dated sale. Cancels return an empty string, which keeps the
    // numbering intact. The lambdas capture the list by reference because it is still empty when
    // the table is built.
    const Step steps[] = {
        {"the month's first receipt creates the row",
         [] { return postPurchase("2024-03-05", {{"A", 10, 5}, {"B", 3, 2.5}}); }},
        {"a receipt at another price re-costs the stock already there",
         [] { return postPurchase("2024-03-06", {{"A", 5, 6.2}, {"C", 4, 1.37}}); }},
        {"a sale", [] { return postSale("2024-03-07", {{"A", 4, 9}, {"B", 1, 4}}); }},
        {"another warehouse", [] { return postPurchase("2024-03-05", {{"B", 2, 3.1}}, {.warehouse = "W2"}); },
         "W2"},
        {"a customer return", [] { return postSalesReturn("2024-03-08", {{"A", 1, 9}}); }},
        {"a purchase return", [] { return postPurchaseReturn("2024-03-09", {{"B", 1, 2.5}}); }},
        {"a receipt before the sale walks the later rows",
         [] { return postPurchase("2024-03-01", {{"A", 3, 4.1}}); }},
        {"a back-dated month is created from the whole stock",
         [] { return postPurchase("2024-02-20", {{"C", 7, 1.3}}); }, kWarehouse, "2024-02"},
        {"a back-dated month that exists", [] { return postSale("2024-02-21", {{"C", 2, 2}}); }, kWarehouse,
         "2024-02"},
        {"the latest month after the back-dated ones",
         [] { return postSale("2024-03-10", {{"C", 1, 2}, {"A", 2, 9}}); }},
        {"the sale cancelled", [&posted] { cancelDocument(posted[2]); return QString(); }},
        {"the re-costing receipt cancelled", [&posted] { cancelDocument(posted[1]); return QString(); }},
        {"the back-dated sale cancelled", [&posted] { cancelDocument(posted[8]); return QString(); },
         kWarehouse, "2024-02"},
        {"the warehouse's receipt cancelled", [&posted] { cancelDocument(posted[3]); return QString(); },
         "W2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        posted << step.run();
        // A failed assertion inside cancelDocument returns from that helper alone, so the loop has
        // to look for the failure itself.
        if (HasFailure()) return;
        // A February row, too, is held against the stock as it stands now, not as it stood at the
        // end of February.
        expectWholeStock(step.warehouse, step.month);
        // The latest month keeps following whatever month a posting was dated in.
        expectWholeStock(step.warehouse, "2024-03");
    }
}

}  // namespace
