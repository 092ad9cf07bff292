// The maintenance hub's tests, the help window, the about box and the note pad.
#include "common/clock.h"
#include "operators_test_support.h"
#include "shell/about_form.h"
#include "shell/help_form.h"
#include "shell/maintenance_form.h"
#include "shell/note_pad_form.h"
#include "shell/program_entry.h"
#include "shell/register_admin_windows.h"
#include "shell/register_operator_windows.h"
#include "shell/shell_windows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

// Tests the maintenance hub's rights checks, the note pad's storing, searching and styling, and
// the help window with the about box it opens. Hub and help tests first register the windows they
// need, then click through them with scripts waiting for each modal window. Note pad tests edit
// through the form and then read the table jxc_bqjl, since closing the pad is what saves it.
class MaintenanceTest : public ProgramFolderTest {
protected:
    // The window registry and the help opener outlive a single test, so both are reset here,
    // before the base class takes down the rest.
    void TearDown() override {
        ClearWindowRegistry();
        SetHelpOpener({});
        ProgramFolderTest::TearDown();
    }
    static QString StoredNote() { return Value(QStringLiteral("select bq_txt from jxc_bqjl")); }
    // The note has been saved or left alone by the time this returns, so the caller can look at
    // the table straight away.
    static void EditNote(const std::function<void(QDialog&)>& fn) {
        ScriptedUi ui;
        Show(ui, Form(F_Bqjl), fn);
    }
};

TEST_F(MaintenanceTest, OperatorWithoutRightsIsRefusedByEachTest) {
    // No rights column is given, so the role has just the column defaults, and the test expects
    // these to grant nothing.
    Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','普通')"));
    Db().exec(QStringLiteral(
        "insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values ('100002','bob','100002',0,'')"));
    LoginAs(QStringLiteral("bob"), QString());
    RegisterOperatorWindows();
    RegisterShellWindows();
    RegisterAdminWindows();
    for (const char* other : {"TF_Qcjz", "TF_Tmdy", "TF_Fdsz"}) RegisterStandIn(QString::fromLatin1(other));
    const std::pair<const char*, const char*> cases[] = {
        {"btnBackup", "您没有权限进行备份/恢复数据库！"}, {"btnSjql", "只有系统管理员才能使用此功能！"},
        {"btnRole", "只有系统管理员才能使用此功能！"},    {"btnBbsj", "您没有权限进行报表设计！"},
        {"btnQcjz", "您没有权限进行期初建账！"},          {"btnTmdy", "您没有权限进行条码打印！"},
        {"btnViewLog", "您没有权限进行查看日志！"},       {"btnNzjs", "只有系统管理员才能使用此功能！"},
    };
    ScriptedUi ui;
    Show(ui, Form(F_Xtwh), [&](QDialog& hub) {
        for (const auto& [button, refusal] : cases) {
            // Cleared for each button, so the comparison sees exactly one message and a failure
            // names the right button.
            ui.Clear();
            Click(&hub, QString::fromLatin1(button));
            EXPECT_EQ(ui.Texts(), QStringList{QString::fromUtf8(refusal)}) << button;
        }
        // The two windows open to everybody.
        ui.Drive(QStringLiteral("TF_Skin"), [](QDialog&) {});
        Click(&hub, QStringLiteral("btnSkin"));
        // The designs that are never shown keep their tests.
        ui.Clear();
        // Takes the last entry of the button list, which must stay the account set management for
        // the text below to match.
        F_Xtwh->OpenWindow(TF_Xtwh::Buttons().back());
        F_Xtwh->OpenBranchWindow(QStringLiteral("TF_Fdsz"));
        EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("您没有权限进行帐套管理！"),
                                           QStringLiteral("只有系统管理员才能使用此功能！")}));
    });
}

TEST_F(MaintenanceTest, AdministratorOpensTheRoleListAndTheSettlement) {
    RegisterOperatorWindows();
    RegisterShellWindows();
    RegisterAdminWindows();
    ScriptedUi ui;
    Show(ui, Form(F_Xtwh), [&](QDialog& hub) {
        ui.Drive(QStringLiteral("TF_Role"), [](QDialog&) {});
        Click(&hub, QStringLiteral("btnRole"));
        ui.Drive(QStringLiteral("TF_Nzjs"), [](QDialog&) {});
        Click(&hub, QStringLiteral("btnNzjs"));
        ui.Drive(QStringLiteral("TF_Bbsj"), [](QDialog&) {});
        Click(&hub, QStringLiteral("btnBbsj"));
    });
    // An empty list proves that none of the three windows was refused and that no question was
    // asked on the way.
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MaintenanceTest, NotePadKeepsItsTextAcrossRestarts) {
    EditNote([](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("bqNote")), QString());
        EXPECT_EQ(Text(&d, QStringLiteral("fontSize")), QStringLiteral("12"));
        SetText(&d, QStringLiteral("bqNote"), QStringLiteral("周五盘点仓库"));
    });
    EXPECT_EQ(Count(QStringLiteral("jxc_bqjl")), 1);
    // The program ends and starts again on the same folder.
    FreeForms();
    // The old data module is destroyed before the new one is built. Assigning directly would
    // construct the second while the first still existed. The forms are freed ahead of both.
    dm_.reset();
    dm_ = std::make_unique<TF_DataModule>();
    dm_->DataModuleCreate();
    EditNote(
        [](QDialog& d) { EXPECT_EQ(Text(&d, QStringLiteral("bqNote")), QStringLiteral("周五盘点仓库")); });
    // Still one row: closing the reopened pad must not insert a second note.
    EXPECT_EQ(Count(QStringLiteral("jxc_bqjl")), 1);
}

TEST_F(MaintenanceTest, NoteNotEditedStaysAsStoredAndAnEmptiedNoteReadsNoContent) {
    Db().exec(QStringLiteral("insert into jxc_bqjl (bq_txt) values ('旧的便签')"));
    EditNote([](QDialog& d) { EXPECT_EQ(Text(&d, QStringLiteral("bqNote")), QStringLiteral("旧的便签")); });
    // The exact match matters because the pad stores formatted text. Saving an untouched note
    // would replace the plain text with markup.
    EXPECT_EQ(StoredNote(), QStringLiteral("旧的便签"));
    EditNote([](QDialog& d) { SetText(&d, QStringLiteral("bqNote"), QString()); });
    // The emptied note comes back as the words 无内容, not as a blank field.
    EditNote([](QDialog& d) { EXPECT_EQ(Text(&d, QStringLiteral("bqNote")), QStringLiteral("无内容")); });
    EXPECT_EQ(Count(QStringLiteral("jxc_bqjl")), 1);
}

TEST_F(MaintenanceTest, NoteSearchStartsAtTheSecondCharacter) {
    Db().exec(QStringLiteral("insert into jxc_bqjl (bq_txt) values ('Hello world')"));
    ScriptedUi ui;
    Show(ui, Form(F_Bqjl), [&](QDialog& d) {
        auto* note = Child<QTextEdit>(&d, QStringLiteral("bqNote"));
        SetText(&d, QStringLiteral("tword"), QStringLiteral("hello"));
        // The only hello begins at position 0, which the search skips, so it reports one message
        // instead of a match.
        PressKey(&d, Qt::Key_F5);
        EXPECT_EQ(ui.Texts().size(), 1);
        SetText(&d, QStringLiteral("tword"), QStringLiteral("WORLD"));
        Click(&d, QStringLiteral("btnFind"));
        // Counting from 0, the w of world is at position 6. It is found although WORLD was typed
        // in capitals, and the selection covers that single character.
        EXPECT_EQ(note->textCursor().selectionStart(), 6);
        EXPECT_EQ(note->textCursor().selectedText(), QStringLiteral("w"));
        SetText(&d, QStringLiteral("tword"), QStringLiteral("  "));
        Click(&d, QStringLiteral("btnFind"));
        // A search word of blanks is ignored without a message, so the count stays at the 1 from
        // the failed search.
        EXPECT_EQ(ui.Texts().size(), 1);
    });
}

TEST_F(MaintenanceTest, NoteClockAndStyles) {
    SetFixedNow(QDateTime(QDate(2024, 5, 15), QTime(9, 30, 12)));
    EditNote([](QDialog& d) {
        auto* note = Child<QTextEdit>(&d, QStringLiteral("bqNote"));
        SetText(&d, QStringLiteral("bqNote"), QStringLiteral("会议："));
        // The time is inserted at the cursor, so the cursor is moved behind the text first.
        note->moveCursor(QTextCursor::End);
        Click(&d, QStringLiteral("btnTime"));
        // The clock stands at 09:30:12, and the seconds are dropped.
        EXPECT_EQ(note->toPlainText(), QStringLiteral("会议：2024-05-15 09:30"));
        // The style buttons work on the selection. It stays in place through the following steps,
        // so the cursor's format shows the effect of each.
        note->selectAll();
        Click(&d, QStringLiteral("btnBold"));
        EXPECT_EQ(note->textCursor().charFormat().fontWeight(), QFont::Bold);
        Click(&d, QStringLiteral("btnBold"));
        EXPECT_NE(note->textCursor().charFormat().fontWeight(), QFont::Bold);
        Click(&d, QStringLiteral("btnUnderline"));
        EXPECT_TRUE(note->textCursor().charFormat().fontUnderline());
        // Changing the size field applies the size at once, without a button.
        SetText(&d, QStringLiteral("fontSize"), QStringLiteral("20"));
        EXPECT_EQ(note->textCursor().charFormat().fontPointSize(), 20);
        Screenshot(&d, QStringLiteral("TF_Bqjl"));
    });
    EXPECT_TRUE(StoredNote().contains(QStringLiteral("2024-05-15 09:30")));
    // The word underline can only come from the markup, which shows that the formatting is stored
    // along with the text.
    EXPECT_TRUE(StoredNote().contains(QStringLiteral("underline")));
}

TEST_F(MaintenanceTest, HelpShowsTheLocalPageAndF1OpensItOnce) {
    QFile page(dir() + QStringLiteral("readme.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QStringLiteral("<html><body><h2>使用帮助</h2></body></html>").toUtf8());
    // Closing writes out the buffered page, so the help window finds the complete file when it
    // loads it.
    page.close();
    RegisterOperatorWindows();
    SetHelpOpener(OpenHelpPage);  // as the program's start sets it
    ScriptedUi ui;
    // F1 in any window opens the help window.
    Show(ui, Form(F_Bqjl), [&](QDialog& note) {
        ui.Drive(QStringLiteral("TF_Rjbz"), [&](QDialog& help) {
            auto* tabs = Child<QTabWidget>(&help, QStringLiteral("PageControl1"));
            EXPECT_EQ(tabs->currentIndex(), 0);
            EXPECT_FALSE(tabs->isTabVisible(1));
            EXPECT_TRUE(Text(&help, QStringLiteral("Web1")).contains(QStringLiteral("使用帮助")));
            // F1 in the help window itself opens nothing more.
            PressKey(&help, Qt::Key_F1);
            ui.Drive(QStringLiteral("TF_About"), [](QDialog& about) {
                // The label holds HTML, so the address has to be escaped the same way to be found
                // in it.
                EXPECT_TRUE(Text(&about, QStringLiteral("homeUrl")).contains(MakerUrl.toHtmlEscaped()));
                auto* picture = Child<QLabel>(&about, QStringLiteral("Image1"));
                // The picture reacts to a mouse release, so one is built by hand at a point inside
                // it. No button is listed as still held, as is usual for a release. sendEvent
                // delivers it before returning, so the next check already sees the box closed.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(picture, &release);
                EXPECT_FALSE(about.isVisible());
            });
            Click(&help, QStringLiteral("btnAbout"));
            ui.Drive(QStringLiteral("TF_Mryt"), [](QDialog&) {});
            Click(&help, QStringLiteral("btnMryt"));
            ui.Drive(QStringLiteral("TF_Sjtx"), [](QDialog&) {});
            Click(&help, QStringLiteral("btnSjtx"));
            Screenshot(&help, QStringLiteral("TF_Rjbz"));
        });
        // This key press runs the whole help script above before it returns, so it has to come
        // after the Drive call.
        PressKey(&note, Qt::Key_F1);
    });
}

}  // namespace
