/*
 * Cancels posted documents and checks that stock, balances, till copies and member figures return
 * to their earlier state, or that a refused cancel writes nothing. A test posts a document through
 * the fixtures, often adjusts rows by SQL to reach a special state, scripts the operator's answers
 * in ScriptedUi and calls the cancel. The outcome is read from the global UncheckResult, which is
 * "ok" after a success, from the last text shown and from the tables. Role, operator and run mode
 * are globals shared with the cancel code, so they must be set before the call and put back
 * afterwards.
 */
#include "posting/cancel_posting.h"
#include "posting/member_effects.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/posted_lines.h"
#include "posting/balances.h"
#include "posting/check_sequence.h"
#include "posting/doc_kinds.h"
#include "posting/ledger_recalc.h"
#include "posting/payment_posting.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <functional>

using namespace fx;

namespace {

// Builds the exact question a cancel asks, so that a scripted answer is tied to that question and
// number.
QString confirmation(const QString& number) {
    return "您的操作将取消当前选中的已审核单据：" + number + "，确认吗？";
}

// A role holding every right but the listed ones ("cggl:10").
void addRole(const QString& code, const QStringList& withheld = {}) {
    RowValues v{{"r_sn", code}, {"r_name", "角色" + code}};
    for (const char* group : {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"}) {
        // Each group column holds a string of 60 flags, '1' for granted. Positions in the withheld
        // list count from 1, so "cggl:10" clears the character at index 9 of the cggl string.
        QString rights(60, '1');
        for (const QString& w : withheld)
            if (w.section(':', 0, 0) == QLatin1String(group)) rights[w.section(':', 1, 1).toInt() - 1] = '0';
        v << qMakePair(QString::fromLatin1(group), QVariant(rights));
    }
    InsertRow("jxc_role", v);
}

// Code and name are the same text, so the name a test writes into a checker column identifies this
// operator by either one.
void addOperator(const QString& name, const QString& role) {
    InsertRow("jxc_admin", {{"a_sn", name}, {"a_name", name}, {"r_sn", role}});
}

// Fixture with goods A and B ready for posting and a clean cancel result. The globals the tests
// change outlive a single test, so TearDown restores them before the base fixture is torn down.
class CancelPostingTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        for (const char* g : {"A", "B"}) addGoods(g);
        // A success leaves "ok" in this global; without clearing it, a later refusal could be
        // taken for a success.
        UncheckResult.clear();
        ParamCgyh = "0";
    }
    void TearDown() override {
        RunMode.clear();
        CurRoleSn = "100001";
        CurOperatorName = "admin";
        // One test removes the member reversal and then installs a recording one; the real
        // function has to be back for the tests that follow.
        SetPosMemberReversal(&ApplyPosMember);
        PostingTest::TearDown();
    }
    // Joins the three quantities of one warehouse row as kc_sl/kc_zsl/kc_xssl, so that one
    // comparison covers them together. They can differ: goods posted with inStock = false change
    // kc_zsl but not kc_sl.
    static QString stock(const QString& goods, const QString& warehouse = kWarehouse) {
        return text("select kc_sl||'/'||kc_zsl||'/'||kc_xssl from jxc_kcsp where g_sn=?1 and ck_sn=?2",
                    {goods, warehouse});
    }
};

// A cancel stopped by a right, a guard, a question or a refusal writes nothing at all.
TEST_F(CancelPostingTest, ARefusedCancelChangesNothing) {
    const QString cj = postPurchase("2024-03-10", {{"A", 10, 5}});
    const QString pending = savePurchase("2024-03-11", {{"A", 1, 5}});
    // Right 10 of cggl is the one for cancelling purchase receipts. The role without it serves
    // twice: as the current operator's role, and as the role of bob, the checker.
    addRole("200001", {"cggl:10"});
    addRole("200002");
    addOperator("bob", "200001");
    // The cases run one after another on the same receipt. An undo clears the obstacle its case
    // set up, because an obstacle left standing would stop the next case too early and with the
    // wrong message.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void(ScriptedUi&)> answers;
        QString number;
        QString message;  // the last message shown
        std::function<void()> undo;
    };
    const QString batchRefusal = "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“A”：不能出库！";
    const QString batchQuestion =
        "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“A”：出库将会出现负库存，是否继续？";
    const Case cases[] = {
        {"no right",
         [] { CurRoleSn = "200001"; },
         {},
         cj,
         "您没有取消审核采购进货单的权限！",
         [] { CurRoleSn = "100001"; }},
        {"received into stock",
         [&] { Db().exec("insert into jxc_rksp (gl_djh,j_sn,g_sn) values ('RK24031110001',?1,'A')", {cj}); },
         {},
         cj,
         "该单据" + cj +
             "已有入库信息，不能取消审核！\r\n\r\n请在商品入库单中删除该单据的所有信息，\r\n\r\n然后再取消审"
             "核！",
         [] { Db().exec("delete from jxc_rksp"); }},
        {"not checked", {}, {}, pending, "单据" + pending + "不是已审核的采购进货单，不能取消审核！", {}},
        {"checker's role lacks the right",
         [&] {
             // The current operator now holds the right, so the first guard lets him pass; the
             // refusal comes from the role of bob, who is recorded as the checker.
             CurRoleSn = "200002";
             Db().exec("update jxc_jhd set j_checker='bob' where j_sn=?1", {cj});
         },
         {},
         cj,
         "单据：" + cj + "，的审核人：bob\r\n\r\n不允许其他人取消审核！",
         [&] {
             CurRoleSn = "100001";
             Db().exec("update jxc_jhd set j_checker='admin' where j_sn=?1", {cj});
         }},
        {"stocktake posted after it",
         [] { addGoodsRow("pd", "2024-03-12", "A", 0, 5, kWarehouse, "PD24031210001"); },
         {},
         cj,
         "在此单据‘" + cj +
             "’之后已做过库存盘点单，\r\n\r\n单号为：【PD24031210001】，\r\n\r\n在库存盘点单之前的单据不能取"
             "消审核！",
         [] { Db().exec("delete from jxc_goodslist where gl_djh='PD24031210001'"); }},
        {"answered no",
         {},
         [&](ScriptedUi& ui) { ui.Answer(confirmation(cj), false); },
         cj,
         confirmation(cj),
         {}},
        {"short batch refused",
         [] {
             // The receipt brought 10 into the batch; with 4 left, taking 10 back would give -6.
             // ParamKc "False" refuses this outright, while "True" asks whether to go on. The undo
             // leaves the batch at 4 because the next case needs the same shortage.
             ParamKc = "False";
             Db().exec("update jxc_tkc set t_sl=4 where g_sn='A'");
         },
         [&](ScriptedUi& ui) { ui.Answer(confirmation(cj), true); }, cj, batchRefusal,
         [] { ParamKc = "True"; }},
        {"short batch answered no",
         {},
         [&](ScriptedUi& ui) { ui.Answer(confirmation(cj), true).Answer(batchQuestion, false); },
         cj,
         batchQuestion,
         [] { Db().exec("update jxc_tkc set t_sl=10 where g_sn='A'"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arrange) c.arrange();
        // Taken after the arrangement, so the comparison shows only what the cancel itself wrote.
        const Dump before = dumpTables();
        {
            ScriptedUi ui;
            if (c.answers) c.answers(ui);
            UncheckCgjh(c.number);
            EXPECT_EQ(ui.LastText(), c.message);
        }
        EXPECT_EQ(UncheckResult, "");
        EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
        if (c.undo) c.undo();
    }
    // Nothing left in the way: it cancels.
    ScriptedUi ui;
    // With the obstacles undone the same receipt cancels, which shows that the refusals came from
    // the arranged states and not from the document.
    ui.Answer(confirmation(cj), true);
    UncheckCgjh(cj);
    EXPECT_EQ(UncheckResult, "ok");
}

// A cancel reverses exactly the ledger rows it deletes. A posted line moved to another
// number meanwhile would leave rows without their line: the cancel is refused with nothing
// written. A document another workstation cancelled between the question and the write is
// not cancelled twice.
TEST_F(CancelPostingTest, ACancelActsOnTheRowsItPostedOrOnNothing) {
    // Covers both cases: each sells 2 of A and 3 of B out of these 10.
    postPurchase("2024-03-01", {{"A", 10, 5}, {"B", 10, 5}});
    Workstation other;
    struct Case {
        const char* name;
        std::function<void(const QString& xs)> arrange;
        QString message;  // "%1" the number
        int cancels;      // how many cancels went through
    };
    const Case cases[] = {
        {"a posted line moved to another number",
         [](const QString& xs) {
             // As a program without the database's rule for posted lines could.
             DropPostedLineGuards();
             // The guards are dropped just for this update and put back at once, so the cancel
             // runs with them in place. Two ledger rows remain, but only one line still carries
             // the number.
             Db().exec("update jxc_lsxssp set gl_djh='XS-MOVED' where gl_djh=?1 and g_sn='B'", {xs});
             EnsurePostedLineGuards();
         },
         "单据%1的商品明细已不是审核时的明细，不能取消审核！", 0},
        {"cancelled at another workstation meanwhile",
         [&other](const QString& xs) {
             // The hook runs after this workstation has read the document and got its answer, but
             // before it writes. The other workstation completes its own cancel there, so the
             // status read earlier is out of date by the time of the write.
             Db().setBeforeWrite([&other, xs] {
                 Workstation::Acting on(other);
                 UncheckSpxs(xs);
             });
         },
         "单据%1不是已审核的商品销售单，不能取消审核！", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString xs = postSale("2024-03-10", {{"A", 2, 9}, {"B", 3, 9}});
        // Read after the sale was posted, so these are the stocks without the sold goods. One
        // cancel must add 2 and 3; a second one would add them again.
        const double a = num("select kc_sl from jxc_kcsp where g_sn='A'");
        const double b = num("select kc_sl from jxc_kcsp where g_sn='B'");
        c.arrange(xs);
        const Dump before = dumpTables();
        {
            ScriptedUi ui;
            // The other workstation's operator says yes too.
            for (int i = 0; i <= c.cancels; ++i) ui.Answer(true);
            // The nested cancel at the other workstation asks its own question, hence one answer
            // more than the number of cancels that go through.
            UncheckResult.clear();
            UncheckSpxs(xs);
            // The hook must go before the checks and the next case, or a later write would start
            // another cancel of this sale.
            Db().setBeforeWrite({});
            EXPECT_EQ(ui.LastText(), c.message.arg(xs));
        }
        // The goods came back as often as a cancel went through: stock stays the ledger's.
        EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='A'"), a + 2 * c.cancels);
        EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='B'"), b + 3 * c.cancels);
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {xs}), c.cancels ? 0 : 2);
        EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?1", {xs}), c.cancels ? 0 : 1);
        // The log is counted too: the refused attempt must leave no entry, even when the other
        // workstation's cancel wrote one.
        EXPECT_EQ(num("select count(*) from jxc_log where log_note=?1", {"取消审核商品销售单" + xs}),
                  c.cancels);
        // The full comparison fits only the case where nobody cancelled; in the other case the
        // second workstation has rightly changed the tables.
        if (c.cancels == 0) {
            EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
        }
    }
}

// Another operator may cancel a check when the checker's role holds the kind's own cancel
// right; the checker himself and the administrator role always may.
TEST_F(CancelPostingTest, CheckerRuleTestsTheKindsOwnCancelRight) {
    // A stock of 100 is ample for the single pieces that the cases sell or send back.
    postPurchase("2024-03-01", {{"A", 100, 5}});
    // The withheld positions show which right belongs to which kind: cggl:10 for purchase
    // receipts, cggl:11 for purchase returns, xsgl:11 for sales and xsgl:12 for sales returns.
    addRole("200001", {"cggl:10", "xsgl:11"});  // may cancel returns only
    addRole("200002", {"cggl:11", "xsgl:12"});  // may cancel receipts and sales only
    addRole("200003");
    addOperator("ann", "200001");
    addOperator("ben", "200002");
    struct Case {
        QString prefix;
        QString checker;
        QString role;  // of the operator cancelling
        bool cancels;
    };
    // The operator's role 200003 holds every right, so the result depends on the checker alone.
    // For example, ann lacks cggl:10 but has cggl:11: her CT may be cancelled, her CJ may not. In
    // the last case ben lacks the right for CT, but the administrator role 100001 overrides this.
    const Case cases[] = {
        {"CT", "ann", "200003", true},  {"CT", "ben", "200003", false}, {"XT", "ann", "200003", true},
        {"XT", "ben", "200003", false}, {"CJ", "ann", "200003", false}, {"CJ", "ben", "200003", true},
        {"XS", "ben", "200003", true},  {"CT", "ben", "100001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.prefix + " " + c.checker + " " + c.role).toStdString());
        const QVector<Line> lines{{"A", 1, 5, "2024-03-01"}};
        const QString number = c.prefix == "CJ"   ? postPurchase("2024-03-10", lines)
                               : c.prefix == "CT" ? postPurchaseReturn("2024-03-10", lines)
                               : c.prefix == "XS" ? postSale("2024-03-10", lines)
                                                  : postSalesReturn("2024-03-10", lines);
        // The kind supplies the table and column names, so one statement can rewrite the checker
        // for four sorts of document. The current operator is still admin, who is then not the
        // checker.
        const DocumentKind& k = DocumentKindOf(number);
        Db().exec(QString("update %1 set %2=?1 where %3=?2").arg(k.header, k.checkerColumn, k.key),
                  {c.checker, number});
        CurRoleSn = c.role;
        UncheckResult.clear();
        ScriptedUi ui;
        // A question is expected only where the cancel is allowed; the checker rule refuses before
        // anything is asked.
        if (c.cancels) ui.Answer(confirmation(number), true);
        UncheckDocument(number);
        EXPECT_EQ(UncheckResult, c.cancels ? "ok" : "");
        if (!c.cancels) {
            EXPECT_EQ(ui.LastText(),
                      "单据：" + number + "，的审核人：" + c.checker + "\r\n\r\n不允许其他人取消审核！");
        }
        // The next case posts its document under the administrator role again, as the first one
        // did.
        CurRoleSn = "100001";
    }
    // The checker himself.
    const QString own = postPurchaseReturn("2024-03-10", {{"A", 1, 5, "2024-03-01"}});
    Db().exec("update jxc_thd set th_checker='ben' where gl_djh=?1", {own});
    CurOperatorName = "ben";
    CurRoleSn = "200003";
    ScriptedUi ui;
    ui.Answer(confirmation(own), true);
    UncheckCgth(own);
    EXPECT_EQ(UncheckResult, "ok");
}

TEST_F(CancelPostingTest, BatchModeAsksNoConfirmationButKeepsTheGuards) {
    const QString cj = postPurchase("2024-03-10", {{"A", 10, 5}});
    const QString xs = postSale("2024-03-11", {{"A", 4, 9}});
    // In this mode the cancels run without a question, so no answer is scripted anywhere in this
    // test.
    RunMode = "kcpd";
    // A stocktake of the same goods dated after both documents; it must stop the cancel even
    // though nobody is asked.
    addGoodsRow("pd", "2024-03-12", "A", 0, 5, kWarehouse, "PD24031210001");
    {
        ScriptedUi ui;
        UncheckSpxs(xs);
        EXPECT_EQ(UncheckResult, "");
        EXPECT_TRUE(ui.LastText().startsWith("在此单据‘" + xs));
    }
    Db().exec("delete from jxc_goodslist where gl_djh='PD24031210001'");
    // The sale goes first: its 4 pieces return to the batch, so that the full 10 are there when
    // the receipt is taken back.
    UncheckSpxs(xs);
    EXPECT_EQ(UncheckResult, "ok");
    UncheckResult.clear();
    UncheckCgjh(cj);
    EXPECT_EQ(UncheckResult, "ok");
    EXPECT_EQ(num("select count(*) from jxc_goodslist"), 0);
    EXPECT_EQ(num("select count(*) from jxc_jhd where j_status=1"), 0);
}

// Payments registered against a receipt go with its cancel: their party rows, their
// registrations and their cash rows on whatever account, every balance recomputed.
TEST_F(CancelPostingTest, PaymentsAgainstTheDocumentGoWithIt) {
    const QString cj = postPurchase("2024-03-10", {{"A", 10, 5}}, {.paid = 0});
    const QString fk = savePayment("2024-03-12", 30, {.account = "工行帐号"});
    // The link to the receipt has to be in the registration before CheckFk posts it, so that the
    // posted payment belongs to the receipt.
    Db().exec("update jxc_ysyfk_dj set gl_djh2=?1 where gl_djh=?2", {cj, fk});
    CheckFk(fk);
    // The receipt is unpaid and owes 10 x 5 = 50; the payment of 30 leaves 20 and takes the
    // account to -30.
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?1", {kSupplier}), 20);
    EXPECT_EQ(GetCashBalance("工行帐号"), "-30");
    // A later unpaid receipt of 2 x 5 = 10 brings the supplier to 30. When the first receipt and
    // its payment go, this row has to be recomputed from 30 down to 10.
    const QString later = postPurchase("2024-03-13", {{"B", 2, 5}}, {.paid = 0});
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckCgjh(cj);
    }
    EXPECT_EQ(num("select count(*) from jxc_ysyfk_dj"), 0);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk where gl_djh in (?1,?2) or gl_djh2=?1", {cj, fk}), 0);
    EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh in (?1,?2)", {cj, fk}), 0);
    EXPECT_EQ(GetCashBalance("工行帐号"), "0");
    EXPECT_EQ(num("select k_ljje from jxc_ysyfk where gl_djh=?1", {later}), 10);
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?1", {kSupplier}), 10);
    EXPECT_EQ(num("select count(*) from jxc_fpdjb where gl_djh=?1", {cj}), 0);
    EXPECT_EQ(num("select fp_ljje from jxc_fpdjb where gl_djh=?1", {later}), 10);
    // The header returns to its unchecked state: status 0, checker and check date empty, paid
    // amount 0. The joined text shows the two empty fields as adjacent slashes.
    EXPECT_EQ(
        text("select j_status||'/'||j_checker||'/'||j_chkrq||'/'||j_hkje from jxc_jhd where j_sn=?1", {cj}),
        "0///0.0");
}

TEST_F(CancelPostingTest, ReceivedOrIssuedGoodsBlockTheCancelBeforeAnyQuestion) {
    postPurchase("2024-03-01", {{"A", 10, 5}});
    const QString xs = postSale("2024-03-10", {{"A", 1, 9}});
    // An issue line refers to the sale through gl_djh2, while gl_djh holds the issue's own number.
    Db().exec("insert into jxc_cksp (gl_djh,gl_djh2,g_sn) values ('CK24031010001',?1,'A')", {xs});
    // No answer is scripted, because the refusal must come before the confirmation question.
    ScriptedUi ui;
    UncheckSpxs(xs);
    EXPECT_EQ(ui.LastText(), "该单据" + xs +
                                 "已有出库信息，不能取消审核！\r\n\r\n请在商品出库单中删除该单据的所有信息，"
                                 "\r\n\r\n然后再取消审核！");
    EXPECT_EQ(UncheckResult, "");
}

// Returns made from the rest of a receipt or sale point to its line: cancelling one reopens
// the line and gives back book stock only.
TEST_F(CancelPostingTest, LinkedReturnsReopenTheirLines) {
    // With inStock = false the 10 pieces count in kc_zsl while kc_sl stays 0.
    const QString cj = postPurchase("2024-03-10", {{"A", 10, 5}}, {.inStock = false});
    const qint64 link = static_cast<qint64>(num("select id2 from jxc_jhsp where j_sn=?1", {cj}));
    // The rest of the receipt cancelled: a checked return of 4 linked to the line, book stock only.
    const QString ct = savePurchaseReturn("2024-03-11", {{"A", 4, 5}}, {.note = "取消进货单剩余"});
    ASSERT_TRUE(CheckDocument(ct));
    Db().exec("update jxc_thsp set id2=?1 where gl_djh=?2", {link, ct});
    Db().exec("update jxc_goodslist set id2=?1 where gl_djh=?2", {link, ct});
    Db().exec("update jxc_jhsp set jh_qxsl=4 where id2=?1", {link});
    // CheckDocument has posted an ordinary return, which also took 4 out of kc_sl, g_kc and the
    // batch. These three calls add the 4 back, so that only kc_zsl keeps the reduction, 10 - 4 =
    // 6.
    ChangeWarehouseStock("A", kWarehouse, 4, 0, 0, 0);
    Db().exec("update jxc_goods set g_kc=g_kc+4 where g_sn='A'");
    IncBatchStock("A", kWarehouse, 4, "2024-03-11");
    EXPECT_EQ(stock("A"), "0.0/6.0/0.0");
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckCgth(ct);
    }
    // The cancel adds 4 to kc_zsl alone. Treating it as an ordinary return would also have raised
    // kc_sl, g_kc and the batch by 4.
    EXPECT_EQ(stock("A"), "0.0/10.0/0.0");
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='A'"), 0);
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='A' and t_scrq='2024-03-11'"), 0);
    // The quantity marked on the receipt line falls from 4 back to 0, so the rest is open again;
    // the return's line loses its link and its header the note.
    EXPECT_EQ(num("select jh_qxsl from jxc_jhsp where j_sn=?1", {cj}), 0);
    EXPECT_EQ(
        text("select id2||'/'||th_note from jxc_thsp a,jxc_thd b where a.gl_djh=b.gl_djh and a.gl_djh=?1",
             {ct}),
        "0/");

    // The customer return of an issue's rest, the same on the sales side.
    postPurchase("2024-03-01", {{"B", 10, 5}});
    // The sale of 5 is not issued: kc_sl stays at 10, kc_zsl falls to 5 and kc_xssl rises to 5.
    const QString xs = postSale("2024-03-10", {{"B", 5, 9}}, {.inStock = false});
    const qint64 saleLink = static_cast<qint64>(num("select id2 from jxc_lsxssp where gl_djh=?1", {xs}));
    const QString xt = saveSalesReturn("2024-03-11", {{"B", 2, 9}});
    ASSERT_TRUE(CheckDocument(xt));
    Db().exec("update jxc_xsthsp set id2=?1 where gl_djh=?2", {saleLink, xt});
    Db().exec("update jxc_goodslist set id2=?1 where gl_djh=?2", {saleLink, xt});
    Db().exec("update jxc_lsxssp set ls_qxsl=2 where id2=?1", {saleLink});
    // As above with the sign reversed: the ordinary return added 2 to kc_sl, g_kc and the batch,
    // and these calls take them off again.
    ChangeWarehouseStock("B", kWarehouse, -2, 0, 0, 0);
    Db().exec("update jxc_goods set g_kc=g_kc-2 where g_sn='B'");
    IncBatchStock("B", kWarehouse, -2, "2024-03-11");
    EXPECT_EQ(stock("B"), "10.0/7.0/3.0");
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckXsth(xt);
    }
    // The cancel moves 2 from kc_zsl, 7 to 5, back into kc_xssl, 3 to 5, and leaves kc_sl at 10.
    EXPECT_EQ(stock("B"), "10.0/5.0/5.0");
    EXPECT_EQ(num("select ls_qxsl from jxc_lsxssp where gl_djh=?1", {xs}), 0);
    EXPECT_EQ(num("select id2 from jxc_xsthsp where gl_djh=?1", {xt}), 0);
}

// A till sale goes back to an ordinary pending sale: its till copy is deleted and the
// member's points and spending are taken back.
TEST_F(CancelPostingTest, TillSaleLosesItsTillCopyAndTheMembersEffects) {
    postPurchase("2024-03-01", {{"A", 10, 5}});
    const QString xs = postSale("2024-03-10", {{"A", 1, 9}});
    // Turns an ordinary posted sale into a till sale with a member; the two inserts add the till
    // copy that the cancel has to delete.
    Db().exec("update jxc_lsxsd set ls_dhbz=1,hy_sn='M1' where gl_djh=?1", {xs});
    Db().exec("insert into jxc_posxsd (gl_djh) values (?1)", {xs});
    Db().exec("insert into jxc_posxssp (gl_djh,g_sn) values (?1,'A')", {xs});
    // With no reversal installed the member's points could not be taken back, so the cancel is
    // refused before the question and the sale stays posted.
    SetPosMemberReversal(nullptr);
    {
        ScriptedUi ui;
        UncheckSpxs(xs);
        EXPECT_EQ(ui.LastText(),
                  "单据" + xs + "是会员M1的前台单据，会员的积分和消费不能退回，不能取消审核！");
        EXPECT_EQ(UncheckResult, "");
    }
    // Static, so that the handler below can reach it without a capture; the list is cleared first
    // because it would otherwise keep entries from an earlier run of this test.
    static QStringList calls;
    calls.clear();
    SetPosMemberReversal([](const QString& number, const QString& member, const QString& mode) {
        calls << number + "," + member + "," + mode;
        Db().exec("update jxc_hyxx set hy_jf=0 where hy_sn=?1", {member});
    });
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckSpxs(xs);
    }
    // Exactly one call, with the sale's number, its member and the mode "unXS"; a second call
    // would take the points back twice.
    EXPECT_EQ(calls, QStringList{xs + ",M1,unXS"});
    EXPECT_EQ(num("select count(*) from jxc_posxsd") + num("select count(*) from jxc_posxssp"), 0);
    EXPECT_EQ(text("select ls_status||'/'||ls_dhbz from jxc_lsxsd where gl_djh=?1", {xs}), "0/0");

    // A till return without a member needs no reversal.
    const QString xt = postSalesReturn("2024-03-11", {{"A", 1, 9}});
    Db().exec("update jxc_xsthd set th_qk=1 where gl_djh=?1", {xt});
    Db().exec("insert into jxc_posxsd (gl_djh) values (?1)", {xt});
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckXsth(xt);
    }
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(num("select count(*) from jxc_posxsd"), 0);
    EXPECT_EQ(text("select th_status||'/'||th_qk from jxc_xsthd where gl_djh=?1", {xt}), "0/0");
}

// Cancelling a till sale to a member gives back exactly what the sale gave him.
TEST_F(CancelPostingTest, TillSaleToAMemberRestoresTheMemberOnCancel) {
    // These settings control how a sale turns into points, so they must be in place before
    // ApplyPosMember runs and stay unchanged until the cancel.
    PointsJfgz = "1";
    PointsMfje = "10";
    ParamTjcyjf = "True";
    postPurchase("2024-03-01", {{"A", 10, 5}});
    const QString xs = postSale("2024-03-10", {{"A", 5, 19}});
    Db().exec(
        "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hl_sn,hh_sn,hy_jf,hy_zjf,hy_zhje,hy_ye,hy_zje,hy_sj,hy_cs) "
        "values ('M1','M1','会员甲',?1,'100001',3,3,4,0,34,1,2)",
        {GetMemberLevel("3")});  // the level his points give, as the member form keeps it
    // Reads the member's points, amounts, visit count and level as one text, so a single
    // comparison catches a figure that was not restored.
    auto memberRow = [] {
        return text("select hy_jf||'/'||hy_zjf||'/'||hy_zhje||'/'||hy_ye||'/'||hy_zje||'/'||hy_cs||'/'||hl_sn "
                    "from jxc_hyxx where hy_sn='M1'");
    };
    const QString before = memberRow();
    Db().exec("update jxc_lsxsd set ls_dhbz=1,hy_sn='M1' where gl_djh=?1", {xs});
    // The till copy repeats the sale, 5 x 19 = 95, and has to be there before the member's effects
    // are applied.
    Db().exec("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,t_zp) values (?1,'A',19,5,95,1,'')",
              {xs});
    Db().exec(
        "insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,pos_yfje,pos_sfje,pos_czk,pos_bcjf,pos_zjf,pos_jfye) "
        "values (?1,'M1','2024-03-10 10:00:00','100001',95,95,0,0,0,0)",
        {xs});
    // The mode "XS" applies the sale to the member; the cancel below has to undo it through the
    // reversal that the fixture leaves installed.
    ApplyPosMember(xs, "M1", "XS");
    // Without this check the test would also pass if neither the sale nor the cancel touched the
    // member.
    ASSERT_NE(memberRow(), before);
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckSpxs(xs);
    }
    EXPECT_EQ(UncheckResult, "ok");
    EXPECT_EQ(memberRow(), before);
}

// ---- the stock documents, posted here the way their windows post them

struct StockLine {
    QString flag;
    QString goods;
    double qty;  // gl_sl as the flag stores it
    double price;
    QString warehouse = kWarehouse;
};

// Header, lines, ledger rows and their stock, batch and month effects.
void postStockDocument(const QString& number, const QString& date, const QVector<StockLine>& rows,
                       const QString& flagColumnValue = {}) {
    // Table and column names come from the kind found by the number, so one helper can post every
    // sort of stock document used below.
    const DocumentKind& k = DocumentKindOf(number);
    RowValues header{{"gl_djh", number},
                     {k.dateColumn, date},
                     {k.statusColumn, 1},
                     {k.checkerColumn, CurOperatorName},
                     {k.checkDateColumn, "2024-03-15"}};
    // A transfer names two warehouses, taken from the first and the last row; the caller must
    // therefore list the outgoing row first.
    if (k.prefix == "DB")
        header << qMakePair(QString("ck_out"), QVariant(rows.front().warehouse))
               << qMakePair(QString("ck_in"), QVariant(rows.back().warehouse));
    else
        header << qMakePair(QString("ck_sn"), QVariant(rows.front().warehouse));
    if (!flagColumnValue.isEmpty()) header << qMakePair(QString("jh_flag"), QVariant(flagColumnValue));
    InsertRow(k.header, header);
    LedgerRecalc recalc;
    for (const StockLine& r : rows) {
        RowValues line{{"gl_djh", number}, {"g_sn", r.goods}, {"t_scrq", date}};
        // A transfer has two ledger rows but one document line. The arriving row, with the
        // positive quantity, writes it: moving 4 pieces gives rows of -4 and +4 and a single line
        // with db_zsl = 4.
        if (k.prefix == "DB" && r.qty > 0) line << qMakePair(QString("db_zsl"), QVariant(r.qty));
        if (k.prefix != "DB" || r.qty > 0) InsertRow(k.lines, line);
        const qint64 id = addGoodsRow(r.flag, date, r.goods, r.qty, r.price, r.warehouse, number);
        // The flag decides what the stored quantity does to stock; the warehouse, batch and month
        // figures below use this one change so that they agree with each other.
        const double change = StockChangeOf(r.flag, r.qty);
        ChangeWarehouseStock(r.goods, r.warehouse, change, change, 0, r.price);
        // A transfer moves goods between warehouses and leaves the total on the goods record as it
        // is.
        if (k.prefix != "DB")
            Db().exec("update jxc_goods set g_kc=g_kc+(?1) where g_sn=?2", {change, r.goods});
        IncBatchStock(r.goods, r.warehouse, change, date);
        // Month rows are keyed by the first seven characters of the date, such as "2024-03".
        // Losing 3 pieces at 5 books -3 and -15.
        AddMonthStock(r.warehouse, date.left(7), change, change * r.price);
        recalc.touchGoods(r.goods, r.warehouse, date, id, r.flag);
    }
    // Runs once after the loop, so that the balances are worked out with the document's rows all
    // in place.
    recalc.run();
}

// Stock, batches and month rows of the goods and warehouses a test looks at.
QString stockState() {
    // Joins the rows into one sorted text for comparison before and after. Batches at 0 are left
    // out, so a batch emptied by the cancel equals one that never existed, and month figures are
    // rounded to hide floating-point residue.
    return text(
        "select group_concat(v,'; ') from (select g_sn||'@'||ck_sn||' '||kc_sl||'/'||kc_zsl as v from "
        "jxc_kcsp where g_sn<>'00000000' union all select g_sn||' '||g_kc from jxc_goods where "
        "g_sn<>'00000000' union all select 'batch '||g_sn||'@'||ck_sn||' '||t_sl from jxc_tkc where t_sl<>0 "
        "union all select 'month '||ck_sn||' '||round(js_sl,6)||'/'||round(js_zje,6) from jxc_kcjs "
        "order by 1)");
}

TEST_F(CancelPostingTest, StockDocumentsPutBackStockBatchesAndMonthRows) {
    addWarehouse("W2");
    postPurchase("2024-03-01", {{"A", 20, 5}, {"B", 20, 2}});
    postPurchase("2024-03-01", {{"A", 5, 5}}, {.warehouse = "W2"});
    Db().exec(
        "insert into jxc_khjhsp (gl_djh,g_sn,jh_sl,jh_hhsl,jh_xssl) values ('JH24030510001','A',5,3,1)");
    // Read straight after the insert, since another insert on this connection would replace the
    // id.
    const qint64 loanLine = Db().lastInsertRowId();
    struct Case {
        QString number;
        QVector<StockLine> rows;
        QString log;
        std::function<void()> check = {};
        QString jhFlag = {};
    };
    // Quantities carry the sign their flag stores. Splitting and bundling pair a row going out
    // with one coming in, and the transfer does the same across two warehouses.
    const Case cases[] = {
        {"BS24031010001", {{"bs", "A", -3, 5}}, "取消审核商品报损单BS24031010001"},
        {"BY24031010001", {{"by", "B", 2, 2}}, "取消审核商品报溢单BY24031010001"},
        {"CF24031010001", {{"cf", "A", -1, 5}, {"cf", "B", 2, 2.5}}, "取消审核商品拆分单CF24031010001"},
        {"KB24031010001", {{"kb", "B", -2, 2}, {"kb", "A", 1, 4}}, "取消审核商品捆绑单KB24031010001"},
        {"DB24031010001", {{"db", "A", -4, 5}, {"db", "A", 4, 5, "W2"}}, "取消审核库存调拨单DB24031010001"},
        {"JH24031010001", {{"jh", "A", 3, 5}}, "取消审核客户借货单JH24031010001", {}, "jh"},
        {"PD24031010001", {{"pd", "B", -1, 2}}, "取消审核库存盘点单：PD24031010001"},
        {"HH24031010001",
         {{"hh", "A", 3, 5}},
         "取消审核客户还货单HH24031010001",
         [&] {
             EXPECT_EQ(num("select count(*) from jxc_khjh where gl_djh='HH24031010001'"), 0);
             EXPECT_EQ(num("select count(*) from jxc_khjhsp where gl_djh='HH24031010001'"), 0);
             // The loan line started with 3 returned and 1 sold. Cancelling the return of 3 leaves
             // 0 returned and must not touch the 1 sold.
             EXPECT_EQ(text("select jh_hhsl||'/'||jh_xssl from jxc_khjhsp where id=?1", {loanLine}),
                       "0.0/1.0");
         },
         "hh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QString before = stockState();
        postStockDocument(c.number, "2024-03-10", c.rows, c.jhFlag);
        // Ties the ledger row to the loan line it returns, through which the cancel finds the
        // quantity to reopen.
        if (c.number.startsWith("HH"))
            Db().exec("update jxc_goodslist set gl_fdmc='hh',id2=?1 where gl_djh=?2", {loanLine, c.number});
        InsertRow("jxc_yyfy", {{"gl_djh", c.number}, {"fy_je", 1}, {"fy_note", c.number}});
        // An expense under another number that merely mentions this one in its note; a delete that
        // searched the notes would remove it as well.
        InsertRow("jxc_yyfy", {{"gl_djh", "SR24031010009"}, {"fy_je", 1}, {"fy_note", "来自" + c.number}});
        // Makes sure the posting changed something, or the equality after the cancel would prove
        // nothing.
        EXPECT_NE(stockState(), before);
        {
            ScriptedUi ui;
            // The stocktake's question does not name the number, so it needs its own text.
            ui.Answer(c.number.startsWith("PD") ? QString("您的操作将取消当前的单据，确认吗？")
                                                : confirmation(c.number),
                      true);
            UncheckResult.clear();
            UncheckDocument(c.number);
        }
        EXPECT_EQ(UncheckResult, "ok");
        EXPECT_EQ(stockState(), before);
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {c.number}), 0);
        EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), c.log);
        // Expenses of the number go; another's naming it in a note stays, loans keep theirs.
        EXPECT_EQ(num("select count(*) from jxc_yyfy where gl_djh=?1", {c.number}),
                  c.number.startsWith("JH") || c.number.startsWith("DB") ? 1 : 0);
        EXPECT_EQ(num("select count(*) from jxc_yyfy where gl_djh='SR24031010009'"), 1);
        // Clears the expenses that were kept, so that the count of 1 above also holds in the next
        // case.
        Db().exec("delete from jxc_yyfy");
        if (c.check) c.check();
        // Cancelling a customer's return deletes its header, so there is no row whose status could
        // be read; the other kinds keep theirs, unchecked.
        if (!c.number.startsWith("HH")) {
            const DocumentKind& k = DocumentKindOf(c.number);
            EXPECT_EQ(text(QString("select %1||'/'||%2||'/'||%3 from %4 where gl_djh=?1")
                               .arg(k.statusColumn, k.checkerColumn, k.checkDateColumn, k.header),
                           {c.number}),
                      "0//");
        }
    }
}

// A stocktake is not cancelled once later business touched its goods, in any warehouse.
TEST_F(CancelPostingTest, StocktakeWithLaterBusinessStays) {
    postPurchase("2024-03-01", {{"A", 20, 5}});
    postStockDocument("PD24031010001", "2024-03-10", {{"pd", "A", -1, 5}});
    addWarehouse("W2");
    // The later receipt goes into W2 while the stocktake was in the default warehouse, which shows
    // that the search for later business is not limited to one warehouse.
    postPurchase("2024-03-11", {{"A", 1, 5}}, {.warehouse = "W2"});
    ScriptedUi ui;
    // Unlike the stocktake guard on a receipt, this refusal comes after the operator has
    // confirmed, so a yes must be scripted first.
    ui.Answer("您的操作将取消当前的单据，确认吗？", true);
    UncheckKcpd("PD24031010001");
    EXPECT_EQ(
        ui.LastText(),
        "在【2024-03-10】日期之后盘点商品已发生业务，\r\n\r\n单号为：【CJ24031110001】，\r\n\r\n该盘点单 "
        "PD24031010001 不能撤销！");
    EXPECT_EQ(UncheckResult, "");
    // UncheckDocument returns false for a number starting with SK, which it does not cancel.
    EXPECT_FALSE(UncheckDocument("SK24031010001"));
}

}  // namespace
