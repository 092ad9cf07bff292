#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "finance/register_cash_windows.h"
#include "masterdata/register_partner_windows.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// A database made on 2026-04-01 (the seeded accounts 现金, 工行帐号 and 建行帐号 open at 0
// that day), the clock at 2026-04-30, no check on save, the report templates in place.
class CashTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2026, 4, 30), QTime(10, 0)));
        Db().exec(QStringLiteral("update jxc_xjyh set xj_rq='2026-04-01' where xj_dlx='期初金额'"));
        ParamShdj = QStringLiteral("0");
        ParamBcqdy = QStringLiteral("0");
        AmountDecimals = 2;
        CompanyShortName.clear();
        RegisterCashWindows();
        RegisterPartnerWindows();
        QDir().mkpath(dir() + QStringLiteral("report"));
        const QString from = QStringLiteral(SOURCE_DIR) + QStringLiteral("/resources/report/");
        for (const QString& f : QDir(from).entryList({QStringLiteral("*.fr3")}))
            QFile::copy(from + f, dir() + QStringLiteral("report/") + f);
    }

    // The running balances of an account's checked rows, in ledger order.
    static QString balances(const QString& account) {
        return RowsText(QStringLiteral("select xj_ljje from jxc_xjyh where xj_chk='1' and xj_kmmc=%1 order by "
                                       "xj_rq,id")
                            .arg(SqlQuote(account)));
    }
    static QString value(const QString& sql) { return GetSqlValue(sql); }
};
