/*
 * Exercises what a cashier does at the till besides plain selling: choosing a member, holding and
 * recalling sales, authorised cash movements, returns, shift handover, reprints and gifts. Each
 * fixture test starts from the goods, member and level laid down in SetUp, opens a window, acts on
 * it and then compares labels, global state and database rows. Modal dialogs are answered by
 * scripts queued on a ScriptedUi, so a script has to be queued before the call that opens its
 * dialog. DocKind, AuthOperatorName, CurOperatorName and RunMode are globals shared with the
 * windows, which is why tests check or reset them. The expected dates and document numbers depend
 * on the day being 2024-03-15.
 */
#include "till_fixture.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/operator_password.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/window_registry.h"
#include "members/register_members_windows.h"
#include "pos/held_sales_form.h"
#include "pos/member_select_form.h"
#include "pos/receipt_reprint_form.h"
#include "pos/register_till_windows.h"
#include "pos/sale_gift_form.h"
#include "platform/report/report.h"
#include "pos/shift_handover_form.h"
#include "pos/till_auth_form.h"
#include "pos/till_document_list.h"
#include "pos/till_return.h"
#include "pos/till_return_form.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>

using fx::num;
using fx::text;

namespace {

// The till with its own windows registered, a silver level (×0.9) and member 9001 王芳 on it
// (password "a-1", balance 60), goods E (20, ×0.8 for the level) and F (6, special 5, member
// special 4.5) in stock beside A and B.
class CounterTest : public TillTest {
protected:
    // The base fixture goes first, because the statements below already write to the database and
    // to the directory that dir() names.
    void SetUp() override {
        TillTest::SetUp();
        RegisterTillWindows();
        // The report templates go into the test's own report directory, where the printing tests
        // need them. QFile::copy only returns false on failure, so a missing template shows up
        // later, in a test that prints.
        for (const char* name : {"jbxp.fr3", "jbxp58.fr3", "posjghzb.fr3", "posjgmxb.fr3", "syymx.fr3"})
            QFile::copy(QStringLiteral(SOURCE_DIR "/resources/report/") + QLatin1String(name),
                        dir() + QStringLiteral("report/") + QLatin1String(name));
        // The level's general factor of 0.9 is what A gets, since A has neither a price of its own
        // for the level nor a special price.
        Db().exec(QStringLiteral("insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx) values "
                                 "('100003','银卡',0.9,0,0)"));
        // The password column holds the hash, so tests type "a-1" while the row never contains it.
        // The starting balance of 60 comes back as the text "60" in DocKind whenever this member
        // is chosen.
        Db().exec(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_mobile,hy_mm,hy_zhje,hy_jf,hy_zjf,"
                                 "hy_status,hl_sn,hy_zje,hy_cs,hy_dqrq) values ('100002','9001','王芳','13900001111',"
                                 "?1,60,0,0,1,'100003',0,0,'')"),
                  {HashPassword(QStringLiteral("a-1"))});
        // The goods rows must exist before the updates below, which would otherwise match no row
        // and fail silently.
        fx::addGoods(QStringLiteral("E"), QStringLiteral("商品E"));
        fx::addGoods(QStringLiteral("F"), QStringLiteral("商品F"));
        // E is flagged with g_dxdz=1 and gets its factor from the jxc_dxdz row inserted further
        // down. The two belong together: the level then pays 20 × 0.8 = 16 rather than 20 × 0.9 =
        // 18.
        Db().exec(QStringLiteral("update jxc_goods set g_sj=20,g_lsj=20,g_tjsp=0,g_tjqx=0,g_dzll=1,g_dxdz=1 where "
                                 "g_sn='E'"));
        // F costs 6 normally, 5 as a special for everybody and 4.5 for a member. As g_dxdz is 0,
        // no level factor is applied to it, and a member's line shows the factor 1.
        Db().exec(QStringLiteral("update jxc_goods set g_sj=6,g_lsj=6,g_tjsp=1,g_tjqx=0,g_tj=5,g_hyj=4.5,g_dzll=1,"
                                 "g_dxdz=0 where g_sn='F'"));
        Db().exec(QStringLiteral("insert into jxc_dxdz (g_sn,hl_sn,hl_dxzk) values ('E','100003',0.8)"));
        // Posted last, once both goods exist; it brings in 10 of each.
        fx::postPurchase(QStringLiteral("2024-03-02"),
                         {{QStringLiteral("E"), 10, 12}, {QStringLiteral("F"), 10, 3}});
    }
    // The globals the windows wrote are emptied so that a member's balance or an authoriser from
    // one test cannot be seen by the next. The registry is cleared too, since a test may have
    // registered further windows.
    void TearDown() override {
        ClearWindowRegistry();
        DocKind.clear();
        AuthOperatorName.clear();
        TillTest::TearDown();
    }

    // One each of A, E and F, entered through the filter as a cashier would. For a walk-in
    // customer that makes 12.5 + 20 + 5 = 37.5, for member 9001 it makes 11.25 + 16 + 4.5 = 31.75;
    // many checks rest on these two totals.
    TF_PosMainForm* tillWithLines() {
        TF_PosMainForm* till = openTill();
        for (const char* g : {"A", "E", "F"}) till->setFilterGoods(QString::fromLatin1(g));
        return till;
    }
    // The member dialog driven with the card (or phone) and password, confirmed.
    static void chooseMember(ScriptedUi& ui, const QString& key, const QString& password) {
        // Only queues the script; nothing happens until posHy opens the dialog. Key and password
        // are captured by value because the lambda runs after this function has returned.
        ui.Drive(QStringLiteral("TF_Posxs_SeleHy"), [key, password](QDialog& d) {
            SetText(&d, QStringLiteral("tbh"), key);
            SetText(&d, QStringLiteral("tpwd"), password);
            Click(&d, QStringLiteral("btnSave"));
        });
    }
    // An operator with a role of the given rights (tjgl, xsgl texts) and a password.
    static void addOperator(const QString& name, const QString& role, const QString& xsgl, const QString& tjgl,
                            const QString& password) {
        // Role 100001 is taken as already present, so only other roles are inserted, with the role
        // number doubling as the role name.
        if (role != QLatin1String("100001"))
            Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values "
                                     "(?1,?1,'',?2,'','',?3,'','')"),
                      {role, xsgl, tjgl});
        // The operator number is 9 followed by the length of the name, so 店长 becomes 92 and 丙
        // becomes 91. Two operators added in one test therefore need names of different length to
        // get different numbers.
        Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?1,?2,?3,0,'')"),
                  {QStringLiteral("9%1").arg(name.size()), name, role});
        // The row is inserted with an empty password and the real one is set here by name, so the
        // insert has to come first.
        SetOperatorPassword(name, password);
    }
    // Runs a menu entry of the till.
    static void menu(TF_PosMainForm* till, const char* entry) {
        // Brings the entries up to date with the state of the till, because the enabled flag is
        // checked before the entry is triggered.
        till->updateMenu();
        QAction* a = till->PopupMenu1->findChild<QAction*>(QString::fromLatin1(entry));
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // its own checks; the entry name in the message tells which call failed.
        ASSERT_TRUE(a && a->isEnabled()) << entry;
        a->trigger();
    }
};

// ---- members at the counter

TEST_F(CounterTest, ChoosingAMemberRepricesTheLinesAndAnEmptyCardTakesHimOff) {
    // Walks through both directions of repricing: walk-in to member, then back to walk-in, with
    // the same three lines on the till throughout.
    TF_PosMainForm* till = tillWithLines();
    EXPECT_EQ(till->hjje->text(), QStringLiteral("37.5"));
    ScriptedUi ui;
    chooseMember(ui, QStringLiteral("9001"), QStringLiteral("a-1"));
    // Opens the dialog scripted above and, once the member is accepted, rewrites the lines already
    // on the till, not only those entered later.
    till->posHy();
    // A at the level's 0.9, E at its own 0.8 for the level, F at the member special price.
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ls_dj,ls_dzl,ls_zje from jxc_lsxssp order by id")),
              QStringLiteral("A/12.5/0.9/11.25 E/20/0.8/16 F/4.5/1/4.5"));
    EXPECT_EQ(till->hjje->text(), QStringLiteral("31.75"));
    // While a member is chosen, DocKind carries the balance as text; when it is empty, the sale is
    // a walk-in sale.
    EXPECT_EQ(DocKind, QStringLiteral("60"));
    EXPECT_EQ(till->hy_name->text(), QStringLiteral("王芳"));
    EXPECT_FALSE(till->RzPanel_Bottom1->isHidden());
    // An empty card number takes the member off: the goods' own prices again.
    ui.Drive(QStringLiteral("TF_Posxs_SeleHy"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    // The dialog is confirmed without anything typed, so the prices return to 12.5, 20 and 5, and
    // the member's labels and panel go with them.
    till->posHy();
    EXPECT_EQ(till->hjje->text(), QStringLiteral("37.5"));
    EXPECT_TRUE(DocKind.isEmpty());
    EXPECT_TRUE(till->hy_bh->text().isEmpty());
    EXPECT_TRUE(till->RzPanel_Bottom1->isHidden());
}

// Every row is tried on the same till, one after the other. The refused rows expect the walk-in
// total, the accepted ones the member total, so each row needs a till without a member to start
// from.
TEST_F(CounterTest, AMemberIsFoundByCardOrMobileWithThePasswordAsTypedAndRefusedOtherwise) {
    // The expiry is compared with the test's day, 2024-03-15: a card that ran out on the 14th is
    // refused, one that ends on the 15th is still good that day, and an empty expiry never
    // refuses. A wrong password and an inactive member give the same message, so the cashier
    // cannot tell them apart.
    struct Case {
        const char* key;
        const char* password;
        const char* expiry;
        int status;
        const char* refusal;  // nullptr: chosen
    } cases[] = {
        {"9001", "a-1", "", 1, nullptr},
        {"13900001111", "a-1", "", 1, nullptr},
        {"9001", "a-2", "", 1, "会员不存在或密码错误，请重新输入！"},
        {"9001", "a-1", "", 0, "会员不存在或密码错误，请重新输入！"},
        {"9001", "a-1", "2024-03-14", 1, "该会员已到期，不能使用！"},
        {"9001", "a-1", "2024-03-15", 1, nullptr},
        // A card number with a dash is matched as stored, not as the sanitiser would turn it.
        {"K-7", "a-1", "", 1, nullptr},
    };
    // K-7 stands only in hy_tele, so the row using it shows that this column is searched besides
    // the card number and the mobile number.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_tele='K-7'"));
    TF_PosMainForm* till = tillWithLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.key, c.password, c.expiry).arg(c.status).toStdString());
        // Both columns are written for each row, so nothing is carried over from the row before.
        Db().exec(QStringLiteral("update jxc_hyxx set hy_dqrq=?1,hy_status=?2"), {c.expiry, c.status});
        ScriptedUi ui;
        chooseMember(ui, QString::fromLatin1(c.key), QString::fromLatin1(c.password));
        till->posHy();
        if (c.refusal) {
            // A refusal leaves its text as the last message, while an accepted member produces no
            // message at all.
            EXPECT_EQ(ui.LastText(), QString::fromUtf8(c.refusal));
            // Nothing repriced, the walk-in sale unchanged.
            EXPECT_EQ(till->hjje->text(), QStringLiteral("37.5"));
            EXPECT_TRUE(DocKind.isEmpty());
        } else {
            EXPECT_TRUE(ui.Texts().isEmpty());
            EXPECT_EQ(till->hjje->text(), QStringLiteral("31.75"));
            EXPECT_EQ(till->hy_bh->text(), QStringLiteral("9001"));
            // Takes the member off again. Without this, the first refused row would find the 31.75
            // left by the accepted rows before it instead of 37.5.
            ScriptedUi off;
            off.Drive(QStringLiteral("TF_Posxs_SeleHy"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
            till->posHy();
        }
    }
}

// The card field is emptied before leaving. Confirmed, that would take the member off; left
// through btnExit, it must not, so only the button decides here.
TEST_F(CounterTest, LeavingTheMemberDialogChangesNothing) {
    TF_PosMainForm* till = tillWithLines();
    ScriptedUi ui;
    chooseMember(ui, QStringLiteral("9001"), QStringLiteral("a-1"));
    till->posHy();
    ui.Drive(QStringLiteral("TF_Posxs_SeleHy"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tbh"), QString());
        Click(&d, QStringLiteral("btnExit"));
    });
    till->posHy();
    EXPECT_EQ(DocKind, QStringLiteral("60"));
    EXPECT_EQ(till->hy_bh->text(), QStringLiteral("9001"));
    EXPECT_FALSE(till->RzPanel_Bottom1->isHidden());
    EXPECT_EQ(till->hjje->text(), QStringLiteral("31.75"));
}

// The member may not be dropped while lines priced for him are on the till; once the lines are
// gone, closing the panel also clears the card number and DocKind.
TEST_F(CounterTest, TheMemberPanelHidesOnlyWithoutLinesAndTopUpNeedsAMember) {
    TF_PosMainForm* till = tillWithLines();
    ScriptedUi ui;
    chooseMember(ui, QStringLiteral("9001"), QStringLiteral("a-1"));
    till->posHy();
    till->btnCloseClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("正在销售商品，不能隐藏会员信息！"));
    EXPECT_EQ(till->hy_bh->text(), QStringLiteral("9001"));
    // Removes the lines in the database only; the till's grid learns of it through the reload on
    // the following line, and the close button works after that.
    DeleteAllTillLines(till->Sale());
    till->openGridViewData(till->Sale().number);
    till->btnCloseClick();
    EXPECT_TRUE(till->hy_bh->text().isEmpty());
    EXPECT_TRUE(DocKind.isEmpty());
    EXPECT_TRUE(till->RzPanel_Bottom->isHidden());
    // No member is left at this point, so the top-up stops at a message, and no dialog needs a
    // script.
    till->btnRhyxfClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("请先选中会员，然后才能充值！"));
}

TEST_F(CounterTest, TheChosenMemberIsToppedUpAndANewMemberAddedFromTheMenu) {
    // The top-up and new-member windows come from the members module and are not among those
    // RegisterTillWindows provides, so they are registered for this test alone.
    RegisterMembersWindows();
    Db().exec(QStringLiteral("update jxc_hyxx set hh_sn='100001'"));
    TF_PosMainForm* till = openTill();
    ScriptedUi ui;
    chooseMember(ui, QStringLiteral("9001"), QStringLiteral("a-1"));
    till->posHy();
    ui.Drive(QStringLiteral("TF_Hyxf"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tJe"), QStringLiteral("100"));
        Click(&d, QStringLiteral("btnSave"));
    });
    // The top-up leads to a second dialog while the first menu call is still running, so both
    // scripts must be queued before the entry is triggered.
    ui.Drive(QStringLiteral("TF_Hygl_Sf"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
    menu(till, "N_Hyxf");
    EXPECT_EQ(ui.LastText(), QStringLiteral("会员充值成功！"));
    const QString balance = text("select hy_zhje from jxc_hyxx where hy_sn='100002'");
    // The exact new balance is not fixed here, only that it rose above 60. What matters is that
    // the stored value, DocKind and the till's label agree afterwards.
    EXPECT_GT(balance.toDouble(), 60);
    EXPECT_EQ(DocKind, balance);
    EXPECT_EQ(till->hy_zhye->text(), balance);
    // CallerTag must be empty again once the dialog is done, or the next window opened would still
    // find it set.
    EXPECT_TRUE(CallerTag.isEmpty());
    ui.Drive(QStringLiteral("TF_Hygl_Add"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tHybh"), QStringLiteral("9002"));
        SetText(&d, QStringLiteral("tHyname"), QStringLiteral("李四"));
        SelectCode(&d, QStringLiteral("cbHyyh"), QStringLiteral("100001"));
        Click(&d, QStringLiteral("btnSave"));
    });
    menu(till, "N_Hyadd");
    EXPECT_EQ(ui.LastText(), QStringLiteral("会员添加成功！"));
    EXPECT_EQ(num("select count(*) from jxc_hyxx where hy_bh='9002'"), 1);
    // The new member is not chosen for the sale.
    EXPECT_EQ(till->hy_bh->text(), QStringLiteral("9001"));
}

// ---- held sales

TEST_F(CounterTest, AHeldMemberSaleComesBackUnderTheRecallingCashier) {
    TF_PosMainForm* till = tillWithLines();
    ScriptedUi ui;
    chooseMember(ui, QStringLiteral("9001"), QStringLiteral("a-1"));
    till->posHy();
    // Taken before holding, because posGD moves the till on to a new number.
    const QString number = till->gldjh->text();
    till->posGD();
    EXPECT_EQ(ui.LastText(), QStringLiteral("挂单成功！"));
    // The note "gd" marks a held sale. The amount is the member's 31.75 and the member number is
    // stored with it, so the recall can bring back both.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,pos_note,pos_yfje,pos_xsrq,hy_sn from jxc_posxsd")),
              number + QStringLiteral("/gd/31.75/2024-03-15/100002"));
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {number}), 3);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
    EXPECT_NE(till->gldjh->text(), number);

    // Cashier 乙 recalls it.
    CurOperatorName = QStringLiteral("乙");
    // The till has to be initialised again after the operator changes, so that it works for 乙 and
    // not for the cashier who held the sale.
    till->setInitValue();
    ui.Drive(QStringLiteral("TF_Posxs_Jg"), [](QDialog& d) {
        // The cast gives access to the form's page. The script runs while the dialog is open, so
        // it can count the list (one sale, three lines) before confirming.
        auto& jg = static_cast<TF_Posxs_Jg&>(d);
        EXPECT_EQ(jg.page->MasterGrid(0)->RowCount(), 1);
        EXPECT_EQ(jg.page->DetailGrid(0)->RowCount(), 3);
        Screenshot(&d, QStringLiteral("TF_Posxs_Jg"));
        Click(&d, QStringLiteral("btnSave"));
    });
    till->posJG();
    EXPECT_EQ(till->gldjh->text(), number);
    // The lines come back under the old number but in the name of the recalling cashier, so they
    // count as his work from here on.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1 and a_name='乙'", {number}), 3);
    EXPECT_EQ(till->hjje->text(), QStringLiteral("31.75"));
    EXPECT_EQ(DocKind, QStringLiteral("60"));
    EXPECT_FALSE(till->RzPanel_Bottom1->isHidden());
    // The held copy is removed on recall; if it stayed, the same sale could be recalled a second
    // time.
    EXPECT_EQ(num("select count(*) from jxc_posxsd"), 0);
    EXPECT_EQ(num("select count(*) from jxc_posxssp"), 0);
    // With lines on the till nothing is recalled.
    till->posJG();
    EXPECT_EQ(ui.LastText(), QStringLiteral("系统处于销售状态，不能解挂！"));
}

// Two tills can have the same held sale in their lists. Recalling and deleting must both look at
// the database again instead of relying on the list loaded earlier.
TEST_F(CounterTest, AHeldSaleGoneMeanwhileIsNeitherRecalledNorDeleted) {
    const QString held = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    TF_PosMainForm* till = openTill();
    // The till's own number is kept to show that a failed recall does not switch the till to the
    // held number.
    const QString own = till->gldjh->text();
    for (const char* button : {"btnSave", "btnDel"}) {
        SCOPED_TRACE(button);
        ScriptedUi ui;
        // Only deleting asks first, so the answer is queued for that round alone.
        if (QLatin1String(button) == QLatin1String("btnDel")) ui.Answer(QStringLiteral("您确定要删除单据信息吗！"), true);
        TF_Posxs_Jg* jg = Form(F_Posxs_Jg);
        // Loads the list while the sale is still held; the change made afterwards leaves the row
        // on screen out of date.
        jg->FormActivate();
        ASSERT_EQ(jg->page->CurrentNumber(), held);
        // Another till recalls it first.
        Db().exec(QStringLiteral("update jxc_posxsd set pos_note='x' where gl_djh=?1"), {held});
        // Ends the marking as held without removing the lines, so the checks below can show that
        // neither button touched them.
        if (QLatin1String(button) == QLatin1String("btnSave"))
            jg->btnSaveClick();
        else
            jg->btnDelClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("该挂单已不存在，可能已在其他收银台解挂！"));
        EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
        EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {held}), 1);
        EXPECT_EQ(till->gldjh->text(), own);
        // Marks the sale as held again, so that the second button finds it in the list as the
        // first one did.
        Db().exec(QStringLiteral("update jxc_posxsd set pos_note='gd' where gl_djh=?1"), {held});
    }
}

// Two held sales are from today, one from the day before. The list opens with today's two and is
// narrowed by member or widened to all dates from there.
TEST_F(CounterTest, TheHeldSalesListSearchesMembersAndDeletesOnRequest) {
    const QString walkIn = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    const QString member = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 2, 12.5}},
                                           {.memberCard = QStringLiteral("9001")});
    fx::addHeldSale(QStringLiteral("2024-03-14"), {{QStringLiteral("A"), 1, 12.5}});
    ScriptedUi ui;
    TF_Posxs_Jg* jg = Form(F_Posxs_Jg);
    jg->FormActivate();
    EXPECT_EQ(jg->page->MasterGrid(0)->RowCount(), 2);  // today's
    // "芳" matches part of the member's name and "900" the start of the card number, so each finds
    // the one member sale. An empty key shows both of today's sales, and "张" matches nobody.
    struct {
        const char* key;
        int rows;
    } cases[] = {{"芳", 1}, {"900", 1}, {"", 2}, {"张", 0}};
    for (const auto& c : cases) {
        SetText(jg, QStringLiteral("tkey"), QString::fromUtf8(c.key));
        jg->btnSearch2Click();
        EXPECT_EQ(jg->page->MasterGrid(0)->RowCount(), c.rows) << c.key;
    }
    // The last key, "张", found nothing; it is cleared so that only the period decides the count of
    // three.
    SetText(jg, QStringLiteral("tkey"), QString());
    Click(jg, QStringLiteral("mnuAllTime"));
    EXPECT_EQ(jg->page->MasterGrid(0)->RowCount(), 3);
    jg->page->MasterGrid(0)->Locate(QStringLiteral("gl_djh"), member);
    // Answered No, the deletion leaves all three sales; answered Yes, it removes the head and the
    // lines of the chosen sale and no other.
    ui.Answer(QStringLiteral("您确定要删除单据信息吗！"), false);
    jg->btnDelClick();
    EXPECT_EQ(num("select count(*) from jxc_posxsd"), 3);
    ui.Answer(QStringLiteral("您确定要删除单据信息吗！"), true);
    jg->btnDelClick();
    EXPECT_EQ(num("select count(*) from jxc_posxsd where gl_djh=?1", {member}), 0);
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {member}), 0);
    EXPECT_EQ(jg->page->MasterGrid(0)->RowCount(), 2);
    // Both lists print.
    jg->page->MasterGrid(0)->Locate(QStringLiteral("gl_djh"), walkIn);
    // false prints the list of sales, which contains the number; true prints the goods of the
    // current sale, which is why the walk-in sale with B is selected first.
    jg->printList(false);
    jg->printList(true);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[0].contains(walkIn));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("商品B")));
}

// Opening the till is the step that matters: with cs_poshooktoday at 0, a held sale dated the 14th
// must still be there when the till opens on the 15th.
TEST_F(CounterTest, YesterdaysHeldSalesStayWhenTheTillKeepsThemAll) {
    const QString old = fx::addHeldSale(QStringLiteral("2024-03-14"), {{QStringLiteral("B"), 1, 18.5}});
    Db().exec(QStringLiteral("update jxc_xtcs set cs_poshooktoday=0"));
    openTill();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh from jxc_posxsd")), old);
}

// ---- authorisation, cash in and out

TEST_F(CounterTest, CashInAndOutNeedAnAuthoriserWithTheRightAndRecordHim) {
    addOperator(QStringLiteral("店长"), QStringLiteral("100001"), {}, {}, QStringLiteral("m1"));
    // 丙 gets a valid password but a role without the right, which separates "who are you" from
    // "may you do this".
    addOperator(QStringLiteral("丙"), QStringLiteral("200001"), QStringLiteral("11"), QStringLiteral("0"),
                QStringLiteral("c1"));
    TF_PosMainForm* till = openTill();
    // Queues one login only, so it is called again before each menu entry.
    auto authorise = [](ScriptedUi& ui, const QString& name, const QString& password) {
        ui.Drive(QStringLiteral("TF_Posxs_Login"), [name, password](QDialog& d) {
            SetText(&d, QStringLiteral("comUser"), name);
            SetText(&d, QStringLiteral("tpwd"), password);
            Click(&d, QStringLiteral("btnSave"));
        });
    };
    {
        // A wrong password, then an operator without the right: nothing opens.
        ScriptedUi ui;
        authorise(ui, QStringLiteral("店长"), QStringLiteral("x"));
        menu(till, "N_Rk");
        EXPECT_EQ(ui.LastText(), QStringLiteral("用户密码不正确，请重新输入！"));
        authorise(ui, QStringLiteral("丙"), QStringLiteral("c1"));
        menu(till, "N_Ck");
        EXPECT_EQ(ui.LastText(), QStringLiteral("该用户没有授权权限，请重新选择！"));
        // Neither attempt may leave a record behind or a name in AuthOperatorName, which would
        // otherwise pass for a granted authorisation later.
        EXPECT_EQ(num("select count(*) from jxc_crk"), 0);
        EXPECT_TRUE(AuthOperatorName.isEmpty());
    }
    for (const auto& [entry, amount] : {std::pair{"N_Rk", 50}, std::pair{"N_Ck", 30}}) {
        ScriptedUi ui;
        authorise(ui, QStringLiteral("店长"), QStringLiteral("m1"));
        // No window name is given because the two entries open different dialogs with the same
        // field names; the script takes whichever opens.
        ui.Drive([amount](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("lblSyy")), CurOperatorName);
            Screenshot(&d, d.objectName());
            SetText(&d, QStringLiteral("tje"), QString::number(amount));
            Click(&d, QStringLiteral("btnSave"));
        });
        menu(till, entry);
        // The authorisation holds for a single entry. It is emptied when the window is done, so
        // the next entry needs a new login.
        EXPECT_TRUE(AuthOperatorName.isEmpty());
    }
    // Numbers are a prefix, the date and a counter: RK, 240315, 10001. a_name is the cashier,
    // a_name2 the one who authorised.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,crk_rq,crk_je,crk_flag,a_name,a_name2 from jxc_crk order by id")),
              QStringLiteral("RK24031510001/2024-03-15 10:00:00/50/r/admin/店长 "
                             "CK24031510001/2024-03-15 10:00:00/30/c/admin/店长"));
    // Each prefix counts on its own.
    ScriptedUi ui;
    authorise(ui, QStringLiteral("店长"), QStringLiteral("m1"));
    // Confirmed without an amount, the entry is still recorded and takes the next number. It is
    // RK…10002 although a CK number was given out in between.
    ui.Drive([](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    menu(till, "N_Rk");
    EXPECT_EQ(text("select max(gl_djh) from jxc_crk where crk_flag='r'"), QStringLiteral("RK24031510002"));
}

// ---- returns

class TillReturnTest : public CounterTest {
protected:
    // Adds a member sale of four A at 12.5 × 0.9, 45 in all, for the return tests to take back,
    // together with an operator who can authorise.
    void SetUp() override {
        CounterTest::SetUp();
        // Points follow the rule of one for every full 10; the partial return further down relies
        // on it.
        PointsJfgz = QStringLiteral("1");
        Db().exec(QStringLiteral("update jxc_jfsz set jf_jfgz=1,jf_mfje=10"));
        sale = fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"),
                               {{QStringLiteral("A"), 4, 12.5, QStringLiteral("2024-02-01"), 0.9}},
                               {.memberCard = QStringLiteral("9001")});
        // Written after the sale, so the starting figures are exactly these whatever the sale
        // itself booked: 100 points, 45 spent in 1 purchase and a balance of 40.
        Db().exec(QStringLiteral("update jxc_hyxx set hy_jf=100,hy_zjf=100,hy_zhje=40,hy_zje=45,hy_cs=1"));
        addOperator(QStringLiteral("店长"), QStringLiteral("100001"), {}, {}, QStringLiteral("m1"));
    }
    QString sale;
};

// Three dialogs take part, one inside the other: the login, then the return window, and from its
// save button the refund window. All three scripts are queued before the menu entry starts the
// chain.
TEST_F(TillReturnTest, AMemberSaleIsTakenBackInPartWithTheCardRefundedAndPostedOnce) {
    ASSERT_EQ(num("select pos_yfje from jxc_posxsd where gl_djh=?1", {sale}), 45);
    const double stockBefore = num("select kc_sl from jxc_kcsp where g_sn='A'");
    TF_PosMainForm* till = openTill();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Login"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("退货-柜长授权"));
        SetText(&d, QStringLiteral("comUser"), QStringLiteral("店长"));
        SetText(&d, QStringLiteral("tpwd"), QStringLiteral("m1"));
        Screenshot(&d, QStringLiteral("TF_Posxs_Login"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Drive(QStringLiteral("TF_Posxs_Th"), [&](QDialog& d) {
        auto& th = static_cast<TF_Posxs_Th&>(d);
        EXPECT_EQ(th.Number(), QStringLiteral("XT24031510001"));
        SetText(&d, QStringLiteral("tdjh"), sale);
        // Reads the number just typed and fills the list with what can be returned from that sale.
        th.loadSale();
        EXPECT_EQ(Text(&d, QStringLiteral("lblHybh")), QStringLiteral("9001"));
        ASSERT_EQ(th.cxGrid->RowCount(), 1);
        th.cxGrid->SetCurrentRow(0);
        th.btnSlClick();
        // Three of the four at 11.25 each make 33.75, stored unrounded on the return's line.
        th.txsl->SetValue(3);
        th.btnSaveSlClick();
        EXPECT_EQ(num("select th_zje from jxc_xsthsp where gl_djh=?1", {th.Number()}), 33.75);
        th.cxGrid->SetCurrentRow(0);
        th.btnSlClick();
        // Asking for 4 is refused once the line stands at 3, although the sale had four. This
        // refusal and the one for 0 leave the line at 3, as the posted rows show later.
        th.txsl->SetValue(4);
        th.btnSaveSlClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("退货数量不能大于销售数量！"));
        th.txsl->SetValue(0);
        th.btnSaveSlClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("数量必须大于0！"));
        // A refused quantity keeps the panel open, so it is hidden here by hand.
        th.RzPanel_Sl->hide();
        Screenshot(&d, QStringLiteral("TF_Posxs_Th"));
        // Opens the refund window, whose script is queued further down; the posting is complete
        // when this call returns.
        th.btnSaveClick();
        // The window starts over with the next number.
        EXPECT_EQ(th.Number(), QStringLiteral("XT24031510002"));
        EXPECT_EQ(th.cxGrid->RowCount(), 0);
        // What is left of the sale can be taken back later: the one of A not returned.
        SetText(&d, QStringLiteral("tdjh"), sale);
        th.loadSale();
        // th_sl is what may still come back, 4 − 3 = 1, and th_zhje is the quantity originally
        // sold, 4.
        EXPECT_EQ(RowsText(QStringLiteral("select g_sn,th_sl,th_zhje from jxc_xsthsp where gl_djh=") +
                           SqlQuote(th.Number())),
                  QStringLiteral("A/1/4"));
        // The remaining line is deleted because the window asks a question when it is closed with
        // lines in the list.
        ui.Answer(QStringLiteral("您确定要删除该商品信息吗！"), true);
        th.cxGrid->SetCurrentRow(0);
        th.btnDelClick();
        EXPECT_EQ(th.cxGrid->RowCount(), 0);
    });
    ui.Drive(QStringLiteral("TF_Posxs_Thje"), [](QDialog& d) {
        auto& je = static_cast<TF_Posxs_Thje&>(d);
        Screenshot(&d, QStringLiteral("TF_Posxs_Thje"));
        // The amount due is 33.75 rounded up to one decimal, so the customer gets 33.8.
        EXPECT_EQ(je.tenders->Due(), 33.8);
        EXPECT_TRUE(je.tczk->isEnabled());
        // The card refunds at most the total.
        SetText(&d, QStringLiteral("tczk"), QStringLiteral("50"));
        EXPECT_EQ(je.tczk->Value(), 33.8);
        // 20 on the card and 13.7 in cash come to 33.7, which is 0.1 short, so the first save is
        // refused and the dialog stays open. With 13.8 the sum is exactly 33.8 and there is no
        // change.
        SetText(&d, QStringLiteral("tczk"), QStringLiteral("20"));
        je.tenders->tXj->SetValue(13.7);
        Click(&d, QStringLiteral("btnSave"));
        je.tenders->tXj->SetValue(13.8);
        EXPECT_EQ(je.tenders->Change(), 0);
        Click(&d, QStringLiteral("btnSave"));
    });
    menu(till, "N_Th");
    EXPECT_TRUE(ui.Texts().contains(QStringLiteral("付款金额不足，不能保存！")));
    const QString xt = QStringLiteral("XT24031510001");
    // A return is posted like a sale with negative figures. The line keeps the exact −33.75; only
    // the head carries the rounded amount.
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,pos_sl,pos_zje from jxc_posxssp where gl_djh='XT24031510001'")),
              QStringLiteral("A/-3/-33.75"));
    // The discount taken back is 3 × 12.5 − 33.75 = 3.75. The refund splits into −20 on the card
    // and −13.8 in cash.
    EXPECT_EQ(RowsText(QStringLiteral("select pos_yfje,pos_sfje,pos_yhzkje,pos_czk,pos_xj,pos_zlje,hy_sn from "
                                      "jxc_posxsd where gl_djh='XT24031510001'")),
              QStringLiteral("-33.8/-33.8/-3.75/-20/-13.8/0/100002"));
    EXPECT_EQ(RowsText(QStringLiteral("select th_yfje,th_status,pos_czk from jxc_xsthd where gl_djh='XT24031510001'")),
              QStringLiteral("-33.8/1/-20"));
    // The refund of 33.8 costs three points (100 to 97), lowers the spending from 45 to 11.2 and
    // the purchase count from 1 to 0, and the 20 put on the card raises the balance from 40 to 60.
    EXPECT_EQ(RowsText(QStringLiteral("select hy_jf,hy_zje,hy_cs,hy_zhje from jxc_hyxx where hy_sn='100002'")),
              QStringLiteral("97/11.2/0/60"));
    EXPECT_EQ(RowsText(QStringLiteral("select gl_sl,gl_fdmc from jxc_goodslist where gl_djh='XT24031510001'")),
              QStringLiteral("-3/99"));
    // Goods and cash move in opposite directions: stock rises by the three returned, the cash book
    // falls by the 13.8 paid out.
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='A'"), stockBefore + 3);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {xt}), -13.8);
    // The original sale is marked as returned and points to the return that did it.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_th,ls_fdmc from jxc_lsxsd where gl_djh=") + SqlQuote(sale)),
              QStringLiteral("1/") + xt);
    // Exactly one log entry names the authoriser and the return, which also shows that the refused
    // first save logged nothing.
    EXPECT_EQ(num("select count(*) from jxc_log where log_note=?1",
                  {QStringLiteral("柜长店长授权退货") + xt}),
              1);
    EXPECT_TRUE(AuthOperatorName.isEmpty());
}

// With a sale loaded, Up and Down choose the line from the sale number field as from the
// filter field; the quantity panel, its refusal and the delete question hand the focus back
// to the field it came from.
TEST_F(TillReturnTest, TheArrowsChooseTheLineAndTheFocusComesBackAfterEachPanelAndQuestion) {
    const QString two = fx::addTillSale(QStringLiteral("2024-03-15 09:30:00"),
                                        {{QStringLiteral("A"), 2, 12.5}, {QStringLiteral("B"), 3, 18.5}});
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    th->show();
    // Key presses go to the focused widget, so the window has to be visible and active and its
    // pending events handled before any focus check means something.
    th->activateWindow();
    ProcessEvents();
    SetText(th, QStringLiteral("tdjh"), two);
    th->loadSale();
    ASSERT_EQ(th->cxGrid->RowCount(), 2);
    // The focus widget is looked up at every key press, because the focus moves between the field
    // and the quantity panel.
    const auto key = [th](Qt::Key k) { QTest::keyClick(th->focusWidget(), k); };
    const auto current = [th] { return th->cxGrid->CurrentText(QStringLiteral("g_sn")); };
    for (QLineEdit* field : {th->tdjh, th->tfilter}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        // Back to the first line, A, so both fields start from the same place.
        th->cxGrid->SetCurrentRow(th->cxGrid->Rows().front());
        key(Qt::Key_Down);
        EXPECT_EQ(current(), QStringLiteral("B"));
        // On the last line Down does nothing; the selection neither wraps nor leaves the list.
        key(Qt::Key_Down);
        EXPECT_EQ(current(), QStringLiteral("B"));
        key(Qt::Key_Up);
        EXPECT_EQ(current(), QStringLiteral("A"));
        EXPECT_EQ(th->focusWidget(), field);

        // The panel left with Esc, and after a refused and a taken quantity.
        key(Qt::Key_F4);
        ASSERT_FALSE(th->RzPanel_Sl->isHidden());
        EXPECT_EQ(th->focusWidget(), th->txsl);
        key(Qt::Key_Escape);
        EXPECT_TRUE(th->RzPanel_Sl->isHidden());
        EXPECT_EQ(th->focusWidget(), field);
        key(Qt::Key_F4);
        // Nine is more than the two sold. The refusal keeps the panel open with the focus in the
        // quantity, so the cashier can correct it at once.
        th->txsl->SetValue(9);
        key(Qt::Key_F7);
        EXPECT_EQ(ui.LastText(), QStringLiteral("退货数量不能大于销售数量！"));
        EXPECT_EQ(th->focusWidget(), th->txsl);
        th->txsl->SetValue(1);
        key(Qt::Key_F7);
        EXPECT_TRUE(th->RzPanel_Sl->isHidden());
        EXPECT_EQ(th->focusWidget(), field);
        // The list has been refreshed by the new quantity, yet the same line stays selected.
        EXPECT_EQ(current(), QStringLiteral("A"));

        // The delete question answered No, then the refund dialog left.
        ui.Answer(QStringLiteral("您确定要删除该商品信息吗！"), false);
        // F3 asks before deleting; answered No, both lines remain.
        key(Qt::Key_F3);
        EXPECT_EQ(th->cxGrid->RowCount(), 2);
        EXPECT_EQ(th->focusWidget(), field);
        ui.Drive(QStringLiteral("TF_Posxs_Thje"), [](QDialog& d) { Click(&d, QStringLiteral("btnExit")); });
        // The refund dialog is left without confirming, which posts nothing, so the lines are
        // still there for the second field.
        th->btnSaveClick();
        EXPECT_EQ(th->focusWidget(), field);
    }
    // Hidden rather than closed, because closing with lines in the list raises the question
    // whether to return them.
    th->hide();
}

// A weighed quantity reads as the till showed it on the sale, with the scale's decimals; a
// counted one in the quantity format.
TEST_F(TillReturnTest, WeighedQuantitiesShowTheScalesDecimals) {
    // Three decimals for weighed goods, so 1.234 must appear in full instead of being cut to the
    // ordinary quantity format.
    Db().exec(QStringLiteral("update jxc_poscs set pos_zlws=3"));
    const QString weighed = fx::addTillSale(QStringLiteral("2024-03-15 09:30:00"),
                                            {{QStringLiteral("A"), 1.234, 12.5}, {QStringLiteral("B"), 2, 18.5}});
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    th->show();
    SetText(th, QStringLiteral("tdjh"), weighed);
    th->loadSale();
    ASSERT_EQ(th->cxGrid->RowCount(), 2);
    QStringList shown;
    for (int row : th->cxGrid->Rows())
        shown << th->cxGrid->Text(row, QStringLiteral("g_sn")) + QLatin1Char(' ') +
                     th->cxGrid->DisplayText(row, QStringLiteral("th_zhje")) + QLatin1Char(' ') +
                     th->cxGrid->DisplayText(row, QStringLiteral("th_sl"));
    // The first figure is the quantity sold, the second the one to return. B is compared through
    // FormatQty, so the check holds for whatever quantity format is set.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A 1.234 1.234"),
                                  QStringLiteral("B ") + FormatQty(2) + QLatin1Char(' ') + FormatQty(2)}));
    Screenshot(th, QStringLiteral("TF_Posxs_Th_weighed"));
    // Lines are still loaded, so closing asks; No closes the window without a return.
    ui.AnswerCancel(QStringLiteral("列表中有退货商品，是否退货？"), AskResult::No);
    th->close();
}

TEST_F(TillReturnTest, UnknownHeldAndWalkInSalesLoadAsTheyShould) {
    const QString held = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    const QString walkIn = fx::addTillSale(QStringLiteral("2024-03-15 09:30:00"), {{QStringLiteral("B"), 2, 18.5}});
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    // A number that does not exist and a sale that is only held get the same answer, since a held
    // sale was never paid. The field is emptied for the next attempt.
    for (const QString& number : {QStringLiteral("XS0"), held}) {
        SetText(th, QStringLiteral("tdjh"), number);
        th->loadSale();
        EXPECT_EQ(ui.LastText(), QStringLiteral("该销售单不存在！")) << number.toStdString();
        EXPECT_TRUE(th->tdjh->text().isEmpty());
    }
    SetText(th, QStringLiteral("tdjh"), walkIn);
    th->loadSale();
    EXPECT_EQ(th->cxGrid->RowCount(), 1);
    // A walk-in sale refunds no stored value.
    ui.Drive(QStringLiteral("TF_Posxs_Thje"), [](QDialog& d) {
        // Without a member there is no card to refund to, so that field is disabled and only the
        // other tenders remain.
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tczk"))->isEnabled());
        Click(&d, QStringLiteral("btnExit"));
    });
    th->btnSaveClick();
    // Left without confirming: nothing written, the lines stay.
    EXPECT_EQ(num("select count(*) from jxc_xsthd"), 0);
    EXPECT_EQ(th->cxGrid->RowCount(), 1);
    // Closing with lines: No drops them.
    ui.AnswerCancel(QStringLiteral("列表中有退货商品，是否退货？"), AskResult::No);
    // The answer No lets the window close and removes the pending lines from jxc_xsthsp; the head
    // table was never written.
    EXPECT_TRUE(th->FormCloseQuery());
    EXPECT_EQ(num("select count(*) from jxc_xsthsp"), 0);
}

// The check made when a sale is loaded is not enough, since another till may return it while the
// list is open. Saving has to check again and write either everything or nothing.
TEST_F(TillReturnTest, ASaleTakenBackElsewhereMeanwhileIsRefusedAtSavingAndNothingIsWritten) {
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    SetText(th, QStringLiteral("tdjh"), sale);
    th->loadSale();
    ASSERT_EQ(th->cxGrid->RowCount(), 1);
    // Marks the sale after its lines were loaded, as a return at another till would.
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_th=1,ls_fdmc='XT24031500009' where gl_djh=?1"), {sale});
    ui.Drive(QStringLiteral("TF_Posxs_Thje"), [](QDialog& d) {
        // Printing is switched on, so the empty print list further down shows that a refused
        // return prints no receipt.
        SetText(&d, QStringLiteral("chkPrint"), QStringLiteral("1"));
        Click(&d, QStringLiteral("btnSave"));
    });
    th->btnSaveClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("该销售单已经退货，不能重复退货！"));
    // The entries are placed after "from" as they stand, so some bring their own where clause to
    // look only at return documents.
    for (const char* table : {"jxc_xsthd", "jxc_xjyh where gl_djh like 'XT%'", "jxc_goodslist where gl_djh like 'XT%'"})
        EXPECT_EQ(num(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(num("select count(*) from jxc_posxsd where gl_djh like 'XT%'"), 0);
    EXPECT_EQ(num("select hy_zhje from jxc_hyxx where hy_sn='100002'"), 40);
    // The lines stay in the window after the refusal, which is what lets the second attempt go
    // through without loading the sale again.
    EXPECT_EQ(th->cxGrid->RowCount(), 1);
    EXPECT_TRUE(printed.isEmpty());
    // Once the mark is gone the same lines are refunded and the receipt printed as a return.
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_th=0,ls_fdmc='' where gl_djh=?1"), {sale});
    ui.Drive(QStringLiteral("TF_Posxs_Thje"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    th->btnSaveClick();
    // The whole sale this time: 4 × 11.25 = 45, with nothing to round.
    EXPECT_EQ(num("select pos_yfje from jxc_posxsd where gl_djh like 'XT%'"), -45);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("商品A")));
}

TEST_F(TillReturnTest, TheSalePickerListsTheMonthAndHandsTheSaleOver) {
    // Last month's sale is outside the period; a sale whose salesman record is gone is not.
    fx::addTillSale(QStringLiteral("2024-02-28 09:40:00"), {{QStringLiteral("B"), 1, 18.5}});
    const QString gone = fx::addTillSale(QStringLiteral("2024-03-15 09:40:00"), {{QStringLiteral("B"), 1, 18.5}});
    // Points the sale at a salesman who does not exist. It must still be listed, so a missing
    // salesman record may not drop the sale from the result.
    Db().exec(QStringLiteral("update jxc_posxsd set u_sn='GONE' where gl_djh=?1"), {gone});
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_ThImport"), [&](QDialog& d) {
        auto& pick = static_cast<TF_Posxs_ThImport&>(d);
        Screenshot(&d, QStringLiteral("TF_Posxs_ThImport"));
        // The member sale from SetUp and the one with the missing salesman, both from March.
        EXPECT_EQ(pick.page->MasterGrid(0)->RowCount(), 2);
        // 王 is part of the member's name, so only his sale is left and becomes the current one
        // that btnSave hands over.
        SetText(&d, QStringLiteral("tkey"), QStringLiteral("王"));
        pick.page->Search();
        EXPECT_EQ(pick.page->MasterGrid(0)->RowCount(), 1);
        EXPECT_EQ(pick.page->DetailGrid(0)->RowCount(), 1);
        Click(&d, QStringLiteral("btnSave"));
    });
    th->btnFindClick();
    // The picker fills in the number and loads the lines as well, without a separate loadSale.
    EXPECT_EQ(th->tdjh->text(), sale);
    EXPECT_EQ(th->cxGrid->RowCount(), 1);
}

// The total is rounded up in the customer's favour: 10.01 without decimals becomes 11, 10.04 with
// one decimal 10.1. An amount that already fits, such as 10 or 12, is not raised. The result is
// text without trailing zeros.
TEST(TillRefundTotal, RoundsUpToTheCheckoutDecimals) {
    struct {
        double total;
        const char* decimals;
        const char* refund;
    } cases[] = {{10.01, "0", "11"}, {10.005, "2", "10.01"}, {10.04, "1", "10.1"},
                 {10, "1", "10"},    {33.75, "1", "33.8"},   {12, "0", "12"}};
    for (const auto& c : cases)
        EXPECT_EQ(TillRefundTotal(c.total, QString::fromLatin1(c.decimals)), QString::fromLatin1(c.refund))
            << c.total << " " << c.decimals;
}

// ---- shift handover

TEST_F(CounterTest, TheHandoverCountsWhatChangedHandsAndRecordsTheShift) {
    CurOperatorName = QStringLiteral("甲");
    const fx::TillSaleOptions ja{.cashier = QStringLiteral("甲")};
    fx::addTillSale(QStringLiteral("2024-03-14 21:00:00"), {{QStringLiteral("B"), 1, 100}}, ja);
    fx::TillSaleOptions card = ja;
    // Paid entirely from the member's stored value: it counts as sales but brings no cash into the
    // drawer.
    card.memberCard = QStringLiteral("9001");
    card.storedValue = 40;
    fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 1, 40}}, card);
    // Another cashier's sale and one before the shift count nowhere.
    fx::addTillSale(QStringLiteral("2024-03-15 09:10:00"), {{QStringLiteral("B"), 1, 7}},
                    {.cashier = QStringLiteral("乙")});
    fx::addTillSale(QStringLiteral("2024-03-14 19:00:00"), {{QStringLiteral("B"), 1, 9}}, ja);
    fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 15}}, ja);
    // A sale of before the shift taken back in it, in cash.
    const QString earlier = fx::addTillSale(QStringLiteral("2024-03-14 18:00:00"), {{QStringLiteral("B"), 1, 20}}, ja);
    // What counts is the time of the return, not that of the sale: the 20 sold at 18:00 is outside
    // the shift, while its return at 09:20 is inside.
    fx::addTillReturn(QStringLiteral("2024-03-15 09:20:00"), earlier, {1}, {.cashier = ja.cashier});
    Db().exec(QStringLiteral("insert into jxc_crk (gl_djh,crk_rq,crk_je,crk_flag,a_name) values "
                             "('RK24031510001','2024-03-15 08:00:00',50,'r','甲'),"
                             "('CK24031510001','2024-03-15 09:40:00',30,'c','甲')"));
    Db().exec(QStringLiteral("insert into jxc_hyxf (gl_djh,hy_sn,xf_rq,xf_je,xf_xj,xf_xyk,xf_wxje,xf_zfbje,xf_zlje,"
                             "a_name) values ('CZ1','100002','2024-03-15 09:50:00',200,200,0,0,0,0,'甲')"));
    Db().exec(QStringLiteral("update jxc_posprint set pp_kd='0',pp_bzxx=0"));
    ScriptedUi ui;
    TF_Posxs_Hb* hb = Form(F_Posxs_Hb);
    hb->show();
    ProcessEvents();
    hb->tdate1->setDate(QDate(2024, 3, 14));
    hb->ttime1->setTime(QTime(20, 0));
    hb->tdate2->setDate(QDate(2024, 3, 15));
    hb->ttime2->setTime(QTime(18, 0));
    hb->btnCountClick();
    // Sales are 100 + 40 = 140, of which 100 in cash. The cash expected is 100 − 20 returned + 50
    // in − 30 out + 200 topped up = 300; the 40 from stored value stays out of it.
    const std::pair<const char*, const char*> shown[] = {
        {"jb_xsje", "140"}, {"jb_xjje", "100"}, {"jb_czkje", "40"},  {"jb_thje", "-20"},
        {"jb_rkje", "50"},  {"jb_ckje", "30"},  {"jb_xfje", "200"}, {"jb_yjje", "300"}};
    for (const auto& [field, value] : shown)
        EXPECT_EQ(hb->figures.value(QString::fromLatin1(field))->text(), QString::fromLatin1(value)) << field;
    // The amount handed in is proposed as the expected 300, and the cashier overwrites it if the
    // drawer differs.
    EXPECT_EQ(hb->tsjje->Value(), 300);
    Screenshot(hb, QStringLiteral("TF_Posxs_Hb"));
    // Less handed in than expected is accepted; both are stored.
    hb->tsjje->SetValue(290);
    // The blanks around the note are there to be removed: the stored text is "少 10".
    SetText(hb, QStringLiteral("tnote"), QStringLiteral(" 少 10 "));
    SetText(hb, QStringLiteral("chkPrint"), QStringLiteral("1"));
    // Answered No, nothing is stored, and the figures on screen remain for the second attempt.
    ui.Answer(QStringLiteral("您确认要换班吗？"), false);
    hb->btnSaveClick();
    EXPECT_EQ(num("select count(*) from jxc_poshb"), 0);
    // Emptied first, so the "1" checked below can only come from the confirmed handover.
    RunMode.clear();
    ui.Answer(QStringLiteral("您确认要换班吗？"), true);
    hb->btnSaveClick();
    EXPECT_EQ(RowsText(QStringLiteral("select a_name,jb_begintime,jb_endtime,jb_xsje,jb_thje,jb_yjje,jb_sjje,jb_note "
                                      "from jxc_poshb")),
              QStringLiteral("甲/2024-03-14 20:00:00/2024-03-15 18:00:00/140/-20/300/290/少 10"));
    EXPECT_EQ(RunMode, QStringLiteral("1"));
    RunMode.clear();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("交班小票")));
    EXPECT_TRUE(printed[0].contains(QStringLiteral("300")));
    // The second page lists it and prints it again.
    hb->pages->setCurrentIndex(1);
    EXPECT_EQ(hb->Q_Poshb.RecordCount(), 1);
    EXPECT_EQ(hb->cxGrid->RowCount(), 1);
    hb->cxGrid->SetCurrentRow(0);
    hb->btnViewClick();
    EXPECT_EQ(printed.size(), 2);
    hb->hide();
}

// The record must be consistent in itself: its figures belong to the times it names, even if the
// cashier changed the times after counting.
TEST_F(CounterTest, ConfirmingStoresTheFiguresOfTheTimesShownAndTheAmountTyped) {
    fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 1, 100}});
    fx::addTillSale(QStringLiteral("2024-03-15 09:30:00"), {{QStringLiteral("B"), 1, 50}});
    ScriptedUi ui;
    TF_Posxs_Hb* hb = Form(F_Posxs_Hb);
    hb->FormActivate();
    hb->tdate1->setDate(QDate(2024, 3, 15));
    hb->ttime1->setTime(QTime(8, 0));
    hb->btnCountClick();
    // The end is left as the window proposed it, which takes in both sales: 100 + 50.
    EXPECT_EQ(hb->figures.value(QStringLiteral("jb_yjje"))->text(), QStringLiteral("150"));
    hb->tsjje->SetValue(120);
    // The end moved back without recounting: the record holds the figures of the times it names.
    hb->ttime2->setTime(QTime(9, 10));
    // Saving counts again up to 09:10, so only the 100 sold at 09:00 remains and the expected
    // amount falls from 150 to 100. The 120 typed by hand is a fact about the drawer and is kept.
    ui.Answer(QStringLiteral("您确认要换班吗？"), true);
    hb->btnSaveClick();
    EXPECT_EQ(RowsText(QStringLiteral("select jb_endtime,jb_xsje,jb_yjje,jb_sjje from jxc_poshb")),
              QStringLiteral("2024-03-15 09:10:00/100/100/120"));
    // A confirmed handover sets RunMode, and CounterTest's TearDown does not clear it.
    RunMode.clear();
}

TEST_F(CounterTest, TheHandoverReceiptFollowsThePaperWidthAndThePreviewSetting) {
    // The figures may all be zero: the receipt only needs a stored record whose id can be passed
    // on.
    const qint64 id = SaveShiftHandover(QStringLiteral("admin"), QStringLiteral("2024-03-15 08:00:00"),
                                        QStringLiteral("2024-03-15 10:00:00"), ShiftFigures{}, 0, QString());
    struct {
        const char* kd;
        int preview;
        const char* tpl;
    } cases[] = {{"0", 0, "jbxp58.fr3"}, {"1", 0, "jbxp.fr3"}, {"1", 1, "jbxp.fr3"}};
    for (const auto& c : cases) {
        // pp_kd chooses the paper: 0 takes the narrow template jbxp58.fr3, 1 takes jbxp.fr3.
        // pp_bzxx decides between preview and printing and has no effect on the template.
        Db().exec(QStringLiteral("update jxc_posprint set pp_kd=?1,pp_bzxx=?2"), {QString::fromLatin1(c.kd), c.preview});
        QString file;
        bool previewed = false;
        // Takes the place of the printer and notes which report arrived. It is set anew in every
        // round because it writes to variables that live for one round only.
        SetTillReceiptOutput([&](report::Report& r, int, bool preview) {
            file = QFileInfo(r.FileName()).fileName();
            previewed = preview;
        });
        TF_Posxs_Hb::PrintHandover(id);
        EXPECT_EQ(file, QString::fromLatin1(c.tpl)) << c.kd;
        EXPECT_EQ(previewed, c.preview == 1) << c.kd;
    }
}

// Without any document the figures read "0" and not blank, so the window can be opened and read
// before the first sale.
TEST_F(CounterTest, AnEmptyShiftHandsInNothing) {
    TF_Posxs_Hb* hb = Form(F_Posxs_Hb);
    hb->FormActivate();
    EXPECT_EQ(hb->figures.value(QStringLiteral("jb_yjje"))->text(), QStringLiteral("0"));
    EXPECT_EQ(hb->figures.value(QStringLiteral("jb_xsje"))->text(), QStringLiteral("0"));
    // The administrator sees every operator's handovers.
    EXPECT_EQ(Text(hb, QStringLiteral("comUser")), QStringLiteral("admin"));
    EXPECT_EQ(Child<QComboBox>(hb, QStringLiteral("comUser"))->itemText(0), QStringLiteral("所有操作员"));
    // Any other role sees only his own.
    const QString role = CurRoleSn;
    // The role is read when the window is activated, so it is changed only around that one call
    // and put back before the checks.
    CurRoleSn = QStringLiteral("200001");
    hb->FormActivate();
    CurRoleSn = role;
    // The entry for all operators is gone as well, which leaves just the cashier himself in the
    // list.
    EXPECT_EQ(Child<QComboBox>(hb, QStringLiteral("comUser"))->count(), 1);
    EXPECT_EQ(Text(hb, QStringLiteral("comUser")), CurOperatorName);
}

// Only the two sold on the 15th count; the five of the day before are outside the period and the
// held one has not been sold.
TEST_F(CounterTest, TheCashiersGoodsListSumsSalesAndReturnsOfThePeriod) {
    fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 2, 18.5}});
    fx::addTillSale(QStringLiteral("2024-03-14 09:00:00"), {{QStringLiteral("B"), 5, 18.5}});
    fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    TF_Posxs_Syymx* f = Form(F_Posxs_Syymx);
    f->show();
    ProcessEvents();
    Screenshot(f, QStringLiteral("TF_Posxs_Syymx"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("打印当前收银员“admin”明细"));
    ASSERT_EQ(f->cxGrid->RowCount(), 1);
    EXPECT_EQ(f->cxGrid->Text(0, QStringLiteral("sl")), QStringLiteral("2"));
    f->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("商品B")));
}

// ---- reprint

TEST_F(CounterTest, TheReprintListsTodaysPaidDocumentsNewestFirst) {
    fx::addTillSale(QStringLiteral("2024-03-14 09:00:00"), {{QStringLiteral("B"), 1, 18.5}});
    const QString first = fx::addTillSale(QStringLiteral("2024-03-15 08:00:00"), {{QStringLiteral("B"), 1, 18.5}});
    const QString second = fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("A"), 1, 12.5}},
                                           {.cashier = QStringLiteral("乙")});
    fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    TF_Posxs_Dyxp* f = Form(F_Posxs_Dyxp);
    f->show();
    ProcessEvents();
    Screenshot(f, QStringLiteral("TF_Posxs_Dyxp"));
    ASSERT_EQ(f->page->MasterGrid(0)->RowCount(), 2);
    EXPECT_EQ(f->page->CurrentNumber(), second);
    EXPECT_EQ(f->page->DetailGrid(0)->RowCount(), 1);
    // Selects the older of the two, so the printed receipt with B shows that the chosen row is
    // printed and not simply the newest.
    f->page->MasterGrid(0)->SetCurrentRow(1);
    EXPECT_EQ(f->page->CurrentNumber(), first);
    f->btnPrintClick();
    f->hide();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("商品B")));
}

// ---- gifts with a sale

TEST_F(CounterTest, GiftsGoWithAPaidSaleOnceAndLowerTheGiftStock) {
    Db().exec(QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name,zp_jm,zp_sl,zp_jf) values ('Z001','保温杯','BWB',10,0)"));
    const QString sale = fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 1, 18.5}});
    const QString held = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    ScriptedUi ui;
    TF_Zszp* f = Form(F_Zszp);
    f->show();
    ProcessEvents();
    // A held sale and an unknown number are both refused and the field is emptied, since gifts
    // need a paid sale.
    for (const QString& number : {held, QStringLiteral("XS9")}) {
        SetText(f, QStringLiteral("txsdh"), number);
        f->checkSale();
        EXPECT_EQ(ui.LastText(), QStringLiteral("该销售单据不存在！"));
        EXPECT_TRUE(f->txsdh->text().isEmpty());
    }
    SetText(f, QStringLiteral("txsdh"), sale);
    f->checkSale();
    EXPECT_EQ(f->lblXfje->text(), QStringLiteral("18.5"));
    // The gift is found by its number and by its short code in either case, so "bwb" matches BWB.
    // Adding it twice makes two lines rather than one with two pieces, and the unknown Z9 adds
    // none.
    for (const char* code : {"Z001", "bwb", "Z9"}) {
        SetText(f, QStringLiteral("tzpbh"), QString::fromLatin1(code));
        f->addGift();
    }
    EXPECT_EQ(ui.LastText(), QStringLiteral("没有该赠品信息,请重新你输入赠品编号！"));
    ASSERT_EQ(f->cxGrid->RowCount(), 2);
    f->cxGrid->SetCurrentRow(0);
    f->btnSlClick();
    f->txsl->SetValue(3);
    f->btnSaveSlClick();
    Screenshot(f, QStringLiteral("TF_Zszp"));
    // Read before saving, because the window moves on to the next number afterwards.
    const QString number = f->Number();
    f->btnSaveClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("赠品赠送完成！"));
    // Line one was raised to 3 and line two stayed at 1, so zp_sl is 4 pieces, and zp_zl is 2, the
    // number of lines. The gift stock falls from 10 to 6 accordingly.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,gl_xsdjh,zp_zsrq,zp_sl,zp_zl,zp_note from jxc_zsd")),
              QStringLiteral("ZS24031510001/") + sale + QStringLiteral("/2024-03-15/4/2/赠送"));
    EXPECT_EQ(number, QStringLiteral("ZS24031510001"));
    EXPECT_EQ(num("select zp_sl from jxc_zpxx where zp_sn='Z001'"), 6);
    EXPECT_NE(f->Number(), number);
    SetText(f, QStringLiteral("txsdh"), sale);
    f->checkSale();
    EXPECT_EQ(ui.LastText(), QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！"));
    // Unlike an unknown number, one that already had its gifts stays in the field after the
    // refusal.
    EXPECT_EQ(f->txsdh->text(), sale);
    f->hide();
}

// The sale passes the check when its number is entered and fails it when saving, because gifts
// were recorded for it in between.
TEST_F(CounterTest, SavingGiftsChecksTheSaleAgainAndClosingDropsTheLines) {
    Db().exec(QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name,zp_jm,zp_sl,zp_jf) values ('Z001','保温杯','BWB',10,0)"));
    const QString sale = fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 1, 18.5}});
    ScriptedUi ui;
    TF_Zszp* f = Form(F_Zszp);
    f->FormActivate();
    SetText(f, QStringLiteral("txsdh"), sale);
    f->checkSale();
    SetText(f, QStringLiteral("tzpbh"), QStringLiteral("Z001"));
    f->addGift();
    // Another till gave gifts with the sale meanwhile.
    Db().exec(QStringLiteral("insert into jxc_zsd (gl_djh,gl_xsdjh,zp_sl,zp_zl) values ('ZS0',?1,1,1)"), {sale});
    f->btnSaveClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！"));
    // The refused save takes nothing from the stock, and the only gift document is the one from
    // the other till.
    EXPECT_EQ(num("select zp_sl from jxc_zpxx where zp_sn='Z001'"), 10);
    EXPECT_EQ(num("select count(*) from jxc_zsd"), 1);
    // Unsaved lines live in jxc_zszp while the window is open, so closing has to delete them.
    f->FormClose();
    EXPECT_EQ(num("select count(*) from jxc_zszp"), 0);
}

// Leaves a picture of the dialog with a card number filled in. It is left through btnExit, so no
// member is chosen and no password is needed.
TEST_F(CounterTest, TheMemberDialogLooksRight) {
    TF_PosMainForm* till = tillWithLines();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_SeleHy"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tbh"), QStringLiteral("9001"));
        Screenshot(&d, QStringLiteral("TF_Posxs_SeleHy"));
        Click(&d, QStringLiteral("btnExit"));
    });
    till->posHy();
}

}  // namespace
