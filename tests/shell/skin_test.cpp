// Skins: stored per operator, applied after the login, chosen in TF_Skin.
#include "shell/login_form.h"
#include "shell/skin_form.h"
#include "shell_fixture.h"

#include <QComboBox>

namespace {

class SkinTest : public ShellTest {
protected:
    // Reads the table directly, so a test can tell the stored skin from the one on screen, which
    // CurrentSkin gives.
    QString StoredSkin(const QString& name) {
        return Db()
            .scalar(QStringLiteral("select skin_name from jxc_skin where a_name=?1"), {name})
            .toString();
    }
    // The script is set up first because ShowModalForm returns only when the dialog is closed. A
    // failed ASSERT leaves this helper, not the calling test.
    void Login(const QString& name) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Login"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("comAdmin"), name);
            Click(&d, QStringLiteral("btnOK"));
        });
        ASSERT_EQ(ShowModalForm(Form(F_Login)), QDialog::Accepted);
    }
    // Picks a skin in the chooser and checks the preview while the dialog is still open. Without
    // confirm, OK is not clicked; the dialog's result is ignored, as both ways out are wanted.
    void Choose(const QString& skin, bool confirm) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Skin"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("comSkin"), skin);
            EXPECT_EQ(CurrentSkin(), skin);  // shown at once
            if (confirm) Click(&d, QStringLiteral("btnOK"));
        });
        ShowModalForm(WindowInstance(QStringLiteral("TF_Skin")));
    }
};

TEST_F(SkinTest, SkinsAreTheStyleSheetsInTheSkinFolder) {
    // The names come back sorted, not in the order in which the fixture copies the files.
    EXPECT_EQ(SkinNames(), QStringList({"Black", "Blue", "DarkRoom", "iMaginary"}));
    ChangeSkin(QStringLiteral("DarkRoom"));
    EXPECT_EQ(CurrentSkin(), QStringLiteral("DarkRoom"));
    // This relies on each sheet opening with a comment that holds its own name, as the fixture's
    // bare sheets do.
    EXPECT_TRUE(qApp->styleSheet().startsWith(QStringLiteral("/* DarkRoom")));
    // A skin without its file leaves the look as it is.
    ChangeSkin(QStringLiteral("Office2010Blue"));
    EXPECT_EQ(CurrentSkin(), QStringLiteral("DarkRoom"));
}

TEST_F(SkinTest, SkinsSwitchPerOperator) {
    AddOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100001"));
    // Before the login: the first row's skin, whoever logs in.
    Db().exec(QStringLiteral("update jxc_skin set skin_name='Black' where a_name='admin'"));
    // No one has logged in yet in this test, so the skin can't come from an operator's login.
    ApplyStartSkin();
    EXPECT_EQ(CurrentSkin(), QStringLiteral("Black"));

    // A first-time operator gets iMaginary, stored for him.
    Login(QStringLiteral("clerk"));
    EXPECT_EQ(CurrentSkin(), QStringLiteral("iMaginary"));
    EXPECT_EQ(StoredSkin(QStringLiteral("clerk")), QStringLiteral("iMaginary"));
    Choose(QStringLiteral("Blue"), true);
    EXPECT_EQ(StoredSkin(QStringLiteral("clerk")), QStringLiteral("Blue"));

    // The clerk's choice of Blue must leave the admin's row alone, so Black comes back.
    Login(QStringLiteral("admin"));
    EXPECT_EQ(CurrentSkin(), QStringLiteral("Black"));
    // A preview not confirmed stays on screen but is not stored.
    Choose(QStringLiteral("DarkRoom"), false);
    EXPECT_EQ(CurrentSkin(), QStringLiteral("DarkRoom"));
    EXPECT_EQ(StoredSkin(QStringLiteral("admin")), QStringLiteral("Black"));

    // Logging in by turns shows that each login applies the operator's stored skin over whatever
    // the previous one left on screen.
    Login(QStringLiteral("clerk"));
    EXPECT_EQ(CurrentSkin(), QStringLiteral("Blue"));
    Login(QStringLiteral("admin"));
    EXPECT_EQ(CurrentSkin(), QStringLiteral("Black"));
    // One row each for admin and clerk: choosing a skin changed the clerk's row instead of adding
    // another.
    EXPECT_EQ(Db().scalar(QStringLiteral("select count(*) from jxc_skin")).toInt(), 2);
}

TEST_F(SkinTest, TheChooserShowsTheOperatorsSkin) {
    Db().exec(QStringLiteral("update jxc_skin set skin_name='Blue' where a_name='admin'"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Skin"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("更换皮肤"));
        EXPECT_EQ(Text(&d, QStringLiteral("comSkin")), QStringLiteral("Blue"));
        // Four entries, one for each sheet the fixture puts in the skin folder.
        EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("comSkin"))->count(), 4);
    });
    ShowModalForm(WindowInstance(QStringLiteral("TF_Skin")));
    // Opening the chooser previews nothing by itself.
    EXPECT_NE(CurrentSkin(), QStringLiteral("Blue"));
}

}  // namespace
