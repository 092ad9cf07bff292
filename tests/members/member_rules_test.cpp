// The member desk's refusals and the rules where it deliberately differs from a naive
// reading: what clearing, modifying, deleting and the searches touch.
#include "common/clock.h"
#include "common/operator_password.h"
#include "common/ui/data_grid.h"
#include "member_fixture.h"
#include "members/card_dialogs.h"
#include "members/card_settings_form.h"
#include "members/charge_form.h"
#include "members/member_credit.h"
#include "members/member_edit_form.h"
#include "members/member_picker.h"
#include "members/member_register_form.h"
#include "members/points_redemption.h"
#include "members/redemption_form.h"
#include "members/top_up_form.h"
#include "members/transfer_form.h"

#include <QFile>
#include <QLabel>

namespace {

// Seeds members straight into jxc_hyxx instead of through the edit window, so a test sets balance,
// points and password exactly and no deposit, charge window or message gets in the way. The
// register is then driven through its handlers, mostly without being shown, and the outcome is
// read back from the tables.
class MemberRulesTest : public MemberTest {
protected:
    // A member row as the import writes it (password as typed).
    QString member(const QString& card, double balance = 0, double points = 0, const QString& password = {}) {
        // The number follows the row count, so it is unique as long as no member is deleted before
        // another is added. The posting fixture already holds member 100001, so the first call
        // gives 100001 + 1 = 100002 and the second 100003.
        const QString sn = QString::number(
            100001 + static_cast<int>(fx::num(QStringLiteral("select count(*) from jxc_hyxx"))));
        // ?5 is bound twice, so current and total points start equal; a test that must tell them
        // apart updates hy_zjf afterwards. Scheme 100002 matters wherever money is credited,
        // because it multiplies by 1.25. The mobile is 139 plus the card, so card 3002 has
        // 1393002.
        Db().exec(
            QStringLiteral(
                "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_jm,hy_status,hl_sn,hh_sn,hy_mm,hy_jf,hy_zjf,"
                "hy_zhje,hy_zje,hy_sj,hy_sr,hy_mobile,hy_address,hy_tele) values "
                "(?1,?2,?3,'',1,'100001','100002',?4,?5,?5,?6,0,1,'1990-06-01',?7,'','')"),
            {sn, card, QStringLiteral("会员") + card, password, points, balance,
             QStringLiteral("139") + card});
        return sn;
    }
    // Runs the activation handler by hand because the window is not shown here. Tests insert their
    // members before this call and move to a row with Locate afterwards, since the handlers work
    // on the current row.
    TF_Hygl* openRegister() {
        TF_Hygl* reg = Form(F_Hygl);
        reg->FormActivate();
        return reg;
    }
};

// Runs a table of refused actions against one set of data. A case passes when its refusal text was
// shown and a dump of the tables before and after shows no difference apart from hy_chk.
TEST_F(MemberRulesTest, RefusalsLeaveEverythingAsItWas) {
    // The two members are chosen for their opposite lacks: rich has money and a password, so
    // deleting it or mistyping the password is refused; poor has neither money nor points, so a
    // transfer or a gift is refused. Card 7002 also serves as the number already taken.
    const QString rich = member(QStringLiteral("7001"), 50, 5, QStringLiteral("abc"));
    const QString poor = member(QStringLiteral("7002"), 0, 0);
    fx::addGoods(QStringLiteral("90000002"), QStringLiteral("雨伞"), 3);
    // The gift costs 10 points and one piece is put on the shelf below, so the refusal for card
    // 7002 with its 0 points comes from the points and not from the stock.
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=10 where g_sn='90000002'"));
    Db().exec(
        QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                       "('90000002','100001',1,1,3,0)"));
    // A scheme of kind 2 has to exist already, or the case that tries to add a second
    // recharge-gift scheme would have nothing to collide with.
    Db().exec(
        QStringLiteral("insert into jxc_hyyh (hh_sn,hh_name,hh_zl,hh_yh1,hh_zlname,hh_note) values "
                       "('100003','赠送卡',2,1,'充值赠送','充值赠送金额')"));
    TF_Hygl* reg = openRegister();
    // The cases share one register, so each one that uses it moves to its own member first instead
    // of relying on where the previous case left the cursor.
    auto at = [reg](const QString& sn) { EXPECT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), sn)); };

    // run gets a fresh ScriptedUi, queues its window scripts on it and then opens the window or
    // calls the handler. expected is the whole refusal text, and what names the case in a failure
    // message.
    struct Case {
        const char* what;
        std::function<void(ScriptedUi&)> run;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"top-up of 0",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyxf"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
             // DialogMode carries the member number into the top-up window, so it has to be set
             // before the window opens. The loop below clears it after each case.
             DialogMode = rich;
             ShowModalForm(Form(F_Hyxf));
         },
         QStringLiteral("储值金额不能为零！")},
        {"refund below zero",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyxf"), [](QDialog& d) {
                 // Scheme 100002 applies to refunds too: -50 × 1.25 = -62.5, which would take the
                 // balance of 50 to -12.5. Without the coefficient the refund would end at exactly
                 // 0 and not be below zero.
                 SetText(&d, QStringLiteral("tJe"), QStringLiteral("-50"));
                 Click(&d, QStringLiteral("btnSave"));
             });
             DialogMode = rich;
             ShowModalForm(Form(F_Hyxf));
         },
         QStringLiteral("卡内余额不足，不能退款！")},
        {"batch of nothing",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyxf_pl"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
             ShowModalForm(Form(F_Hyxf_pl));
         },
         QStringLiteral("储值金额不能为零或负数！")},
        {"transfer from an empty card",
         [&](ScriptedUi&) {
             // No window is scripted for this case, because the refusal comes before the password
             // window would open.
             at(poor);
             reg->mnuZzClick();
         },
         QStringLiteral("卡内金额为0不能转账！")},
        {"transfer with a wrong password",
         [&](ScriptedUi& ui) {
             at(rich);
             ui.Drive(QStringLiteral("TF_Hygl_Zz"), [](QDialog& d) {
                 // Differs from the stored abc in the last letter alone, so a comparison of just
                 // the beginning would let it through.
                 SetText(&d, QStringLiteral("tMm"), QStringLiteral("abd"));
                 Click(&d, QStringLiteral("btnOK"));
             });
             reg->mnuZzClick();
         },
         QStringLiteral("密码不正确，请重新输入！")},
        {"card replaced by one another member holds",
         [&](ScriptedUi& ui) {
             at(rich);
             ui.Drive(QStringLiteral("TF_Hygl_Hk"), [](QDialog& d) {
                 SetText(&d, QStringLiteral("tNewKh"), QStringLiteral("7002"));
                 // The old password is right apart from the blanks around it, which are ignored.
                 // The refusal therefore has to come from the new number, 7002, which the other
                 // member holds.
                 SetText(&d, QStringLiteral("tOldMm"), QStringLiteral(" abc "));
                 Click(&d, QStringLiteral("btnOK"));
             });
             reg->mnuHkClick();
         },
         QStringLiteral("会员卡号不能重复！")},
        {"member with stored value deleted",
         [&](ScriptedUi&) {
             // The balance of 50 is enough to block the deletion, and no answer to a confirmation
             // is scripted because the refusal comes first. The test of a member with only top-ups
             // shows the opposite outcome at a balance of 0.
             at(rich);
             reg->btnDelClick();
         },
         QStringLiteral("该会员已发生过业务，不能删除！")},
        {"points short for the gift",
         [&](ScriptedUi& ui) {
             // DocKind hands the card number to the redemption window, here the member with 0
             // points. It is cleared again once the window has closed, so that later cases do not
             // start with it.
             DocKind = QStringLiteral("7002");
             ui.Drive(QStringLiteral("TF_Dhzp"), [](QDialog& d) {
                 auto* w = static_cast<TF_Dhzp*>(&d);
                 w->btnPickClick();
                 ASSERT_TRUE(w->gridPick->Locate(QStringLiteral("g_sn"), QStringLiteral("90000002")));
                 w->btnPickOKClick();
                 w->btnOKClick();
                 w->FormCloseQuery();
             });
             // The refused redemption leaves its picked line in the window, so closing asks
             // whether to save. Answering No drops the line, which the comparison of the tables
             // needs to find nothing changed.
             ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
             ShowModalForm(Form(F_Dhzp));
             DocKind.clear();
         },
         QStringLiteral("积分不足，不能兑换！")},
        {"member-day discount out of range",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyksz"), [](QDialog& d) {
                 SetText(&d, QStringLiteral("tHyrzk"), QStringLiteral("1.5"));
                 Click(&d, QStringLiteral("btnSave"));
             });
             ShowModalForm(Form(F_Hyksz));
         },
         QStringLiteral("折扣必须是0--1之间的数字！")},
        {"a second recharge-gift scheme",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyyh_Add"), [](QDialog& d) {
                 SetText(&d, QStringLiteral("tName"), QStringLiteral("又一张"));
                 // Choosing the kind is enough to bring up the refusal, and Save is disabled at
                 // once. That is why this case clicks nothing.
                 SetText(&d, QStringLiteral("cbKind"), QStringLiteral("充值赠送"));
                 EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnSave"))->isEnabled());
             });
             ShowModalForm(Form(F_Hyyh_Add));
         },
         QStringLiteral("充值赠送只能增加一次！")},
        {"a scheme of coefficient 0",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyyh_Add"), [](QDialog& d) {
                 SetText(&d, QStringLiteral("tName"), QStringLiteral("零"));
                 // A coefficient of 0 would turn whatever a member pays into no stored value, so
                 // the window refuses to save such a scheme.
                 SetText(&d, QStringLiteral("tYh1"), QStringLiteral("0"));
                 Click(&d, QStringLiteral("btnSave"));
             });
             ShowModalForm(Form(F_Hyyh_Add));
         },
         QStringLiteral("实际存款=所存金额的系数必须大于0！")},
        {"a gift rule of a negative amount",
         [&](ScriptedUi& ui) {
             ui.Drive(QStringLiteral("TF_Hyzs_Sele"), [](QDialog& d) {
                 SetText(&d, QStringLiteral("tZsje"), QStringLiteral("-1"));
                 Click(&d, QStringLiteral("btnOK"));
             });
             // Here DialogMode holds the word add instead of a member number; its meaning depends
             // on the window that reads it.
             DialogMode = QStringLiteral("add");
             ShowModalForm(Form(F_Hyzs_Sele));
         },
         QStringLiteral("充值金额 赠送金额不能为负数！")},
    };
    for (const Case& c : cases) {
        // Dumped anew for each case, so a change left by one case is reported under that case and
        // not again under those that follow.
        const fx::Dump before = fx::dumpTables();
        ScriptedUi ui;
        c.run(ui);
        DialogMode.clear();
        // Looks through all the texts shown instead of just the last one, because a case may go on
        // after its refusal, as the gift case does when its window closes.
        EXPECT_TRUE(ui.Texts().contains(c.expected))
            << c.what << ": " << ui.Texts().join(QLatin1Char('|')).toStdString();
        QStringList changed = fx::diffDumps(before, fx::dumpTables());
        // Opening windows draws nothing, but the batch window unticks every member by design.
        changed.erase(std::remove_if(changed.begin(), changed.end(),
                                     [](const QString& l) { return l.contains(QStringLiteral("hy_chk")); }),
                      changed.end());
        EXPECT_TRUE(changed.isEmpty()) << c.what << ": " << changed.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(MemberRulesTest, WithoutNegativeStockARedemptionBeyondTheShelfIsRefused) {
    member(QStringLiteral("7001"), 0, 100);
    fx::addGoods(QStringLiteral("90000003"), QStringLiteral("毛巾"), 2);
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=5 where g_sn='90000003'"));
    Db().exec(
        QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                       "('90000003','100001',1,1,2,0)"));
    const QString number = QStringLiteral("DH24031510001");
    // Adding the gift twice asks for two pieces while one is on the shelf. The points cannot be
    // the obstacle, as 2 × 5 = 10 of the member's 100 are needed.
    AddRedemptionGift(number, QStringLiteral("90000003"));
    AddRedemptionGift(number, QStringLiteral("90000003"));
    ParamKc = QStringLiteral("False");
    EXPECT_EQ(ConfirmRedemption(number, QStringLiteral("7001"), false, QStringLiteral("100001")),
              QStringLiteral("该赠品数量不足，不能兑换！"));
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_dhd")), 0);
    ParamKc = QStringLiteral("True");
    // The same number is confirmed again without adding the gifts anew, so the refusal must have
    // left its lines in place. An empty text means success, and the stock goes from 1 to 1 - 2 =
    // -1.
    EXPECT_EQ(ConfirmRedemption(number, QStringLiteral("7001"), false, QStringLiteral("100001")), QString());
    EXPECT_EQ(RowsText(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='90000003'")),
              QStringLiteral("-1"));
}

TEST_F(MemberRulesTest, AMemberDayIsStoredOnlyWithARealDiscount) {
    // A discount of 0.9 is stored together with its day range. A discount of 1 takes nothing off,
    // so the save succeeds but writes the member day as off, with discount 0 and both days empty.
    // RowsText joins columns with a slash, so two empty days read as a single slash.
    for (const auto& [discount, hyr, zk, days] :
         {std::tuple{"0.9", "1", "0.9", "21/21"}, std::tuple{"1", "0", "0", "/"}}) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Hyksz"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("cbHyr"), QStringLiteral("启用每月会员日"));
            SetText(&d, QStringLiteral("cbHyrmy1"), QStringLiteral("21"));
            SetText(&d, QStringLiteral("cbHyrmy2"), QStringLiteral("21"));
            SetText(&d, QStringLiteral("tHyrzk"), QLatin1String(discount));
            Screenshot(&d, QStringLiteral("TF_Hyksz"));
            Click(&d, QStringLiteral("btnSave"));
        });
        ShowModalForm(Form(F_Hyksz));
        EXPECT_EQ(ui.LastText(), QStringLiteral("保存成功！"));
        EXPECT_EQ(RowsText(QStringLiteral("select jf_hyr,jf_hyrzk from jxc_jfsz")),
                  QLatin1String(hyr) + QLatin1Char('/') + QLatin1String(zk));
        EXPECT_EQ(RowsText(QStringLiteral("select jf_hyrmy1,jf_hyrmy2 from jxc_jfsz")), QLatin1String(days));
    }
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hyksz"), [&](QDialog& d) {
        SetText(&d, QStringLiteral("cbHyr"), QStringLiteral("启用每月会员日"));
        // A range from 22 to 21 runs backwards and is refused, while 21 to 21 was accepted above:
        // the end may equal the start but not precede it.
        SetText(&d, QStringLiteral("cbHyrmy1"), QStringLiteral("22"));
        SetText(&d, QStringLiteral("cbHyrmy2"), QStringLiteral("21"));
        SetText(&d, QStringLiteral("tHyrzk"), QStringLiteral("0.9"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Hyksz));
    EXPECT_EQ(ui.LastText(), QStringLiteral("每月的会员日截止日期不能小于起始日期！"));
}

TEST_F(MemberRulesTest, SchemeKindsCreditByTheirRules) {
    Db().exec(
        QStringLiteral("insert into jxc_hyyh (hh_sn,hh_name,hh_zl,hh_yh1,hh_zlname) values "
                       "('100003','赠送卡',2,1,'充值赠送'),('100004','返现卡',1,1,'消费金额转现金')"));
    // Two gift thresholds, so the cases can tell an exact match from reaching a threshold and from
    // adding the gifts together.
    Db().exec(QStringLiteral(
        "insert into jxc_hyczzs (hs_sn,hs_czje,hs_zsje) values ('100001',100,10),('100002',200,30)"));
    // Under 100003 a gift needs an amount equal to a rule: 150 gets none although it exceeds 100,
    // and 200 gets 30, not 10 + 30. 100004 credits 95 as paid, and 100002 gives -50 × 1.25 =
    // -62.5. Points follow the amount paid, one per 10 with the fraction dropped: 95 gives 9, and
    // 200 gives 20 rather than 23.
    const struct {
        QString scheme;
        double amount;
        double credited;
        int points;
    } cases[] = {{QStringLiteral("100003"), 150, 150, 15},
                 {QStringLiteral("100003"), 200, 230, 20},
                 {QStringLiteral("100004"), 95, 95, 9},
                 {QStringLiteral("100002"), -50, -62.5, -5}};
    for (const auto& c : cases) {
        // The amount goes into the card number, so the amounts in the table have to differ for the
        // cards to differ. The opening balance of 100 leaves room for the refund, which ends at
        // 100 - 62.5 = 37.5.
        const QString m = member(QStringLiteral("C%1").arg(c.amount), 100);
        Db().exec(QStringLiteral("update jxc_hyxx set hh_sn=?1 where hy_sn=?2"), {c.scheme, m});
        CreditRequest r;
        r.member = m;
        r.amount = c.amount;
        r.tenders.cash = c.amount;
        const CreditResult done = CreditMember(r);
        EXPECT_DOUBLE_EQ(done.balance, 100 + c.credited) << c.scheme.toStdString() << " " << c.amount;
        EXPECT_EQ(done.points, c.points);
    }
}

TEST_F(MemberRulesTest, ClearingTouchesExactlyTheListedMembers) {
    const QString a = member(QStringLiteral("6001"), 0, 40);
    const QString b = member(QStringLiteral("6002"), 0, 50);
    // Gives the fixture's own member points as well, so that clearing more than the search result
    // would show up on a row this test did not insert.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_jf=70,hy_zjf=70 where hy_sn='100001'"));
    TF_Hygl* reg = openRegister();
    SetText(reg, QStringLiteral("tKey"), QStringLiteral("6001"));
    reg->SearchMembers();
    ScriptedUi ui;
    // The question names the number of listed members, so this text with 1 also confirms that the
    // search for 6001 narrowed the list before anything was cleared.
    ui.Answer(QStringLiteral("您确定要清除当前1会员的积分吗？"), true);
    reg->mnuClearJfClick();
    // Member a drops from 40 to 0 while the others keep 70 and 50. hl_sn is read too, because
    // clearing the points must not move the member to another level.
    EXPECT_EQ(RowsText(QStringLiteral("select hy_sn,hy_jf,hl_sn from jxc_hyxx order by hy_sn")),
              QStringLiteral("100001/70/100001 %1/0/100001 %2/50/100001").arg(a, b));
}

TEST_F(MemberRulesTest, BirthdaysAcrossTheYearEndAreFound) {
    // From 25 December, the birthday on 27 December is 2 days ahead and the one on 3 January 9
    // days, across the year end. The one on 3 February is 40 days ahead and must stay out.
    // Comparing month and day as plain text would lose January, since 01-03 sorts before 12-25.
    SetFixedNow(QDateTime(QDate(2024, 12, 25), QTime(9, 0)));
    const QString jan = member(QStringLiteral("5001"));
    const QString feb = member(QStringLiteral("5002"));
    const QString dec = member(QStringLiteral("5003"));
    Db().exec(QStringLiteral("update jxc_hyxx set hy_sr='1980-01-03' where hy_sn=?1"), {jan});
    Db().exec(QStringLiteral("update jxc_hyxx set hy_sr='1980-02-03' where hy_sn=?1"), {feb});
    Db().exec(QStringLiteral("update jxc_hyxx set hy_sr='1980-12-27' where hy_sn=?1"), {dec});
    TF_Hygl* reg = openRegister();
    reg->SearchBirthdays();
    EXPECT_EQ(RowsText(QStringLiteral("select hy_sn from jxc_hyxx where hy_sn in ('%1','%2') order by id")
                           .arg(jan, dec)),
              QStringLiteral("%1 %2").arg(jan, dec));
    // Reads the record set of the search itself: 2 of the three members inserted here, with
    // February left out.
    EXPECT_EQ(F_DataModule->Q_Hysr.RecordCount(), 2);
}

TEST_F(MemberRulesTest, ModifyingWritesWhatItEditsAndNotTheFigures) {
    const QString m = member(QStringLiteral("4001"), 80, 12);
    // member() starts both point columns at 12. Setting the total to 40 makes the three figures
    // 12, 40 and 80 all different, so one written into another's column would be noticed.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_zjf=40 where hy_sn=?1"), {m});
    TF_Hygl* reg = openRegister();
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), m));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hygl_Modi"), [](QDialog& d) {
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tJf"))->isEnabled());
        SetText(&d, QStringLiteral("tHyname"), QStringLiteral("新名字"));
        SetText(&d, QStringLiteral("chkSj"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnSave"));
    });
    reg->btnModiClick();
    // The name is the one column here that changes. The closing slash stands for the password,
    // which was empty and has to stay so when the window saves.
    EXPECT_EQ(
        RowsText(QStringLiteral("select hy_name,hy_jf,hy_zjf,hy_zhje,hy_mm from jxc_hyxx where hy_sn=") +
                 SqlQuote(m)),
        QStringLiteral("新名字/12/40/80/"));
}

TEST_F(MemberRulesTest, APasswordMatchesAsTypedOrAsTheEditorStoresIt) {
    // The import keeps "a.b" as typed; the editor stores "x'y" through the remark sanitiser.
    EXPECT_TRUE(MemberPasswordMatches(QStringLiteral("a.b"), QStringLiteral(" a.b ")));
    // The second argument is what the user types: the stored form of x'y still has to accept a
    // plain x'y.
    EXPECT_TRUE(MemberPasswordMatches(PasswordText(QStringLiteral("x'y")), QStringLiteral("x'y")));
    // A different character in the middle is a mismatch, so the comparison must not treat a.b and
    // a_b as alike. In the last check, a member without a password does not match an entry of x.
    EXPECT_FALSE(MemberPasswordMatches(QStringLiteral("a.b"), QStringLiteral("a_b")));
    EXPECT_FALSE(MemberPasswordMatches(QString(), QStringLiteral("x")));
}

TEST_F(MemberRulesTest, TheMobileExportTakesMorePointsThanAskedAndAddsTxtOnlyWhenMissing) {
    // The two members sit on either side of the limit: asking for 100 leaves out the one with
    // exactly 100 and takes the one with 101.
    member(QStringLiteral("3001"), 0, 100);
    member(QStringLiteral("3002"), 0, 101);
    Db().exec(QStringLiteral("update jxc_hyxx set hy_name='张三' where hy_bh='3002'"));
    const QString file = dir() + QStringLiteral("mobiles.txt");
    ScriptedUi ui;
    ui.ChooseFile(file);
    ui.Drive(QStringLiteral("TF_Hygl_Mobile"), [](QDialog& d) {
        SetText(&d, QStringLiteral("rbJf"), QStringLiteral("1"));
        SetText(&d, QStringLiteral("tJf"), QStringLiteral("100"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Hygl_Mobile));
    // The chosen name already ends in .txt, so the file is expected under exactly that name. Each
    // line holds card, name and mobile, and a further line break closes the file.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "张三" in GBK.
    EXPECT_EQ(f.readAll(), QByteArray("3002 \xD5\xC5\xC8\xFD 1393002\r\n\r\n"));
    // This name has no extension, so the check below looks for none.txt. Nobody has more than 500
    // points, and in that case the message is shown and no such file is left behind.
    ui.ChooseFile(dir() + QStringLiteral("none"));
    ui.Drive(QStringLiteral("TF_Hygl_Mobile"), [](QDialog& d) {
        SetText(&d, QStringLiteral("rbJf"), QStringLiteral("1"));
        SetText(&d, QStringLiteral("tJf"), QStringLiteral("500"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Hygl_Mobile));
    EXPECT_EQ(ui.LastText(), QStringLiteral("没有符合条件的会员手机号！"));
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("none.txt")));
}

TEST_F(MemberRulesTest, TheRegisterSearchesByKeyAndByAddressInTheAdvancedQuery) {
    const QString a = member(QStringLiteral("2001"));
    const QString b = member(QStringLiteral("2_02"));
    Db().exec(QStringLiteral("update jxc_hyxx set hy_address='人民路8号',hy_tele='0571-1' where hy_sn=?1"),
              {a});
    // The second member has the same words as its telephone, so an advanced query that looked
    // beyond the address would return two rows instead of one.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_tele='人民路' where hy_sn=?1"), {b});
    ScriptedUi shown;
    shown.Drive(QStringLiteral("TF_Hygl"), [](QDialog& d) { Screenshot(&d, QStringLiteral("TF_Hygl")); });
    ShowModalForm(Form(F_Hygl));
    TF_Hygl* reg = openRegister();
    // The underscore has to be taken literally. As a LIKE wildcard, 2_0 would also match the 200
    // in card 2001 and the grid would show two rows.
    SetText(reg, QStringLiteral("tKey"), QStringLiteral("2_0"));
    reg->SearchMembers();
    EXPECT_EQ(reg->gridHy->RowCount(), 1);
    // The key is emptied so that the advanced query is judged by its address condition alone.
    SetText(reg, QStringLiteral("tKey"), QString());
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hygl_Gjcx"), [](QDialog& d) {
        SetText(&d, QStringLiteral("chkAddress"), QStringLiteral("1"));
        SetText(&d, QStringLiteral("tAddress"), QStringLiteral("人民路"));
        Click(&d, QStringLiteral("btnOK"));
    });
    reg->btnGjcxClick();
    ASSERT_EQ(reg->gridHy->RowCount(), 1);
    EXPECT_EQ(reg->gridHy->Text(reg->gridHy->Rows().front(), QStringLiteral("hy_sn")), a);
}

}  // namespace

namespace {

TEST_F(MemberRulesTest, TheRedemptionWindowLocksItsWarehouseAndChecksWhatAnOrdinaryCustomerTakes) {
    member(QStringLiteral("7101"), 0, 100);
    fx::addGoods(QStringLiteral("90000004"), QStringLiteral("纸巾"), 1);
    fx::addGoods(QStringLiteral("90000005"), QStringLiteral("小样"), 0);
    // The first gift costs 10 points and has 3 pieces; the second costs none but has only half a
    // piece. Each therefore breaks exactly one of the two rules for an ordinary customer.
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=10 where g_sn='90000004'"));
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=0 where g_sn='90000005'"));
    Db().exec(
        QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                       "('90000004','100001',3,3,1,0),('90000005','100001',0.5,0.5,0,0)"));
    ScriptedUi ui;
    // The checks run inside the script, while the window is open, so each refusal is read right
    // after the click that caused it.
    ui.Drive(QStringLiteral("TF_Dhzp"), [&](QDialog& d) {
        auto* w = static_cast<TF_Dhzp*>(&d);
        SetText(&d, QStringLiteral("tHybh"), QStringLiteral("nobody"));
        w->tHybhEnter();
        EXPECT_EQ(ui.LastText(), QStringLiteral("该会员信息不存在，请重新输入！"));
        // An unknown card is not left in the field, so the window cannot go on with a member that
        // does not exist.
        EXPECT_EQ(Text(&d, QStringLiteral("tHybh")), QString());
        // An ordinary customer: only gifts of 0 points, and only with a whole piece on the shelf.
        SetText(&d, QStringLiteral("chkPtgk"), QStringLiteral("1"));
        w->chkPtgkClick();
        w->btnPickClick();
        const struct {
            const char* goods;
            QString refusal;
        } picks[] = {{"90000004", QStringLiteral("普通顾客只能兑换积分为0的商品！")},
                     {"90000005", QStringLiteral("该赠品数量不足，不能兑换！")}};
        for (const auto& p : picks) {
            ASSERT_TRUE(w->gridPick->Locate(QStringLiteral("g_sn"), QLatin1String(p.goods)));
            w->btnPickOKClick();
            EXPECT_EQ(ui.LastText(), p.refusal);
        }
        // A member's line locks the warehouse; a quantity of 0 is refused; removing the line frees it.
        SetText(&d, QStringLiteral("chkPtgk"), QStringLiteral("0"));
        w->chkPtgkClick();
        SetText(&d, QStringLiteral("tHybh"), QStringLiteral("7101"));
        w->tHybhEnter();
        ASSERT_TRUE(w->gridPick->Locate(QStringLiteral("g_sn"), QStringLiteral("90000004")));
        w->btnPickOKClick();
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("cbCk"))->isEnabled());
        w->btnSlClick();
        SetText(&d, QStringLiteral("tNewSl"), QStringLiteral("0"));
        w->btnSlOKClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("数量必须大于0！"));
        // Three pieces are the whole stock, and 3 × 10 = 30 points are within the member's 100, so
        // the quantity is accepted right at the limit of the shelf.
        SetText(&d, QStringLiteral("tNewSl"), QStringLiteral("3"));
        w->btnSlOKClick();
        EXPECT_EQ(RowsText(QStringLiteral("select dh_sl,dh_jf from jxc_dhzp")), QStringLiteral("3/30"));
        ui.Answer(QStringLiteral("您确定要删除赠品信息吗！"), true);
        w->btnDelClick();
        EXPECT_TRUE(Child<QWidget>(&d, QStringLiteral("cbCk"))->isEnabled());
    });
    ShowModalForm(Form(F_Dhzp));
    // The only line was removed before the window closed, so no gift line and no redemption
    // document may remain.
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_dhzp")), 0);
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_dhd")), 0);
}

TEST_F(MemberRulesTest, AReplacedCardTakesTheNewNumberAndPasswordAndATransferTellsBothSides) {
    const QString from = member(QStringLiteral("7201"), 60, 0, QStringLiteral("old"));
    const QString to = member(QStringLiteral("7202"));
    TF_Hygl* reg = openRegister();
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), from));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hygl_Hk"), [](QDialog& d) {
        // The blanks around the new number are dropped on saving. The quote in the new password
        // shows that it survives being stored and still matches when typed again for the transfer.
        SetText(&d, QStringLiteral("tNewKh"), QStringLiteral(" 7301 "));
        SetText(&d, QStringLiteral("tOldMm"), QStringLiteral("old"));
        SetText(&d, QStringLiteral("tNewMm"), QStringLiteral("n'w"));
        SetText(&d, QStringLiteral("tNewMm2"), QStringLiteral("n'w"));
        Click(&d, QStringLiteral("btnOK"));
    });
    reg->mnuHkClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("换卡成功！"));
    EXPECT_EQ(fx::text(QStringLiteral("select hy_bh from jxc_hyxx where hy_sn=?1"), {from}),
              QStringLiteral("7301"));
    // The new password opens the transfer, which tells both members.
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), from));
    ui.Drive(QStringLiteral("TF_Hygl_Zz"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tMm"), QStringLiteral("n'w"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ui.Drive(QStringLiteral("TF_Hygl_Zz2"), [](QDialog& d) {
        auto* z = static_cast<TF_Hygl_Zz2*>(&d);
        EXPECT_EQ(Text(&d, QStringLiteral("tJe")).remove(QLatin1Char(',')).toDouble(), 60);
        ASSERT_TRUE(z->picker->grid->Locate(QStringLiteral("hy_bh"), QStringLiteral("7202")));
        z->takeRow();
        Click(&d, QStringLiteral("btnOK"));
    });
    reg->mnuZzClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("转账成功"));
    // The exact list also shows that replacing the card sent no message. The giver is told first,
    // by the name made from the old card 7201 but with the new number 7301.
    EXPECT_EQ(sentTexts(),
              (QStringList{
                  QStringLiteral(
                      "会员7201 您好：您的会员卡：7301 转出金额：60元到其他会员卡。特此提醒！【惠民超市】"),
                  QStringLiteral("会员7202 您好：您的会员卡：7202 "
                                 "收到从其他会员卡转入的金额：60元。特此提醒！【惠民超市】")}));
    // Both messages are logged as rows of their own under one shared document number, hence 1
    // distinct number over 2 rows.
    EXPECT_EQ(RowsText(QStringLiteral("select count(distinct gl_djh),count(*) from jxc_smshy")),
              QStringLiteral("1/2"));
    // The receiver gets exactly 60. Had the transfer gone through the scheme's coefficient like a
    // top-up, it would be 60 × 1.25 = 75.
    EXPECT_EQ(fx::num(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?1"), {to}), 60);
}

// A member with top-ups but no balance left and no sale goes, its top-up history with it.
TEST_F(MemberRulesTest, AMemberWithOnlyTopUpsIsDeletedWithItsHistory) {
    const QString sn = member(QStringLiteral("7003"));
    // A top-up and its refund cancel out, 50 - 50 = 0, which agrees with the balance of 0. History
    // alone must not block the deletion as a remaining balance does.
    for (double je : {50.0, -50.0})
        Db().exec(QStringLiteral("insert into jxc_hyxf (gl_djh,hy_sn,xf_rq,xf_je,xf_zt,a_name) values "
                                 "('XF26010110001',?1,'2026-01-01 10:00:00',?2,'储值续费','admin')"),
                  {sn, je});
    TF_Hygl* reg = openRegister();
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), sn));
    ScriptedUi ui;
    ui.Answer(QStringLiteral("您确定要删除该会员信息吗！"), true);
    reg->btnDelClick();
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_hyxx where hy_sn=?1"), {sn}), 0);
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_hyxf where hy_sn=?1"), {sn}), 0);
}

// The register shows money as every list does; the top-up history shows its dates and numbers
// whole; the payment window of a top-up has no copies, nor their "份".
TEST_F(MemberRulesTest, TheRegisterReadsItsAmountsAsEveryListDoes) {
    const QString sn = member(QStringLiteral("7004"), 200);
    // The search below is called without setting a date, so the entry is dated today in order to
    // be found.
    Db().exec(QStringLiteral("insert into jxc_hyxf (gl_djh,hy_sn,xf_rq,xf_je,xf_zt,a_name) values "
                             "('XF26010110002',?1,?2,200,'储值续费','admin')"),
              {sn, Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00")});
    TF_Hygl* reg = openRegister();
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), sn));
    // DisplayText is what the user reads, so the stored 200 is expected with its currency sign and
    // two decimals.
    EXPECT_EQ(reg->gridHy->DisplayText(reg->gridHy->CurrentRow(), QStringLiteral("hy_zhje")),
              QStringLiteral("￥200.00"));
    reg->show();
    reg->SearchTopUps();
    ASSERT_EQ(reg->gridXf->RowCount(), 1);
    EXPECT_EQ(reg->gridXf->DisplayText(0, QStringLiteral("xf_je")), QStringLiteral("￥200.00"));
    const QFontMetrics fm(reg->gridXf->font());
    // The column has to hold the text as measured in the grid's own font plus 8 pixels, or the end
    // of the date or number would be cut off.
    for (const char* f : {"xf_rq", "gl_djh"})
        EXPECT_GE(reg->gridXf->ColumnWidth(QLatin1String(f)),
                  fm.horizontalAdvance(reg->gridXf->DisplayText(0, QLatin1String(f))) + 8)
            << f;
    reg->pages->setCurrentIndex(2);
    Screenshot(reg, QStringLiteral("member_top_up_history"));
    reg->close();

    TF_Hygl_Sf* sf = Form(F_Hygl_Sf);
    sf->SetPrintVisible(false);
    // isVisible is false for any child of a hidden window, so the window has to be shown first for
    // the next check to say something about the label.
    sf->show();
    EXPECT_FALSE(sf->lFs->isVisible());
    Screenshot(sf, QStringLiteral("member_top_up_payment"));
    // Switching back while the window is open proves that the label returns, so hiding it for a
    // top-up does not take it away from later uses of the form.
    sf->SetPrintVisible(true);
    EXPECT_TRUE(sf->lFs->isVisible());
    sf->hide();
}

}  // namespace
