#include "till_fixture.h"

#include "common/data_module.h"
#include "common/sms.h"
#include "platform/devices/devices.h"
#include "pos/till_sale.h"

#include "support/loopback_server.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

using fx::num;
using fx::text;

namespace {

// The walk-in sale from the first scan to the next sale's number.
TEST_F(TillTest, AWalkInSaleIsScannedSplitWeighedPaidPostedAndPrinted) {
    TF_PosMainForm* till = openTill();
    EXPECT_EQ(pty->baud(), 9600);
    EXPECT_EQ(pty->take(), devices::DisplayBytes(QStringLiteral("0.00")));
    const QString number = till->gldjh->text();
    EXPECT_EQ(number, QStringLiteral("XS24031510001"));

    // 1. One A from its oldest batch; the display shows the total as the window does.
    till->setFilterGoods(QStringLiteral("6901234567892"));
    EXPECT_EQ(lineTexts(number), QStringList{QStringLiteral("A/1/12.5/2024-01-10")});
    EXPECT_EQ(pty->take(), QByteArray("\x0c\x1bs2\x1bQA12.5\r"));
    EXPECT_EQ(till->pos_Status->text(), QStringLiteral("销售状态"));
    EXPECT_FALSE(till->comCk->isEnabled());

    // 2. F4, 5: the line keeps its batch's two, a new line takes three of the next batch.
    ASSERT_TRUE(till->FormKeyDown(115));
    ASSERT_FALSE(till->RzPanel_Spsl->isHidden());
    till->xsl->SetValue(5);
    till->btnSaveClick();
    EXPECT_TRUE(till->RzPanel_Spsl->isHidden());
    EXPECT_EQ(lineTexts(number),
              (QStringList{QStringLiteral("A/2/25/2024-01-10"), QStringLiteral("A/3/37.5/2024-02-01")}));
    EXPECT_TRUE(pty->take().endsWith(QByteArray("\x1bQA62.5\r")));

    // 3. A weighed B: 1.250 kg at 18.5.
    till->setFilterGoods(QStringLiteral("2412345012503"));
    EXPECT_EQ(lineTexts(number).value(2), QStringLiteral("B/1.25/23.125/2024-03-01"));
    EXPECT_EQ(text("select g_sptm from jxc_lsxssp where g_sn='B'"), QStringLiteral("12345"));
    EXPECT_EQ(till->hjje->text(), QStringLiteral("85.63"));
    Screenshot(till, QStringLiteral("TF_PosMainForm"));

    // 4. F5: the drawer opens, the payable is cut to one decimal, the rounding-off to the limit.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
        auto& fk = static_cast<TF_Posxs_Fk&>(d);
        EXPECT_EQ(fifo->take(), devices::DrawerKickBytes());
        EXPECT_DOUBLE_EQ(fk.panel->Due(), 85.6);
        EXPECT_EQ(fk.tfkje->Value(), 85.6);
        TypeText(&d, QStringLiteral("tmlje"), QStringLiteral("0.6"));
        EXPECT_EQ(fk.tmlje->Value(), 0.5);
        EXPECT_EQ(fk.tfkje->Value(), 85.1);
        SetText(&d, QStringLiteral("tfkje"), QStringLiteral("100"));
        EXPECT_EQ(Text(&d, QStringLiteral("zlje")), QStringLiteral("14.90"));
        Screenshot(&d, QStringLiteral("TF_Posxs_Fk"));
        Click(&d, QStringLiteral("btnSave"));
    });
    till->FormKeyDown(116);

    // 5. The till copy, the checked sale and its posting.
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {number}), 3);
    EXPECT_EQ(RowsText(QStringLiteral("select pos_yfje,pos_sfje,pos_mlje,pos_yhzkje,pos_xj,pos_zlje,pos_zffs "
                                          "from jxc_posxsd where gl_djh='XS24031510001'")),
              QStringLiteral("85.1/85.1/0.5/0.5/100/14.9/5"));
    EXPECT_EQ(RowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_lr,ls_status,ls_yhje from jxc_lsxsd "
                                          "where gl_djh='XS24031510001'")),
              QStringLiteral("85.6/85.1/26.875/1/0.5"));
    EXPECT_EQ(num("select ls_zje from jxc_lsxssp where gl_djh=?1 and g_sn='00000000'", {number}), -0.5);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {number}), 85.1);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1 and gl_fdmc='99'", {number}), 4);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {number}), 4);
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='A'"), 7);
    EXPECT_EQ(RowsText(QStringLiteral("select t_sl from jxc_tkc where g_sn='A' order by t_scrq")),
              QStringLiteral("0 7"));
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='B'"), 48.75);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("现金结账"))) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains(QStringLiteral("实收：100"))) << printed[0].toStdString();
    EXPECT_EQ(till->gldjh->text(), QStringLiteral("XS24031510002"));
    EXPECT_TRUE(pty->take().endsWith(QByteArray("\x1bQA0.00\r")));
    EXPECT_EQ(till->cxGrid->rowCount(), 0);
}

// The member pays from the card what it holds and the rest in cash; the cash row takes in
// only the cash, the member earns points and gets the purchase message.
TEST_F(TillTest, AMemberShortOfStoredValuePaysTheRestInCashAndGetsTheMessage) {
    PointsJfgz = QStringLiteral("1");
    Db().exec(QStringLiteral("update jxc_jfsz set jf_jfgz=1,jf_mfje=10"));
    Db().exec(QStringLiteral("update jxc_xtcs set cs_posfkws=2"));
    Db().exec(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_mobile,hy_zhje,hy_jf,hy_zjf,hy_status,"
                             "hl_sn,hy_zje,hy_cs,hy_sr) values ('100002','9001','王芳','13900001111',50,0,0,1,"
                             "'100001',0,0,'1990-05-01')"));
    Db().exec(QStringLiteral("update jxc_goods set g_sj=80 where g_sn='A'"));
    LoopbackServer gateway(false);
    const QString savedGateway = SmsGatewayAddress;
    SmsGatewayAddress = gateway.baseUrl();
    TF_PosMainForm* till = openTill();
    ParamSms = QStringLiteral("True");
    SmsUser = QStringLiteral("shop");
    SmsPwd = QStringLiteral("pw");
    SmsSign = QStringLiteral("惠民超市");
    SmsSaleNote = DefaultSmsSaleNote();
    // Chosen as the member selection leaves it: the labels and the remembered balance.
    till->hy_bh->setText(QStringLiteral("9001"));
    till->hy_name->setText(QStringLiteral("王芳"));
    till->hy_zhye->setText(QStringLiteral("50"));
    DocKind = QStringLiteral("50");
    till->ShowMemberPanel(true);
    till->setFilterGoods(QStringLiteral("A"));
    const QString number = till->gldjh->text();
    ASSERT_EQ(till->hjje->text(), QStringLiteral("80"));

    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
        auto& fk = static_cast<TF_Posxs_Fk&>(d);
        EXPECT_EQ(fk.tczk->Value(), 50);
        EXPECT_EQ(fk.tfkje->Value(), 30);
        EXPECT_EQ(Text(&d, QStringLiteral("zlje")), QStringLiteral("0.00"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Answer(QStringLiteral("该会员卡余额不足，请收取现金，\r\n\r\n或使用联合结账完成结算。\r\n\r\n确认结账吗？"), true);
    till->FormKeyDown(116);
    SmsGatewayAddress = savedGateway;

    EXPECT_EQ(RowsText(QStringLiteral("select pos_czk,pos_xj,pos_bcjf from jxc_posxsd where hy_sn='100002'")),
              QStringLiteral("50/30/8"));
    EXPECT_TRUE(text("select pos_note from jxc_posxsd where gl_djh=?1", {number})
                    .startsWith(QStringLiteral("该会员卡余额不足，请收取现金，")));
    EXPECT_EQ(RowsText(QStringLiteral("select hy_zhje,hy_jf from jxc_hyxx where hy_sn='100002'")),
              QStringLiteral("0/8"));
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {number}), 30);
    // The customer's ledger still owes nothing: the whole 80 came in.
    EXPECT_EQ(RowsText(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh='%1'").arg(number)),
              QStringLiteral("80/80"));
    QString sent;
    for (const auto& r : gateway.requests())
        for (const QByteArray& pair : r.body.split('&'))
            if (pair.startsWith("msg=")) sent = QUrl::fromPercentEncoding(pair.mid(4));
    const QString expected =
        FillSmsTemplate(DefaultSmsSaleNote(), {{QStringLiteral("{hyname}"), QStringLiteral("王芳")},
                                               {QStringLiteral("{hybh}"), QStringLiteral("9001")},
                                               {QStringLiteral("{xfje}"), QStringLiteral("80")},
                                               {QStringLiteral("{bcjf}"), QStringLiteral("8")},
                                               {QStringLiteral("{zjf}"), QStringLiteral("8")},
                                               {QStringLiteral("{czkje}"), QStringLiteral("0")}}) +
        QStringLiteral("【惠民超市】");
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(num("select count(*) from jxc_smshy where hy_sn='100002'"), 1);
}

// A failing statement anywhere in the payment's writes leaves the database as it was, the
// lines in the window, and sends and prints nothing.
TEST_F(TillTest, APaymentThatFailsWritesNothingAndKeepsTheLines) {
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    const QString number = till->gldjh->text();
    // Another till stored its copy under this number: the payment renumbers before it fails.
    Db().exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,a_name) values (?1,'B','amy')"), {number});
    const fx::Dump before = fx::dumpTables();
    fx::injectFailure(QStringLiteral("ledger"), QStringLiteral("jxc_goodslist"), QStringLiteral("insert"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Child<QPushButton>(&d, QStringLiteral("btnSave"))->isEnabled());
    });
    till->FormKeyDown(116);
    fx::removeFailure(QStringLiteral("ledger"), QStringLiteral("jxc_goodslist"));
    // Told in the system's words, not the engine's.
    EXPECT_EQ(ui.LastText(), QStringLiteral("数据库操作失败，本次操作没有保存，请重试！"));
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList{});
    EXPECT_EQ(till->gldjh->text(), number);
    EXPECT_EQ(till->Sale().number, number);
    EXPECT_EQ(till->cxGrid->rowCount(), 1);
    EXPECT_TRUE(printed.isEmpty());
}

// Another workstation under the cashier's name posts a sale under the till's number: its
// posting takes in the till's line, which then cannot follow the sale to a fresh number. The
// payment is refused in the system's words and writes nothing, the sale stays on screen;
// clearing leaves the posted lines with their document and goes on under a fresh number.
TEST_F(TillTest, ASaleWhoseLinesAPostingTookInIsRefusedWhole) {
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    const QString number = till->gldjh->text();
    fx::DocOptions o;
    o.number = number;
    fx::postSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}}, o);
    ASSERT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {number}), 2);
    const int shown = till->cxGrid->rowCount();
    const fx::Dump before = fx::dumpTables();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
            Click(&d, QStringLiteral("btnSave"));
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(Child<QPushButton>(&d, QStringLiteral("btnSave"))->isEnabled());
        });
        till->FormKeyDown(116);
        EXPECT_EQ(ui.LastText(), TillLinesPostedText(number));
    }
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList{});
    EXPECT_EQ(till->gldjh->text(), number);
    EXPECT_EQ(till->Sale().number, number);
    EXPECT_EQ(till->cxGrid->rowCount(), shown);
    EXPECT_TRUE(printed.isEmpty());

    ScriptedUi ui;
    ui.Answer(QStringLiteral("您确定要删除所有信息吗！"), true);
    till->delAllRec();
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {number}), 2);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {number}), 2);
    EXPECT_NE(till->Sale().number, number);
    EXPECT_EQ(till->gldjh->text(), till->Sale().number);
    EXPECT_EQ(till->cxGrid->rowCount(), 0);
    // The next sale is the till's own again.
    till->setFilterGoods(QStringLiteral("6901234567892"));
    EXPECT_EQ(till->cxGrid->rowCount(), 1);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {till->Sale().number}), 1);
}

// The payment's refusals: the form stays open and nothing is written.
TEST_F(TillTest, PaymentRefusalsKeepTheFormOpen) {
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"tyhk", "-1", "付款金额不能为负数，不能保存！"},
        {"tfkje", "12", "付款金额不足，不能保存！"},
        {"tfkje", "100000", "付款金额太高，不能保存！"},
    };
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
            SetText(&d, QString::fromLatin1(c.field), QString::fromLatin1(c.value));
            Click(&d, QStringLiteral("btnSave"));
            EXPECT_EQ(ui.LastText(), QString::fromUtf8(c.message));
        });
        till->FormKeyDown(116);
    }
    // A rounding-off above the limit, set where typing would have cut it; without a member
    // the stored-value field is closed.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
        auto& fk = static_cast<TF_Posxs_Fk&>(d);
        EXPECT_FALSE(fk.tczk->isEnabled());
        fk.tmlje->SetValue(0.6);
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("您的最大抹零金额为：0.5元，不能超过这一数值！"));
    });
    till->FormKeyDown(116);
    EXPECT_EQ(num("select count(*) from jxc_posxsd"), 0);
    // Cash 50000 on a payable of 12.5 gives the change.
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
        SetText(&d, QStringLiteral("tfkje"), QStringLiteral("50000"));
        EXPECT_EQ(Text(&d, QStringLiteral("zlje")), QStringLiteral("49987.50"));
        // An exact payment in awkward tenders is never refused by a floating-point residue.
        SetText(&d, QStringLiteral("tfkje"), QStringLiteral("0.1"));
        SetText(&d, QStringLiteral("tyhk"), QStringLiteral("0.2"));
        SetText(&d, QStringLiteral("twxje"), QStringLiteral("12.2"));
        EXPECT_EQ(Text(&d, QStringLiteral("zlje")), QStringLiteral("0.00"));
        // A second press finds the save already under way and does nothing.
        auto& fk = static_cast<TF_Posxs_Fk&>(d);
        fk.btnSaveClick();
        fk.btnSaveClick();
    });
    till->FormKeyDown(116);
    EXPECT_EQ(num("select count(*) from jxc_posxsd"), 1);
    EXPECT_EQ(num("select count(*) from jxc_lsxsd"), 1);
}

// The stored value is checked against the balance the transaction reads, not the one the
// form was opened with.
TEST_F(TillTest, StoredValueAboveTheBalanceReadInTheTransactionIsRefused) {
    Db().exec(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_zhje,hy_jf,hy_zjf,hy_status,hl_sn) "
                             "values ('100002','9001','王芳',50,0,0,1,'100001')"));
    TF_PosMainForm* till = openTill();
    till->hy_bh->setText(QStringLiteral("9001"));
    DocKind = QStringLiteral("50");
    till->setFilterGoods(QStringLiteral("6901234567892"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
        EXPECT_EQ(static_cast<TF_Posxs_Fk&>(d).tczk->Value(), 12.5);
        // Another till spent the card meanwhile.
        Db().exec(QStringLiteral("update jxc_hyxx set hy_zhje=10 where hy_sn='100002'"));
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("该会员卡余额不足，不能保存！"));
    });
    till->FormKeyDown(116);
    EXPECT_EQ(num("select count(*) from jxc_posxsd"), 0);
    EXPECT_EQ(num("select hy_zhje from jxc_hyxx where hy_sn='100002'"), 10);
}

// The payable is the total cut, not rounded, after the checkout decimals.
TEST_F(TillTest, ThePayableIsTheTotalCutToTheCheckoutDecimals) {
    const struct {
        const char* decimals;
        double payable;
        const char* shown;
    } cases[] = {{"1", 12.3, "12.30"}, {"0", 12, "12"}, {"2", 12.35, "12.35"}};
    Db().exec(QStringLiteral("update jxc_goods set g_sj=12.35 where g_sn='A'"));
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    for (const auto& c : cases) {
        ParamPosfkws = QString::fromLatin1(c.decimals);
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
            EXPECT_DOUBLE_EQ(static_cast<TF_Posxs_Fk&>(d).panel->Due(), c.payable) << c.decimals;
            EXPECT_EQ(Text(&d, QStringLiteral("yfje")), QString::fromLatin1(c.shown)) << c.decimals;
        });
        till->FormKeyDown(116);
    }
}

// Two lines of one goods stay two till lines; the receipt merges them when asked.
TEST_F(TillTest, MergedPrintingMergesOnlyTheReceipt) {
    Db().exec(QStringLiteral("update jxc_xtcs set cs_possk=1"));
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    till->setFilterGoods(QStringLiteral("6901234567892"));
    till->SelectLine(fx::num("select max(id) from jxc_lsxssp"));
    till->setZp();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    const QString number = till->gldjh->text();
    EXPECT_EQ(till->hjje->text(), QStringLiteral("25"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    till->FormKeyDown(116);
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {number}), 3);
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1 and t_zp='(赠品)'", {number}), 1);
    ASSERT_EQ(printed.size(), 1);
    // One row of two A and one gift row.
    EXPECT_TRUE(printed[0].contains(QStringLiteral("商品A(赠品)"))) << printed[0].toStdString();
    EXPECT_EQ(printed[0].count(QStringLiteral("商品A")), 2) << printed[0].toStdString();
}

}  // namespace
