// The settings window over a real database: save, its checks, and the restore of defaults.
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "shell/settings_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

namespace {

// Opens the settings window on the test folder's database, fills and clicks it by script, and
// compares what was stored with what was expected. Most tests go through run(), which hands the
// filling callback to ScriptedUi, shows the form modally and returns the texts shown. The results
// are then read back by SQL from jxc_xtcs, jxc_poscs and jxc_company, and from globals such as
// AmountDecimals that a successful save loads again. Answers to questions have to be scripted
// before the window opens. The last test calls saveValue() itself, so that the exception reaches
// the test.
class SettingsTest : public ProgramFolderTest {
protected:
    // Shows the window, lets fn fill it and click, and returns what was shown.
    QStringList run(std::function<void(QDialog&)> fn, std::function<void(ScriptedUi&)> script = {}) {
        // A ScriptedUi per call: the returned texts belong to this one showing of the window, so
        // tests can compare the whole list.
        ScriptedUi ui;
        // Answers and the driving callback are registered before ShowModalForm, which returns only
        // after the window has closed.
        if (script) script(ui);
        ui.Drive(QStringLiteral("TF_Xtcs"), std::move(fn));
        ShowModalForm(Form(F_Xtcs));
        return ui.Texts();
    }
    static QString value(const QString& sql) { return GetSqlValue(sql); }
};

TEST_F(SettingsTest, ChangingAmountDecimalsChangesTheFormatsAfterSave) {
    // The starting point, two decimals; without it the check after the save would not prove a
    // change.
    EXPECT_EQ(AmountColumnFormat(), QStringLiteral("￥,0.00;-￥,0.00"));
    run([](QDialog& d) {
        EXPECT_EQ(Text(&d, "tXsws"), "2");
        Child<QTabWidget>(&d, "pages")->setCurrentIndex(1);
        Screenshot(&d, "TF_Xtcs_params");
        Child<QTabWidget>(&d, "pages")->setCurrentIndex(2);
        Screenshot(&d, "TF_Xtcs_pos");
        SetText(&d, "tXsws", "4");
        SetText(&d, "tCbjs", "3");
        Click(&d, "btnOK");
        // An accepted save closes the window; a refused one leaves it open, as
        // RefusedInputSavesNothing checks.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(value("select cs_xsws||'/'||cs_cbjs from jxc_xtcs"), "4/3");
    // The globals have to follow the save without a restart, since the column formats are built
    // from them: 4 decimals give four zeros after the point, and 3 turn 1.5 into 1.500.
    EXPECT_EQ(AmountDecimals, 4);
    EXPECT_EQ(QtyDecimals, 3);
    EXPECT_EQ(AmountColumnFormat(), QStringLiteral("￥,0.0000;-￥,0.0000"));
    EXPECT_EQ(FormatQty(1.5), QStringLiteral("1.500"));
}

// The save updates the row in place: columns the window has no control for keep their values.
TEST_F(SettingsTest, ColumnsWithoutControlKeepTheirValues) {
    // Values differing from what a save would put there by default, so that a row rebuilt from the
    // window's fields alone would show up as a lost value.
    ExecSql(
        "update jxc_xtcs set cs_tmscff=3, cs_posblur=1, cs_ts='x', cs_barcode=1, cs_employdate='2016-01-01'");
    ExecSql("update jxc_poscs set pos_jkzl=2");
    run([](QDialog& d) {
        SetText(&d, "chkKc", "0");
        PressKey(&d, Qt::Key_F5);
    });
    EXPECT_EQ(value("select count(*) from jxc_xtcs"), "1");
    // cs_tmscff, cs_posblur, cs_ts and cs_employdate come back as set above. cs_barcode does not:
    // it was 1 and the save writes 0. cs_kc is 0 because chkKc was cleared.
    EXPECT_EQ(
        value(
            "select cs_tmscff||'/'||cs_posblur||'/'||cs_ts||'/'||cs_barcode||'/'||cs_employdate||'/'||cs_kc "
            "from jxc_xtcs"),
        "3/1/x/0/2016-01-01/0");
    EXPECT_EQ(value("select pos_jkzl from jxc_poscs"), "2");
    // F5 took the button's path: the parameters were loaded again.
    EXPECT_EQ(ParamKc, "False");
}

// A discount or tax is stored only while its switch is on, otherwise 0.0; rounding likewise falls
// back to 0. A negative discount also becomes 0.0 with the switch on, as -0.5 does in the third
// case. Tax 13.5 and rounding 1 are entered in every case, so only the switches can make those
// results differ.
TEST_F(SettingsTest, ConditionalValuesFollowTheirSwitches) {
    struct Case {
        const char* discountOn;
        const char* discount;
        const char* expectedDiscount;
        const char* taxOn;
        const char* expectedTax;
        const char* roundOn;
        const char* expectedRound;
    } cases[] = {
        {"0", "0.8", "0.0", "0", "0.0", "0", "0"},
        {"1", "0.8", "0.8", "1", "13.5", "1", "1"},
        {"1", "-0.5", "0.0", "1", "13.5", "0", "0"},
    };
    // The cases share one database, so order adds a check: the second stores 0.8/13.5/1, and the
    // third must overwrite the discount and rounding with zeros.
    for (const Case& c : cases) {
        run([&c](QDialog& d) {
            SetText(&d, "chkJhzk", c.discountOn);
            SetText(&d, "tzdzk", c.discount);
            SetText(&d, "chkHs", c.taxOn);
            SetText(&d, "tTax", "13.5");
            SetText(&d, "chkZjews", c.roundOn);
            SetText(&d, "tzjews", "1");
            Click(&d, "btnOK");
        });
        // Compared as text, so the column's form counts: discount and tax read 0.0, rounding reads
        // 0.
        EXPECT_EQ(value("select cs_zdzk||'/'||cs_tax||'/'||cs_jews from jxc_xtcs"),
                  QString::fromLatin1(c.expectedDiscount) + "/" + c.expectedTax + "/" + c.expectedRound)
            << c.discountOn << c.discount;
    }
}

TEST_F(SettingsTest, CompanyFieldsAreSanitisedAndCut) {
    run([](QDialog& d) {
        // Two blanks on each side of 40 characters show that trimming comes before the cut to 32.
        // Cutting first would keep two blanks and 30 characters, leaving only 30 after the trim.
        SetText(&d, "tname", "  " + QString(40, QChar(u'甲')) + "  ");
        SetText(&d, "tjc", "A'B");
        SetText(&d, "taddress", "路 1 号");
        Click(&d, "btnOK");
    });
    EXPECT_EQ(value("select c_name from jxc_company"), QString(32, QChar(u'甲')));
    // The expected value comes from SafeNoteText itself, so this checks that the short name passes
    // through it, not what it makes of the quote.
    EXPECT_EQ(value("select c_jc from jxc_company"), SafeNoteText("A'B"));
    EXPECT_EQ(CompanyName, QString(32, QChar(u'甲')));
}

TEST_F(SettingsTest, RefusedInputSavesNothing) {
    struct Case {
        const char* control;
        const char* text;
        const char* message;
    } cases[] = {
        {"tname", "  ", "公司信息必须填写！"},
        {"tjc", "", "公司信息必须填写！"},
        {"tzlws", "4", "POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位"},
        {"tjsqz", "24", "计重前缀和计数前缀不能相同！"},
    };
    // Each case breaks one rule: a blank-only name, an empty short name, 4 decimals where 3 is the
    // limit, and a prefix equal to the 24 already in tjzqz.
    for (const Case& c : cases) {
        const QStringList shown = run([&c](QDialog& d) {
            // A valid change entered next to the bad one. cs_xsws still being 2 afterwards shows
            // that the refusal stopped the whole save, not just the faulty field.
            SetText(&d, "tXsws", "5");
            SetText(&d, c.control, c.text);
            Click(&d, "btnOK");
            EXPECT_TRUE(d.isVisible()) << c.control;
        });
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(value("select cs_xsws from jxc_xtcs"), "2");
    }
}

TEST_F(SettingsTest, SwitchingGoodsReceiptOnAsksOnlyWhenItWasOff) {
    const QString question =
        "正常情况不需要【启用商品入库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
        "启用商品入库功能后，采购进货不会改变库存数量，必须经过【商品入库】操作才会改变库存数量。\r\n\r\n"
        "不了解本功能工作过程的用户【不要启用商品入库功能】，以免增加您的工作量。\r\n\r\n"
        "确认启用商品入库功能吗？";
    // Answering no clears the box again and keeps the window open, so the user can go on editing;
    // nothing is stored.
    run(
        [](QDialog& d) {
            SetText(&d, "chkSprk", "1");
            Click(&d, "btnOK");
            EXPECT_EQ(Text(&d, "chkSprk"), "0");
            EXPECT_TRUE(d.isVisible());
        },
        [&](ScriptedUi& ui) { ui.Answer(question, false); });
    // Selected alone, this flag reads as False or True; flags joined with || in the SQL of other
    // tests read as 0 or 1.
    EXPECT_EQ(value("select cs_sprk from jxc_xtcs"), "False");
    // The stored value is still off, so opening the window again and ticking the box asks once
    // more; this time yes lets the save through.
    run(
        [](QDialog& d) {
            SetText(&d, "chkSprk", "1");
            Click(&d, "btnOK");
        },
        [&](ScriptedUi& ui) { ui.Answer(question, true); });
    EXPECT_EQ(value("select cs_sprk from jxc_xtcs"), "True");
    // Already on when loaded: no question.
    EXPECT_TRUE(run([](QDialog& d) { Click(&d, "btnOK"); }).isEmpty());
}

TEST_F(SettingsTest, GoodsReceiptCannotBeSwitchedOffWhileALineWaits) {
    // Switched on directly in the table, so the window loads it as on and clearing the box is a
    // real change.
    ExecSql("update jxc_xtcs set cs_sprk=1");
    // With 10 in jh_sl against 4 in jh_rksl and 0 in jh_qxsl the line is not complete, and the
    // refusal names its document and goods numbers.
    ExecSql(
        "insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ2501010001','10000001',10,4,0)");
    const QString refusal =
        "至少有一种商品没有完成入库，\r\n\r\n单据号：CJ2501010001，商品编号：10000001\r\n\r\n不能取消商品入库"
        "功能！";
    EXPECT_EQ(run([](QDialog& d) {
                  SetText(&d, "chkSprk", "0");
                  Click(&d, "btnOK");
              }),
              QStringList{refusal});
    EXPECT_EQ(value("select cs_sprk from jxc_xtcs"), "True");
    // Restoring defaults is held to the same rule, and the refusal comes before the confirmation
    // question: it is the only text shown.
    EXPECT_EQ(run([](QDialog& d) { Click(&d, "btnDefault"); }), QStringList{refusal});
}

TEST_F(SettingsTest, RestoringDefaultsKeepsCompanyAndStructureVersion) {
    ExecSql("update jxc_xtcs set cs_employdate='2018-05-05', cs_xsws=4, cs_tmscff=2");
    ExecSql("update jxc_poscs set pos_jzqz='28', pos_jsqz='29', pos_dkqx=0");
    ExecSql("update jxc_company set c_name='老店'");
    // ExecSql changes only the tables. Loading the parameters brings AmountDecimals to 4, so that
    // finding 2 at the end proves the restore loaded them again.
    LoadSystemParams();
    ASSERT_EQ(AmountDecimals, 4);
    const QStringList shown = run(
        [](QDialog& d) {
            Click(&d, "btnDefault");
            EXPECT_EQ(Text(&d, "tXsws"), "2");
            EXPECT_EQ(Text(&d, "tjzqz"), "24");
            EXPECT_EQ(Child<QTabWidget>(&d, "pages")->currentIndex(), 1);
        },
        [](ScriptedUi& ui) { ui.Answer("您的操作要恢复系统默认设置，确认吗？", true); });
    // Only the last text is checked, because the confirmation question is in the list too.
    EXPECT_EQ(shown.last(), "默认系统设置已恢复！");
    // Unlike a plain save, the restore also resets cs_tmscff, which has no control in the window:
    // 2 becomes 0. cs_employdate is the exception that stays.
    EXPECT_EQ(value("select cs_employdate||'/'||cs_xsws||'/'||ifnull(cs_tmscff,'') from jxc_xtcs"),
              "2018-05-05/2/0");
    EXPECT_EQ(value("select pos_jzqz||'/'||pos_jsqz||'/'||pos_dkqx from jxc_poscs"), "24/25/1");
    EXPECT_EQ(value("select c_name from jxc_company"), "老店");
    EXPECT_EQ(AmountDecimals, 2);
}

// chkShtc can be on only together with chkCgyh: ticking it ticks chkCgyh, and clearing chkCgyh
// clears it. Ticking chkCgyh alone does not bring chkShtc back, hence 1/0 in the table.
TEST_F(SettingsTest, WarehouseBindingSwitchesFollowEachOther) {
    run([](QDialog& d) {
        SetText(&d, "chkShtc", "1");
        EXPECT_EQ(Text(&d, "chkCgyh"), "1");
        SetText(&d, "chkCgyh", "0");
        EXPECT_EQ(Text(&d, "chkShtc"), "0");
        SetText(&d, "chkCgyh", "1");
        EXPECT_EQ(Text(&d, "chkShtc"), "0");
        Click(&d, "btnOK");
    });
    EXPECT_EQ(value("select cs_cgyh||'/'||cs_shtc from jxc_xtcs"), "1/0");
}

// A save that fails part-way leaves every table as it was.
TEST_F(SettingsTest, AFailingSaveChangesNothing) {
    // The form is shown while the real jxc_poscs still exists; the table is replaced only
    // afterwards, so the failure belongs to the save.
    TF_Xtcs* f = Form(F_Xtcs);
    f->show();
    f->tname->setText("新名字");
    // The till settings, written last, cannot be written.
    DropTableIfExists("jxc_poscs");
    // A view of constants under the table's name can be read but not written, which makes the
    // write throw.
    ExecSql("create view jxc_poscs as select 1 as id, 0 as pos_qxjk");
    EXPECT_THROW(f->saveValue(), db::DbError);
    // Depth 0 means the failed save closed its transaction; one left open would take in the
    // statements that follow.
    EXPECT_EQ(Db().transactionDepth(), 0);
    EXPECT_NE(value("select c_name from jxc_company"), "新名字");
}

}  // namespace
