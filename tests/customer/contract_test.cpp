// Contracts with attachments: the local copy, the upload and download over FTP (a local
// pyftpdlib server), the refusals, and the list's delete.
#include "common/contracts.h"
#include "common/ui/data_grid.h"
#include "customer/contract_files.h"
#include "customer/contract_forms.h"
#include "customer_fixture.h"
#include "ftp_test_server.h"
#include "platform/sys/program_dir.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// Receives file URLs in place of the desktop's own program, so a test can compare which paths were
// opened. Qt calls the slot by its name, which is why this must be a QObject with Q_OBJECT and why
// the moc output is included at the end.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QStringList paths;
public slots:
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

// A file that is missing or cannot be opened gives an empty array, so a comparison with expected
// content fails instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ContractTest : public CustomerWindowTest {
protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        // The fixed clock makes the stored attachment name predictable: 2026-05-04 10:11:12.345
        // becomes 20260504101112345, followed by the extension of the source file.
        SetFixedNow(QDateTime(QDate(2026, 5, 4), QTime(10, 11, 12, 345)));
        // The handler is registered for the whole process, so TearDown has to remove it before
        // `opened` is destroyed with the fixture.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        QDir().mkpath(dir() + QStringLiteral("src"));
        source = dir() + QStringLiteral("src/合同A.pdf");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        CustomerWindowTest::TearDown();
    }
    // Leaves exactly one settings row, pointing at the local server and the folder ht. An empty
    // port means the server's real one; other text is stored as given, so a test can pass an
    // invalid port.
    void useServer(const FtpTestServer& s, const QString& port = {}) {
        Db().exec(QStringLiteral("delete from jxc_ftpcs"));
        Db().exec(QStringLiteral("insert into jxc_ftpcs (ftp_ip,ftp_user,ftp_pwd,ftp_port,ftp_folder) values "
                                 "('127.0.0.1',?1,?2,?3,'ht')"),
                  {FtpTestServer::user(), FtpTestServer::password(),
                   port.isEmpty() ? QString::number(s.port()) : port});
    }
    // The supplier contract dialog filled and confirmed; returns the messages shown.
    QStringList addContract(const QString& name, const QString& file) {
        // Both globals are set before FormActivate and cleared after the click, so the mode does
        // not leak into the next window a test opens.
        DialogMode = QStringLiteral("add");
        RunMode = QStringLiteral("0");
        TF_Htgl_Sele* d = Form(F_Htgl_Sele);
        d->FormActivate();
        d->btnPartyClick();
        // EXPECT is needed here because gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(d->partyGrid->Locate(QStringLiteral("ghs_sn"), fx::kSupplier));
        d->btnPartyOKClick();
        d->tName->setText(name);
        d->comUser->setCurrentIndex(0);
        d->tPath->setText(file);
        // Created just before the confirming click, so the returned list holds the messages of
        // that click and an empty list means the contract was accepted quietly.
        ScriptedUi ui;
        d->btnOkClick();
        DialogMode.clear();
        RunMode.clear();
        return ui.Texts();
    }
    // The contract code reaches the viewer through RunMode. Asking for ui makes the caller create
    // it first, so messages from the click are collected there and can be read after the return.
    void view(const QString& code, ScriptedUi& ui) {
        (void)ui;
        RunMode = code;
        TF_Htgl_Chakan* v = Form(F_Htgl_Chakan);
        v->FormActivate();
        v->lFjnameClick();
        RunMode.clear();
    }

    OpenedFiles opened;
    QString source;
    const QByteArray bytes = QByteArray("%PDF-1.4\n\x00\x01\x02\r\n binary", 26);
};

TEST_F(ContractTest, AttachmentIsCopiedUploadedAndFetchedBackByTheViewer) {
    FtpTestServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    // The upload needs this folder to exist already; it matches the ftp_folder value written by
    // useServer.
    QDir().mkpath(server.root() + QStringLiteral("ht"));
    useServer(server);
    EXPECT_TRUE(addContract(QStringLiteral("年度供货合同"), source).isEmpty());
    // ht_fujian holds the timestamp name and ht_fjname the original one. With a server configured,
    // ht_path holds a fixed text instead of a local folder.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select ht_sn,ht_jm,ht_fujian,ht_path,ht_fjname,ht_type,ghs_sn from jxc_htgl")),
              QStringLiteral("100001/NDGHHT/20260504101112345.pdf/远程FTP服务器/合同A.pdf/ghs/100001"));
    EXPECT_EQ(readAll(dir() + QStringLiteral("ghsht/20260504101112345.pdf")), bytes);
    EXPECT_EQ(readAll(server.root() + QStringLiteral("ht/20260504101112345.pdf")), bytes);

    ScriptedUi ui;
    view(QStringLiteral("100001"), ui);
    EXPECT_TRUE(ui.Texts().isEmpty());
    // The download is saved under the original name, beside the timestamped local copy, so finding
    // this file shows that the viewer fetched it and did not just open the copy.
    EXPECT_EQ(opened.paths, QStringList{dir() + QStringLiteral("ghsht/合同A.pdf")});
    EXPECT_EQ(readAll(dir() + QStringLiteral("ghsht/合同A.pdf")), bytes);
    Screenshot(F_Htgl_Chakan, QStringLiteral("contract_view"));
}

TEST_F(ContractTest, ServerFailuresAreReportedAndKeepTheContract) {
    FtpTestServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    QDir().mkpath(server.root() + QStringLiteral("ht"));
    // A port that is no number: the contract and its local copy stay, the operator is told.
    useServer(server, QStringLiteral("abc"));
    EXPECT_EQ(addContract(QStringLiteral("年度供货合同"), source),
              QStringList{QStringLiteral("FTP连接失败！")});
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_htgl")), 1);
    EXPECT_TRUE(QFile::exists(dir() + QStringLiteral("ghsht/20260504101112345.pdf")));
    // A folder the server does not have refuses the upload too.
    Db().exec(QStringLiteral("update jxc_ftpcs set ftp_port=?1,ftp_folder='none'"),
              {QString::number(server.port())});
    // The port is valid again, so only the unknown folder can cause this failure. The clock has
    // not moved, so this attachment gets the same stored name as the first.
    EXPECT_EQ(addContract(QStringLiteral("补充协议"), source), QStringList{QStringLiteral("FTP连接失败！")});
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_htgl")), 2);
    // The viewer's download fails: nothing is opened, not even an older file of that name.
    QFile old(dir() + QStringLiteral("ghsht/合同A.pdf"));
    // Opening for writing is enough to create an empty file at the path the viewer would download
    // to.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ScriptedUi ui;
    view(QStringLiteral("100001"), ui);
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("FTP连接失败！")});
    EXPECT_TRUE(opened.paths.isEmpty());
}

// A server that takes the connection and never answers is given up after the time-outs,
// as a failure: the contract stays, the viewer opens nothing.
TEST_F(ContractTest, SilentServerTimesOutAsAFailure) {
    SilentTestServer silent;
    ASSERT_TRUE(silent.ok());
    // ContractTimeouts returns a reference to shared settings. Restore puts the usual values back
    // when the scope ends, however the test leaves it, so later tests are not run with the short
    // ones.
    const ContractFtpTimeouts usual = ContractTimeouts();
    ContractTimeouts() = {300, 1500};
    struct Restore {
        ContractFtpTimeouts t;
        ~Restore() { ContractTimeouts() = t; }
    } restore{usual};
    Db().exec(QStringLiteral("insert into jxc_ftpcs (ftp_ip,ftp_user,ftp_pwd,ftp_port,ftp_folder) values "
                             "('127.0.0.1','shop','pw',?1,'ht')"),
              {QString::number(silent.port())});
    // Started before the upload and read after the viewer's download, so the limit of 8000
    // milliseconds covers both together.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(addContract(QStringLiteral("年度供货合同"), source),
              QStringList{QStringLiteral("FTP连接失败！")});
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_htgl")), 1);
    ScriptedUi ui;
    view(QStringLiteral("100001"), ui);
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("FTP连接失败！")});
    EXPECT_TRUE(opened.paths.isEmpty());
    // Both transfers ended by the lowered time-outs, not by the usual ones.
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(ContractTest, WithoutServerTheLocalFolderIsRecordedAndOpened) {
    EXPECT_TRUE(addContract(QStringLiteral("年度供货合同"), source).isEmpty());
    // The double slash is no typing slip: ht_path itself ends in a slash, and RowsText puts
    // another between the columns.
    EXPECT_EQ(RowsText(QStringLiteral("select ht_path,ht_fujian from jxc_htgl")),
              dir() + QStringLiteral("ghsht//20260504101112345.pdf"));
    ScriptedUi ui;
    view(QStringLiteral("100001"), ui);
    // Without a server the viewer opens the local copy directly, under its timestamp name and not
    // the original one.
    EXPECT_EQ(opened.paths, QStringList{dir() + QStringLiteral("ghsht/20260504101112345.pdf")});
}

// Refusals: nothing is written, the dialog stays.
TEST_F(ContractTest, RefusedContractsWriteNothing) {
    EXPECT_EQ(addContract(QStringLiteral("年度供货合同"), dir() + QStringLiteral("src/missing.pdf")),
              QStringList{QStringLiteral("附件复制失败！")});
    // A name made only of blanks counts as missing.
    EXPECT_EQ(addContract(QStringLiteral("  "), source), QStringList{QStringLiteral("合同名称必须填写！")});
    // The dialog is driven by hand here because addContract always picks a supplier, and this case
    // needs the party left out.
    DialogMode = QStringLiteral("add");
    RunMode = QStringLiteral("0");
    TF_Htgl_Sele* d = Form(F_Htgl_Sele);
    d->FormActivate();
    d->tName->setText(QStringLiteral("x"));
    {
        ScriptedUi ui;
        d->btnOkClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("必须选择合同单位！")});
    }
    // One count after all three attempts covers the failed copy, the blank name and the missing
    // party.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_htgl")), 0);
    Screenshot(d, QStringLiteral("contract_edit"));
}

// Deleting from the list clears the linked receipt and removes the local copy.
TEST_F(ContractTest, ListDeleteUnlinksTheReceiptAndRemovesTheCopy) {
    addContract(QStringLiteral("年度供货合同"), source);
    const QString receipt = fx::savePurchase(QStringLiteral("2026-05-04"), {{QStringLiteral("G"), 1, 12.5}});
    LinkContract(QStringLiteral("100001"), fx::kSupplier, receipt);
    // The receipt must carry the contract number before the delete; otherwise the later check for
    // an empty ht_sn would pass without proving anything.
    Db().exec(QStringLiteral("update jxc_jhd set ht_sn='100001' where j_sn=?1"), {receipt});
    TF_Htgl* f = Form(F_Htgl);
    f->FormActivate();
    ASSERT_EQ(f->cxGrid->RowCount(), 1);
    f->show();
    Screenshot(f, QStringLiteral("contract_list"));

    {
        ScriptedUi ui;
        // The answer is queued before the click, because the confirmation is asked while
        // btnDelClick is still running.
        ui.Answer(QStringLiteral("您确定要删除该合同信息吗！"), true);
        f->btnDelClick();
    }
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_htgl")), 0);
    // A null and an empty QString compare equal, so either result passes.
    EXPECT_EQ(Str(QStringLiteral("select ht_sn from jxc_jhd where j_sn=?1"), {receipt}), QString());
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("ghsht/20260504101112345.pdf")));
    // The form is not activated again, so the delete itself must have refreshed the grid.
    EXPECT_EQ(f->cxGrid->RowCount(), 0);
}

// The FTP settings keep one row; the address, user, password and port are required.
TEST_F(ContractTest, FtpSettingsAreCheckedAndKeptInOneRow) {
    TF_Htgl_Ftp* d = Form(F_Htgl_Ftp);
    d->FormActivate();
    // With no settings saved yet, the dialog offers port 21.
    EXPECT_EQ(d->tPort->text(), QStringLiteral("21"));
    const std::pair<const char*, const char*> cases[] = {
        {"", "IP地址必须填写！"}, {"user", "用户名必须填写！"}, {"pwd", "密码、端口号必须填写！"}};
    // Each pass refills the fields and then spoils one, so the message can only come from that
    // field. For example, "user" leaves a single blank as the user name, which must be refused
    // like an empty one.
    for (const auto& [field, message] : cases) {
        d->tIp->setText(QStringLiteral("10.0.0.5"));
        d->tUser->setText(QStringLiteral("u"));
        d->tPwd->setText(QStringLiteral("p"));
        if (QLatin1String(field).isEmpty()) d->tIp->clear();
        if (QLatin1String(field) == QLatin1String("user")) d->tUser->setText(QStringLiteral(" "));
        if (QLatin1String(field) == QLatin1String("pwd")) d->tPwd->clear();
        ScriptedUi ui;
        d->btnOKClick();
        EXPECT_EQ(ui.LastText(), QString::fromUtf8(message));
    }
    // The last pass of the loop left the password empty, so it is filled again before the first
    // valid save.
    d->tPwd->setText(QStringLiteral("p"));
    d->tFolder->setText(QStringLiteral("ht"));
    d->btnOKClick();
    // Activating again loads the saved row. Only the address is then changed, so the second save
    // must update that row and keep u, p, 21 and ht.
    d->FormActivate();
    d->tIp->setText(QStringLiteral("10.0.0.6"));
    d->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select ftp_ip,ftp_user,ftp_pwd,ftp_port,ftp_folder from jxc_ftpcs")),
              QStringLiteral("10.0.0.6/u/p/21/ht"));
}

}  // namespace

#include "contract_test.moc"
