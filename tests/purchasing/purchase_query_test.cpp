// The purchase query: the three views under the type, date, key and order filters, the
// advanced search with its supplier list, cancelling one or every listed check, the whole
// return handed to the return window, the payment of a document, the views of a document
// and its contract, the colours of the list and the list prints.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/window_registry.h"
#include "documents/query_page.h"
#include "platform/report/preview_window.h"
#include "posting/posting_rows.h"
#include "purchasing/purchase_query_form.h"
#include "purchasing/purchase_query_search_form.h"
#include "purchasing/purchase_query_supplier_list.h"
#include "purchasing/receipt_fixture.h"

#include <QBrush>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The windows of other developers the query opens by name, as stand-ins that record what
// they were handed.
struct Handed {
    // The return window fills dialogMode and zdth, the payment window selectedKey and formParam8,
    // and the contract window runMode, so a field left empty shows that its window was not opened
    // or got nothing.
    QString dialogMode, zdth, selectedKey, formParam8, runMode;
};
// SetUp resets it after posting the documents, so a value found here comes from the running test.
Handed g_handed;

class ReturnStandIn : public FormBase {
public:
    // The first name must match the one given to RegisterWindow and to ScriptedUi::Drive, as the
    // tests refer to the window by it.
    ReturnStandIn() : FormBase(QStringLiteral("TF_Cgth"), QStringLiteral("采购退货")) {}
    // The shared variables are copied at activation because the query empties them once the window
    // has closed; a test that read DialogMode after the click would find nothing.
    void FormActivate() override {
        g_handed.dialogMode = DialogMode;
        g_handed.zdth = ZdthDjh;
    }
};
ReturnStandIn* F_ReturnStandIn = nullptr;

class PaymentStandIn : public FormBase {
public:
    PaymentStandIn() : FormBase(QStringLiteral("TF_Yfkgl_Fk"), QStringLiteral("单据付款")) {}
    // The values are copied here, before the test's Drive handler changes FormParam8, so the
    // record shows what the query passed in and not what the payment returned.
    void FormActivate() override {
        g_handed.selectedKey = SelectedKey;
        g_handed.formParam8 = FormParam8;
    }
};
PaymentStandIn* F_PaymentStandIn = nullptr;

class ContractStandIn : public FormBase {
public:
    ContractStandIn() : FormBase(QStringLiteral("TF_Htgl_Chakan"), QStringLiteral("合同查看")) {}
    // For the contract window the number of the contract travels in RunMode.
    void FormActivate() override { g_handed.runMode = RunMode; }
};
ContractStandIn* F_ContractStandIn = nullptr;

// A role holding only the purchasing rights at the listed positions, or every right but them.
void addRole(const QString& code, const QList<int>& cggl, bool withheld = false) {
    // A right is one character of a 60-character string, and the listed positions count from 1, so
    // {4, 10, 11} sets the indexes 3, 9 and 10. With withheld the meaning turns round: {10, 11}
    // gives all ones except at the indexes 9 and 10. Positions must lie between 1 and 60.
    QString rights(60, withheld ? QLatin1Char('1') : QLatin1Char('0'));
    for (int p : cggl) rights[p - 1] = withheld ? QLatin1Char('0') : QLatin1Char('1');
    // The other right groups follow the same switch: wholly denied for a role built from granted
    // positions, wholly granted for one built from withheld positions.
    const QString all(60, QLatin1Char(withheld ? '1' : '0'));
    InsertRow(QStringLiteral("jxc_role"), {{"r_sn", code},
                                           {"r_name", QStringLiteral("角色") + code},
                                           {"cggl", rights},
                                           {"xsgl", all},
                                           {"kcgl", all},
                                           {"wlzk", all},
                                           {"tjgl", all},
                                           {"rcgl", all},
                                           {"qtcz", all}});
}

// Number and name are the same text, so a test can set CurOperatorSn and CurOperatorName to one
// value.
void addOperator(const QString& name, const QString& role) {
    InsertRow(QStringLiteral("jxc_admin"), {{"a_sn", name}, {"a_name", name}, {"r_sn", role}});
}

// Today 2026-03-05. Before the period: J0 brings C into stock. In it: J1 (A, paid in full),
// J2 (B from 华联食品 into 二号库 by bob, 70 due and 50 paid) and the return T1 of C
// (refunded in full, checked by amy).
class PurchaseQueryTest : public ReceiptTest {
protected:
    void SetUp() override {
        ReceiptTest::SetUp();
        // Some tests switch ParamBarunique or ParamHt to 1. Setting them all to 0 here keeps a
        // test from depending on which one ran before it.
        for (QString* p : {&ParamCgyh, &ParamBarunique, &ParamHt, &ParamKddy, &ParamYsdh, &ParamHs,
                           &ParamJhzk, &ParamCs011})
            *p = QStringLiteral("0");
        fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
        // The advanced search test picks this class in the tree by its gc_key 3 and expects its
        // gc_sn 1001 back.
        Db().exec(
            QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values "
                           "('1001','饮料','YL',3,1,3)"));
        // B alone gets the new class, so a filter on 1001 can match J2 and none of the other
        // documents.
        Db().exec(
            QStringLiteral("update jxc_goods set gc_sn=case g_sn when 'B' then '1001' else '1000' end"));
        fx::addSupplier(QStringLiteral("200001"), QStringLiteral("华联食品"));
        fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
        // Position 4 goes with looking at the query, and 10 and 11 with cancelling the two kinds
        // of document.
        addRole(QStringLiteral("200001"), {4, 10, 11});     // carl
        addRole(QStringLiteral("200002"), {10, 11}, true);  // amy: every right but those
        addOperator(QStringLiteral("carl"), QStringLiteral("200001"));
        addOperator(QStringLiteral("amy"), QStringLiteral("200002"));
        addOperator(QStringLiteral("bob"), QStringLiteral("100001"));

        // T1 returns goods from this batch and names its date, so J0 has to be posted first. Its
        // own date keeps it out of the default period, which starts on 2026-02-01.
        j0 = fx::postPurchase(QStringLiteral("2026-01-10"), {{QStringLiteral("C"), 20, 4}});
        j1 = fx::postPurchase(QStringLiteral("2026-02-10"), {{QStringLiteral("A"), 10, 6}});
        // 7 x 10 = 70 with 50 paid leaves 20, the one open debt among the four documents.
        // Supplier, warehouse, operator and class all differ from the other documents, so each
        // filter can single J2 out.
        j2 = fx::postPurchase(QStringLiteral("2026-03-01"), {{QStringLiteral("B"), 7, 10}},
                              {.party = QStringLiteral("200001"),
                               .warehouse = QStringLiteral("100002"),
                               .paid = 50,
                               .operatorName = QStringLiteral("bob")});
        // The return is posted under amy's name so that she is recorded as its checker; the name
        // goes back to admin right after, before the form is used.
        CurOperatorName = QStringLiteral("amy");
        // 5 x 4 = 20 goes back, counted as -20 in the money columns and as -5 in the quantities.
        t1 = fx::postPurchaseReturn(QStringLiteral("2026-03-03"),
                                    {{QStringLiteral("C"), 5, 4, QStringLiteral("2026-01-10")}});
        CurOperatorName = QStringLiteral("admin");
        g_handed = {};
        // The form is fetched but not activated. Each test activates it after setting its
        // parameters, role and windows, because the query takes these in on activation.
        form = Form(F_Jthcx);
    }
    void TearDown() override {
        // Windows registered by one test would otherwise enable commands in the next one.
        ClearWindowRegistry();
        ReceiptTest::TearDown();
    }

    QueryPage* page() const { return form->Page(); }
    DataGrid* grid(const char* name) const { return Child<DataGrid>(form, QLatin1String(name)); }
    // The column's texts as the list shows them.
    static QStringList column(DataGrid* g, const QString& field) {
        // The texts come in the order of Rows(), so comparing the result with a list checks the
        // sorting as well as the content.
        QStringList out;
        for (int row : g->Rows()) out << g->Text(row, field);
        return out;
    }
    QStringList documents() const { return column(grid("cxGrid1"), QStringLiteral("djh")); }
    void selectDocument(const QString& number) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with whatever row was current.
        ASSERT_TRUE(grid("cxGrid1")->Locate(QStringLiteral("djh"), number));
    }
    static QString status(const QString& number) {
        // Receipts and returns are kept in different tables with different key columns, and the
        // prefix CJ tells which to ask. The result is "1" while the document is checked and "0"
        // once the check is cancelled.
        return number.startsWith(QLatin1String("CJ"))
                   ? Str(QStringLiteral("select j_status from jxc_jhd where j_sn=?1"), {number})
                   : Str(QStringLiteral("select th_status from jxc_thd where gl_djh=?1"), {number});
    }

    TF_Jthcx* form = nullptr;
    QString j0, j1, j2, t1;
};

TEST_F(PurchaseQueryTest, TheViewsListTheCheckedDocumentsTheirGoodsAndTheirRowsUnderEachFilter) {
    form->show();  // activates
    ProcessEvents();
    // With today at 2026-03-05 the period opens on 2026-02-01, which leaves out J0 of 2026-01-10.
    EXPECT_EQ(Text(form, QStringLiteral("tdate1")), QStringLiteral("2026-02-01"));
    EXPECT_EQ(Text(form, QStringLiteral("tdate2")), QStringLiteral("2026-03-05"));
    EXPECT_EQ(documents(), (QStringList{t1, j2, j1}));  // newest first
    // Nothing has been selected yet: the first row, T1, is current after the search, and the
    // heading and the goods below already follow it.
    EXPECT_EQ(Text(form, QStringLiteral("LMsg")),
              QStringLiteral("单据详细信息：") + t1 + QStringLiteral("  普通供货商"));
    EXPECT_EQ(column(grid("cxGrid2"), QStringLiteral("g_sn")), QStringList{QStringLiteral("C")});
    EXPECT_EQ(grid("cxGrid1")->FooterText(QStringLiteral("djh")), QStringLiteral("记录数：3"));
    // J1 owes 60 - 60 = 0, J2 70 - 50 = 20 and T1 nothing, so the footer adds up to 20.
    EXPECT_DOUBLE_EQ(grid("cxGrid1")->FooterSum(QStringLiteral("wfje")), 20);
    SetText(form, QStringLiteral("comSort"), QStringLiteral("顺序"));  // searches at once
    EXPECT_EQ(documents(), (QStringList{j1, j2, t1}));
    SetText(form, QStringLiteral("comSort"), QStringLiteral("倒序"));

    // Each type filter over the three views: "欠款单据查询" keeps what is still owed, in the
    // totals and the rows too.
    const struct {
        // The expected rows stand in display order: documents and detail rows newest first, totals
        // by goods number.
        const char* filter;
        QStringList docs, goods, rows;
    } cases[] = {
        {"mnuAllDocs", {t1, j2, j1}, {"A", "B", "C"}, {t1, j2, j1}},
        {"mnuCj", {j2, j1}, {"A", "B"}, {j2, j1}},
        {"mnuCt", {t1}, {"C"}, {t1}},
        {"mnuQk", {j2}, {"B"}, {j2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // The pass before ended in the detail view, so each pass goes back to the documents first.
        // The filter is chosen once there, and the other two views must take it over without a new
        // choice.
        Click(form, QStringLiteral("rbDjb"));
        Click(form, QLatin1String(c.filter));
        EXPECT_EQ(documents(), c.docs);
        Click(form, QStringLiteral("rbHzb"));
        EXPECT_EQ(column(grid("cxGrid3"), QStringLiteral("g_sn")), c.goods);
        Click(form, QStringLiteral("rbMxb"));
        EXPECT_EQ(column(grid("cxGrid5"), QStringLiteral("gl_djh")), c.rows);
    }

    // The loop ends with the filter on debts, which would hide J1 and T1 from the checks below.
    Click(form, QStringLiteral("mnuAllDocs"));
    Screenshot(form, QStringLiteral("jthcx_detail"));

    // The totals net receipts and returns as posted; the goods' rows follow the chosen total.
    Click(form, QStringLiteral("rbHzb"));
    DataGrid* totals = grid("cxGrid3");
    // C shows -5 and not 15, because the 20 pieces of J0 were received before the period.
    EXPECT_EQ(column(totals, QStringLiteral("sl")), (QStringList{"10", "7", "-5"}));
    EXPECT_EQ(column(totals, QStringLiteral("gc_name")), (QStringList{"默认类别", "饮料", "默认类别"}));
    // Rows count from 0, so 1 is B, and the heading and the grid below must move from A to it.
    totals->SetCurrentRow(1);
    EXPECT_EQ(Text(form, QStringLiteral("LMsg2")), QStringLiteral("商品B"));
    EXPECT_EQ(column(grid("cxGrid4"), QStringLiteral("gl_djh")), QStringList{j2});
    EXPECT_EQ(column(grid("cxGrid4"), QStringLiteral("gtype")), QStringList{QStringLiteral("采购进货")});
    Screenshot(form, QStringLiteral("jthcx_summary"));

    // The key reaches every statement, made safe: a supplier's name, a number, a bracket.
    const struct {
        // The three keys match in different ways: part of the supplier's name finds J2, the start
        // of a number finds T1, and the unpaired bracket must give empty views instead of breaking
        // a statement.
        const char* key;
        QStringList docs, goods, rows;
    } keys[] = {
        {"华联", {j2}, {"B"}, {j2}},
        {"CT2603", {t1}, {"C"}, {t1}},
        {"0301(", {}, {}, {}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        SetText(form, QStringLiteral("tKey"), QString::fromUtf8(k.key));
        Click(form, QStringLiteral("rbDjb"));
        EXPECT_EQ(documents(), k.docs);
        Click(form, QStringLiteral("rbHzb"));
        EXPECT_EQ(column(grid("cxGrid3"), QStringLiteral("g_sn")), k.goods);
        // No total is selected here. The first one is current by itself, so its rows are listed at
        // once, and an empty total list must leave this grid empty too.
        EXPECT_EQ(column(grid("cxGrid4"), QStringLiteral("gl_djh")), k.rows);
        Click(form, QStringLiteral("rbMxb"));
        EXPECT_EQ(column(grid("cxGrid5"), QStringLiteral("gl_djh")), k.rows);
    }

    // By check date: J1 checked in January leaves the period, J0 checked today joins it;
    // within a day receipts come before returns.
    SetText(form, QStringLiteral("tKey"), QString());
    // The check date is stored with the document and again with each goods row. Both must move to
    // January, or J1 would leave one view and stay in the other.
    Db().exec(QStringLiteral("update jxc_jhd set j_chkrq='2026-01-31' where j_sn=?1"), {j1});
    Db().exec(QStringLiteral("update jxc_goodslist set gl_chkrq='2026-01-31' where gl_djh=?1"), {j1});
    // Choosing the date kind searches at once. The detail view is still open from the loop, so its
    // grid can be read without a click.
    SetText(form, QStringLiteral("comDateKind"), QStringLiteral("审核日期"));
    EXPECT_EQ(column(grid("cxGrid5"), QStringLiteral("gl_djh")), (QStringList{j2, j0, t1}));
    Click(form, QStringLiteral("rbDjb"));
    EXPECT_EQ(documents(), (QStringList{j2, j0, t1}));
    // Without a period J1 comes back, in last place because its check date of 2026-01-31 is the
    // oldest.
    Click(form, QStringLiteral("mnuAllTime"));
    EXPECT_EQ(documents(), (QStringList{j2, j0, t1, j1}));
    Screenshot(form, QStringLiteral("jthcx_documents"));
}

TEST_F(PurchaseQueryTest, TheAdvancedSearchFiltersUntilTheNextOneAlsoWhenTheQueryOpensAgain) {
    form->FormActivate();
    ScriptedUi ui;
    // The handler runs when a dialog of that name opens. Both handlers must be set before the
    // click on btnAdvSearch, since that click does not return until the search is closed, and the
    // supplier list opens from inside it.
    ui.Drive(QStringLiteral("TF_Cgth_Zdth_Search"), [](QDialog& d) {
        // The search proposes its own period, one month back from today, and not the 2026-02-01 of
        // the query.
        EXPECT_EQ(Text(&d, QStringLiteral("tdate1")), QStringLiteral("2026-02-05"));
        EXPECT_EQ(Text(&d, QStringLiteral("comAdmin")), QStringLiteral("所有操作员"));
        SetText(&d, QStringLiteral("tdate1"), QStringLiteral("2026-01-01"));
        Click(&d, QStringLiteral("btnGhs"));  // the supplier list below
        SelectCode(&d, QStringLiteral("comCk"), QStringLiteral("100002"));
        SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("bob"));
        Screenshot(&d, QStringLiteral("jthcx_search"));
        // The class tree and its panel are members of the concrete form, so the plain QDialog has
        // to be cast to reach them.
        auto& search = static_cast<TF_Cgth_Zdth_Search&>(d);
        search.ShowClassPanel();
        ASSERT_TRUE(search.tvClass->SelectKey(3));
        Screenshot(&d, QStringLiteral("jthcx_search_classes"));
        Click(&d, QStringLiteral("btnClassOK"));
        EXPECT_EQ(Text(&d, QStringLiteral("tsplb")), QStringLiteral("饮料"));
        // F5 confirms the search in the same way as its OK button.
        PressKey(&d, Qt::Key_F5);
    });
    ui.Drive(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tkey"), QStringLiteral("华联"));
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->RowCount(), 1);
        Screenshot(&d, QStringLiteral("jthcx_search_suppliers"));
        Click(&d, QStringLiteral("btnOK"));
    });
    Click(form, QStringLiteral("btnAdvSearch"));
    // The supplier chosen in the list comes back as the query's search key, by name, while
    // warehouse, operator and class come back as separate conditions.
    EXPECT_EQ(Text(form, QStringLiteral("tKey")), QStringLiteral("华联食品"));
    EXPECT_EQ(Text(form, QStringLiteral("tdate1")), QStringLiteral("2026-01-01"));
    EXPECT_EQ(form->AdvancedWarehouse(), QStringLiteral("100002"));
    EXPECT_EQ(form->AdvancedOperator(), QStringLiteral("bob"));
    EXPECT_EQ(form->AdvancedClass(), QStringLiteral("1001"));
    // These variables are shared between windows, so what carried the search result must be empty
    // again before another window opens.
    EXPECT_TRUE(RunMode.isEmpty());
    EXPECT_TRUE(SelectedKey.isEmpty());
    // The period now reaches back to January and covers J0 as well; it is the other conditions
    // that keep J0 out.
    EXPECT_EQ(documents(), QStringList{j2});

    // Opened again: the key and the period are the query's own again, the advanced filters stay.
    form->FormActivate();
    EXPECT_EQ(Text(form, QStringLiteral("tKey")), QString());
    // The default period alone would list T1, J2 and J1, so a single row proves that the advanced
    // conditions still apply.
    EXPECT_EQ(documents(), QStringList{j2});
    Click(form, QStringLiteral("rbHzb"));
    EXPECT_EQ(column(grid("cxGrid3"), QStringLiteral("g_sn")), QStringList{QStringLiteral("B")});
    Click(form, QStringLiteral("rbMxb"));
    EXPECT_EQ(column(grid("cxGrid5"), QStringLiteral("gl_djh")), QStringList{j2});

    // All warehouses, all operators and no class hand back no condition; leaving it changes nothing.
    ui.Drive(QStringLiteral("TF_Cgth_Zdth_Search"), [](QDialog& d) { PressKey(&d, Qt::Key_Escape); });
    // Escape must leave the conditions of the earlier search in force.
    Click(form, QStringLiteral("btnAdvSearch"));
    EXPECT_EQ(form->AdvancedWarehouse(), QStringLiteral("100002"));
    ui.Drive(QStringLiteral("TF_Cgth_Zdth_Search"), [](QDialog& d) {
        // The dialog opens with its defaults even though conditions are still active in the query.
        // Confirming it untouched therefore clears them.
        EXPECT_EQ(Text(&d, QStringLiteral("comCk")), QStringLiteral("所有仓库"));
        EXPECT_EQ(Text(&d, QStringLiteral("tsplb")), QString());
        Click(&d, QStringLiteral("btnOK"));
    });
    Click(form, QStringLiteral("btnAdvSearch"));
    EXPECT_TRUE(form->AdvancedWarehouse().isEmpty() && form->AdvancedOperator().isEmpty() &&
                form->AdvancedClass().isEmpty());
    // The start date is the one the dialog proposed. J1 of 2026-02-10 still lies after it, so all
    // three documents are listed again.
    EXPECT_EQ(Text(form, QStringLiteral("tdate1")), QStringLiteral("2026-02-05"));
    Click(form, QStringLiteral("rbDjb"));
    EXPECT_EQ(documents(), (QStringList{t1, j2, j1}));
}

// carl may look and cancel both kinds; amy, who checked T1, may cancel neither, so her check
// stays hers.
TEST_F(PurchaseQueryTest, CancellingEveryListedCheckCountsWhatWasCancelled) {
    // Name, number and role are all switched before the activation below, which sets the buttons
    // from the role's rights.
    CurOperatorName = QStringLiteral("carl");
    CurOperatorSn = QStringLiteral("carl");
    CurRoleSn = QStringLiteral("200001");
    form->FormActivate();
    EXPECT_TRUE(form->btnUnCheck->isEnabled());
    EXPECT_TRUE(form->btnUnCheckAll->isEnabled());

    ScriptedUi ui;
    Click(form, QStringLiteral("rbHzb"));
    // The handler is called directly, so the refusal is tested whatever state the button has in
    // this view.
    form->btnUnCheckAllClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("取消审核只能在单据表进行！"));
    form->btnUnCheckClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("取消审核操作只能在“单据表”进行。"));

    Click(form, QStringLiteral("rbDjb"));
    // The two refusals above must go, because the texts are compared by position further down.
    ui.Clear();
    ui.Answer(
        QStringLiteral(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！"),
        true);
    Click(form, QStringLiteral("btnUnCheckAll"));
    // The first text is the question itself, hence mid(1). T1 is refused with its own message, J2
    // and J1 are cancelled without one, and the closing text counts 3 listed and 2 cancelled.
    EXPECT_EQ(
        ui.Texts().mid(1),
        (QStringList{
            QStringLiteral("单据：") + t1 + QStringLiteral("，的审核人：amy\r\n\r\n不允许其他人取消审核！"),
            QStringLiteral(
                "取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，"
                "\r\n\r\n请单独取消审核！")}));
    EXPECT_EQ(status(j1), QStringLiteral("0"));
    EXPECT_EQ(status(j2), QStringLiteral("0"));
    EXPECT_EQ(status(t1), QStringLiteral("1"));
    // Cancelling a check also takes the document's goods rows out of jxc_goodslist.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_goodslist where gl_djh in (?1,?2)"), {j1, j2}), 0);
    EXPECT_TRUE(RunMode.isEmpty());
    EXPECT_EQ(documents(), QStringList{t1});  // the list again
}

TEST_F(PurchaseQueryTest, CancellingOneCheckAsksAndReloadsTheList) {
    form->FormActivate();
    selectDocument(j2);
    const QString question =
        QStringLiteral("您的操作将取消当前选中的已审核单据：") + j2 + QStringLiteral("，确认吗？");
    {
        // Each answer lives in its own block, so the refusal is gone before the same question is
        // answered with yes. The first try goes through the popup menu and the second through the
        // button, which covers both ways in.
        ScriptedUi ui;
        ui.Answer(question, false);
        Click(form, QStringLiteral("N_UnCheck"));
    }
    EXPECT_EQ(status(j2), QStringLiteral("1"));
    EXPECT_EQ(documents(), (QStringList{t1, j2, j1}));
    {
        ScriptedUi ui;
        ui.Answer(question, true);
        Click(form, QStringLiteral("btnUnCheck"));
    }
    EXPECT_EQ(status(j2), QStringLiteral("0"));
    // The cancelled receipt is no longer a checked document and so drops out of the reloaded list.
    EXPECT_EQ(documents(), (QStringList{t1, j1}));
}

TEST_F(PurchaseQueryTest, TheCommandsFollowTheRightsAndTheWindowsThereAre) {
    // Either position 10 or 11 is enough for cancelling one document, while cancelling all needs
    // both. The whole return needs position 2 and a registered return window: the last three cases
    // leave out one, then the other, then neither.
    const struct {
        QList<int> cggl;
        bool returnWindow;
        bool uncheck, all, zdth;
    } cases[] = {
        {{4, 10}, false, true, false, false},    {{4, 11}, false, true, false, false},
        {{4, 10, 11}, false, true, true, false}, {{4}, true, false, false, false},
        {{4, 2}, false, false, false, false},    {{4, 2}, true, false, false, true},
    };
    int role = 300000;
    for (const auto& c : cases) {
        // The trace holds the number before it is raised, so a failure traced as 300002 belongs to
        // role 300003, the third case.
        SCOPED_TRACE(role);
        addRole(QString::number(++role), c.cggl);
        CurRoleSn = QString::number(role);
        // The fourth case registers the return window, and the fifth must run without it.
        ClearWindowRegistry();
        if (c.returnWindow) RegisterWindow(QStringLiteral("TF_Cgth"), [] { return Form(F_ReturnStandIn); });
        form->FormActivate();
        EXPECT_EQ(form->btnUnCheck->isEnabled(), c.uncheck);
        EXPECT_EQ(form->N_UnCheck->isEnabled(), c.uncheck);
        EXPECT_EQ(form->btnUnCheckAll->isEnabled(), c.all);
        EXPECT_EQ(form->btnZdth->isEnabled(), c.zdth);
        // With {4} and the window present, the button stays disabled while the popup entry is
        // enabled.
        EXPECT_EQ(form->N_Zdth->isEnabled(), c.returnWindow);  // the popups need no right
    }
}

TEST_F(PurchaseQueryTest, AWholeReturnRefusesReturnsAndReturnedReceiptsAndHandsTheReceiptOver) {
    RegisterWindow(QStringLiteral("TF_Cgth"), [] { return Form(F_ReturnStandIn); });
    form->FormActivate();
    ScriptedUi ui;
    selectDocument(t1);
    Click(form, QStringLiteral("btnZdth"));
    EXPECT_EQ(ui.LastText(),
              QStringLiteral("单据") + t1 + QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！"));
    // From the goods' rows of the totals as well.
    Click(form, QStringLiteral("rbHzb"));
    // The totals stand as A, B, C, so row 2 is C, whose only row in the period belongs to T1. The
    // document to return is taken from that row.
    grid("cxGrid3")->SetCurrentRow(2);  // C
    ui.Clear();
    Click(form, QStringLiteral("btnZdth"));
    EXPECT_EQ(ui.LastText(),
              QStringLiteral("单据") + t1 + QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！"));

    // This marks J2 as wholly returned, directly in the table; the click on the detail view then
    // searches again.
    Db().exec(QStringLiteral("update jxc_jhd set j_th=1,j_dhdid='CT26030410001' where j_sn=?1"), {j2});
    Click(form, QStringLiteral("rbMxb"));
    ASSERT_TRUE(grid("cxGrid5")->Locate(QStringLiteral("gl_djh"), j2));
    Click(form, QStringLiteral("btnZdth"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
    // After three refusals the return window must not have been handed a number.
    EXPECT_TRUE(g_handed.zdth.isEmpty());

    // The return window takes the receipt: shown over the query in its pick mode.
    Click(form, QStringLiteral("rbDjb"));
    selectDocument(j1);
    ui.Clear();
    // The empty handler only lets the window open and close again; its activation has already
    // recorded what is checked below.
    ui.Drive(QStringLiteral("TF_Cgth"), [](QDialog&) {});
    Click(form, QStringLiteral("N_Zdth"));
    EXPECT_EQ(g_handed.dialogMode, QStringLiteral("cgth"));
    EXPECT_EQ(g_handed.zdth, j1);
    EXPECT_TRUE(DialogMode.isEmpty());
    EXPECT_TRUE(ui.Texts().isEmpty());

    // Opened by the return window: the receipt is handed back and the query closes.
    ZdthDjh.clear();
    // With this mode set before the query is shown, the same button hands the number back and
    // accepts the dialog instead of opening the return window. That is why no window is scripted
    // here.
    DialogMode = QStringLiteral("cgth");
    form->show();
    ProcessEvents();
    selectDocument(j1);
    Click(form, QStringLiteral("btnZdth"));
    EXPECT_EQ(ZdthDjh, j1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PurchaseQueryTest, APaymentIsOfferedForDocumentsThatOweAndReloadsTheListAfterIt) {
    form->FormActivate();
    EXPECT_FALSE(form->btnFk->isVisibleTo(form));
    EXPECT_FALSE(grid("cxGrid1")->ColumnVisible(QStringLiteral("hkje")));

    ParamBarunique = QStringLiteral("1");
    // The parameter takes effect on the next activation, which shows the button and the column for
    // later payments.
    form->FormActivate();
    EXPECT_TRUE(form->btnFk->isVisibleTo(form));
    EXPECT_FALSE(form->btnFk->isEnabled());  // no payment dialog yet
    RegisterWindow(QStringLiteral("TF_Yfkgl_Fk"), [] { return Form(F_PaymentStandIn); });
    form->FormActivate();
    EXPECT_TRUE(grid("cxGrid1")->ColumnVisible(QStringLiteral("hkje")));

    ScriptedUi ui;
    Click(form, QStringLiteral("rbHzb"));
    form->btnFkClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("付款只能在“单据表”进行！"));
    Click(form, QStringLiteral("rbDjb"));
    // Paid in full, and a return refunded in full, need nothing; a return refunded in part does.
    for (const QString& paid : {j1, t1}) {
        ui.Clear();
        selectDocument(paid);
        Click(form, QStringLiteral("btnFk"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("该单据不需要付款！"));
    }
    // The return now stands at -20 with -15 refunded, which leaves -5. Payment is refused only at
    // zero, so a negative remainder is offered too.
    Db().exec(QStringLiteral("update jxc_thd set th_sfje=-15 where gl_djh=?1"), {t1});
    // The table was changed behind the form's back, so the list has to be read again before the
    // row shows the open amount.
    page()->Search();
    selectDocument(t1);
    ui.Drive(QStringLiteral("TF_Yfkgl_Fk"), [](QDialog&) {});
    Click(form, QStringLiteral("N_Fk"));
    EXPECT_EQ(g_handed.selectedKey, t1);

    selectDocument(j2);
    // A value left over from another window must be emptied before the payment opens, or it could
    // be taken for a payment made there.
    FormParam8 = QStringLiteral("old");
    // This plays the user paying the rest: it writes 20 to the receipt and reports the amount in
    // FormParam8, on which the query reloads its list.
    ui.Drive(QStringLiteral("TF_Yfkgl_Fk"), [this](QDialog&) {
        Db().exec(QStringLiteral("update jxc_jhd set j_hkje=20 where j_sn=?1"), {j2});
        FormParam8 = QStringLiteral("20");
    });
    Click(form, QStringLiteral("btnFk"));
    EXPECT_EQ(g_handed.selectedKey, j2);
    EXPECT_TRUE(g_handed.formParam8.isEmpty());
    EXPECT_TRUE(SelectedKey.isEmpty());
    DataGrid* docs = grid("cxGrid1");
    ASSERT_TRUE(docs->Locate(QStringLiteral("djh"), j2));  // the list read again
    EXPECT_EQ(docs->CurrentText(QStringLiteral("hkje")), QStringLiteral("20"));
    // 70 - 50 - 20 = 0, so a later payment counts against the debt along with what was paid at
    // posting.
    EXPECT_EQ(docs->CurrentText(QStringLiteral("wfje")), QStringLiteral("0"));
}

TEST_F(PurchaseQueryTest, TheListShowsReturnedReceiptsPaymentsAndDebtsInColour) {
    ParamBarunique = QStringLiteral("1");
    // One row gets both marks, the return flag and a later payment of 10, to show that the two
    // colours belong to separate columns.
    Db().exec(QStringLiteral("update jxc_jhd set j_th=1,j_hkje=10 where j_sn=?1"), {j1});
    form->FormActivate();
    DataGrid* docs = grid("cxGrid1");
    // The colour is read from the model as the view would paint it. The row is found by counting
    // through the displayed rows and the column by its caption. A cell with no colour of its own
    // yields a default brush, which is black, so the checks for "not red" hold for plain cells.
    auto colour = [docs](const QString& number, const QString& field) {
        int viewRow = 0;
        for (int row : docs->Rows()) {
            if (docs->Text(row, QStringLiteral("djh")) == number) break;
            ++viewRow;
        }
        int col = 0;
        while (col < docs->model()->columnCount() &&
               docs->model()->headerData(col, Qt::Horizontal).toString() != docs->ColumnCaption(field))
            ++col;
        return docs->model()->index(viewRow, col).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(j1, QStringLiteral("gtype")), QColor(Qt::red));
    EXPECT_NE(colour(j2, QStringLiteral("gtype")), QColor(Qt::red));
    EXPECT_EQ(colour(j1, QStringLiteral("hkje")), QColor(Qt::blue));
    EXPECT_EQ(colour(j2, QStringLiteral("wfje")), QColor(Qt::red));  // 20 owed
    EXPECT_NE(colour(t1, QStringLiteral("wfje")), QColor(Qt::red));
}

TEST_F(PurchaseQueryTest, TheListsPrintAndADocumentAndItsContractAreShown) {
    // The templates are copied into the test's own folder. QFile::copy does not overwrite, so the
    // folder must not hold them yet.
    QDir().mkpath(dir() + QStringLiteral("report"));
    for (const char* name : {"jthmxb.fr3", "cgjh.fr3"})
        ASSERT_TRUE(
            QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/report/") + name,
                        dir() + QStringLiteral("report/") + name));
    form->FormActivate();
    // Clicks a button that prints and returns the text of all pages of the preview. The handler
    // runs while the click is still in progress, so the text is complete when it is returned and
    // the captured reference stays valid.
    auto printed = [this](const char* button) {
        QString text;
        ScriptedUi ui;
        ui.Drive(QStringLiteral("PreviewWindow"), [&text](QDialog& d) {
            for (const report::PreparedPage& p :
                 static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += p.text();
        });
        Click(form, QLatin1String(button));
        return text;
    };
    QString docs = printed("btnPrint");
    EXPECT_TRUE(docs.contains(QStringLiteral("采购进货单据表")));
    EXPECT_TRUE(docs.contains(QStringLiteral("查询日期：2026-02-01至2026-03-05")));
    EXPECT_TRUE(docs.contains(j2) && docs.contains(QStringLiteral("110.00")));  // 60 + 70 - 20
    Click(form, QStringLiteral("rbHzb"));
    const QString totals = printed("btnPrint");
    EXPECT_TRUE(totals.contains(QStringLiteral("商品采购进货汇总表")) &&
                totals.contains(QStringLiteral("记录数：3")));
    Click(form, QStringLiteral("rbMxb"));
    const QString rows = printed("btnPrint");
    // This print comes from a template, and its period has spaces around the word between the
    // dates, unlike the one of the documents print above.
    for (const QString& expected :
         {QStringLiteral("采购进退货明细表"), QStringLiteral("查询日期：2026-02-01 至 2026-03-05"), j1, j2,
          t1, QStringLiteral("华联食品"), QStringLiteral("记录数：3"), QStringLiteral("采购退货")})
        EXPECT_TRUE(rows.contains(expected)) << expected.toStdString() << "\n" << rows.toStdString();

    // A document from its row: the receipt on its own template.
    Click(form, QStringLiteral("rbDjb"));
    selectDocument(j2);
    const QString receipt = printed("btnChaKan");
    EXPECT_TRUE(receipt.contains(QStringLiteral("采购进货单")) && receipt.contains(j2) &&
                receipt.contains(QStringLiteral("华联食品")));

    // The contract of a receipt, only where contracts are kept.
    Db().exec(QStringLiteral("update jxc_jhd set ht_sn='HT0001' where j_sn=?1"), {j2});
    RegisterWindow(QStringLiteral("TF_Htgl_Chakan"), [] { return Form(F_ContractStandIn); });
    form->FormActivate();
    // The window is registered and J2 has a contract number, so the parameter alone keeps the
    // command disabled.
    EXPECT_FALSE(form->N_Ht->isEnabled());
    EXPECT_FALSE(grid("cxGrid1")->ColumnVisible(QStringLiteral("ht_sn")));
    ParamHt = QStringLiteral("1");
    form->FormActivate();
    // Activating loads the list again and T1 becomes current, so J2 must be selected anew.
    selectDocument(j2);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Htgl_Chakan"), [](QDialog&) {});
    Click(form, QStringLiteral("N_Ht"));
    EXPECT_EQ(g_handed.runMode, QStringLiteral("HT0001"));
    EXPECT_TRUE(RunMode.isEmpty());

    // Without the right to see costs: no prices, no amounts, no print.
    RightShowCost = false;
    // The right is applied during activation, so changing the variable alone would leave the
    // columns visible.
    form->FormActivate();
    EXPECT_FALSE(form->Page()->PrintButton()->isEnabled());
    for (const char* field : {"yfje", "sfje", "wfje"})
        EXPECT_FALSE(grid("cxGrid1")->ColumnVisible(QLatin1String(field)));
    EXPECT_FALSE(grid("cxGrid2")->ColumnVisible(QStringLiteral("gl_dj")));
    EXPECT_FALSE(grid("cxGrid3")->ColumnVisible(QStringLiteral("zje")));
}

}  // namespace
