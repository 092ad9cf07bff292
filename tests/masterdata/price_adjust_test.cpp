// Price adjustment: the price panel per kind of customer, the adjustment dialog and its log
// text, the log page, and the bulk wholesale prices.
#include "common/clock.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "import_test_support.h"
#include "masterdata/price_adjust.h"
#include "masterdata/price_adjust_form.h"
#include "masterdata/price_bulk_form.h"
#include "platform/report/preview_window.h"
#include "support/same_rows.h"

#include <QTabWidget>

namespace {

// Price changes are made through the price window, the adjustment dialog and the bulk dialog, and
// then compared with the stored prices and log texts. The helper panel builds the price panel
// straight from the code and returns it as text, while adjust goes through the price window and
// runs the given script in the dialog it opens. The clock is fixed, so log dates and default
// periods are known. BulkPriceTest builds on the same goods and adds an open goods query, because
// the bulk dialog works from the query's current item.
class PriceAdjustTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // This day appears as the log date and as the default start of a special-price period, and
        // its month sets the first day of the log page's period.
        SetFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // The last two numbers are the purchase price and the sale price: 可乐 is bought at 6 and
        // sold at 10.
        AddGoods("10000001", "可乐", "瓶", 6, 10);
        AddGoods("10000002", "雪碧", "瓶", 5, 8);
    }

    // The panel's rows: kind, discount shown, single discount, final discount, special, final price.
    static QStringList panel(const QString& code) {
        // The panel is written to a work table under the current operator, so it is read back for
        // admin. Ordering by id keeps the rows as they were written: ordinary customer first, then
        // the member levels.
        BuildPricePanel(code);
        db::Query q(&Db());
        q.Open("select hl_name,sp_zk,sp_dxdz,sp_zzzk,sp_tjsp,sp_zzdj from jxc_sptjtmp where a_name='admin' order by id");
        QStringList rows;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.FieldCount(); ++c) cells << q.CellText(r, c);
            rows << cells.join('/');
        }
        return rows;
    }

    // Opens the adjustment dialog on the goods item from the price window and drives it.
    QStringList adjust(const QString& code, const std::function<void(QDialog&)>& fn) {
        // F2 in the list opens the adjustment dialog inside the key press, so both scripts are
        // registered before the window is shown.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Sptj"), [&code](QDialog& d) {
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("g_sn"), code));
            PressKey(&d, Qt::Key_F2);
        });
        ui.Drive(QStringLiteral("TF_Spxxgl_Tj"), fn);
        ShowModalForm(Form(F_Sptj));
        // The key that passes the item between the windows must not be left over for the next one
        // to open.
        EXPECT_EQ(SelectedKey, QString());
        return ui.Texts();
    }
};

TEST_F(PriceAdjustTest, ThePanelShowsWhatEachKindOfCustomerPays) {
    Exec("update jxc_hyfl set hl_zk=0.9 where hl_sn='100001'");
    Exec("insert into jxc_dxdz (g_sn,hl_sn,hl_dxzk) values ('10000001','',0.8)");
    // From a sale price of 10, the ordinary customer's single discount gives 10 × 0.8 = 8, the
    // level with 0.9 gives 9, and the level with neither pays the full 10.
    EXPECT_EQ(panel("10000001"), (QStringList{"普通顾客/1/0.8/0.8/否/8", "普通会员/0.9/无/0.9/否/9", "初级会员/1/无/1/否/10"}));

    // A level without a discount of its own pays the goods' discount rate.
    Exec("update jxc_goods set g_dzll=0.95 where g_sn='10000002'");
    // 8 × 0.95 = 7.6. The discount shown stays 1, and the goods' rate appears in the final
    // discount alone.
    EXPECT_EQ(panel("10000002").last(), QStringLiteral("初级会员/1/无/0.95/否/7.6"));

    // Special prices: the ordinary customer pays the special price, members the member price.
    Exec("update jxc_goods set g_tjsp=1,g_tj=6,g_hyj=5 where g_sn='10000001'");
    // A special price is final: the single discount of 0.8 is still shown, but 6 is not reduced to
    // 4.8. The member level's 0.9 gives way to the member price of 5 in the same way.
    EXPECT_EQ(panel("10000001"), (QStringList{"普通顾客/1/0.8/1/是/6", "普通会员/1/无/1/是/5", "初级会员/1/无/1/是/5"}));
    Exec("update jxc_goods set g_hyj=0 where g_sn='10000001'");
    // Without a member price the levels go back to their normal discounts, 9 and 10, and are no
    // longer marked as special. The ordinary customer keeps the special price of 6.
    EXPECT_EQ(panel("10000001"), (QStringList{"普通顾客/1/0.8/1/是/6", "普通会员/0.9/无/0.9/否/9", "初级会员/1/无/1/否/10"}));
    // The panel belongs to the operator: rebuilding replaces his rows only.
    Exec("insert into jxc_sptjtmp (hl_name,a_name) values ('x','other')");
    // Called for its rebuild alone; the returned rows are not needed.
    panel("10000002");
    EXPECT_EQ(Count("jxc_sptjtmp where a_name='other'"), 1);
    // Three rows after several rebuilds, so the old ones were removed each time and not added to.
    EXPECT_EQ(Count("jxc_sptjtmp where a_name='admin'"), 3);
}

TEST_F(PriceAdjustTest, ThePriceWindowShowsThePanelOfTheCurrentGoods) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Sptj"), [](QDialog& d) {
        auto* goods = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        auto* panel = Child<DataGrid>(&d, QStringLiteral("cxGrid2"));
        EXPECT_EQ(goods->RowCount(), 2);  // the built-in item is not listed
        // Moving to another row is enough to rebuild the panel; no further click is needed.
        ASSERT_TRUE(goods->Locate(QStringLiteral("g_sn"), QStringLiteral("10000002")));
        ASSERT_EQ(panel->RowCount(), 3);
        EXPECT_EQ(panel->Text(panel->Rows()[0], QStringLiteral("g_name")), QStringLiteral("雪碧"));
        // KL is the short code of 可乐. The filter removes the current row 雪碧, so the panel has to
        // follow the row that becomes current.
        SetText(&d, QStringLiteral("tkey"), QStringLiteral("KL"));
        EXPECT_EQ(goods->RowCount(), 1);
        EXPECT_EQ(panel->Text(panel->Rows()[0], QStringLiteral("g_name")), QStringLiteral("可乐"));
    });
    ShowModalForm(Form(F_Sptj));
}

TEST_F(PriceAdjustTest, TheListIsNarrowedByClassByClassNameAndBySpecialPrices) {
    // The new class has key 3 and parent 2, which are the numbers passed to DBTreeViewClick below.
    Exec("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1000100','饮料','YL',3,2,3)");
    AddGoods("10010001", "橙汁", "瓶", 3, 4);
    // An item holds its class both as a code and as a key, so both are moved together.
    Exec("update jxc_goods set gc_sn='1000100',gc_cid=3 where g_sn='10010001'");
    Exec("update jxc_goods set g_tjsp=1,g_tj=9 where g_sn='10000002'");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Sptj"), [](QDialog& d) {
        // The tree click is called directly on the form, which needs its real type.
        auto& f = static_cast<TF_Sptj&>(d);
        auto* goods = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        EXPECT_EQ(goods->RowCount(), 3);
        f.DBTreeViewClick(2);  // 默认类别 and its sub-class
        EXPECT_EQ(goods->RowCount(), 3);
        f.DBTreeViewClick(3);
        EXPECT_EQ(goods->RowCount(), 1);
        // Typing a class name leaves the sub-class chosen before and returns to the wider one,
        // hence three goods again.
        TypeText(&d, QStringLiteral("tname"), QStringLiteral("mr"));  // 默认类别 by its short code
        EXPECT_EQ(goods->RowCount(), 3);
        // A switch: the first click keeps the goods with a special price, the second shows all of
        // them again.
        Click(&d, QStringLiteral("N2"));
        EXPECT_EQ(goods->RowCount(), 1);
        EXPECT_EQ(goods->CurrentText(QStringLiteral("g_sn")), QStringLiteral("10000002"));
        Click(&d, QStringLiteral("N2"));
        EXPECT_EQ(goods->RowCount(), 3);
    });
    ShowModalForm(Form(F_Sptj));
}

// The goods list is read in parts now: the same goods as the statement it replaced, whole and
// under each of the window's filters.
TEST_F(PriceAdjustTest, TheListShowsTheGoodsItDidUnderEachFilter) {
    Exec("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1000100','饮料','YL',3,2,3)");
    AddGoods("10010001", "橙汁", "瓶", 3, 4);
    AddGoods("10010002", "柠檬茶", "盒", 3, 5);
    AddGoods("10010003", "旧汽水", "瓶", 2, 3);
    Exec("update jxc_goods set gc_sn='1000100',gc_cid=3 where g_sn in ('10010001','10010002','10010003')");
    Exec("update jxc_goods set g_tjsp=1,g_tj=9 where g_sn in ('10000002','10010002')");
    // An item out of use. It belongs to the class, yet must be absent from the list under every
    // filter.
    Exec("update jxc_goods set g_jy=1 where g_sn='10010003'");
    // The condition is put in right after the 0. A single arg() call does not look for
    // placeholders in the inserted text, so the percent signs of the like patterns stay as they
    // are.
    const QString replaced = QStringLiteral(
        "select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and a.g_sn<>'00000000' and "
        "a.g_jy=0%1 order by a.id");
    const struct {
        const char* what;
        std::function<void(TF_Sptj&)> filter;
        const char* condition;  // the same as a condition of the replaced statement
    } cases[] = {
        {"the whole list", [](TF_Sptj&) {}, ""},
        {"a class", [](TF_Sptj& f) { f.DBTreeViewClick(3); }, " and a.gc_sn like '1000100%'"},
        {"a search", [](TF_Sptj& f) { SetText(&f, QStringLiteral("tkey"), QStringLiteral("NMC")); },
         " and (a.g_jm like '%NMC%' or a.g_name like '%NMC%' or a.g_sn like '%NMC%' or a.gg_name like '%NMC%' or "
         "a.g_sptm like '%NMC%' or a.color_jm like '%NMC%')"},
        {"special prices", [](TF_Sptj& f) { Click(&f, QStringLiteral("N2")); }, " and a.g_tjsp=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        // Capturing by reference works here because the window is shown, and the script finished,
        // within the same round of the loop.
        ui.Drive(QStringLiteral("TF_Sptj"), [&](QDialog& d) {
            auto& form = static_cast<TF_Sptj&>(d);
            auto* goods = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
            c.filter(form);
            QStringList shown;
            for (int row : goods->Rows()) shown << goods->Text(row, QStringLiteral("g_sn"));
            QStringList before = RowsOf(replaced.arg(QLatin1String(c.condition)));
            QStringList codes;
            // The first entry of RowsOf is skipped as it is not a goods row. In the others the
            // fields are divided by bars, and section 1, counted from 0, is the goods code after
            // the id.
            for (const QString& r : before.mid(1)) codes << r.section(QLatin1Char('|'), 1, 1);
            // Two empty lists would be equal as well, so this makes sure that the case really
            // compares something.
            EXPECT_FALSE(codes.isEmpty());
            // Compares the order as well as the codes, so the list must keep the order by id.
            EXPECT_EQ(shown, codes);
            // For the unfiltered list all the columns are compared too, not just the codes.
            if (!*c.condition) {
                EXPECT_EQ(RowsDiffer(before, RowsOf(*goods->Query())), QString());
            }
        });
        ShowModalForm(Form(F_Sptj));
    }
}

// The list reads its goods in portions: an item beyond the first portion is current again
// after its adjustment, when the list is read anew.
TEST_F(PriceAdjustTest, AnItemFarDownTheListIsCurrentAgainAfterItsAdjustment) {
    {
        // One transaction for all 3000 inserts, which spares a commit for each row.
        db::Transaction t(Db());
        for (int i = 0; i < 3000; ++i)
            AddGoods(QString::number(20000000 + i), QStringLiteral("饼干%1").arg(i), QStringLiteral("包"), 1, 2);
        t.commit();
    }
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Sptj"), [](QDialog& d) {
        // Rows that have not been read yet cannot be found in the grid, so the query is read to
        // its end before Locate.
        auto* goods = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        while (goods->Query()->Incomplete()) goods->Query()->ReadMore();
        ASSERT_TRUE(goods->Locate(QStringLiteral("g_sn"), QStringLiteral("20002900")));
        // Returns after the dialog has saved and the list has been read again. That new reading
        // starts from the first portion, so the window itself must read on as far as this item.
        PressKey(&d, Qt::Key_F2);
        EXPECT_EQ(goods->CurrentText(QStringLiteral("g_sn")), QStringLiteral("20002900"));
        // The old price was 2, so the 3 shows that the row comes from the new reading.
        EXPECT_EQ(goods->CurrentText(QStringLiteral("g_sj")), QStringLiteral("3"));
    });
    ui.Drive(QStringLiteral("TF_Spxxgl_Tj"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tsj"), QStringLiteral("3"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Sptj));
}

TEST_F(PriceAdjustTest, AnAdjustmentWritesItsLogTextAndNothingWhenNothingChanged) {
    // Saving with nothing changed gives no message and writes no log row.
    EXPECT_TRUE(adjust("10000001", [](QDialog& d) {
                    EXPECT_EQ(Text(&d, QStringLiteral("tsn")), QStringLiteral("10000001"));
                    EXPECT_EQ(Text(&d, QStringLiteral("tname")), QStringLiteral("可乐"));
                    Click(&d, QStringLiteral("btnSave"));
                })
                    .isEmpty());
    EXPECT_EQ(Count("jxc_sptjb"), 0);

    adjust("10000001", [](QDialog& d) {
        SetText(&d, QStringLiteral("tsj"), QStringLiteral("12"));
        SetText(&d, QStringLiteral("chkJy"), QStringLiteral("1"));
        // The purchase price is already 6. Setting the same value must not add a part to the log
        // text.
        SetText(&d, QStringLiteral("tjj"), QStringLiteral("6"));
        Click(&d, QStringLiteral("btnSave"));
    });
    // One row holds all the changes of a save, each part closed by a semicolon. Date and operator
    // come from the fixed clock and the login.
    EXPECT_EQ(RowText("select g_sn,tj_rq,tj_nr,a_name from jxc_sptjb"),
              QStringLiteral("10000001/2024-03-05/\"预设售价\"由\"10\"调为\"12\";由\"使用\"调为\"停止使用\";/admin"));
    EXPECT_EQ(RowText("select g_sj,g_jy from jxc_goods where g_sn='10000001'"), QStringLiteral("12/True"));
}

TEST_F(PriceAdjustTest, APurchasePriceIsAlsoTheLastPriceAndTheAverageCost) {
    adjust("10000002", [](QDialog& d) {
        SetText(&d, QStringLiteral("tjj"), QStringLiteral("4.5"));
        SetText(&d, QStringLiteral("tdzll"), QStringLiteral("0.9"));
        // F5 does the same as the save button.
        PressKey(&d, Qt::Key_F5);
    });
    // One purchase price entered fills three columns: the preset, the last and the average one.
    EXPECT_EQ(RowText("select g_jj,g_scjj,g_pjjj,g_dzll from jxc_goods where g_sn='10000002'"),
              QStringLiteral("4.5/4.5/4.5/0.9"));
    // The log names the two fields that were edited, not the two prices that followed along.
    EXPECT_EQ(Value("select tj_nr from jxc_sptjb"),
              QStringLiteral("\"预设进价\"由\"5\"调为\"4.5\";\"折扣率\"由\"1\"调为\"0.9\";"));
}

TEST_F(PriceAdjustTest, SpecialPricesWithAPeriodAndTheRefusals) {
    const QStringList texts = adjust("10000001", [](QDialog& d) {
        // The discount is checked for ordinary goods too, before any special price comes into
        // play.
        SetText(&d, QStringLiteral("tdzll"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnSave"));
        // Put right again, otherwise the saves below would stop at the same message.
        SetText(&d, QStringLiteral("tdzll"), QStringLiteral("1"));
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("ttj"))->isEnabled());
        SetText(&d, QStringLiteral("chkTjsp"), QStringLiteral("1"));
        EXPECT_TRUE(Child<QWidget>(&d, QStringLiteral("ttj"))->isEnabled());
        EXPECT_EQ(Text(&d, QStringLiteral("ttj")), QStringLiteral("10.00"));  // the sale price to start from
        // The period has a box of its own; ticking special prices alone does not open the dates.
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tksDate"))->isEnabled());
        SetText(&d, QStringLiteral("ttj"), QStringLiteral("0"));
        SetText(&d, QStringLiteral("thyj"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnSave"));
        SetText(&d, QStringLiteral("ttj"), QStringLiteral("8"));
        SetText(&d, QStringLiteral("thyj"), QStringLiteral("7"));
        SetText(&d, QStringLiteral("chkTjqx"), QStringLiteral("1"));
        EXPECT_TRUE(Child<QWidget>(&d, QStringLiteral("tksDate"))->isEnabled());
        // Just the end is set. The start keeps its default, the fixed day 2024-03-05.
        SetText(&d, QStringLiteral("tjsDate"), QStringLiteral("2024-03-31"));
        Click(&d, QStringLiteral("btnSave"));
    });
    // Two messages for three saves: the refusals left the dialog open, and the last save went
    // through.
    EXPECT_EQ(texts, (QStringList{"商品折扣必须大于0！", "商品特价不能为0或负数！"}));
    // Old values are 0 because the item had no special price before. The period runs from 00:00 of
    // the first day to 23:59 of the last, so the last day counts in full.
    EXPECT_EQ(Value("select tj_nr from jxc_sptjb"),
              QStringLiteral("调为\"特价商品\";\"商品特价\"由\"0\"调为\"8\";\"会员价\"由\"0\"调为\"7\";调为\"有特价期限\";"
                             "期限从\"2024-03-05 00:00\"至\"2024-03-31 23:59\"."));
    EXPECT_EQ(RowText("select g_tjsp,g_tj,g_hyj,g_tjqx,g_ks,g_js from jxc_goods where g_sn='10000001'"),
              QStringLiteral("True/8/7/True/2024-03-05 00:00/2024-03-31 23:59"));

    // Reopened, the dialog shows the special prices and the period; turning them off logs both.
    adjust("10000001", [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("chkTjsp")), QStringLiteral("1"));
        EXPECT_EQ(Text(&d, QStringLiteral("thyj")), QStringLiteral("7.00"));
        EXPECT_EQ(Text(&d, QStringLiteral("tjsDate")), QStringLiteral("2024-03-31"));
        // The period box is left ticked; turning off special prices must end the period as well.
        SetText(&d, QStringLiteral("chkTjsp"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnSave"));
    });
    // The first save left a row of its own, so the newest one is picked by id.
    EXPECT_EQ(Value("select tj_nr from jxc_sptjb order by id desc limit 1"),
              QStringLiteral("调为\"非特价商品\";调为\"无特价期限\";"));
    // Prices and dates are emptied along with the flags, so no old special price can come back
    // later.
    EXPECT_EQ(RowText("select g_tjsp,g_tj,g_hyj,g_tjqx,g_ks,g_js from jxc_goods where g_sn='10000001'"),
              QStringLiteral("False/0/0/False//"));
}

TEST_F(PriceAdjustTest, TheLogPageFindsTheChangesOfAPeriodAndOfOneGoodsItem) {
    // The rows are not inserted in date order, and one lies in the month before, so sorting and
    // period can both be told from the result.
    Exec("insert into jxc_sptjb (g_sn,tj_rq,tj_nr,a_name) values ('10000001','2024-03-01','甲','admin'),"
         "('10000002','2024-03-05','乙','admin'),('10000001','2024-02-20','丙','admin')");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Sptj"), [](QDialog& d) {
        auto* log = Child<DataGrid>(&d, QStringLiteral("cxGrid3"));
        Child<QTabWidget>(&d, QStringLiteral("pcMain"))->setCurrentIndex(1);
        // The period starts on the first day of the current month, which leaves out 丙 of
        // 2024-02-20.
        EXPECT_EQ(Text(&d, QStringLiteral("tdate1")), QStringLiteral("2024-03-01"));
        EXPECT_EQ(log->RowCount(), 2);
        EXPECT_EQ(log->Text(log->Rows()[0], QStringLiteral("tj_nr")), QStringLiteral("乙"));  // newest first
        Child<QTabWidget>(&d, QStringLiteral("pcMain"))->setCurrentIndex(0);
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("g_sn"), QStringLiteral("10000001")));
        // Goes from the current goods item to its log and fills in the name as the search key.
        // Within the month that leaves 甲.
        Click(&d, QStringLiteral("N1"));
        EXPECT_EQ(Text(&d, QStringLiteral("tgkey")), QStringLiteral("可乐"));
        EXPECT_EQ(log->RowCount(), 1);
        // Lifts the period but keeps the goods item: 甲 and 丙 are found, 乙 belongs to the other
        // one.
        Click(&d, QStringLiteral("mnuAllTime"));
        EXPECT_EQ(log->RowCount(), 2);
        Click(&d, QStringLiteral("btnPrint"));
    });
    // Starts at 0, so the check at the end also fails if the preview does not open.
    int pages = 0;
    ui.Drive(QStringLiteral("PreviewWindow"), [&pages](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品调价查询"));
        pages = static_cast<report::PreviewWindow&>(d).preview()->pageCount();
    });
    ShowModalForm(Form(F_Sptj));
    EXPECT_EQ(pages, 1);
}

// The goods of PriceAdjustTest plus one in a sub-class. The shared goods query stands open on
// 10000002, whose class the bulk dialog takes as the current one.
class BulkPriceTest : public PriceAdjustTest {
protected:
    void SetUp() override {
        PriceAdjustTest::SetUp();
        Exec("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1000100','饮料','YL',3,2,3)");
        AddGoods("10010001", "橙汁", "瓶", 3, 4);
        Exec("update jxc_goods set gc_sn='1000100',gc_cid=3 where g_sn='10010001'");
        // The built-in item gets a price of its own, so that a change to it can be seen in the
        // result.
        Exec("update jxc_goods set g_sj=2 where g_sn='00000000'");
        // The query leaves out the built-in item, so its new price below cannot come from walking
        // through this list.
        OpenQuery(F_DataModule->Q_Goods, "select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn "
                                         "and a.g_jy=0 and a.g_sn<>'00000000' order by a.g_sn");
        F_DataModule->Q_Goods.Locate("g_sn", "10000002");
    }
    void TearDown() override {
        // The query belongs to the shared data module and outlives the test, so it is closed
        // before the base fixture is taken down.
        F_DataModule->Q_Goods.Close();
        PriceAdjustTest::TearDown();
    }
};

TEST_F(BulkPriceTest, AllGoodsTakeTheSourceTimesTheFactorTheBuiltInItemIncluded) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Pfj"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lClass")), QStringLiteral("默认类别"));
        EXPECT_EQ(Text(&d, QStringLiteral("comJb")), QStringLiteral("一级批发价"));
        EXPECT_EQ(Text(&d, QStringLiteral("comSource")), QStringLiteral("预设售价"));
        SetText(&d, QStringLiteral("comFw"), QStringLiteral("全部商品"));
        SetText(&d, QStringLiteral("comJb"), QStringLiteral("三级批发价"));
        SetText(&d, QStringLiteral("tXs"), QStringLiteral("0.85"));
        PressKey(&d, Qt::Key_F5);
        // A successful save closes the dialog, whereas a refused one leaves it open.
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Spxxgl_Pfj));
    // The factor 0.85 applied to the sale prices 2, 10, 8 and 4. Rounding hides floating-point
    // remainders, and the sorted subquery sets the order in which the rows are joined.
    EXPECT_EQ(Value("select group_concat(g_sn||':'||round(g_sj3,4),',') from (select * from jxc_goods order by g_sn)"),
              QStringLiteral("00000000:1.7,10000001:8.5,10000002:6.8,10010001:3.4"));
    // The update must leave the list on the item that was current before.
    EXPECT_EQ(F_DataModule->Q_Goods.FieldByName("g_sn").AsString(), QStringLiteral("10000002"));
}

TEST_F(BulkPriceTest, TheCurrentClassIsThatClassAloneAndAFactorOfZeroIsRefused) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Pfj"), [](QDialog& d) {
        // The range is left at its default, the current class; just the source is changed to the
        // purchase price.
        SetText(&d, QStringLiteral("comSource"), QStringLiteral("预设进价"));
        SetText(&d, QStringLiteral("tXs"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_TRUE(d.isVisible());
        SetText(&d, QStringLiteral("tXs"), QStringLiteral("-1"));
        Click(&d, QStringLiteral("btnSave"));
        SetText(&d, QStringLiteral("tXs"), QStringLiteral("1.5"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Spxxgl_Pfj));
    // Zero and a negative factor get the same message; the third save is accepted without one.
    EXPECT_EQ(ui.Texts(), (QStringList{"系数必须大于0！", "系数必须大于0！"}));
    // 6 × 1.5 = 9 and 5 × 1.5 = 7.5. 橙汁 in the sub-class keeps 4 and does not become 3 × 1.5 =
    // 4.5, unlike the class filter of the price window, which takes in sub-classes.
    EXPECT_EQ(Value("select group_concat(g_sn||':'||round(g_sj1,4),',') from (select * from jxc_goods order by g_sn)"),
              QStringLiteral("00000000:0.0,10000001:9.0,10000002:7.5,10010001:4.0"));
}

}  // namespace
