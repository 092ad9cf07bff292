// The database server window: what it checks, what it writes into data/server.ini, its
// connection test and the way back to the file of this machine.
#include "common/server_connection.h"
#include "shell/server_settings_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Each test starts without a settings file, as on a machine that uses its own database. The
// fixture's connection is set aside in configured_ and written back afterwards.
class ServerSettingsTest : public ProgramFolderTest {
protected:
    // The tests change data/server.ini; the fixture's own (on the server engine) comes back.
    void SetUp() override {
        // The base fixture is set up first, while its own settings file is still there.
        ProgramFolderTest::SetUp();
        // A false result means that there was no file to keep; TearDown then has to remove
        // whatever a test wrote.
        onServer_ = ReadServerSettings(&configured_);
        RemoveServerSettings();
    }
    void TearDown() override {
        // The file is put back before the base class cleans up.
        if (onServer_)
            WriteServerSettings(configured_);
        else
            RemoveServerSettings();
        ProgramFolderTest::TearDown();
    }
    // Shows the window, lets fn work in it and returns what was shown.
    static QStringList run(std::function<void(QDialog&)> fn, std::function<void(ScriptedUi&)> script = {}) {
        ScriptedUi ui;
        // Answers are registered before the window is shown, because ShowModalForm returns only
        // after it has closed.
        if (script) script(ui);
        ui.Drive(QStringLiteral("TF_ServerSet"), std::move(fn));
        ShowModalForm(Form(F_ServerSet));
        return ui.Texts();
    }
    // User and password are overwritten even when they are left out, so values shown by the window
    // do not slip into a test.
    static void fill(QDialog& d, const QString& host, const QString& port, const QString& database,
                     const QString& user = {}, const QString& password = {}) {
        SetText(&d, "tHost", host);
        SetText(&d, "tPort", port);
        SetText(&d, "tDatabase", database);
        SetText(&d, "tUser", user);
        SetText(&d, "tPassword", password);
    }

    // Holds the fixture's settings and means something only while onServer_ is true.
    db::ServerSettings configured_;
    bool onServer_ = false;
};

// A single space counts as empty for host and database. The ports 0 and 65536 lie just outside the
// permitted range on either side.
TEST_F(ServerSettingsTest, IncompleteSettingsAreRefusedAndWriteNothing) {
    const struct {
        const char* host;
        const char* port;
        const char* database;
        const char* message;
    } cases[] = {
        {" ", "5432", "jxc", "请输入服务器地址！"},
        {"office", "", "jxc", "端口必须是1到65535之间的整数！"},
        {"office", "0", "jxc", "端口必须是1到65535之间的整数！"},
        {"office", "65536", "jxc", "端口必须是1到65535之间的整数！"},
        {"office", "5432", " ", "请输入数据库名称！"},
    };
    for (const auto& c : cases) {
        // Saving and testing share the same checks, so each case runs through both buttons.
        for (const char* button : {"btnOK", "btnTest"}) {
            const QStringList shown = run([&](QDialog& d) {
                fill(d, c.host, c.port, c.database);
                Click(&d, button);
                EXPECT_TRUE(d.isVisible());
                // A refusal leaves the window open, so the script has to close it or run would not
                // return.
                d.close();
            });
            // Exactly one message: the window stops at the first mistake.
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)}) << c.host << "/" << c.port << "/" << c.database;
        }
        EXPECT_FALSE(QFileInfo::exists(ServerSettingsPath()));
    }
}

// Saved settings are what both programs read at their next start, and what the window shows again.
TEST_F(ServerSettingsTest, SavingWritesTheConnectionFileForTheOwnerOnly) {
    // No server answers there: the window asks first.
    const QStringList shown = run(
        [](QDialog& d) {
            // Without a file the window proposes this database name.
            EXPECT_EQ(Text(&d, "tDatabase"), "jxc");
            Screenshot(&d, "TF_ServerSet");
            // The host and the password both carry spaces at their ends: the host is trimmed, the
            // password is not, since a space may belong to it.
            fill(d, " 127.0.0.1 ", "1", "shop", "till", " secret ");
            Click(&d, "btnOK");
            EXPECT_FALSE(d.isVisible());
        },
        [](ScriptedUi& ui) { ui.Answer(true); });
    // Only the last text is compared, because the question about the unreachable server comes
    // before it.
    EXPECT_EQ(shown.last(), "设置已保存，重新启动程序后生效！");
    db::ServerSettings saved;
    ASSERT_TRUE(ReadServerSettings(&saved));
    EXPECT_EQ(saved.host, "127.0.0.1");
    EXPECT_EQ(saved.port, 1);
    EXPECT_EQ(saved.database, "shop");
    EXPECT_EQ(saved.user, "till");
    EXPECT_EQ(saved.password, " secret ");
    // The file contains the password, so neither the group nor others may have the read bit.
    EXPECT_EQ(QFile::permissions(ServerSettingsPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A second opening shows the values from the file, the host already trimmed.
    run([](QDialog& d) {
        EXPECT_EQ(Text(&d, "tHost"), "127.0.0.1");
        EXPECT_EQ(Text(&d, "tPort"), "1");
        EXPECT_EQ(Text(&d, "tUser"), "till");
        d.close();
    });
}

TEST_F(ServerSettingsTest, UsingThisMachineAgainRemovesTheFileOnlyWhenConfirmed) {
    db::ServerSettings s;
    s.host = "office";
    s.database = "shop";
    ASSERT_TRUE(WriteServerSettings(s));
    const QString question = "确定不再使用数据库服务器，改用本机数据库吗？";
    // The refusal has to come first, because a confirmed change removes the file that both rounds
    // need.
    for (bool yes : {false, true}) {
        const QStringList shown = run([](QDialog& d) { Click(&d, "btnLocal"); },
                                      [&](ScriptedUi& ui) { ui.Answer(question, yes); });
        EXPECT_EQ(QFileInfo::exists(ServerSettingsPath()), !yes);
        if (yes) {
            // Only a confirmed change is announced as saved.
            EXPECT_EQ(shown.last(), "设置已保存，重新启动程序后生效！");
        }
    }
}

// The connection test says why a server cannot be reached, and writes nothing either way.
TEST_F(ServerSettingsTest, TheConnectionTestReportsTheServersAnswer) {
    QStringList shown = run([](QDialog& d) {
        fill(d, "127.0.0.1", "1", "jxc");
        Click(&d, "btnTest");
        d.close();
    });
    ASSERT_EQ(shown.size(), 1);
    // Only the beginning is compared; the reason after the colon comes from the connection attempt
    // and can differ between systems.
    EXPECT_TRUE(shown[0].startsWith("不能连接数据库服务器 127.0.0.1:1 的数据库 jxc：")) << shown[0].toStdString();
    // The successful case needs a real server, so it runs only when the fixture was configured
    // with one. Its values come from configured_, as SetUp removed the file.
    if (onServer_) {
        shown = run([&](QDialog& d) {
            fill(d, configured_.host, QString::number(configured_.port), configured_.database, configured_.user);
            Click(&d, "btnTest");
            d.close();
        });
        EXPECT_EQ(shown, QStringList{"连接成功！"});
    }
    // Neither the failed nor the successful test has saved anything.
    EXPECT_FALSE(QFileInfo::exists(ServerSettingsPath()));
}

}  // namespace
