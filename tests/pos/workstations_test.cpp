// Several tills and the back office on one database: provisional numbers owned by their
// window, sales taken back in parts, steps that meet another workstation's commit or lock,
// and failures told in the system's words with nothing half-written.
#include "common/data_module.h"
#include "platform/db/db_errors.h"
#include "pos/register_till_windows.h"
#include "pos/till_return.h"
#include "pos/till_return_form.h"
#include "pos/till_sale.h"
#include "posting/document_posting.h"
#include "till_fixture.h"

#include <QLabel>
#include <QLineEdit>

using fx::num;

namespace {

class WorkstationsTest : public TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        RegisterTillWindows();
    }
    void TearDown() override {
        Db().setBeforeWrite({});
        ClearWindowRegistry();
        TillTest::TearDown();
    }
    static double stock(const char* goods) {
        return num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=?1"), {QString::fromLatin1(goods)});
    }
    static int lines(const QString& number) {
        return static_cast<int>(
            num(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?1"), {number}));
    }
    // What the saved returns took back of each line of the sale, in line order.
    static QString takenBack(const QString& sale) {
        return RowsText(
            QStringLiteral("select ifnull((select sum(r.th_sl) from jxc_xsthsp r where r.id2=s.id and exists "
                           "(select 1 from jxc_xsthd h where h.gl_djh=r.gl_djh)),0) from jxc_lsxssp s where "
                           "s.gl_djh=%1 order by s.id")
                .arg(SqlQuote(sale)));
    }
    static void confirmRefund(ScriptedUi& ui) {
        ui.Drive(QStringLiteral("TF_Posxs_Thje"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    }
};

// Two return windows at two tills: A loads a sale, B opens (before or after A's load) and
// works, A confirms. A's return keeps its lines and ledger rows and the goods come back; B
// never shares A's number, and what is left of the sale is what B can take.
TEST_F(WorkstationsTest, TwoReturnWindowsOpenAtOnceKeepTheirOwnLines) {
    for (bool bOpensFirst : {true, false}) {
        SCOPED_TRACE(bOpensFirst ? "B opens before A loads" : "B opens after A loads");
        const QString sale = fx::addTillSale(
            QStringLiteral("2024-03-15 09:00:00"),
            {{QStringLiteral("A"), 3, 12.5, QStringLiteral("2024-02-01")}, {QStringLiteral("B"), 2, 18.5}});
        const double a = stock("A"), b = stock("B");
        Workstation other;
        ScriptedUi ui;
        TF_Posxs_Th tillA;
        tillA.FormActivate();
        std::unique_ptr<TF_Posxs_Th> tillB;
        auto openB = [&] {
            Workstation::Acting on(other);
            tillB = std::make_unique<TF_Posxs_Th>();
            tillB->FormActivate();
        };
        if (bOpensFirst) openB();
        SetText(&tillA, QStringLiteral("tdjh"), sale);
        tillA.loadSale();
        ASSERT_EQ(tillA.cxGrid->RowCount(), 2);
        if (!bOpensFirst) openB();
        // B loads the same sale: it gets a number of its own and leaves A's lines alone.
        {
            Workstation::Acting on(other);
            SetText(tillB.get(), QStringLiteral("tdjh"), sale);
            tillB->loadSale();
            EXPECT_NE(tillB->Number(), tillA.Number());
            EXPECT_EQ(tillB->cxGrid->RowCount(), 2);
        }
        EXPECT_EQ(lines(tillA.Number()), 2);
        const QString returned = tillA.Number();
        confirmRefund(ui);
        tillA.btnSaveClick();
        EXPECT_EQ(lines(returned), 2);
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {returned}), 2);
        EXPECT_EQ(num("select th_status from jxc_xsthd where gl_djh=?1", {returned}), 1);
        EXPECT_EQ(stock("A"), a + 3);
        EXPECT_EQ(stock("B"), b + 2);
        EXPECT_EQ(takenBack(sale), QStringLiteral("3 2"));
        // B confirms the same goods afterwards: refused, and nothing of B is written.
        {
            Workstation::Acting on(other);
            confirmRefund(ui);
            tillB->btnSaveClick();
        }
        EXPECT_EQ(ui.LastText(), TillSaleReturnedText());
        EXPECT_EQ(num("select count(*) from jxc_xsthd where gl_djh=?1", {tillB->Number()}), 0);
        EXPECT_EQ(stock("A"), a + 3);
        {
            Workstation::Acting on(other);
            tillB.reset();
        }
    }
}

// Sell 3 of A and 2 of B; take back 1 of A, then 2 of A and 2 of B; a third return finds
// nothing left. Stock, cash and the quantities taken back follow each step.
TEST_F(WorkstationsTest, ASaleIsTakenBackInPartsUntilNothingIsLeft) {
    const QString sale = fx::addTillSale(
        QStringLiteral("2024-03-15 09:00:00"),
        {{QStringLiteral("A"), 3, 12.5, QStringLiteral("2024-02-01")}, {QStringLiteral("B"), 2, 18.5}});
    const double a = stock("A"), b = stock("B");
    struct Step {
        QVector<double> qty;  // per line of the sale, 0 left out
        const char* refusal;  // nullptr: written
        double backA, backB, refund;
        const char* takenBack;
    } steps[] = {
        {{1, 0}, nullptr, 1, 0, 12.5, "1 0"},
        {{3, 0}, "退货数量不能大于销售数量！", 1, 0, 0, "1 0"},
        {{2, 2}, nullptr, 3, 2, 62, "3 2"},
        {{1, 0}, "该销售单已经退货，不能重复退货！", 3, 2, 0, "3 2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(takenBack(sale).toStdString());
        const int returns = static_cast<int>(num("select count(*) from jxc_xsthd"));
        QString refusal;
        QString number;
        try {
            number = fx::addTillReturn(QStringLiteral("2024-03-15 10:00:00"), sale, s.qty);
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(refusal, s.refusal ? QString::fromUtf8(s.refusal) : QString());
        EXPECT_EQ(num("select count(*) from jxc_xsthd"), returns + (s.refusal ? 0 : 1));
        if (!s.refusal) {
            EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {number}), -s.refund);
        }
        EXPECT_EQ(stock("A"), a + s.backA);
        EXPECT_EQ(stock("B"), b + s.backB);
        EXPECT_EQ(takenBack(sale), QString::fromLatin1(s.takenBack));
        Db().exec(
            QStringLiteral("delete from jxc_xsthsp where gl_djh not in (select gl_djh from jxc_xsthd)"));
    }
    // The window offers only what is left: after the first part, 2 of A and both of B.
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    SetText(th, QStringLiteral("tdjh"), sale);
    th->loadSale();
    EXPECT_EQ(ui.LastText(), TillSaleReturnedText());
    EXPECT_EQ(th->cxGrid->RowCount(), 0);
}

// Another workstation commits between a return's reads and its write: the return goes on
// (its reads hold no snapshot into the write), and the window's number and lines are its own.
TEST_F(WorkstationsTest, AReturnGoesOnWhenAnotherWorkstationCommitsBetweenItsReadAndItsWrite) {
    const QString sale =
        fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 2, 18.5}});
    Workstation other;
    int commits = 0;
    Db().setBeforeWrite([&] {
        Workstation::Acting on(other);
        Db().exec(QStringLiteral("update jxc_goods set g_bz=?1 where g_sn='A'"),
                  {QString::number(++commits)});
    });
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    SetText(th, QStringLiteral("tdjh"), sale);
    th->loadSale();
    ASSERT_EQ(th->cxGrid->RowCount(), 1);
    confirmRefund(ui);
    th->btnSaveClick();
    Db().setBeforeWrite({});
    EXPECT_GE(commits, 2);
    EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(num("select count(*) from jxc_xsthd where th_status=1"), 1);
}

// A step that meets another workstation's write lock waits at most the busy time-out, then
// tells the cashier in the system's words; nothing is written, and the same step goes
// through once the other workstation is done.
TEST_F(WorkstationsTest, AStepThatMeetsAHeldLockFailsInTheSystemsWordsAndCanBeRepeated) {
    const QString sale =
        fx::addTillSale(QStringLiteral("2024-03-15 09:00:00"), {{QStringLiteral("B"), 2, 18.5}});
    ScriptedUi ui;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->FormActivate();
    Workstation other;
    Db().setBusyTimeout(100);
    const double b = stock("B");
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        std::unique_ptr<db::Transaction> lock;
        if (held) {
            Workstation::Acting on(other);
            lock = std::make_unique<db::Transaction>(Db());
            Db().exec(QStringLiteral("update jxc_goods set g_bz='x' where g_sn='A'"));
        }
        ui.Clear();
        SetText(th, QStringLiteral("tdjh"), sale);
        th->loadSale();
        EXPECT_EQ(th->cxGrid->RowCount(), held ? 0 : 1);
        EXPECT_EQ(ui.LastText(), held ? db::BusyText() : QString());
        if (lock) {
            Workstation::Acting on(other);
            lock->commit();
        }
    }
    // The refund meets the lock too; the return stays on screen and is confirmed again.
    for (bool held : {true, false}) {
        std::unique_ptr<db::Transaction> lock;
        if (held) {
            Workstation::Acting on(other);
            lock = std::make_unique<db::Transaction>(Db());
            Db().exec(QStringLiteral("update jxc_goods set g_bz='y' where g_sn='A'"));
        }
        ui.Clear();
        confirmRefund(ui);
        const QString number = th->Number();
        th->btnSaveClick();
        EXPECT_EQ(ui.LastText(), held ? db::BusyText() : QString());
        EXPECT_EQ(th->cxGrid->RowCount(), held ? 1 : 0);
        EXPECT_EQ(num("select count(*) from jxc_xsthd where gl_djh=?1", {number}), held ? 0 : 1);
        EXPECT_EQ(stock("B"), b + (held ? 0 : 2));
        if (lock) {
            Workstation::Acting on(other);
            lock->commit();
        }
    }
}

// Two tills start on the same number, even under one cashier's name: the first line of the
// second takes a number of its own, so each sale writes only its own lines. A line posted
// under a number stays with it when a window that claimed the number has to leave it.
TEST_F(WorkstationsTest, TwoTillsStartingOnOneNumberSellApartAndPostedLinesStay) {
    const QString start = NewTillSaleNumber();
    TillSale one, two;
    for (TillSale* s : {&one, &two}) {
        s->number = start;
        s->cashier = CurOperatorName;
        s->warehouse = fx::kWarehouse;
    }
    auto add = [](TillSale& s, const QString& goods) {
        TillLineValues l;
        l.goods = goods;
        l.price = l.amount = l.retail = 12.5;
        l.batch = QStringLiteral("2024-02-01");
        l.cost = 8;
        return AddTillLine(s, l);
    };
    add(one, QStringLiteral("A"));
    add(two, QStringLiteral("A"));
    add(one, QStringLiteral("A"));
    EXPECT_EQ(one.number, start);
    EXPECT_NE(two.number, start);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {start}), 2);
    TillPayment p;
    p.salesman = fx::kHandler;
    p.payable = p.cash = 25;
    EXPECT_EQ(WriteTillDocument(TillSaleKind(), one, p), start);
    p.payable = p.cash = 12.5;
    const QString second = WriteTillDocument(TillSaleKind(), two, p);
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {start}), 2);
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {second}), 1);

    // A window that holds the posted number (as if it had claimed it) adds a line: it moves to
    // a fresh number with its own unposted line; the posted lines stay with their ledger rows.
    TillSale stale;
    stale.number = stale.claimed = start;
    stale.cashier = CurOperatorName;
    stale.warehouse = fx::kWarehouse;
    add(stale, QStringLiteral("B"));
    EXPECT_NE(stale.number, start);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {start}), 2);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {stale.number}), 1);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {start}), 2);
}

// What the cashier reads of a failed step: a busy or lost database in the system's words,
// anything else without the engine's text.
TEST(TillFailure, TheCashierReadsTheSystemsWords) {
    const struct {
        db::DbError error;
        const char* shown;
    } cases[] = {
        {db::DbError(db::BusyText(), {}, db::errc::Busy),
         "数据库正忙（其他工作站正在保存），本次操作没有保存，请稍后再试！"},
        {db::DbError("与数据库服务器的连接已断开，本次操作没有保存！(server closed the connection)", {},
                     db::errc::Connection),
         "与数据库服务器的连接已断开，本次操作没有保存，请检查网络后再试！"},
        {db::DbError("no such column: x", "select x from t", db::errc::Statement),
         "数据库操作失败，本次操作没有保存，请重试！"},
        {db::DbError(db::FullDiskText(db::FolderPlace("/shop/data/jxc.mdb")), {}, db::errc::Full),
         "磁盘空间不足，本次操作没有保存！\r\n\r\n请清理文件夹“/shop/data”所在的磁盘，腾出空间后再试。"},
        {db::DbError(db::ReadOnlyText(db::FolderPlace("/shop/data/jxc.mdb")), {}, db::errc::ReadOnly),
         "数据库不能写入，本次操作没有保存！\r\n\r\n请确认文件夹“/shop/data”允许写入后再试。"},
    };
    for (const auto& c : cases) EXPECT_EQ(TillFailureText(c.error), QString::fromUtf8(c.shown)) << c.shown;
    EXPECT_EQ(TillFailureText(std::runtime_error("boom")),
              QStringLiteral("数据库操作失败，本次操作没有保存，请重试！"));
}

}  // namespace
