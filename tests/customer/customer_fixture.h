#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/window_registry.h"
#include "customer/register_customer_windows.h"
#include "documents/doc_host.h"
#include "support/fixtures.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDateTime>

// A fresh database on 2026-05-04 10:00 with goods G (sale price 20): 20 of G bought on
// 2026-05-01 at 12.50 from the batch of 2026-01-15; customer 乙公司 (100002). Amounts and
// quantities at two decimals, no negative stock, no check on save, a sale's difference on
// its discount line.
class CustomerTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamKc = QStringLiteral("0");
        ParamShdj = QStringLiteral("0");
        ParamXsjgts = QStringLiteral("1");
        ParamTmzdsc = QStringLiteral("0");
        ParamDjrq = QStringLiteral("0");
        ParamDjzddy = QStringLiteral("0");
        ParamSpck = QStringLiteral("0");
        ParamCs009 = QStringLiteral("False");
        RightShowCost = true;
        RightShowSalePrice = true;
        fx::addGoods(QStringLiteral("G"), QStringLiteral("商品G"));
        Db().exec(QStringLiteral("update jxc_goods set g_sj=20,g_lsj=25 where g_sn='G'"));
        fx::addCustomer(QStringLiteral("100002"), QStringLiteral("乙公司"));
        fx::postPurchase(QStringLiteral("2026-05-01"), {{QStringLiteral("G"), 20, 12.5, QStringLiteral("2026-01-15")}});
        SetFixedNow(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }
};

// The same with the customer windows registered, as the program has them.
class CustomerWindowTest : public CustomerTest {
protected:
    void SetUp() override {
        CustomerTest::SetUp();
        RegisterCustomerWindows();
    }
    void TearDown() override {
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        CustomerTest::TearDown();
    }
};
