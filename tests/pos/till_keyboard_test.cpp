#include "till_fixture.h"

#include "apps/till/till_windows.h"
#include "common/data_module.h"
#include "common/ui/window_registry.h"
#include "platform/devices/devices.h"
#include "platform/report/report.h"
#include "pos/till_auth_form.h"
#include "pos/till_return_form.h"
#include "pos/till_payment_form.h"
#include "pos/till_sale.h"
#include "shell/skin_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTest>

#include <functional>

using fx::num;
using fx::text;

namespace {

// The till as a cashier meets it: shown, active, with every window it opens registered, and
// goods C (barcode 777, 2.00) beside A and B.
class TillKeyboardTest : public TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        RegisterTillProgramWindows();
        fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
        Db().exec(
            QStringLiteral("update jxc_goods set g_sptm='777',g_sj=2,g_lsj=2,g_tjsp=0,g_tjqx=0,g_dzll=1 "
                           "where g_sn='C'"));
        fx::postPurchase(QStringLiteral("2024-03-02"), {{QStringLiteral("C"), 50, 1}});
        Db().exec(
            QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_zhje,hy_jf,hy_zjf,hy_status,hl_sn,"
                           "hy_zje,hy_cs) values ('100002','9001','王芳',1,10,10,1,'100001',0,0)"));
    }
    void TearDown() override {
        ClearWindowRegistry();
        DocKind.clear();
        AuthOperatorName.clear();
        TillTest::TearDown();
    }

    TF_PosMainForm* showTill() {
        TF_PosMainForm* till = openTill();
        till->show();
        activate(till);
        return till;
    }
    // The window comes back to the front, as it does when a dialog it opened has closed.
    static void activate(QWidget* w) {
        w->activateWindow();
        ProcessEvents();
    }
    // What the scanner sends: the code's characters and Enter, to whatever has the focus.
    static void scan(const QString& code) {
        for (const QChar c : code) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Enter as an X server delivers it: the release goes to where the press moved the focus.
    static void pressEnter() {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    }
    static void clearSale(TF_PosMainForm* till) {
        DeleteAllTillLines(till->Sale());
        till->openGridViewData(till->Sale().number);
        till->updateBottomHjje();
    }
    // The controls of the till the focus can rest on, as they are now.
    static QList<QWidget*> focusable(TF_PosMainForm* till) {
        QList<QWidget*> out;
        for (QWidget* w : till->findChildren<QWidget*>())
            if (w->window() == till && w->isVisibleTo(till) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus))
                out << w;
        return out;
    }
    static QString focusName() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("(none)");
    }
    void memberChosen(TF_PosMainForm* till, const QString& balance) {
        till->hy_bh->setText(QStringLiteral("9001"));
        till->hy_name->setText(QStringLiteral("王芳"));
        till->hy_zhye->setText(balance);
        DocKind = balance;
        till->ShowMemberPanel(true);
    }
};

// Each key of the key table acts as from the code field, whatever control has the focus, and
// leaves the focus in the code field.
TEST_F(TillKeyboardTest, EveryTillKeyActsFromEveryControl) {
    struct KeyCase {
        const char* function;
        Qt::Key key;
        std::function<void(ScriptedUi&)> script;  // the questions and windows the key brings
        std::function<void(TF_PosMainForm*, ScriptedUi&)> check;
    };
    auto none = [](ScriptedUi&) {};
    auto closePanel = [](TF_PosMainForm* till) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(till->RzPanel_Spsl->isHidden());
    };
    const KeyCase cases[] = {
        {"删除当前", Qt::Key_Delete, none,
         [](TF_PosMainForm* till, ScriptedUi&) { EXPECT_EQ(till->cxGrid->rowCount(), 1); }},
        {"删除全部", Qt::Key_PageDown,
         [](ScriptedUi& ui) { ui.Answer(QStringLiteral("您确定要删除所有信息吗！"), true); },
         [](TF_PosMainForm* till, ScriptedUi&) { EXPECT_EQ(till->cxGrid->rowCount(), 0); }},
        {"挂单", Qt::Key_F8, none,
         [](TF_PosMainForm* till, ScriptedUi& ui) {
             EXPECT_EQ(ui.LastText(), QStringLiteral("挂单成功！"));
             EXPECT_EQ(till->cxGrid->rowCount(), 0);
             Db().exec(QStringLiteral("delete from jxc_posxssp"));
             Db().exec(QStringLiteral("delete from jxc_posxsd"));
         }},
        {"解挂", Qt::Key_F9, none,
         [](TF_PosMainForm*, ScriptedUi& ui) {
             EXPECT_EQ(ui.LastText(), QStringLiteral("系统处于销售状态，不能解挂！"));
         }},
        {"修改数量", Qt::Key_F4, none,
         [closePanel](TF_PosMainForm* till, ScriptedUi&) {
             EXPECT_FALSE(till->RzPanel_Spsl->isHidden());
             EXPECT_EQ(QApplication::focusWidget(), till->xsl);
             closePanel(till);
         }},
        {"修改折扣", Qt::Key_F7, none,
         [closePanel](TF_PosMainForm* till, ScriptedUi&) {
             EXPECT_FALSE(till->RzPanel_Spsl->isHidden());
             EXPECT_EQ(QApplication::focusWidget(), till->spyj);
             closePanel(till);
         }},
        {"选择会员", Qt::Key_F2,
         [](ScriptedUi& ui) { ui.Drive(QStringLiteral("TF_Posxs_SeleHy"), [](QDialog&) {}); },
         [](TF_PosMainForm*, ScriptedUi&) {}},
        {"付款(F5)", Qt::Key_F5,
         [](ScriptedUi& ui) { ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog&) {}); },
         [](TF_PosMainForm*, ScriptedUi&) {}},
        {"付款结账", Qt::Key_Equal,
         [](ScriptedUi& ui) { ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog&) {}); },
         [](TF_PosMainForm*, ScriptedUi&) {}},
        {"锁定屏幕", Qt::Key_F10,
         [](ScriptedUi& ui) { ui.Drive(QStringLiteral("TF_Xtsd"), [](QDialog&) {}); },
         [](TF_PosMainForm*, ScriptedUi&) {}},
        {"打开钱箱", Qt::Key_F6, none,
         [this](TF_PosMainForm*, ScriptedUi&) { EXPECT_EQ(fifo->take(), devices::DrawerKickBytes()); }},
        {"浏览图片", Qt::Key_F11, none,
         [](TF_PosMainForm* till, ScriptedUi&) {
             EXPECT_FALSE(till->imgGoods->isHidden());
             till->imgGoods->hide();
         }},
        {"设为赠品", Qt::Key_F12, none,
         [](TF_PosMainForm*, ScriptedUi&) {
             EXPECT_EQ(text("select t_zp from jxc_lsxssp where g_sn='B'"), QStringLiteral("(赠品)"));
         }},
        {"帮助", Qt::Key_F1, none,
         [](TF_PosMainForm* till, ScriptedUi&) {
             EXPECT_TRUE(till->RzPanel_Bottom->isHidden());
             till->FormKeyDown(112);
         }},
        {"退出", Qt::Key_Escape,
         [](ScriptedUi& ui) {
             ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::Cancel);
         },
         [](TF_PosMainForm* till, ScriptedUi&) { EXPECT_TRUE(till->isVisible()); }},
    };
    TF_PosMainForm* till = showTill();
    till->setFilterGoods(QStringLiteral("A"));
    till->setFilterGoods(QStringLiteral("B"));
    QStringList names;
    for (QWidget* w : focusable(till)) names << w->objectName();
    names.sort();
    // The warehouse is fixed while the sale has lines.
    EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("btnHelp1 btnMenu comUser cxGrid tbh"));
    const QList<QWidget*> controls = focusable(till);
    for (const KeyCase& c : cases) {
        for (QWidget* control : controls) {
            SCOPED_TRACE(QStringLiteral("%1 in %2")
                             .arg(QString::fromUtf8(c.function), control->objectName())
                             .toStdString());
            clearSale(till);
            till->setFilterGoods(QStringLiteral("A"));
            till->setFilterGoods(QStringLiteral("B"));
            activate(till);
            control->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), control);
            ScriptedUi ui;
            c.script(ui);
            fifo->take();
            QTest::keyClick(control, c.key);
            activate(till);
            c.check(till, ui);
            EXPECT_EQ(focusName(), QStringLiteral("tbh"));
        }
    }
}

// Keys the key table does not give a control keep their use there, and the price key is
// refused before anything else when prices are locked.
TEST_F(TillKeyboardTest, ControlsKeepTheirOwnKeysAndLockedPricesAreRefusedFirst) {
    TF_PosMainForm* till = showTill();
    // Without lines Delete edits the code field.
    till->tbh->setText(QStringLiteral("123"));
    till->tbh->setFocus();
    till->tbh->setCursorPosition(0);
    QTest::keyClick(till->tbh, Qt::Key_Delete);
    EXPECT_EQ(till->tbh->text(), QStringLiteral("23"));
    till->tbh->clear();
    // Up and Down choose the salesman in his list.
    Db().exec(QStringLiteral("insert into jxc_user (u_sn,u_name,u_xs,u_jy) values ('900','乙',1,0)"));
    till->setInitValue();
    activate(till);
    ASSERT_GT(till->comUser->count(), 1);
    till->comUser->setCurrentIndex(0);
    till->comUser->setFocus();
    QTest::keyClick(till->comUser, Qt::Key_Down);
    EXPECT_EQ(till->comUser->currentIndex(), 1);
    // A scan that reaches a button goes into the code field.
    till->btnMenu->setFocus();
    scan(QStringLiteral("777"));
    EXPECT_EQ(till->cxGrid->rowCount(), 1);
    EXPECT_EQ(focusName(), QStringLiteral("tbh"));
    clearSale(till);
    // 修改折扣 with locked prices says so even without lines.
    ParamPosdj = QStringLiteral("0");
    ScriptedUi ui;
    till->comUser->setFocus();
    QTest::keyClick(till->comUser, Qt::Key_F7);
    EXPECT_EQ(ui.LastText(), QStringLiteral("您不能修改商品单价！"));
    EXPECT_EQ(focusName(), QStringLiteral("tbh"));
}

// The goods picker keeps Up, Down and Enter to choose a row; Esc leaves it for the code field.
TEST_F(TillKeyboardTest, ThePickerChoosesWithTheArrowsAndEscLeavesIt) {
    TF_PosMainForm* till = showTill();
    auto search = [till] {
        till->tbh->setText(QStringLiteral("商品"));  // typed by an input method
        QTest::keyClick(till->tbh, Qt::Key_Return);
    };
    search();
    ASSERT_FALSE(till->RzPanel_Goods->isHidden());
    EXPECT_EQ(focusName(), QStringLiteral("gridGoods"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(till->RzPanel_Goods->isHidden());
    EXPECT_TRUE(till->isVisible());
    EXPECT_EQ(focusName(), QStringLiteral("tbh"));
    search();
    EXPECT_EQ(till->gridGoods->currentRow(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(till->gridGoods->currentRow(), 1);
    const QString chosen = till->gridGoods->item(1, 0)->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn from jxc_lsxssp")), chosen);
    EXPECT_EQ(focusName(), QStringLiteral("tbh"));
}

// Up and Down choose the line the line keys act on.
TEST_F(TillKeyboardTest, UpAndDownChooseTheLineTheKeysActOn) {
    TF_PosMainForm* till = showTill();
    for (const char* code : {"6901234567892", "12345", "777"}) scan(QString::fromLatin1(code));
    ASSERT_EQ(lineTexts(till->gldjh->text()).size(), 3);
    EXPECT_EQ(till->cxGrid->currentRow(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(till->cxGrid->currentRow(), 0);
    EXPECT_EQ(focusName(), QStringLiteral("tbh"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_FALSE(till->RzPanel_Spsl->isHidden());
    EXPECT_EQ(till->lblSpmc->text(), QStringLiteral("商品A"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn from jxc_lsxssp order by id")), QStringLiteral("B C"));
    // Down past the last line stays on it; F12 makes it the gift.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(till->cxGrid->currentRow(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn||t_zp from jxc_lsxssp where t_zp<>''")),
              QStringLiteral("B(赠品)"));
}

// At 1024 pixels every amount and date of the lines shows whole, with ten lines and more; a
// gift line of a long name keeps its marker in sight: the name gives way.
TEST_F(TillKeyboardTest, AGiftLineShowsItsMarkerWithinTheNameColumn) {
    const QString name = QStringLiteral("特级有机高山云雾绿茶礼盒装五百克特级有机高山云雾");
    Db().exec(QStringLiteral("update jxc_goods set g_name=?1 where g_sn='C'"), {name});
    TF_PosMainForm* till = showTill();
    till->resize(1024, 768);
    ProcessEvents();
    for (int i = 0; i < 11; ++i) scan(QStringLiteral("12345"));
    ProcessEvents();
    const QFontMetrics m(till->cxGrid->font());
    int total = 0;
    for (int c = 0; c < till->cxGrid->columnCount(); ++c) {
        if (till->cxGrid->isColumnHidden(c)) continue;
        total += till->cxGrid->columnWidth(c);
        if (c == 1) continue;
        for (int r = 0; r < till->cxGrid->rowCount(); ++r)
            EXPECT_LT(m.horizontalAdvance(till->cxGrid->item(r, c)->text()), till->cxGrid->columnWidth(c))
                << till->cxGrid->item(r, c)->text().toStdString();
    }
    EXPECT_LE(total, till->cxGrid->viewport()->width());
    clearSale(till);
    scan(QStringLiteral("777"));
    EXPECT_EQ(till->cxGrid->item(0, 1)->text(), name);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    const QString shown = till->cxGrid->item(0, 1)->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…(赠品)"))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(till->cxGrid->font()).horizontalAdvance(shown), till->cxGrid->columnWidth(1));
    EXPECT_EQ(till->cxGrid->item(0, 1)->toolTip(), name + QStringLiteral("(赠品)"));
    // The quantity panel shows the whole name inside the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_FALSE(till->RzPanel_Spsl->isHidden());
    EXPECT_TRUE(till->rect().contains(till->RzPanel_Spsl->geometry()));
    Screenshot(till, QStringLiteral("TF_PosMainForm_panel"));
}

// The payment form shows where the focus is in every skin (an operator always has one): the
// print box and the buttons look different focused, so the cashier sees where Enter goes next.
TEST_F(TillKeyboardTest, ThePaymentFormMarksTheFocusedControlInEverySkin) {
    const QDir shipped(QStringLiteral(SOURCE_DIR "/resources/skinfiles"));
    QDir().mkpath(dir() + QStringLiteral("skinfiles"));
    for (const QString& f : shipped.entryList({QStringLiteral("*.qss")}))
        QFile::copy(shipped.filePath(f), dir() + QStringLiteral("skinfiles/") + f);
    const QStringList skins = SkinNames();
    ASSERT_GE(skins.size(), 8);
    TF_PosMainForm* till = showTill();
    QStringList unmarked;
    for (const QString& skin : skins) {
        ChangeSkin(skin);
        scan(QStringLiteral("777"));
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
            auto& fk = static_cast<TF_Posxs_Fk&>(d);
            fk.tnote->setFocus();
            pressEnter();
            EXPECT_EQ(focusName(), QStringLiteral("chkXp"));
            for (QWidget* w : std::initializer_list<QWidget*>{fk.chkXp, fk.btnSave, fk.btnExit}) {
                w->setFocus(Qt::TabFocusReason);
                ProcessEvents();
                const QImage focused = w->grab().toImage();
                fk.tfkje->setFocus(Qt::TabFocusReason);
                ProcessEvents();
                if (w->grab().toImage() == focused)
                    unmarked << skin + QLatin1Char(' ') + w->objectName();
            }
            Click(&d, QStringLiteral("btnExit"));
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        activate(till);
        clearSale(till);
    }
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join(QLatin1Char('\n')).toStdString();
}

// A weighed line shows its weight with the scale's three decimals beside a counted line's
// quantity, and the footer's total with them: 1.234 × 18.50 can be checked.
TEST_F(TillKeyboardTest, AWeighedLineShowsItsWeightWithTheScalesDecimals) {
    TF_PosMainForm* till = showTill();
    scan(QStringLiteral("2412345012340"));
    scan(QStringLiteral("777"));
    ASSERT_EQ(till->cxGrid->rowCount(), 2);
    EXPECT_EQ(till->cxGrid->item(0, 7)->text(), QStringLiteral("1.234"));
    EXPECT_EQ(till->cxGrid->item(0, 8)->text(), QStringLiteral("￥22.83"));
    EXPECT_EQ(till->cxGrid->item(1, 7)->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(till->lblFooter->text().contains(QStringLiteral("数量：2.234"))) << till->lblFooter->text().toStdString();
}

// Every entry of the function menu, and the dialog it opens closing, leaves the focus in the
// code field: the next scan adds its line.
TEST_F(TillKeyboardTest, EveryMenuEntryLeavesTheFocusInTheCodeField) {
    const std::function<void(ScriptedUi&)> drive = [](ScriptedUi& ui) { ui.Drive([](QDialog&) {}); };
    const std::map<QString, std::function<void(ScriptedUi&)>> scripts{
        {QStringLiteral("N_Hyxf"), [](ScriptedUi&) {}},  // refused without a member
        {QStringLiteral("N_Exit"),
         [](ScriptedUi& ui) { ui.Answer(QStringLiteral("是否要退出POS系统？"), false); }},
    };
    TF_PosMainForm* till = showTill();
    till->updateMenu();
    for (QAction* a : till->PopupMenu1->actions()) {
        SCOPED_TRACE(a->objectName().toStdString());
        ASSERT_TRUE(a->isEnabled());
        clearSale(till);
        till->btnMenu->setFocus();
        {
            ScriptedUi ui;
            const auto it = scripts.find(a->objectName());
            (it == scripts.end() ? drive : it->second)(ui);
            a->trigger();
        }
        activate(till);
        EXPECT_EQ(focusName(), QStringLiteral("tbh"));
        scan(QStringLiteral("777"));
        EXPECT_EQ(till->cxGrid->rowCount(), 1);
    }
}

// Enter walks the payment form in the order it shows its fields, and only the cashier's own
// change of the rounding-off moves the tenders: the cash typed and its change are paid.
TEST_F(TillKeyboardTest, EnterWalksThePaymentInScreenOrderAndKeepsTheCashTyped) {
    const struct {
        const char* balance;  // the member's stored value; none for a walk-in sale
        const char* order;
        const char* change;
        const char* saved;  // pos_xj/pos_czk/pos_zlje
    } cases[] = {
        {nullptr, "tfkje tmlje tyhk tdjq twxje tzfbje tnote", "48.00", "50/0/48"},
        {"1", "tfkje tmlje tczk tyhk tdjq twxje tzfbje tnote", "49.00", "50/1/49"},
    };
    TF_PosMainForm* till = showTill();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance ? c.balance : "walk-in");
        if (c.balance) memberChosen(till, QString::fromLatin1(c.balance));
        scan(QStringLiteral("777"));
        const QString number = till->gldjh->text();
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
            auto& fk = static_cast<TF_Posxs_Fk&>(d);
            EXPECT_EQ(Text(&d, QStringLiteral("yfje")), QStringLiteral("2.00"));
            QStringList visited{focusName()};
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
            while (focusName() != QLatin1String("tnote") && visited.size() < 12) {
                pressEnter();
                visited << focusName();
            }
            EXPECT_EQ(visited.join(QLatin1Char(' ')), QString::fromLatin1(c.order));
            EXPECT_EQ(fk.tfkje->Value(), 50);
            EXPECT_EQ(Text(&d, QStringLiteral("zlje")), QString::fromLatin1(c.change));
            Click(&d, QStringLiteral("btnSave"));
        });
        if (c.balance)
            ui.Answer(
                QStringLiteral(
                    "该会员卡余额不足，请收取现金，\r\n\r\n或使用联合结账完成结算。\r\n\r\n确认结账吗？"),
                true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        EXPECT_EQ(RowsText(QStringLiteral("select pos_xj,pos_czk,pos_zlje from jxc_posxsd where gl_djh='%1'")
                               .arg(number)),
                  QString::fromLatin1(c.saved));
        activate(till);
    }
    // The rounding-off typed still takes itself off the cash.
    scan(QStringLiteral("777"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) {
        auto& fk = static_cast<TF_Posxs_Fk&>(d);
        TypeText(&d, QStringLiteral("tmlje"), QStringLiteral("0.5"));
        EXPECT_EQ(fk.tfkje->Value(), 1.5);
        EXPECT_EQ(Text(&d, QStringLiteral("zlje")), QStringLiteral("0.00"));
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
}

// Only cash gives change: tenders of other kinds above what is due are refused and nothing is
// saved; a split within the due amount is paid.
TEST_F(TillKeyboardTest, NonCashTendersAboveTheDueAmountAreRefused) {
    const struct {
        const char* member;  // stored value on the card
        std::vector<std::pair<const char*, const char*>> tenders;
        const char* saved;  // pos_xj/pos_czk/pos_yhk/pos_djq/pos_wxje/pos_zfbje/pos_zlje; refused when null
    } cases[] = {
        {nullptr, {{"tyhk", "1000000"}}, nullptr},
        {nullptr, {{"tfkje", "0"}, {"twxje", "3"}}, nullptr},
        {nullptr, {{"tfkje", "0"}, {"tzfbje", "2.01"}}, nullptr},
        {nullptr, {{"tdjq", "2.5"}}, nullptr},
        {nullptr, {{"tfkje", "0"}, {"tyhk", "1"}, {"twxje", "1.5"}}, nullptr},
        {"100", {{"tyhk", "1"}}, nullptr},
        {nullptr, {{"tfkje", "0"}, {"tyhk", "1"}, {"twxje", "1"}}, "0/0/1/0/1/0/0"},
        {nullptr, {{"tfkje", "5"}, {"tyhk", "1"}}, "5/0/1/0/0/0/4"},
        {nullptr, {{"tfkje", "0"}, {"tdjq", "0.5"}, {"tzfbje", "1.5"}}, "0/0/0/0.5/0/1.5/0"},
        {"100", {{"tczk", "1"}, {"tfkje", "10"}}, "10/1/0/0/0/0/9"},
    };
    TF_PosMainForm* till = showTill();
    for (const auto& c : cases) {
        QStringList typed;
        for (const auto& [field, value] : c.tenders) typed << QStringLiteral("%1=%2").arg(field, value);
        SCOPED_TRACE(typed.join(QLatin1Char(' ')).toStdString());
        clearSale(till);
        till->setInitValue();
        if (c.member) memberChosen(till, QString::fromLatin1(c.member));
        till->setFilterGoods(QStringLiteral("777"));
        const QString number = till->gldjh->text();
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [&](QDialog& d) {
            for (const auto& [field, value] : c.tenders)
                SetText(&d, QString::fromLatin1(field), QString::fromLatin1(value));
            Click(&d, QStringLiteral("btnSave"));
            if (!c.saved) {
                EXPECT_EQ(ui.LastText(), QStringLiteral("非现金付款金额不能超过应付金额，不能保存！"));
                EXPECT_TRUE(d.isVisible());
            }
        });
        till->FormKeyDown(116);
        EXPECT_EQ(
            RowsText(QStringLiteral("select pos_xj,pos_czk,pos_yhk,pos_djq,pos_wxje,pos_zfbje,pos_zlje from "
                                    "jxc_posxsd where gl_djh='%1'")
                         .arg(number)),
            c.saved ? QString::fromLatin1(c.saved) : QString());
        if (!c.saved) {
            EXPECT_EQ(num("select count(*) from jxc_lsxsd where gl_djh=?1", {number}), 0);
        }
    }
}

// The refund dialog reads as a refund and pays back other tenders only up to the total.
TEST_F(TillKeyboardTest, TheRefundDialogNamesItsTendersAndKeepsNonCashWithinTheTotal) {
    TF_Posxs_Thje* je = Form(F_Posxs_Thje);
    je->Start(10, true);
    je->FormActivate();
    auto* form = static_cast<QFormLayout*>(je->tenders->layout());
    QStringList captions, fields;
    for (int row = 0; row < form->rowCount(); ++row) {
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            captions << l->text();
    }
    EXPECT_EQ(captions.join(QLatin1Char(' ')),
              QStringLiteral(
                  "商品总额： 现金金额： 储值卡： 银行卡： 代金券： 微信： 支付宝： 单据备注： 找零金额："));
    // Enter follows the rows.
    for (QWidget* w = je->tenders->tXj; w && fields.size() < 8; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) fields << w->objectName();
    EXPECT_EQ(fields.join(QLatin1Char(' ')), QStringLiteral("tXj tczk tXyk tdjq tWx tZfb tnote chkPrint"));
    ScriptedUi ui;
    je->tenders->tXyk->SetValue(100);
    je->btnSaveClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("非现金退款金额不能超过商品总额，不能保存！"));
    EXPECT_TRUE(DocKind.isEmpty());
    je->tenders->tXj->SetValue(2);
    je->tenders->tXyk->SetValue(5);
    je->tczk->SetValue(3);
    je->btnSaveClick();
    EXPECT_EQ(DocKind, QStringLiteral("1"));
}

// The cash dialogs show their amount as money while it waits to be typed over.
TEST_F(TillKeyboardTest, TheCashDialogsShowTheAmountAsMoney) {
    for (TillCashMoveForm* f : {static_cast<TillCashMoveForm*>(Form(F_Posxs_Rk)),
                                static_cast<TillCashMoveForm*>(Form(F_Posxs_Ck))}) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->show();
        activate(f);
        ASSERT_EQ(QApplication::focusWidget(), f->tje);
        EXPECT_EQ(f->tje->text(), QStringLiteral("￥0.00"));
        QTest::keyClicks(f->tje, QStringLiteral("1234.5"));
        EXPECT_EQ(f->tje->text(), QStringLiteral("1234.5"));
        QTest::keyClick(f->tje, Qt::Key_Return);
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(RowsText(QStringLiteral("select crk_flag,crk_je from jxc_crk order by id")),
              QStringLiteral("r/1234.5 c/1234.5"));
}

// The member panel takes the key legend's place without widening the till past the screen.
TEST_F(TillKeyboardTest, TheMemberPanelKeepsTheTillOnTheScreen) {
    TF_PosMainForm* till = showTill();
    till->resize(1024, 768);
    ProcessEvents();
    memberChosen(till, QStringLiteral("20"));
    ProcessEvents();
    EXPECT_FALSE(till->RzPanel_Bottom1->isHidden());
    EXPECT_LE(till->width(), 1024);
    Screenshot(till, QStringLiteral("TF_PosMainForm_member"));
    till->setInitValue();
    ProcessEvents();
    EXPECT_FALSE(till->RzPanel_Bottom2->isHidden());
    EXPECT_LE(till->width(), 1024);
}

// The receipt's accumulated points are the member's points after the sale.
TEST_F(TillKeyboardTest, TheReceiptPrintsTheMembersPointsAfterTheSale) {
    Db().exec(QStringLiteral("update jxc_jfsz set jf_jfgz=1,jf_mfje=10"));
    LoadSystemParams();
    const QString number =
        fx::addTillSale(QStringLiteral("2024-03-15 11:00:00"), {{QStringLiteral("B"), 2, 15}},
                        {.memberCard = QStringLiteral("9001")});
    ASSERT_EQ(RowsText(QStringLiteral("select pos_bcjf from jxc_posxsd where gl_djh='%1'").arg(number)),
              QStringLiteral("3"));
    report::Report r;
    PrintTillReceipt(r, number, 1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("本次积分：3"))) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains(QStringLiteral("累计积分：13"))) << printed[0].toStdString();
}

}  // namespace
