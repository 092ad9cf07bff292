/*
 * Checks the guards that run around approving and cancelling documents: stocktake locks, batch
 * stock, and repair of a number used by several operators. The first two answer with text, where
 * "ok" or an empty string lets the document pass and other text is the message for the user; a
 * kind of document they do not handle throws. The repair returns nothing, so its tests read the
 * header and line tables afterwards. The tests store documents first and then vary the stocktakes,
 * batches or settings around them.
 */
#include "posting/guards.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

// Messages are compared whole, so the wording and the \r\n pairs must match the guard exactly.
// This one names no document, unlike the text for a checked stocktake.
const QString kPendingText =
    "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！";

QString countedText(const QString& number) {
    return "在单据‘" + number + "’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！";
}

class GuardTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Two goods and two warehouses let a stocktake miss the document by one of them while
        // everything else matches.
        addGoods("G1");
        addGoods("G2");
        addWarehouse("W2");
    }
};

TEST_F(GuardTest, StocktakeLockOfAPurchaseReceipt) {
    const QString number = savePurchase("2019-03-10", {{"G1", 2, 5}});
    struct Case {
        const char* name;
        const char* date;
        QStringList goods;
        bool checked;
        QString warehouse;
        QString result;
    };
    // A pending stocktake blocks when dated on or before the document, a checked one when dated
    // after it. So on the 10th itself pending refuses and checked passes, and on the 11th it is
    // the other way round. The last two cases use the 9th, a date that would block if warehouse
    // and goods matched.
    const Case cases[] = {
        {"pending, same day", "2019-03-10", {"G1"}, false, kWarehouse, kPendingText},
        {"pending, later", "2019-03-11", {"G1"}, false, kWarehouse, "ok"},
        {"checked, later", "2019-03-11", {"G1"}, true, kWarehouse, countedText(number)},
        {"checked, same day", "2019-03-10", {"G1"}, true, kWarehouse, "ok"},
        {"other warehouse", "2019-03-09", {"G1"}, false, "W2", "ok"},
        {"other goods only", "2019-03-09", {"G2"}, false, kWarehouse, "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Headers and lines are both cleared, so that one stocktake at a time is in play.
        Db().exec("delete from jxc_kcpd");
        Db().exec("delete from jxc_kcpdsp");
        addStocktake(c.date, c.goods, c.checked, c.warehouse);
        EXPECT_EQ(CheckStocktakeLock(number, "2019-03-10"), c.result);
    }
}

TEST_F(GuardTest, StocktakeLockWithoutAHeaderTestsDatesAlone) {
    addStocktake("2019-03-09", {"G2"}, false, "W2");
    // No such receipt is stored, so there are no goods or warehouse to compare. A stocktake of G2
    // in W2 is then enough to block.
    EXPECT_EQ(CheckStocktakeLock("CJ19031099999", "2019-03-10"), kPendingText);
    Db().exec("delete from jxc_kcpd");
    addStocktake("2019-03-12", {"G2"}, true, "W2");
    EXPECT_EQ(CheckStocktakeLock("XS19031099999", "2019-03-10"), countedText("XS19031099999"));
    // A checked stocktake on the same day is not later than the document, so it passes here too.
    EXPECT_EQ(CheckStocktakeLock("XS19031099999", "2019-03-12"), "ok");
}

TEST_F(GuardTest, StocktakeLockFollowsEachKindsTables) {
    // A transfer is tested in the warehouse it leaves; a split also by its source goods.
    Db().exec(
        "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status) values ('DB1','W2','100001',"
        "'2019-03-10',0)");
    Db().exec("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_zsl) values ('DB1','G1',1,1)");
    Db().exec(
        "insert into jxc_cfd (gl_djh,ck_sn,cf_cfrq,g_sn,cf_sl,cf_status) values ('CF1','100001',"
        "'2019-03-10','G2',1,0)");
    Db().exec("insert into jxc_cfsp (gl_djh,g_sn,ck_sn) values ('CF1','G1','100001')");
    addStocktake("2019-03-10", {"G1"}, false, kWarehouse);
    // The pending stocktake is in the receiving warehouse, which does not hold up the transfer.
    EXPECT_EQ(CheckStocktakeLock("DB1", "2019-03-10"), "ok");
    // G1 stands only in the split's lines, while its header names G2, so this match must come from
    // the lines.
    EXPECT_EQ(CheckStocktakeLock("CF1", "2019-03-10"), kPendingText);
    addStocktake("2019-03-10", {"G1"}, false, "W2");
    EXPECT_EQ(CheckStocktakeLock("DB1", "2019-03-10"), kPendingText);
    // Takes G1 out of both stocktakes, leaving G2 as the one goods that can match. The next check
    // therefore has to look at the split's header.
    Db().exec("delete from jxc_kcpdsp where g_sn='G1'");
    addStocktake("2019-03-10", {"G2"}, false, kWarehouse);
    EXPECT_EQ(CheckStocktakeLock("CF1", "2019-03-10"), kPendingText);
    // The leading letters of the number select the tables; an unsupported kind raises an error
    // instead of passing as "ok".
    EXPECT_THROW(CheckStocktakeLock("YS19031010001", "2019-03-10"), std::exception);
}

TEST_F(GuardTest, StocktakeLockOfACancel) {
    // Cancelling is tested against ledger rows, not stocktake documents, so both sides are written
    // straight to the ledger.
    const qint64 own = addGoodsRow("cj", "2019-03-10", "G1", 5, 1, kWarehouse, "CJ1");
    addGoodsRow("cj", "2019-03-10", "G2", 5, 1, kWarehouse, "CJ1");
    struct Case {
        const char* name;
        const char* date;
        const char* goods;
        QString warehouse;
        bool before;  // written before the document's last row
        bool refused;
    };
    // A refusal needs a stocktake row of the same warehouse and of one of the document's goods,
    // dated on or after the document and with a higher id. The second case shows that matching G2
    // alone is enough, and that the same day counts.
    const Case cases[] = {
        {"later stocktake of its goods", "2019-03-11", "G1", kWarehouse, false, true},
        {"same day, posted after", "2019-03-10", "G2", kWarehouse, false, true},
        {"earlier date", "2019-03-09", "G1", kWarehouse, false, false},
        {"other warehouse", "2019-03-11", "G1", "W2", false, false},
        {"other goods", "2019-03-11", "G3", kWarehouse, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes stocktake rows alone; the rows of CJ1 must stay, or the document would have
        // nothing to be compared with.
        Db().exec("delete from jxc_goodslist where gl_flag='pd'");
        addGoodsRow("pd", c.date, c.goods, 1, 1, c.warehouse, "PD7");
        const QString expected = c.refused ? "在此单据‘CJ1’之后已做过库存盘点单，\r\n\r\n单号为：【PD7】，\r"
                                             "\n\r\n在库存盘点单之前的单据不能取消审核！"
                                           : "ok";
        EXPECT_EQ(CheckStocktakeLockUncheck("CJ1"), expected);
    }
    // A stocktake posted before the document's last row never refuses.
    Db().exec("delete from jxc_goodslist where gl_flag='pd'");
    // Raising the document's ids makes room for a stocktake row below them. That row gets own + 1
    // while the document now starts at own + 100, so it counts as posted earlier although its date
    // is later.
    Db().exec("update jxc_goodslist set id=id+100 where gl_djh='CJ1'");
    Db().exec(
        "insert into jxc_goodslist (id,gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values (?1,'pd','PD8',"
        "'2019-03-12','G1','100001',1)",
        {own + 1});
    EXPECT_EQ(CheckStocktakeLockUncheck("CJ1"), "ok");
    // A number without ledger rows has nothing to protect and may be cancelled.
    EXPECT_EQ(CheckStocktakeLockUncheck("CJ404"), "ok");
}

TEST_F(GuardTest, BatchGuardComparesLinesWithPositiveBatches) {
    Db().exec(
        "insert into jxc_tkc (g_sn,ck_sn,t_scrq,t_sl) values ('G1','100001','2019-01-01',5),"
        "('G2','100001','2019-01-01',0),('G1','W2','2019-01-02',1)");
    const QString sale = saveSale("2019-03-10", {{"G1", 8, 9, "2019-01-01"}, {"G2", 8, 9, "2019-01-01"}});
    const QString head = "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“G1";
    // G1 asks for 8 from a batch of 5 and is reported. G2 also asks for 8, but its batch stands at
    // 0 and is left out. With the setting as it starts, the shortage is put as a question.
    EXPECT_EQ(CheckBatchStock(sale, kWarehouse, "XS"), head + "”：销售将会出现负库存，是否继续？");
    // From here on a shortage is a refusal instead of a question, for the remaining checks as
    // well.
    ParamKc = "False";
    EXPECT_EQ(CheckBatchStock(sale, kWarehouse, "XS"), head + "”：不能销售！");
    // Lines of one goods and date are summed; a batch at zero or missing passes.
    const QString ret = savePurchaseReturn("2019-03-10", {{"G1", 3, 1, "2019-01-01"},
                                                          {"G1", 3, 1, "2019-01-01"},
                                                          {"G2", 9, 1, "2019-01-01"},
                                                          {"G1", 9, 1, "2019-01-09"}});
    // Each line of 3 would fit into the batch of 5; their sum of 6 does not. The 9 dated
    // 2019-01-09 has no batch and is not added to them.
    EXPECT_EQ(CheckBatchStock(ret, kWarehouse, "CT"), head + "”：不能退货！");
    const QString small = saveSale("2019-03-10", {{"G1", 5, 9, "2019-01-01"}, {"G2", 1, 9, "2019-01-01"}});
    // Taking exactly what the batch holds, 5 of 5, is no shortage.
    EXPECT_EQ(CheckBatchStock(small, kWarehouse, "XS"), "");
    // The discount line never takes stock, whatever a batch of its code says.
    Db().exec("insert into jxc_tkc (g_sn,ck_sn,t_scrq,t_sl) values ('00000000','100001','2019-01-01',1)");
    const QString discounted =
        saveSale("2019-03-10", {{"G1", 1, 9, "2019-01-01"}, {"00000000", 5, -1, "2019-01-01"}});
    // The discount line asks for 5 against a batch of 1, so it would be reported if it were
    // treated as goods.
    EXPECT_EQ(CheckBatchStock(discounted, kWarehouse, "XS"), "");
    // W2 has G1 under another production date, so the sale's lines find no batch there. The
    // warehouse passed in decides, not the one of the document.
    EXPECT_EQ(CheckBatchStock(sale, "W2", "XS"), "");
    EXPECT_THROW(CheckBatchStock(sale, kWarehouse, "BY"), std::exception);
}

TEST_F(GuardTest, ClashingNumbersOfTwoOperators) {
    const QString number = "CJ19031010001";
    savePurchase("2019-03-10", {{"G1", 1, 1}}, {.operatorName = "bob", .number = number});
    // Saved after bob's receipt, so keeping the number cannot be a matter of who came first.
    savePurchase("2019-03-10", {{"G1", 2, 1}, {"G2", 2, 1}}, {.operatorName = "alice", .number = number});
    savePurchase("2019-03-10", {{"G2", 3, 1}}, {.operatorName = "alice", .number = number});
    ResolveDjhConflict(number, "CJ");
    // alice comes first by name and keeps the number with both her headers.
    EXPECT_EQ(num("select count(*) from jxc_jhd where j_sn=?1 and a_name='alice'", {number}), 2);
    // Two lines from her first receipt and one from the second stay with the number.
    EXPECT_EQ(num("select count(*) from jxc_jhsp where j_sn=?1 and a_name='alice'", {number}), 3);
    EXPECT_EQ(text("select j_sn from jxc_jhd where a_name='bob'"), "CJ19031010002");
    // Header and lines are linked by number and operator, so both have to move to the next number
    // together.
    EXPECT_EQ(text("select j_sn from jxc_jhsp where a_name='bob'"), "CJ19031010002");
    // Nothing left to repair.
    ResolveDjhConflict(number, "CJ");
    // With a single operator left there is no clash, even though two headers share the number.
    EXPECT_EQ(num("select count(*) from jxc_jhd where j_sn=?1", {number}), 2);
}

TEST_F(GuardTest, ClashWithACheckedDocument) {
    const QString number = "XS19031010001";
    saveSale("2019-03-10", {{"G1", 1, 1}}, {.operatorName = "carol", .number = number});
    // Done before carol's second save, so exactly one of her two headers is checked.
    Db().exec("update jxc_lsxsd set ls_status=1 where a_name='carol'");
    saveSale("2019-03-10", {{"G1", 1, 1}}, {.operatorName = "carol", .number = number});
    saveSale("2019-03-10", {{"G1", 1, 1}}, {.operatorName = "alice", .number = number});
    saveSale("2019-03-10", {{"G2", 1, 1}}, {.operatorName = "bob", .number = number});
    saveSale("2019-03-10", {{"G2", 1, 1}}, {.operatorName = "bob", .number = number});
    ResolveDjhConflict(number, "XS");
    EXPECT_EQ(num("select count(*) from jxc_lsxsd where gl_djh=?1", {number}), 1);
    // The checked document outranks the order by name: alice has to move this time, and carol's
    // pending header no longer holds the number either.
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?1", {number}), 1);
    // Fresh numbers are handed out by operator name, so alice takes 0002 and bob 0003.
    EXPECT_EQ(text("select gl_djh from jxc_lsxsd where a_name='alice'"), "XS19031010002");
    // bob keeps his lowest header under the fresh number; his other one goes.
    EXPECT_EQ(num("select count(*) from jxc_lsxsd where a_name='bob'"), 1);
    EXPECT_EQ(text("select gl_djh from jxc_lsxsd where a_name='bob'"), "XS19031010003");
    // The lines of both bob's headers survive under the one he keeps, so dropping a header loses
    // no goods.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where a_name='bob' and gl_djh='XS19031010003'"), 2);
    // Only the checked document remains with the number when no one else is pending.
    const QString lone = "XT19031010001";
    saveSalesReturn("2019-03-10", {{"G1", 1, 1}}, {.operatorName = "carol", .number = lone});
    Db().exec("update jxc_xsthd set th_status=1");
    saveSalesReturn("2019-03-10", {{"G1", 1, 1}}, {.operatorName = "carol", .number = lone});
    ResolveDjhConflict(lone, "XT");
    // Counts the whole table without a number, which shows that carol's pending return was removed
    // and not moved to another number.
    EXPECT_EQ(num("select count(*) from jxc_xsthd"), 1);
}

}  // namespace
