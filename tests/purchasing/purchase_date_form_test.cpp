// "修改开单日期" of pending purchase receipts and returns: the number of another day with the
// lines and the contract following, the header fields, one header of a shared number, and a
// return's goods kept in stock.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "documents/pending_tab.h"
#include "purchase_test_support.h"
#include "purchasing/purchase_date_form.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_receipt_form.h"
#include "receipt_fixture.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the dialog TF_ModiDateJh over a test database and compares the stored headers and lines
// with what was entered. Each test saves documents through the fx helpers, makes one the current
// pending document, hands ScriptedUi a script and only then opens the dialog, because the dialog
// is modal and the script has to act while it is up. The receipt test that checks the numbering
// goes through the window's pending tab; the others install a TestDocHost as the active host and
// open the dialog directly. Receipts are followed by header id where their number may change.
const QString kAsk = QStringLiteral("您选择的日期：2026-03-06，\r\n\r\n大于计算机的当前日期：2026-03-05，\r\n\r\n确认继续吗？");

// The purchase return as the date dialog sees it.
DocWindowKind returnKind() {
    // The dialog finds its tables and columns through this description, so the same form works on
    // jxc_thd and jxc_thsp, keyed by gl_djh, where receipts use jxc_jhd and jxc_jhsp, keyed by
    // j_sn. Members not assigned here keep their defaults.
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("CT"));
    k.prefix = QStringLiteral("CT");
    k.headerTable = QStringLiteral("jxc_thd");
    k.lineTable = QStringLiteral("jxc_thsp");
    k.key = QStringLiteral("gl_djh");
    k.status = QStringLiteral("th_status");
    k.handlerFlag = QStringLiteral("u_cg");
    // Holds the address of the setting, not a copy, so a later change of ParamCgyh shows through
    // the description.
    k.warehouseBinding = &ParamCgyh;
    // Returns go back to suppliers, so the party description is taken from the receipt kind.
    k.party = PurchaseReceiptKind().party;
    k.header.date = QStringLiteral("th_thrq");
    k.header.party = QStringLiteral("ghs_sn");
    k.header.warehouse = QStringLiteral("ck_sn");
    k.header.handler = QStringLiteral("u_sn");
    k.header.invoiceNo = QStringLiteral("th_fpno");
    k.header.invoiceAmount = QStringLiteral("th_fpje");
    k.header.operatorName = QStringLiteral("a_name");
    k.line.price = QStringLiteral("th_dj");
    k.line.discount = QStringLiteral("th_dzl");
    return k;
}

// Turns on the right to change document dates for each test and adds two readers for checking
// headers by id.
class DateFormTest : public ReceiptWindowTest {
protected:
    void SetUp() override {
        ReceiptWindowTest::SetUp();
        RightChangeDocDate = true;
    }
    // Gives one text per row, its columns joined by "/", as in "0/3/对方付运费". The column list is
    // pasted into the SQL; only the id is bound.
    static QStringList header(const QString& columns, qint64 id) {
        return RowTexts(QStringLiteral("select %1 from jxc_jhd where id=?1").arg(columns), {id});
    }
    // Takes the smallest id under a number, so where two operators share the number it finds the
    // earlier header only; such a test has to pick its header by another column.
    static qint64 idOf(const QString& table, const QString& key, const QString& number) {
        return qint64(Num(QStringLiteral("select min(id) from %1 where %2=?1").arg(table, key), {number}));
    }
};

TEST_F(DateFormTest, ADocumentMovedToAnotherDayTakesItsNextNumberWithItsLinesAndContract) {
    // Three documents occupy 10001 to 10003 of 2026-03-02, so one moved to that day must become
    // 10004.
    for (int i = 0; i < 3; ++i) fx::savePurchase(QStringLiteral("2026-03-02"), {{QStringLiteral("A"), 1, 6}});
    const QString doc = fx::savePurchase(QStringLiteral("2026-03-05"),
                                         {{QStringLiteral("A"), 2, 6}, {QStringLiteral("B"), 1, 5.5}});
    ASSERT_EQ(doc, QStringLiteral("CJ26030510001"));
    // The contract and the header point at each other: ht_sn in the header, gl_djh in the
    // contract. The second has to follow when the number changes.
    Db().exec(QStringLiteral("update jxc_jhd set ht_sn='HT0001' where j_sn=?1"), {doc});
    Db().exec(QStringLiteral("insert into jxc_htgl (ht_sn,ghs_sn,gl_djh,ht_name) values ('HT0001','100001',?1,'年度合同')"),
              {doc});
    // Read before the dialog runs, since j_sn will no longer find the header afterwards.
    const qint64 id = idOf(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), doc);

    TF_Cgjh* f = Form(F_Cgjh);
    f->show();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* p = static_cast<PendingTab*>(f->cxTab2);
    p->btnSearch2Click();
    ASSERT_TRUE(p->cxGrid2->Locate(QStringLiteral("j_sn"), doc));
    ASSERT_TRUE(p->btn_Date->isEnabled());
    ScriptedUi ui;
    // The script is registered first because btn_DateClick does not return until the dialog has
    // closed.
    ui.Drive(QStringLiteral("TF_ModiDateJh"), [&](QDialog& d) {
        EXPECT_EQ(FormParam9, QStringLiteral("cgjh"));
        EXPECT_EQ(Text(&d, QStringLiteral("jsn")), doc);
        EXPECT_EQ(Text(&d, QStringLiteral("dateCg")), QStringLiteral("2026-03-05"));
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-02"));
        EXPECT_EQ(Text(&d, QStringLiteral("jsn")), QStringLiteral("CJ26030210004"));
        // Going back to the stored day must restore the document's own number, not hand out the
        // next free one of 2026-03-05.
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-05"));
        EXPECT_EQ(Text(&d, QStringLiteral("jsn")), doc);
        // A day after today is asked first; No keeps the document's own day.
        ui.Answer(kAsk, false);
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-06"));
        EXPECT_EQ(Text(&d, QStringLiteral("dateCg")), QStringLiteral("2026-03-05"));
        EXPECT_EQ(Text(&d, QStringLiteral("jsn")), doc);
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-02"));
        Screenshot(&d, QStringLiteral("purchase_receipt_date"));
        Click(&d, QStringLiteral("btnOK"));
    });
    p->btn_DateClick();
    // The amount is unchanged by the move: 2 x 6 + 1 x 5.5 = 17.5. Status 0 means the document is
    // still pending.
    EXPECT_EQ(header(QStringLiteral("j_sn,j_jhrq,j_status,j_yfje"), id), QStringList{"CJ26030210004/2026-03-02/0/17.5"});
    EXPECT_EQ(RowTexts(QStringLiteral("select g_sn,jh_sl from jxc_jhsp where j_sn='CJ26030210004' order by id")),
              (QStringList{"A/2", "B/1"}));
    // No line may stay behind under the old number, or it would belong to no header.
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where j_sn=?1", {doc}), 0);
    EXPECT_EQ(Str("select gl_djh from jxc_htgl where ht_sn='HT0001'"), QStringLiteral("CJ26030210004"));
    // The tab must have reloaded and stand on the document under its new number, with both lines
    // in the lower grid.
    EXPECT_EQ(p->cxGrid2->CurrentText(QStringLiteral("j_sn")), QStringLiteral("CJ26030210004"));
    EXPECT_EQ(p->cxGrid3->RowCount(), 2);
    EXPECT_EQ(Num("select count(*) from jxc_log where log_note like '%CJ26030210004%'"), 0);
}

// Runs the dialog four times over one document, so each case also has to overwrite what the case
// before it saved.
TEST_F(DateFormTest, TheHeaderFieldsAreSavedAndWhoPaysTheFreightFollowsFromThem) {
    ParamKddy = QStringLiteral("True");
    ParamKp = QStringLiteral("True");
    fx::addSupplier(QStringLiteral("100002"), QStringLiteral("停用供货商"));
    const QString doc = fx::savePurchase(QStringLiteral("2026-03-04"), {{QStringLiteral("A"), 1, 6}},
                                         {.party = QStringLiteral("100002")});
    // Disabled only after the purchase is saved: the dialog must still show and keep a supplier
    // that is no longer in use.
    Db().exec(QStringLiteral("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100002'"));
    const qint64 id = idOf(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), doc);
    struct Case {
        const char* freight;
        const char* packing;
        bool ours;
        const char* saved;
    };
    // The payer text depends on both amounts and the check box. With 0 and 0 it stays empty
    // although the box is ticked; one amount above zero, freight or packing, is enough to write
    // it.
    const Case cases[] = {
        {"0", "0", true, "0/0/"},
        {"5", "0", true, "5/0/我方付运费"},
        {"5", "0", false, "5/0/对方付运费"},
        {"0", "3", false, "0/3/对方付运费"},
    };
    TestDocHost host(PurchaseReceiptKind());
    SetActiveDocHost(&host);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.freight) + "/" + c.packing + (c.ours ? " ours" : ""));
        host.OpenPending();
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_ModiDateJh"), [&](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("comGhs")), QStringLiteral("停用供货商"));
            SetText(&d, QStringLiteral("tyf"), QString::fromUtf8(c.freight));
            SetText(&d, QStringLiteral("tbzf"), QString::fromUtf8(c.packing));
            SetText(&d, QStringLiteral("chkYf"), c.ours ? QStringLiteral("1") : QStringLiteral("0"));
            // The blanks around the invoice number must be gone in the stored value, FP-01.
            SetText(&d, QStringLiteral("tfpno"), QStringLiteral(" FP-01 "));
            SetText(&d, QStringLiteral("tfpje"), QStringLiteral("6"));
            if (c.ours) Screenshot(&d, QStringLiteral("purchase_receipt_date_freight"));
            Click(&d, QStringLiteral("btnOK"));
        });
        ShowModalForm(Form(F_ModiDateJh));
        EXPECT_EQ(header(QStringLiteral("j_yf,j_bzf,j_yffs"), id), QStringList{QString::fromUtf8(c.saved)});
        // Same day: the number stays; the disabled supplier is kept.
        EXPECT_EQ(header(QStringLiteral("j_sn,ghs_sn,j_fpno,j_fpje"), id),
                  QStringList{doc + QStringLiteral("/100002/FP-01/6")});
    }
}

// Two headers share one number, so an update by number alone would move both; header and lines
// must be matched by operator as well.
TEST_F(DateFormTest, OnlyTheChosenHeaderOfANumberSavedByTwoOperatorsMoves) {
    const QString doc = fx::savePurchase(QStringLiteral("2026-03-05"), {{QStringLiteral("A"), 1, 6}});
    fx::savePurchase(QStringLiteral("2026-03-05"), {{QStringLiteral("B"), 2, 5.5}},
                     {.operatorName = QStringLiteral("bob"), .number = doc});
    const qint64 bobs = qint64(Num("select id from jxc_jhd where a_name='bob'"));
    TestDocHost host(PurchaseReceiptKind());
    SetActiveDocHost(&host);
    host.OpenPending();
    // Located by id, since the number would match either header.
    ASSERT_TRUE(host.PendingHeaders().Locate(QStringLiteral("id"), bobs));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_ModiDateJh"), [](QDialog& d) {
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-04"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_ModiDateJh));
    // Bob's header takes the first number of 2026-03-04, while admin's keeps its number and day.
    EXPECT_EQ(RowTexts(QStringLiteral("select j_sn,a_name,j_jhrq from jxc_jhd order by id")),
              (QStringList{doc + "/admin/2026-03-05", "CJ26030410001/bob/2026-03-04"}));
    EXPECT_EQ(RowTexts(QStringLiteral("select j_sn,g_sn,a_name from jxc_jhsp order by id")),
              (QStringList{doc + "/A/admin", "CJ26030410001/B/bob"}));
}

// Tries two warehouses that cannot supply the return, then a move that fits, all on the same
// document.
TEST_F(DateFormTest, AReturnMovesOnlyToAWarehouseHoldingItsGoodsInItsBatches) {
    ParamKc = QStringLiteral("0");
    const QString w2 = QStringLiteral("100002"), w3 = QStringLiteral("100003");
    fx::addWarehouse(w2, QStringLiteral("二号库"));
    fx::addWarehouse(w3, QStringLiteral("三号库"));
    fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
    // Goods C has 12 in the default warehouse and 2 in w3, both of batch 2026-02-01, and none in
    // w2. The return of 6 therefore fits the first warehouse only.
    fx::postPurchase(QStringLiteral("2026-02-01"), {{QStringLiteral("C"), 12, 4.5, QStringLiteral("2026-02-01")}});
    fx::postPurchase(QStringLiteral("2026-02-01"), {{QStringLiteral("C"), 2, 4.5, QStringLiteral("2026-02-01")}},
                     {.warehouse = w3});
    const QString ret = fx::savePurchaseReturn(QStringLiteral("2026-03-05"),
                                               {{QStringLiteral("C"), 6, 4.5, QStringLiteral("2026-02-01")}});
    ASSERT_EQ(ret, QStringLiteral("CT26030510001"));
    const DocWindowKind kind = returnKind();
    TestDocHost host(kind);
    SetActiveDocHost(&host);
    // Compared after each refusal, to show that the new date was not saved without the warehouse.
    const QString unchanged = RowsText(QStringLiteral("select gl_djh,ck_sn,th_thrq from jxc_thd"));

    struct Case {
        const char* warehouse;
        const char* message;
        bool staysOpen;
    };
    // Goods the warehouse does not have leave the dialog open for another choice; a batch that is
    // too small, 2 against 6, closes it.
    const Case refusals[] = {
        {"二号库", "当前仓库中不存在商品：“C”，不能更换仓库！", true},
        {"三号库", "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“C”：不能退货！", false},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.warehouse);
        host.OpenPending();
        ScriptedUi ui;
        bool open = false;
        ui.Drive(QStringLiteral("TF_ModiDateJh"), [&](QDialog& d) {
            // Freight belongs to receipts; the return's description names no column for it and the
            // box is hidden.
            EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tyf"))->isVisibleTo(&d));
            SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-04"));
            SetText(&d, QStringLiteral("comCk"), QString::fromUtf8(c.warehouse));
            Click(&d, QStringLiteral("btnOK"));
            // Read inside the script, straight after the click, because the dialog is closed in
            // either case once ShowModalForm returns.
            open = d.isVisible();
        });
        ShowModalForm(Form(F_ModiDateJh));
        EXPECT_EQ(ui.LastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(open, c.staysOpen);
        EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ck_sn,th_thrq from jxc_thd")), unchanged);
    }

    // Where its batch holds enough, it moves with its lines.
    Db().exec(QStringLiteral("update jxc_thd set ck_sn=?1"), {w3});
    // Both the quantity and the base-unit quantity become 2, exactly what the batch in w3 holds,
    // so the limit itself must be accepted.
    Db().exec(QStringLiteral("update jxc_thsp set th_zsl=2,th_sl=2"));
    host.OpenPending();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_ModiDateJh"), [](QDialog& d) {
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-04"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_ModiDateJh));
    // An accepted move shows no message at all, and the return takes the first number of
    // 2026-03-04.
    EXPECT_TRUE(ui.Texts().isEmpty());
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ck_sn,th_thrq from jxc_thd")),
              QStringLiteral("CT26030410001/100003/2026-03-04"));
    EXPECT_EQ(Num("select count(*) from jxc_thsp where gl_djh='CT26030410001'"), 1);
}

}  // namespace
