// What survives the till's stop and what the till shares with the back office: the numbers
// each running program holds for its sale being entered, the sale a stopped till left open,
// and the shift a restart interrupted.
#include "common/login_claim.h"
#include "common/numbering.h"
#include "pos/shift_handover_form.h"
#include "sales/sale_form.h"
#include "till_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

using fx::num;
using fx::text;

namespace {

const QString kTill = QStringLiteral("tirul");
const QString kOffice = QStringLiteral("mavqe");

class TillRestartTest : public TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        seat_ = ThisLoginSeat();
        if (!Db().tableExists(QStringLiteral("jxc_login")))
            Db().exec(QStringLiteral("create table jxc_login (lg_name varchar (50), lg_token varchar (40), "
                                     "lg_host varchar (100), lg_program varchar (20), lg_time varchar (20))"));
    }
    void TearDown() override {
        ThisLoginSeat() = seat_;
        TillTest::TearDown();
    }

    // This process stands in for a run of the program from here on; the run is running.
    static void runAs(const QString& token, const QString& program) {
        ThisLoginSeat().token = token;
        ThisLoginSeat().program = program;
        Db().exec(QStringLiteral("insert into jxc_login (lg_name,lg_token,lg_host,lg_program,lg_time) values "
                                 "(?1,?1,?2,?3,'2024-03-15 10:00:00')"),
                  {token, ThisLoginSeat().host, program});
    }
    // The run's program ended (or died and its row went).
    static void ended(const QString& token) {
        Db().exec(QStringLiteral("delete from jxc_login where lg_token=?1"), {token});
    }
    // The till's window dropped without closing it, as when the program is killed.
    static void dropTill() {
        delete F_PosMainForm;
        F_PosMainForm = nullptr;
    }
    static QString lines(const QString& number) {
        return RowsText(QStringLiteral("select g_sn,ls_sl from jxc_lsxssp where gl_djh=%1 order by id").arg(SqlQuote(number)));
    }
    static void scanInOffice(TF_Spxs* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
    void pay(TF_PosMainForm* till) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
        till->FormKeyDown(116);
    }

    LoginSeat seat_;
};

// The back office and the till of one operator on one machine, each with a sale being
// entered: neither shows, saves, moves nor deletes the other's lines, whichever showed the
// number first.
TEST_F(TillRestartTest, TheTillAndTheBackOfficeOfOneOperatorKeepTheirOwnLines) {
    const QString office = QStringLiteral("office-run"), tillRun = QStringLiteral("till-run");
    runAs(office, kOffice);
    TF_Spxs* sale = Form(F_Spxs);
    sale->FormActivate();
    const QString officeFirst = sale->jsn->text();

    runAs(tillRun, kTill);
    TF_PosMainForm* till = openTill();
    // The number the back office shows is passed over by the till's draw.
    EXPECT_NE(till->gldjh->text(), officeFirst);
    // A till that showed it before the back office took it writes under a number of its own.
    till->Sale().number = officeFirst;
    till->Sale().claimed.clear();
    till->setFilterGoods(QStringLiteral("6901234567892"));
    const QString tillNumber = till->Sale().number;
    EXPECT_NE(tillNumber, officeFirst);
    EXPECT_EQ(lines(officeFirst), QString());
    EXPECT_EQ(lines(tillNumber), QStringLiteral("A/1"));

    // So does the back office shown the till's number.
    ThisLoginSeat().token = office;
    sale->jsn->setText(tillNumber);
    scanInOffice(sale, QStringLiteral("12345"));
    const QString officeNumber = sale->jsn->text();
    EXPECT_NE(officeNumber, tillNumber);
    EXPECT_EQ(lines(tillNumber), QStringLiteral("A/1"));
    EXPECT_EQ(lines(officeNumber), QStringLiteral("B/1"));
    EXPECT_EQ(sale->Q_Lines.RecordCount(), 1);

    // Closing the back office without saving deletes its own lines only, even when it shows
    // the till's number.
    for (const bool onTillsNumber : {false, true}) {
        if (onTillsNumber) {
            sale->FormActivate();
            sale->jsn->setText(tillNumber);
            sale->openGridViewData(tillNumber);
        }
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
        EXPECT_TRUE(sale->FormCloseQuery());
        sale->FormClose();
        EXPECT_EQ(lines(officeNumber), QString());
        EXPECT_EQ(lines(tillNumber), QStringLiteral("A/1"));
    }

    // Each saves its own lines only, under a number of its own.
    sale->FormActivate();
    EXPECT_NE(sale->jsn->text(), tillNumber);
    scanInOffice(sale, QStringLiteral("12345"));
    const QString officeSale = sale->jsn->text();
    {
        ScriptedUi ui;
        ui.Answer(true);
        sale->btnOKClick();
    }
    EXPECT_EQ(text("select gl_djh from jxc_lsxsd"), officeSale);
    EXPECT_EQ(lines(officeSale), QStringLiteral("B/1"));
    EXPECT_EQ(lines(tillNumber), QStringLiteral("A/1"));

    ThisLoginSeat().token = tillRun;
    pay(till);
    EXPECT_EQ(num("select count(*) from jxc_lsxsd"), 2);
    EXPECT_EQ(text("select g_sn from jxc_posxssp where gl_djh=?1", {tillNumber}), QStringLiteral("A"));
    EXPECT_EQ(lines(tillNumber), QStringLiteral("A/1"));
    EXPECT_EQ(lines(officeSale), QStringLiteral("B/1"));
    // The saved numbers are nobody's provisional ones any more.
    EXPECT_EQ(num("select count(*) from jxc_djhzy where gl_djh in (?1,?2)", {tillNumber, officeSale}), 0);

    // Leaving the till without saving, even shown the back office's number, leaves its lines whole.
    ThisLoginSeat().token = office;
    sale->FormActivate();
    scanInOffice(sale, QStringLiteral("12345"));
    const QString officeOpen = sale->jsn->text();
    ThisLoginSeat().token = tillRun;
    till->Sale().number = officeOpen;
    till->Sale().claimed = officeOpen;
    {
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::No);
        ui.Answer(QStringLiteral("是否要退出POS系统？"), true);
        EXPECT_TRUE(till->FormCloseQuery());
    }
    EXPECT_EQ(lines(officeOpen), QStringLiteral("B/1"));
}

// The numbers held by programs that are no longer running hold nothing.
TEST_F(TillRestartTest, AHoldOfAProgramNoLongerRunningBlocksNobody) {
    runAs(QStringLiteral("office-run"), kOffice);
    {
        db::Transaction tx(Db());
        EXPECT_TRUE(HoldDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("XS24031510001")));
        tx.commit();
    }
    runAs(QStringLiteral("till-run"), kTill);
    EXPECT_TRUE(DjhHeldElsewhere(QStringLiteral("jxc_lsxssp"), QStringLiteral("XS24031510001")));
    EXPECT_TRUE(IsDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS24031510001")));
    EXPECT_EQ(NewTillSaleNumber(), QStringLiteral("XS24031510002"));
    ended(QStringLiteral("office-run"));
    EXPECT_FALSE(DjhHeldElsewhere(QStringLiteral("jxc_lsxssp"), QStringLiteral("XS24031510001")));
    EXPECT_EQ(NewTillSaleNumber(), QStringLiteral("XS24031510001"));
    db::Transaction tx(Db());
    EXPECT_TRUE(HoldDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("XS24031510001")));
    tx.commit();
    EXPECT_EQ(text("select lg_token from jxc_djhzy where gl_djh='XS24031510001'"), QStringLiteral("till-run"));
}

// A sale open when the till stopped comes back at the next start under its number, and is
// paid or cleared there; the day's numbers have no gap.
TEST_F(TillRestartTest, TheSaleOpenWhenTheTillStoppedComesBack) {
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "cleared" : "paid");
        runAs(QStringLiteral("first-run"), kTill);
        TF_PosMainForm* till = openTill();
        till->setFilterGoods(QStringLiteral("6901234567892"));
        till->setFilterGoods(QStringLiteral("12345"));
        const QString number = till->gldjh->text();
        ASSERT_EQ(lines(number), QStringLiteral("A/1 B/1"));
        dropTill();
        ended(QStringLiteral("first-run"));

        // Lines the till must leave alone: another cashier's, a live back office's of the
        // same operator, a stopped back office's, and lines under a number the back office holds aside.
        Db().exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,a_name) values "
                                 "('XS24031410001','A',5,'乙'),('XS24031410002','B',6,'admin'),"
                                 "('XS24031410003','B',7,'admin'),('XS24031410004','B',8,'admin')"));
        Db().exec(QStringLiteral("insert into jxc_lsxssptemp (gl_djh,g_sn,a_name) values ('XS24031410004','B','admin')"));
        runAs(QStringLiteral("office-live"), kOffice);
        {
            db::Transaction tx(Db());
            HoldDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("XS24031410002"));
            tx.commit();
        }
        runAs(QStringLiteral("office-gone"), kOffice);
        {
            db::Transaction tx(Db());
            HoldDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("XS24031410003"));
            tx.commit();
        }
        ended(QStringLiteral("office-gone"));
        // A back office opened meanwhile leaves the stopped till's sale to the till.
        runAs(QStringLiteral("office-now"), kOffice);
        TF_Spxs* sale = Form(F_Spxs);
        sale->FormActivate();
        EXPECT_NE(sale->jsn->text(), number);
        EXPECT_TRUE(sale->Q_Lines.IsEmpty());
        // It ends before the till starts again (its number goes back to the day's sequence).
        ended(QStringLiteral("office-now"));

        runAs(QStringLiteral("second-run"), kTill);
        ScriptedUi ui;
        till = openTill();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("上次未完成的销售单 %1 已恢复，可以继续收款或清除。").arg(number)});
        EXPECT_EQ(till->gldjh->text(), number);
        EXPECT_EQ(till->cxGrid->rowCount(), 2);
        EXPECT_EQ(till->hjje->text(), QStringLiteral("31"));
        EXPECT_EQ(till->pos_Status->text(), QStringLiteral("销售状态"));
        if (clear) {
            ui.Answer(QStringLiteral("您确定要删除所有信息吗！"), true);
            till->delAllRec();
            EXPECT_EQ(lines(number), QString());
            EXPECT_EQ(till->cxGrid->rowCount(), 0);
        } else {
            pay(till);
            EXPECT_EQ(RowsText(QStringLiteral("select gl_djh from jxc_lsxsd")), number);
            EXPECT_EQ(till->gldjh->text(), QStringLiteral("XS24031510002"));
        }
        // The lines of others stay where they were.
        EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh like 'XS240314%'"), 4);
        ended(QStringLiteral("office-live"));
        FreeForms();
        if (!clear) break;
        for (const char* t : {"jxc_lsxssp", "jxc_lsxsd", "jxc_lsxssptemp", "jxc_posxsd", "jxc_posxssp", "jxc_djhzy",
                              "jxc_login"})
            Db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
}

// Lines left before the numbers were held come back too, when they are the cashier's alone.
TEST_F(TillRestartTest, LinesLeftBeforeNumbersWereHeldComeBack) {
    Db().exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,a_name) values "
                             "('XS24031410005','B',2,37,'admin'),('XS24031410006','B',1,18.5,'admin'),"
                             "('XS24031410006','A',1,12.5,'乙')"));
    runAs(QStringLiteral("till-run"), kTill);
    ScriptedUi ui;
    TF_PosMainForm* till = openTill();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("上次未完成的销售单 XS24031410005 已恢复，可以继续收款或清除。")});
    EXPECT_EQ(till->gldjh->text(), QStringLiteral("XS24031410005"));
    EXPECT_EQ(till->hjje->text(), QStringLiteral("37"));
}

// A restart in the middle of a shift goes on with that shift: it began after the cashier's
// last handover when till records came after it, at the day's first record without a
// handover, and now when nothing happened since.
TEST_F(TillRestartTest, ARestartGoesOnWithTheShiftItInterrupted) {
    struct Case {
        const char* name;
        const char* handoverEnd;  // "" without a handover
        const char* sale;         // a till sale of 100 at this moment, "" none
        const char* cashIn;       // a cash in of 50 at this moment, "" none
        const char* start;
        int toHandIn;
    } cases[] = {
        {"no handover, a sale this morning", "", "2024-03-15 09:30:00", "", "2024-03-15 09:30:00", 100},
        {"no handover, a sale yesterday only", "", "2024-03-14 19:00:00", "", "2024-03-15 10:00:00", 0},
        {"a sale after the handover", "2024-03-15 09:00:00", "2024-03-15 09:30:00", "2024-03-15 08:00:00",
         "2024-03-15 09:00:01", 100},
        {"cash put in after yesterday's handover", "2024-03-14 20:00:00", "2024-03-15 09:30:00",
         "2024-03-15 08:00:00", "2024-03-14 20:00:01", 150},
        {"nothing since the handover", "2024-03-15 09:40:00", "2024-03-15 09:30:00", "", "2024-03-15 10:00:00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.handoverEnd)
            Db().exec(QStringLiteral("insert into jxc_poshb (jb_begintime,jb_endtime,a_name) values "
                                     "('2024-03-14 08:00:00',?1,'admin')"),
                      {QString::fromLatin1(c.handoverEnd)});
        if (*c.sale) fx::addTillSale(QString::fromLatin1(c.sale), {{QStringLiteral("B"), 1, 100}});
        if (*c.cashIn)
            Db().exec(QStringLiteral("insert into jxc_crk (gl_djh,crk_rq,crk_je,crk_flag,a_name) values "
                                     "('RK1',?1,50,'r','admin')"),
                      {QString::fromLatin1(c.cashIn)});
        // The till started earlier and stopped without a handover; this is the restart.
        TF_PosMainForm* till = openTill();
        EXPECT_EQ(till->ShiftStart, QString::fromLatin1(c.start));
        TF_Posxs_Hb* hb = Form(F_Posxs_Hb);
        hb->FormActivate();
        EXPECT_EQ(hb->tdate1->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                      hb->ttime1->time().toString(QStringLiteral("HH:mm:ss")),
                  QString::fromLatin1(c.start));
        EXPECT_EQ(hb->figures.value(QStringLiteral("jb_yjje"))->text(), QString::number(c.toHandIn));
        FreeForms();
        for (const char* t : {"jxc_poshb", "jxc_posxsd", "jxc_posxssp", "jxc_crk"})
            Db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
}

}  // namespace
