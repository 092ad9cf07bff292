// The member desk's settings and smaller dialogs: receipt printing, SMS parameters, levels,
// schemes and gift rules, point adjustments, the batch top-up's messages and the message
// history.
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "member_fixture.h"
#include "members/card_dialogs.h"
#include "members/card_settings_form.h"
#include "members/member_picker.h"
#include "members/member_register_form.h"
#include "members/receipt_settings_form.h"
#include "members/sms_forms.h"
#include "members/top_up_form.h"

#include <QTabWidget>

namespace {

// Runs the member desk's dialogs without a user and checks what they leave in the database. A test
// registers a handler with ScriptedUi under a dialog's class name, and the handler fills controls
// by object name and presses the buttons once that dialog opens. A dialog opened from another
// needs its handler registered before the click that opens it, so such handlers are nested.
// Afterwards the tables are read back with RowsText, which joins fields with a slash and rows with
// a space, so an unexpected extra row shows up in the comparison.
class MemberSettingsTest : public MemberTest {};

TEST_F(MemberSettingsTest, ReceiptSettingsStoreOneRowAndTheDeskCannotChangePrintingAfterCheckout) {
    // Printing starts switched on, so the "1" in the box and the True in the final row show that
    // neither caller's save altered it.
    Db().exec(QStringLiteral("update jxc_posprint set pp_zjdy=1"));
    // Both passes save to the same table without a reset, so the second one meets the row left by
    // the first and must still end with a single row.
    for (const QString& caller : {QStringLiteral("hygl"), QStringLiteral("posxs")}) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_PosPrinSet"), [&](QDialog& d) {
            EXPECT_EQ(Child<QWidget>(&d, QStringLiteral("chkZjdy"))->isEnabled(),
                      caller == QLatin1String("posxs"));
            EXPECT_EQ(Text(&d, QStringLiteral("chkZjdy")), QStringLiteral("1"));
            // A blank here is stored as 5, while "80mm" is stored as the number 1 and the heading
            // loses its outer spaces.
            SetText(&d, QStringLiteral("tKhs"), QStringLiteral(" "));
            SetText(&d, QStringLiteral("cbKd"), QStringLiteral("80mm"));
            SetText(&d, QStringLiteral("tBt1"), QStringLiteral(" 惠民超市 "));
            Click(&d, QStringLiteral("btnSave"));
        });
        // The tag is what tells the form who opened it, so it must be set before the form is
        // shown. It is a global and is cleared afterwards so that the next pass or test does not
        // inherit it.
        CallerTag = caller;
        ShowModalForm(Form(F_PosPrinSet));
        CallerTag.clear();
        EXPECT_EQ(ui.LastText(), QStringLiteral("保存成功！"));
        EXPECT_EQ(RowsText(QStringLiteral("select pp_zjdy,pp_khs,pp_kd,pp_bt1 from jxc_posprint")),
                  QStringLiteral("True/5/1/惠民超市"));
    }
}

TEST_F(MemberSettingsTest, SmsSettingsOfferTheDefaultsAndRefuseAMissingAccount) {
    CompanyShortName = QStringLiteral("惠民");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Sms_Cs"), [&](QDialog& d) {
        // With no settings row saved yet, the signature is proposed from CompanyShortName, which
        // is why that is set before the form opens.
        EXPECT_EQ(Text(&d, QStringLiteral("tSign")), QStringLiteral("惠民"));
        EXPECT_EQ(Text(&d, QStringLiteral("tCzNote")), DefaultSmsRechargeNote());
        // A refused OK leaves the dialog open, so one handler can walk through both refusals. The
        // account is checked before the password: the first press complains of the account
        // although both are empty.
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("用户名必须填写！"));
        SetText(&d, QStringLiteral("tUser"), QStringLiteral(" acc "));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("密码必须填写！"));
        SetText(&d, QStringLiteral("tPwd"), QStringLiteral(" pw1 "));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Sms_Cs));
    EXPECT_EQ(RowsText(QStringLiteral("select sms_sign,sms_user,sms_pwd from jxc_smscs")),
              QStringLiteral("惠民/acc/pw1"));
    // Saving also refreshes the globals, trimmed like the stored row, so the new account applies
    // without a restart.
    EXPECT_EQ(SmsUser, QStringLiteral("acc"));
    EXPECT_EQ(SmsPwd, QStringLiteral("pw1"));
}

TEST_F(MemberSettingsTest, LevelsSchemesAndGiftRulesAreKeptThroughTheirDialogs) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hyksz"), [&](QDialog& d) {
        auto* w = static_cast<TF_Hyksz*>(&d);
        // Registered before btnFlAddClick, because that call does not return until the add dialog
        // has been dealt with.
        ui.Drive(QStringLiteral("TF_Hyfl_Add"), [](QDialog& a) {
            SetText(&a, QStringLiteral("tName"), QStringLiteral("金卡会员"));
            SetText(&a, QStringLiteral("tZk"), QStringLiteral("0.9"));
            SetText(&a, QStringLiteral("tJfxx"), QStringLiteral("1000"));
            SetText(&a, QStringLiteral("tJfsx"), QStringLiteral("5000"));
            Click(&a, QStringLiteral("btnSave"));
        });
        w->btnFlAddClick();
        // A recharge-gift card leads on to its rules.
        ui.Drive(QStringLiteral("TF_Hyyh_Add"), [](QDialog& a) {
            SetText(&a, QStringLiteral("tName"), QStringLiteral("充值卡"));
            SetText(&a, QStringLiteral("cbKind"), QStringLiteral("充值赠送"));
            Click(&a, QStringLiteral("btnSave"));
        });
        // Also has to be in place before btnYhAddClick: saving a scheme of this kind opens the
        // rules dialog within the same click.
        ui.Drive(QStringLiteral("TF_Hyzs"), [&](QDialog& z) {
            auto* rules = static_cast<TF_Hyzs*>(&z);
            // The third pair repeats the amount 100 with another bonus. The amount alone decides
            // what counts as a duplicate, so 100/5 is refused although 100/10 differs from it.
            for (const char* amounts : {"100/10", "200/30", "100/5"}) {
                const QStringList a = QString::fromLatin1(amounts).split(QLatin1Char('/'));
                ui.Drive(QStringLiteral("TF_Hyzs_Sele"), [a](QDialog& s) {
                    SetText(&s, QStringLiteral("tCzje"), a[0]);
                    SetText(&s, QStringLiteral("tZsje"), a[1]);
                    Click(&s, QStringLiteral("btnOK"));
                });
                rules->btnAddClick();
            }
            EXPECT_EQ(ui.LastText(), QStringLiteral("充值金额已经存在，请重新输入！"));
        });
        w->btnYhAddClick();
        // The member level in use cannot go.
        Db().exec(QStringLiteral("update jxc_hyxx set hl_sn='100002' where hy_sn='100001'"));
        // Delete works on the grid's current row, so the level is located first. A failed ASSERT
        // in a handler leaves only that handler, and the test goes on to the checks after
        // ShowModalForm.
        ASSERT_TRUE(w->gridFl->Locate(QStringLiteral("hl_sn"), QStringLiteral("100002")));
        w->btnFlDelClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("该等级已存在会员信息，不能删除！"));
        // A scheme changed to another kind keeps that kind's values and note.
        ASSERT_TRUE(w->gridYh->Locate(QStringLiteral("hh_sn"), QStringLiteral("100002")));
        ui.Drive(QStringLiteral("TF_Hyyh_Modi"), [](QDialog& a) {
            EXPECT_EQ(Text(&a, QStringLiteral("tName")), QStringLiteral("金卡"));
            // The kind is changed before the values are typed, so that they belong to the new
            // kind; the note expected at the end is built from them, 1000 spent giving 10 in cash.
            SetText(&a, QStringLiteral("cbKind"), QStringLiteral("消费金额转现金"));
            SetText(&a, QStringLiteral("tYh2"), QStringLiteral("1000"));
            SetText(&a, QStringLiteral("tYh3"), QStringLiteral("10"));
            Click(&a, QStringLiteral("btnSave"));
        });
        w->btnYhModiClick();
    });
    ShowModalForm(Form(F_Hyksz));
    EXPECT_EQ(
        RowsText(QStringLiteral("select hl_name,hl_zk,hl_jfxx,hl_jfsx from jxc_hyfl where hl_sn='100003'")),
        QStringLiteral("金卡会员/0.9/1000/5000"));
    EXPECT_EQ(RowsText(QStringLiteral("select hh_name,hh_zl,hh_yh1,hh_note from jxc_hyyh where hh_zl=2")),
              QStringLiteral("充值卡/2/1/充值赠送金额"));
    // Two rows in order of entry show that the refused 100/5 stored nothing, and each note is
    // composed from its own pair of amounts.
    EXPECT_EQ(RowsText(QStringLiteral("select hs_czje,hs_zsje,hs_note from jxc_hyczzs order by id")),
              QStringLiteral("100/10/充值100元赠送10元 200/30/充值200元赠送30元"));
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_note from jxc_hyyh where hh_sn='100002'")),
              QStringLiteral("1/1/1000/10/累计消费 1000 元，转换现金 10 元"));
}

TEST_F(MemberSettingsTest, APointsAdjustmentMovesTheLevelAndLeavesALogLine) {
    const QString m = addMember(QStringLiteral("8100"), QStringLiteral("赵六"), QString(), 0);
    // The member starts with 30 points at level 100002, so an adjustment of -50 gives 30 - 50 =
    // -20. Points are allowed below zero, the running total moves with them, and the level drops
    // to 100001.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_jf=30,hy_zjf=30,hl_sn='100002' where hy_sn=?1"), {m});
    TF_Hygl* reg = Form(F_Hygl);
    // The register is used here without being shown modally, so the test calls its activation step
    // itself before looking for the member in the grid.
    reg->FormActivate();
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), m));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hygl_Jf"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tAdd"), QStringLiteral("-50"));
        Click(&d, QStringLiteral("btnOK"));
    });
    reg->mnuJfClick();
    EXPECT_EQ(RowsText(QStringLiteral("select hy_jf,hy_zjf,hl_sn from jxc_hyxx where hy_sn=") + SqlQuote(m)),
              QStringLiteral("-20/-20/100001"));
    // The log line holds the points before the change and the amount added, not the result.
    EXPECT_EQ(fx::text(QStringLiteral("select log_note from jxc_log where log_note like '修改会员积分%'")),
              QStringLiteral("修改会员积分‘8100，赵六’，原积分：30，增加积分：-50"));
    // The register keeps the member current after it.
    EXPECT_EQ(F_DataModule->Q_Hyxx.FieldByName(QStringLiteral("hy_sn")).AsString(), m);
}

TEST_F(MemberSettingsTest, ABatchTopUpTellsEachMemberTheBalanceAfterIt) {
    // The three members differ on purpose: the first has a mobile number and is ticked, the second
    // is ticked without a number, and the third has a number but is not ticked.
    const QString a =
        addMember(QStringLiteral("8201"), QStringLiteral("甲"), QStringLiteral("13700000001"), 0);
    const QString b = addMember(QStringLiteral("8202"), QStringLiteral("乙"), QString(), 0);
    addMember(QStringLiteral("8203"), QStringLiteral("丙"), QStringLiteral("13700000003"), 0);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hyxf_pl"), [&](QDialog& d) {
        auto* w = static_cast<TF_Hyxf_pl*>(&d);
        // The list's amounts read as amounts everywhere do.
        DataGrid* g = w->picker->grid;
        // Without this check an empty list would pass the loop below with nothing compared.
        ASSERT_GT(g->RowCount(), 0);
        for (int row = 0; row < g->RowCount(); ++row)
            for (const QString& f : {QStringLiteral("hy_zje"), QStringLiteral("hy_zhje")})
                EXPECT_EQ(g->DisplayText(row, f), FormatFloat(AmountColumnFormat(), g->Text(row, f).toDouble()))
                    << f.toStdString();
        for (const QString& sn : {a, b}) {
            // Locate makes the member's row current, and the tick is then set on that row.
            ASSERT_TRUE(w->picker->grid->Locate(QStringLiteral("hy_sn"), sn));
            w->ToggleTick(w->picker->grid->CurrentRow());
        }
        SetText(&d, QStringLiteral("tJe"), QStringLiteral("80"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Hyxf_pl));
    EXPECT_EQ(ui.LastText(), QStringLiteral("共有2个会员卡续费成功！"));
    // A payment of 80 gives a balance of 100 and 8 points to each ticked member, while 8203 stays
    // at zero.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select hy_bh,hy_zhje,hy_jf from jxc_hyxx where hy_bh like '82%' order by hy_bh")),
              QStringLiteral("8201/100/8 8202/100/8 8203/0/0"));
    // Just one message goes out, since the second member has no number and the third was not
    // topped up. It names both the 80 paid and the resulting balance of 100, so it has to be
    // written after the balance is known.
    EXPECT_EQ(
        sentTexts(),
        QStringList{QStringLiteral(
            "尊敬的甲 "
            "您好：您已成功充值80，您的储值卡当前余额为100。感谢您的支持，祝您生活愉快！【惠民超市】")});
    // Cash entries follow the top-ups and not the messages, so the member without a mobile number
    // has one too.
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_xjyh where xj_dlx='储值卡续费'")), 2);
}

TEST_F(MemberSettingsTest, TheHistoryResendsUnderANewNumberAndDropsAnEmptiedBatchHeader) {
    const QString a =
        addMember(QStringLiteral("8301"), QStringLiteral("甲"), QStringLiteral("13600000001"), 0);
    Db().exec(
        QStringLiteral("insert into jxc_smscs (sms_sign,sms_user,sms_pwd) values ('惠民超市','shop','pw')"));
    // The batch header and its single message share one number; deleting that message is what
    // leaves the header empty.
    Db().exec(
        QStringLiteral("insert into jxc_sms (gl_djh,sms_rq,sms_note,a_name) values "
                       "('SM24031410001','2024-03-14','x','admin')"));
    Db().exec(
        QStringLiteral("insert into jxc_smshy (gl_djh,hy_sn,hy_mobile,sms_rq,sms_note,a_name) values "
                       "('SM24031410001',?1,'13600000001','2024-03-14 09:00:00','早安【惠民超市】','admin')"),
        {a});
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Sms"), [&](QDialog& d) {
        auto* w = static_cast<TF_Sms*>(&d);
        w->pages->setCurrentIndex(1);
        SetText(&d, QStringLiteral("tKey"), QStringLiteral("13600000001"));
        w->btnQueryClick();
        ASSERT_EQ(w->gridHis->RowCount(), 1);
        w->gridHis->SetCurrentRow(w->gridHis->Rows().front());
        // The answer is queued before the click because the question is asked while btnResendClick
        // is running.
        ui.Answer(QStringLiteral("您的操作将重新发送会员：‘甲’短信信息，确认吗？"), true);
        w->btnResendClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("短信发送成功！"));
        // The resend adds its row to the list without another query. The grid has changed, so the
        // old message is located again before the delete; otherwise the new one might be removed.
        ASSERT_EQ(w->gridHis->RowCount(), 2);
        ASSERT_TRUE(w->gridHis->Locate(QStringLiteral("gl_djh"), QStringLiteral("SM24031410001")));
        ui.Answer(QStringLiteral("您确定要删除选中的信息吗！"), true);
        w->btnHisDelClick();
    });
    ShowModalForm(Form(F_Sms));
    // The stored text already ends with the signature and is resent as it stands, without a second
    // one.
    EXPECT_EQ(sentTexts(), QStringList{QStringLiteral("早安【惠民超市】")});
    // Only the resent copy remains. Its number carries the day of sending, 240315 for 2024-03-15,
    // in place of the old 240314.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,sms_rq,sms_note from jxc_smshy")),
              QStringLiteral("SM24031510001/2024-03-15 10:00:00/早安【惠民超市】"));
    // Zero shows two things: the old header went with its last message, and the resend made no
    // header of its own.
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_sms")), 0);
}

}  // namespace
