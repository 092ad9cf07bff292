// The purchase return's goods picker and line editor: which goods may go back, the batch a
// line is taken from and the stock its quantity is held against.
#include "return_fixture.h"

#include "documents/goods_picker.h"
#include "documents/line_editor.h"
#include "purchasing/purchase_goods_picker.h"
#include "platform/db/query.h"
#include "support/same_rows.h"
#include "support/test_doc_host.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// Drives the goods picker and the line editor of a purchase return, with a test document host in
// place of the return window. The tests stock goods by posting purchases, set the global switches,
// open a form and then check its grid or read the stored lines back with SQL. ParamCt and ParamKc
// together decide which goods are listed, and ParamKc also decides what happens when a quick add
// exceeds the stock. A changed switch reaches the list only through a new openPicker call, so the
// tests set both beforehand.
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
    // Teardown runs in the reverse order of SetUp: the forms go first, then the host, and last the
    // base fixture, which clears the active host and the window registry.
    void TearDown() override {
        FreeForms();
        host.reset();
        ReturnTest::TearDown();
    }

    // FormActivate is called directly, so each call fills the list again under the switches as
    // they stand at that moment.
    GoodsPicker* openPicker() {
        GoodsPicker* p = Form(F_Cgth_Add);
        p->FormActivate();
        return p;
    }
    // Gives each grid row as goods id and stock, such as "C/18". The rows are sorted as text, so a
    // comparison checks which goods are listed and not their order.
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
    // With ct on and kc off only C passes: D came from another supplier and W holds no F. Allowing
    // negative stock adds F at 0, because S did supply it, though into another warehouse. With ct
    // off the supplier no longer matters, so D appears with its 5.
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
        // isVisibleTo tells whether the control would show once the picker does, so the check also
        // holds while the picker itself is hidden.
        EXPECT_FALSE(p->chkGhs->isVisibleTo(p));
        EXPECT_FALSE(p->btnAdd->isVisibleTo(p));
    }
}

// The oldest batch is the one with the earliest date, not the first row stored: 2026-01-20 was
// posted after 2026-02-01 and is still the one taken.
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
        // This block ends the first scripted answers before the second ScriptedUi below is
        // created, so the "yes" given here cannot answer the later message.
        ScriptedUi ui;
        ui.Answer(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"), true);
        p->goodsDblClick();
    }
    // W has no batch of F to take from, so the line accepted by the confirmation carries no batch
    // date.
    EXPECT_EQ(Str("select t_scrq from jxc_tempspxf2 where g_sn='F'"), QString());
    // The picker stays open here: the switch is read at the double click, which now refuses
    // outright, and the count stays at the one line confirmed before.
    ParamKc = QStringLiteral("0");
    ScriptedUi ui;
    p->goodsDblClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("库存数量小于退货数量，不能退货！"));
    EXPECT_EQ(Num("select count(*) from jxc_tempspxf2 where g_sn='F'"), 1);
}

// Three boxes of 6 are 18 pieces. The batch of 2026-02-01 holds 12, so the change is refused and
// the line keeps its 12. No batch is dated 2025-12-31, so the warehouse total of 12 + 6 = 18
// applies and exactly covers the request.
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
        // The checks read th_zsl without a where clause, so the table must hold just the line of
        // the current case.
        Db().exec(QStringLiteral("delete from jxc_thsp"));
        // The line starts as 2 boxes: 12 pieces, at 27 a box, 54 in all.
        Db().exec(QStringLiteral(
                      "insert into jxc_thsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_taxdj,th_dzl,th_tax,th_zje,"
                      "dw_name,t_scrq,a_name) values (?1,'C',2,12,27,27,1,0,54,'盒',?2,'admin')"),
                  {kNumber, QString::fromLatin1(c.batch)});
        host->OpenEntryLines(kNumber);
        DialogMode = QStringLiteral("cgth");
        SelectedKey = QStringLiteral("C");
        ScriptedUi ui;
        // The handler is registered before ShowModalForm, since the dialog has to be filled in and
        // confirmed while that call is running.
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
    // This works on the line left by the last case, so the 18 read at the end shows that the
    // refused zero changed nothing.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgth_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("0"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(WindowInstance(QStringLiteral("TF_Cgth_Sele")));
    EXPECT_EQ(ui.LastText(), QStringLiteral("退货数量不能为0或负数！"));
    EXPECT_EQ(Str("select th_zsl from jxc_thsp"), QStringLiteral("18"));
}

// The list opens with the searched columns and reads the rest as rows show: the rows and
// values the former statement gave (with the stock row's id), by rank and then goods id, for
// each setting.
TEST_F(ReturnLinesTest, ThePickerReadInPartsListsTheFormerStatementsRows) {
    const QString s2 = QStringLiteral("200002");
    fx::addSupplier(s2, QStringLiteral("供货商T"));
    for (const char* g : {"D", "E", "F"}) fx::addGoods(QString::fromLatin1(g));
    fx::postPurchase(QStringLiteral("2026-02-15"), {{QStringLiteral("D"), 5, 2}}, {.party = s2, .warehouse = kW});
    fx::postPurchase(QStringLiteral("2026-02-15"), {{QStringLiteral("F"), 4, 2}, {QStringLiteral("E"), 1, 3}},
                     {.party = kS, .warehouse = kW});
    // Equal ranks for D, E and F, C above them.
    Db().exec(QStringLiteral("update jxc_goods set g_cgpl=case when g_sn='C' then 9 else 2 end"));
    // A receipt's line naming its goods in other letters: still the supplier's goods.
    Db().exec(QStringLiteral("update jxc_jhsp set g_sn='e' where g_sn='E'"));
    // Builds the reference select. Without negative stock the inner join keeps goods with stock
    // above 0 in W, and the supplier's receipts must also be into W. With it, the left join keeps
    // goods that have no stock row and coalesce gives them 0 for both stock and row id.
    const auto former = [](bool supplierOnly, bool negativeStock) {
        const QString w = SqlQuote(kW);
        QString goods = QStringLiteral("jxc_goods a");
        if (supplierOnly)
            goods = QStringLiteral("(select m.* from jxc_goods m inner join (select distinct x.g_sn from jxc_jhsp x,"
                                   "jxc_jhd y where x.j_sn=y.j_sn and y.j_status=1 and y.ghs_sn=%1%2) n on "
                                   "m.g_sn=n.g_sn) a")
                        .arg(SqlQuote(kS), negativeStock ? QString() : QStringLiteral(" and y.ck_sn=") + w);
        const QString stock =
            negativeStock ? QStringLiteral(" left outer join (select id,g_sn,kc_sl from jxc_kcsp where ck_sn=%1) b on "
                                           "a.g_sn=b.g_sn")
                                .arg(w)
                          : QStringLiteral(" inner join jxc_kcsp b on a.g_sn=b.g_sn and b.ck_sn=%1 and b.kc_sl>0").arg(w);
        const QString sql =
            QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sccs,"
                           "a.g_cgpl,a.gc_sn,%1 from %2%3 where a.g_jy=0 and a.g_sn<>'00000000'")
                .arg(negativeStock ? QStringLiteral("coalesce(b.kc_sl,0) as kc_sl,coalesce(b.id,0) as kc_id")
                                   : QStringLiteral("b.kc_sl,b.id as kc_id"),
                     goods, stock);
        // The outer join only fetches the goods id, which settles the order among equal ranks;
        // without it D, E and F could come in any order.
        return QStringLiteral("select x.id,g.* from (%1) g join jxc_goods x on x.g_sn=g.g_sn order by g.g_cgpl desc,x.id")
            .arg(sql);
    };
    const struct {
        const char* ct;
        const char* kc;
    } cases[] = {{"1", "0"}, {"1", "True"}, {"0", "0"}, {"False", "True"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ct) + " " + c.kc);
        ParamCt = QString::fromLatin1(c.ct);
        ParamKc = QString::fromLatin1(c.kc);
        GoodsPicker* p = openPicker();
        // Checked first because a list read all at once could give the same rows and leave reading
        // in parts untested.
        EXPECT_TRUE(p->cxGridView->Query()->Deferred());
        const QStringList rows = RowsOf(*p->cxGridView->Query());
        // The flags follow the switches' own reading: ct is off only for "0" and "False", kc is on
        // only for "True".
        EXPECT_EQ(RowsDiffer(RowsOf(former(ParamCt != "0" && ParamCt != "False", ParamKc == "True")), rows), "");
        // Guards against two short lists agreeing. With ct on exactly C, E and F qualify, so three
        // rows also prove that the receipt line naming "e" still counts for E.
        EXPECT_GT(rows.size(), 2);
    }
}

}  // namespace
