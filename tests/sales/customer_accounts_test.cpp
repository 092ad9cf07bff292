// The customer accounts: the documents with what is still owed, a sale stamped late on the
// last day, the statement of one or all customers; what customers bought, net of returns,
// with its margin; the customers who stopped buying; the goods filter made safe.
#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/stat_chart.h"
#include "documents/party_box.h"
#include "documents/query_page.h"
#include "platform/report/preview_window.h"
#include "sales/customer_accounts_form.h"
#include "sales/sale_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// K bought 18 of A for 180 on 2024-03-10 (50 received, 10 discount, 35 collected since) and
// 2 more for 20 on 2024-03-15 at 16:20, on account.
class CustomerAccountsTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        ParamTax = QStringLiteral("0");
        ParamZerocost = QStringLiteral("1");
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("客户K"));
        s1 = fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 18, 10}},
                          {.party = QStringLiteral("K"), .paid = 50});
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_yhje=10,ls_hkje=35 where gl_djh=?1"), {s1});
        s2 = fx::postSale(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 2, 10}},
                          {.party = QStringLiteral("K"), .paid = 0});
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_xsrq='2024-03-15 16:20:00' where gl_djh=?1"), {s2});
        Db().exec(QStringLiteral("update jxc_ysyfk set k_rq='2024-03-15 16:20:00' where gl_djh=?1"), {s2});
        QDir().mkpath(dir() + QStringLiteral("report"));
        for (const char* name : {"khdzd.fr3", "khdzmxb.fr3"})
            QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/report/") + name,
                        dir() + QStringLiteral("report/") + name);
        OpenKhListByCk();
        f = Form(F_WlzwKh);
        f->show();
        ProcessEvents();
    }
    static QString previewed(const std::function<void()>& action) {
        QString text;
        ScriptedUi ui;
        ui.Drive(QStringLiteral("PreviewWindow"), [&text](QDialog& d) {
            for (const report::PreparedPage& p :
                 static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += p.text();
        });
        action();
        return text;
    }
    DataGrid* docs() const { return f->Page1()->MasterGrid(TF_WlzwKh::DocumentView); }
    QStringList column(DataGrid* g, const char* field) const {
        QStringList out;
        for (int row : g->Rows()) out << g->Text(row, QLatin1String(field));
        return out;
    }
    TF_WlzwKh* f = nullptr;
    QString s1, s2;
};

TEST_F(CustomerAccountsTest, DocumentsWhatIsOwedAndTheStatement) {
    EXPECT_EQ(column(docs(), "djh"), (QStringList{s1, s2}));
    EXPECT_EQ(column(docs(), "wfje"), (QStringList{"85", "20"}));
    EXPECT_EQ(column(docs(), "hkje"), (QStringList{"35", "0"}));
    Screenshot(f, QStringLiteral("wlzwkh_documents"));

    // No customer: every customer's last balance up to the end of the last day.
    const QString all = previewed([this] { f->btnPrint1Click(); });
    EXPECT_TRUE(all.contains(QStringLiteral("所有客户对账单"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("截止日期应收余额：150"))) << all.toStdString();

    // The filter in force narrows the list and what the statement prints.
    Click(f, QStringLiteral("mnuYh"));
    EXPECT_EQ(column(docs(), "djh"), QStringList{s1});
    const QString discounted = previewed([this] { f->btnPrint1Click(); });
    EXPECT_TRUE(discounted.contains(s1));
    EXPECT_FALSE(discounted.contains(s2));
    Click(f, QStringLiteral("mnuAll"));

    // A name typed that is one customer's; a part of a name runs nothing and opens the panel.
    PartyBox* box = f->Customer(0);
    box->box->setText(QStringLiteral("客户K"));
    f->btnSearch1Click();
    EXPECT_EQ(CurKhSn, QStringLiteral("K"));
    EXPECT_EQ(docs()->RowCount(), 2);
    const QString one = previewed([this] { f->btnPrint1Click(); });
    EXPECT_TRUE(one.contains(QStringLiteral("客户K客户对账单")));
    box->box->setText(QStringLiteral("客户"));
    CurKhSn = QStringLiteral("100001");
    f->btnSearch1Click();
    EXPECT_TRUE(box->PanelOpen());
    EXPECT_EQ(docs()->RowCount(), 2);
    box->HidePanel();
    {
        ScriptedUi ui;  // no statement of a customer taken before
        f->btnPrint1Click();
    }
    EXPECT_TRUE(box->PanelOpen());
}

TEST_F(CustomerAccountsTest, TheFreightSummaryFollowsTheOperatorsWarehousesThroughEachSale) {
    fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("A"), 10, 4}},
                     {.warehouse = QStringLiteral("100002")});
    const QString own = fx::postSale(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 1, 10}},
                                     {.party = QStringLiteral("K"), .warehouse = QStringLiteral("100002")});
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_yf=5,ls_yffs='到付' where gl_djh in (?1,?2)"),
              {s1, own});
    Db().exec(QStringLiteral("update jxc_ckxx set ck_asn='200009' where ck_sn='100002'"));
    QueryFilter f;
    f.fromText = QStringLiteral("2024-03-01");
    f.toText = QStringLiteral("2024-03-15");
    const struct {
        const char* param;
        double freight;
    } cases[] = {{"0", 10}, {"1", 5}};  // unbound: both sales; bound: the one of his warehouse
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        ParamCgyh = QLatin1String(c.param);
        CurRoleSn = QStringLiteral("200001");
        CurOperatorSn = QStringLiteral("200009");
        EXPECT_EQ(fx::num(QStringLiteral("select sum(yf) from (%1) x").arg(CustomerFreightSql(f, QString()))),
                  c.freight);
    }
    ParamCgyh = QStringLiteral("0");
    CurRoleSn = QStringLiteral("100001");
}

TEST_F(CustomerAccountsTest, WhatCustomersBoughtNetOfReturnsWithItsMargin) {
    fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("B"), 20, 3.2}});
    fx::addCustomer(QStringLiteral("P"), QStringLiteral("客户P"));
    const QString sale = fx::postSale(QStringLiteral("2024-03-11"), {{QStringLiteral("B"), 12, 5}},
                                      {.party = QStringLiteral("P")});
    fx::postSalesReturn(QStringLiteral("2024-03-12"), {{QStringLiteral("B"), 5, 5}},
                        {.party = QStringLiteral("P")});
    f->cxPage->setCurrentIndex(1);
    f->Customer(1)->box->setText(QStringLiteral("客户P"));
    f->btnSearch2Click();
    DataGrid* goods = f->Page2()->MasterGrid(TF_WlzwKh::SummaryView);
    ASSERT_EQ(column(goods, "g_sn"), QStringList{QStringLiteral("B")});
    EXPECT_EQ(goods->DisplayText(goods->Rows().front(), QStringLiteral("sl")), QStringLiteral("7.00"));
    EXPECT_EQ(goods->DisplayText(goods->Rows().front(), QStringLiteral("zje")), QStringLiteral("￥35.00"));
    Screenshot(f, QStringLiteral("wlzwkh_goods"));

    f->Page2()->SetCurrentView(TF_WlzwKh::FlowView);
    f->btnSearch2Click();
    DataGrid* flow = f->Page2()->MasterGrid(TF_WlzwKh::FlowView);
    ASSERT_TRUE(flow->Locate(QStringLiteral("gl_djh"), sale));
    const int row = flow->CurrentRow();
    EXPECT_EQ(QStringList({flow->Text(row, "gl_je"), flow->Text(row, "lr"), flow->Text(row, "lrl")}),
              (QStringList{"60", "21.6", "36"}));

    // The goods filter goes into SQL made safe.
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_WlzwKh_Cx"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("tkey"))->setText(QStringLiteral("a'b"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnGjcxClick();
    }
    EXPECT_EQ(f->GoodsKey(), QStringLiteral("ab"));
    EXPECT_EQ(flow->RowCount(), 0);

    f->Page2()->SetCurrentView(TF_WlzwKh::ChartView);
    f->btnSearch2Click();
    EXPECT_EQ(f->DBChart_Tjh->Data().labels, QStringList{QStringLiteral("2024-03")});
    Screenshot(f, QStringLiteral("wlzwkh_months"));
}

TEST_F(CustomerAccountsTest, CustomersWhoStoppedBuyingAndTheGroups) {
    fx::addCustomer(QStringLiteral("L"), QStringLiteral("客户L"));
    fx::addCustomer(QStringLiteral("M"), QStringLiteral("客户M"));
    fx::postSale(QStringLiteral("2024-02-14"), {{QStringLiteral("A"), 1, 10}},
                 {.party = QStringLiteral("L")});
    fx::postSale(QStringLiteral("2024-02-13"), {{QStringLiteral("A"), 1, 10}},
                 {.party = QStringLiteral("M")});
    f->cxPage->setCurrentIndex(2);
    Screenshot(f, QStringLiteral("wlzwkh_types"));
    f->cxPage6->setCurrentIndex(2);
    f->tlsts->setValue(30);
    f->btnSearch63Click();
    DataGrid* lost = f->Page6(2)->MasterGrid(0);
    EXPECT_EQ(column(lost, "kh_sn"), QStringList{QStringLiteral("M")});
    Screenshot(f, QStringLiteral("wlzwkh_inactive"));

    // By region: customers without one under "无地区", with their totals net of returns.
    f->cxPage6->setCurrentIndex(1);
    DataGrid* zones = f->Page6(1)->MasterGrid(TF_WlzwKh::TableView);
    EXPECT_EQ(column(zones, "khtype"), QStringList{QStringLiteral("无地区")});
    f->Page6(1)->SetCurrentView(TF_WlzwKh::GraphView);
    f->btnSearch62Click();
    EXPECT_EQ(f->DBChart62->Data().labels, QStringList{QStringLiteral("无地区")});
    Screenshot(f, QStringLiteral("wlzwkh_zone_chart"));
}

// The rights decide every page's price, cost and margin columns and the print buttons.
TEST_F(CustomerAccountsTest, RightsDecideTheColumnsOfEveryPage) {
    struct Case {
        bool cost, price;
    };
    // Every grid of the page holding the field must agree; "-" when none holds it.
    auto shown = [](QueryPage* p, const char* field) {
        QStringList seen;
        for (int v = 0; v < p->ViewCount(); ++v)
            for (DataGrid* g : {p->MasterGrid(v), p->DetailGrid(v)})
                if (g && g->HasColumn(QLatin1String(field)))
                    seen << (g->ColumnVisible(QLatin1String(field)) ? "1" : "0");
        seen.removeDuplicates();
        return seen.isEmpty() ? QStringLiteral("-") : seen.join(QLatin1Char('/'));
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(QStringLiteral("cost %1 price %2").arg(c.cost).arg(c.price).toStdString());
        RightShowCost = c.cost;
        RightShowSalePrice = c.price;
        f->FormActivate();
        const QString both = c.cost && c.price ? "1" : "0", cost = c.cost ? "1" : "0",
                      price = c.price ? "1" : "0";
        for (const char* field : {"yfje", "sfje", "wfje", "yhje"})
            EXPECT_EQ(docs()->ColumnVisible(QLatin1String(field)), c.price) << field;
        for (const char* field : {"gl_dj", "zje"}) EXPECT_EQ(shown(f->Page1(), field), price) << field;
        EXPECT_EQ(shown(f->Page1(), "gl_cbj"), cost);
        EXPECT_EQ(shown(f->Page2(), "gl_zcb"), cost);
        EXPECT_EQ(shown(f->Page2(), "lr"), both);
        EXPECT_EQ(shown(f->Page2(), "gl_dj"), price);
        for (int sub = 0; sub < 3; ++sub) {
            for (const char* field : {"lr", "lrl", "xslr"}) {
                const QString s = shown(f->Page6(sub), field);
                if (s != QLatin1String("-")) EXPECT_EQ(s, both) << field << " of " << sub;
            }
            const QString dj = shown(f->Page6(sub), "gl_dj");
            if (dj != QLatin1String("-")) EXPECT_EQ(dj, price) << "gl_dj of " << sub;
            EXPECT_EQ(f->Page6(sub)->PrintButton()->isEnabled(), c.cost && c.price);
        }
        EXPECT_EQ(shown(f->Page6(2), "xslr"), both);
        // The tax columns need the tax feature as well as the sale price right.
        for (const char* hs : {"0", "1"}) {
            ParamHs = QLatin1String(hs);
            f->FormActivate();
            const QString tax = c.price && ParamHs == QLatin1String("1") ? "1" : "0";
            for (const char* field : {"gl_je", "gl_taxje"}) {
                EXPECT_EQ(shown(f->Page1(), field), tax) << field << " tax " << hs;
                EXPECT_EQ(shown(f->Page6(2), field), tax) << field << " of 2, tax " << hs;
            }
        }
        for (QueryPage* p : {f->Page1(), f->Page2()}) EXPECT_EQ(p->PrintButton()->isEnabled(), c.cost && c.price);
    }
}

}  // namespace
