// Every statistics window over the fixture, as the operator sees it (SCREENSHOTS=1 saves the
// pictures), with no caption cut off.
#include "common/ui/data_grid.h"
#include "statistics/business_analysis_form.h"
#include "statistics/document_query_form.h"
#include "statistics/goods_analysis_form.h"
#include "statistics/goods_query_form.h"
#include "statistics/inout_report_form.h"
#include "statistics/purchase_salesman_form.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/sales_ranking_form.h"
#include "statistics/sales_stat_form.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_page.h"
#include "statistics/till_ranking_form.h"
#include "stat_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <array>

namespace {

// Works on the windows as laid out on screen, so its tests show the forms and let pending events
// run before they look at or measure anything.
class StatScreensTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamHs = QStringLiteral("True");
        PostStatFixture();
    }
    // Shown, its period from the first of the month, searched, pictured.
    template <class T>
    void shoot(T*& instance, const QString& name, const std::function<void(T*)>& prepare = {}) {
        T* form = Form(instance);
        form->show();
        ProcessEvents();
        if (prepare) prepare(form);
        ProcessEvents();
        Screenshot(form, name);
        form->hide();
    }
    // Moves the start of the period alone and leaves the end as the page set it, then runs the
    // page's search.
    static void month(StatPage* p) {
        p->FromEdit()->setDate(QDate(2024, 3, 1));
        p->Search();
    }
};

// Takes one picture for each window, page or view under a name of its own. Where a page needs a
// tab, a view or a key, that is set before its search.
TEST_F(StatScreensTest, EveryWindow) {
    shoot<TF_Spxstj>(F_Spxstj, "TF_Spxstj", [](TF_Spxstj* f) {
        f->GoodsPage()->SetCurrentView(TF_Spxstj::SummaryView);
        month(f->GoodsPage());
    });
    shoot<TF_Spxstj>(F_Spxstj, "TF_Spxstj_chart", [](TF_Spxstj* f) {
        f->GoodsPage()->SetCurrentView(TF_Spxstj::ChartView);
        month(f->GoodsPage());
    });
    shoot<TF_Spxstj>(F_Spxstj, "TF_Spxstj_suppliers", [](TF_Spxstj* f) {
        f->SetTab(TF_Spxstj::SupplierTab);
        month(f->SupplierPage());
    });
    shoot<TF_Spxstj>(F_Spxstj, "TF_Spxstj_customers", [](TF_Spxstj* f) {
        f->SetTab(TF_Spxstj::CustomerTab);
        month(f->CustomerPage());
    });
    // The detail choice is made after the search, when the customers are already listed in the
    // upper grid.
    for (int choice : {int(TF_Spxstj::CustomerGoodsChoice), int(TF_Spxstj::CustomerChartChoice)})
        shoot<TF_Spxstj>(F_Spxstj, QStringLiteral("TF_Spxstj_customers_%1").arg(choice),
                         [choice](TF_Spxstj* f) {
                             f->SetTab(TF_Spxstj::CustomerTab);
                             month(f->CustomerPage());
                             f->CustomerPage()->SetDetailChoice(TF_Spxstj::ByCustomerMode, choice);
                         });
    shoot<TF_Spxstj>(F_Spxstj, "TF_Spxstj_customer_classes", [](TF_Spxstj* f) {
        f->SetTab(TF_Spxstj::CustomerTab);
        f->CustomerPage()->SetCurrentView(TF_Spxstj::ByClassMode);
        month(f->CustomerPage());
    });
    // Has to be set before the two analysis shots below, which are given no goods of their own
    // beyond the name typed into spmc.
    SelectedKey = "A";
    shoot<TF_Spxstj_Fx>(F_Spxstj_Fx, "TF_Spxstj_Fx", [](TF_Spxstj_Fx* f) { f->spmc->setText("苏打饼干"); });
    shoot<TF_Spxstj_Fx>(F_Spxstj_Fx, "TF_Spxstj_Fx_chart", [](TF_Spxstj_Fx* f) { f->pages->setCurrentIndex(1); });
    shoot<TF_Spxsph>(F_Spxsph, "TF_Spxsph", [](TF_Spxsph* f) { month(f->Page(TF_Spxsph::GoodsTab)); });
    shoot<TF_Spxsph>(F_Spxsph, "TF_Spxsph_class", [](TF_Spxsph* f) {
        f->Tabs()->setCurrentIndex(TF_Spxsph::ClassTab);
        month(f->Page(TF_Spxsph::ClassTab));
    });
    shoot<TF_Spxsph>(F_Spxsph, "TF_Spxsph_one", [](TF_Spxsph* f) {
        f->Tabs()->setCurrentIndex(TF_Spxsph::OneGoodsTab);
        month(f->Page(TF_Spxsph::OneGoodsTab));
    });
    shoot<TF_Spxsph>(F_Spxsph, "TF_Spxsph_slow", [](TF_Spxsph* f) {
        f->Tabs()->setCurrentIndex(TF_Spxsph::SlowTab);
        month(f->Page(TF_Spxsph::SlowTab));
    });
    shoot<TF_Posxs_Ph>(F_Posxs_Ph, "TF_Posxs_Ph", [](TF_Posxs_Ph* f) { month(f->Page(0)); });
    shoot<TF_Spcgtj>(F_Spcgtj, "TF_Spcgtj", [](TF_Spcgtj* f) { month(f->Page()); });
    shoot<TF_Ywycgtj>(F_Ywycgtj, "TF_Ywycgtj", [](TF_Ywycgtj* f) { month(f->Page()); });
    shoot<TF_Ywyxstj>(F_Ywyxstj, "TF_Ywyxstj", [](TF_Ywyxstj* f) { month(f->SalesPage()); });
    shoot<TF_Ywyxstj>(F_Ywyxstj, "TF_Ywyxstj_commission", [](TF_Ywyxstj* f) {
        f->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
        month(f->CommissionPage());
    });
    shoot<TF_Yyfx>(F_Yyfx, "TF_Yyfx", [](TF_Yyfx* f) {
        f->tdate1->setDate(QDate(2024, 3, 1));
        f->btnSearch1Click();
    });
    shoot<TF_Yyfx>(F_Yyfx, "TF_Yyfx_day", [](TF_Yyfx* f) {
        f->Tabs()->setCurrentIndex(TF_Yyfx::DayTab);
        month(f->DayPage());
    });
    shoot<TF_Rkrbyb>(F_Rkrbyb, "TF_Rkrbyb", [](TF_Rkrbyb* f) { month(f->DailyPage()); });
    // Just the tab is switched here, with no search, so the picture shows what the page holds on
    // being entered.
    shoot<TF_Ckrbyb>(F_Ckrbyb, "TF_Ckrbyb_month", [](TF_Ckrbyb* f) { f->Tabs()->setCurrentIndex(1); });
    shoot<TF_Rkrbyb>(F_Rkrbyb, "TF_Rkrbyb_month", [](TF_Rkrbyb* f) {
        f->Tabs()->setCurrentIndex(1);
        // The monthly page takes month numbers instead of dates; 3 to 3 is March alone.
        f->MonthlyPage()->MonthFrom()->setText("3");
        f->MonthlyPage()->MonthTo()->setText("3");
        f->btnSearch2Click();
    });
    shoot<TF_Djcx>(F_Djcx, "TF_Djcx", [](TF_Djcx* f) { month(f->Page()); });
    shoot<TF_Spcx>(F_Spcx, "TF_Spcx");
}

// A supplier's long name shows whole in the inbound daily report at 1024×768.
TEST_F(StatScreensTest, TheInboundReportShowsALongSuppliersNameWhole) {
    // Every ledger row gets the long name, so the check does not depend on which rows the report
    // happens to list.
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_name='杭州粮油食品有限公司'"));
    TF_Rkrbyb* f = Form(F_Rkrbyb);
    f->show();
    ProcessEvents();
    month(f->DailyPage());
    // The column widths and the layout have to settle after the search before the cells are
    // measured.
    ProcessEvents();
    DataGrid* grid = f->DailyPage()->MasterGrid(0);
    // An empty grid has no cut cells either, so without this the next check could pass on nothing.
    ASSERT_GT(grid->RowCount(), 0);
    EXPECT_EQ(CutCells(grid), QStringList{});
    Screenshot(f, QStringLiteral("TF_Rkrbyb_long_name"));
}

// The lower panels keep their height by the window's height (the caption over the lines 36
// pixels of it): the partner pages of the goods sales statistics 260 or half the window and
// 40; the salesmen's windows 245 or half of what is beyond 260, less 30; the daily and
// monthly reports 245 or half of what is beyond 260.
TEST_F(StatScreensTest, TheLowerPanelsFollowTheWindowsHeight) {
    using Heights = std::array<int, 4>;  // at 800, 651, 650, 620
    // At 800 the partner pages give 800 / 2 + 40 = 440, the salesmen's windows (800 - 260) / 2 -
    // 30 = 240 and the reports (800 - 260) / 2 = 270. At 651 the halves are rounded down: 325 + 40
    // = 365, 195 - 30 = 165 and 195. From 650 downwards the fixed heights apply.
    const Heights partners{440, 365, 260, 260}, salesmen{240, 165, 245, 245}, reports{270, 195, 245, 245};
    // Each shows its window on the page and view asked and gives the page.
    auto partnerPage = [](int tab) {
        TF_Spxstj* f = Form(F_Spxstj);
        f->show();
        f->SetTab(tab);
        return tab == TF_Spxstj::SupplierTab ? f->SupplierPage() : f->CustomerPage();
    };
    auto salesPage = [](int view) {
        TF_Ywyxstj* f = Form(F_Ywyxstj);
        f->show();
        f->SalesPage()->SetCurrentView(view);
        return f->SalesPage();
    };
    // Serves the inbound and the outbound reports alike: a TF_Ckrbyb can be passed as a TF_Rkrbyb,
    // with the same tabs and pages.
    auto reportPage = [](TF_Rkrbyb* f, int tab) {
        f->show();
        f->Tabs()->setCurrentIndex(tab);
        return tab == TF_Rkrbyb::DailyTab ? f->DailyPage() : f->MonthlyPage();
    };
    // One lower panel to measure: show brings up its window and gives the page, view picks the
    // panel on that page, and heights are in the order of the window heights below.
    struct Panel {
        const char* name;
        std::function<StatPage*()> show;
        int view;
        Heights heights;
    };
    const Panel panels[] = {
        {"TF_Spxstj suppliers", [&] { return partnerPage(TF_Spxstj::SupplierTab); }, 0, partners},
        {"TF_Spxstj customers", [&] { return partnerPage(TF_Spxstj::CustomerTab); },
         TF_Spxstj::ByCustomerMode, partners},
        {"TF_Ywycgtj",
         [] {
             // Form leaves the window in the pointer it is given, so F_Ywycgtj can be used
             // directly afterwards.
             Form(F_Ywycgtj)->show();
             return F_Ywycgtj->Page();
         },
         TF_Ywycgtj::DocumentView, salesmen},
        {"TF_Ywyxstj documents", [&] { return salesPage(TF_Ywyxstj::DocumentView); },
         TF_Ywyxstj::DocumentView, salesmen},
        {"TF_Ywyxstj goods", [&] { return salesPage(TF_Ywyxstj::GoodsView); }, TF_Ywyxstj::GoodsView,
         salesmen},
        {"TF_Rkrbyb daily", [&] { return reportPage(Form(F_Rkrbyb), TF_Rkrbyb::DailyTab); }, 0, reports},
        {"TF_Rkrbyb monthly", [&] { return reportPage(Form(F_Rkrbyb), TF_Rkrbyb::MonthlyTab); }, 0, reports},
        {"TF_Ckrbyb daily", [&] { return reportPage(Form(F_Ckrbyb), TF_Rkrbyb::DailyTab); }, 0, reports},
        {"TF_Ckrbyb monthly", [&] { return reportPage(Form(F_Ckrbyb), TF_Rkrbyb::MonthlyTab); }, 0, reports},
    };
    // The order has to match that of Heights. 651 and 650 stand on either side of the limit
    // between the growing and the fixed height, so a limit off by one pixel fails here.
    const int windowHeights[] = {800, 651, 650, 620};
    for (const Panel& p : panels) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(
                QStringLiteral("%1 at %2").arg(QLatin1String(p.name)).arg(windowHeights[i]).toStdString());
            // Runs again for each height, so the tab and view are set anew before the window is
            // resized.
            StatPage* page = p.show();
            QWidget* form = page->window();
            form->resize(1000, windowHeights[i]);
            ProcessEvents();
            // A window does not shrink below its minimum size. If it kept another height, the
            // expected figures would not apply, so the test stops here.
            ASSERT_EQ(form->height(), windowHeights[i]);
            EXPECT_EQ(page->DetailPanel(p.view)->height(), p.heights[i]);
            // The caption's height stays the same at each window height; the grid takes what is
            // left of the panel, as 440 - 36 = 404 for the partner pages at 800.
            EXPECT_EQ(page->DetailGrid(p.view)->height(), p.heights[i] - 36);
        }
        // Hides the window before the next panel is measured, so the windows do not pile up on
        // screen.
        p.show()->window()->hide();
    }
}

}  // namespace
