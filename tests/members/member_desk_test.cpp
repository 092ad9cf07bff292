// The member desk end to end: a member added with a deposit, topped up, transferring to
// another card, redeeming points for gifts, and a batch of messages with one failure.
#include "common/ui/data_grid.h"
#include "member_fixture.h"
#include "members/card_settings_form.h"
#include "members/member_edit_form.h"
#include "members/member_picker.h"
#include "members/member_register_form.h"
#include "members/redemption_form.h"
#include "members/sms_forms.h"
#include "members/top_up_form.h"
#include "members/transfer_form.h"
#include "posting/balances.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>

namespace {

double cashBalance() {
    return GetCashBalance(QStringLiteral("现金")).toDouble();
}

TEST_F(MemberTest, AddingWithADepositTakesThePaymentFirstThenBooksEverythingAndTellsTheMember) {
    // The dump of the tables is taken before the window opens and serves as the reference for
    // proving that a cancelled payment writes nothing.
    const fx::Dump before = fx::dumpTables();
    ScriptedUi ui;
    // The charge window opens inside the click on btnSave, so its outcome is settled when Click
    // returns. The member window survives the cancelled payment with its input, and the second
    // click needs no retyping.
    ui.Drive(QStringLiteral("TF_Hygl_Add"), [&](QDialog& d) {
        // The spaces around the number are deliberate: it has to be stored as 8001.
        SetText(&d, QStringLiteral("tHybh"), QStringLiteral(" 8001 "));
        SetText(&d, QStringLiteral("tHyname"), QStringLiteral("李明"));
        SetText(&d, QStringLiteral("tMobile"), QStringLiteral("13800000001"));
        SelectCode(&d, QStringLiteral("cbHyyh"), QStringLiteral("100002"));
        SetText(&d, QStringLiteral("tCzje"), QStringLiteral("100"));
        Screenshot(&d, QStringLiteral("TF_Hygl_Add"));
        Click(&d, QStringLiteral("btnSave"));
        // The charge window was cancelled: nothing at all was written.
        EXPECT_TRUE(fx::diffDumps(before, fx::dumpTables()).isEmpty())
            << fx::diffDumps(before, fx::dumpTables()).join(QLatin1Char('\n')).toStdString();
        Click(&d, QStringLiteral("btnSave"));
    });
    // The two scripts for the charge window are used in order, so the first save meets a cancel
    // and the second a payment. Swapping them would break the check between the clicks.
    ui.Drive(QStringLiteral("TF_Hygl_Sf"), [](QDialog& d) { Click(&d, QStringLiteral("btnExit")); });
    ui.Drive(QStringLiteral("TF_Hygl_Sf"), [](QDialog& d) {
        // Confirming without typing an amount counts as paying in cash, which is why the stored
        // xf_xj is 100 and the change is 0.
        EXPECT_EQ(Text(&d, QStringLiteral("lblYsje")), QStringLiteral("100.00"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Hygl_Add));

    // The balance is the 100 paid plus a bonus of 25. The 10 points go both into the usable hy_jf
    // and into the running total hy_zjf.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select hy_sn,hy_bh,hy_zhje,hy_jf,hy_zjf,hl_sn from jxc_hyxx where hy_name='李明'")),
              QStringLiteral("100002/8001/125/10/10/100002"));
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select gl_djh,hy_sn,xf_je,xf_yhje,xf_xj,xf_zlje,xf_note,xf_zt from jxc_hyxf")),
              QStringLiteral("XF24031510001/100002/100/25/100/0/会员开户时充值/储值卡续费"));
    // Cash rows without a document number are left out. The amount booked is 100, not 125, because
    // the bonus is not money received.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select gl_djh,xj_dlx,xj_je,xj_ljje,ghs_sn,xj_kmmc from jxc_xjyh where gl_djh<>''")),
              QStringLiteral("XF24031510001/会员开户时充值/100/100/100002/现金"));
    EXPECT_DOUBLE_EQ(cashBalance(), 100);
    const QString message = QStringLiteral(
        "尊敬的李明 "
        "您好：您已成功充值100，您的储值卡当前余额为125。感谢您的支持，祝您生活愉快！【惠民超市】");
    EXPECT_EQ(sentTexts(), QStringList{message});
    // This has to be an ASSERT, since first() on an empty list is invalid.
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray body = server.requests().first().body;
    // The body is checked at its start and its end here. The message in between is compared
    // through sentTexts above.
    EXPECT_TRUE(body.startsWith("username=shop&passwd=pw&phone=13800000001&msg=")) << body.toStdString();
    EXPECT_TRUE(body.endsWith("&needstatus=true&port=&sendtime=")) << body.toStdString();
    EXPECT_EQ(server.requests().first().path, QByteArray("/shortMessage?"));
    // The text is recorded exactly as it was sent, including the signature at the end.
    EXPECT_EQ(RowsText(QStringLiteral("select hy_sn,hy_mobile,sms_note from jxc_smshy")),
              QStringLiteral("100002/13800000001/") + message);
    EXPECT_EQ(
        fx::text(QStringLiteral("select count(*) from jxc_log where log_note like '新添加会员：8001%'")),
        QStringLiteral("1"));
}

TEST_F(MemberTest, TopUpTransferAndRedemptionMoveMoneyPointsAndStockTogether) {
    // With a deposit of 100 this member starts at a balance of 125 and 10 points. The other one
    // starts empty and has no mobile number. The amounts further down all build on these.
    const QString li =
        addMember(QStringLiteral("8001"), QStringLiteral("李明"), QStringLiteral("13800000001"), 100);
    const QString wang = addMember(QStringLiteral("8002"), QStringLiteral("王芳"), QString(), 0);

    // Top-up of 200 with 250 actually credited.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hyxf"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lblYe")), QStringLiteral("125.00"));
        SetText(&d, QStringLiteral("tJe"), QStringLiteral("200"));
        // Entering 200 has to propose the credit with its bonus, 250. Thousands separators are
        // removed and the text is searched, so the check does not depend on how the amount is
        // formatted.
        EXPECT_EQ(Text(&d, QStringLiteral("tSjje")).remove(QLatin1Char(',')).contains(QStringLiteral("250")),
                  true);
        SetText(&d, QStringLiteral("tSjje"), QStringLiteral("250"));
        Screenshot(&d, QStringLiteral("TF_Hyxf"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Drive(QStringLiteral("TF_Hygl_Sf"), [](QDialog& d) {
        // Cash of 150 and a card payment of 60.5 make 210.5 against 200 due, hence 10.50 change.
        SetText(&d, QStringLiteral("tXj"), QStringLiteral("150"));
        SetText(&d, QStringLiteral("tXyk"), QStringLiteral("60.5"));
        EXPECT_EQ(Text(&d, QStringLiteral("lblZl")), QStringLiteral("10.50"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // The member's code is handed to the window through DialogMode. CallerTag works in both
    // directions: it names the caller on the way in and has to read ok after a successful save.
    DialogMode = li;
    CallerTag = QStringLiteral("hygl");
    ShowModalForm(Form(F_Hyxf));
    EXPECT_EQ(CallerTag, QStringLiteral("ok"));
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select xf_je,xf_yhje,xf_xj,xf_xyk,xf_zlje from jxc_hyxf where gl_djh='XF24031510002'")),
              QStringLiteral("200/50/150/60.5/10.5"));
    // 125 + 250 = 375 in money and 10 + 20 = 30 in points. The points follow the 200 paid and not
    // the 250 credited.
    EXPECT_EQ(
        RowsText(QStringLiteral("select hy_zhje,hy_jf,hy_zjf from jxc_hyxx where hy_sn=") + SqlQuote(li)),
        QStringLiteral("375/30/30"));
    // The balance rises from 100 by the full 200 due, although part of it was paid by card.
    EXPECT_DOUBLE_EQ(cashBalance(), 300);

    // The top-up's receipt, from the register's list, prints its amounts in the shared format.
    {
        // The receipt's template has to lie in the report folder of the test directory before the
        // preview is asked for. The paths are joined without a slash, so dir() has to end in one.
        QDir().mkpath(dir() + QStringLiteral("report"));
        QFile::copy(QStringLiteral(SOURCE_DIR "/resources/report/hyxf.fr3"), dir() + QStringLiteral("report/hyxf.fr3"));
        TF_Hygl* reg = Form(F_Hygl);
        // The handlers are called directly because the register is not shown as a window here. The
        // search fills the top-up grid, and Locate makes the wanted row current, which is the one
        // the view button prints.
        reg->FormActivate();
        reg->SearchTopUps();
        ASSERT_TRUE(reg->gridXf->Locate(QStringLiteral("gl_djh"), QStringLiteral("XF24031510002")));
        const QString printed = PreviewedText([&] { reg->btnViewXfClick(); });
        // Stored values such as 200 and 60.5 have to print with two decimals, and unused ways of
        // paying as 0.00. The 375.00 is the balance after this top-up.
        for (const char* line : {"续费金额：200.00　赠送：50.00", "现金：150.00　银行卡：60.50",
                                 "微信：0.00　支付宝：0.00　找零：10.50", "卡内余额：375.00"})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(line))) << line << "\n" << printed.toStdString();
    }

    // Transfer from the register: above the balance refused, then 75 to 8002.
    TF_Hygl* reg = Form(F_Hygl);
    reg->FormActivate();
    ASSERT_TRUE(reg->gridHy->Locate(QStringLiteral("hy_sn"), li));
    // A transfer moves credit between cards and no cash, so the number of cash rows is remembered
    // here and must be the same afterwards.
    const int cashRows = static_cast<int>(fx::num(QStringLiteral("select count(*) from jxc_xjyh")));
    // Confirming this first window leads on to the second one, where the receiving card and the
    // amount are entered.
    ui.Drive(QStringLiteral("TF_Hygl_Zz"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
    ui.Drive(QStringLiteral("TF_Hygl_Zz2"), [&](QDialog& d) {
        Click(&d, QStringLiteral("btnQuery"));
        SetText(&d, QStringLiteral("tZrkh"), QStringLiteral("8002"));
        auto* z = static_cast<TF_Hygl_Zz2*>(&d);
        // The typed number fills the picker, but the receiver is set only when a row is taken. The
        // row is located explicitly, so the test does not depend on which one the picker
        // preselects.
        ASSERT_TRUE(z->picker->grid->Locate(QStringLiteral("hy_bh"), QStringLiteral("8002")));
        z->takeRow();
        EXPECT_EQ(Text(&d, QStringLiteral("lblHyname2")), QStringLiteral("王芳"));
        SetText(&d, QStringLiteral("rbPart"), QStringLiteral("1"));
        // 400 exceeds the balance of 375, so it is refused and the window stays open for the
        // second amount.
        SetText(&d, QStringLiteral("tJe"), QStringLiteral("400"));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("转账金额不能大于卡内余额！"));
        SetText(&d, QStringLiteral("tJe"), QStringLiteral("75"));
        Click(&d, QStringLiteral("btnOK"));
    });
    reg->mnuZzClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("转账成功"));
    // One transfer writes two rows under the same number, with -75 for the giver and 75 for the
    // receiver. Ordering by id puts the giver first.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select gl_djh,hy_sn,xf_je,xf_zt from jxc_hyxf where xf_zt='会员转帐' order by id")),
              QStringLiteral("XF24031510003/%1/-75/会员转帐 XF24031510003/%2/75/会员转帐").arg(li, wang));
    // 375 - 75 = 300 and 0 + 75 = 75, with card 8001 listed before 8002.
    EXPECT_EQ(
        RowsText(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn in ('%1','%2') order by hy_bh")
                     .arg(li, wang)),
        QStringLiteral("300 75"));
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_xjyh")), cashRows);

    // A gift of 12 points at an average cost of 4.5, five in stock, picked twice.
    fx::addGoods(QStringLiteral("90000001"), QStringLiteral("保温杯"), 4.5);
    fx::postPurchase(QStringLiteral("2024-03-15"), {{QStringLiteral("90000001"), 5, 4.5}});
    // The goods are purchased first and turned into a gift worth 12 points afterwards, so the
    // stock of 5 and the cost of 4.5 come from an ordinary posting.
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=12 where g_sn='90000001'"));
    // The redemption window takes the card number from this global. It is cleared after the window
    // closes so that the value does not reach later code.
    DocKind = QStringLiteral("8001");
    ui.Drive(QStringLiteral("TF_Dhzp"), [&](QDialog& d) {
        auto* w = static_cast<TF_Dhzp*>(&d);
        EXPECT_EQ(Text(&d, QStringLiteral("lblHyjf")), QStringLiteral("30"));
        w->btnPickClick();
        // Picking the same gift again has to raise the quantity of its row and not add a second
        // one: 2 pieces at 12 points give 2/24.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(w->gridPick->Locate(QStringLiteral("g_sn"), QStringLiteral("90000001")));
            w->btnPickOKClick();
        }
        EXPECT_EQ(RowsText(QStringLiteral("select dh_sl,dh_jf from jxc_dhzp")), QStringLiteral("2/24"));
        Screenshot(&d, QStringLiteral("TF_Dhzp"));
        EXPECT_TRUE(w->btnOKClick());
    });
    ShowModalForm(Form(F_Dhzp));
    DocKind.clear();
    EXPECT_EQ(ui.LastText(), QStringLiteral("赠品兑换成功！"));
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,hy_sn,dh_sl,dh_jf,ck_sn from jxc_dhd")),
              QStringLiteral("DH24031510001/%1/2/24/100001").arg(li));
    // 30 - 24 = 6 points remain usable, while the running total stays at 30 because redeeming does
    // not reduce what was once earned.
    EXPECT_EQ(RowsText(QStringLiteral("select hy_jf,hy_zjf from jxc_hyxx where hy_sn=") + SqlQuote(li)),
              QStringLiteral("6/30"));
    // The gift's cost is booked as an expense of 2×4.5 = 9 with a negative sign.
    EXPECT_EQ(
        RowsText(QStringLiteral("select fy_je,fy_note,fy_chk from jxc_yyfy where gl_djh='DH24031510001'")),
        QStringLiteral("-9/兑换赠品数量 2 的成本费用/1"));
    // The goods line carries the stock left after the issue, 5 - 2 = 3. Its ghs_sn column holds
    // the member's code here.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select gl_flag,gl_sl,gl_dj,gl_kc,ghs_sn from jxc_goodslist where gl_djh='DH24031510001'")),
              QStringLiteral("dh/2/4.5/3/%1").arg(li));
    // The stock is kept twice, per warehouse and as a total on the goods, and both have to fall to
    // 3.
    EXPECT_EQ(RowsText(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='90000001' and ck_sn='100001'")),
              QStringLiteral("3"));
    EXPECT_EQ(RowsText(QStringLiteral("select g_kc from jxc_goods where g_sn='90000001'")),
              QStringLiteral("3"));
}

TEST_F(MemberTest, ABatchKeepsAFailedRecipientUnsentAndCountsOnlyWhatWent) {
    const QString a =
        addMember(QStringLiteral("9001"), QStringLiteral("甲"), QStringLiteral("13900000001"), 0);
    const QString b =
        addMember(QStringLiteral("9002"), QStringLiteral("乙"), QStringLiteral("13900000002"), 0);
    const QString c =
        addMember(QStringLiteral("9003"), QStringLiteral("丙"), QStringLiteral("13900000003"), 0);
    // The signature closes every text expected below, and the user and password open every request
    // body.
    Db().exec(
        QStringLiteral("insert into jxc_smscs (sms_sign,sms_user,sms_pwd) values ('惠民超市','shop','pw')"));
    // The failure is arranged for the second of the three numbers, so the batch also has to carry
    // on past it to the last one.
    failFor("13900000002");
    ScriptedUi ui;
    QString number;
    ui.Drive(QStringLiteral("TF_Sms"), [&](QDialog& d) {
        auto* w = static_cast<TF_Sms*>(&d);
        // The number is copied while the window is open, since the stored batch is looked up by it
        // after closing.
        number = w->Number();
        w->btnAddClick();
        // Rows 0 to 2 are the three members added above, so the picker must list no one before
        // them.
        w->picker->grid->SelectRows({0, 1, 2});
        w->btnPickOKClick();
        EXPECT_EQ(w->gridHy->RowCount(), 3);
        SetText(&d, QStringLiteral("tNote"), QStringLiteral("尊敬的{HYNAME}您好：周末全场八折"));
        Screenshot(&d, QStringLiteral("TF_Sms"));
        // One failed recipient is enough for the result to be false, even though two messages went
        // out.
        EXPECT_FALSE(w->btnSendClick());
        EXPECT_EQ(ui.LastText(), QStringLiteral("短信发送成功，共2个会员\r\n\r\n发送失败1个会员"));
        // The failed one waits in the batch for another try.
        EXPECT_EQ(w->gridHy->RowCount(), 1);
        EXPECT_EQ(w->gridHy->Text(w->gridHy->Rows().front(), QStringLiteral("hy_sn")), b);
        // With the failure lifted, the second send has one recipient left, so it reports one
        // member and not three.
        failFor({});
        EXPECT_TRUE(w->btnSendClick());
        EXPECT_EQ(ui.LastText(), QStringLiteral("短信发送成功，共1个会员"));
    });
    ShowModalForm(Form(F_Sms));
    // Three requests in the first send and one in the second make four. Sending again to those
    // already reached would give six.
    EXPECT_EQ(server.requests().size(), 4);
    for (const auto& r : server.requests())
        EXPECT_TRUE(r.body.startsWith("username=shop&passwd=pw&phone=")) << r.body.toStdString();
    // {HYNAME} is replaced for each recipient before the text is stored. The member who failed at
    // first appears once, so the failed attempt left no row. The batch number is put into the
    // query as quoted text, not bound as a parameter.
    EXPECT_EQ(
        RowsText(QStringLiteral("select hy_sn,sms_note from jxc_smshy where gl_djh=?1 order by hy_sn")
                     .replace(QStringLiteral("?1"), SqlQuote(number))),
        QStringLiteral("%1/尊敬的甲您好：周末全场八折【惠民超市】 %2/尊敬的乙您好：周末全场八折【惠民超市】 "
                       "%3/尊敬的丙您好：周末全场八折【惠民超市】")
            .arg(a, b, c));
    // Two sends of the same batch leave one batch row.
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_sms where gl_djh=") + SqlQuote(number)), 1);
}

TEST_F(MemberTest, AGatewayThatFailsOrHangsRecordsNothingAndSaysSo) {
    const QString li =
        addMember(QStringLiteral("8001"), QStringLiteral("李明"), QStringLiteral("13800000001"), 0);
    for (int variant = 0; variant < 2; ++variant) {
        // The first round reaches a gateway that answers with a failure. The second points to a
        // local port on which nothing listens, so no answer comes at all. Both have to end in the
        // same way for the user.
        if (variant == 0)
            failFor("13800000001");
        else
            SmsGatewayAddress = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::ClosedPort());
        // A new script object for each round keeps the messages of the first out of the check on
        // the second.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Hyxf"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tJe"), QStringLiteral("10"));
            Click(&d, QStringLiteral("btnSave"));
        });
        ui.Drive(QStringLiteral("TF_Hygl_Sf"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
        DialogMode = li;
        ShowModalForm(Form(F_Hyxf));
        // The failure has to be the first message shown. Just its beginning is compared, because
        // the reason after it differs between the rounds.
        EXPECT_TRUE(ui.Texts().join(QLatin1Char('|')).startsWith(QStringLiteral("短信发送失败：")))
            << ui.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_smshy")), 0);
    }
    // The credits themselves stand.
    EXPECT_EQ(RowsText(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=") + SqlQuote(li)),
              QStringLiteral("25"));
}

}  // namespace
