#pragma once

#include "sale_fixture.h"

// Customer K of type 1002 with level prices on, tax 6 %; goods B at 8 (level 7.2), bought
// at 5, shelf life 0, the bag 袋 of 6 at 45 (level 42); 30 of B bought at 5.
class SalesOrderTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        ParamTax = QStringLiteral("6");
        ParamCs013 = QStringLiteral("1");
        ParamCs008 = QStringLiteral("1");
        ParamJhzk = QStringLiteral("0");
        ParamZdzk = QStringLiteral("0");
        RightChangeDocDate = true;
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("K"));
        Db().exec(QStringLiteral("update jxc_khxx set kt_sn='1002' where kh_sn='K'"));
        fx::addGoods(QStringLiteral("B"), QStringLiteral("B"));
        Db().exec(QStringLiteral(
            "update jxc_goods set g_sj=8,g_sj2=7.2,g_jj=5,g_bzq=0,g_sptm='690B' where g_sn='B'"));
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm,g_sj,g_sj2,g_lsj) values "
                           "('B','袋',6,'690B6',45,42,50)"));
        fx::postPurchase(QStringLiteral("2024-03-02"),
                         {{QStringLiteral("B"), 30, 5, QStringLiteral("2024-02-01")}});
    }
};
