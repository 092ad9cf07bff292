// Quotations: goods picked with a price each and saved for one customer or supplier; the
// newest quote is the sale price suggestion; the lists change and delete quotes.
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/number_edit.h"
#include "customer/quote_forms.h"
#include "customer_fixture.h"
#include "documents/doc_window_kind.h"
#include "documents/party_box.h"
#include "posting/price_suggestion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Drives the quotation windows as a user would and checks what reaches the database and the lists.
// Each test takes the list window from Form, activates it, and gives ScriptedUi a handler keyed by
// dialog name before the click that opens that dialog, since the handler runs while the click is
// still in progress. Inside the handler goods are priced, a party is taken and the save pressed;
// afterwards jxc_khbj or jxc_ghsbj is read back. Picked lines wait in jxc_tempspxf2 until the
// dialog ends.
class QuoteTest : public CustomerWindowTest {
protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        fx::addGoods(QStringLiteral("G1"), QStringLiteral("商品一"));
        fx::addGoods(QStringLiteral("G2"), QStringLiteral("商品二"));
        // 20 is a price no test quotes, so a suggestion of 18.5 or 18 cannot be g_sj read back.
        Db().exec(QStringLiteral("update jxc_goods set g_sj=20 where g_sn in ('G1','G2')"));
    }
    // In the open add dialog: the goods with its price through the price dialog.
    static void pick(ScriptedUi& ui, TF_Bjgl_Add& p, const QString& goods, const QString& price) {
        // The add dialog's own handler is still running here, so the price dialog is scripted on
        // the same ui, nested inside it, and before btnSeleClick opens it.
        ui.Drive(QStringLiteral("TF_Bjgl_Sele"), [price](QDialog& d) {
            SetText(&d, QStringLiteral("tBj"), price);
            Click(&d, QStringLiteral("btnOK"));
        });
        // A failed ASSERT leaves only this helper, not the test: the calling handler goes on
        // without the line.
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), goods));
        p.btnSeleClick();
    }
    // Typing the name is not enough to choose a customer: the row must be made current in the
    // panel and then taken, so Locate has to come before TakeCurrent.
    static void takeCustomer(TF_Bjgl_Add& p, const QString& name) {
        auto* box = p.findChild<PartyBox*>();
        box->box->setText(name);
        box->ShowPanel();
        ASSERT_TRUE(box->grid->Locate(QStringLiteral("kh_name"), name));
        box->TakeCurrent();
    }
};

TEST_F(QuoteTest, QuotesAreSavedInOrderAndTheNewestIsTheSuggestedPrice) {
    TF_Bjgl* f = Form(F_Bjgl);
    f->FormActivate();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Bjgl_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Bjgl_Add&>(d);
            pick(ui, p, QStringLiteral("G1"), QStringLiteral("18.5"));
            pick(ui, p, QStringLiteral("G2"), QStringLiteral("7.2"));
            Screenshot(&d, QStringLiteral("quote_add"));
            // Refused in turn: no customer, a name typed over the one taken, no quoting person.
            ScriptedUi inner;
            p.btnOKClick();
            takeCustomer(p, QStringLiteral("乙公司"));
            p.findChild<PartyBox*>()->box->setText(QStringLiteral("乙公司X"));
            p.btnOKClick();
            // Taking the customer again restores the text to the row taken, so the third save gets
            // past both customer checks and stops at the person.
            takeCustomer(p, QStringLiteral("乙公司"));
            p.btnOKClick();
            // The whole list is compared: three clicks give exactly three messages. The first
            // click lacks a person too, yet reports only the customer, so a save stops at its
            // first failed check.
            EXPECT_EQ(inner.Texts(), (QStringList{QStringLiteral("客户名称必须填写！"),
                                                  QStringLiteral("客户名称不正确，重新填写！"),
                                                  QStringLiteral("请选择报价人！")}));
            EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khbj")), 0);
            SetText(&d, QStringLiteral("comUser"), QStringLiteral("默认员工"));
            SetText(&d, QStringLiteral("tNote"), QStringLiteral("年度"));
            // The fourth save succeeds with the two lines picked at the start, so the refusals
            // must not drop them.
            p.btnOKClick();
        });
        f->btnAddClick();
    }
    // Fields are joined by "/" and rows by a space. Ordering by id shows G1 saved before G2, as
    // picked; the customer, person and note are repeated on both rows.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select g_sn,kb_bj,kb_bjrq,kh_sn,u_sn,a_name,kb_note from jxc_khbj order by id")),
              QStringLiteral(
                  "G1/18.5/2026-05-04/100002/100001/admin/年度 G2/7.2/2026-05-04/100002/100001/admin/年度"));
    EXPECT_EQ(GetSalePrice(QStringLiteral("100002"), QStringLiteral("G1")), QStringLiteral("18.5"));
    EXPECT_EQ(f->cxGrid1->RowCount(), 2);
    // "全部客户" is no customer's name: every customer's quotes are listed.
    f->chkAll->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called directly.
    f->chkAllClick();
    EXPECT_EQ(f->kh->Text(), QStringLiteral("全部客户"));
    EXPECT_EQ(f->cxGrid1->RowCount(), 2);
    f->show();
    Screenshot(f, QStringLiteral("quote_list"));
    // The same window is used again below, so closing must not destroy it.
    f->close();

    // Quoted again at 18: the newer quote counts.
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Bjgl_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Bjgl_Add&>(d);
            pick(ui, p, QStringLiteral("G1"), QStringLiteral("18"));
            takeCustomer(p, QStringLiteral("乙公司"));
            SetText(&d, QStringLiteral("comUser"), QStringLiteral("默认员工"));
            p.btnOKClick();
        });
        f->btnAddClick();
    }
    // 18 is lower than the earlier 18.5, which is still stored, so the suggestion follows the
    // newest quote and not the highest.
    EXPECT_EQ(GetSalePrice(QStringLiteral("100002"), QStringLiteral("G1")), QStringLiteral("18"));

    // The list changes only the price of a quote, and deletes one.
    ASSERT_TRUE(f->cxGrid1->Locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Bjgl_Modi"), [](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("lBj")), QStringLiteral("我方报价："));
            EXPECT_EQ(static_cast<TF_Bjgl_Modi&>(d).tBj->Value(), 7.2);
            SetText(&d, QStringLiteral("tBj"), QStringLiteral("7.5"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnModiClick();
    }
    // The note is read along with the price to show that the change left it alone.
    EXPECT_EQ(RowsText(QStringLiteral("select kb_bj,kb_note from jxc_khbj where g_sn='G2'")),
              QStringLiteral("7.5/年度"));
    ASSERT_TRUE(f->cxGrid1->Locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除该客户报价信息吗！"), true);
        f->btnDelClick();
    }
    // Three quotes were saved, G1 twice and G2 once; deleting G2's leaves the two for G1.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khbj")), 2);
}

// Closing with lines asks; Yes whose save is refused keeps the dialog and its lines.
TEST_F(QuoteTest, ClosingWithLinesKeepsThemWhenTheSaveIsRefused) {
    TF_Bjgl* f = Form(F_Bjgl);
    f->FormActivate();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Bjgl_Add"), [&](QDialog& d) {
        auto& p = static_cast<TF_Bjgl_Add&>(d);
        pick(ui, p, QStringLiteral("G1"), QStringLiteral("18.5"));
        // The staged line shows the goods' unit.
        EXPECT_EQ(p.cxGrid1View->Text(0, QStringLiteral("dw_name")), QStringLiteral("个"));
        ScriptedUi inner;
        // Yes starts a save, which fails for want of a customer, so FormCloseQuery must return
        // false and the staged row must remain.
        inner.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::Yes);
        EXPECT_FALSE(p.FormCloseQuery());
        EXPECT_EQ(inner.Texts().last(), QStringLiteral("客户名称必须填写！"));
        EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_tempspxf2 where a_name='admin'")), 1);
        inner.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::No);
        EXPECT_TRUE(p.FormCloseQuery());
    });
    f->btnAddClick();
    // Counted once btnAddClick has returned: after No, the staged line must be gone by then.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_tempspxf2 where a_name='admin'")), 0);
}

// Supplier quotes: their own picker, no quoting person (the built-in one), their tab's panel
// answers F5 and Esc.
TEST_F(QuoteTest, SupplierQuotesAndTheirPanelKeys) {
    TF_Bjgl* f = Form(F_Bjgl);
    f->FormActivate();
    f->show();
    // The current tab decides what btnAddClick opens: on this one it is TF_Bjgl_Add2, served by
    // the same TF_Bjgl_Add class.
    f->cxPage->setCurrentWidget(f->cxTab2);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Bjgl_Add2"), [&](QDialog& d) {
            auto& p = static_cast<TF_Bjgl_Add&>(d);
            ui.Drive(QStringLiteral("TF_Bjgl_Sele"), [](QDialog& s) {
                EXPECT_EQ(Text(&s, QStringLiteral("lBj")), QStringLiteral("供货商报价："));
                SetText(&s, QStringLiteral("tBj"), QStringLiteral("6"));
                Click(&s, QStringLiteral("btnOK"));
            });
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
            p.btnSeleClick();
            auto* box = p.findChild<PartyBox*>();
            box->ShowPanel();
            ASSERT_TRUE(box->grid->Locate(QStringLiteral("ghs_sn"), fx::kSupplier));
            box->TakeCurrent();
            // No person is chosen, yet the save must pass; the row below carries u_sn 100001.
            p.btnOKClick();
        });
        f->btnAddClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,gb_bj,ghs_sn,u_sn from jxc_ghsbj")),
              QStringLiteral("G2/6/100001/100001"));
    EXPECT_EQ(f->cxGrid2->RowCount(), 1);
    f->ghs->ShowPanel();
    ASSERT_TRUE(f->ghs->PanelOpen());
    // With the panel open, Esc closes only the panel. The window was shown earlier so that
    // isVisible can prove it stayed.
    f->KeyEsc();
    EXPECT_FALSE(f->ghs->PanelOpen());
    EXPECT_TRUE(f->isVisible());
    f->ghs->ShowPanel();
    f->ghs->grid->SetCurrentRow(0);
    // F5 takes the panel's current row, hence SetCurrentRow first; the panel closes and the box is
    // left with a text.
    f->KeyF5();
    EXPECT_FALSE(f->ghs->PanelOpen());
    EXPECT_FALSE(f->ghs->Text().isEmpty());
    f->close();
}

// The quotation list prints "统计日期：" over its period and "共n种商品" with "合计" at its foot.
TEST_F(QuoteTest, TheQuotationListPrintsItsCountAsGoods) {
    for (const char* g : {"G1", "G2"})
        Db().exec(QStringLiteral("insert into jxc_khbj (kh_sn,g_sn,kb_bj,kb_bjrq,u_sn) values "
                                 "('100002',?1,9,'2026-05-04',?2)"),
                  {QString::fromLatin1(g), fx::kHandler});
    TF_Bjgl* f = Form(F_Bjgl);
    f->FormActivate();
    // Without this the list would depend on a chosen customer; it also puts "全部客户" in the printed
    // title.
    f->chkAll->setChecked(true);
    f->chkAllClick();
    ASSERT_EQ(f->cxGrid1->RowCount(), 2);
    const QString shown = PreviewedText([f] { f->btnPrintClick(); });
    for (const char* part : {"全部客户)报价表", "统计日期：", "共2种商品", "合计"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << shown.toStdString();
}

// The add dialog lists every goods item in use by code, not by purchase frequency, both lists,
// and counts them as "品种合计：".
TEST_F(QuoteTest, TheAddDialogListsByCodeAndCountsTheKinds) {
    // Gives G2 9, G 5 and G1 1: by frequency the list would run G2, G, G1, by code G, G1, G2, so
    // the two orders cannot be confused.
    Db().exec(QStringLiteral("update jxc_goods set g_cgpl=case g_sn when 'G2' then 9 when 'G' then 5 else 1 end"));
    auto listed = [](DataGrid* grid) {
        QStringList codes;
        for (int row : grid->Rows()) codes << grid->Text(row, QStringLiteral("g_sn"));
        return codes;
    };
    TF_Bjgl* f = Form(F_Bjgl);
    f->FormActivate();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Bjgl_Add"), [&](QDialog& d) {
        auto& p = static_cast<TF_Bjgl_Add&>(d);
        EXPECT_EQ(listed(p.cxGridView), (QStringList{"G", "G1", "G2"}));
        EXPECT_EQ(p.cxGridView->FooterText(QStringLiteral("g_sn")), QStringLiteral("品种合计："));
        EXPECT_EQ(p.cxGridView->FooterText(QStringLiteral("g_name")), QStringLiteral("3"));
        // Moves all goods into the tree's current class before the tab is switched, so the class
        // list has the same three to show.
        Db().exec(QStringLiteral("update jxc_goods set gc_sn=?1"), {GoodsClassTree::CodeOf(p.DBTreeView->currentItem())});
        p.cxPage->setCurrentWidget(p.cxTab2);
        EXPECT_EQ(listed(p.cxGridGoods2View), (QStringList{"G", "G1", "G2"}));
        EXPECT_EQ(p.cxGridGoods2View->FooterText(QStringLiteral("g_sn")), QStringLiteral("品种合计："));
        p.reject();
    });
    f->btnAddClick();
}

}  // namespace
