/*
 * Runs CheckDocument and CheckDocumentById on saved documents and covers what surrounds the
 * posting itself: repair of clashing numbers, the stocktake and batch guards, the marking of the
 * header and the single call of the posting step. Documents come from the fixture helpers, and the
 * posting step handed in usually just records the number it receives. Each outcome is then read in
 * two places, the status columns in the database and the recorded list. A refused check must leave
 * both as they were, and a checked document must not reach the posting step again.
 */
#include "posting/check_sequence.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

using namespace fx;

namespace {

class CheckSequenceTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        addGoods("G1");
    }
    // The first step appends the number it is called with and writes nothing to the database, so a
    // test can tell how often, and under which number, the sequence got as far as posting. The
    // lambda holds this, so the steps must not outlive the test object.
    CheckSteps counting() {
        return {[this](const QString& number) { posted << number; }, {}, {}};
    }
    // Collects over the whole test, so later expectations compare the running list and not just
    // the last call.
    QStringList posted;
};

TEST_F(CheckSequenceTest, MarksTheHeaderDropsPendingDuplicatesAndPostsOnce) {
    const QString number = savePurchase("2024-03-10", {{"G1", 2, 5}});
    // Saving again under the same number gives two pending headers of one document; one must be
    // gone after the check.
    savePurchase("2024-03-10", {{"G1", 1, 5}}, {.number = number});
    qint64 marked = 0;
    CheckSteps steps = counting();
    steps.onMarked = [&](qint64 id) { marked = id; };
    EXPECT_TRUE(CheckDocument(number, steps));
    EXPECT_EQ(posted, QStringList{number});
    EXPECT_EQ(num("select count(*) from jxc_jhd where j_sn=?1", {number}), 1);
    // Looking the row up by the id passed to onMarked ties the callback to the header that
    // survived. The check date differs from the document date of 2024-03-10.
    EXPECT_EQ(text("select j_status||','||j_checker||','||j_chkrq from jxc_jhd where id=?1", {marked}),
              "1,admin,2024-03-15");

    // Checked already: its new pending duplicate goes, nothing is posted twice.
    savePurchase("2024-03-10", {{"G1", 1, 5}}, {.number = number});
    // False here means there was nothing left to check, not a refusal, yet the duplicate is still
    // cleared away.
    EXPECT_FALSE(CheckDocument(number, counting()));
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(num("select count(*) from jxc_jhd where j_sn=?1", {number}), 1);
}

TEST_F(CheckSequenceTest, StocktakeRefusalWritesNothing) {
    const QString number = saveSale("2024-03-10", {{"G1", 2, 5}});
    // The last argument leaves the stocktake unchecked, and that alone blocks the sale dated a day
    // later.
    addStocktake("2024-03-09", {"G1"}, false);
    ScriptedUi ui;
    EXPECT_FALSE(CheckDocument(number, counting()));
    EXPECT_EQ(ui.LastText(),
              "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?1", {number}), 0);
}

// Both asked before anything is written: the stocktake lock is told, the short batch not asked.
TEST_F(CheckSequenceTest, AStocktakeLockIsToldBeforeAShortBatchIsAsked) {
    // One piece in the batch against a sale of two makes the batch short, so both guards have
    // cause to speak in this test.
    Db().exec("insert into jxc_tkc (g_sn,ck_sn,t_scrq,t_sl) values ('G1','100001','2024-01-01',1)");
    const QString number = saveSale("2024-03-10", {{"G1", 2, 5, "2024-01-01"}});
    addStocktake("2024-03-09", {"G1"}, false);
    ScriptedUi ui;
    EXPECT_FALSE(CheckDocument(number, counting()));
    // The full list is compared, not the last text: a batch question asked before or after the
    // lock would show up as a second entry.
    EXPECT_EQ(
        ui.Texts(),
        QStringList{
            "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！"});
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?1", {number}), 0);
}

TEST_F(CheckSequenceTest, ShortBatchIsAskedOrRefused) {
    Db().exec("insert into jxc_tkc (g_sn,ck_sn,t_scrq,t_sl) values ('G1','100001','2024-01-01',1)");
    const QString number = saveSale("2024-03-10", {{"G1", 2, 5, "2024-01-01"}});
    const QString question =
        "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？";
    {
        // Each attempt has its own ScriptedUi in its own block, so answers and texts of one
        // attempt cannot leak into the next.
        ScriptedUi ui;
        ui.Answer(question, false);
        EXPECT_FALSE(CheckDocument(number, counting()));
    }
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?1", {number}), 0);
    // With ParamKc at "False" the same shortage is a flat refusal with nothing to answer; at
    // "True" it is a question the user may accept.
    ParamKc = "False";
    {
        ScriptedUi ui;
        EXPECT_FALSE(CheckDocument(number, counting()));
        EXPECT_EQ(ui.LastText(), "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！");
    }
    ParamKc = "True";
    {
        ScriptedUi ui;
        ui.Answer(question, true);
        EXPECT_TRUE(CheckDocument(number, counting()));
    }
    // Three attempts, one entry: neither the declined question nor the refusal got as far as the
    // posting step.
    EXPECT_EQ(posted, QStringList{number});
    // A customer return brings goods back: no batch question.
    const QString back = saveSalesReturn("2024-03-10", {{"G1", 9, 5, "2024-01-01"}});
    // Nine pieces against a batch of one would be short for a sale. No ScriptedUi is set up
    // because no question is expected.
    EXPECT_TRUE(CheckDocument(back, counting()));
}

TEST_F(CheckSequenceTest, OrdersPassNoGuardAndMoneyKindsHaveNoSequence) {
    Db().exec(
        "insert into jxc_cgd (gl_djh,ck_sn,j_jhrq,j_status,a_name) values ('CD24031010001','100001',"
        "'2024-03-10',0,'admin')");
    Db().exec("insert into jxc_cgsp (gl_djh,g_sn,jh_sl,a_name) values ('CD24031010001','G1',1,'admin')");
    // This open stocktake would stop a sale or a receipt; the order must pass in spite of it.
    addStocktake("2024-03-09", {"G1"}, false);
    EXPECT_TRUE(CheckDocument("CD24031010001"));
    EXPECT_EQ(num("select j_status from jxc_cgd"), 1);
    // A number with the SK prefix raises an exception instead of returning false, so callers have
    // to send collections elsewhere.
    EXPECT_THROW(CheckDocument("SK24031010001"), std::exception);
}

TEST_F(CheckSequenceTest, RepairsClashingNumbersBeforeChecking) {
    const QString number = "CT24031010001";
    // Two operators hold one number. The earlier document keeps it, and the later one is moved to
    // the next number of that day, 10001 becoming 10002.
    savePurchaseReturn("2024-03-10", {{"G1", 1, 5}}, {.operatorName = "alice", .number = number});
    savePurchaseReturn("2024-03-10", {{"G1", 1, 5}}, {.operatorName = "bob", .number = number});
    EXPECT_TRUE(CheckDocument(number, counting()));
    EXPECT_EQ(text("select a_name from jxc_thd where gl_djh=?1", {number}), "alice");
    // The renumbered document stays pending: checking a number covers only the document that still
    // holds it after the repair.
    EXPECT_EQ(num("select th_status from jxc_thd where a_name='bob'"), 0);
    EXPECT_EQ(text("select gl_djh from jxc_thd where a_name='bob'"), "CT24031010002");
}

}  // namespace

namespace {

TEST_F(CheckSequenceTest, FixturesSaveAsTheWindowsDoAndCheckThroughTheSequence) {
    const QString sale = postSale("2024-03-10", {{"G1", 2, 5, {}, 6}}, {.paid = 8, .settlement = 0});
    EXPECT_EQ(sale, "XS24031010001");
    // The line is 2 x 5 = 10, of which 8 is paid. Even with settlement 0 the header keeps the full
    // 10.0 as due; the shortfall is not taken off there.
    EXPECT_EQ(
        text("select ls_status||','||ls_checker||','||ls_yfje||','||ls_sfje||','||ls_jsfs from jxc_lsxsd"),
        "1,admin,10.0,8.0,0");
    // Two packs of 6 give 12 pieces. The line was saved without a batch, and the document's date
    // ends up in that column.
    EXPECT_EQ(text("select ls_zsl||','||g_zhxs||','||ls_cksl||','||t_scrq from jxc_lsxssp"),
              "12.0,6.0,2.0,2024-03-10");
    const QString ret = postPurchaseReturn("2024-03-11", {{"G1", 1, 4}});
    // The amount of a purchase return is kept negative, 1 x 4 as -4.0.
    EXPECT_EQ(text("select th_status||','||th_yfje from jxc_thd where gl_djh=?1", {ret}), "1,-4.0");
    const QString pending = savePurchase("2024-03-12", {{"G1", 3, 2}}, {.inStock = false});
    EXPECT_EQ(text("select j_status||','||j_yfje||','||j_qk from jxc_jhd where j_sn=?1", {pending}),
              "0,6.0,0");
    // Saved with inStock off, the line has a received quantity of 0 although 3 were bought.
    EXPECT_EQ(num("select jh_rksl from jxc_jhsp where j_sn=?1", {pending}), 0);
}

}  // namespace

namespace {

// Checking one header by its id: another operator's document of the same number is neither
// checked with this header's values nor touched.
TEST_F(CheckSequenceTest, ByIdFollowsTheHeaderToItsFreshNumber) {
    const QString number = "CJ24031010001";
    // Quantities 1 and 4 differ on purpose: the sums read later show whose lines went with which
    // number.
    savePurchase("2024-03-10", {{"G1", 1, 5}}, {.operatorName = "alice", .number = number});
    savePurchase("2024-03-10", {{"G1", 4, 5}}, {.operatorName = "bob", .number = number});
    const qint64 bobs = static_cast<qint64>(num("select id from jxc_jhd where a_name='bob'"));
    qint64 marked = 0;
    CheckSteps steps = counting();
    steps.onMarked = [&](qint64 id) { marked = id; };
    EXPECT_TRUE(CheckDocumentById("CJ", bobs, steps));
    EXPECT_EQ(marked, bobs);
    // The posting step must get the number the header has after the repair, not the one it had
    // when the call began.
    EXPECT_EQ(posted, QStringList{"CJ24031010002"});
    EXPECT_EQ(text("select j_sn||','||j_status from jxc_jhd where id=?1", {bobs}), "CJ24031010002,1");
    EXPECT_EQ(num("select sum(jh_sl) from jxc_jhsp where j_sn='CJ24031010002'"), 4);
    // Alice's document was saved first, so it keeps the number, and it stays pending with its
    // single piece.
    EXPECT_EQ(text("select j_sn||','||j_status from jxc_jhd where a_name='alice'"), number + ",0");
    EXPECT_EQ(num("select sum(jh_sl) from jxc_jhsp where j_sn=?1", {number}), 1);

    // Once checked, the header posts nothing again.
    EXPECT_FALSE(CheckDocumentById("CJ", bobs, counting()));
    EXPECT_EQ(posted.size(), 1);
    // The number's own check still takes the header that holds the number.
    EXPECT_TRUE(CheckDocument(number, counting()));
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(posted, (QStringList{"CJ24031010002", number}));
    EXPECT_EQ(text("select j_status from jxc_jhd where a_name='alice'"), "1");
}

// A second header of the operator's own under the number goes in the repair; the check
// follows his document to the header that carries it on.
TEST_F(CheckSequenceTest, ByIdOfARemovedDuplicateChecksTheOperatorsDocument) {
    const QString number = "CJ24031010001";
    savePurchase("2024-03-10", {{"G1", 1, 5}}, {.operatorName = "alice", .number = number});
    savePurchase("2024-03-10", {{"G1", 4, 5}}, {.operatorName = "bob", .number = number});
    // This header has no lines; Bob's goods hang on his earlier one, which therefore has to be the
    // survivor.
    savePurchase("2024-03-10", {}, {.operatorName = "bob", .number = number});
    const qint64 first = static_cast<qint64>(num("select min(id) from jxc_jhd where a_name='bob'"));
    // Ids grow with each save, so the smallest is Bob's document with goods and the largest his
    // empty duplicate.
    const qint64 second = static_cast<qint64>(num("select max(id) from jxc_jhd where a_name='bob'"));
    qint64 marked = 0;
    CheckSteps steps = counting();
    steps.onMarked = [&](qint64 id) { marked = id; };
    EXPECT_TRUE(CheckDocumentById("CJ", second, steps));
    // The id passed in no longer exists after the repair, so the callback must report the header
    // that was really marked.
    EXPECT_EQ(marked, first);
    EXPECT_EQ(posted, QStringList{"CJ24031010002"});
    EXPECT_EQ(num("select count(*) from jxc_jhd where id=?1", {second}), 0);
    EXPECT_EQ(text("select j_status from jxc_jhd where a_name='alice'"), "0");
    // A header that is gone checks nothing.
    EXPECT_FALSE(CheckDocumentById("CJ", second, counting()));
    EXPECT_EQ(posted.size(), 1);
}

}  // namespace
