#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "purchasing/register_purchasing_windows.h"
#include "support/fixtures.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDateTime>

// A fresh database on 2026-03-05 with two goods: A (barcode 6901001, preset purchase price
// 6.00) and B with the auxiliary unit 箱 of 10 (barcode 6901010, 55.00 a box); amounts with
// two decimals, preset purchase prices, auxiliary units on, no goods-receipt stage, the paid
// amount following the due amount, differences on a discount line, no check on save.
class ReceiptTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamCgdj = QStringLiteral("2");
        ParamFzdw = QStringLiteral("True");
        ParamSprk = QStringLiteral("0");
        ParamCgje = QStringLiteral("0");
        ParamXsjgts = QStringLiteral("1");
        ParamShdj = QStringLiteral("0");
        ParamDjzddy = QStringLiteral("0");
        ParamKc = QStringLiteral("True");
        RightShowCost = true;
        fx::addGoods(QStringLiteral("A"), QStringLiteral("商品A"));
        fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
        Db().exec(QStringLiteral("update jxc_goods set g_sptm='6901001',g_jj=6,dw_name='个' where g_sn='A'"));
        Db().exec(QStringLiteral("update jxc_goods set g_sptm='6901002',g_jj=5.5,dw_name='个' where g_sn='B'"));
        Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm,g_jj,g_pjjj,g_scjj) values "
                                 "('B','箱',10,'6901010',55,0,0)"));
    }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }
};

// The same with the purchasing windows registered, as the program has them.
class ReceiptWindowTest : public ReceiptTest {
protected:
    void SetUp() override {
        ReceiptTest::SetUp();
        RegisterPurchasingWindows();
    }
    void TearDown() override {
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        ReceiptTest::TearDown();
    }
};
