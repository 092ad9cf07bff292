// The stock query windows: current stock on three pages, the stock check with its repairs,
// the statistics in both views, the alarm, the monthly cost, the shelf life, the opening
// stock and the average cost list, each on a fresh database.
#include "stock_window_fixture.h"

#include "common/app_errors.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "documents/party_box.h"
#include "documents/query_page.h"
#include "inventory/jxc_statistics_form.h"
#include "inventory/opening_stock.h"
#include "inventory/opening_stock_form.h"
#include "inventory/stock_alarm_forms.h"
#include "inventory/stock_class_box.h"
#include "inventory/stock_query_form.h"
#include "inventory/stock_repair_forms.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <limits>
#include <thread>

namespace {

// Shared base of the tests below. It puts the goods of the fixture into a class with a sale price,
// and it turns a print preview or a grid into plain text, so that one comparison covers the
// values, the number of rows and their order.
class StockQueryWindowTest : public StockWindowTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the update below needs the database with its goods
        // in place.
        StockWindowTest::SetUp();
        RightShowSalePrice = true;
        // The sale price of 5 feeds the sales value expected later: 60 in stock times 5 gives the
        // 300 in xszje. Goods added by a test come after this update, so such tests set the class
        // themselves.
        Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000',g_sj=5"));
    }
    // The text of the preview a print opens.
    static QString previewText(const std::function<void()>& print) {
        // The handler has to be registered before print() runs, since the preview is driven while
        // print() is still running. The text is complete once print() returns.
        ScriptedUi ui;
        QString shown;
        ui.Drive("PreviewWindow", [&](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            // A failed ASSERT leaves just this lambda, not the calling test. The text then stays
            // empty and the caller's contains() checks fail as well.
            ASSERT_NE(w, nullptr);
            for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
        });
        print();
        return shown;
    }
    // Gives one string per visible row, in the grid's row order, with the cells joined by a slash
    // in the order of the fields asked for. An expected list therefore also fails on a wrong order
    // or an extra row.
    static QStringList gridRows(DataGrid* g, const QStringList& fields) {
        QStringList out;
        for (int r : g->Rows()) {
            QStringList cells;
            for (const QString& f : fields) cells << g->Text(r, f);
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
};

TEST_F(StockQueryWindowTest, CurrentStockOnItsThreePagesWithBatchesAndAverageEdit) {
    TF_Kccx* f = Form(F_Kccx);
    f->show();
    // Both warehouses are summed: 50 at 3.2 and 10 at 4 make 200 for 60 pieces, an average of
    // 3.33. The value is taken from the rounded average, 60 × 3.33 = 199.8, not 200.
    EXPECT_EQ(gridRows(f->Grid(0), {"g_sn", "kcsl", "cbjj", "kczje", "xszje"}), QStringList{"T01/60/3.33/199.8/300"});
    // The list says what its red rows mean.
    EXPECT_EQ(f->Grid(0)->toolTip(), QStringLiteral("红色代表当前库存小于最低库存"));
    SelectCode(f, "comCk", "W2");
    // With one warehouse chosen the average is that warehouse's own: 10 × 4 = 40.
    EXPECT_EQ(gridRows(f->Grid(0), {"kcsl", "cbjj", "kczje"}), QStringList{"10/4/40"});
    Screenshot(f, "kccx_page1");

    // The list prints on its template with the warehouse.
    QDir().mkpath(dir() + "report");
    QFile::copy(QStringLiteral(SOURCE_DIR) + "/resources/report/kccx.fr3", dir() + "report/kccx.fr3");
    {
        ScriptedUi ui;
        QString shown;
        ui.Drive("PreviewWindow", [&](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            ASSERT_NE(w, nullptr);
            for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
        });
        // Page(0) is the current stock page, still filtered to W2, so the header must name that
        // warehouse.
        f->Page(0)->PrintButton()->click();
        EXPECT_TRUE(shown.contains("二号仓")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("商品T01"));
    }

    // The batches of the goods in the chosen warehouse.
    {
        ScriptedUi ui;
        ui.Drive("TF_Kccx_Pc", [](QDialog& d) {
            auto& p = static_cast<TF_Kccx_Pc&>(d);
            EXPECT_EQ(p.ckname->text(), "二号仓");
            // One row proves the batch dialog takes over the warehouse filter, as the goods have a
            // second batch in W1.
            EXPECT_EQ(p.cxGrid1->RowCount(), 1);
        });
        f->btnPcClick();
    }
    // The tag must be empty again after the dialog has closed, so that no later window takes it
    // for its own caller.
    EXPECT_TRUE(CallerTag.isEmpty());

    // A negative average is refused; a good one is written and the row shows it.
    {
        ScriptedUi ui;
        ui.Drive("TF_Kccx_Jj", [](QDialog& d) {
            EXPECT_EQ(Text(&d, "RSN"), "W2");
            SetText(&d, "txjj", "-1");
            Click(&d, "btnOK");
            // The refusal must leave the dialog open, which lets the same handler go on and enter
            // a good value.
            EXPECT_TRUE(d.isVisible());
            SetText(&d, "txjj", "4.5");
            Click(&d, "btnOK");
        });
        f->btnJjClick();
        // A single message in the whole run: -1 is refused with it, and 4.5 is accepted without
        // one.
        EXPECT_EQ(ui.Texts(), QStringList{"商品均价不能为负数！"});
    }
    // The table and the grid are checked separately: the first shows that the value was stored,
    // the next line that the list was read again or updated in place.
    EXPECT_EQ(fx::num("select kc_cbj from jxc_kcsp where g_sn='T01' and ck_sn='W2'"), 4.5);
    EXPECT_EQ(f->Grid(0)->CurrentText("cbjj"), "4.5");

    f->cxPage->setCurrentIndex(1);
    // Without a warehouse this page lists the batches of both; choosing W1 leaves one.
    EXPECT_EQ(f->Grid(1)->RowCount(), 2);
    SelectCode(f, "comCk2", "W1");
    EXPECT_EQ(gridRows(f->Grid(1), {"t_scrq", "t_sl"}), QStringList{"2024-02-10/50"});
    Screenshot(f, "kccx_page2");
    Db().exec(QStringLiteral("update jxc_tkc set t_sl=0 where ck_sn='W2'"));
    {
        ScriptedUi ui;
        // The answer is queued before the click, because the question is asked while
        // btnDelZeroClick() is running.
        ui.Answer("您的操作将删除库存数量等于零的信息，\r\n\r\n并且不可恢复。是否继续？", true);
        f->btnDelZeroClick();
    }
    // The emptied batch belongs to W2 while the page is filtered to W1, and it is deleted all the
    // same. The batches in the table go from two to one.
    EXPECT_EQ(fx::num("select count(*) from jxc_tkc"), 1);

    f->cxPage->setCurrentIndex(2);
    SelectCode(f, "comCk3", "W1");
    f->tdate1->setDate(QDate(2024, 3, 1));
    f->btnSearch3Click();
    // The stock as of a day comes from the movements up to and including it: on 1 March W1 has 50
    // at 3.2, which is 160. One day earlier, below, there is nothing to list.
    EXPECT_EQ(gridRows(f->Grid(2), {"g_sn", "gl_kc", "gl_pjjj", "gl_kczje"}), QStringList{"T01/50/3.2/160"});
    f->tdate1->setDate(QDate(2024, 2, 29));
    f->btnSearch3Click();
    EXPECT_EQ(f->Grid(2)->RowCount(), 0);
    f->tdate1->setDate(QDate(2024, 3, 15));
    f->btnSearch3Click();
    Screenshot(f, "kccx_page3");
}

// The find dialog's supplier is typed to filter its panel and taken from it; a name typed
// and not taken lists nothing.
TEST_F(StockQueryWindowTest, FindBySupplierTakenFromThePanel) {
    // T01 stays with the fixture's supplier and T02 gets the new one, so each supplier filter has
    // a different result.
    fx::addSupplier("100009", "丁商行");
    fx::addGoods("T02", "商品T02");
    // This update has no condition and hits both goods, so it must run before the next one, which
    // moves T02 to 100009. In the other order T02 would be overwritten.
    Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000',ghs_sn=?1"), {fx::kSupplier});
    Db().exec(QStringLiteral("update jxc_goods set ghs_sn='100009' where g_sn='T02'"));
    InsertRow(QStringLiteral("jxc_kcsp"),
              {{"g_sn", "T02"}, {"ck_sn", "W1"}, {"kc_sl", 5}, {"kc_zsl", 5}, {"kc_cbj", 1}});
    TF_Kccx* f = Form(F_Kccx);
    f->show();
    ASSERT_EQ(f->Grid(0)->RowCount(), 2);
    // How the box is filled: typed keys, then maybe the panel's current row taken.
    struct Case {
        const char* typed;
        bool take;
        QStringList listed;
    };
    // The cases are a code, part of a name, a full name that is not taken from the panel, and
    // nothing typed. The third shows that even an exact name does not count until it is taken; the
    // last one applies no supplier filter.
    const Case cases[] = {
        {"100009", true, {"T02"}},
        {"丁商", true, {"T02"}},
        {"丁商行", false, {}},
        {"", false, {"T01", "T02"}},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.Drive("TF_Kccx_Cx", [&](QDialog& d) {
            auto& x = static_cast<TF_Kccx_Cx&>(d);
            // Each opening must start with an empty box and a closed panel, so nothing is left
            // from the case before.
            EXPECT_TRUE(x.tGhs->Text().isEmpty());
            EXPECT_FALSE(x.tGhs->PanelOpen());
            // Typed as keys, as the operator types (Chinese too).
            for (const QChar ch : QString::fromUtf8(c.typed)) {
                // The character travels as the text of the event, with 0 as key code, so Chinese
                // characters go the same way as digits. sendEvent() delivers at once, so the panel
                // can be checked right after the loop.
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(x.tGhs->box, &key);
            }
            if (c.take) {
                EXPECT_TRUE(x.tGhs->PanelOpen());
                EXPECT_EQ(x.tGhs->grid->RowCount(), 1) << c.typed;
                EXPECT_TRUE(x.tGhs->TakeCurrent());
                // The box shows the supplier's name after taking, also when the code was typed.
                EXPECT_EQ(x.tGhs->Text(), "丁商行");
                EXPECT_FALSE(x.tGhs->PanelOpen());
            }
            Click(&d, "btnOK");
        });
        f->btnFindClick();
        EXPECT_EQ(gridRows(f->Grid(0), {"g_sn"}), c.listed) << c.typed;
        if (c.take) {
            // The filter works with the code, which stays in this global after the dialog has
            // closed.
            EXPECT_EQ(CurGhsSn, "100009");
        }
        // The next query has no supplier again.
        f->btnSearch1Click();
        // Also guards the next case: it starts from the full list of two goods.
        EXPECT_EQ(f->Grid(0)->RowCount(), 2);
    }
    // Taken, then edited: the edited text names no supplier.
    {
        ScriptedUi ui;
        ui.Drive("TF_Kccx_Cx", [&](QDialog& d) {
            auto& x = static_cast<TF_Kccx_Cx&>(d);
            x.tGhs->button->click();
            // The button opens the panel unfiltered, so both suppliers are in it.
            EXPECT_EQ(x.tGhs->grid->RowCount(), 2);
            ASSERT_TRUE(x.tGhs->grid->Locate("ghs_sn", "100009"));
            x.tGhs->btnOK->click();
            // One key is enough to drop the choice. The shortened name would still find the
            // supplier in the panel, as the second case above shows, but the query must list
            // nothing.
            QTest::keyClick(x.tGhs->box, Qt::Key_Backspace);
            Screenshot(&d, "kccx_cx");
            Click(&d, "btnOK");
        });
        f->btnFindClick();
        EXPECT_EQ(f->Grid(0)->RowCount(), 0);
    }
}

// The lists' prints carry their header variables: warehouse, class, days, operator, months.
TEST_F(StockQueryWindowTest, ListPrintsCarryTheirHeaderVariables) {
    // Printed in the header of the average cost list further down.
    CurOperatorName = QStringLiteral("张三");
    TF_Kccx* kccx = Form(F_Kccx);
    kccx->show();
    // The page is switched and filtered before printing, as the header is built from the filters
    // of the page being printed.
    kccx->cxPage->setCurrentIndex(1);
    SelectCode(kccx, "comCk2", "W1");
    const QString batches = previewText([&] { kccx->Page(1)->PrintButton()->click(); });
    EXPECT_TRUE(batches.contains("商品类别：所有类别")) << batches.toStdString();
    EXPECT_TRUE(batches.contains("仓库：一号仓")) << batches.toStdString();
    kccx->close();

    TF_Jxctj* jxc = Form(F_Jxctj);
    jxc->show();
    SelectCode(jxc, "comCk", "W2");
    // The detail and the summary view are printed in turn through the same button, and both must
    // carry the warehouse and the date.
    for (const char* view : {"rMxb", "rHzb"}) {
        Click(jxc, view);
        const QString text = previewText([&] { jxc->Page()->PrintButton()->click(); });
        EXPECT_TRUE(text.contains("仓库：二号仓")) << view << text.toStdString();
        EXPECT_TRUE(text.contains("2024-03-01")) << view;
    }
    jxc->close();

    // Gives the next two windows something to print: a minimum of 100 puts the stock of 60 on the
    // alarm list, and a shelf life of 30 days gives the batches an expiry date.
    Db().exec(QStringLiteral("update jxc_goods set g_zdkc=100,g_bzq=30"));
    TF_Kcbj* kcbj = Form(F_Kcbj);
    kcbj->show();
    const QString alarm = previewText([&] { kcbj->Page()->PrintButton()->click(); });
    EXPECT_TRUE(alarm.contains("仓库：所有仓库")) << alarm.toStdString();
    kcbj->close();

    TF_Bzqcx* bzq = Form(F_Bzqcx);
    bzq->show();
    // The blanks around the number are deliberate: the header must show 45 without them.
    SetText(bzq, "tts", " 45 ");
    bzq->btnSearch1Click();
    const QString shelf = previewText([&] { bzq->Page()->PrintButton()->click(); });
    EXPECT_TRUE(shelf.contains("查询还有45天过期的商品")) << shelf.toStdString();
    bzq->close();

    TF_Spjjxg* spjj = Form(F_Spjjxg);
    spjj->show();
    const QString costs = previewText([&] { spjj->Page()->PrintButton()->click(); });
    EXPECT_TRUE(costs.contains("操作员：张三")) << costs.toStdString();
    spjj->close();

    TF_Kccb* kccb = Form(F_Kccb);
    kccb->show();
    ASSERT_TRUE(kccb->Page()->PrintButton()->isVisible());
    // Just the first month is set. The header pads it to 03, and the last month is still December
    // from the window's own default.
    kccb->yue1->setValue(3);
    kccb->btnSearch1Click();
    const QString months = previewText([&] { kccb->Page()->PrintButton()->click(); });
    EXPECT_TRUE(months.contains("2024年 03月")) << months.toStdString();
    EXPECT_TRUE(months.contains("2024年 12月")) << months.toStdString();
}

TEST_F(StockQueryWindowTest, DetailOpensTheStatisticsOfTheGoodsUnderItsCaption) {
    TF_Kccx* f = Form(F_Kccx);
    f->show();
    ScriptedUi ui;
    // Registered first, because btnMxClick() opens the statistics as a dialog and returns after it
    // has closed.
    ui.Drive("TF_Jxctj", [](QDialog& d) {
        auto& s = static_cast<TF_Jxctj&>(d);
        EXPECT_EQ(s.windowTitle(), "商品库存明细表(商品T01)");
        EXPECT_EQ(Text(&d, "tkey"), "T01");
        EXPECT_EQ(Text(&d, "chkJq"), "1");
        // No warehouse was chosen in the stock window, so the receipts of both are listed, 50 and
        // 10.
        EXPECT_EQ(gridRows(s.Grid(TF_Jxctj::DetailView), {"dnote", "rksl"}),
                  (QStringList{"采购入库单/50", "采购入库单/10"}));
    });
    f->btnMxClick();
    // The parameter that is handed over must be cleared afterwards, or a later opening of the
    // statistics could pick it up.
    EXPECT_TRUE(FormParam3.isEmpty());
}

// Opening the stock check names every column that holds what no number may be: an infinity
// anywhere, no value where a number is required; sound figures are never named.
TEST_F(StockQueryWindowTest, StockCheckNamesStoredFiguresThatAreNoNumbers) {
    {
        ScriptedUi ui;
        // The activation is called directly, without showing the window. This first run proves
        // that the fixture's own figures raise no message, so what is reported below comes from
        // the changes made here.
        Form(F_kccx_Hd)->FormActivate();
        EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join("|").toStdString();
    }
    const double inf = std::numeric_limits<double>::infinity();
    Db().exec("update jxc_goods set g_jj=?1 where g_sn='T01'", {inf});
    // The negative infinity is used here and the positive one above, so both signs are covered.
    Db().exec("update jxc_kcsp set kc_sl=?1 where g_sn='T01' and ck_sn='W1'", {-inf});
    Db().exec(
        "insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_zje,a_name) values "
        "('CJ1','T01',null,2,null,'admin')");
    // No value in a column that may be empty is no fault.
    Db().exec("update jxc_goods set g_bzq=null,g_sj1=null");
    ScriptedUi ui;
    Form(F_kccx_Hd)->FormActivate();
    // One message gathers all the faults, one line per column with the number of rows concerned.
    // The inserted row has two missing values and so gives two lines, while its price of 2 is not
    // named.
    EXPECT_EQ(ui.Texts(), QStringList{"数据库中有以下数值不是有效的数字，请核对修改：\r\n\r\n"
                                      "jxc_goods.g_jj：1行\r\njxc_kcsp.kc_sl：1行\r\n"
                                      "jxc_jhsp.jh_sl：1行\r\njxc_jhsp.jh_zje：1行"});
}

TEST_F(StockQueryWindowTest, StockCheckRecomputesAndSynchronisesWhatItLists) {
    // The stored stock becomes 55 while the movements still add up to 50. W2 is left in agreement,
    // so it must not be listed.
    Db().exec(QStringLiteral("update jxc_kcsp set kc_sl=55 where g_sn='T01' and ck_sn='W1'"));
    TF_kccx_Hd* f = Form(F_kccx_Hd);
    f->show();
    EXPECT_EQ(gridRows(f->Grid(), {"g_sn", "ck_sn", "kc_sl", "gl_kc"}), QStringList{"T01/W1/55/50"});
    Screenshot(f, "kccx_hd");
    {
        ScriptedUi ui;
        // The handler captures ui because the confirmation comes up from within the dialog: its
        // answer must be queued before btnOK is clicked.
        ui.Drive("TF_Kccx_Js", [&ui](QDialog& d) {
            EXPECT_EQ(Text(&d, "tdate1"), "2024-02-01");
            ui.Answer("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？", true);
            Click(&d, "btnOK");
        });
        f->btnJsClick();
        EXPECT_EQ(ui.LastText(), "重新计算完成！");
    }
    // The ledger was sound: the stock still differs.
    EXPECT_EQ(f->Grid()->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Drive("TF_Kccx_Tb", [&ui](QDialog& d) {
            EXPECT_EQ(Text(&d, "comKctb"), "用结存数量替换当前库存数量");
            ui.Answer("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？", true);
            Click(&d, "btnOK");
        });
        // Synchronising replaces the stored stock with the ledger's figure, 55 by 50. The total on
        // the goods is brought along, 50 + 10 = 60, and with no difference left the list is empty.
        f->btnTbClick();
        EXPECT_EQ(ui.LastText(), "同步完成！");
    }
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='T01' and ck_sn='W1'"), 50);
    EXPECT_EQ(fx::num("select g_kc from jxc_goods where g_sn='T01'"), 60);
    EXPECT_EQ(f->Grid()->RowCount(), 0);
}

TEST_F(StockQueryWindowTest, StatisticsInBothViewsCancelAndPriceCheck) {
    TF_Jxctj* f = Form(F_Jxctj);
    f->show();
    EXPECT_EQ(f->windowTitle(), "进销存统计");
    DataGrid* detail = f->Grid(TF_Jxctj::DetailView);
    // Each row carries the balance of its own warehouse, 50 and 10, not a running total of 60. The
    // amounts are 50 × 3.2 = 160 and 10 × 4 = 40.
    EXPECT_EQ(gridRows(detail, {"dnote", "rksl", "rkje", "gl_kc"}),
              (QStringList{"采购入库单/50/160/50", "采购入库单/10/40/10"}));
    EXPECT_FALSE(f->chkBq->isVisible());
    Screenshot(f, "jxctj_detail");
    // A class without goods lists nothing; the root lists all again.
    InsertRow(QStringLiteral("jxc_goodsclass"), {{"gc_sn", "2000"}, {"gc_name", QStringLiteral("饮料")}, {"gc_jm", "YL"},
                                                 {"gc_key", 3}, {"gc_pid", 1}, {"gc_cid", 3}});
    // The class has just been inserted with no goods in it, so an empty list proves that the
    // filter is applied.
    ASSERT_TRUE(f->tsplb->Choose("2000"));
    EXPECT_EQ(Text(f, "tsplb"), "饮料");
    EXPECT_EQ(detail->RowCount(), 0);
    ASSERT_TRUE(f->tsplb->Choose(""));
    EXPECT_EQ(Text(f, "tsplb"), "所有类别");
    EXPECT_EQ(detail->RowCount(), 2);

    Click(f, "rHzb");
    EXPECT_TRUE(f->chkBq->isVisible());
    // One row per goods: nothing before the period, 60 received for 200, and so 60 worth 200 at
    // the end.
    EXPECT_EQ(gridRows(f->Grid(TF_Jxctj::SummaryView), {"g_sn", "gl_kc", "rksl", "rkzje", "glkc", "glkczje"}),
              QStringList{"T01/0/60/200/60/200"});
    Screenshot(f, "jxctj_summary");
    {
        ScriptedUi ui;
        // No dialog is scripted here: in the summary view both operations must stop at their
        // message before they open anything or ask.
        f->btn_UnChkClick();
        f->btn_JgtbClick();
        EXPECT_EQ(ui.Texts(), (QStringList{"取消审核操作只能在“明细表”进行。", "价格同步作只能在“明细表”进行。"}));
    }

    Click(f, "rMxb");
    // Back to the detail view, where the operations are allowed, and onto the W2 receipt. The
    // preview and the cancelling below both work on this current row.
    ASSERT_TRUE(detail->Locate("ck_name", "二号仓"));
    // The source document previews by its prefix, in the style chosen first for receipts.
    QDir().mkpath(dir() + "report");
    // Both templates are put in place, since the style is not settled until the chooser has been
    // answered.
    for (const char* name : {"cgjh.fr3", "cgjh2.fr3"})
        QFile::copy(QStringLiteral(SOURCE_DIR) + "/resources/report/" + name, dir() + "report/" + name);
    ParamCs011 = "True";
    {
        ScriptedUi ui;
        QString shown;
        // Two dialogs follow each other within one click, first the style chooser and then the
        // preview, and each has its own handler.
        ui.Drive("TF_PrinSele", [](QDialog& d) {
            Click(&d, "rPrin2");
            Click(&d, "btnOK");
        });
        ui.Drive("PreviewWindow", [&](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            ASSERT_NE(w, nullptr);
            for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
        });
        f->btnChakan2Click();
        EXPECT_TRUE(shown.contains(detail->CurrentText("gl_djh"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains("商品T01"));
    }
    {
        ScriptedUi ui;
        // Given without a text, the answer fits whatever confirmation the cancelling asks.
        ui.Answer(true);
        f->btn_UnChkClick();
    }
    // The receipt whose approval was cancelled drops out of the statistics, leaving the one of W1.
    EXPECT_EQ(detail->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Drive("TF_Jxctj_Tb", [&ui](QDialog& d) {
            ui.Answer("价格同步会修改数据，\r\n\r\n并且不可恢复。现在是否同步？", true);
            Click(&d, "btnOK");
        });
        f->btn_JgtbClick();
        EXPECT_EQ(ui.LastText(), "单价同步完成！");
    }
}

TEST_F(StockQueryWindowTest, AlarmListsGoodsBelowTheirMinimumWithTheirMovements) {
    Db().exec(QStringLiteral("update jxc_goods set g_zdkc=100 where g_sn='T01'"));
    TF_Kcbj* f = Form(F_Kcbj);
    f->show();
    // The stock compared with the minimum is the sum over the warehouses, 50 + 10 = 60 against
    // 100.
    EXPECT_EQ(gridRows(f->Grid(), {"g_sn", "kc", "g_zdkc"}), QStringList{"T01/60/100"});
    EXPECT_EQ(gridRows(f->Movements(), {"dnote", "rksl", "ck_name"}),
              (QStringList{"进货入库/50/一号仓", "进货入库/10/二号仓"}));
    EXPECT_EQ(Text(f, "khmsg"), "商品T01");
    EXPECT_EQ(f->Grid()->FooterText("g_sn"), "商品合计：1");
    Screenshot(f, "kcbj");
    // The state the edit below starts from: all warehouses shown and a row current, as the edit
    // applies to the current row.
    ASSERT_EQ(Text(f, "comCk"), "所有仓库");
    ASSERT_GE(f->Grid()->CurrentRow(), 0);
    {
        ScriptedUi ui;
        ui.Drive("TF_Kcbj_Modi", [](QDialog& d) {
            // The dialog starts at 1, not at the stored minimum of 100.
            EXPECT_EQ(Text(&d, "tsl"), "1");
            SetText(&d, "tsl", "60");
            Click(&d, "btnOK");
        });
        f->btnModi1Click();
    }
    EXPECT_EQ(fx::num("select g_zdkc from jxc_goods where g_sn='T01'"), 60);
    // With a minimum of 60 and a stock of 60 the goods leave the list: the alarm is for stock
    // below the minimum, not equal to it.
    EXPECT_EQ(f->Grid()->RowCount(), 0);
}

TEST_F(StockQueryWindowTest, MonthlyCostAsListAndChart) {
    TF_Kccb* f = Form(F_Kccb);
    f->show();
    // The two receipts fall in the same month and are added up: 50 + 10 = 60 pieces for 160 + 40 =
    // 200.
    EXPECT_EQ(gridRows(f->Grid(), {"js_rq", "ckname", "cgsl", "cgje"}), QStringList{"2024-03/所有仓库/60/200"});
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->DBChart_Kccbtj->chart()->series().size(), 1);
    EXPECT_EQ(f->DBChart_Kccbtj->chart()->axes(Qt::Vertical).size(), 1);
    Screenshot(f, "kccb_chart");
    f->cxPage->setCurrentIndex(0);
    Screenshot(f, "kccb_list");
}

// The months, the warehouse and the search sit above both tabs and serve the chart too.
TEST_F(StockQueryWindowTest, MonthlyCostFiltersServeTheChart) {
    TF_Kccb* f = Form(F_Kccb);
    f->show();
    f->cxPage->setCurrentIndex(1);
    for (const char* name : {"nian1", "yue1", "nian2", "yue2", "comCk", "btnSearch"}) {
        auto* w = f->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        // Sitting outside the tab control is what keeps these fields in view when the tab changes.
        EXPECT_FALSE(f->cxPage->isAncestorOf(w)) << name;
    }
    // Counts the bar sets over all series, so a chart with no series gives 0. The cast relies on
    // the chart holding nothing but bar series.
    auto bars = [f] {
        int n = 0;
        for (QAbstractSeries* s : f->DBChart_Kccbtj->chart()->series())
            n += static_cast<QAbstractBarSeries*>(s)->count();
        return n;
    };
    EXPECT_EQ(bars(), 1);
    // The range now ends in February, before the month that has costs, so the search must empty
    // the chart. It must also stay on the chart tab.
    f->yue2->setValue(2);
    Click(f, "btnSearch");
    EXPECT_EQ(f->cxPage->currentIndex(), 1);
    EXPECT_EQ(bars(), 0);
    // The range is widened again first; otherwise the warehouse filter would be tested on an empty
    // period.
    f->yue2->setValue(12);
    SelectCode(f, "comCk", "W2");
    Click(f, "btnSearch");
    EXPECT_EQ(bars(), 1);
    EXPECT_EQ(f->DBChart_Kccbtj->chart()->axes(Qt::Vertical).at(0)->titleText(), "二号仓库存成本");
    Screenshot(f, "kccb_chart_filters");
}

TEST_F(StockQueryWindowTest, ShelfLifeListsBatchesExpiringWithinTheDays) {
    Db().exec(QStringLiteral("update jxc_goods set g_bzq=30 where g_sn='T01'"));
    TF_Bzqcx* f = Form(F_Bzqcx);
    f->show();
    EXPECT_EQ(Text(f, "tts"), "60");
    // Expiry is the production date plus the shelf life: 10 February + 30 days is 11 March, as
    // February 2024 has 29 days, and 2 March + 30 days is 1 April.
    EXPECT_EQ(gridRows(f->Grid(), {"t_scrq", "gqrq", "ck_name"}),
              (QStringList{"2024-02-10/2024-03-11/一号仓", "2024-03-02/2024-04-01/二号仓"}));
    Screenshot(f, "bzqcx");
    SetText(f, "tts", "0");
    f->btnSearch1Click();
    // With 0 days just the batch that is already due remains: 11 March is in, 1 April is not.
    EXPECT_EQ(gridRows(f->Grid(), {"t_scrq"}), QStringList{"2024-02-10"});
}

// A statement the server cancels (here while it waits for a lock another connection holds) is
// told as a cancel, not as another workstation's save, and the window reads again afterwards.
TEST_F(StockQueryWindowTest, AStatementCancelledOnTheServerSaysSoAndTheWindowReadsOn) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "only the server cancels a running statement";
    Db().exec(QStringLiteral("update jxc_goods set g_bzq=30 where g_sn='T01'"));
    TF_Bzqcx* f = Form(F_Bzqcx);
    f->show();
    // Kept for the end, where the same search must give the same rows after the cancel.
    const QStringList rows = gridRows(f->Grid(), {"t_scrq", "gqrq"});
    ASSERT_EQ(rows.size(), 2);
    // Asked on the connection the window reads through, as the server returns the process of
    // whichever connection asks.
    const qint64 pid = Db().scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
    QStringList shown;
    // Collects the messages instead of showing them. The lambda refers to the local list, so it
    // must be replaced before the test ends.
    SetErrorMessageShower([&](const QString& text, const QString&) { shown << text; });
    {
        db::Database holder;
        holder.open(Db().location());
        // The table lock lasts as long as this transaction. Leaving the block ends it, and the
        // window can then read the table again.
        db::Transaction locked(holder);
        holder.exec(QStringLiteral("lock table jxc_tkc in access exclusive mode"));
        // A separate thread with its own connection is needed because the main thread is blocked
        // inside the search. The location is copied, so the thread shares no database object with
        // the test.
        std::thread canceller([location = Db().location(), pid] {
            db::Database admin;
            admin.open(location);
            // As soon as the window's statement waits for the table.
            while (admin.scalar(QStringLiteral("select count(*) from pg_locks where pid=?1 and not granted"), {pid})
                       .toInt() == 0) {
            }
            admin.exec(QStringLiteral("select pg_cancel_backend(?1)"), {pid});
        });
        try {
            // Blocks on the locked table until the other thread cancels it. Getting past this line
            // means that no error was raised, which is a failure.
            f->btnSearch1Click();
            ADD_FAILURE() << "the statement was not cancelled";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::errc::Cancelled) << e.message().toStdString();
            // Passes the error on by hand the way the application's handler would get it, so the
            // text that reaches the user is checked as well.
            ApplicationEvents1Exception(DbFailureText(e));
        }
        // The join comes after the catch, so it is reached whether or not the search threw. A
        // thread destroyed without being joined would end the whole program.
        canceller.join();
    }
    // Puts a message handler in place that needs nothing from this test and writes to the error
    // output.
    SetErrorMessageShower([](const QString& text, const QString& title) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    EXPECT_EQ(shown, QStringList{db::CancelledText()});
    EXPECT_NE(db::CancelledText(), db::BusyText());
    SetText(f, "tts", "60");
    f->btnSearch1Click();
    EXPECT_EQ(gridRows(f->Grid(), {"t_scrq", "gqrq"}), rows);
    // A statement cut short by its time limit is told the same way.
    Db().exec(QStringLiteral("set statement_timeout = 1"));
    // The limit is in milliseconds and the sleep in seconds, so 1 ms against 5 s is certain to run
    // out.
    try {
        Db().scalar(QStringLiteral("select pg_sleep(5)"));
        ADD_FAILURE() << "the time limit did not cut the statement short";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::errc::Cancelled);
        EXPECT_EQ(e.message(), db::CancelledText());
    }
    // Zero switches the limit off again; it would otherwise stay in force for later statements on
    // this connection.
    Db().exec(QStringLiteral("set statement_timeout = 0"));
}

TEST_F(StockQueryWindowTest, OpeningStockAddsAnEntryAndRefusesToChangeAUsedOne) {
    fx::addGoods("T02", "商品T02");
    // The purchase price of 3 differs from the cost of 3.5 typed below, so the check on the list
    // shows which of the two was stored.
    Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000',g_jj=3 where g_sn='T02'"));
    TF_Qcjz* f = Form(F_Qcjz);
    f->show();
    SelectCode(f, "comCkxx", "W1");
    ASSERT_TRUE(f->cxGrid1->Locate("g_sn", "T02"));
    {
        ScriptedUi ui;
        ui.Drive("TF_Qcjz_Add", [](QDialog& d) {
            EXPECT_EQ(Text(&d, "lblCk"), "一号仓");
            SetText(&d, "tsl", "24");
            SetText(&d, "tcbj", "3.5");
            SetText(&d, "tdate1", "2024-03-01");
            // The expiry label follows the production date at once, here to the same day, so no
            // shelf life is added for these goods.
            EXPECT_EQ(Text(&d, "lblGqrq"), "2024-03-01");
            Screenshot(&d, "qcjz_add");
            Click(&d, "btnOK");
        });
        f->btnAddClick();
    }
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='T02' and ck_sn='W1'"), 24);
    EXPECT_EQ(gridRows(f->cxGrid2, {"g_sn", "kc_sl", "kc_cbj"}), (QStringList{"T01/50/3.2", "T02/24/3.5"}));
    Screenshot(f, "qcjz");
    {
        ScriptedUi ui;
        // T02 is still the current row in the goods list, so adding again must stop at the
        // duplicate message. T01 is refused next because it already has movements.
        f->btnAddClick();
        ASSERT_TRUE(f->cxGrid2->Locate("g_sn", "T01"));
        f->btnModiClick();
        EXPECT_EQ(ui.Texts(), (QStringList{"当前仓库中已存在该商品，不能重复建账！", "该商品发生过业务，不能修改建账信息！"}));
    }
}

// A warehouse of thousands of goods: both opening lists read on in portions. Their footers
// count the whole list, also the rows the goods search hides: until the list's aggregate returns
// they say they are still counting, however the last portion ends; no figure of part of a list shows.
TEST_F(StockQueryWindowTest, OpeningListsCountTheWholeListWhileTheyReadOn) {
    // The recursive query counts to 2600 and makes goods L10001 to L12600, each copying the class
    // and unit of T01. The two statements below give each of them one piece of stock and one batch
    // in W1.
    Db().exec(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,gc_sn,dw_name,g_jy) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<2600) select 'L'||(10000+n.i),'长清单'||n.i,g.gc_sn,g.dw_name,g.g_jy "
        "from n,jxc_goods g where g.g_sn='T01'"));
    Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) "
                             "select g_sn,'W1',1,1,2 from jxc_goods where g_sn like 'L%'"));
    Db().exec(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq) "
                             "select g_sn,'W1',1,'2024-03-01' from jxc_goods where g_sn like 'L%'"));
    db::Query goods(&Db()), stock(&Db());
    // The same statements are opened outside the window to learn the full counts. T01 is on both
    // lists too, hence more than 2600.
    goods.Open(OpeningGoodsSql(QStringLiteral("W1"), QStringLiteral("a.g_sn,a.id")));
    stock.Open(OpeningStockSql(QStringLiteral("W1"), QString(), false));
    ASSERT_GT(goods.RecordCount(), 2600);
    ASSERT_GT(stock.RecordCount(), 2600);

    TF_Qcjz* f = Form(F_Qcjz);
    f->show();
    SelectCode(f, "comCkxx", "W1");
    // The text fits 111 of the new names: 12, 120 to 129 and 1200 to 1299. The goods list thus
    // shows far fewer rows than its footer must count.
    SetText(f, "tKey", "长清单12");
    const struct {
        DataGrid* grid;
        db::Query* q;
        int whole;
    } lists[] = {{f->cxGrid1, f->Q_Goods, goods.RecordCount()}, {f->cxGrid2, f->Q_Stock, stock.RecordCount()}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.grid->objectName().toStdString());
        // If a list were already complete here, the test would prove nothing about reading in
        // portions.
        EXPECT_TRUE(l.q->Incomplete());
        const QString shown = l.grid->FooterText("g_name");
        EXPECT_TRUE(shown == QStringLiteral("统计中…") || shown == QString::number(l.whole)) << shown.toStdString();
    }
    // Further portions arrive through the event loop, so it is turned by hand until both lists are
    // complete. The step limit makes a list that never ends fail instead of hanging the test.
    for (int step = 0; lists[0].q->Incomplete() || lists[1].q->Incomplete(); ++step) {
        ASSERT_LT(step, 10000) << "the lists never ended";
        QCoreApplication::processEvents();
        for (const auto& l : lists) {
            const QString shown = l.grid->FooterText("g_name");
            // While a list is incomplete the footer may still say that it is counting. Any number
            // shown must already be the full count, and once the list is complete nothing else is
            // accepted.
            if (!l.q->Incomplete() || shown != QStringLiteral("统计中…")) {
                EXPECT_EQ(shown, QString::number(l.whole))
                    << l.grid->objectName().toStdString() << " after " << l.q->RecordCount() << " rows";
            }
        }
    }
    for (const auto& l : lists) EXPECT_EQ(l.grid->FooterText("g_name"), QString::number(l.whole));
    // The search does hide rows, and still the footer checked above gave the full count.
    EXPECT_LT(f->cxGrid1->RowCount(), goods.RecordCount());
    EXPECT_GT(f->cxGrid1->RowCount(), 0);
}

// A header click reads either list again ordered by that column; clearing the sort brings
// back the usual order.
TEST_F(StockQueryWindowTest, OpeningListsReloadInTheClickedColumnsOrder) {
    fx::addGoods("T02", "商品T02");
    Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000'"));
    InsertRow(QStringLiteral("jxc_kcsp"),
              {{"g_sn", "T02"}, {"ck_sn", "W1"}, {"kc_sl", 24}, {"kc_zsl", 24}, {"kc_cbj", 3.5}});
    InsertRow(QStringLiteral("jxc_tkc"),
              {{"g_sn", "T02"}, {"ck_sn", "W1"}, {"t_sl", 24}, {"t_scrq", "2024-03-01"}});
    TF_Qcjz* f = Form(F_Qcjz);
    f->show();
    SelectCode(f, "comCkxx", "W1");
    struct Case {
        DataGrid* grid;
        const char* field;
        Qt::SortOrder order;
        QStringList shown;
    };
    // The cases run in order on the same two grids. T02 has cost 3.5 against 3.2, stock 24 against
    // 50 and the later batch date, so it comes first in each of the three sorts of the stock list.
    // The usual order starts with T01.
    const Case cases[] = {
        {f->cxGrid1, "g_sn", Qt::DescendingOrder, {"T02", "T01"}},
        {f->cxGrid1, "g_name", Qt::AscendingOrder, {"T01", "T02"}},
        {f->cxGrid1, "", Qt::AscendingOrder, {"T01", "T02"}},
        {f->cxGrid2, "kc_cbj", Qt::DescendingOrder, {"T02", "T01"}},
        {f->cxGrid2, "kc_sl", Qt::AscendingOrder, {"T02", "T01"}},
        {f->cxGrid2, "t_scrq", Qt::DescendingOrder, {"T02", "T01"}},
        {f->cxGrid2, "", Qt::AscendingOrder, {"T01", "T02"}},
    };
    for (const Case& c : cases) {
        // An empty field name stands for clearing the sort.
        if (*c.field)
            c.grid->SortBy(c.field, c.order);
        else
            c.grid->ClearSort();
        EXPECT_EQ(gridRows(c.grid, {"g_sn"}), c.shown)
            << c.grid->objectName().toStdString() << " " << c.field;
    }
    // A reload by the warehouse keeps the order chosen.
    f->cxGrid2->SortBy("kc_sl", Qt::AscendingOrder);
    // Going to W2 and back reads the list twice. T02 with 24 must still come before T01 with 50,
    // although the usual order is the other way round.
    SelectCode(f, "comCkxx", "W2");
    SelectCode(f, "comCkxx", "W1");
    EXPECT_EQ(gridRows(f->cxGrid2, {"g_sn"}), (QStringList{"T02", "T01"}));
}

TEST_F(StockQueryWindowTest, AverageCostListEditsTheChosenStockRow) {
    TF_Spjjxg* f = Form(F_Spjjxg);
    f->show();
    // One row per goods and warehouse, so the same goods appear twice, each time with their own
    // average.
    EXPECT_EQ(gridRows(f->Grid(), {"ck_name", "kc_cbj", "kc_sl"}), (QStringList{"一号仓/3.2/50", "二号仓/4/10"}));
    Screenshot(f, "spjjxg");
    // Moves off the first row, so an edit that ignored the selection would be noticed.
    ASSERT_TRUE(f->Grid()->Locate("ck_sn", "W2"));
    {
        ScriptedUi ui;
        ui.Drive("TF_Spjjxg_Modi", [](QDialog& d) {
            EXPECT_EQ(Text(&d, "gkc"), "二号仓");
            SetText(&d, "txdj", "5");
            Click(&d, "btnOK");
        });
        f->btnModiClick();
    }
    // The condition names the warehouse: the new average must land on the chosen stock row.
    EXPECT_EQ(fx::num("select kc_cbj from jxc_kcsp where g_sn='T01' and ck_sn='W2'"), 5);
    EXPECT_EQ(f->Grid()->CurrentText("kc_cbj"), "5");
    SetText(f, "chkZero", "1");
    f->Page()->Search();
    // The option leaves neither row, as their costs are 3.2 and 5 and their stocks 50 and 10.
    EXPECT_EQ(f->Grid()->RowCount(), 0);
}

}  // namespace
