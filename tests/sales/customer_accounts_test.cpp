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

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>

#include <algorithm>

namespace {

// K bought 18 of A for 180 on 2024-03-10 (50 received, 10 discount, 35 collected since) and
// 2 more for 20 on 2024-03-15 at 16:20, on account.
class CustomerAccountsTest : public SaleWindowTest {
protected:
    // Parameters, customer and sales are in place before the window opens, because the window runs
    // its first list on showing and the tests read the rows without searching.
    void SetUp() override {
        SaleWindowTest::SetUp();
        ParamTax = QStringLiteral("0");
        // Turns the receipts on; the hkje column and the receipt button depend on it.
        ParamZerocost = QStringLiteral("1");
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("客户K"));
        s1 = fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 18, 10}},
                          {.party = QStringLiteral("K"), .paid = 50});
        // The discount and the later collection are written to the sale only, not to the ledger.
        // The list therefore shows 180 - 50 - 10 - 35 = 85 owed, while the ledger still carries
        // 180 - 50 = 130 for this sale.
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_yhje=10,ls_hkje=35 where gl_djh=?1"), {s1});
        s2 = fx::postSale(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 2, 10}},
                          {.party = QStringLiteral("K"), .paid = 0});
        // The same afternoon time goes into the sale and its ledger row. Compared with the bare
        // date 2024-03-15 the stamp is later, so a search that does not reach to the end of the
        // last day would lose this sale.
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_xsrq='2024-03-15 16:20:00' where gl_djh=?1"), {s2});
        Db().exec(QStringLiteral("update jxc_ysyfk set k_rq='2024-03-15 16:20:00' where gl_djh=?1"), {s2});
        QDir().mkpath(dir() + QStringLiteral("report"));
        for (const char* name : {"khdzd.fr3", "khdzmxb.fr3"})
            QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/report/") + name,
                        dir() + QStringLiteral("report/") + name);
        // Called after K has been added, so that the customer boxes can find it.
        OpenKhListByCk();
        f = Form(F_WlzwKh);
        f->show();
        ProcessEvents();
    }
    // Collects the text of the preview that the action opens. The script is set up before the
    // action and the text is declared before the script, since the handler writes into it by
    // reference.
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
    // The texts of one column from top to bottom, so a comparison checks the number of rows and
    // their order as well as the values.
    QStringList column(DataGrid* g, const char* field) const {
        QStringList out;
        for (int row : g->Rows()) out << g->Text(row, QLatin1String(field));
        return out;
    }
    TF_WlzwKh* f = nullptr;
    // Numbers of the two sales of K: s1 is the one of 10 March, s2 the late one of 15 March.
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
    // The statement takes the ledger: 130 from the first sale and 20 from the late one. The list's
    // own figures would add up to 85 + 20 = 105, and leaving out the afternoon of the last day
    // would give 130.
    EXPECT_TRUE(all.contains(QStringLiteral("截止日期应收余额：150"))) << all.toStdString();

    // The filter in force narrows the list and what the statement prints.
    Click(f, QStringLiteral("mnuYh"));
    EXPECT_EQ(column(docs(), "djh"), QStringList{s1});
    const QString discounted = previewed([this] { f->btnPrint1Click(); });
    EXPECT_TRUE(discounted.contains(s1));
    EXPECT_FALSE(discounted.contains(s2));
    // The filter stays in force until it is changed, so it is lifted before the searches by name.
    Click(f, QStringLiteral("mnuAll"));

    // A name typed that is one customer's; a part of a name runs nothing and opens the panel.
    PartyBox* box = f->Customer(0);
    // The name is put straight into the box without taking a row from the panel, so the search
    // itself has to find the customer and set CurKhSn.
    box->box->setText(QStringLiteral("客户K"));
    f->btnSearch1Click();
    EXPECT_EQ(CurKhSn, QStringLiteral("K"));
    EXPECT_EQ(docs()->RowCount(), 2);
    const QString one = previewed([this] { f->btnPrint1Click(); });
    EXPECT_TRUE(one.contains(QStringLiteral("客户K客户对账单")));
    box->box->setText(QStringLiteral("客户"));
    // A different code is planted as if taken earlier. Were the search to use it, the list would
    // change; it still has K's 2 rows because no query ran.
    CurKhSn = QStringLiteral("100001");
    f->btnSearch1Click();
    EXPECT_TRUE(box->PanelOpen());
    EXPECT_EQ(docs()->RowCount(), 2);
    // Closed, so that the open panel found after the print attempt comes from that attempt and not
    // from the search before it.
    box->HidePanel();
    {
        ScriptedUi ui;  // no statement of a customer taken before
        f->btnPrint1Click();
    }
    EXPECT_TRUE(box->PanelOpen());
}

// The freight belongs to the sale and the warehouse restriction has to be applied through it. One
// sale lies in the fixture's warehouse and one in 100002, which is assigned to operator 200009.
TEST_F(CustomerAccountsTest, TheFreightSummaryFollowsTheOperatorsWarehousesThroughEachSale) {
    fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
    // Puts 10 of A into the second warehouse, so the sale from there has stock.
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("A"), 10, 4}},
                     {.warehouse = QStringLiteral("100002")});
    const QString own = fx::postSale(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 1, 10}},
                                     {.party = QStringLiteral("K"), .warehouse = QStringLiteral("100002")});
    // Each sale gets a freight of 5, so the sum tells which of them were counted: 10 for both, 5
    // for one.
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_yf=5,ls_yffs='到付' where gl_djh in (?1,?2)"),
              {s1, own});
    Db().exec(QStringLiteral("update jxc_ckxx set ck_asn='200009' where ck_sn='100002'"));
    // Hides the fixture's window pointer f for the rest of this test; the SQL is run directly,
    // without the window.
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
        // EXPECT and not ASSERT, so a wrong sum does not skip the lines after the loop that put
        // the global settings back.
        EXPECT_EQ(fx::num(QStringLiteral("select sum(yf) from (%1) x").arg(CustomerFreightSql(f, QString()))),
                  c.freight);
    }
    // These are globals, so they are put back for the code that runs after this test.
    ParamCgyh = QStringLiteral("0");
    CurRoleSn = QStringLiteral("100001");
}

// Customer P buys only B, at a cost of its own, so K's sales of A must not appear and the margin
// can be worked out by hand.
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
    // 12 sold less 5 returned is 7, and 7 at 5 gives 35.
    EXPECT_EQ(goods->DisplayText(goods->Rows().front(), QStringLiteral("sl")), QStringLiteral("7.00"));
    EXPECT_EQ(goods->DisplayText(goods->Rows().front(), QStringLiteral("zje")), QStringLiteral("￥35.00"));
    Screenshot(f, QStringLiteral("wlzwkh_goods"));

    f->Page2()->SetCurrentView(TF_WlzwKh::FlowView);
    // The view just chosen is filled by this search; what the summary had loaded does not serve
    // it.
    f->btnSearch2Click();
    DataGrid* flow = f->Page2()->MasterGrid(TF_WlzwKh::FlowView);
    ASSERT_TRUE(flow->Locate(QStringLiteral("gl_djh"), sale));
    const int row = flow->CurrentRow();
    // The flow shows the sale before the return: 12 x 5 = 60. Its cost is 12 x 3.2 = 38.4, which
    // leaves 21.6, and 21.6 / 60 is 36 percent.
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
    // The quote is dropped from a'b, so it cannot end the string in the SQL. No goods match ab, so
    // the list runs without error and comes back empty.
    EXPECT_EQ(f->GoodsKey(), QStringLiteral("ab"));
    EXPECT_EQ(flow->RowCount(), 0);

    f->Page2()->SetCurrentView(TF_WlzwKh::ChartView);
    f->btnSearch2Click();
    // The period lies within March 2024, so there is one month to label.
    EXPECT_EQ(f->DBChart_Tjh->Data().labels, QStringList{QStringLiteral("2024-03")});
    Screenshot(f, QStringLiteral("wlzwkh_months"));
}

// The consumption page's date menu also offers the last six and twelve months, each from the
// first of its month, and searches.
TEST_F(CustomerAccountsTest, TheConsumptionPageOffersTheLastSixAndTwelveMonths) {
    f->cxPage->setCurrentIndex(1);
    f->Customer(1)->box->setText(QStringLiteral("客户K"));
    const struct {
        const char* item;
        const char* from;
    } cases[] = {{"mnuLastSixMonths", "2023-09-01"}, {"mnuLastTwelveMonths", "2023-03-01"}};
    // The same grid serves both cases, which is why it has to be emptied before each.
    DataGrid* goods = f->Page2()->MasterGrid(TF_WlzwKh::SummaryView);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // With the query closed, rows found after the click can only come from the search the menu
        // item started.
        goods->Query()->Close();
        Click(f->Page2(), QLatin1String(c.item));
        // Counting back from March 2024, six months give September 2023 and twelve give March
        // 2023. The months before the current one are whole and the current one comes on top, up
        // to the 15th.
        EXPECT_EQ(f->Page2()->FromEdit()->date().toString(Qt::ISODate), QLatin1String(c.from));
        EXPECT_EQ(f->Page2()->ToEdit()->date().toString(Qt::ISODate), QStringLiteral("2024-03-15"));
        EXPECT_EQ(column(goods, "g_sn"), QStringList{QStringLiteral("A")});
    }
    // The documents page keeps the eight presets.
    EXPECT_EQ(f->Page1()->findChild<QAction*>(QStringLiteral("mnuLastSixMonths")), nullptr);
}

// The two sales lie on either side of the limit. Thirty days back from 15 March 2024 is 14
// February, as that February has 29 days: L bought on that very day and still counts as active,
// while M bought a day earlier and is listed.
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
    // The number of days is read by the search, so it is set before the button is pressed.
    f->tlsts->setValue(30);
    f->btnSearch63Click();
    DataGrid* lost = f->Page6(2)->MasterGrid(0);
    EXPECT_EQ(column(lost, "kh_sn"), QStringList{QStringLiteral("M")});
    Screenshot(f, QStringLiteral("wlzwkh_inactive"));

    // By region: customers without one under "无地区", with their totals net of returns.
    f->cxPage6->setCurrentIndex(1);
    // No search is called here: switching to the sub-tab is enough to fill its table, whereas the
    // chart below is searched after the change of view.
    DataGrid* zones = f->Page6(1)->MasterGrid(TF_WlzwKh::TableView);
    EXPECT_EQ(column(zones, "khtype"), QStringList{QStringLiteral("无地区")});
    f->Page6(1)->SetCurrentView(TF_WlzwKh::GraphView);
    f->btnSearch62Click();
    EXPECT_EQ(f->DBChart62->Data().labels, QStringList{QStringLiteral("无地区")});
    Screenshot(f, QStringLiteral("wlzwkh_zone_chart"));
}

// The rights and the settings decide every list's price, cost, margin, tax, retail price and
// freight columns, the freight view's choice and the print buttons, as one rule per field.
TEST_F(CustomerAccountsTest, RightsDecideTheColumnsOfEveryPage) {
    // The five switches, in the order of the bits that fill them.
    struct Case {
        bool cost, price, kdd, lsj, tax;
    };
    // The rule a column follows; the lambda expected() turns it into visible or hidden for one
    // combination.
    enum Need { Cost, Price, Both, Kddy, Lsj, Tax, Receipts };
    const struct {
        const char* grid;
        std::initializer_list<const char*> fields;
        Need need;
    } table[] = {
        {"cxGrid11", {"yfje", "sfje", "wfje", "yhje"}, Price},
        {"cxGrid11", {"hkje"}, Receipts},
        {"cxGrid11", {"ls_yf", "ls_bzf", "ls_yffs"}, Kddy},
        {"cxGrid12", {"gl_cbj", "gl_zcb"}, Cost},
        {"cxGrid12", {"gl_lsj"}, Lsj},
        {"cxGrid12", {"gl_dj", "zje"}, Price},
        {"cxGrid12", {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"}, Tax},
        {"cxGrid13", {"yfje"}, Price},
        {"cxGrid13", {"yf", "bzf", "ls_yffs"}, Kddy},
        {"cxGrid21", {"zje"}, Price},
        {"cxGrid21", {"je", "taxje"}, Tax},
        {"cxGrid22", {"gl_dj", "gl_zje"}, Price},
        {"cxGrid22", {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"}, Tax},
        {"cxGrid23", {"gl_cbj", "gl_zcb"}, Cost},
        {"cxGrid23", {"gl_dj", "gl_zje"}, Price},
        {"cxGrid23", {"gl_je", "gl_taxje"}, Tax},
        {"cxGrid23", {"lr", "lrl"}, Both},
        {"cxGrid61", {"xsje"}, Price},
        {"cxGrid61", {"je", "taxje"}, Tax},
        {"cxGrid61", {"xslr"}, Both},
        {"cxGrid62", {"xsje"}, Price},
        {"cxGrid62", {"je", "taxje"}, Tax},
        {"cxGrid62", {"xslr"}, Both},
        {"cxGrid63", {"xsje"}, Price},
        {"cxGrid63", {"je", "taxje"}, Tax},
        {"cxGrid63", {"xslr"}, Both},
        {"cxGrid64", {"xsje"}, Price},
        {"cxGrid64", {"je", "taxje"}, Tax},
        {"cxGrid64", {"xslr"}, Both},
        {"cxGrid631", {"xsje"}, Price},
        {"cxGrid631", {"xslr"}, Both},
        {"cxGrid632", {"gl_dj", "gl_zje"}, Price},
        {"cxGrid632", {"gl_je", "gl_taxje"}, Tax},
    };
    // Amounts that need no sale price right: the cost and the freight charges.
    const QStringList notSalePrices = {"gl_cbj", "gl_zcb", "ls_yf", "ls_bzf", "yf", "bzf"};
    QList<QueryPage*> pages = {f->Page1(), f->Page2()};
    for (int sub = 0; sub < 3; ++sub) pages << f->Page6(sub);
    // Five switches give 32 combinations, one bit each. For example bits = 5 is 1 + 4, so cost and
    // kdd are on while price, lsj and tax are off.
    for (int bits = 0; bits < 32; ++bits) {
        const Case c{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
        SCOPED_TRACE(QStringLiteral("cost %1 price %2 kddy %3 lsj %4 tax %5")
                         .arg(c.cost)
                         .arg(c.price)
                         .arg(c.kdd)
                         .arg(c.lsj)
                         .arg(c.tax)
                         .toStdString());
        RightShowCost = c.cost;
        RightShowSalePrice = c.price;
        ParamKddy = c.kdd ? QStringLiteral("1") : QStringLiteral("0");
        ParamLsj = c.lsj ? QStringLiteral("1") : QStringLiteral("0");
        ParamHs = c.tax ? QStringLiteral("1") : QStringLiteral("0");
        // The settings are globals the window does not watch; activating it makes it read them
        // again and apply them to the lists.
        f->FormActivate();
        // Retail price and tax need their own setting and the sale price right together, since
        // each would otherwise reveal a selling amount. With tax on and price off, for example,
        // the tax columns must stay hidden.
        auto expected = [&c](Need n) {
            switch (n) {
                case Cost:
                    return c.cost;
                case Price:
                    return c.price;
                case Both:
                    return c.cost && c.price;
                case Kddy:
                    return c.kdd;
                case Lsj:
                    return c.lsj && c.price;
                case Tax:
                    return c.tax && c.price;
                case Receipts:
                    return c.price;  // receipts are on in this fixture
            }
            return false;
        };
        for (const auto& row : table) {
            auto* g = f->findChild<DataGrid*>(QLatin1String(row.grid));
            ASSERT_TRUE(g) << row.grid;
            for (const char* field : row.fields) {
                // Checked before the visibility, so that a field missing from the grid fails as
                // missing and is not taken for a hidden column.
                ASSERT_TRUE(g->HasColumn(QLatin1String(field))) << row.grid << " " << field;
                EXPECT_EQ(g->ColumnVisible(QLatin1String(field)), expected(row.need))
                    << row.grid << " " << field;
            }
        }
        // No amount of any list shows without the sale price right but the cost and freight.
        if (!c.price)
            for (QueryPage* p : pages)
                for (int v = 0; v < p->ViewCount(); ++v)
                    for (const auto& [def, grid] : {std::pair{&p->View(v).master, p->MasterGrid(v)},
                                                    std::pair{&p->View(v).detail, p->DetailGrid(v)}})
                        for (const QueryColumn& col : def->columns) {
                            if (col.kind != QueryColumnKind::Amount || notSalePrices.contains(col.field))
                                continue;
                            EXPECT_FALSE(grid->ColumnVisible(col.field))
                                << def->gridName.toStdString() << " " << col.field.toStdString();
                        }
        for (const char* choice : {"rDjb", "rFyb"})
            EXPECT_EQ(f->Page1()->findChild<QWidget*>(QLatin1String(choice))->isVisibleTo(f), c.kdd)
                << choice;
        // A printout may carry costs as well as prices, so the button asks for both rights on each
        // page.
        for (QueryPage* p : pages) EXPECT_EQ(p->PrintButton()->isEnabled(), c.cost && c.price);
        // The charts offer amounts and margins on the same terms, else they draw the quantity.
        for (const char* name : {"comNr", "comNr61", "comNr62"}) {
            auto* values = f->findChild<QComboBox*>(QLatin1String(name));
            ASSERT_TRUE(values) << name;
            auto* items = qobject_cast<QStandardItemModel*>(values->model());
            // The choices are amount, quantity and margin in this order. Quantity is open to
            // everyone, so it is the one a chart can fall back on.
            EXPECT_EQ(items->item(0)->isEnabled(), c.price) << name;
            EXPECT_TRUE(items->item(1)->isEnabled()) << name;
            EXPECT_EQ(items->item(2)->isEnabled(), c.cost && c.price) << name;
            // If the amount or margin was selected when the price right goes, the selection must
            // move to the quantity; a disabled item left selected would go on drawing what is
            // hidden elsewhere.
            if (!c.price) {
                EXPECT_EQ(values->currentIndex(), 1) << name;
            }
        }
    }
}

// The lines under the lists take (height - 270) div 2 above 650 pixels and 240 up to it, the
// analyses' 30 less (210); each list of lines is its panel less 36.
TEST_F(CustomerAccountsTest, TheLinesFollowTheWindowsHeight) {
    const struct {
        int height, lines, analyses;
    } cases[] = {{800, 265, 235}, {651, 190, 160}, {650, 240, 210}, {620, 240, 210}};
    struct Panel {
        int tab, sub;
        QueryPage* page;
        bool analysis;
    };
    const Panel panels[] = {{0, 0, f->Page1(), false},
                            {1, 0, f->Page2(), false},
                            {2, 0, f->Page6(0), true},
                            {2, 1, f->Page6(1), true},
                            {2, 2, f->Page6(2), true}};
    for (const auto& c : cases) {
        for (const Panel& p : panels) {
            SCOPED_TRACE(
                QStringLiteral("height %1 page %2.%3").arg(c.height).arg(p.tab).arg(p.sub).toStdString());
            // The page is made current before the resize, because Qt lays out a hidden page only
            // when it is shown and its panel would keep the old height.
            f->cxPage->setCurrentIndex(p.tab);
            if (p.tab == 2) f->cxPage6->setCurrentIndex(p.sub);
            f->resize(1180, c.height);
            ProcessEvents();
            // Makes sure the window really took the height asked for; a minimum size could hold it
            // larger, and the figures below would then be compared with the wrong height.
            ASSERT_EQ(f->height(), c.height);
            DataGrid* lines = p.page->DetailGrid(0);
            const int want = p.analysis ? c.analyses : c.lines;
            // The parent is the whole panel and the grid inside it is 36 lower. At 800 that means
            // 265 and 229 for the lists, 235 and 199 for the analyses.
            EXPECT_EQ(lines->parentWidget()->height(), want);
            EXPECT_EQ(lines->height(), want - 36);
        }
    }
}

// The receipt comes first when receipts are on, then export, print and exit.
TEST_F(CustomerAccountsTest, TheReceiptButtonLeadsTheCommandsWhenReceiptsAreOn) {
    const struct {
        const char* zerocost;
        QStringList order;
    } cases[] = {{"1", {"销售收款", "导出", "打印", "退出"}}, {"0", {"导出", "打印", "退出"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zerocost);
        ParamZerocost = QLatin1String(c.zerocost);
        // The parameter is read again on activation, and the events are then processed so that the
        // buttons have their new places before x() is read.
        f->FormActivate();
        ProcessEvents();
        std::vector<QPushButton*> shown;
        for (const char* name : {"btn_Fukuan", "btnExport", "btnPrint", "btn_Exit1"}) {
            auto* b = f->Page1()->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_TRUE(b) << name;
            if (b->isVisible()) shown.push_back(b);
        }
        // Sorted by position on the screen, so the comparison tests what the operator sees and not
        // the order of the names above. Comparing x() is meaningful because the buttons share one
        // row.
        std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QStringList order;
        for (QPushButton* b : shown) order << b->text();
        EXPECT_EQ(order, c.order);
        // The document preview sits before them all.
        EXPECT_LT(f->Page1()->findChild<QPushButton*>(QStringLiteral("btn_ChaKan"))->x(), shown.front()->x());
    }
}

// Page 6 prints its tables, from the chart as from the table, and the inactive customers
// numbered, with the days in the heading and a total.
TEST_F(CustomerAccountsTest, TheAnalysesPrintTheirTablesAndTheNumberedInactiveCustomers) {
    fx::addCustomer(QStringLiteral("L"), QStringLiteral("客户L"));
    fx::addCustomer(QStringLiteral("M"), QStringLiteral("客户M"));
    fx::postSale(QStringLiteral("2024-02-14"), {{QStringLiteral("A"), 1, 10}},
                 {.party = QStringLiteral("L")});
    fx::postSale(QStringLiteral("2024-02-13"), {{QStringLiteral("A"), 2, 10}},
                 {.party = QStringLiteral("M")});
    const QString type = fx::text(QStringLiteral("select kt_name from jxc_khtype where kt_sn='1000'"));
    ASSERT_FALSE(type.isEmpty());
    // The customer keeps his type's name as the customer window stores it.
    Db().exec(QStringLiteral("update jxc_khxx set kt_name=?1 where kt_sn='1000'"), {type});
    f->cxPage->setCurrentIndex(2);
    const struct {
        int sub;
        QString group;
        QString row;
    } cases[] = {{0, QStringLiteral("客户类型"), type},
                 {1, QStringLiteral("地区"), QStringLiteral("无地区")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        f->cxPage6->setCurrentIndex(c.sub);
        QueryPage* p = f->Page6(c.sub);
        // K's 20 of A for 200 this month, bought at 4.
        const QString table = previewed([p] { p->PrintButton()->click(); });
        for (const QString& line :
             {QStringLiteral("按客户类型/地区统计"), QStringLiteral("查询日期：2024-03-01至2024-03-15"),
              c.group + QStringLiteral("\n消费数量\n消费金额\n消费毛利"),
              c.row + QStringLiteral("\n20.00\n200.00\n120.00"),
              QStringLiteral("合计\n20.00\n200.00\n120.00")})
            EXPECT_TRUE(table.contains(line)) << line.toStdString() << "\n" << table.toStdString();
        p->SetCurrentView(TF_WlzwKh::GraphView);
        p->Search();
        ASSERT_TRUE(p->PrintButton()->isVisible());
        // A chart exports nothing: its export button says so.
        EXPECT_FALSE(p->ExportButton()->isEnabled());
        // Printing from the chart has to give the very text printed from the table, so it is
        // compared with that earlier print.
        EXPECT_EQ(previewed([p] { p->PrintButton()->click(); }), table);
        p->SetCurrentView(TF_WlzwKh::TableView);
        EXPECT_TRUE(p->ExportButton()->isEnabled());
        // Nothing to print on an empty table.
        p->FromEdit()->setDate(QDate(2023, 1, 1));
        p->ToEdit()->setDate(QDate(2023, 1, 31));
        p->Search();
        ScriptedUi none;
        p->PrintButton()->click();
    }

    f->cxPage6->setCurrentIndex(2);
    // 29 days back from 15 March is 15 February, so both L (14 February) and M (13 February) are
    // listed; with 30 days L would drop out.
    f->tlsts->setValue(29);
    f->btnSearch63Click();
    const QString lost = previewed([this] { f->Page6(2)->PrintButton()->click(); });
    // The margins follow from the cost of 4: 1 x (10 - 4) = 6 for L and 2 x 6 = 12 for M, 18
    // together. The customers have no contact, phone or region, and empty cells leave no line in
    // the text, so the type follows the name directly.
    for (const QString& line :
         {QStringLiteral("客户流失分析"), QStringLiteral("最近29天没有发生业务往来的客户信息清单"),
          QStringLiteral(
              "序号\n客户名称\n联系人\n联系电话\n客户类型\n所属地区\n历史消费总数量\n历史消费总额\n"
              "历史毛利总金额"),
          QStringLiteral("1\n客户L\n") + type + QStringLiteral("\n1.00\n10.00\n6.00"),
          QStringLiteral("2\n客户M\n") + type + QStringLiteral("\n2.00\n20.00\n12.00"),
          QStringLiteral("合计\n3.00\n30.00\n18.00")})
        EXPECT_TRUE(lost.contains(line)) << line.toStdString() << "\n" << lost.toStdString();
    // The list has no period: none is printed.
    EXPECT_FALSE(lost.contains(QStringLiteral("查询日期"))) << lost.toStdString();
}

}  // namespace
