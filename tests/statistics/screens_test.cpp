// Every statistics window over the fixture, as the operator sees it (SCREENSHOTS=1 saves the
// pictures), with no caption cut off.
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
#include <QTabWidget>

namespace {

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
    static void month(StatPage* p) {
        p->FromEdit()->setDate(QDate(2024, 3, 1));
        p->Search();
    }
};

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
    SelectedKey = "A";
    shoot<TF_Spxstj_Fx>(F_Spxstj_Fx, "TF_Spxstj_Fx", [](TF_Spxstj_Fx* f) { f->spmc->setText("苏打饼干"); });
    shoot<TF_Spxstj_Fx>(F_Spxstj_Fx, "TF_Spxstj_Fx_chart", [](TF_Spxstj_Fx* f) { f->pages->setCurrentIndex(1); });
    shoot<TF_Spxsph>(F_Spxsph, "TF_Spxsph", [](TF_Spxsph* f) { month(f->Page(TF_Spxsph::GoodsTab)); });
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
    shoot<TF_Ckrbyb>(F_Ckrbyb, "TF_Ckrbyb_month", [](TF_Ckrbyb* f) { f->Tabs()->setCurrentIndex(1); });
    shoot<TF_Djcx>(F_Djcx, "TF_Djcx", [](TF_Djcx* f) { month(f->Page()); });
    shoot<TF_Spcx>(F_Spcx, "TF_Spcx");
}

}  // namespace
