#include "till_fixture.h"

#include "apps/till/till_windows.h"
#include "common/data_module.h"
#include "common/ui/window_registry.h"
#include "platform/devices/devices.h"
#include "platform/sys/single_instance.h"
#include "pos/display_port_form.h"
#include "pos/till_key_form.h"
#include "pos/till_keys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/report/report.h"

using fx::num;
using fx::text;

namespace {

TEST_F(TillTest, ClosingAsksAboutTheLinesThenAboutLeaving) {
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    {
        // Cancel: nothing happens.
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::Cancel);
        EXPECT_FALSE(till->FormCloseQuery());
        EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 1);
    }
    {
        // Yes, and the payment is cancelled: the lines stay and so does the window.
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::Yes);
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) { Click(&d, QStringLiteral("btnExit")); });
        EXPECT_FALSE(till->FormCloseQuery());
        EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 1);
        EXPECT_EQ(programEnds, 0);
    }
    {
        // No deletes the lines; No to leaving keeps the program running.
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::No);
        ui.Answer(QStringLiteral("是否要退出POS系统？"), false);
        EXPECT_FALSE(till->FormCloseQuery());
        EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
    }
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("是否要退出POS系统？"), true);
        EXPECT_TRUE(till->FormCloseQuery());
        EXPECT_EQ(programEnds, 1);
        EXPECT_EQ(num("select count(*) from jxc_log where log_note='退出POS系统'"), 1);
    }
}

// The program makes the till's window before it connects to the database; the first sale
// still lists its lines.
TEST_F(TillTest, TheWindowMadeBeforeTheConnectionListsTheFirstSale) {
    TF_DataModule* module = F_DataModule;
    F_DataModule = nullptr;
    TF_PosMainForm* till = Form(F_PosMainForm);
    F_DataModule = module;
    till->FormActivate();
    EXPECT_NO_THROW(till->setFilterGoods(QStringLiteral("6901234567892")));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 1);
    EXPECT_EQ(till->cxGrid->rowCount(), 1);
}

// Held sales of earlier days go at the start when only today's are kept.
TEST_F(TillTest, TheStartClearsYesterdaysHeldSalesWhenOnlyTodaysAreKept) {
    fx::addHeldSale(QStringLiteral("2024-03-14"), {{QStringLiteral("A"), 1, 12.5, QStringLiteral("2024-01-10")}});
    const QString today = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 18.5}});
    Db().exec(QStringLiteral("update jxc_xtcs set cs_poshooktoday=1"));
    TF_PosMainForm* till = openTill();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh from jxc_posxsd")), today);
    EXPECT_EQ(num("select count(*) from jxc_posxssp"), 1);
    EXPECT_EQ(till->ShiftStart, QStringLiteral("2024-03-15 10:00:00"));
    // A held number is not given to a new sale.
    EXPECT_NE(till->gldjh->text(), today);
}

TEST_F(TillTest, KeysFollowTheKeyMapAndF5AlwaysPays) {
    TF_PosMainForm* till = openTill();
    ScriptedUi ui;
    // A key bound to nothing does nothing.
    EXPECT_FALSE(till->FormKeyDown(WindowsKeyCode(Qt::Key_F3)));
    EXPECT_EQ(WindowsKeyCode(Qt::Key_Equal), 187);
    EXPECT_EQ(WindowsKeyCode(Qt::Key_Delete), 46);
    // Without lines the line keys do nothing; F6 opens the drawer at any time.
    EXPECT_FALSE(till->FormKeyDown(115));
    EXPECT_TRUE(till->FormKeyDown(117));
    EXPECT_EQ(fifo->take(), devices::DrawerKickBytes());
    till->setFilterGoods(QStringLiteral("6901234567892"));
    // The price key is refused when prices may not change.
    ParamPosdj = QStringLiteral("0");
    till->FormKeyDown(118);
    EXPECT_EQ(ui.LastText(), QStringLiteral("您不能修改商品单价！"));
    EXPECT_TRUE(till->RzPanel_Spsl->isHidden());
    // 付款结账 moved to F3: "=" no longer pays, F3 and F5 do.
    Db().exec(QStringLiteral("update jxc_gnb set gn_jz=114 where gn_name='付款结账'"));
    till->loadKey();
    EXPECT_FALSE(till->FormKeyDown(187));
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) { Click(&d, QStringLiteral("btnExit")); });
    EXPECT_TRUE(till->FormKeyDown(114));
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) { Click(&d, QStringLiteral("btnExit")); });
    EXPECT_TRUE(till->FormKeyDown(116));
    // F1 hides and shows the key legend.
    EXPECT_FALSE(till->RzPanel_Bottom->isHidden());
    till->FormKeyDown(112);
    EXPECT_TRUE(till->RzPanel_Bottom->isHidden());
    till->FormKeyDown(112);
    EXPECT_FALSE(till->RzPanel_Bottom->isHidden());
    // Entries stay disabled until their windows are registered.
    for (const char* name : {"N_Gzcx", "N_Rk", "N_Ck", "N_Th", "N_Hb", "N_Dyxp", "N_Syymx", "N_Hyadd", "N_Hyxf"}) {
        QAction* a = till->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    EXPECT_TRUE(till->PopupMenu1->findChild<QAction*>(QStringLiteral("N_Font"))->isEnabled());
    // The till program's windows: the shell's and the member desk's it opens, and its own.
    RegisterTillProgramWindows();
    till->updateMenu();
    for (QAction* a : till->PopupMenu1->actions()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    ClearWindowRegistry();
    // Hold and recall wait for the held-sales window too.
    EXPECT_FALSE(till->FormKeyDown(119) && num("select count(*) from jxc_posxsd") > 0);
}

TEST_F(TillTest, NoDisplayPortWritesNothingAndNoDrawerPortOpensNothing) {
    Db().exec(QStringLiteral("update jxc_poscs set pos_kxjk=0,pos_qxjk=0"));
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    till->FormKeyDown(117);
    EXPECT_TRUE(pty->take().isEmpty());
    EXPECT_TRUE(fifo->take().isEmpty());
    // A port that is missing is silent.
    EXPECT_FALSE(devices::SetUpDisplayPort(QStringLiteral("COM0"), 9600));
    devices::ShowAmount(QStringLiteral("COM7"), 9600, QStringLiteral("1"));
}

TEST_F(TillTest, SettingAKeyRefusesTakenAndReservedKeysAndStoresAtOnce) {
    ScriptedUi ui;
    TF_PosKey* f = Form(F_PosKey);
    f->FormActivate();
    EXPECT_EQ(f->fields.value(QStringLiteral("修改数量"))->text(), QStringLiteral("F4"));
    EXPECT_FALSE(f->fields.value(QStringLiteral("修改数量"))->isEnabled());
    f->btnStartClick();
    QLineEdit* qty = f->fields.value(QStringLiteral("修改数量"));
    const struct {
        int code;
        const char* holder;
    } refused[] = {{116, "付款结账"}, {112, "帮助"}, {115, "修改数量"}, {187, "付款结账"}, {118, "修改折扣"}};
    for (const auto& r : refused) {
        f->saveValue(qty, QStringLiteral("修改数量"), r.code);
        EXPECT_EQ(ui.LastText(), QStringLiteral("该键已设置为 “") + QString::fromUtf8(r.holder) +
                                     QStringLiteral("” 的快捷键，\r\n\r\n请选择其它键！"));
    }
    ui.Clear();
    f->saveValue(qty, QStringLiteral("修改数量"), 65);  // a letter: nothing
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(num("select gn_jz from jxc_gnb where gn_name='修改数量'"), 115);
    f->saveValue(qty, QStringLiteral("修改数量"), 36);
    EXPECT_EQ(qty->text(), QStringLiteral("Home"));
    EXPECT_EQ(num("select gn_jz from jxc_gnb where gn_name='修改数量'"), 36);
    // A function without a row gets one.
    Db().exec(QStringLiteral("delete from jxc_gnb where gn_name='设为赠品'"));
    f->saveValue(f->fields.value(QStringLiteral("设为赠品")), QStringLiteral("设为赠品"), 45);
    EXPECT_EQ(num("select gn_jz from jxc_gnb where gn_name='设为赠品'"), 45);
    EXPECT_EQ(GetPosKeyName(QStringLiteral("设为赠品")), QStringLiteral("Insert"));
    Screenshot(f, QStringLiteral("TF_PosKey"));
}

TEST_F(TillTest, TheDisplayPortAndDecimalsDialogsStoreTheirSettings) {
    ScriptedUi ui;
    TF_Posxs_Xsws* ws = Form(F_Posxs_Xsws);
    ws->FormActivate();
    EXPECT_EQ(ws->tws->text(), QStringLiteral("1"));
    ws->tws->setText(QStringLiteral("-1"));
    ws->btnSaveClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("小数位数不能为负数！"));
    ws->tws->setText(QStringLiteral("0"));
    ws->btnSaveClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(ParamPosfkws, QStringLiteral("0"));
    EXPECT_EQ(num("select cs_posfkws from jxc_xtcs"), 0);

    TF_Posxs_Kx* kx = Form(F_Posxs_Kx);
    kx->FormActivate();
    ASSERT_GT(kx->comPort->count(), 0);
    kx->comPort->setCurrentIndex(-1);
    kx->btnSaveClick();
    EXPECT_EQ(num("select count(*) from jxc_poskx"), 0);
    // The list offers the port names the device map leads to a device: COM3 reaches the display.
    kx->FormActivate();
    for (int i = 0; i < kx->comPort->count(); ++i)
        EXPECT_TRUE(kx->comPort->itemText(i).startsWith(QLatin1String("COM")))
            << kx->comPort->itemText(i).toStdString();
    kx->comPort->setCurrentIndex(kx->comPort->findText(QStringLiteral("COM3")));
    ASSERT_EQ(kx->comPort->currentText(), QStringLiteral("COM3"));
    kx->tzj->setText(QStringLiteral("9.9"));
    kx->btnTestClick(kx->tzj);
    EXPECT_EQ(pty->take(), devices::DisplayBytes(QStringLiteral("9.9")));
    kx->btnSaveClick();
    EXPECT_EQ(text("select pos_com from jxc_poskx"), QStringLiteral("COM3"));
}

// The receipt's payment text, and a header whose salesman record is gone still prints.
TEST_F(TillTest, TheReceiptNamesTheTendersAndPrintsWithoutASalesmanRecord) {
    EXPECT_EQ(TillPaymentText(10, 5, 0, 0, 0, 0), QStringLiteral("联合结账"));
    EXPECT_EQ(TillPaymentText(0, 0, 0, 0, 0, 8), QStringLiteral("支付宝结账"));
    EXPECT_EQ(TillPaymentText(0, 8, 0, 0, 0, 0), QStringLiteral("储值卡结账"));
    EXPECT_EQ(TillPaymentText(0, 0, 0, 0, 0, 0), QString());
    const QString number =
        fx::addTillSale(QStringLiteral("2024-03-15 11:00:00"), {{QStringLiteral("A"), 2, 12.5, QStringLiteral("2024-01-10")}},
                        {.cash = 30, .change = 5});
    Db().exec(QStringLiteral("delete from jxc_user"));
    report::Report r;
    PrintTillReceipt(r, number, 2);
    ASSERT_EQ(printed.size(), 2);
    for (const char* e : {"现金结账", "实收：30", "找零：5", "应付：25", "商品A"})
        EXPECT_TRUE(printed[0].contains(QString::fromUtf8(e))) << e << "\n" << printed[0].toStdString();
    printed.clear();
    PrintTillReceipt(r, number, 0);
    EXPECT_TRUE(printed.isEmpty());
}

// The helpers write what the till writes: a sale of the helper and one of the window have the
// same columns filled.
TEST_F(TillTest, TheHelpersWriteWhatTheTillWrites) {
    TF_PosMainForm* till = openTill();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    till->FormKeyDown(116);
    const QString byHelper =
        fx::addTillSale(QStringLiteral("2024-03-15 12:00:00"), {{QStringLiteral("A"), 1, 12.5, QStringLiteral("2024-01-10")}});
    auto filled = [](const QString& table, const QString& number) {
        QStringList names;
        db::Query q(&Db());
        q.Open(QStringLiteral("select * from %1 where gl_djh=%2").arg(table, db::SqlQuote(number)));
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.FieldName(i) != QLatin1String("id") && !q.Fields(i).IsNull()) names << q.FieldName(i);
        return names;
    };
    for (const char* table : {"jxc_posxsd", "jxc_posxssp", "jxc_lsxsd", "jxc_lsxssp"})
        EXPECT_EQ(filled(QString::fromLatin1(table), byHelper), filled(QString::fromLatin1(table), QStringLiteral("XS24031510001")))
            << table;
    EXPECT_EQ(text("select pos_xsrq from jxc_posxsd where gl_djh=?1", {byHelper}), QStringLiteral("2024-03-15 12:00:00"));
    const QString held = fx::addHeldSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 2, 18.5}});
    EXPECT_EQ(RowsText(QStringLiteral("select pos_note,pos_yfje,pos_xsrq from jxc_posxsd where gl_djh='%1'").arg(held)),
              QStringLiteral("gd/37/2024-03-15"));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {held}), 0);
}

// A second start of the till ends at once and says nothing.
TEST(TillProgram, ASecondStartEndsSilently) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tirul");
    if (!QFile::exists(program)) GTEST_SKIP() << "tirul is not built";
    // A temporary folder of its own: another program's lock must not decide the test.
    QTemporaryDir tmp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    sys::SingleInstance first(QStringLiteral("qotirul"));
    ASSERT_TRUE(first.acquired());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAll().isEmpty());
    qputenv("TMPDIR", savedTmp);
}

}  // namespace
