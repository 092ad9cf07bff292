// The query of checked sales and returns: its views under the kind filter, the colours of
// the amounts, the payment, cancelling every listed check, the whole return in both of its
// ways, the daily chart and the period presets.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/period_menu.h"
#include "common/ui/stat_chart.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "posting/posting_rows.h"
#include "sales/sale_fixture.h"
#include "sales/sales_query_form.h"
#include "sales/sales_return_form.h"

#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

struct SqHanded {
    QString selectedKey, runMode;
    bool shown = false;
};
SqHanded g_sqHanded;

// The receipt and contract windows of other folders, as stand-ins that record what they got.
class SqReceiptStandIn : public FormBase {
public:
    SqReceiptStandIn() : FormBase(QStringLiteral("TF_Yskgl_Sk"), QStringLiteral("单据收款")) {}
    // shown is kept apart from the key, so that a window that did not open differs from one opened
    // with an empty key.
    void FormActivate() override {
        g_sqHanded.selectedKey = SelectedKey;
        g_sqHanded.shown = true;
    }
};
SqReceiptStandIn* F_SqReceiptStandIn = nullptr;

// RunMode carries the contract number here, where the receipt window gets its document number
// through SelectedKey.
class SqContractStandIn : public FormBase {
public:
    SqContractStandIn() : FormBase(QStringLiteral("TF_Htgl_Chakan"), QStringLiteral("合同查看")) {}
    void FormActivate() override { g_sqHanded.runMode = RunMode; }
};
SqContractStandIn* F_SqContractStandIn = nullptr;

// The same wording stands in the return window's own tests, so a changed text touches both files.
const QString kSqAskReturnPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
    "退货单”面板中，进行修改及审核操作！");

// 2024-03-15. S1: 2 of A at 130 to K (due 260, received 100, 45 collected since); R1: K
// brings back 4 of A at 10 (refunded in full). Both checked on 03-10 and 03-12.
class SalesQueryTest : public SaleWindowTest {
protected:
    // The base fixture runs first, the switches are set before a document is posted, and the form
    // is created last, over documents that already exist. g_sqHanded is emptied because it is a
    // global that outlives a single test.
    void SetUp() override {
        SaleWindowTest::SetUp();
        ParamXt = QStringLiteral("0");
        ParamZerocost = QStringLiteral("1");
        ParamHt = QStringLiteral("1");
        ParamKddy = QStringLiteral("0");
        ParamCgyh = QStringLiteral("0");
        ParamCs010 = QStringLiteral("0");
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("客户K"));
        // Due is 2 × 130 = 260 with 100 received. The update below adds 45 collected later and a
        // contract number, which leaves 260 − 100 − 45 = 115 owed. It needs the number that
        // postSale returns, so it has to follow.
        s1 = fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 2, 130}},
                          {.party = QStringLiteral("K"), .paid = 100});
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_hkje=45,ht_sn='HT01' where gl_djh=?1"), {s1});
        // No paid amount is given, and the return comes out refunded in full: due and paid are
        // both -40 in the list.
        r1 = fx::postSalesReturn(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 4, 10}},
                                 {.party = QStringLiteral("K")});
        RegisterWindow(QStringLiteral("TF_Yskgl_Sk"), [] { return Form(F_SqReceiptStandIn); });
        RegisterWindow(QStringLiteral("TF_Htgl_Chakan"), [] { return Form(F_SqContractStandIn); });
        g_sqHanded = {};
        form = Form(F_Xsdjcx);
    }
    // These three are globals through which windows pass modes and document numbers. A value left
    // behind, such as the sale named for a whole return, would steer the windows of the next test.
    void TearDown() override {
        RunMode.clear();
        DialogMode.clear();
        ZdthDjh.clear();
        SaleWindowTest::TearDown();
    }

    DataGrid* grid(const char* name) const { return Child<DataGrid>(form, QLatin1String(name)); }
    // Values come in the order of the grid's rows, so comparing the list checks the sorting as
    // well as the content.
    static QStringList column(DataGrid* g, const QString& field) {
        QStringList out;
        for (int row : g->Rows()) out << g->Text(row, field);
        return out;
    }
    QStringList documents() const { return column(grid("cxGrid2"), QStringLiteral("gl_djh")); }
    // Returns nothing because ASSERT_TRUE needs a void function. A failure ends this helper, and
    // the calling test goes on with whatever row was current.
    void selectDocument(const QString& number) {
        ASSERT_TRUE(grid("cxGrid2")->Locate(QStringLiteral("gl_djh"), number));
    }
    // Gives the row number that DisplayText takes, or -1 when the document is not listed.
    int rowOf(const QString& number) const {
        DataGrid* g = grid("cxGrid2");
        for (int row : g->Rows())
            if (g->Text(row, QStringLiteral("gl_djh")) == number) return row;
        return -1;
    }

    TF_Xsdjcx* form = nullptr;
    QString s1, r1;
};

TEST_F(SalesQueryTest, TheDocumentListShowsWhatIsOwedAndCollectedInColour) {
    form->show();
    ProcessEvents();
    EXPECT_EQ(Text(form, QStringLiteral("tdate1")), QStringLiteral("2024-02-01"));
    // Newest first: the return of 03-12 stands above the sale of 03-10. It is also the current
    // row, whose number, customer and lines are checked further down.
    EXPECT_EQ(documents(), (QStringList{r1, s1}));
    DataGrid* docs = grid("cxGrid2");
    const int s = rowOf(s1), r = rowOf(r1);
    EXPECT_EQ(docs->DisplayText(s, QStringLiteral("wfje")), QStringLiteral("￥115.00"));
    EXPECT_EQ(docs->DisplayText(s, QStringLiteral("hkje")), QStringLiteral("￥45.00"));
    // Returns are shown with negative amounts: -40 due less -40 paid leaves 0.
    EXPECT_EQ(docs->DisplayText(r, QStringLiteral("yfje")), QStringLiteral("-￥40.00"));
    EXPECT_EQ(docs->DisplayText(r, QStringLiteral("sfje")), QStringLiteral("-￥40.00"));
    EXPECT_EQ(docs->DisplayText(r, QStringLiteral("wfje")), QStringLiteral("￥0.00"));
    EXPECT_EQ(docs->FooterText(QStringLiteral("gl_djh")), QStringLiteral("记录数：2"));
    EXPECT_EQ(Text(form, QStringLiteral("ghsname")), r1 + QStringLiteral("  客户K"));
    EXPECT_EQ(column(grid("cxGrid3"), QStringLiteral("g_sn")), QStringList{QStringLiteral("A")});
    Screenshot(form, QStringLiteral("xsdjcx_documents"));

    // A sale returned whole reads red in its kind.
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_th=1 where gl_djh=?1"), {s1});
    form->btnSearch2Click();
    // An invalid QColor stands for neither red nor blue. The sale has 115 open, 45 collected and
    // the returned mark, so its three cells are coloured; the return has zero in both amounts and
    // no mark.
    const struct {
        QString number;
        const char* field;
        QColor colour;
    } colours[] = {
        {s1, "wfje", Qt::red},  {s1, "hkje", Qt::blue}, {s1, "gtype", Qt::red},
        {r1, "wfje", QColor()}, {r1, "hkje", QColor()}, {r1, "gtype", QColor()},
    };
    // Reads the colour through the model. A model index needs a position and not the number that
    // Rows() yields, so the position is counted along the rows until the document is met.
    auto colour = [docs](const QString& number, const QString& field) {
        int viewRow = 0;
        for (int row : docs->Rows()) {
            if (docs->Text(row, QStringLiteral("gl_djh")) == number) break;
            ++viewRow;
        }
        // The column is found by its header text, so the field is first turned into its caption;
        // of two columns with the same caption the first would be taken.
        int col = 0;
        while (col < docs->model()->columnCount() &&
               docs->model()->headerData(col, Qt::Horizontal).toString() != docs->ColumnCaption(field))
            ++col;
        return docs->model()->index(viewRow, col).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.field);
        const QColor shown = colour(c.number, QLatin1String(c.field));
        // A cell without a colour of its own yields a default QBrush, whose colour is black. It is
        // therefore compared with the two signal colours and not with an invalid colour.
        if (c.colour.isValid()) {
            EXPECT_EQ(shown, c.colour);
        } else {
            EXPECT_NE(shown, QColor(Qt::red));
            EXPECT_NE(shown, QColor(Qt::blue));
        }
    }
}

TEST_F(SalesQueryTest, TheKindFilterOverTheFourViews) {
    // 欠款单据查询 holds the sales still owed on; the ledger views show both kinds under it.
    form->FormActivate();
    // One choice has two results: docs for the document list and rows for the detail. They differ
    // in the last case, where the return has nothing open and leaves the document list but stays
    // in the detail.
    const struct {
        const char* filter;
        QStringList docs, rows;
    } cases[] = {
        {"mnuAllDocs", {r1, s1}, {r1, s1}},
        {"mnuXs", {s1}, {s1}},
        {"mnuXt", {r1}, {r1}},
        {"mnuQk", {s1}, {r1, s1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // The case before ended in the detail view, so the round goes back to the document list
        // before the filter is chosen.
        Click(form, QStringLiteral("rDjb"));
        Click(form, QLatin1String(c.filter));
        EXPECT_EQ(documents(), c.docs);
        Click(form, QStringLiteral("rMxb"));
        EXPECT_EQ(column(grid("cxGrid5"), QStringLiteral("gl_djh")), c.rows);
    }
    Click(form, QStringLiteral("mnuAllDocs"));
    // The summary nets the sale and the return; its rows follow the chosen goods.
    Click(form, QStringLiteral("rHzb"));
    // 2 sold less 4 brought back gives -2, in one row for goods A.
    EXPECT_EQ(column(grid("cxGrid4"), QStringLiteral("sl")), QStringList{QStringLiteral("-2")});
    EXPECT_EQ(column(grid("cxGrid1"), QStringLiteral("gl_djh")), (QStringList{r1, s1}));
    EXPECT_EQ(Text(form, QStringLiteral("gname")), QStringLiteral("商品A"));
    Screenshot(form, QStringLiteral("xsdjcx_summary"));
    // The detail's margin is the profit in percent of the amount.
    Click(form, QStringLiteral("rMxb"));
    DataGrid* rows = grid("cxGrid5");
    ASSERT_TRUE(rows->Locate(QStringLiteral("gl_djh"), s1));
    const double je = rows->Cell(rows->CurrentRow(), QStringLiteral("gl_je")).toDouble();
    const double lr = rows->Cell(rows->CurrentRow(), QStringLiteral("lr")).toDouble();
    EXPECT_NEAR(rows->Cell(rows->CurrentRow(), QStringLiteral("lrl")).toDouble(), lr * 100 / je, 1e-6);
    Screenshot(form, QStringLiteral("xsdjcx_detail"));
    // The key is made safe before it reaches the statements.
    SetText(form, QStringLiteral("tchkKey"), QStringLiteral("客户'K"));
    // The loop has no expectation of its own: it passes when the four views run their statements
    // with a quote in the key, which would otherwise end the SQL text early and raise an error.
    for (const char* view : {"rDjb", "rHzb", "rMxb", "rTjt"}) {
        SCOPED_TRACE(view);
        Click(form, QLatin1String(view));
    }
}

TEST_F(SalesQueryTest, PaymentOnlyForWhatIsStillOwed) {
    form->FormActivate();
    // What is open is yfje − sfje − hkje, and its sign does not matter: 260 − 100 − 45 = 115 opens
    // the receipt window and so does -100 + 60 − 0 = -40, while 100 − 60 − 40 = 0 gives the
    // message.
    const struct {
        QString number;
        double yfje, sfje, hkje;
        bool opens;
    } cases[] = {
        {r1, -40, -40, 0, false},  // refunded in full
        {s1, 260, 100, 45, true},  // 115 owed
        {s1, 100, 60, 40, false},  // paid and collected in full
        {r1, -100, -60, 0, true},  // 40 still to pay back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString() + " " + std::to_string(c.sfje));
        const bool sale = c.number == s1;
        Db().exec(
            sale ? QStringLiteral("update jxc_lsxsd set ls_yfje=?1,ls_sfje=?2,ls_hkje=?3 where gl_djh=?4")
                 : QStringLiteral("update jxc_xsthd set th_yfje=?1,th_sfje=?2,th_hkje=?3 where gl_djh=?4"),
            {c.yfje, c.sfje, c.hkje, c.number});
        form->btnSearch2Click();
        selectDocument(c.number);
        // Without the reset, shown would carry over from the sale that opened the window into the
        // next case, which expects it to stay closed.
        g_sqHanded = {};
        ScriptedUi ui;
        if (c.opens) ui.Drive(QStringLiteral("TF_Yskgl_Sk"), [](QDialog&) {});
        Click(form, QStringLiteral("btnRSk"));
        EXPECT_EQ(g_sqHanded.shown, c.opens);
        if (c.opens)
            EXPECT_EQ(g_sqHanded.selectedKey, c.number);
        else
            EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("该单据不需要收款！")});
    }
    // Outside the document list nothing is paid.
    Click(form, QStringLiteral("rMxb"));
    ScriptedUi ui;
    // The handler is called directly, so the refusal has to come from the handler and not from a
    // disabled button.
    form->btn_FukuanClick();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("收款只能在“单据表”进行！")});
}

TEST_F(SalesQueryTest, TheCommandsFollowTheRights) {
    // xsgl lists the rights to switch on, counted from 1. Either 11 or 12 is enough to cancel a
    // single check, cancelling the whole list takes both, and the whole return hangs on 2.
    const struct {
        QList<int> xsgl;
        bool uncheck, all, zdth;
    } cases[] = {
        {{4, 11}, true, false, false},
        {{4, 12}, true, false, false},
        {{4, 11, 12}, true, true, false},
        {{4, 2}, false, false, true},
    };
    int role = 300000;
    for (const auto& c : cases) {
        SCOPED_TRACE(role);
        QString rights(60, QLatin1Char('0'));
        // Right p is the character at index p − 1: {4, 11} sets indexes 3 and 10 of the sixty
        // zeros.
        for (int p : c.xsgl) rights[p - 1] = QLatin1Char('1');
        const QString none(60, QLatin1Char('0'));
        // role is raised here, so the first role is 300001 and CurRoleSn below takes the same
        // number; the trace above still shows the number before.
        InsertRow(QStringLiteral("jxc_role"), {{"r_sn", QString::number(++role)},
                                               {"r_name", QStringLiteral("角色")},
                                               {"cggl", none},
                                               {"xsgl", rights},
                                               {"kcgl", none},
                                               {"wlzk", none},
                                               {"tjgl", none},
                                               {"rcgl", none},
                                               {"qtcz", none}});
        CurRoleSn = QString::number(role);
        // The buttons get their state on activation, so a changed role shows after this call.
        form->FormActivate();
        EXPECT_EQ(form->btn_UnChk->isEnabled(), c.uncheck);
        EXPECT_EQ(form->btnRUnCheck->isEnabled(), c.uncheck);
        EXPECT_EQ(form->btn_UnChkAll->isEnabled(), c.all);
        EXPECT_EQ(form->btn_Zdth->isEnabled(), c.zdth);
        EXPECT_EQ(form->btnRZdth->isEnabled(), c.zdth);
    }
    // Without the right the popup's whole return does nothing either.
    CurRoleSn = QStringLiteral("300001");
    form->FormActivate();
    selectDocument(s1);
    ScriptedUi ui;
    // Role 300001 holds rights 4 and 11 without 2. The handler is reached past the disabled button
    // and has to return by itself, without a message.
    form->btn_ZdthClick();
    EXPECT_TRUE(ui.Texts().isEmpty());
    // The role number is a global as well and must not be left at the restricted role.
    CurRoleSn = QStringLiteral("100001");
}

TEST_F(SalesQueryTest, TheContractOfASaleOpensAndAReturnHasNone) {
    form->FormActivate();
    selectDocument(r1);
    Click(form, QStringLiteral("btnRHt"));  // nothing opens: no stand-in driven
    selectDocument(s1);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Htgl_Chakan"), [](QDialog&) {});
        Click(form, QStringLiteral("btnRHt"));
    }
    // HT01 was written to S1 in SetUp. It travels in RunMode, which has to be empty again
    // afterwards, or the next window opened would find it there.
    EXPECT_EQ(g_sqHanded.runMode, QStringLiteral("HT01"));
    EXPECT_TRUE(RunMode.isEmpty());
}

TEST_F(SalesQueryTest, CancellingEveryListedCheckLeavesTheIssuedSaleAndClearsTheRunMode) {
    const QString s2 = fx::postSale(QStringLiteral("2024-03-13"), {{QStringLiteral("A"), 1, 10}},
                                    {.party = QStringLiteral("K")});
    const QString s3 = fx::postSale(QStringLiteral("2024-03-14"), {{QStringLiteral("A"), 1, 10}},
                                    {.party = QStringLiteral("K")});
    // S2's goods have left on a goods issue: its check stays.
    Db().exec(QStringLiteral("insert into jxc_cksp (gl_djh,gl_djh2,g_sn) values ('CK24031310001',?1,'A')"),
              {s2});
    form->FormActivate();
    // A period from 03-13 leaves out S1 of 03-10. R1 is moved to 03-13 below, so that the list
    // holds two sales and a return.
    SetText(form, QStringLiteral("tdate1"), QStringLiteral("2024-03-13"));
    Click(form, QStringLiteral("mnuAllDocs"));
    Db().exec(QStringLiteral("update jxc_xsthd set th_xsrq='2024-03-13' where gl_djh=?1"), {r1});
    form->btnSearch2Click();
    // An ASSERT, since the counts of 3 and 2 expected below rest on exactly these documents.
    ASSERT_EQ(documents(), (QStringList{s3, s2, r1}));
    {
        ScriptedUi ui;
        ui.Answer(false);
        Click(form, QStringLiteral("btn_UnChkAll"));
    }
    EXPECT_EQ(documents().size(), 3);
    {
        ScriptedUi ui;
        ui.Answer(
            QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【"
                           "否(N)】！），"
                           "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！"),
            true);
        Click(form, QStringLiteral("btn_UnChkAll"));
        ASSERT_FALSE(ui.Texts().isEmpty());
        // Three documents were listed and two cancelled: S3 and R1 go back to status 0 and drop
        // out of the list, while S2 stays.
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral("取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未"
                                 "取消审核的单据，\r\n\r\n请单独取消审核！"));
    }
    EXPECT_EQ(documents(), QStringList{s2});
    EXPECT_TRUE(RunMode.isEmpty());
    EXPECT_EQ(Num("select ls_status from jxc_lsxsd where gl_djh=?1", {s3}), 0);
    EXPECT_EQ(Num("select th_status from jxc_xsthd where gl_djh=?1", {r1}), 0);

    // Outside the document list the cancel is refused.
    Click(form, QStringLiteral("rHzb"));
    ScriptedUi ui;
    Click(form, QStringLiteral("btn_UnChkAll"));
    Click(form, QStringLiteral("btn_UnChk"));
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("取消审核只能在单据表进行！"),
                                       QStringLiteral("取消审核操作只能在“单据表”进行。")}));
}

TEST_F(SalesQueryTest, AWholeReturnFillsTheReturnWithTheSaleAndMarksItOnSave) {
    form->FormActivate();
    {
        ScriptedUi ui;
        selectDocument(r1);
        Click(form, QStringLiteral("btn_Zdth"));
        Click(form, QStringLiteral("rTjt"));
        Click(form, QStringLiteral("btn_Zdth"));
        EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("单据") + r1 +
                                               QStringLiteral("不能退货，只有“XS”开头的单据才能退货！"),
                                           QStringLiteral("整单退货不能在统计图界面完成！")}));
    }
    // From the main window: the return opens over the query with the sale's lines unchanged.
    Click(form, QStringLiteral("rMxb"));
    ASSERT_TRUE(grid("cxGrid5")->Locate(QStringLiteral("gl_djh"), s1));
    QString returnNumber;
    {
        ScriptedUi ui;
        // The handler runs while the return window is open over the query. The number is read
        // first, because the save moves the entry on to the next number and the saved return could
        // not be found by that one.
        ui.Drive(QStringLiteral("TF_Xsth"), [&](QDialog& d) {
            auto& f = static_cast<TF_Xsth&>(d);
            returnNumber = f.EntryNumber();
            EXPECT_EQ(f.tghs->text(), QStringLiteral("客户K"));
            EXPECT_FALSE(f.tghs->isEnabled());
            EXPECT_FALSE(f.comCk->isEnabled());
            EXPECT_EQ(CurKhSn, QStringLiteral("K"));
            // This global names the sale to the return window, whose save reads it to mark the
            // sale as returned.
            EXPECT_EQ(ZdthDjh, s1);
            EXPECT_EQ(f.Q_Lines.RecordCount(), 1);
            Screenshot(&d, QStringLiteral("xsdjcx_whole_return"));
            // The question comes up while the outer script is still driving the window, so a
            // second script answers it inside the handler.
            ScriptedUi inner;
            inner.Answer(kSqAskReturnPending, true);
            f.btnOKClick();
        });
        Click(form, QStringLiteral("btn_Zdth"));
    }
    // Quantity, price and total of the saved return must match the sale's lines, column by column
    // under the other prefix.
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,th_sl,th_dj,th_zje from jxc_xsthsp where gl_djh=%1")
                           .arg(SqlQuote(returnNumber))),
              RowsText(QStringLiteral("select g_sn,ls_sl,ls_dj,ls_zje from jxc_lsxssp where gl_djh=%1")
                           .arg(SqlQuote(s1))));
    EXPECT_EQ(
        RowsText(QStringLiteral("select ls_th,ls_fdmc from jxc_lsxsd where gl_djh=%1").arg(SqlQuote(s1))),
        QStringLiteral("1/") + returnNumber);
    {
        ScriptedUi ui;
        ASSERT_TRUE(grid("cxGrid5")->Locate(QStringLiteral("gl_djh"), s1));
        Click(form, QStringLiteral("btn_Zdth"));
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("该单据已经进行过整单退货，不能重复退货！")});
    }

    // Deleting the pending return frees the sale again.
    TF_Xsth* f = Form(F_Xsth);
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除“待审核”单据吗！"), true);
        pending->btn_DeleClick();
    }
    // The flag is back at 0 and the return's number is emptied, so nothing follows the slash.
    EXPECT_EQ(
        RowsText(QStringLiteral("select ls_th,ls_fdmc from jxc_lsxsd where gl_djh=%1").arg(SqlQuote(s1))),
        QStringLiteral("0/"));
}

// The opposite direction to the test before: the return window opens the query, and the sale
// picked there comes back into the entry already on screen.
TEST_F(SalesQueryTest, OpenedByTheReturnTheWholeReturnFillsItAndCloses) {
    TF_Xsth* f = Form(F_Xsth);
    f->show();
    ProcessEvents();
    SetText(f, QStringLiteral("tghs"), QStringLiteral("客户K"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsdjcx"), [this](QDialog&) {
            EXPECT_TRUE(form->btn_Zdth->isEnabled());
            selectDocument(s1);
            Click(form, QStringLiteral("btnRZdth"));
            EXPECT_FALSE(form->isVisible());
        });
        f->btnZdthClick();
    }
    // Still set after the query has closed, because the return is filled but not yet saved;
    // TearDown clears it.
    EXPECT_EQ(ZdthDjh, s1);
    EXPECT_EQ(f->Q_Lines.RecordCount(), 1);
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp where gl_djh=?1", {f->EntryNumber()}), 1);
    // hide and not close: closing with an unsaved return would bring up the question whether to
    // save it.
    f->hide();
}

TEST_F(SalesQueryTest, TheDailyChartDrawsEachDayAndThePickedGoods) {
    form->FormActivate();
    Click(form, QStringLiteral("rTjt"));
    StatChart* chart = form->DBChart_Tjh;
    EXPECT_EQ(form->comNr->currentText(), QStringLiteral("销售总数量"));
    // Days without a document get no label: 03-11 is left out between the two.
    EXPECT_EQ(chart->Data().labels, (QStringList{"2024-03-10", "2024-03-12"}));
    // The return counts as negative: 4 pieces brought back give -4, and 4 × 10 gives -40 once
    // amounts are chosen.
    EXPECT_EQ(chart->Data().values, (QVector<double>{2, -4}));
    EXPECT_EQ(chart->Kind(), StatChartKind::Bar);
    form->comNr->setCurrentIndex(0);
    EXPECT_EQ(chart->Data().values, (QVector<double>{260, -40}));
    form->rQxt->setChecked(true);
    EXPECT_EQ(chart->Kind(), StatChartKind::Line);
    EXPECT_EQ(chart->AxisTitle(), QStringLiteral("销售总金额"));
    Screenshot(form, QStringLiteral("xsdjcx_chart"));

    // The picked goods: checked sales only, from the sale lines; a pending sale is left out.
    fx::saveSale(QStringLiteral("2024-03-14"), {{QStringLiteral("A"), 5, 10}},
                 {.party = QStringLiteral("K")});
    form->btnGoodsClick();
    ASSERT_TRUE(form->cxGrid6->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
    form->btnKhOKClick();
    EXPECT_FALSE(form->RzPanel_Goods->isVisible());
    EXPECT_EQ(Text(form, QStringLiteral("tTjtKey")), QStringLiteral("商品A"));
    EXPECT_EQ(chart->Data().labels, QStringList{QStringLiteral("2024-03-10")});
    // An amount and not a quantity, as the box still stands at index 0 from above.
    EXPECT_EQ(chart->Data().values, QVector<double>{260});
}

// The query's date menu holds the eight presets, not the customer page's longer periods.
TEST_F(SalesQueryTest, TheDateMenuHoldsTheEightPresets) {
    form->FormActivate();
    // findChild gives null when the form has no such action, so a longer period that was created
    // and merely hidden would fail here.
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("mnuLastSixMonths")), nullptr);
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("mnuLastTwelveMonths")), nullptr);
    Click(form, QStringLiteral("mnuLastMonth"));
    EXPECT_EQ(Text(form, QStringLiteral("tdate1")), QStringLiteral("2024-02-01"));
}

}  // namespace
