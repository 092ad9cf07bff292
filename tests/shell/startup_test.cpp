// Start-up: one running copy, the splash and the brand texts, and the opening of the
// database files: only a missing one is made, an empty one is damaged, one that cannot be
// written is told as such.
#include "common/app_errors.h"
#include "common/schema.h"
#include "common/server_connection.h"
#include "platform/sys/program_dir.h"
#include "platform/sys/single_instance.h"
#include "shell_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

TEST(SingleInstance, TheBackOfficeEndsSilentlyWhenAlreadyRunning) {
    // Held here (or by a back office running on this machine): the entry returns at once,
    // before it makes an application or shows a window.
    sys::SingleInstance running(QStringLiteral("qomavqe"));
    int argc = 1;
    char arg0[] = "mavqe";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(ProgramEntry(argc, argv), 0);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST(Splash, ShowsThreeStepsAndClosesOnTheThirdTick) {
    BrandShort.clear();
    TF_Loading splash;
    QStringList texts;
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Loading"), [&](QDialog& d) {
        auto& s = static_cast<TF_Loading&>(d);
        EXPECT_EQ(s.Step(), 1);
        EXPECT_EQ(s.size(), QSize(700, 323));
        EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(s.Timer1->isActive());
        EXPECT_EQ(s.Timer1->interval(), 1000);
        texts << Text(&s, QStringLiteral("lMsg"));
        Screenshot(&s, QStringLiteral("splash"));
        for (int tick = 1; tick <= 3; ++tick) {
            EXPECT_TRUE(s.isVisible()) << "closed before tick " << tick;
            s.Timer1Timer();
            if (s.isVisible()) texts << Text(&s, QStringLiteral("lMsg"));
        }
    });
    EXPECT_EQ(ShowModalForm(&splash), QDialog::Accepted);
    EXPECT_EQ(texts,
              QStringList({QStringLiteral("正在装载系统......"), QStringLiteral("正在设置环境参数......"),
                           QStringLiteral("系统即将启动......")}));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());
    // The splash filled the brand texts.
    EXPECT_EQ(BrandShort, QStringLiteral("岚禾"));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("岚禾食品进销存管理系统"));
}

TEST(Splash, MakerInfoIsThisProgramsOwn) {
    SetMakerInfo();
    EXPECT_EQ(BrandName, QStringLiteral("岚禾软件"));
    EXPECT_EQ(VersionLabel, QStringLiteral("2019V3"));
    for (const QString& text : {MakerUrl, MakerPhone, MakerCompany}) EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(MakerUrl.startsWith(QStringLiteral("http")));
}

namespace {

// Root writes wherever it likes: while this lives, this thread's file access follows the
// modes of files and folders, as an operator's does.
class OrdinaryRights {
public:
    OrdinaryRights() {
        if (geteuid() != 0 || syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~OrdinaryRights() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    OrdinaryRights(const OrdinaryRights&) = delete;
    OrdinaryRights& operator=(const OrdinaryRights&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

// A folder's names with their sizes and contents, to tell that nothing in it changed.
QStringList FolderState(const QString& folder) {
    QStringList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(f.filePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
        out << f.fileName() + QStringLiteral(" %1 ").arg(f.size()) +
                   QString::fromLatin1(bytes.toHex().left(64)) + QString::number(qHash(bytes));
    }
    return out;
}

// The start of a program on its data folder: the database opened through the start-up path,
// what the application-wide handler shows and whether it ends the program.
class StartUpDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        data_ = tmp_.path() + QStringLiteral("/data");
        QDir().mkpath(data_);
        sys::SetProgramDir(tmp_.path());
        InstallSchema();
        SetErrorMessageShower(
            [this](const QString& text, const QString& title) { shown_ << title + "|" + text; });
        SetProgramEnder([this](int code) { ended_ = code; });
    }
    void TearDown() override {
        QFile::setPermissions(data_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dm_.reset();
        SetErrorMessageShower([](const QString&, const QString&) {});
        SetProgramEnder([](int) {});
        sys::SetProgramDir(QString());
    }

    // The start-up's opening of the database; false when the program is to end.
    bool start() {
        dm_ = std::make_unique<TF_DataModule>();
        return ConnectAtStart(*dm_);
    }
    QString file(const QString& name) const { return data_ + QLatin1Char('/') + name; }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A sound database of the program, closed again.
    void makeDatabase() {
        ASSERT_TRUE(start());
        dm_.reset();
        shown_.clear();
    }

    QTemporaryDir tmp_;
    QString data_;
    std::unique_ptr<TF_DataModule> dm_;
    QStringList shown_;
    int ended_ = -1;
};

const QString kDamaged = QStringLiteral("系统提示|数据库格式不可识别！\r\n\r\n系统将退出！");

// Only a missing database file is made: an empty one is damaged, told so, and left as it is.
TEST_F(StartUpDatabaseTest, AnEmptyDatabaseFileIsDamagedAndLeftAsItIs) {
    writeFile(QStringLiteral("jxc.mdb"), QByteArray());
    const QStringList before = FolderState(data_);
    EXPECT_FALSE(start());
    EXPECT_EQ(shown_, QStringList{kDamaged});
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(QFileInfo(file(QStringLiteral("jxc.mdb"))).size(), 0);
    EXPECT_EQ(FolderState(data_), before);

    // Garbage is damaged as before, and left as it is too.
    writeFile(QStringLiteral("jxc.mdb"), QByteArray(5000, 'x'));
    const QStringList garbage = FolderState(data_);
    shown_.clear();
    EXPECT_FALSE(start());
    EXPECT_EQ(shown_, QStringList{kDamaged});
    EXPECT_EQ(FolderState(data_), garbage);
}

TEST_F(StartUpDatabaseTest, AMissingDatabaseFileIsMadeWithEveryTable) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("jxc.mdb"))).size() > 0);
    EXPECT_EQ(Db().tables().size(), int(AllTableDefs().size()));
    EXPECT_EQ(GetSqlValue(QStringLiteral("select a_name from jxc_admin where a_sn='100001'")),
              QStringLiteral("admin"));
    // The next start opens it as it is.
    Db().exec(QStringLiteral("insert into jxc_bqjl (bq_txt) values ('留下')"));
    dm_.reset();
    ASSERT_TRUE(start());
    EXPECT_EQ(GetSqlValue(QStringLiteral("select bq_txt from jxc_bqjl")), QStringLiteral("留下"));
}

// A workstation whose settings name a server makes no file of this machine: not when the server
// is out of reach and the operator leaves the settings as they are, nor when it answers.
TEST_F(StartUpDatabaseTest, AStartOnAServerMakesNoFileOfThisMachine) {
    db::ServerSettings away;
    away.host = QStringLiteral("127.0.0.1");
    away.port = 1;
    away.database = QStringLiteral("jxc");
    ASSERT_TRUE(WriteServerSettings(away));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_ServerSet"), [](QDialog& d) { Click(&d, QStringLiteral("btnCancel")); });
        EXPECT_FALSE(start());
        ASSERT_EQ(ui.Texts().size(), 1);
        EXPECT_TRUE(ui.Texts()[0].startsWith(QStringLiteral("不能连接数据库服务器 127.0.0.1:1 的数据库 jxc：")));
    }
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("jxc.mdb"))));
    if (TestsRunOnServer()) {
        const QString name = CreateServerDatabaseFor(tmp_.path(), true);
        EXPECT_TRUE(start());
        EXPECT_TRUE(Db().isServer());
        EXPECT_EQ(Db().server().database, name);
        EXPECT_EQ(DatabasePlaceText(), QStringLiteral("服务器:%1/%2").arg(Db().server().host, name));
        dm_.reset();
        DropServerDatabase(name);
    }
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("jxc.mdb"))));
    RemoveServerSettings();
}

// The account-set register keeps the same rule: an empty one is damaged and stays empty.
TEST_F(StartUpDatabaseTest, AnEmptyAccountSetRegisterIsDamagedAndLeftAsItIs) {
    makeDatabase();
    ASSERT_TRUE(start());
    writeFile(QStringLiteral("codeinfo.dll"), QByteArray());
    try {
        ConnectAccountSets();
        ADD_FAILURE() << "an empty register was opened";
    } catch (const db::DbError& e) {
        ApplicationEvents1Exception(e.message());
    }
    EXPECT_EQ(shown_, QStringList{kDamaged});
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(QFileInfo(file(QStringLiteral("codeinfo.dll"))).size(), 0);
    // A missing one is made.
    QFile::remove(file(QStringLiteral("codeinfo.dll")));
    EXPECT_NO_THROW(ConnectAccountSets());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("codeinfo.dll"))));
    CloseAccountSets();
}

// A data folder or database file that cannot be written is told as such, naming the folder;
// nothing in the folder changes.
TEST_F(StartUpDatabaseTest, DataThatCannotBeWrittenIsToldAsSuchAndNothingChanges) {
    const QString expected = QStringLiteral("系统提示|") + ReadOnlyDataMessage(data_);
    EXPECT_TRUE(expected.contains(QDir::toNativeSeparators(data_)));
    const QFile::Permissions readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
    const QFile::Permissions writableFolder = readOnlyFolder | QFile::WriteOwner;
    const struct {
        const char* what;
        bool database;                    // a database file is there
        QFile::Permissions fileRights;    // of the database file
        QFile::Permissions folderRights;  // of the data folder
    } cases[] = {
        {"read-only folder", true, QFile::ReadOwner | QFile::WriteOwner, readOnlyFolder},
        {"read-only folder, no database yet", false, {}, readOnlyFolder},
        {"read-only file", true, QFile::ReadOwner, writableFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::setPermissions(data_, writableFolder);
        QFile::remove(file(QStringLiteral("jxc.mdb")));
        if (c.database) {
            makeDatabase();
            QFile::setPermissions(file(QStringLiteral("jxc.mdb")), c.fileRights);
        }
        QFile::setPermissions(data_, c.folderRights);
        const QStringList before = FolderState(data_);
        shown_.clear();
        ended_ = -1;
        {
            OrdinaryRights ordinary;
            EXPECT_FALSE(start());
        }
        dm_.reset();
        EXPECT_EQ(shown_, QStringList{expected});
        EXPECT_EQ(ended_, 1);
        EXPECT_EQ(FolderState(data_), before);
        QFile::setPermissions(data_, writableFolder);
        QFile::setPermissions(file(QStringLiteral("jxc.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    }
}

}  // namespace
