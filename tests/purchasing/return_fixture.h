#pragma once

#include "purchase_test_support.h"
#include "receipt_fixture.h"

#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_return_form.h"

#include <QLineEdit>

// Goods C (main unit 个, the box 盒 of 6 at 27.00) bought twice from supplier S into
// warehouse W and paid in full: the batch of 2026-02-01 holds 12 (the older batch row), the
// one of 2026-01-20 holds 6. Returns only of the supplier's goods, no negative stock, no tax.
class ReturnTest : public ReceiptWindowTest {
protected:
    static inline const QString kS = QStringLiteral("200001");
    static inline const QString kW = QStringLiteral("200001");

    void SetUp() override {
        ReceiptWindowTest::SetUp();
        ParamCt = QStringLiteral("1");
        ParamKc = QStringLiteral("0");
        ParamTax = QStringLiteral("0");
        ParamTmzdsc = QStringLiteral("0");
        fx::addSupplier(kS, QStringLiteral("供货商S"));
        fx::addWarehouse(kW, QStringLiteral("仓库W"));
        fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
        Db().exec(
            QStringLiteral("update jxc_goods set dw_name='个',g_jj=4.5,g_sptm='6901003' where g_sn='C'"));
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm,g_jj,g_pjjj,g_scjj) values "
                           "('C','盒',6,'6901006',27,0,0)"));
        firstReceipt = fx::postPurchase(QStringLiteral("2026-02-10"),
                                        {{QStringLiteral("C"), 12, 4.5, QStringLiteral("2026-02-01")}},
                                        {.party = kS, .warehouse = kW});
        fx::postPurchase(QStringLiteral("2026-02-12"),
                         {{QStringLiteral("C"), 6, 4.5, QStringLiteral("2026-01-20")}},
                         {.party = kS, .warehouse = kW});
    }

    // The return window as the main window opens it, with supplier S and warehouse W chosen.
    TF_Cgth* open() {
        TF_Cgth* f = Form(F_Cgth);
        f->show();  // activates it
        f->btnSeleGhsClick();
        f->ghsGrid->Locate(QStringLiteral("ghs_sn"), kS);
        f->btnGhsOKClick();
        f->comCk->SelectCode(kW);
        return f;
    }

    QString firstReceipt;
};
