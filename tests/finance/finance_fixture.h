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
    // A party ledger row as a posting writes it, with its handler and its kind from the number.
    static qint64 ledgerRow(const QString& party, const QString& type, const QString& date, double due, double paid,
                            double opening = 0, const QString& number = {},
                            const QString& handler = QStringLiteral("100001")) {
        const qint64 id = fx::addPartyRow(party, type, date, due, paid, opening, number);
        Db().exec(QStringLiteral("update jxc_ysyfk set u_sn=?1,k_djlx=?2,k_djtxt=?3 where id=?4"),
                  {handler, number.left(2), number.isEmpty() ? QStringLiteral("期初") : number.left(2), id});
        return id;
    }
    void TearDown() override {
        ClearWindowRegistry();
        PostingTest::TearDown();
    }
};
