#pragma once

#include "common/clock.h"
#include "common/login_state.h"
#include "common/ui/window_registry.h"
#include "finance/register_finance_windows.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

// The clock at 2026-03-31, two decimals, no check on save, settling documents on, the
// finance windows registered; the customer 甲商行 (100002) and the supplier 乙食品 (200002).
class FinanceTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        SetFixedNow(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        ParamShdj = QStringLiteral("0");
        ParamZerocost = QStringLiteral("1");
        ParamBarunique = QStringLiteral("1");
        ParamShtc = QStringLiteral("0");
        ParamCs010 = QStringLiteral("0");
        ParamCs011 = QStringLiteral("0");
        fx::addCustomer(QStringLiteral("100002"), QStringLiteral("甲商行"));
        fx::addSupplier(QStringLiteral("200002"), QStringLiteral("乙食品"));
        fx::addGoods(QStringLiteral("G1"), QStringLiteral("挂面"));
        RegisterFinanceWindows();
    }
    void TearDown() override {
        ClearWindowRegistry();
        PostingTest::TearDown();
    }
};
