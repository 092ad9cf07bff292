// The loan window end to end: a loan entered, saved pending and checked; a partial return;
// the rest sold to the customer; the cancels.
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/number_edit.h"
#include "customer/loan_form.h"
#include "customer/loan_kind.h"
#include "customer/loan_query_tab.h"
#include "customer/loan_return_form.h"
#include "customer/loan_sale_form.h"
#include "customer_fixture.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the loan window through its own slots and reads the results back from the database. The
// helpers open the form, take a customer, add a line through the two nested dialogs and open the
// query tab. Dialogs and questions are answered by a ScriptedUi, whose handlers and answers are
// registered before the click that needs them. The long test follows a single loan, so each step
// starts from the stock, deposit and open quantity the previous one left; the others cover the
// pending search and the picker's order.
class LoanWindowTest : public CustomerWindowTest {
protected:
    TF_Khjhgl* open() {
        TF_Khjhgl* f = Form(F_Khjhgl);
        f->FormActivate();
        return f;
    }
    // Typing by setText sends no key event, so tghsKeyUp is called to run the lookup. The name
    // must match exactly one customer. A failed ASSERT leaves only this helper, and the calling
    // test runs on.
    static void takeCustomer(TF_Khjhgl* f, const QString& name) {
        f->tghs->setText(name);
        f->tghsKeyUp();
        ASSERT_EQ(f->ghsGrid->RowCount(), 1);
        f->ghsGrid->SetCurrentRow(f->ghsGrid->Rows().front());
        f->btnGhsOKClick();
    }
    // F2, G with quantity, rent and deposit through the editor, then OK.
    static void pickG(TF_Khjhgl* f, const QString& qty, const QString& rent, const QString& deposit) {
        // Both handlers are registered before btnAddOldClick opens the picker. The picker's
        // btnSeleClick then opens the line editor inside the first handler, where the second one
        // fills it in; btnOKClick takes the line over once the editor has closed.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Khjhgl_Add&>(d);
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
            p.btnSeleClick();
            p.btnOKClick();
        });
        ui.Drive(QStringLiteral("TF_Khjhgl_Sele"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), qty);
            SetText(&d, QStringLiteral("tzj"), rent);
            SetText(&d, QStringLiteral("tyj"), deposit);
            SetText(&d, QStringLiteral("comZh"), QStringLiteral("现金"));
            Screenshot(&d, QStringLiteral("loan_line_editor"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAddOldClick();
    }
    // A saved loan of 6 G at 0.5 a day with a deposit of 30, checked on 2026-05-04.
    QString lendSix(TF_Khjhgl* f) {
        takeCustomer(f, QStringLiteral("乙公司"));
        pickG(f, QStringLiteral("6"), QStringLiteral("0.5"), QStringLiteral("30"));
        {
            ScriptedUi ui;
            ui.Answer(LoanKind().askSavePending, true);
            f->btnOKClick();
        }
        const QString number = Str(QStringLiteral("select gl_djh from jxc_khjh"));
        auto* tab = static_cast<PendingTab*>(f->cxTab2);
        f->cxPage->setCurrentWidget(f->cxTab2);
        tab->btnSearch2Click();
        ScriptedUi ui;
        ui.Answer(true);
        tab->btnRChkClick();
        return number;
    }
    // Widens the query to the whole of May 2026, so documents dated the 4th, 7th and 9th all fall
    // within it. Callers still run btnSearchClick before they read a grid.
    static LoanQueryTab* queryTab(TF_Khjhgl* f) {
        f->cxPage->setCurrentWidget(f->cxTab3);
        auto* q = static_cast<LoanQueryTab*>(f->cxTab3);
        q->Page()->FromEdit()->setDate(QDate(2026, 5, 1));
        q->Page()->ToEdit()->setDate(QDate(2026, 5, 31));
        return q;
    }
};

// Stock of G runs 20, 14 after the loan, 18 after 4 come back, still 18 after the other 2 are
// sold, and 16 once the conversion's return is cancelled. Of the deposit of 30, rent uses 8 and
// then 6 more. A changed number in an early step therefore shifts the expectations after it.
TEST_F(LoanWindowTest, LoanReturnSaleAndCancelsKeepStockLedgerAndLinesRight) {
    TF_Khjhgl* f = open();
    f->show();
    // The number is the prefix JH, the date as yymmdd (260504) and a counter that starts at 10001.
    EXPECT_EQ(f->jsn->text(), QStringLiteral("JH26050410001"));
    takeCustomer(f, QStringLiteral("乙公司"));
    pickG(f, QStringLiteral("6"), QStringLiteral("0.5"), QStringLiteral("30"));
    // The line is in the table as soon as the editor and picker are confirmed, before the loan
    // itself is saved. Its amount is 12.5 * 6 = 75, and the returned quantity, sold quantity and
    // used deposit start at 0.
    EXPECT_EQ(
        RowsText(QStringLiteral("select jh_dj,jh_zje,jh_sl,jh_sl2,jh_zj,jh_yj,jh_kmmc,t_scrq,jh_flag,jh_hhsl,"
                                "jh_xssl,jh_yj2 from jxc_khjhsp")),
        QStringLiteral("12.5/75/6/6/0.5/30/现金/2026-01-15/借货/0/0/0"));
    Screenshot(f, QStringLiteral("loan_entry"));
    {
        ScriptedUi ui;
        ui.Answer(LoanKind().askSavePending, true);
        f->btnOKClick();
    }
    // Saving writes the document with status 0, pending; stock is moved by the check further down.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,kh_sn,jh_flag,jh_status from jxc_khjh")),
              QStringLiteral("JH26050410001/100002/jh/0"));
    EXPECT_EQ(Str(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核借货单JH26050410001，共1种商品"));

    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    f->cxPage->setCurrentWidget(f->cxTab2);
    tab->btnSearch2Click();
    Screenshot(f, QStringLiteral("loan_pending"));
    {
        // The tab's own buttons, and the lines' label: the customer and the number.
        QStringList shown;
        // Direct children only, so buttons nested in other widgets of the tab are left out. The
        // comparison also holds the buttons to their order.
        for (QPushButton* b : tab->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisibleTo(f)) shown << b->text();
        EXPECT_EQ(shown, (QStringList{"查询(F2)", "查看单据", "删除单据", "审核全部", "更改日期", "导出", "退出",
                                      "新增商品", "修改商品", "删除商品"}));
        EXPECT_EQ(tab->ghsname->text(), QStringLiteral("乙公司 JH26050410001"));
    }
    {
        ScriptedUi ui;
        ui.Answer(true);
        tab->btnRChkClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("您确定要审核当前选中的单据吗！")});
    }
    // The stock row keeps the balance after the move: 20 - 6 = 14 pieces, worth 14 * 12.5 = 175.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select gl_flag,gl_fdmc,gl_sl,gl_kc,gl_kczje,ghs_name from jxc_goodslist where "
                  "gl_djh='JH26050410001'")),
              QStringLiteral("jh/jh/6/14/175/乙公司"));
    // The same stock is held per warehouse, per goods, per batch and per month, and one check has
    // to bring all four to 14.
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 14);
    EXPECT_EQ(Num(QStringLiteral("select g_kc from jxc_goods where g_sn='G'")), 14);
    EXPECT_EQ(Num(QStringLiteral("select t_sl from jxc_tkc where g_sn='G' and t_scrq='2026-01-15'")), 14);
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select js_sl,js_zje from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'")),
              QStringLiteral("14/175"));
    // A lent line carries its own id in id2. Return lines copy id2, which ties them to the line
    // they came from.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjhsp where id2=id")), 1);

    // The whole loan comes back on the 7th at 9:00: 4 days; 4 of the 6 are returned.
    SetFixedNow(QDateTime(QDate(2026, 5, 7), QTime(9, 0)));
    LoanQueryTab* q = queryTab(f);
    q->btnSearchClick();
    ASSERT_EQ(q->Page()->MasterGrid(0)->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Khjhgl_Hh"), [&](QDialog& d) {
            auto& h = static_cast<TF_Khjhgl_Hh&>(d);
            // The return is staged with everything still out: 4 days, 6 pieces, rent 0.5 * 4 * 6 =
            // 12, and 30 - 12 = 18 of the deposit to give back.
            EXPECT_EQ(
                RowsText(QStringLiteral("select jh_ts,jh_hhsl,jh_zzj,jh_thyj,jh_yj from jxc_khjhsptmp")),
                QStringLiteral("4/6/12/18/30"));
            Screenshot(&d, QStringLiteral("loan_return"));
            h.cxGrid->SetCurrentRow(0);
            ScriptedUi inner;
            inner.Drive(QStringLiteral("TF_Khjhgl_Hh_Sele"), [&](QDialog& s) {
                Screenshot(&s, QStringLiteral("loan_return_line"));
                // 7 is more than the 6 still out, so the first OK is refused and the editor stays
                // open. With 4 the rent is 4 * 4 * 0.5 = 8 and the deposit to give back 30 - 8 =
                // 22.
                SetText(&s, QStringLiteral("tsl"), QStringLiteral("7"));
                Click(&s, QStringLiteral("btnOK"));
                SetText(&s, QStringLiteral("tsl"), QStringLiteral("4"));
                EXPECT_EQ(static_cast<TF_Khjhgl_Hh_Sele&>(s).tzzj->Value(), 8);
                EXPECT_EQ(static_cast<TF_Khjhgl_Hh_Sele&>(s).tthyj->Value(), 22);
                Click(&s, QStringLiteral("btnOK"));
            });
            h.btnModiClick();
            EXPECT_EQ(inner.Texts(), QStringList{QStringLiteral("还货数量不能超过：6")});
            inner.Answer(QStringLiteral("数据保存后不能再修改，是否确认保存！"), true);
            h.btnOKClick();
        });
        q->btnHhClick();
    }
    // A return is written with status 1 at once; it has no pending stage.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select gl_djh,jh_status,jh_flag,jh_rq from jxc_khjh where gl_djh like 'HH%'")),
              QStringLiteral("HH26050710001/1/hh/2026-05-07"));
    // The loan's own line keeps the running totals: 4 returned and 8 of the deposit used as rent.
    // The next return or sale is measured against them.
    EXPECT_EQ(RowsText(QStringLiteral("select jh_hhsl,jh_yj2 from jxc_khjhsp where gl_djh='JH26050410001'")),
              QStringLiteral("4/8"));
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 18);
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select fy_je,fy_flag,fy_kmmc,fy_note from jxc_yyfy where gl_djh='HH26050710001'")),
              QStringLiteral("8/2/现金/还货单HH26050710001产生的借货收入"));

    // The customer keeps the other 2 on the 9th: 6 days of rent, sold at 20, 35 paid.
    SetFixedNow(QDateTime(QDate(2026, 5, 9), QTime(9, 0)));
    // The latest cash row holds the running total. It is kept here so the sale can be checked by
    // its difference, whatever was booked before.
    const double cashBefore =
        Num(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by id desc limit 1"));
    // View 1 lists loan lines, view 0 documents. A sale works on one line, so the view is switched
    // and searched again before a row is chosen.
    q->Page()->SetCurrentView(1);
    q->btnSearchClick();
    ASSERT_EQ(q->Page()->MasterGrid(1)->RowCount(), 1);
    q->Page()->MasterGrid(1)->SetCurrentRow(0);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Khjhgl_Xs"), [&](QDialog& d) {
            auto& x = static_cast<TF_Khjhgl_Xs&>(d);
            // 6 - 4 = 2 pieces are left after 6 days. The amount in tkcyj starts at 0 and becomes
            // the rent, 2 * 6 * 0.5 = 6, only when chkMszj is clicked.
            EXPECT_EQ(x.tsl->Value(), 2);
            EXPECT_EQ(x.tts->Value(), 6);
            EXPECT_EQ(x.tkcyj->Value(), 0);
            Click(&d, QStringLiteral("chkMszj"));
            EXPECT_EQ(x.tkcyj->Value(), 6);
            SetText(&d, QStringLiteral("tsj"), QStringLiteral("20"));
            EXPECT_EQ(x.tyfje->Value(), 40);
            SetText(&d, QStringLiteral("tsfje"), QStringLiteral("35"));
            // With the first entry the sale is later stored as 35 due and 35 paid, although 2 * 20
            // = 40 was due, so no 5 stays receivable.
            x.comJsfs->setCurrentIndex(0);
            Screenshot(&d, QStringLiteral("loan_to_sale"));
            ScriptedUi inner;
            inner.Answer(QStringLiteral("数据保存后不能再修改，是否确认保存！"), true);
            Click(&d, QStringLiteral("btnOK"));
        });
        q->btnXsClick();
    }
    // The conversion also writes a return document: 2 sold, 30 - 8 = 22 of deposit still held
    // before it, rent 6, and gl_djh2 naming the loan.
    EXPECT_EQ(RowsText(QStringLiteral("select jh_xssl,jh_yj,jh_zzj,jh_flag,gl_djh2 from jxc_khjhsp where "
                                      "gl_djh='HH26050910001'")),
              QStringLiteral("2/22/6/销售/JH26050410001"));
    EXPECT_EQ(Num(QStringLiteral("select fy_je from jxc_yyfy where gl_djh='HH26050910001'")), 6);
    // 4 returned and 2 sold close the line of 6, and the deposit used grows from 8 to 8 + 6 = 14.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select jh_hhsl,jh_xssl,jh_yj2 from jxc_khjhsp where gl_djh='JH26050410001'")),
              QStringLiteral("4/2/14"));
    EXPECT_EQ(
        RowsText(QStringLiteral("select ls_sl,ls_dj,ls_cbj from jxc_lsxssp where gl_djh='XS26050910001' and "
                                "g_sn='G'")),
        QStringLiteral("2/20/12.5"));
    EXPECT_EQ(RowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_note,ls_status from jxc_lsxsd where "
                                      "gl_djh='XS26050910001'")),
              QStringLiteral("35/35/销售：借货转销售/1"));
    // The 2 pieces come back from the loan and leave again with the sale, so stock stays at 18.
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 18);
    // Cash grows by the 35 paid and not by 41: the rent of 6 is income charged to the deposit.
    EXPECT_EQ(
        Num(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by id desc limit 1")),
        cashBefore + 35);

    // The loan cannot be cancelled while its returns stand; the conversion's return can.
    q->Page()->SetCurrentView(0);
    q->btnSearchClick();
    {
        ScriptedUi ui;
        q->btnUnChkClick();
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral("该借货单已有还货单据：HH26050710001、HH26050910001，不能取消审核！"));
    }
    // Switching the type lists the returns without another search. Both are there, so the
    // conversion's return is located by number before the cancel.
    q->comDjlx->setCurrentIndex(1);
    DataGrid* returns = q->Page()->MasterGrid(0);
    ASSERT_EQ(returns->RowCount(), 2);
    ASSERT_TRUE(returns->Locate(QStringLiteral("gl_djh"), QStringLiteral("HH26050910001")));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您的操作将取消当前选中的已审核单据：HH26050910001，确认吗？"), true);
        q->btnUnChkClick();
    }
    // Cancelling takes the 2 pieces out of stock again, reopens them on the loan (6 - 4 - 0 = 2)
    // and removes the rent income. The sale keeps status 1.
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 16);
    EXPECT_EQ(
        RowsText(QStringLiteral("select jh_sl-jh_hhsl-jh_xssl from jxc_khjhsp where gl_djh='JH26050410001'")),
        QStringLiteral("2"));
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_yyfy where gl_djh='HH26050910001'")), 0);
    EXPECT_EQ(Num(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS26050910001'")), 1);
    f->close();
}

// The pending loans are searched by one key, over the customer and the document, newest
// first; the partner filter and the date order the loans' search does not read are not shown.
TEST_F(LoanWindowTest, PendingLoansAreSearchedByOneKeyNewestFirst) {
    fx::addCustomer(QStringLiteral("100003"), QStringLiteral("丙公司"));
    TF_Khjhgl* f = open();
    f->show();
    // Both loans are entered in the same open window, so the form must be ready for a new loan,
    // with the next number, after each save.
    for (const char* customer : {"乙公司", "丙公司"}) {
        takeCustomer(f, QString::fromUtf8(customer));
        pickG(f, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
        ScriptedUi ui;
        ui.Answer(LoanKind().askSavePending, true);
        f->btnOKClick();
    }
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    f->cxPage->setCurrentWidget(f->cxTab2);
    Screenshot(f, QStringLiteral("loan_pending_search"));
    QStringList filters;
    // Collects every visible text or combo box outside the lines panel and the grids. A date edit
    // would show up too, because it holds a QLineEdit inside.
    for (QWidget* w : tab->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisibleTo(f) &&
            !tab->RzPanel_Ghs2->isAncestorOf(w) && !tab->cxGrid2->isAncestorOf(w) && !tab->cxGrid3->isAncestorOf(w))
            filters << w->objectName();
    EXPECT_EQ(filters, QStringList{QStringLiteral("tchkKey")});
    // Reads the rows in the order the grid gives them, so the comparisons below check the sorting
    // as well as the matches.
    const auto listed = [tab] {
        QStringList rows;
        for (int r : tab->cxGrid2->Rows())
            rows << tab->cxGrid2->Text(r, QStringLiteral("kh_name")) + QLatin1Char(' ') +
                        tab->cxGrid2->Text(r, QStringLiteral("gl_djh"));
        return rows;
    };
    // The empty key lists both loans. "0410001" is a piece of JH26050410001 but not of
    // JH26050410002, so it proves a match inside the number.
    const struct {
        const char* key;
        QStringList rows;
    } cases[] = {
        {"", {"丙公司 JH26050410002", "乙公司 JH26050410001"}},
        {"丙公司", {"丙公司 JH26050410002"}},
        {"乙", {"乙公司 JH26050410001"}},
        {"0410001", {"乙公司 JH26050410001"}},
        {"丁公司", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        tab->tchkKey->setText(QString::fromUtf8(c.key));
        PressKey(tab->tchkKey, Qt::Key_F2);
        EXPECT_EQ(listed(), c.rows);
    }
    f->close();
}

// The loan picker lists the goods in stock rows of the warehouse by code, both lists, not by
// purchase frequency.
TEST_F(LoanWindowTest, ThePickerListsByCode) {
    fx::addGoods(QStringLiteral("G2"), QStringLiteral("商品二"));
    fx::addGoods(QStringLiteral("G1"), QStringLiteral("商品一"));
    // The purchase gives G1 and G2 their stock in the warehouse; the picker lists only goods that
    // have a stock row there.
    fx::postPurchase(QStringLiteral("2026-05-02"), {{QStringLiteral("G2"), 3, 1}, {QStringLiteral("G1"), 3, 1}});
    // The frequencies would sort the goods G2, G, G1, and the order of entry G, G2, G1. Only
    // sorting by code gives the expected G, G1, G2.
    Db().exec(QStringLiteral("update jxc_goods set g_cgpl=case g_sn when 'G2' then 9 when 'G' then 5 else 1 end"));
    TF_Khjhgl* f = open();
    takeCustomer(f, QStringLiteral("乙公司"));
    auto listed = [](DataGrid* grid) {
        QStringList codes;
        for (int row : grid->Rows()) codes << grid->Text(row, QStringLiteral("g_sn"));
        return codes;
    };
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog& d) {
        auto& p = static_cast<GoodsPicker&>(d);
        EXPECT_EQ(listed(p.cxGridView), (QStringList{"G", "G1", "G2"}));
        // Puts all goods into the class selected in the tree, so the second list has all three to
        // sort. This comes before the tab is switched, and the list is read after it.
        Db().exec(QStringLiteral("update jxc_goods set gc_sn=?1"), {GoodsClassTree::CodeOf(p.DBTreeView->currentItem())});
        p.cxPage->setCurrentWidget(p.cxTab2);
        EXPECT_EQ(listed(p.cxGridGoods2View), (QStringList{"G", "G1", "G2"}));
        p.reject();
    });
    f->btnAddOldClick();
}

}  // namespace
