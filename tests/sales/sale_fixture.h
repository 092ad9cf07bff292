#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "masterdata/register_partner_windows.h"
#include "sales/register_sales_windows.h"
#include "support/fixtures.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDateTime>

// A fresh database on 2024-03-15 with goods A: sale price 10, purchase price 4, shelf life
// 0, the box 箱 of 12 (barcode 6900012, 110 a box); 50 of A bought at 4 with the batch of
// 2024-01-10. Amounts at two decimals, tax 13 %, auxiliary units, discounts, differences
// on a discount line, a minimum discount of 0.8, no negative stock, the received amount
// following the due amount, no check on save.
class SaleTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamKc = QStringLiteral("0");
        ParamXsdj = QStringLiteral("0");
        ParamXsje = QStringLiteral("0");
        ParamShdj = QStringLiteral("0");
        ParamTax = QStringLiteral("13");
        ParamFzdw = QStringLiteral("1");
        ParamJhzk = QStringLiteral("1");
        ParamXsjgts = QStringLiteral("1");
        ParamZdzk = QStringLiteral("0.8");
        ParamSpck = QStringLiteral("0");
        ParamDjzddy = QStringLiteral("0");
        ParamDjrq = QStringLiteral("0");
        ParamHs = QStringLiteral("1");
        ParamXgdj = QStringLiteral("1");
        ParamTmzdsc = QStringLiteral("0");
        RightShowCost = true;
        RightShowSalePrice = true;
        fx::addGoods(QStringLiteral("A"), QStringLiteral("商品A"));
        Db().exec(QStringLiteral("update jxc_goods set g_sj=10,g_jj=4,g_bzq=0,g_lsj=12 where g_sn='A'"));
        Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm,g_sj,g_lsj) values "
                                 "('A','箱',12,'6900012',110,130)"));
        fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("A"), 50, 4, QStringLiteral("2024-01-10")}});
    }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }
};

// The same with the sales and customer windows registered, as the program has them.
class SaleWindowTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        RegisterSalesWindows();
        RegisterPartnerWindows();
    }
    void TearDown() override {
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        SaleTest::TearDown();
    }
};
