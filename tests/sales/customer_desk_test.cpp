// The customer page: the figures of the customer taken, the documents and their posted lines,
// the remark kept on the customer shown and the contact records.
#include "common/coded_lists.h"
#include "common/ui/data_grid.h"
#include "posting/balances.h"
#include "sales/customer_desk_form.h"
#include "sales/sale_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// K bought for 75.25 (40 received) and 30.00 (nothing received) and brought back 5.25,
// refunded; P owes an opening 180 and has no document.
class CustomerDeskTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("客户K"));
        fx::addCustomer(QStringLiteral("P"), QStringLiteral("客户P"));
        Db().exec(QStringLiteral("update jxc_khxx set kh_lxr='张三',kh_tele='010-1' where kh_sn='K'"));
        fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 1, 75.25}},
                     {.party = QStringLiteral("K"), .paid = 40});
        fx::postSale(QStringLiteral("2024-03-11"), {{QStringLiteral("A"), 3, 10}},
                     {.party = QStringLiteral("K"), .paid = 0});
        fx::postSalesReturn(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 1, 5.25}},
                            {.party = QStringLiteral("K")});
        fx::addPartyRow(QStringLiteral("P"), QStringLiteral("kh"), QStringLiteral("2024-01-01"), 0, 0, 180);
        RecalcLedger(QStringLiteral("P"), QStringLiteral("kh"), QStringLiteral("2024-01-01"));
        OpenKhListByCk();
        f = Form(F_Khzhgl);
        f->show();
        ProcessEvents();
    }
    void take(const QString& code) {
        f->tkey->ShowPanel(QString());
        ASSERT_TRUE(f->tkey->grid->Locate(QStringLiteral("kh_sn"), code));
        ASSERT_TRUE(f->tkey->TakeCurrent());
    }
    // The figures show once the documents' list has read its last portion.
    void awaitFigures() {
        QElapsedTimer guard;
        guard.start();
        while (f->ysje->text() == QStringLiteral("统计中…") && guard.elapsed() < 60000) ProcessEvents();
    }
    TF_Khzhgl* f = nullptr;
};

TEST_F(CustomerDeskTest, TheFiguresOfTheCustomerTaken) {
    const struct {
        const char* customer;
        const char* due;
        const char* paid;
        const char* owed;
        int documents;
    } cases[] = {
        {"K", "100", "34.75", "65.25", 3},
        {"P", "0", "0", "180", 0},        // the ledger's balance without documents
        {"100001", "0", "0", "0.00", 0},  // no ledger row at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        take(QLatin1String(c.customer));
        awaitFigures();
        EXPECT_EQ(CurKhSn, QLatin1String(c.customer));
        EXPECT_EQ(f->ysje->text(), QLatin1String(c.due));
        EXPECT_EQ(f->ssje->text(), QLatin1String(c.paid));
        EXPECT_EQ(f->qkje->text(), QLatin1String(c.owed));
        EXPECT_EQ(f->cxGrid11->RowCount(), c.documents);
    }
    take(QStringLiteral("K"));
    EXPECT_EQ(f->kh_lxr->text(), QStringLiteral("张三"));
    // Sales before the return; the return's posted lines read negative, 金额 before tax.
    DataGrid* docs = f->cxGrid11;
    QStringList kinds;
    for (int row : docs->Rows()) kinds << docs->Text(row, QStringLiteral("fktype"));
    EXPECT_EQ(kinds, (QStringList{"销售单", "销售单", "退货单"}));
    docs->SetCurrentRow(docs->Rows().back());
    DataGrid* lines = f->cxGrid12;
    ASSERT_EQ(lines->RowCount(), 1);
    EXPECT_EQ(lines->Text(lines->Rows().front(), QStringLiteral("sl")), QStringLiteral("-1"));
    EXPECT_EQ(lines->Text(lines->Rows().front(), QStringLiteral("je")),
              Str("select gl_je from jxc_goodslist where gl_flag='xt'"));
    EXPECT_EQ(lines->Text(lines->Rows().front(), QStringLiteral("taxdj")),
              Str("select gl_taxdj from jxc_goodslist where gl_flag='xt'"));
    Screenshot(f, QStringLiteral("customer_desk"));
}

// A customer of more documents than the list's first portion: the figures wait for the list
// to be read, then are its sums, not those of the rows read at opening.
TEST_F(CustomerDeskTest, TheFiguresOfABusyCustomerAreThoseOfItsWholeList) {
    const QString first = Str("select min(gl_djh) from jxc_lsxsd where kh_sn='K'");
    QStringList copied;
    for (const QString& c : Db().columns(QStringLiteral("jxc_lsxsd")))
        if (c != QLatin1String("id") && c != QLatin1String("gl_djh") && c != QLatin1String("ls_yfje") &&
            c != QLatin1String("ls_sfje"))
            copied << c;
    const QString columns = copied.join(QLatin1Char(','));
    Db().exec(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_yfje,ls_sfje,%1) with recursive n(i) as (select 1 "
                             "union all select i+1 from n where i<2500) select 'XB'||(10000+i),i*0.37,"
                             "i*0.11,%1 from n,jxc_lsxsd where gl_djh=?1")
                  .arg(columns),
              {first});
    take(QStringLiteral("K"));
    ASSERT_TRUE(f->Q_Docs.Incomplete());
    EXPECT_EQ(f->ysje->text(), QStringLiteral("统计中…"));
    EXPECT_EQ(f->ssje->text(), QStringLiteral("统计中…"));
    awaitFigures();
    EXPECT_FALSE(f->Q_Docs.Incomplete());
    // 100 and 34.75 as above, and the copies' 0.37 and 0.11 times 1 … 2500.
    EXPECT_EQ(f->ysje->text(), QStringLiteral("1156812.5"));
    EXPECT_EQ(f->ssje->text(), QStringLiteral("343922.25"));
    EXPECT_EQ(f->cxGrid11->RowCount(), 2503);
}

TEST_F(CustomerDeskTest, TheRemarkGoesToTheCustomerShown) {
    take(QStringLiteral("K"));
    f->cxPage->setCurrentWidget(f->cxTab2);
    f->tnote->setPlainText(QStringLiteral(" 月结客户 "));
    // The panel's list has moved on since; the remark still belongs to K.
    f->tkey->grid->Locate(QStringLiteral("kh_sn"), QStringLiteral("P"));
    f->btnSaveNoteClick();
    EXPECT_EQ(Str("select kh_note from jxc_khxx where kh_sn='K'"), QStringLiteral("月结客户"));
    EXPECT_NE(Str("select kh_note from jxc_khxx where kh_sn='P'"), QStringLiteral("月结客户"));

    Db().exec(
        QStringLiteral("insert into jxc_khlx (lx_rq,lx_note,u_sn,kh_sn) values ('2024-03-14','回访',?1,'K')"),
        {fx::kHandler});
    f->openContacts();
    ASSERT_EQ(f->cxGrid21->RowCount(), 1);
    Screenshot(f, QStringLiteral("customer_desk_contacts"));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除该联系信息吗！"), false);
        f->btnLxDelClick();
    }
    EXPECT_EQ(f->cxGrid21->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除该联系信息吗！"), true);
        f->btnLxDelClick();
    }
    EXPECT_EQ(Num("select count(*) from jxc_khlx"), 0);
}

}  // namespace
