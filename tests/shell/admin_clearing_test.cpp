// The three depths of clearing, through the clearing window and the first-use wizard.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "shell/data_clearing.h"
#include "shell/data_clearing_form.h"
#include "shell/first_use_wizard.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <map>

namespace {

// Tables whose rows tell what a depth kept.
const char* const kWatched[] = {"jxc_goods",   "jxc_kcsp",      "jxc_ghsxx", "jxc_khxx",
                                "jxc_ghstype", "jxc_user",      "jxc_ckxx",  "jxc_hyxx",
                                "jxc_lsxsd",   "jxc_goodslist", "jxc_admin"};

// Clears a database filled with sample rows, through the clearing window or the wizard, and
// compares what is left with the list for that depth. SetUp counts the rows of a new database
// before it adds its own, and state reports the difference, so rows that a new database brings
// along do not count. The samples are inserted once per test; a test that clears several times
// therefore has to go from the mildest depth to the deepest.
class ClearingTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Has to come before the inserts, or the sample rows would count as part of a new database
        // and state would miss them.
        for (const char* t : kWatched) fresh_[t] = count(t);
        // The goods row and its stock row both carry the quantity 12, so clearing the stock can be
        // seen even where the rows stay. jxc_admin gets no new row, only a password, which is why
        // its count is 0 at each depth and a_pwd tells the difference.
        for (const char* sql : {
                 "insert into jxc_goods (g_sn,g_name,g_kc,ghs_sn) values ('10000001','饼干',12,'100002')",
                 "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('10000001','100001',12,12,3)",
                 "insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','面粉厂')",
                 "insert into jxc_khxx (kh_sn,kh_name) values ('100002','小店')",
                 "insert into jxc_ghstype (gt_sn,gt_name) values ('100009','外地')",
                 "insert into jxc_user (u_sn,u_name) values ('100002','李四')",
                 "insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号库')",
                 "insert into jxc_hyxx (hy_sn,hy_name) values ('100002','张三')",
                 "insert into jxc_lsxsd (gl_djh) values ('XS2501010001')",
                 "insert into jxc_goodslist (g_sn,gl_kc) values ('10000001',12)",
                 "update jxc_admin set a_pwd='secret'",
                 "update jxc_company set c_name='老店'",
             })
            ExecSql(QString::fromUtf8(sql));
    }
    static int count(const char* table) {
        // The table name goes into the SQL as it stands, so pass only constant names such as those
        // in kWatched.
        return GetSqlValue(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)).toInt();
    }
    // What is left, as "table:rows more than a new database" plus the stock and the password.
    QStringList state() const {
        QStringList out;
        for (const char* t : kWatched)
            out << QStringLiteral("%1:%2").arg(QString::fromLatin1(t)).arg(count(t) - fresh_.at(t));
        out << "g_kc:" + GetSqlValue("select sum(g_kc) from jxc_goods");
        // The sum over an empty table is null and is read as 0. Deleted stock rows and rows set to
        // zero thus look alike here; the jxc_kcsp count keeps them apart, with 0 for KeepGoods and
        // 1 for KeepPartners.
        out << "kc_sl:" + GetSqlValue("select ifnull(sum(kc_sl)+sum(kc_zsl),0) from jxc_kcsp");
        out << "a_pwd:" + GetSqlValue("select a_pwd from jxc_admin where a_sn='100001'");
        return out;
    }
    std::map<std::string, int> fresh_;
};

// Each depth leaves exactly what it promises.
const std::map<ClearDepth, QStringList>& expectedStates() {
    // The entries follow the order of kWatched and then g_kc, kc_sl and a_pwd, just as state
    // builds them, so a table added there needs an entry in all three lists. jxc_ghsxx:1 under
    // KeepPartners, for example, means that the sample supplier is still there.
    static const std::map<ClearDepth, QStringList> states = {
        {ClearDepth::Everything,
         {"jxc_goods:0", "jxc_kcsp:0", "jxc_ghsxx:0", "jxc_khxx:0", "jxc_ghstype:0", "jxc_user:0",
          "jxc_ckxx:0", "jxc_hyxx:0", "jxc_lsxsd:0", "jxc_goodslist:0", "jxc_admin:0", "g_kc:0", "kc_sl:0",
          "a_pwd:"}},
        {ClearDepth::KeepGoods,
         {"jxc_goods:1", "jxc_kcsp:0", "jxc_ghsxx:0", "jxc_khxx:0", "jxc_ghstype:0", "jxc_user:1",
          "jxc_ckxx:1", "jxc_hyxx:1", "jxc_lsxsd:0", "jxc_goodslist:0", "jxc_admin:0", "g_kc:0", "kc_sl:0",
          "a_pwd:secret"}},
        {ClearDepth::KeepPartners,
         {"jxc_goods:1", "jxc_kcsp:1", "jxc_ghsxx:1", "jxc_khxx:1", "jxc_ghstype:1", "jxc_user:1",
          "jxc_ckxx:1", "jxc_hyxx:1", "jxc_lsxsd:0", "jxc_goodslist:0", "jxc_admin:0", "g_kc:0", "kc_sl:0",
          "a_pwd:secret"}},
    };
    return states;
}

TEST_F(ClearingTest, ManualClearingKeepsBasicsOrDeletesEverything) {
    SetFixedNow(QDateTime(QDate(2025, 4, 1), QTime(8, 0, 0)));
    // KeepGoods comes first, as the second round works on what the first one left; after
    // Everything there would be no goods left to keep.
    for (const auto& [manualChoice, depth] :
         {std::pair{"rKeep", ClearDepth::KeepGoods}, std::pair{"rAll", ClearDepth::Everything}}) {
        ScriptedUi ui;
        ui.Answer("系统初始化之前建议先备份数据库，现在是否备份数据库？", true);
        ui.Answer("是否要删除所有营业数据？", true);
        ui.Drive("TF_Sjql", [&](QDialog& d) {
            // The guided way is preset, so the manual one has to be chosen before btnOk leads on
            // to the second panel.
            EXPECT_EQ(Text(&d, "rGuide"), "1");
            SetText(&d, "rManual", "1");
            Click(&d, "btnOk");
            EXPECT_FALSE(Child<QWidget>(&d, "panel1")->isVisible());
            Screenshot(&d, "TF_Sjql");
            // The choice that keeps the basics is preset; deleting everything takes a deliberate
            // change.
            EXPECT_EQ(Text(&d, "rKeep"), "1");
            SetText(&d, manualChoice, "1");
            Click(&d, "btnOK2");
            EXPECT_FALSE(d.isVisible());
        });
        ShowModalForm(Form(F_Sjql));
        // Named by the fixed clock, 2025-04-01 08:00:00, and written straight into the program
        // folder.
        const QString backup = dir() + ProductWord + "25_04_01_08_00_00.DAT";
        EXPECT_EQ(ui.Texts(), (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？",
                                           "备份成功！备份文件保存在" + QDir::toNativeSeparators(backup),
                                           "是否要删除所有营业数据？", "删除完成！"}));
        EXPECT_TRUE(QFileInfo::exists(backup));
        // Checked within the loop because the next round clears further. The state after
        // Everything is checked once the loop has ended.
        if (depth == ClearDepth::KeepGoods) {
            EXPECT_EQ(state(), expectedStates().at(depth));
            EXPECT_EQ(GetSqlValue("select c_name from jxc_company"), "老店");
        }
    }
    EXPECT_EQ(state(), expectedStates().at(ClearDepth::Everything));
    EXPECT_NE(GetSqlValue("select c_name from jxc_company"), "老店");
    // Clearing everything sets this date to a fixed value, not to the clock's 2025-04-01.
    EXPECT_EQ(GetSqlValue("select cs_employdate from jxc_xtcs"), "2019-04-04");
}

TEST_F(ClearingTest, NoToTheDeleteQuestionClearsNothing) {
    const QStringList before = state();
    ScriptedUi ui;
    // Declining the backup does not end the process: the delete question still follows, and it is
    // the second no that keeps the data.
    ui.Answer("系统初始化之前建议先备份数据库，现在是否备份数据库？", false);
    ui.Answer("是否要删除所有营业数据？", false);
    ui.Drive("TF_Sjql", [](QDialog& d) {
        SetText(&d, "rManual", "1");
        Click(&d, "btnOk");
        // F6 does on the second panel what btnOK2 does. The window closes after a no as well.
        PressKey(&d, Qt::Key_F6);
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Sjql));
    EXPECT_EQ(state(), before);
}

TEST_F(ClearingTest, GuidedChoiceHandsOverToTheWizard) {
    ScriptedUi ui;
    ui.Drive("TF_Sjql", [](QDialog& d) {
        // F5 confirms the first panel, where the guided way is still preset, so the wizard opens.
        PressKey(&d, Qt::Key_F5);
        EXPECT_FALSE(d.isVisible());
    });
    // Queued before the first window is shown, since the wizard comes up as soon as that one
    // closes.
    ui.Drive("TF_Guide", [](QDialog& g) { EXPECT_EQ(static_cast<TF_Guide&>(g).Step(), 1); });
    ShowModalForm(Form(F_Sjql));
}

TEST_F(ClearingTest, KeepingBasicsHintSaysWhatIsKept) {
    TF_Sjql* f = Form(F_Sjql);
    QStringList hints;
    // The hint may be spread over several labels, so their texts are joined before the search.
    for (QLabel* l : f->panel2->findChildren<QLabel*>()) hints << l->text();
    EXPECT_TRUE(hints.join("").contains("供货商和客户将被清空")) << hints.join("|").toStdString();
}

// The wizard's third step runs each depth; its company entry of step two survives.
TEST_F(ClearingTest, WizardStepThreeClearsAtEachDepth) {
    // From the mildest depth to the deepest: each round takes away more than the one before, so
    // the rows inserted in SetUp last for all three.
    for (const auto& [choice, depth] :
         {std::pair{"rClear3", ClearDepth::KeepPartners}, std::pair{"rClear2", ClearDepth::KeepGoods},
          std::pair{"rClear1", ClearDepth::Everything}}) {
        ScriptedUi ui;
        ui.Answer("您确定要进行数据清理操做吗？", true);
        ui.Drive("TF_Guide", [&](QDialog& d) {
            auto* g = static_cast<TF_Guide*>(&d);
            EXPECT_EQ(g->Step(), 1);
            // The caption follows the choice: as preset, step 1 ends the wizard and the button
            // says so; after rUse it leads on to step 2.
            EXPECT_EQ(Text(&d, "btnOK1"), "确定");
            Click(&d, "rUse");
            EXPECT_EQ(Text(&d, "btnOK1"), "下一步");
            Click(&d, "btnOK1");
            EXPECT_EQ(g->Step(), 2);
            SetText(&d, "tname", "新店");
            Click(&d, "btnNext2");
            EXPECT_EQ(g->Step(), 3);
            Screenshot(&d, "TF_Guide_step3");
            SetText(&d, choice, "1");
            Click(&d, "btnNext3");
            EXPECT_EQ(g->Step(), 4);
            Click(&d, "btnNext4");
            Click(&d, "btnNext5");
            EXPECT_FALSE(d.isVisible());
        });
        ShowModalForm(Form(F_Guide));
        EXPECT_EQ(state(), expectedStates().at(depth)) << choice;
        // This matters most for the last round, since clearing everything in the other window
        // replaces the company name, while the name entered in the wizard has to stay.
        EXPECT_EQ(GetSqlValue("select c_name from jxc_company"), "新店");
    }
}

TEST_F(ClearingTest, WizardStaysWhereItShould) {
    ScriptedUi ui;
    // One answer for each time a question comes up: a no to clearing, then a no and a yes to going
    // on without clearing.
    ui.Answer("您确定要进行数据清理操做吗？", false);
    ui.Answer("您确定不清除任何数据，准备进行下一步吗？", false);
    ui.Answer("您确定不清除任何数据，准备进行下一步吗？", true);
    ui.Drive("TF_Guide", [&](QDialog& d) {
        auto* g = static_cast<TF_Guide*>(&d);
        Click(&d, "rUse");
        Click(&d, "btnOK1");
        EXPECT_EQ(Text(&d, "tname"), "老店");
        SetText(&d, "tname", "  ");
        SetText(&d, "tjc", "改了");
        Click(&d, "btnNext2");
        EXPECT_EQ(g->Step(), 2);
        // The short name was changed together with the blank name. The step is refused as a whole,
        // so this change must not be stored either.
        EXPECT_EQ(GetSqlValue("select c_jc from jxc_company"), CompanyShortName);
        SetText(&d, "tname", "新店");
        Click(&d, "btnNext2");
        SetText(&d, "rClear1", "1");
        Click(&d, "btnNext3");
        EXPECT_EQ(g->Step(), 3);
        SetText(&d, "rClear4", "1");
        Click(&d, "btnNext3");
        EXPECT_EQ(g->Step(), 3);
        // The choice to clear nothing still stands, so the same click asks again; this time the
        // answer is yes and the wizard moves on.
        Click(&d, "btnNext3");
        EXPECT_EQ(g->Step(), 4);
        Click(&d, "btnPrev4");
        EXPECT_EQ(g->Step(), 3);
        Click(&d, "btnExit3");
    });
    ShowModalForm(Form(F_Guide));
    // The sample sale is still there, so neither the declined clearing nor the way through step 4
    // and back has deleted anything.
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_lsxsd"), "1");
}

// Step 4 opens the settings window of this folder; the first choice of step 1 just closes.
TEST_F(ClearingTest, WizardOpensTheSettingsAndClosesOnDemoData) {
    ScriptedUi ui;
    ui.Drive("TF_Guide", [&](QDialog& d) {
        // Confirmed without touching the preset first choice, so the wizard closes at step 1.
        Click(&d, "btnOK1");
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Guide));
    ui.Drive("TF_Guide", [&](QDialog& d) {
        Click(&d, "rUse");
        Click(&d, "btnOK1");
        Click(&d, "btnNext2");
        EXPECT_EQ(static_cast<TF_Guide*>(&d)->Step(), 3);  // the company name is kept, not empty
        Click(&d, "btnNext3");
        Click(&d, "btnSet7");
    });
    // The script is empty because only the opening of the settings window counts here, not what is
    // in it.
    ui.Drive("TF_Xtcs", [](QDialog&) {});
    ShowModalForm(Form(F_Guide));
}

}  // namespace
