// The sale and customer-return pickers open their lists with the searched columns and read
// the rest of each goods record as it shows: the rows are the kind's statement's, in its
// order, for every filter and setting.
#include "common/ui/data_grid.h"
#include "sale_fixture.h"
#include "sales/sale_form.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"
#include "sales/sales_return_form.h"
#include "sales/sales_return_picker.h"
#include "support/same_rows.h"

#include <QCheckBox>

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

}  // namespace
