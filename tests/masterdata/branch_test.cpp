// Branch settings and the branch workbook: the one row, the refusals, five sheets read back.
#include "common/clock.h"
#include "import_test_support.h"
#include "masterdata/branch_export_form.h"
#include "masterdata/branch_settings_form.h"
#include "platform/excel/workbook_reader.h"

#include <QDir>
#include <QProgressBar>

namespace {

// Opens the branch settings and export dialogs through scripted handlers, then checks jxc_fd and
// the workbook read back from disk. Handlers, chosen folders and other answers are registered on
// ScriptedUi before ShowModalForm, because the dialog is worked while that call runs. The two
// dialogs share jxc_fd: the settings write number and name and leave the export day alone, while a
// finished export writes that day. The clock is fixed first, so the file name and the day can be
// compared as literals.
class BranchTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 7)));
    }
};

// The inserted row joins the one the database already holds, 100001, which is the one the dialog
// shows. Each refusal leaves the dialog open, so one handler can walk through blank number, empty
// name and a good save in turn.
TEST_F(BranchTest, SettingsRefuseEmptyTextsAndRewriteEveryRow) {
    Exec("insert into jxc_fd (fd_sn,fd_name,fd_dcrq) values ('100009','旧分店','2024-01-01')");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Fdsz"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("tsn")), QStringLiteral("100001"));
        EXPECT_TRUE(Text(&d, QStringLiteral("tname")).endsWith(QStringLiteral("旗舰店")));
        // Two spaces must count as empty, so the number is judged by its trimmed text.
        SetText(&d, QStringLiteral("tsn"), QStringLiteral("  "));
        Click(&d, QStringLiteral("btnOK2"));
        SetText(&d, QStringLiteral("tsn"), QStringLiteral("200001"));
        SetText(&d, QStringLiteral("tname"), QString());
        Click(&d, QStringLiteral("btnOK2"));
        EXPECT_TRUE(d.isVisible());
        SetText(&d, QStringLiteral("tname"), QStringLiteral("城东店"));
        // F5 has to do what btnOK2 does: save, report and close.
        PressKey(&d, Qt::Key_F5);
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Fdsz));
    EXPECT_EQ(ui.Texts(), (QStringList{"分店编号不能为空，请重新输入！", "分店名称不能为空，请重新输入！", "保存成功！"}));
    // Both rows get the same number and name, but each keeps its own fd_dcrq. In SQLite a null
    // would make the whole joined text null and group_concat would skip that row, so the first
    // row's day must be an empty text.
    EXPECT_EQ(Value("select group_concat(fd_sn||':'||fd_name||':'||fd_dcrq,',') from jxc_fd"),
              QStringLiteral("200001:城东店:,200001:城东店:2024-01-01"));

    // With no row the settings make one, without an export day.
    Exec("delete from jxc_fd");
    ScriptedUi ui2;
    ui2.Drive(QStringLiteral("TF_Fdsz"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("tsn")), QString());
        SetText(&d, QStringLiteral("tsn"), QStringLiteral("300001"));
        SetText(&d, QStringLiteral("tname"), QStringLiteral("城西店"));
        Click(&d, QStringLiteral("btnOK2"));
    });
    ShowModalForm(Form(F_Fdsz));
    // Nothing follows the last slash: the new row has no export day.
    EXPECT_EQ(RowText("select fd_sn,fd_name,fd_dcrq from jxc_fd"), QStringLiteral("300001/城西店/"));
}

// The message comes from opening the dialog, since the handler clicks nothing. Browse is disabled
// along with the export.
TEST_F(BranchTest, WithoutABranchRowTheExportIsDisabled) {
    Exec("delete from jxc_fd");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_FdExport"), [](QDialog& d) {
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnOK2"))->isEnabled());
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnBrowse"))->isEnabled());
    });
    ShowModalForm(Form(F_FdExport));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("分店信息不存在，不能导出！")});
}

// The period 2024-03-02 to 2024-03-04 has a sale on either side of both ends, so XS2 and XS3 must
// be exported and XS1 and XS4 left out.
TEST_F(BranchTest, TheWorkbookHoldsFiveSheetsWithTheWholeLastDayOfThePeriod) {
    AddGoods("10000001", "可乐", "瓶", 2, 3.5, "6900000000011");
    Exec("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100001',12,2.5)");
    // The dates are texts of two lengths. Compared as text, "2024-03-04 18:30:00" is greater than
    // "2024-03-04", so a bare upper bound would lose XS3; "2024-03-02" is less than "2024-03-02
    // 00:00:00", so a lower bound with a time would lose XS2.
    const char* sales[][2] = {{"XS1", "2024-03-01 08:00:00"},   // before the period
                              {"XS2", "2024-03-02"},            // its first day
                              {"XS3", "2024-03-04 18:30:00"},   // late on its last day
                              {"XS4", "2024-03-05 00:00:01"}};  // the day after
    // The date goes into the document header only and the amounts into its line, so sheet 3 has to
    // bring both together by gl_djh.
    for (const auto& s : sales) {
        Db().exec("insert into jxc_lsxsd (gl_djh,ls_xsrq) values (?,?)", {s[0], s[1]});
        Db().exec("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,a_name,ls_zhje) values (?,'10000001',3.5,2,'admin',7)",
                  {s[0]});
    }
    ScriptedUi ui;
    ui.ChooseFile(dir() + "exports");
    // The folder must exist before the export; a missing one makes it fail, as the last test
    // shows.
    QDir().mkpath(dir() + "exports");
    ui.Drive(QStringLiteral("TF_FdExport"), [this](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lDcrq")), QStringLiteral("最后一次导出时间为："));
        EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("数据导出(分店编号:100001分店名称:")));
        // The path starts at the program folder; Browse then replaces it with the chosen one.
        // Separators are normalised because the field may show the platform's own.
        EXPECT_EQ(QDir::fromNativeSeparators(Text(&d, QStringLiteral("tpath"))), dir());
        SetText(&d, QStringLiteral("tdate1"), QStringLiteral("2024-03-02"));
        SetText(&d, QStringLiteral("tdate2"), QStringLiteral("2024-03-04"));
        Click(&d, QStringLiteral("btnBrowse"));
        PressKey(&d, Qt::Key_F5);
        // Read straight after the key press, so the export must have finished by the time PressKey
        // returns.
        EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbExport"))->value(), 100);
    });
    ShowModalForm(Form(F_FdExport));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("备份完成！")});

    const QString file = dir() + "exports/系统数据库24_03_05_09_00_07.xlsx";
    ASSERT_TRUE(QFile::exists(file));
    const QList<excel::Sheet> sheets = excel::ReadWorkbook(file);
    ASSERT_EQ(sheets.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sheets[i].name, QString::number(i + 1));
    // 1: every goods column, in the table's order, and every goods row.
    const QStringList goodsColumns = Db().columns("jxc_goods");
    // Captions and two goods: the test adds only one, so the first goods row was in the database
    // before.
    ASSERT_EQ(sheets[0].rows.size(), 3);
    EXPECT_EQ(sheets[0].rows[0].size(), goodsColumns.size());
    EXPECT_EQ(sheets[0].rows[0][1].toString(), QStringLiteral("g_sn"));
    EXPECT_EQ(sheets[0].rows[2][1].toString(), QStringLiteral("10000001"));
    // 2: the stock rows.
    EXPECT_EQ(sheets[1].rows, (QList<QVariantList>{{"g_sn", "kc_sl", "kc_cbj"}, {"10000001", 12.0, 2.5}}));
    // 3: the sales lines of the period, the last day whole.
    ASSERT_EQ(sheets[2].rows.size(), 3);
    EXPECT_EQ(sheets[2].rows[0], (QVariantList{"gl_djh", "ls_dj", "ls_sl", "a_name", "ls_zhje", "ls_xsrq"}));
    // Numbers come back from the workbook as doubles, hence 2.0 and 7.0. The date is the header's
    // text, without an added time.
    EXPECT_EQ(sheets[2].rows[1], (QVariantList{"XS2", 3.5, 2.0, "admin", 7.0, "2024-03-02"}));
    EXPECT_EQ(sheets[2].rows[2][0].toString(), QStringLiteral("XS3"));
    // 4: no returns: the captions alone.
    EXPECT_EQ(sheets[3].rows, (QList<QVariantList>{{"gl_djh", "th_dj", "th_sl", "a_name", "th_zhje", "th_xsrq"}}));
    // 5: the branch row.
    ASSERT_EQ(sheets[4].rows.size(), 2);
    EXPECT_EQ(sheets[4].rows[1][0].toString(), QStringLiteral("100001"));

    // The day of the export shows at the next opening.
    EXPECT_EQ(Value("select fd_dcrq from jxc_fd"), QStringLiteral("2024-03-05"));
    ScriptedUi ui2;
    ui2.Drive(QStringLiteral("TF_FdExport"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lDcrq")), QStringLiteral("最后一次导出时间为：2024-03-05"));
        SetText(&d, QStringLiteral("tpath"), QStringLiteral(" "));
        Click(&d, QStringLiteral("btnOK2"));
    });
    ShowModalForm(Form(F_FdExport));
    EXPECT_EQ(ui2.Texts(), QStringList{QStringLiteral("导出路径不能为空，请重新输入！")});
}

// The path is typed, so no folder choice is scripted. The export day may be written only after the
// file is; otherwise a failed export would show as the last one.
TEST_F(BranchTest, AFolderThatCannotBeWrittenLeavesTheExportDayAsItWas) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_FdExport"), [this](QDialog& d) {
        SetText(&d, QStringLiteral("tpath"), dir() + "no/such/folder");
        Click(&d, QStringLiteral("btnOK2"));
        EXPECT_TRUE(d.isVisible());
    });
    ShowModalForm(Form(F_FdExport));
    ASSERT_EQ(ui.Texts().size(), 1);
    EXPECT_TRUE(ui.Texts()[0].startsWith(QStringLiteral("导出Excel文件失败："))) << ui.Texts()[0].toStdString();
    EXPECT_EQ(Value("select fd_dcrq from jxc_fd"), QString());
}

}  // namespace
