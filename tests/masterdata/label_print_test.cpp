// Barcode labels: the queue, its checks, the quantity dialog, and the print of one label per
// queued label, each with the goods it was queued for.
#include "common/label_queue.h"
#include "common/ui/data_grid.h"
#include "import_test_support.h"
#include "masterdata/label_print_form.h"
#include "platform/db/parted_list.h"
#include "platform/report/preview_window.h"
#include "support/pdf_text.h"
#include "support/portion_plans.h"
#include "support/same_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Runs the label window against a small set of goods and reads the results back from the database,
// the exported PDF or the dialogs' messages. Goods are queued in jxc_tm with a number of labels,
// and printing spreads that queue into jxc_txm, one row per label, from which the pages follow.
// Other tests cover the goods picker, whose list is read in portions, and the functions that queue
// labels without the window. Handlers are registered first, as ShowModalForm returns only when the
// window has closed.
class LabelPrintTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The folder must exist first, because QFile::copy does not create missing directories.
        QDir().mkpath(dir() + "report");
        QFile::copy(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../resources/report/txm.fr3",
                    dir() + "report/txm.fr3");
        AddGoods("10000001", "可乐", "瓶", 2, 3.5, "6900000000011");
        AddGoods("10000002", "雪碧", "瓶", 2, 3, "6900000000028");
        // Another goods item under the first one's barcode: it was never queued.
        AddGoods("10000003", "可乐礼盒", "盒", 20, 30, "6900000000011");
    }

    // Adds a code with a number of labels through the window's entry.
    static void add(QDialog& d, const QString& code, const QString& count) {
        SetText(&d, QStringLiteral("tgsn"), code);
        SetText(&d, QStringLiteral("tsl"), count);
        Click(&d, QStringLiteral("btnAdd"));
    }
};

TEST_F(LabelPrintTest, AQueueOfTwoAAndOneBPrintsAAB) {
    QStringList pages;
    const QString pdf = dir() + "labels.pdf";
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Tmdy"), [&](QDialog& d) {
        add(d, "10000001", "2");
        add(d, "10000002", "1");
        // The footer counts queued goods, not labels: two rows here, although three labels will be
        // printed.
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->FooterText(QStringLiteral("g_name")), QStringLiteral("2"));
        Click(&d, QStringLiteral("btn_Prin"));
    });
    // The pages are exported while the preview is open, so that their text can be read after both
    // windows have closed.
    ui.Drive(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        ASSERT_TRUE(static_cast<report::PreviewWindow&>(d).preview()->exportPdf(pdf));
    });
    ShowModalForm(Form(F_Tmdy));
    pages = PdfPageTexts(pdf);
    // Two labels and one label make three pages; the assertion also protects the indexing below.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("可乐"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("可乐")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("雪碧")));
    // 可乐礼盒 shares the barcode of 可乐, so finding the goods by barcode instead of by code would let
    // it slip onto a label.
    for (const QString& p : pages) EXPECT_FALSE(p.contains(QStringLiteral("礼盒"))) << p.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("10000001")));
    // Ordered by id, the rows show the print order: the first barcode twice, then the second one.
    EXPECT_EQ(Value("select group_concat(tm_code,',') from (select tm_code from jxc_txm order by id)"),
              QStringLiteral("6900000000011,6900000000011,6900000000028"));
    // Printing leaves the queue as it was.
    EXPECT_EQ(Value("select group_concat(g_sn||':'||cast(tm_sl as int),',') from jxc_tm"), QStringLiteral("10000001:2,10000002:1"));
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.Active(), false);
}

TEST_F(LabelPrintTest, AddingChecksTheCodeAndAsksBeforeAddingToAQueuedOne) {
    ScriptedUi ui;
    // The answers are used up in order: the additions of 2 and 3 are accepted, the one of 4 is
    // declined.
    ui.Answer(QStringLiteral("商品编号已经存在，是否累加条码数量？"), true);
    ui.Answer(QStringLiteral("商品编号已经存在，是否累加条码数量？"), true);
    ui.Answer(QStringLiteral("商品编号已经存在，是否累加条码数量？"), false);
    ui.Drive(QStringLiteral("TF_Tmdy"), [](QDialog& d) {
        add(d, "", "1");
        add(d, "99999999", "1");
        add(d, "10000001", "0");  // queued without labels for now
        add(d, "10000001", "2");
        // A successful addition empties the code field, ready for the next entry.
        EXPECT_EQ(Text(&d, QStringLiteral("tgsn")), QString());
        add(d, "10000001", "3");
        add(d, "10000001", "4");  // answered No: nothing changes
    });
    ShowModalForm(Form(F_Tmdy));
    // Five messages for six additions: the one with 0 labels raises none, as the code was known
    // and not yet queued.
    EXPECT_EQ(ui.Texts(),
              (QStringList{"请输入商品编号！", "系统中没有所查询的商品，请核对后输入！",
                           "商品编号已经存在，是否累加条码数量？", "商品编号已经存在，是否累加条码数量？",
                           "商品编号已经存在，是否累加条码数量？"}));
    // 0 + 2 + 3 = 5; the declined 4 is left out, and adding up keeps a single row for the code.
    EXPECT_EQ(Value("select tm_sl from jxc_tm where g_sn='10000001'"), QStringLiteral("5"));
    EXPECT_EQ(Count("jxc_tm"), 1);
}

// A code is found as typed, also when an older dialog stored it with full-width signs.
TEST_F(LabelPrintTest, ACodeIsFoundWhetherStoredAsTypedOrWithFullWidthSigns) {
    AddGoods("A-01", "可乐", "瓶", 2, 3.5, "6900000000035");
    // The sign in this code is the full-width one, while the test types the plain hyphen of B-02.
    AddGoods("B－02", "雪碧", "瓶", 2, 3, "6900000000042");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Tmdy"), [](QDialog& d) {
        add(d, "A-01", "1");
        add(d, "B-02", "2");
    });
    ShowModalForm(Form(F_Tmdy));
    EXPECT_EQ(ui.Texts(), QStringList());
    // The queue takes the code as the goods table stores it, not as it was typed, so it still
    // matches its goods.
    EXPECT_EQ(Value("select group_concat(g_sn||':'||cast(tm_sl as int),',') from jxc_tm"),
              QStringLiteral("A-01:1,B－02:2"));
}

TEST_F(LabelPrintTest, TheQuantityDialogRefusesZeroAndDeletingAsksFirst) {
    AddLabels("10000001", 2);
    AddLabels("10000002", 1);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Tmdy"), [](QDialog& d) {
        // Locate makes the row current, and the buttons act on the current row.
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("g_sn"), QStringLiteral("10000002")));
        Click(&d, QStringLiteral("btnModi"));
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("g_sn"), QStringLiteral("10000001")));
        Click(&d, QStringLiteral("btnDele"));
        // The first question is answered No and leaves the row in place, so the second click asks
        // about the same goods again.
        Click(&d, QStringLiteral("btnDele"));
    });
    ui.Drive(QStringLiteral("TF_Tmdy_Modi"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("tsn")), QStringLiteral("10000002"));
        EXPECT_EQ(Text(&d, QStringLiteral("tsl")), QStringLiteral("1"));
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnSave"));
        // A refused 0 must leave the dialog open, so that the number can be corrected and saved.
        EXPECT_TRUE(d.isVisible());
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("6"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Answer(QStringLiteral("您确定要删除选中的商品条码吗？"), false);
    ui.Answer(QStringLiteral("您确定要删除选中的商品条码吗？"), true);
    ShowModalForm(Form(F_Tmdy));
    // Only the first text is compared, because the two delete questions follow it.
    EXPECT_EQ(ui.Texts().first(), QStringLiteral("数量必须大于0！"));
    EXPECT_EQ(Value("select group_concat(g_sn||':'||cast(tm_sl as int),',') from jxc_tm"), QStringLiteral("10000002:6"));
}

TEST_F(LabelPrintTest, ThePickerFindsGoodsWithBarcodesAndHandsTheCodeOver) {
    // Added without a barcode, so the picker must go on showing just the three goods from SetUp.
    AddGoods("10000004", "无码商品", "个", 1, 1);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Tmdy"), [](QDialog& d) {
        auto& f = static_cast<TF_Tmdy&>(d);
        auto* picker = Child<DataGrid>(&d, QStringLiteral("cxGrid2"));
        EXPECT_FALSE(f.PickerVisible());
        EXPECT_EQ(picker->RowCount(), 3);  // goods without a barcode are not offered
        // The letters are the pinyin initials: 可乐 and 可乐礼盒 match KL, 雪碧 does not, which leaves two
        // rows.
        TypeText(&d, QStringLiteral("tgsn"), QStringLiteral("KL"));
        EXPECT_TRUE(f.PickerVisible());
        EXPECT_EQ(picker->RowCount(), 2);
        ASSERT_TRUE(picker->Locate(QStringLiteral("g_sn"), QStringLiteral("10000003")));
        f.cxGrid2DblClick();
        EXPECT_FALSE(f.PickerVisible());
        EXPECT_EQ(Text(&d, QStringLiteral("tgsn")), QStringLiteral("10000003"));
        // F4 queues the picked code; the number of labels was not typed, and one is what gets
        // stored.
        PressKey(&d, Qt::Key_F4);
    });
    ShowModalForm(Form(F_Tmdy));
    EXPECT_EQ(Value("select g_sn||':'||cast(tm_sl as int) from jxc_tm"), QStringLiteral("10000003:1"));
}

// The picker's goods, now read in portions along their codes, are those it listed before: sold
// goods with a barcode, by code, upper and lower case codes among them.
TEST_F(LabelPrintTest, ThePickerListsTheGoodsItDidReadInPortions) {
    // These three codes differ in case at the start, so an order that treats case differently
    // between portions would show up against the plain select.
    AddGoods("ab-01", "小写编号", "个", 1, 2.5, "6900000000035");
    AddGoods("AB-02", "大写编号", "个", 1, 2, "6900000000042");
    AddGoods("aB-00", "可乐", "瓶", 2, 3.5, "6900000000011");  // the name and barcode of another
    AddGoods("10000005", "无条码", "个", 1, 1, "x");
    // A barcode of null must drop out just as an empty one does, since null<>'' is not true in
    // SQL.
    Db().exec(QStringLiteral("update jxc_goods set g_sptm=null,g_jm=null where g_sn='10000005'"));
    AddGoods("10000006", "停售商品", "个", 1, 1, "6900000000059");
    Db().exec(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='10000006'"));
    AddGoods("00000000", "临时商品", "个", 1, 1, "6900000000066");
    AddGoods("10000007", "无简码", "个", 1, 1, "6900000000073");
    // Missing initials are no reason to leave goods out: this item stays in the list with a null
    // in g_jm.
    Db().exec(QStringLiteral("update jxc_goods set g_jm=null where g_sn='10000007'"));
    const QString replaced = QStringLiteral(
        "select g_sn,g_name,g_jm,g_sptm,g_sj from jxc_goods where g_sn<>'00000000' and g_jy=0 and g_sptm<>'' "
        "order by g_sn");
    const db::PartedList l = LabelGoodsList();
    db::Query q(&Db(), QStringLiteral("Q_Goods8"));
    q.SetSql(l.Sql(), l.Read());
    q.Open();
    const QStringList before = RowsOf(replaced);
    // Seven goods pass the filter: three from SetUp, the three mixed-case codes and 10000007. The
    // added 1 is for an entry of RowsOf that is not a goods row.
    EXPECT_EQ(before.size(), 1 + 7);
    // The list is compared twice: read in portions through the query, then with its SQL run as one
    // plain select.
    EXPECT_EQ(RowsDiffer(before, RowsOf(q)), QString());
    EXPECT_EQ(RowsDiffer(before, RowsOf(l.Sql())), QString());
}

// On a shop of thousands of goods with the planner's statistics, every portion of the picker's
// goods walks the index of the codes: none sorts the goods left unread.
TEST_F(LabelPrintTest, ThePickersPortionsWalkTheCodesIndex) {
    if (TestsRunOnServer()) {
        InsertPlanGoods(20000);
    } else {
        // Codes are padded to six digits, so 7 becomes G000007 and 5000 becomes G005000, and their
        // text order equals their number order.
        Db().exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
            "insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,g_jy) "
            "select 'G'||substr('00000'||i,-6),'goods '||i,'g'||i,'1000',0 from n"));
    }
    // Goods without a barcode are not listed, so the new ones need one to count here.
    Db().exec(QStringLiteral("update jxc_goods set g_sptm='69'||g_sn where g_sn like 'G%'"));
    // The statistics must be gathered after the goods are in, or the planner would choose its
    // plans for a nearly empty table.
    Db().exec(QStringLiteral("analyze"));
    QStringList portions;
    std::vector<QVariantList> values;
    {
        // The trace records statements only while it lives, so it is created before the query
        // opens and its lists are copied out before the block ends.
        PortionTrace trace;
        const db::PartedList l = LabelGoodsList();
        db::Query q(&Db(), QStringLiteral("Q_Goods8"));
        q.SetSql(l.Sql(), l.Read());
        q.Open();
        // Opening does not read everything; the loop has no body because ReadMore itself fetches
        // the next portion until nothing is left.
        while (q.ReadMore()) {
        }
        // Locally this is 5000 generated goods and the three from SetUp, 5003 in all.
        EXPECT_GT(q.RecordCount(), 5000);
        portions = trace.portions;
        values = trace.values;
    }
    // With a single portion the loop below would never see a statement that continues from an
    // earlier one.
    ASSERT_GE(portions.size(), 2) << "read in one portion";
    for (int i = 0; i < portions.size(); ++i) {
        if (portions[i].contains(QLatin1String(" is null and "))) continue;  // the few rows without a code
        // The values go along with the statement, because a portion's SQL has placeholders for the
        // place where it starts.
        EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
    }
}

TEST_F(LabelPrintTest, TheLabelLayoutOpensInTheDesigner) {
    QString designed;
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Tmdy"), [](QDialog& d) { Click(&d, QStringLiteral("btnSet")); });
    // The title is only noted here and compared after the windows have closed.
    ui.Drive(QStringLiteral("DesignerWindow"), [&designed](QDialog& d) { designed = d.windowTitle(); });
    ShowModalForm(Form(F_Tmdy));
    EXPECT_TRUE(designed.contains(QStringLiteral("txm.fr3"))) << designed.toStdString();
}

TEST_F(LabelPrintTest, DocumentsQueueOneLabelOnlyForGoodsNotQueued) {
    AddLabels("10000001", 4);
    QueueOneLabel("10000001");
    QueueOneLabel("10000002");
    // The goods already queued keep their 4 labels instead of going to 5; the new one enters with
    // 1.
    EXPECT_EQ(Value("select group_concat(g_sn||':'||cast(tm_sl as int),',') from jxc_tm"), QStringLiteral("10000001:4,10000002:1"));
}

}  // namespace
