// The purchase return's goods picker and line editor: which goods may go back, the batch a
// line is taken from and the stock its quantity is held against.
#include "return_fixture.h"

#include "documents/goods_picker.h"
#include "documents/line_editor.h"
#include "purchasing/purchase_goods_picker.h"
#include "support/test_doc_host.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

const QString kNumber = QStringLiteral("CT26030510001");

class ReturnLinesTest : public ReturnTest {
protected:
    void SetUp() override {
        ReturnTest::SetUp();
        host = std::make_unique<TestDocHost>(PurchaseReturnKind(), kNumber, QDate(2026, 3, 5));
        host->warehouse = kW;
        host->party = kS;
        DocKind = QStringLiteral("cgth");
    }
    void TearDown() override {
        FreeForms();
        host.reset();
        ReturnTest::TearDown();
    }

    GoodsPicker* openPicker() {
        GoodsPicker* p = Form(F_Cgth_Add);
        p->FormActivate();
        return p;
    }
    static QStringList listed(GoodsPicker* p) {
        QStringList rows;
        for (int r : p->cxGridView->Rows())
            rows << p->cxGridView->Text(r, QStringLiteral("g_sn")) + "/" +
                        p->cxGridView->Text(r, QStringLiteral("kc_sl"));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::unique_ptr<TestDocHost> host;
};

TEST_F(ReturnLinesTest, ThePickerListsBySupplierOnlyAndNegativeStock) {
    const QString s2 = QStringLiteral("200002");
    const QString w2 = QStringLiteral("200003");
    fx::addSupplier(s2, QStringLiteral("供货商T"));
    fx::addWarehouse(w2, QStringLiteral("仓库V"));
    for (const char* g : {"D", "E", "F"}) fx::addGoods(QString::fromLatin1(g));
    // D bought from another supplier into W; F from S into another warehouse; E never bought.
    fx::postPurchase(QStringLiteral("2026-02-15"), {{QStringLiteral("D"), 5, 2}},
                     {.party = s2, .warehouse = kW});
    fx::postPurchase(QStringLiteral("2026-02-15"), {{QStringLiteral("F"), 4, 2}},
                     {.party = kS, .warehouse = w2});
    const struct {
        const char* ct;
        const char* kc;
        QStringList goods;
    } cases[] = {
        {"1", "0", {"C/18"}},
        {"", "0", {"C/18"}},  // an empty switch counts as on
        {"1", "True", {"C/18", "F/0"}},
        {"0", "0", {"C/18", "D/5"}},
        {"False", "True", {"A/0", "B/0", "C/18", "D/5", "E/0", "F/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ct) + " " + c.kc);
        ParamCt = QString::fromLatin1(c.ct);
        ParamKc = QString::fromLatin1(c.kc);
        GoodsPicker* p = openPicker();
        EXPECT_EQ(listed(p), c.goods);
        EXPECT_FALSE(p->chkGhs->isVisibleTo(p));
        EXPECT_FALSE(p->btnAdd->isVisibleTo(p));
    }
}

TEST_F(ReturnLinesTest, AQuickAddTakesTheOldestBatchAndAGoodsItemOutOfStockIsAskedFor) {
    fx::addGoods(QStringLiteral("F"));
    fx::postPurchase(QStringLiteral("2026-02-15"), {{QStringLiteral("F"), 4, 2}},
                     {.party = kS, .warehouse = fx::kWarehouse});
    ParamTmzdsc = QStringLiteral("1");
    ParamKc = QStringLiteral("True");
    GoodsPicker* p = openPicker();
    ASSERT_EQ(listed(p), (QStringList{"C/18", "F/0"}));
    p->cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("C"));
    p->goodsDblClick();
    p->goodsDblClick();  // each double click one more line
    EXPECT_EQ(RowTexts("select g_sn,ts_sl,ts_zsl,ts_dj,ts_zje,dw_name,t_scrq from jxc_tempspxf2 order by id"),
              (QStringList{"C/1/1/4.5/4.5/个/2026-01-20", "C/1/1/4.5/4.5/个/2026-01-20"}));

    p->cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("F"));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"), true);
        p->goodsDblClick();
    }
    EXPECT_EQ(Str("select t_scrq from jxc_tempspxf2 where g_sn='F'"), QString());
    ParamKc = QStringLiteral("0");
    ScriptedUi ui;
    p->goodsDblClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("库存数量小于退货数量，不能退货！"));
    EXPECT_EQ(Num("select count(*) from jxc_tempspxf2 where g_sn='F'"), 1);
}

TEST_F(ReturnLinesTest, AnEntryLineIsHeldAgainstItsOwnBatchOrElseTheWarehouseStock) {
    const struct {
        const char* batch;
        const char* stock;     // 当前库存 shown
        const char* qtyAfter;  // th_zsl after asking for 3 boxes
        const char* message;
    } cases[] = {
        {"2026-02-01", "12", "12", "库存数量小于退货数量，不能退货！"},
        {"2025-12-31", "18", "18", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        Db().exec(QStringLiteral("delete from jxc_thsp"));
        Db().exec(QStringLiteral(
                      "insert into jxc_thsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_taxdj,th_dzl,th_tax,th_zje,"
                      "dw_name,t_scrq,a_name) values (?1,'C',2,12,27,27,1,0,54,'盒',?2,'admin')"),
                  {kNumber, QString::fromLatin1(c.batch)});
        host->OpenEntryLines(kNumber);
        DialogMode = QStringLiteral("cgth");
        SelectedKey = QStringLiteral("C");
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Cgth_Sele"), [&](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("gkc")), QString::fromLatin1(c.stock));
            EXPECT_EQ(Text(&d, QStringLiteral("comDw")), QStringLiteral("盒"));
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("3"));
            Click(&d, QStringLiteral("btnOK"));
        });
        ShowModalForm(WindowInstance(QStringLiteral("TF_Cgth_Sele")));
        EXPECT_EQ(ui.Texts().join(QString()), QString::fromUtf8(c.message));
        EXPECT_EQ(Str("select th_zsl from jxc_thsp"), QString::fromLatin1(c.qtyAfter));
    }
    // A quantity of nothing is never taken.
    DialogMode = QStringLiteral("cgth");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgth_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(WindowInstance(QStringLiteral("TF_Cgth_Sele")));
    EXPECT_EQ(ui.LastText(), QStringLiteral("退货数量不能为0或负数！"));
    EXPECT_EQ(Str("select th_zsl from jxc_thsp"), QStringLiteral("18"));
}

}  // namespace
