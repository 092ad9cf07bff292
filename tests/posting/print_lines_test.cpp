/*
 * Opens the detail lines of each printable document kind and checks their order, merging, markers
 * and the log row each opening writes; then fills and prints till receipts from their own tables.
 * Everything goes through the one shared query Q_GoodsPrin, so a test that leaves it open closes
 * it again with ClosePrintLines. ParamDysx selects the line order and ParamEmployts the merging,
 * and both are read when the print is opened, so they must be set first.
 */
#include "posting/print_lines.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/report/report.h"
#include "support/pdf_text.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace fx;

namespace {

class PrintLinesTest : public PostingTest {
protected:
    // The names run against the codes: G1 is B货 and G2 is A货. Sorting by name and sorting by code
    // therefore give different results, and a test can tell which one was used.
    void SetUp() override {
        PostingTest::SetUp();
        addGoods("G1", "B货");
        addGoods("G2", "A货");
        ParamDysx = "0";
        ParamEmployts = "0";
    }
    // The lines as printed: one "goods:name:qty" per row.
    static QStringList lines(const QString& number, const QString& prefix, const char* qty) {
        db::Query& q = F_DataModule->Q_GoodsPrin;
        OpenQuery(q, OpenPrintDetail(number, prefix));
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName("g_sn").AsString() + ":" + q.FieldByName("g_name").AsString() + ":" +
                       q.FieldByName(QString::fromLatin1(qty)).AsString();
        q.Close();
        return out;
    }
    static int logRows() { return static_cast<int>(num("select count(*) from jxc_log")); }
    static QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
};

TEST_F(PrintLinesTest, BatchesOfOneGoodsMergeIntoOneLine) {
    const QString n =
        saveSale("2024-03-15", {{"G1", 2, 10, "2024-01-01"}, {"G2", 1, 5}, {"G1", 3, 10, "2024-02-01"}});
    ParamDysx = "2";
    // Order "2" sorts by name, so A货 comes ahead of B货, and the two batches of G1 stay separate
    // lines.
    EXPECT_EQ(lines(n, "XS", "ls_sl"), QStringList({"G2:A货:1", "G1:B货:2", "G1:B货:3"}));
    ParamEmployts = "1";
    EXPECT_EQ(lines(n, "XS", "ls_sl"), QStringList({"G1:B货:5", "G2:A货:1"})) << "goods-code order, merged";
    OpenQuery(F_DataModule->Q_GoodsPrin, OpenPrintDetail(n, "XS"));
    // The merged line adds up both batches, 2 * 10 + 3 * 10 = 50 for 5 pieces, and the unit price
    // remains 10.
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.FieldByName("ls_zje").AsFloat(), 50);
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.FieldByName("sj").AsFloat(), 10);
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.FieldByName("g_sptm").AsString(), "G1");
    ClosePrintLines();
}

// A line with a discount rate of 0 is left off the print, which removes G2. The marker is appended
// to the goods name only while lines stay separate; merging joins the gift with the paid pieces as
// 2 + 1 = 3.
TEST_F(PrintLinesTest, GiftMarkerAndDiscountFreeLines) {
    const QString n = saveSale("2024-03-15", {{"G1", 2, 10}, {"G1", 1, 0}, {"G2", 1, 5}});
    Db().exec("update jxc_lsxssp set t_zp='赠品' where gl_djh=?1 and ls_dj=0", {n});
    Db().exec("update jxc_lsxssp set ls_dzl=0 where gl_djh=?1 and g_sn='G2'", {n});
    EXPECT_EQ(lines(n, "XS", "ls_sl"), QStringList({"G1:B货:2", "G1:B货赠品:1"}));
    ParamEmployts = "1";
    EXPECT_EQ(lines(n, "XS", "ls_sl"), QStringList({"G1:B货:3"}));
}

// The receipt obeys ParamDysx, while the return ignores the name order "2". The quantities 1 and 2
// follow entry order, so they show which line came from where.
TEST_F(PrintLinesTest, PrintOrderOfPurchasesButReturnsInEntryOrder) {
    const QString receipt = savePurchase("2024-03-15", {{"G1", 1, 1}, {"G2", 2, 1}});
    const QString ret = savePurchaseReturn("2024-03-15", {{"G1", 1, 1}, {"G2", 2, 1}});
    const QStringList entry{"G1:B货:1", "G2:A货:2"};
    const QStringList byName{"G2:A货:2", "G1:B货:1"};
    ParamDysx = "2";
    EXPECT_EQ(lines(receipt, "CJ", "jh_sl"), byName);
    EXPECT_EQ(lines(ret, "CT", "th_sl"), entry);
    ParamDysx = "1";
    EXPECT_EQ(lines(receipt, "CJ", "jh_sl"), entry);
}

TEST_F(PrintLinesTest, StocktakeNewestFirstWithTheDifference) {
    const QString n = addStocktake("2024-03-15", {"G1", "G2"}, false);
    Db().exec("update jxc_kcpdsp set pd_sl=3,kc_sl=5 where g_sn='G1'");
    // The difference is counted minus booked, 3 - 5 = -2 for G1. G2 was entered after G1 and
    // therefore comes out ahead of it.
    EXPECT_EQ(lines(n, "PD", "cysl"), QStringList({"G2:A货:0", "G1:B货:-2"}));
}

TEST_F(PrintLinesTest, EveryKindOpensAndLogsItsPrint) {
    struct Case {
        const char* prefix;
        const char* log;
    };
    // No document X1 exists; the point is that the SQL of each kind opens without error, merged
    // and unmerged, and that the log text fits the kind.
    const Case cases[] = {{"XS", "打印商品销售单"},  {"XT", "打印顾客退货单"}, {"CJ", "打印采购进货单"},
                          {"CT", "打印采购退货单"},  {"CD", "打印采购订单"},   {"XD", "打印销售订单"},
                          {"DB", "打印库存调拨单"},  {"BS", "打印商品报损单"}, {"BY", "打印商品报溢单"},
                          {"CF", "打印商品拆分单"},  {"KB", "打印商品捆绑单"}, {"PD", "打印库存盘点单"},
                          {"khjh", "打印客户借货单"}};
    for (const char* merged : {"0", "1"})
        for (const Case& c : cases) {
            ParamEmployts = QString::fromLatin1(merged);
            const int before = logRows();
            EXPECT_NO_THROW(OpenQuery(F_DataModule->Q_GoodsPrin, OpenPrintDetail("X1", c.prefix)))
                << c.prefix;
            EXPECT_EQ(logRows(), before + 1) << c.prefix;
            EXPECT_EQ(lastLog(), c.log);
        }
    // Previewing twice logs twice; a kind without print lines is refused and logs nothing.
    const int before = logRows();
    OpenPrintDetail("XS1", "XS");
    OpenPrintDetail("XS1", "XS");
    EXPECT_EQ(logRows(), before + 2);
    EXPECT_THROW(OpenPrintDetail("XH1", "XH"), std::exception);
    // Prefixes are case-sensitive, so "xs" is refused like an unknown kind.
    EXPECT_THROW(OpenPrintDetail("XS1", "xs"), std::exception);
    EXPECT_EQ(logRows(), before + 2);
}

// Adds what a till receipt needs on top of the goods: the report template, a member and the till's
// own header and line tables.
class TillReceiptTest : public PrintLinesTest {
protected:
    void SetUp() override {
        PrintLinesTest::SetUp();
        QDir().mkpath(dir() + "report");
        // QFile::copy does not overwrite, so this fails if the target directory already holds the
        // template. The source path is built from this source file's location, which makes the
        // test depend on the source tree being present at run time.
        ASSERT_TRUE(QFile::copy(
            QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../resources/report/posxsd.fr3",
            dir() + "report/posxsd.fr3"));
        Db().exec(
            "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_zhje,hy_zjf,hy_mobile) "
            "values ('M1','880001','王五',75.5,120,'13900000000')");
    }
    // The sign turns the same receipt into a sale or a return: quantities, line totals and header
    // amounts all change with it, while prices and discount rates stay positive. The lines come to
    // 10 * 0.9 = 9 and 8 * 1 = 8, which makes the 17 due; 25 is paid.
    static void till(const QString& number, const QString& member, double sign) {
        Db().exec(
            "insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl) values "
            "(?1,'G1',10,?2,?3,0.9),(?1,'G2',8,?2,?4,1)",
            {number, sign, sign * 9, sign * 8});
        Db().exec(
            "insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_sfje,pos_zlje,a_name,pos_bcjf) "
            "values (?1,?2,'2024-03-15 10:00:00',?3,?4,0,'收银员甲',0)",
            {number, member, sign * 17, sign * 25});
    }
};

TEST_F(TillReceiptTest, ReturnReprintShowsTitleAmountsMemberAndLines) {
    till("XT2403150001", "M1", -1);
    report::Report r;
    const int before = logRows();
    PreparePosReceipt(r, "XT2403150001");
    EXPECT_EQ(logRows(), before) << "a till reprint writes no log row";
    // Values are stored as quoted string expressions, so the quotes belong to what is compared.
    // The title follows from the XT prefix, and the amounts -17 and -25 are spelled out with a
    // leading 负.
    EXPECT_EQ(r.Variable("sTitle"), "'POS退货单'");
    EXPECT_EQ(r.Variable("yf"), "'负壹拾柒元整'");
    EXPECT_EQ(r.Variable("sf"), "'负贰拾伍元整'");
    EXPECT_EQ(r.Variable("hybh"), "'880001'");
    EXPECT_EQ(r.Variable("hyye"), "'75.5'");
    EXPECT_EQ(r.Variable("hyjf"), "'120'");
    db::Query& q = F_DataModule->Q_GoodsPrin;
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    // The price after discount, 10 * 0.9.
    EXPECT_EQ(q.FieldByName("zhdj").AsFloat(), 9);
    EXPECT_EQ(q.FieldByName("a_name").AsString(), "收银员甲") << "the header's columns on every line";

    const QString pdf = dir() + "receipt.pdf";
    ASSERT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
    // Spaces are removed because text taken from a PDF can have gaps between characters, which
    // would break the searches below.
    const QString page = PdfPageTexts(pdf).join("\n").remove(' ');
    EXPECT_TRUE(page.contains("POS退货单")) << page.toStdString();
    EXPECT_TRUE(page.contains("B货"));
    EXPECT_TRUE(page.contains("负贰拾伍元整"));
    EXPECT_TRUE(page.contains("880001"));
    EXPECT_TRUE(page.contains("王五"));
    ClosePrintLines();
}

TEST_F(TillReceiptTest, SaleWithoutMemberAndUnknownNumber) {
    till("XS2403150001", "", 1);
    report::Report r;
    PreparePosReceipt(r, "XS2403150001");
    EXPECT_EQ(r.Variable("sTitle"), "'POS销售单'");
    EXPECT_EQ(r.Variable("yf"), "'壹拾柒元整'");
    EXPECT_EQ(r.Variable("hyname"), "''");
    // The same report is used again on purpose: a number without a till document has to replace
    // the previous title and amount with empty strings and leave no lines.
    PreparePosReceipt(r, "CK2403150001");
    EXPECT_EQ(r.Variable("sTitle"), "''");
    EXPECT_EQ(r.Variable("yf"), "''");
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 0);
    ClosePrintLines();
}

TEST_F(TillReceiptTest, PreviewHasTheLinesOpenAndClosesThemAfter) {
    till("XS2403150001", "M1", 1);
    ScriptedUi ui;
    // Starts at -1 so that a preview that never opens its dialog cannot pass. The callback reads
    // the count while the dialog is up, when the lines must still be open.
    int rows = -1;
    ui.Drive([&rows](QDialog&) { rows = F_DataModule->Q_GoodsPrin.RecordCount(); });
    report::Report r;
    PrintPosReceipt(r, "XS2403150001");
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(F_DataModule->Q_GoodsPrin.Active());
}

}  // namespace
