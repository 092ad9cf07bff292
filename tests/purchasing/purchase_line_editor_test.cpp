// The purchase line editors over a fresh database, driven as the document windows, their
// pending tabs and the goods picker open them.
#include "support/test_doc_host.h"

#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_line_editor.h"
#include "purchasing/purchase_receipt_form.h"
#include "purchasing/register_purchasing_windows.h"
#include "receipt_fixture.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>

#include <memory>

namespace {

// Exercises the editors for one purchase line by setting their boxes and reading back the database
// rows. A test sets the global switches, then open() stores the hand-over values (mode, document
// kind, goods) and shows the editor; OK writes to the entry lines, the pending document or the
// picker's staging table, depending on the mode. The active TestDocHost supplies date, number,
// warehouse and supplier and holds the line queries the editor refreshes. The closing test does
// the same through the receipt window, without that host.
const QString kGoods = QStringLiteral("20000001");
// The host's day and the day its numbers are made for. With a shelf life of 180 days, goods
// produced on it expire on 2024-09-11.
const QString kToday = QStringLiteral("2024-03-15");

// Gives each test one goods item in two units and two warehouses, a receipt host, and known values
// for the switches.
class PurchaseLineEditorTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        RegisterPurchasingWindows();
        // The switches are globals, so each is set here; a test that changes one need not put it
        // back.
        ParamHs = QStringLiteral("True");
        ParamJhzk = QStringLiteral("True");
        ParamFzdw = QStringLiteral("True");
        ParamCgdj = QStringLiteral("1");
        ParamTax = QStringLiteral("0");
        // Empty is a value of its own here: it counts as on, and new lines are written with a
        // received quantity of 0.
        ParamSprk.clear();
        ParamEmploy = QStringLiteral("True");
        fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
        fx::addSupplier(QStringLiteral("100002"), QStringLiteral("二号供货商"));
        // The three purchase prices differ (12.5, 11 and 10 per bottle) so a test can tell which
        // column the editor took. The total stock of 41 likewise differs from that of either
        // warehouse.
        Db().exec(
            QStringLiteral(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_sccs,g_bz,g_sptm,g_scjj,g_jj,"
                "g_pjjj,g_bzq,g_kc,g_jy) values (?,'可乐','KL','瓶','500ml','饮料厂','冷藏','690',12.5,11,10,"
                "180,41,0)"),
            {kGoods});
        // A box holds 24 bottles and has its own barcode and its own three prices, which are not
        // 24 times those of the bottle.
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_scjj,g_jj,g_pjjj) values "
                           "(?,'箱','691',24,290,260,240)"),
            {kGoods});
        // Unequal stocks show which warehouse the editor asks: 36 in the host's default one, 5 in
        // the second.
        Db().exec(
            QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?1,'100001',36),(?1,'100002',5)"),
            {kGoods});
        useHost(PurchaseReceiptKind());
    }
    void TearDown() override {
        // The order matters: the global pointer is cleared first, the forms are freed while the
        // host still exists, and only then does the host go.
        SetActiveDocHost(nullptr);
        FreeForms();
        host.reset();
        ClearWindowRegistry();
        PostingTest::TearDown();
    }

    // Replaces the active host with a fresh one for the given kind of document; called again by a
    // test that needs orders instead of receipts.
    void useHost(const DocWindowKind& kind) {
        // The assignment below destroys the previous host, so the global pointer must let go of it
        // beforehand.
        SetActiveDocHost(nullptr);
        host = std::make_unique<TestDocHost>(kind);
        host->date = QDate(2024, 3, 15);
        // The number comes from the line table, where entry lines stand before there is a header.
        // A test may call this with lines already stored, in which case the number depends on
        // them.
        host->number = GetNewDjh(kind.lineTable, kind.key, kind.prefix, kToday);
        host->warehouse = fx::kWarehouse;
        host->party = fx::kSupplier;
        SetActiveDocHost(host.get());
    }

    // The editor opened as its opener does: hand-over values set, shown modally.
    LineEditor* open(const QString& mode, const QString& docKind = QStringLiteral("cgjh"),
                     const QString& editor = QStringLiteral("TF_Cgjh_Sele")) {
        // The editor takes its task from these globals, so they must be set before it is shown.
        DialogMode = mode;
        DocKind = docKind;
        SelectedKey = kGoods;
        auto* ed = static_cast<LineEditor*>(WindowInstance(editor));
        // Application-modal but opened with show(), which returns at once; the test can then work
        // the boxes itself without a script.
        ed->setWindowModality(Qt::ApplicationModal);
        ed->show();
        ed->activateWindow();
        // Delivers the pending show and activation events, so that the boxes are filled when the
        // caller reads them.
        ProcessEvents();
        return ed;
    }

    // Reads the number itself rather than its displayed text, which may be formatted or rounded.
    static double value(LineEditor* ed, const char* box) {
        return Child<NumberEdit>(ed, QString::fromLatin1(box))->Value();
    }

    // An entry line of the operator under the host's number, as the document window lists it.
    qint64 addEntryLine(const QString& unit, const QString& barcode, double qty, double baseQty,
                        const QString& date = kToday) {
        // Price 20, discount 1 and no tax, with the amounts left at 0. baseQty is the quantity in
        // the main unit, such as 48 for 2 boxes of 24; the caller must keep the two consistent.
        Db().exec(
            QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,a_name,jh_dj,jh_sl,jh_dzl,jh_tax,jh_taxdj,jh_je,"
                           "jh_taxje,jh_zje,jh_zsl,jh_rksl,dw_name,g_sptm,t_scrq,jh_bz) values "
                           "(?,?,?,20,?,1,0,20,0,0,0,?,0,?,?,?,'旧')"),
            {host->number, kGoods, CurOperatorName, qty, baseQty, unit, barcode, date});
        // Loads the new line into the host's entry query, where the editor looks for the line to
        // change.
        host->OpenEntryLines(host->number);
        // The id of the last insert on this connection, so no other insert may come between the
        // statement above and this call.
        return Db().lastInsertRowId();
    }

    // Owned here while a global pointer refers to it, hence replaced only through useHost and
    // released in TearDown.
    std::unique_ptr<TestDocHost> host;
};

// Follows one new line from the values the editor proposes, through the calculation, to the stored
// row.
TEST_F(PurchaseLineEditorTest, ANewEntryLineIsWrittenWithTaxAndDiscount) {
    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("商品信息(采购进货)"));
    EXPECT_EQ(Text(ed, QStringLiteral("gname")), QStringLiteral("可乐"));
    EXPECT_EQ(Text(ed, QStringLiteral("ggname")), QStringLiteral("500ml"));
    // Stock of the host's warehouse, not the total of 41.
    EXPECT_EQ(Text(ed, QStringLiteral("gkc")), QStringLiteral("36"));
    EXPECT_EQ(Text(ed, QStringLiteral("gscjj")), QStringLiteral("￥12.50元"));
    EXPECT_EQ(Text(ed, QStringLiteral("comDw")), QStringLiteral("瓶"));
    EXPECT_EQ(Text(ed, QStringLiteral("tscrq")), kToday);
    EXPECT_EQ(Text(ed, QStringLiteral("lgqrq")), QStringLiteral("2024-09-11"));
    // ParamCgdj "1" proposes g_scjj; quantity and discount start at 1.
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 12.5);
    EXPECT_DOUBLE_EQ(value(ed, "tdzl"), 1);
    EXPECT_DOUBLE_EQ(value(ed, "tsl"), 1);

    SetText(ed, QStringLiteral("ttax"), QStringLiteral("8"));
    SetText(ed, QStringLiteral("tdzl"), QStringLiteral("0.8"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("4"));
    SetText(ed, QStringLiteral("tnote"), QStringLiteral(" 好'货 "));
    // Taxed price 12.5 x 1.08 = 13.5, which leaves the discount out; the total applies it: 13.5 x
    // 4 x 0.8 = 43.2.
    EXPECT_NEAR(value(ed, "ttaxdj"), 13.5, 1e-9);
    EXPECT_NEAR(value(ed, "tzje"), 43.2, 1e-9);
    Click(ed, QStringLiteral("btnOK"));

    EXPECT_FALSE(ed->isVisible());
    const QString row = fx::text(
        QStringLiteral(
            "select j_sn||'/'||jh_dj||'/'||jh_sl||'/'||jh_dzl||'/'||jh_tax||'/'||jh_taxdj||'/'||jh_je||'/'||"
            "jh_taxje||'/'||jh_zje||'/'||jh_zsl||'/'||jh_rksl||'/'||dw_name||'/'||g_sptm||'/'||a_name||'/'||"
            "t_scrq||'/'||jh_bz from jxc_jhsp where g_sn=?"),
        {kGoods});
    // The amount is split into 40 net (12.5 x 4 x 0.8) and 3.2 tax. The note loses its outer
    // blanks, and its straight quote is stored as ‘.
    EXPECT_EQ(row, host->number + QStringLiteral("/12.5/4.0/0.8/8.0/13.5/40.0/3.2/43.2/4.0/0.0/瓶/690/admin/"
                                                 "2024-03-15/好‘货"));
    EXPECT_EQ(host->entry.RecordCount(), 1);
}

TEST_F(PurchaseLineEditorTest, TheReceivedQuantityFollowsTheGoodsReceiptSwitch) {
    struct Case {
        const char* sprk;
        double received;
    };
    // Only an explicit "0" or "False" books the quantity as received at once; "True" and an empty
    // switch leave 0 for a later goods receipt.
    for (const Case c : {Case{"", 0}, Case{"0", 5}, Case{"False", 5}, Case{"True", 0}}) {
        ParamSprk = QString::fromLatin1(c.sprk);
        LineEditor* ed = open(QStringLiteral("cgjh_new"));
        SetText(ed, QStringLiteral("tsl"), QStringLiteral("5"));
        ed->btnOKClick();
        // Lines of earlier rounds stay in the table, so the newest is read by descending id.
        EXPECT_DOUBLE_EQ(fx::num(QStringLiteral("select jh_rksl from jxc_jhsp order by id desc")), c.received)
            << c.sprk;
    }
}

// Checks the calculation backwards, from the total to the price.
TEST_F(PurchaseLineEditorTest, ATypedTotalGivesThePriceWhenDiscountsAreOff) {
    ParamJhzk = QStringLiteral("False");
    ParamTax = QStringLiteral("6");
    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    EXPECT_DOUBLE_EQ(value(ed, "ttax"), 6);
    SetText(ed, QStringLiteral("tsl"), QString());
    TypeText(ed, QStringLiteral("tsl"), QStringLiteral("-5"));  // the minus sign is dropped
    EXPECT_DOUBLE_EQ(value(ed, "tsl"), 5);
    // Emptied first, so that the typed digits make up the whole number instead of joining the old
    // one.
    SetText(ed, QStringLiteral("tzje"), QString());
    TypeText(ed, QStringLiteral("tzje"), QStringLiteral("318"));
    // 318 / 5 = 63.6 with tax, and 63.6 / 1.06 = 60 without. The typed total itself must not shift
    // through the recalculation.
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 60);
    EXPECT_DOUBLE_EQ(value(ed, "ttaxdj"), 63.6);
    EXPECT_DOUBLE_EQ(value(ed, "tzje"), 318);
    ed->btnOKClick();
    // The stored parts add up to the typed total: 60 x 5 = 300 plus 18 tax gives 318.
    EXPECT_EQ(
        fx::text(QStringLiteral("select jh_dj||'/'||jh_taxdj||'/'||jh_je||'/'||jh_taxje||'/'||jh_zje||'/'||"
                                "jh_dzl from jxc_jhsp")),
        QStringLiteral("60.0/63.6/300.0/18.0/318.0/1.0"));
}

TEST_F(PurchaseLineEditorTest, ATypedTaxPriceGivesThePrice) {
    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    SetText(ed, QStringLiteral("ttax"), QStringLiteral("8"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("2"));
    SetText(ed, QStringLiteral("ttaxdj"), QString());
    // Typed key by key, as the operator would, since the box being typed in decides which value is
    // derived: 54 / 1.08 = 50, and the total follows as 54 x 2 = 108.
    TypeText(ed, QStringLiteral("ttaxdj"), QStringLiteral("54"));
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 50);
    EXPECT_DOUBLE_EQ(value(ed, "ttaxdj"), 54);
    EXPECT_DOUBLE_EQ(value(ed, "tzje"), 108);
}

TEST_F(PurchaseLineEditorTest, AZeroQuantityIsRefusedAndNothingIsWritten) {
    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("0"));
    ScriptedUi ui;
    ed->btnOKClick();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("数量不能为0！")});
    EXPECT_EQ(ui.Messages().at(0).title, QStringLiteral("系统提示"));
    // The editor stays open for a correction, and the check runs before anything is stored.
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp")), 0);

    // An opener's mode the editor does not know only lets the fields be looked at.
    ed->close();
    // OK then closes the editor, yet neither the entry lines nor the staging table receives a row,
    // even with a valid quantity.
    ed = open(QStringLiteral("cgjh_look"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("3"));
    ed->btnOKClick();
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp")) +
                  fx::num(QStringLiteral("select count(*) from jxc_tempspxf2")),
              0);
}

// Each box takes a number its column holds; a line whose amount is beyond the numeric(28,6)
// columns (1e22 and up) is refused, the editor stays open and nothing is written.
TEST_F(PurchaseLineEditorTest, ALineWhoseAmountIsBeyondItsColumnIsRefused) {
    // With tax off, the amount is simply price x quantity, which keeps the powers of ten exact.
    ParamHs = QStringLiteral("False");
    const struct {
        const char* price;
        const char* qty;
        bool written;
    } cases[] = {
        {"10000000000", "100000000000", true},    // 1e21
        {"100000000000", "100000000000", false},  // 1e22
        {"900000000000", "990000000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.qty);
        // Each round starts with an empty table, so the count below is 1 or 0 for this line alone.
        Db().exec(QStringLiteral("delete from jxc_jhsp"));
        LineEditor* ed = open(QStringLiteral("cgjh_new"));
        SetText(ed, QStringLiteral("tgpjjj"), QString::fromLatin1(c.price));
        SetText(ed, QStringLiteral("tsl"), QString::fromLatin1(c.qty));
        ScriptedUi ui;
        ed->btnOKClick();
        EXPECT_EQ(ui.Texts(), c.written ? QStringList{} : QStringList{QStringLiteral("金额超出允许的范围，不能保存！")});
        EXPECT_EQ(ed->isVisible(), !c.written);
        EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp")), c.written ? 1 : 0);
        // Guards the stored values themselves: numeric(28,6) leaves 22 digits before the decimal
        // point, so 1e22 is the first amount that does not fit.
        EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp where abs(jh_zje)>=1e22 or "
                                         "abs(jh_je)>=1e22")),
                  0);
        ed->close();
    }
}

// Two operators may be offered the same number while neither has saved; the one who writes second
// must move to another.
TEST_F(PurchaseLineEditorTest, ANewLineUnderANumberAnotherOperatorHoldsGetsAFreshNumber) {
    const QString held = host->number;
    // A line of lisi under the host's number, stored after the host obtained it.
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,a_name,jh_sl) values (?,?,'lisi',1)"),
              {held, kGoods});
    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    ed->btnOKClick();
    // The editor hands the new number back to the host, so the operator's further lines go under
    // it too, while the other operator's line keeps the old one.
    EXPECT_NE(host->number, held);
    EXPECT_TRUE(host->number.startsWith(QStringLiteral("CJ240315")));
    EXPECT_EQ(fx::text(QStringLiteral("select j_sn from jxc_jhsp where a_name='admin'")), host->number);
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp where j_sn=?"), {held}), 1);
    EXPECT_EQ(host->entry.RecordCount(), 1);
}

// A pending line is edited in place, and its document's amount has to be brought in line with it.
TEST_F(PurchaseLineEditorTest, EditingAPendingLineMakesItTheOperatorsAndRefreshesTheAmounts) {
    fx::DocOptions o;
    o.operatorName = QStringLiteral("lisi");
    o.warehouse = QStringLiteral("100002");
    o.party = QStringLiteral("100002");
    const QString number = fx::savePurchase(kToday, {{kGoods, 2, 10}}, o);
    host->OpenPending();
    LineEditor* ed = open(QStringLiteral("cgjh_modish"), QStringLiteral("cgjhsh"));
    EXPECT_EQ(Text(ed, QStringLiteral("gkc")), QStringLiteral("5"));  // the pending document's warehouse
    EXPECT_DOUBLE_EQ(value(ed, "tsl"), 2);
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 10);
    // The unit stored in the line, not the main unit 瓶 of the goods.
    EXPECT_EQ(Text(ed, QStringLiteral("dwname")), QStringLiteral("个"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("3"));
    ed->btnOKClick();

    // The line passes from lisi to admin, the operator who changed it, and 3 x 10 gives 30.
    EXPECT_EQ(fx::text(QStringLiteral("select a_name||'/'||jh_sl||'/'||jh_zje from jxc_jhsp where j_sn=?"),
                       {number}),
              QStringLiteral("admin/3.0/30.0"));
    // The host is told exactly once, the header's amount becomes 30, and the line query already
    // shows the new quantity without being reopened by the test.
    EXPECT_EQ(host->amountUpdates, 1);
    EXPECT_DOUBLE_EQ(fx::num(QStringLiteral("select j_yfje from jxc_jhd where j_sn=?"), {number}), 30);
    EXPECT_DOUBLE_EQ(host->lines.FieldByName(QStringLiteral("jh_sl")).AsFloat(), 3);
}

TEST_F(PurchaseLineEditorTest, AnEditedLineKeepsAUnitTheBoxDoesNotOffer) {
    ParamFzdw = QStringLiteral("False");
    const qint64 id = addEntryLine(QStringLiteral("箱"), QStringLiteral("691"), 2, 48);
    LineEditor* ed = open(QStringLiteral("cgjh"));
    // With auxiliary units off, the list holds the main unit alone. A line in boxes therefore
    // selects nothing, and its unit is shown in dwname.
    EXPECT_EQ(ed->comDw->count(), 1);
    EXPECT_EQ(ed->comDw->currentIndex(), -1);
    EXPECT_EQ(Text(ed, QStringLiteral("dwname")), QStringLiteral("箱"));
    EXPECT_EQ(Text(ed, QStringLiteral("tnote")), QStringLiteral("旧"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("3"));
    ed->btnOKClick();
    const QString sql =
        QStringLiteral("select dw_name||'/'||g_sptm||'/'||jh_sl||'/'||jh_zsl from jxc_jhsp where id=?");
    // Without a choice in the list, unit and barcode stay as stored and the base quantity still
    // follows: 3 x 24 = 72.
    EXPECT_EQ(fx::text(sql, {id}), QStringLiteral("箱/691/3.0/72.0"));
    EXPECT_EQ(host->entry.FieldByName(QStringLiteral("id")).AsLargeInt(), id);

    // Choosing the main unit makes it a line of that unit, at the goods' price.
    ed = open(QStringLiteral("cgjh"));
    // An actual choice replaces the unit, its barcode and the price: 20 gives way to 12.5, and the
    // base quantity becomes 3.
    SetText(ed, QStringLiteral("comDw"), QStringLiteral("瓶"));
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 12.5);
    ed->btnOKClick();
    EXPECT_EQ(fx::text(sql, {id}), QStringLiteral("瓶/690/3.0/3.0"));
    // Both edits must have updated the same row rather than added one.
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp")), 1);
}

TEST_F(PurchaseLineEditorTest, ChoosingAUnitLoadsItsPriceByTheDefaultPriceSwitch) {
    struct Case {
        const char* cgdj;
        double main;
        double box;
    };
    // The switch picks the price column for both units: "1" g_scjj, "2" g_jj, "0" g_pjjj.
    for (const Case c : {Case{"1", 12.5, 290}, Case{"2", 11, 260}, Case{"0", 10, 240}}) {
        ParamCgdj = QString::fromLatin1(c.cgdj);
        LineEditor* ed = open(QStringLiteral("cgjh_new"));
        EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), c.main) << c.cgdj;
        SetText(ed, QStringLiteral("ttax"), QStringLiteral("10"));
        SetText(ed, QStringLiteral("tsl"), QStringLiteral("2"));
        SetText(ed, QStringLiteral("comDw"), QStringLiteral("箱"));
        EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), c.box) << c.cgdj;
        // Tax and quantity entered before the unit was chosen must survive it. For 290 at 10
        // percent and 2 boxes, that gives 319 with tax and a total of 638.
        EXPECT_NEAR(value(ed, "ttaxdj"), c.box * 1.1, 1e-9) << c.cgdj;
        EXPECT_NEAR(value(ed, "tzje"), c.box * 2.2, 1e-9) << c.cgdj;
        ed->btnOKClick();
        // Stored in boxes with a base quantity of 2 x 24 = 48.
        EXPECT_EQ(fx::text(QStringLiteral(
                      "select dw_name||'/'||g_sptm||'/'||jh_zsl from jxc_jhsp order by id desc")),
                  QStringLiteral("箱/691/48.0"));
    }
}

TEST_F(PurchaseLineEditorTest, StagedLinesAreAddedAndChangedForThePicker) {
    // The picker's shared query has to be open before the editor runs, because the editor
    // refreshes it and later takes the line to change from its current row.
    db::Query& staged = F_DataModule->Q_Tempspxf;
    OpenQuery(staged,
              QStringLiteral("select b.g_name,a.* from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn "
                             "and a.a_name='admin' order by a.id desc"));
    LineEditor* ed = open(QStringLiteral("cgjh_add"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("5"));
    SetText(ed, QStringLiteral("tdzl"), QStringLiteral("0.5"));
    ed->btnOKClick();
    const QString sql = QStringLiteral(
        "select "
        "g_sn||'/'||a_name||'/'||ts_dj||'/'||ts_sl||'/'||ts_dzl||'/'||ts_taxdj||'/'||ts_je||'/'||ts_zje||'/"
        "'||"
        "ts_zsl||'/'||dw_name||'/'||g_sptm||'/'||t_scrq from jxc_tempspxf2");
    // 12.5 x 5 x 0.5 = 31.25; with no tax, the net amount and the total are equal.
    EXPECT_EQ(fx::text(sql),
              QStringLiteral("20000001/admin/12.5/5.0/0.5/12.5/31.25/31.25/5.0/瓶/690/2024-03-15"));
    EXPECT_EQ(staged.RecordCount(), 1);
    // Staged lines are not entry lines yet, so jxc_jhsp stays empty.
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp")), 0);

    // Changes the current staged row. The count of 1 below shows that it was not staged a second
    // time.
    ed = open(QStringLiteral("cgjh_modi"));
    EXPECT_DOUBLE_EQ(value(ed, "tdzl"), 0.5);
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("7"));
    ed->btnOKClick();
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_tempspxf2")), 1);
    EXPECT_DOUBLE_EQ(fx::num(QStringLiteral("select ts_sl from jxc_tempspxf2")), 7);
    EXPECT_DOUBLE_EQ(staged.FieldByName(QStringLiteral("ts_sl")).AsFloat(), 7);

    // The next new line starts from the quantity shown last, with no discount.
    ed = open(QStringLiteral("cgjh_add"));
    EXPECT_DOUBLE_EQ(value(ed, "tsl"), 7);
    EXPECT_DOUBLE_EQ(value(ed, "tdzl"), 1);
}

TEST_F(PurchaseLineEditorTest, HistoryAndQuotesOfTheGoodsCanBeTakenOver) {
    fx::DocOptions other;
    other.party = QStringLiteral("100002");
    fx::savePurchase(kToday, {{kGoods, 10, 9}});
    fx::savePurchase(kToday, {{kGoods, 20, 8}}, other);
    fx::savePurchase(kToday, {{kGoods, 30, 7}});  // still pending: never listed
    // Finishes the first two documents, one from each supplier; the third remains pending and must
    // not appear in the history.
    Db().exec(QStringLiteral("update jxc_jhd set j_status=1 where id<3"));

    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    EXPECT_EQ(ed->Q_JhLs.RecordCount(), 1);  // this supplier's lines only
    EXPECT_FALSE(ed->cxPage->isTabVisible(1));
    EXPECT_EQ(ed->cxPage->currentWidget(), ed->cxTab1);
    // Tax, discount and unit are set away from their defaults, to show which of them a history
    // line overwrites.
    SetText(ed, QStringLiteral("ttax"), QStringLiteral("13"));
    SetText(ed, QStringLiteral("tdzl"), QStringLiteral("0.5"));
    SetText(ed, QStringLiteral("comDw"), QStringLiteral("箱"));
    ed->cxGridView->SetCurrentRow(0);
    // Taking over a history line brings its price, quantity and tax and returns to the main unit.
    ed->cxGridViewCellDblClick();
    EXPECT_EQ(ed->comDw->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 9);
    EXPECT_DOUBLE_EQ(value(ed, "tsl"), 10);
    EXPECT_DOUBLE_EQ(value(ed, "ttax"), 0);
    EXPECT_DOUBLE_EQ(value(ed, "ttaxdj"), 9);
    // The discount of 0.5 is kept: 9 x 10 x 0.5 = 45.
    EXPECT_DOUBLE_EQ(value(ed, "tzje"), 45);
    ed->close();

    // With this switch off, the history is no longer limited to the document's supplier.
    ParamEmploy = QStringLiteral("False");
    Db().exec(
        QStringLiteral(
            "insert into jxc_ghsbj (g_sn,ghs_sn,gb_bjrq,gb_bj,gb_note,u_sn) values "
            "(?1,'100001','2024-03-01',8.8,'含运费','100001'),(?1,'100002','2024-03-02',7,'','100001')"),
        {kGoods});
    ed = open(QStringLiteral("cgjh_new"));
    EXPECT_EQ(ed->Q_JhLs.RecordCount(), 2);  // every supplier's lines
    EXPECT_TRUE(ed->cxPage->isTabVisible(1));
    EXPECT_EQ(ed->cxPage->currentWidget(), ed->cxTab2);
    // Quotes are still limited to the document's supplier, so the one from 100002 is left out
    // although the history now lists both.
    ASSERT_EQ(ed->Q_Zjbj.RecordCount(), 1);
    EXPECT_EQ(ed->cxGrid1View->Text(0, QStringLiteral("gb_note")), QStringLiteral("含运费"));
    ed->cxGrid1View->SetCurrentRow(0);
    ed->cxGrid1ViewCellDblClick();
    EXPECT_DOUBLE_EQ(value(ed, "tgpjjj"), 8.8);
    EXPECT_DOUBLE_EQ(value(ed, "ttaxdj"), 8.8);
    // A quote brings only its price; the quantity of 10 is the one shown last, hence 8.8 x 10 =
    // 88.
    EXPECT_DOUBLE_EQ(value(ed, "tzje"), 88);
    ed->close();
    // Closing releases both queries, so the next opening reads the history and quotes afresh.
    EXPECT_FALSE(ed->Q_JhLs.Active());
    EXPECT_FALSE(ed->Q_Zjbj.Active());
}

TEST_F(PurchaseLineEditorTest, SwitchesAndRightsHideWhatTheyCover) {
    struct Case {
        const char* name;
        bool cost;
        const char* hs;
        const char* jhzk;
        const char* fzdw;
        QStringList shown;
        QStringList hidden;
    };
    // What the cost right covers: prices, the total and the page with history and quotes.
    const QStringList costs{QStringLiteral("tgpjjj"), QStringLiteral("tzje"), QStringLiteral("gscjj"),
                            QStringLiteral("cxPage")};
    const QStringList tax{QStringLiteral("ttax"), QStringLiteral("ttaxdj")};
    const QStringList discount{QStringLiteral("tdzl")};
    const QStringList unit{QStringLiteral("comDw")};
    // Without the cost right, tax and discount are hidden even when their switches are on, since
    // either would reveal amounts; the unit list does not depend on it. "0" and "False" both count
    // as off.
    const Case cases[] = {
        {"all on", true, "True", "True", "True", costs + tax + discount + unit, {}},
        {"empty switches count as on, but not for units", true, "", "", "", costs + tax + discount, unit},
        {"switches off", true, "False", "0", "False", costs, tax + discount + unit},
        {"no cost right", false, "True", "True", "True", unit, costs + tax + discount},
    };
    for (const Case& c : cases) {
        RightShowCost = c.cost;
        ParamHs = QString::fromLatin1(c.hs);
        ParamJhzk = QString::fromLatin1(c.jhzk);
        ParamFzdw = QString::fromLatin1(c.fzdw);
        LineEditor* ed = open(QStringLiteral("cgjh_new"));
        for (const QString& n : c.shown)
            EXPECT_TRUE(Child(ed, n)->isVisible()) << c.name << " " << n.toStdString();
        for (const QString& n : c.hidden)
            EXPECT_FALSE(Child(ed, n)->isVisible()) << c.name << " " << n.toStdString();
        // The price column in the history is hidden as well, not just the page around it.
        EXPECT_EQ(ed->cxGridView->ColumnVisible(QStringLiteral("jh_dj")), c.cost) << c.name;
        ed->close();
    }
}

TEST_F(PurchaseLineEditorTest, TheProductionDateOfALineGivesItsExpiry) {
    struct Case {
        const char* stored;
        const char* shown;
        const char* expiry;
    };
    // A stored date is used as it stands; an empty or unreadable one is replaced by 2024-03-15.
    // Expiry is 180 days later, so 2024-01-10 gives 2024-07-08 in the leap year 2024.
    for (const Case c : {Case{"2024-01-10", "2024-01-10", "2024-07-08"}, Case{"", "2024-03-15", "2024-09-11"},
                         Case{"三月", "2024-03-15", "2024-09-11"}}) {
        Db().exec(QStringLiteral("delete from jxc_jhsp"));
        addEntryLine(QStringLiteral("瓶"), QStringLiteral("690"), 1, 1, QString::fromUtf8(c.stored));
        LineEditor* ed = open(QStringLiteral("cgjh"));
        EXPECT_EQ(Text(ed, QStringLiteral("tscrq")), QString::fromLatin1(c.shown)) << c.stored;
        EXPECT_EQ(Text(ed, QStringLiteral("lgqrq")), QString::fromLatin1(c.expiry)) << c.stored;
        ed->close();
    }
    // Works on the line left by the last round, whose stored text was no date; saving replaces it
    // with the chosen one.
    LineEditor* ed = open(QStringLiteral("cgjh"));
    SetText(ed, QStringLiteral("tscrq"), QStringLiteral("2024-02-01"));
    EXPECT_EQ(Text(ed, QStringLiteral("lgqrq")), QStringLiteral("2024-07-30"));
    ed->btnOKClick();
    EXPECT_EQ(fx::text(QStringLiteral("select t_scrq from jxc_jhsp")), QStringLiteral("2024-02-01"));
}

TEST_F(PurchaseLineEditorTest, TheOrderEditorWritesOrderLines) {
    // Takes the place of the receipt host from SetUp, so that number, table and key are those of
    // an order.
    useHost(PurchaseOrderKind());
    LineEditor* ed = open(QStringLiteral("cgjh_new"), QStringLiteral("cgjh"), QStringLiteral("TF_Cgd_Sele"));
    EXPECT_EQ(ed->objectName(), QStringLiteral("TF_Cgd_Sele"));
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("商品信息(采购订单)"));
    // The order editor shares the LineEditor class but is a window of its own, with its own global
    // pointer.
    EXPECT_EQ(ed, static_cast<LineEditor*>(F_Cgd_Sele));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("6"));
    ed->btnOKClick();
    EXPECT_TRUE(host->number.startsWith(QStringLiteral("CD240315")));
    // 6 x 12.5 = 75, stored in jxc_cgsp under gl_djh; the receipt lines must remain untouched.
    EXPECT_EQ(fx::text(QStringLiteral("select gl_djh||'/'||jh_sl||'/'||jh_zje from jxc_cgsp")),
              host->number + QStringLiteral("/6.0/75.0"));
    EXPECT_EQ(fx::num(QStringLiteral("select count(*) from jxc_jhsp")), 0);
    EXPECT_EQ(host->entry.RecordCount(), 1);
}

TEST_F(PurchaseLineEditorTest, WhatTheOperatorSees) {
    Db().exec(QStringLiteral("insert into jxc_ghsbj (g_sn,ghs_sn,gb_bjrq,gb_bj,gb_note,u_sn) values "
                             "(?,'100001','2024-03-01',12.8,'含运费','100001')"),
              {kGoods});
    LineEditor* ed = open(QStringLiteral("cgjh_new"));
    SetText(ed, QStringLiteral("ttax"), QStringLiteral("13"));
    SetText(ed, QStringLiteral("tdzl"), QStringLiteral("0.9"));
    SetText(ed, QStringLiteral("tsl"), QStringLiteral("1200"));
    ProcessEvents();
    // The picture is the real result here; the check after it only shows that the editor is still
    // open.
    Screenshot(ed, QStringLiteral("purchase_line_editor"));
    EXPECT_TRUE(ed->isVisible());
}

// The receipt window itself opens its editor by name on the line the operator chose.
class ReceiptWindowLineEditorTest : public ReceiptWindowTest {};

// Covers the whole way from scanned barcodes through the modify command to the window's total.
TEST_F(ReceiptWindowLineEditorTest, TheModifyCommandEditsTheChosenEntryLine) {
    TF_Cgjh* f = Form(F_Cgjh);
    f->FormActivate();
    // Each scan adds one line of quantity 1, for goods A and then goods B.
    for (const char* code : {"6901001", "6901002"}) {
        f->tSptm->setText(QString::fromLatin1(code));
        f->tSptmKeyDown();
    }
    ASSERT_EQ(f->Q_Lines.RecordCount(), 2);
    f->Q_Lines.SetRecNo(1);  // the grid follows: line commands act on its current line
    ScriptedUi ui;
    // The window opens its editor modally, so the script must be waiting before btnModiClick is
    // called.
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("gname")), QStringLiteral("商品A"));
        EXPECT_DOUBLE_EQ(Child<NumberEdit>(&d, QStringLiteral("tgpjjj"))->Value(), 6);
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("20"));
        Click(&d, QStringLiteral("btnOK"));
    });
    f->btnModiClick();
    EXPECT_EQ(Str("select jh_sl||'/'||jh_zje||'/'||jh_rksl||'/'||a_name from jxc_jhsp where g_sn='A'"),
              QStringLiteral("20.0/120.0/20.0/admin"));
    EXPECT_DOUBLE_EQ(Num("select jh_sl from jxc_jhsp where g_sn='B'"), 1);
    // The window's total is refreshed after the editor closes: 20 x 6 = 120 for A plus 5.5 for the
    // unchanged line of B.
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 125.5);
}

}  // namespace
