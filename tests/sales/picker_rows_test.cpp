// The sale and customer-return pickers open their lists with the searched columns and read
// the rest of each goods record as it shows: the rows are the kind's statement's, in its
// order, for every filter and setting.
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "sale_fixture.h"
#include "sales/sale_form.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"
#include "sales/sales_return_form.h"
#include "sales/sales_return_picker.h"
#include "support/big_shop.h"
#include "support/fixtures.h"
#include "support/portion_plans.h"
#include "support/same_rows.h"
#include "support/test_doc_host.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QRegularExpression>

#include <vector>

namespace {

// Beside A: B received into W2, C into the default warehouse, D never received, E disabled;
// A, B and C of equal sales rank. K1 bought A and C, K2 bought A.
class PickerRowsTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        for (const char* g : {"B", "C", "D", "E"}) fx::addGoods(g, QStringLiteral("商品") + g);
        fx::addWarehouse("W2");
        fx::addCustomer("K1");
        fx::addCustomer("K2");
        fx::postPurchase("2024-03-02", {{"B", 5, 3}}, {.warehouse = "W2"});
        fx::postPurchase("2024-03-02", {{"C", 8, 2}, {"E", 1, 1}});
        fx::postSale("2024-03-05", {{"A", 2, 10}, {"C", 1, 5}}, {.party = "K1"});
        fx::postSale("2024-03-06", {{"A", 1, 10}}, {.party = "K2"});
        Db().exec("update jxc_goods set g_xspl=3 where g_sn in ('A','B','C')");
        Db().exec("update jxc_goods set g_jy=1 where g_sn='E'");
    }

    // The rows the window's picker lists for customer K1, with its two filters as given.
    template <class Window, class Picker>
    static QStringList listed(Window* f, const char* pickerClass, bool byWarehouse, bool byParty) {
        f->show();
        f->btnSeleGhsClick();
        EXPECT_TRUE(f->ghsGrid->Locate(QStringLiteral("kh_sn"), QStringLiteral("K1")));
        f->btnGhsOKClick();
        QStringList rows;
        ScriptedUi ui;
        ui.Drive(QString::fromLatin1(pickerClass), [&](QDialog& d) {
            auto& p = static_cast<Picker&>(d);
            p.chkCk->setChecked(byWarehouse);
            p.chkGhs->setChecked(byParty);
            p.LoadGoods();
            rows = RowsOf(*p.cxGridView->Query());
            p.reject();
        });
        f->btnAddOldClick();
        return rows;
    }
};

TEST_F(PickerRowsTest, SalePickerListsItsStatementsRowsWithEachFilterAndStockSetting) {
    for (const char* stock : {"0", "1"}) {
        ParamKc = QString::fromLatin1(stock);
        for (const bool byWarehouse : {false, true})
            for (const bool byCustomer : {false, true}) {
                const QString former =
                    QStringLiteral("select * from (%1) g order by g.g_xspl desc,g.id")
                        .arg(SalePickerGoodsSql(fx::kWarehouse, "K1", byWarehouse, byCustomer));
                const QStringList rows = listed<TF_Spxs, TF_Spxs_Add>(Form(F_Spxs), "TF_Spxs_Add", byWarehouse, byCustomer);
                EXPECT_EQ(RowsDiffer(RowsOf(former), rows), "")
                    << "stock " << stock << " warehouse " << byWarehouse << " customer " << byCustomer;
                EXPECT_GT(rows.size(), 1);
            }
    }
}

TEST_F(PickerRowsTest, CustomerReturnPickerListsItsStatementsRowsWithAndWithoutTheSalesFilter) {
    for (const char* bought : {"0", "1"}) {
        ParamXt = QString::fromLatin1(bought);
        const QString former = QStringLiteral("select * from (%1) g order by g.g_xspl desc,g.id")
                                   .arg(ReturnPickerGoodsSql(fx::kWarehouse, "K1"));
        const QStringList rows = listed<TF_Xsth, TF_Xsth_Add>(Form(F_Xsth), "TF_Xsth_Add", false, false);
        EXPECT_EQ(RowsDiffer(RowsOf(former), rows), "") << "bought " << bought;
        EXPECT_GT(rows.size(), 1);
    }
}

// A busy shop: the return picker of a customer lists the goods on his checked sales from the
// document's warehouse that have a stock row there, in the order of sales, once opened and after
// every key typed. The walk-in customer bought most goods on the till; others a few.
TEST_F(PickerRowsTest, ReturnPickerListsTheGoodsOfTheCustomersSalesWhenOpenedAndTyped) {
    ParamXt = QStringLiteral("1");
    FillBigShop(BigShopShape::ofSize(0.01));
    const QString warehouse = BigShopWarehouse(0);
    const QString fewSales = db::ValueToText(
        Db().scalar(QStringLiteral("select kh_sn from jxc_lsxsd where kh_sn<>?1 and ck_sn=?2 group by kh_sn "
                                   "order by count(*) desc limit 1"),
                    {BigShopCustomer(0), warehouse}));
    const QStringList fields = {QStringLiteral("g_name"), QStringLiteral("g_jm"),   QStringLiteral("g_sn"),
                                QStringLiteral("g_sptm"), QStringLiteral("gg_name"), QStringLiteral("color_name")};
    for (const QString& customer : {BigShopCustomer(0), fewSales}) {
        SCOPED_TRACE(customer.toStdString());
        // Each goods item once per stock row, in the order of sales, then of goods and stock row.
        db::Query expected(&Db());
        expected.Open(QStringLiteral(
                          "select a.g_sn,d.kc_sl,%1 from jxc_goods a join jxc_kcsp d on a.g_sn=d.g_sn and "
                          "d.ck_sn=%2 where a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn in (select x.g_sn from "
                          "jxc_lsxssp x join jxc_lsxsd y on x.gl_djh=y.gl_djh where y.ls_status=1 and y.kh_sn=%3 "
                          "and y.ck_sn=%2) order by a.g_xspl desc,a.id,d.id")
                          .arg(QStringList(fields).replaceInStrings(QRegularExpression("^"), "a.").join(','),
                               SqlQuote(warehouse), SqlQuote(customer)));
        TestDocHost host(CustomerReturnKind(), QStringLiteral("XT24123190001"), QDate(2024, 12, 31));
        host.warehouse = warehouse;
        host.party = customer;
        TF_Xsth_Add* picker = Form(F_Xsth_Add);
        picker->FormActivate();
        DataGrid* list = picker->cxGridView;
        EXPECT_TRUE(list->Query()->Deferred());
        for (const QString typed : {"", "S", "SP", "SP1", "SP12", "SP123", "SP12", ""}) {
            SCOPED_TRACE(typed.toStdString());
            picker->tkey->setText(typed);
            if (picker->searchesOnEnter()) picker->hcjSx();
            QStringList want, got;
            for (expected.First(); !expected.Eof(); expected.Next()) {
                bool found = typed.isEmpty();
                for (const QString& f : fields)
                    found = found || expected.FieldByName(f).AsString().contains(typed, Qt::CaseInsensitive);
                if (found)
                    want << expected.FieldByName("g_sn").AsString() + '|' + expected.FieldByName("kc_sl").AsString();
            }
            for (int r : list->Rows()) got << list->Text(r, "g_sn") + '|' + list->Text(r, "kc_sl");
            EXPECT_EQ(RowsDiffer(want, got), "");
            if (typed.isEmpty()) {
                EXPECT_GT(want.size(), customer == BigShopCustomer(0) ? 500 : 5);
            }
        }
    }
}

// A busy shop with planner statistics: the walk-in customer's return picker reads its portions
// along the goods' index, and finds whether the customer bought a goods item from the indexes of
// the sale lines and documents alone, without their rows (a portion otherwise touches pages of
// both tables all over, and a step slows wherever they are not in memory).
TEST_F(PickerRowsTest, TheWalkInReturnPickerSeeksAndFindsTheSalesFromIndexesAlone) {
    ParamXt = QStringLiteral("1");
    FillBigShop(BigShopShape::ofSize(0.01));
    Db().exec(QStringLiteral("analyze"));
    QStringList portions;
    std::vector<QVariantList> values;
    {
        PortionTrace trace;
        TestDocHost host(CustomerReturnKind(), QStringLiteral("XT24123190001"), QDate(2024, 12, 31));
        host.warehouse = BigShopWarehouse(0);
        host.party = BigShopCustomer(0);
        TF_Xsth_Add* picker = Form(F_Xsth_Add);
        picker->FormActivate();
        db::Query& q = *picker->cxGridView->Query();
        ASSERT_TRUE(q.Deferred());
        while (q.ReadMore()) {
        }
        EXPECT_GT(q.RecordCount(), 500);
        portions = trace.portions;
        values = trace.values;
    }
    ASSERT_FALSE(portions.isEmpty());
    for (int i = 0; i < portions.size(); ++i) {
        SCOPED_TRACE(portions[i].toStdString());
        EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString());
        if (TestsRunOnServer()) continue;
        QStringList plan;
        db::Statement st(Db(), QStringLiteral("explain query plan ") + portions[i]);
        while (st.step()) plan << st.value(3).toString();
        for (const char* table : {"x", "y"})
            EXPECT_TRUE(plan.filter(QRegularExpression(QStringLiteral("SEARCH %1 USING COVERING INDEX").arg(table)))
                            .size() > 0)
                << table << ":\n" << plan.join('\n').toStdString();
    }
}

// A shop that keeps its goods in one class: the class page reads them in portions along the
// rank's index as the flat list does, with and without the planner's statistics; found by the
// class's index, every portion sorted the class's unread goods again.
TEST_F(PickerRowsTest, AClassHoldingMostGoodsIsReadAlongTheRankWithAndWithoutStatistics) {
    // The server's planner weighs an index against the table's size, and its first portion is
    // longer: a shop of some size.
    FillBigShop(BigShopShape::ofSize(TestsRunOnServer() ? 0.1 : 0.01));
    TestDocHost host(SaleKind(), QStringLiteral("XS24123190001"), QDate(2024, 12, 31));
    host.warehouse = BigShopWarehouse(0);
    for (bool statistics : {false, true}) {
        if (TestsRunOnServer() && !statistics) continue;
        SCOPED_TRACE(statistics ? "with statistics" : "without");
        if (statistics) Db().exec(QStringLiteral("analyze"));
        TF_Spxs_Add* picker = Form(F_Spxs_Add);
        picker->FormActivate();
        Db().exec(QStringLiteral("update jxc_goods set gc_sn=?1"),
                  {GoodsClassTree::CodeOf(picker->DBTreeView->currentItem())});
        QStringList portions;
        std::vector<QVariantList> values;
        int rows = 0;
        {
            PortionTrace trace;
            picker->cxPage->setCurrentWidget(picker->cxTab2);
            db::Query& q = *picker->cxGridGoods2View->Query();
            ASSERT_TRUE(q.Deferred());
            while (q.ReadMore()) {
            }
            rows = q.RecordCount();
            portions = trace.portions;
            values = trace.values;
        }
        EXPECT_GT(rows, 500);
        ASSERT_GE(portions.size(), 2) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i) {
            SCOPED_TRACE(portions[i].toStdString());
            EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString());
        }
        picker->cxPage->setCurrentWidget(picker->cxTab1);
    }
}

}  // namespace
