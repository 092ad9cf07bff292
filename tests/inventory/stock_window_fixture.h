#pragma once

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "inventory/register_inventory_windows.h"
#include "posting/posting_rows.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QStringList>

// Warehouses W1 and W2 and goods T01 (main unit 个, the case 箱 of 6 with barcode T01X and
// sale price 45): 50 received into W1 on 2024-03-01 at 3.20 from the batch of 2024-02-10,
// 10 into W2 on 2024-03-02 at 4.00. Auxiliary units on, documents checked on save, transfer
// prices at cost; the inventory windows registered.
class StockWindowTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamFzdw = QStringLiteral("True");
        ParamShdj = QStringLiteral("True");
        ParamDbdj = QStringLiteral("0");
        ParamCgyh = QStringLiteral("0");
        ParamBcqdy = QStringLiteral("0");
        ParamTmzdsc = QStringLiteral("0");
        RightShowCost = true;
        RightChangeDocDate = true;
        RegisterInventoryWindows();
        fx::addWarehouse(QStringLiteral("W1"), QStringLiteral("一号仓"));
        fx::addWarehouse(QStringLiteral("W2"), QStringLiteral("二号仓"));
        fx::addGoods(QStringLiteral("T01"), QStringLiteral("商品T01"));
        InsertRow(QStringLiteral("jxc_goodsdw"), {{"g_sn", "T01"},
                                                  {"dw_name", QStringLiteral("箱")},
                                                  {"g_sptm", "T01X"},
                                                  {"g_zhxs", 6},
                                                  {"g_jj", 0},
                                                  {"g_sj", 45}});
        fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("T01"), 50, 3.20, QStringLiteral("2024-02-10")}},
                         {.warehouse = QStringLiteral("W1")});
        fx::postPurchase(QStringLiteral("2024-03-02"), {{QStringLiteral("T01"), 10, 4.00}},
                         {.warehouse = QStringLiteral("W2")});
    }
    void TearDown() override {
        FreeForms();
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        CallerTag.clear();
        PostingTest::TearDown();
    }

    // The rows of a select, each row's columns as the program reads them joined with "/".
    static QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        db::Statement s(Db(), sql);
        s.bindAll(params);
        while (s.step()) {
            QStringList cells;
            for (int c = 0; c < s.columnCount(); ++c) cells << db::ValueToText(s.value(c));
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
};
