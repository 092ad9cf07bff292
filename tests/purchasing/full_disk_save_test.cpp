// A receipt saved while the disk under the database is full: told as a full disk, the program
// goes on, nothing of the save stays, and the same save goes through once there is room.
#include "common/app_errors.h"
#include "common/ui/form_base.h"
#include "platform/db/db_errors.h"
#include "purchasing/purchase_receipt_form.h"
#include "receipt_fixture.h"
#include "support/full_disk.h"

#include <QDir>
#include <QPushButton>

#include <memory>

namespace {

const QString kSavePendingQuestion = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
    "购单”面板中，进行修改及审核操作！");

class FullDiskSaveTest : public ReceiptWindowTest {
protected:
    void SetUp() override {
        ReceiptWindowTest::SetUp();
        if (TestsRunOnServer()) return;
        // The database moves onto the disk that will fill.
        dm_->ADOConn.close();
        disk_ = std::make_unique<FullDisk>(data());
        ConnectDatabase(QStringLiteral("jxc.mdb"));
        std::printf("the disk: %s\n", qPrintable(disk_->how()));
    }
    void TearDown() override {
        SetActiveDocHost(nullptr);
        FreeForms();
        dm_->ADOConn.close();
        disk_.reset();
        SetErrorMessageShower([](const QString&, const QString&) {});
        SetProgramEnder([](int) {});
        ReceiptWindowTest::TearDown();
    }
    QString data() const { return dir() + QStringLiteral("data"); }

    std::unique_ptr<FullDisk> disk_;
};

TEST_F(FullDiskSaveTest, ASaveOnAFullDiskIsToldAsSuchLeavesNothingAndGoesThroughOnceThereIsRoom) {
    if (TestsRunOnServer()) GTEST_SKIP() << "the server keeps its files on a disk of its own";
    TF_Cgjh* f = Form(F_Cgjh);
    f->FormActivate();
    const QString number = f->jsn->text();
    for (const char* code : {"6901001", "6901010"}) {
        f->tSptm->setText(QString::fromLatin1(code));
        f->tSptmKeyDown();
    }
    ASSERT_EQ(f->Q_Lines.RecordCount(), 2);
    // The write-ahead log starts empty: the save has to grow a file.
    Db().afterBulkLoad();
    disk_->fill();

    QStringList shown;
    int ended = -1;
    SetErrorMessageShower([&](const QString& text, const QString&) { shown << text; });
    SetProgramEnder([&](int code) { ended = code; });
    {
        ScriptedUi ui;
        ui.Answer(kSavePendingQuestion, true);
        try {
            f->btnOKClick();
            ADD_FAILURE() << "saved on a full disk";
        } catch (const db::DbError& e) {
            // What the program's event loop hands the application-wide handler.
            ApplicationEvents1Exception(e);
        }
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], db::FullDiskText(db::FolderPlace(data() + QStringLiteral("/jxc.mdb"))));
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("磁盘空间不足"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(QDir(data()).absolutePath()))) << shown[0].toStdString();
    EXPECT_EQ(ended, -1);
    // Nothing of the save: no header, no log row, the lines still the entry's.
    EXPECT_EQ(Num("select count(*) from jxc_jhd"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where j_sn=?1 and g_sn<>'00000000'", {number}), 2);
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where g_sn='00000000'"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_log where log_note like '增加%'"), 0);
    EXPECT_EQ(f->jsn->text(), number);
    EXPECT_TRUE(f->btnOK->isEnabled());

    // Room again: the same save, as it stands on the screen.
    disk_->free();
    {
        ScriptedUi ui;
        ui.Answer(kSavePendingQuestion, true);
        f->btnOKClick();
    }
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(Num("select count(*) from jxc_jhd where j_sn=?1", {number}), 1);
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where j_sn=?1 and g_sn<>'00000000'", {number}), 2);
    EXPECT_EQ(Num("select j_yfje from jxc_jhd where j_sn=?1", {number}), 61);
    EXPECT_EQ(Db().integrityCheck(), QStringLiteral("ok"));
}

}  // namespace
