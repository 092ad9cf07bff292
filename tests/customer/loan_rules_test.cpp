// The loan's posting rules: records a loan names must exist, returns cannot take more than is
// out, rent is booked per account, a closed line is not sold; and the loan window's refusals.
#include "common/numbering.h"
#include "common/ui/data_grid.h"
#include "customer/loan_form.h"
#include "customer/loan_kind.h"
#include "customer/loan_query_tab.h"
#include "customer_fixture.h"
#include "documents/doc_window_kind.h"
#include "documents/party_box.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/document_posting.h"
#include "posting/loan_posting.h"
#include "posting/posting_rows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

class LoanRulesTest : public CustomerWindowTest {
protected:
    struct LoanLine {
        double qty;
        double rent;
        double deposit;
        QString account = QStringLiteral("现金");
    };
    // A pending loan of G to the customer, as the loan window saves it.
    QString saveLoan(const QString& date, const std::vector<LoanLine>& lines,
                     const QString& customer = QStringLiteral("100002")) {
        const QString number =
            GetNewDjh(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("JH"), date);
        InsertRow(QStringLiteral("jxc_khjh"), {{"gl_djh", number},
                                               {"kh_sn", customer},
                                               {"ck_sn", fx::kWarehouse},
                                               {"jh_rq", date},
                                               {"u_sn", fx::kHandler},
                                               {"jh_status", 0},
                                               {"jh_flag", "jh"},
                                               {"a_name", CurOperatorName}});
        for (const LoanLine& l : lines)
            InsertRow(QStringLiteral("jxc_khjhsp"), {{"gl_djh", number},
                                                     {"g_sn", "G"},
                                                     {"jh_dj", 12.5},
                                                     {"jh_zje", 12.5 * l.qty},
                                                     {"jh_sl", l.qty},
                                                     {"jh_sl2", l.qty},
                                                     {"jh_hhsl", 0},
                                                     {"jh_xssl", 0},
                                                     {"jh_yj", l.deposit},
                                                     {"jh_yj2", 0},
                                                     {"jh_zj", l.rent},
                                                     {"jh_kmmc", l.account},
                                                     {"jh_flag", "借货"},
                                                     {"t_scrq", "2026-01-15"},
                                                     {"a_name", CurOperatorName}});
        return number;
    }
    QString postLoan(const QString& date, const std::vector<LoanLine>& lines) {
        const QString number = saveLoan(date, lines);
        EXPECT_TRUE(CheckDocument(number));
        return number;
    }
    // The operator's return lines of a loan (all its open lines) as the return window fills them.
    static void stageReturn(const QString& loan, int days) {
        Db().exec(QStringLiteral("delete from jxc_khjhsptmp where a_name=?1"), {CurOperatorName});
        Db().exec(
            QStringLiteral(
                "insert into jxc_khjhsptmp "
                "(gl_djh,g_sn,jh_dj,jh_zje,jh_sl,jh_sl2,jh_kmmc,t_scrq,jh_flag,jh_hhsl,"
                "jh_xssl,jh_yj,jh_yj2,jh_zj,jh_ts,jh_zzj,jh_thyj,id2,a_name) select 'HH',g_sn,jh_dj,"
                "jh_dj*(jh_sl-jh_hhsl-jh_xssl),jh_sl,jh_sl2,jh_kmmc,t_scrq,'还货',jh_sl-jh_hhsl-jh_xssl,0,"
                "jh_yj-jh_yj2,jh_yj2,jh_zj,?2,jh_zj*?2*(jh_sl-jh_hhsl-jh_xssl),0,id2,?3 from jxc_khjhsp "
                "where "
                "gl_djh=?1 order by id"),
            {loan, days, CurOperatorName});
    }
    // The rows of a select whose ?1 is the value.
    static QString Rows(const QString& sql, const QVariant& value) {
        return RowsText(QString(sql).replace(QStringLiteral("?1"), SqlQuote(value.toString())));
    }
    static LoanReturnInput returnOf(const QString& date) {
        return {QStringLiteral("100002"), fx::kWarehouse, fx::kHandler, date, QString()};
    }
};

// A loan naming a record that is gone is refused by name and stays pending, untouched.
TEST_F(LoanRulesTest, CheckRefusesALoanNamingAMissingRecord) {
    struct Case {
        const char* role;
        const char* change;
        const char* code;
    };
    const Case cases[] = {
        {"客户", "delete from jxc_khxx where kh_sn='100002'", "100002"},
        {"经办人", "update jxc_khjh set u_sn='999999'", "999999"},
        {"仓库", "update jxc_khjh set ck_sn='999'", "999"},
        {"商品", "update jxc_khjhsp set g_sn='GONE'", "GONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        const QString number = saveLoan(QStringLiteral("2026-05-04"), {{6, 0.5, 30}});
        Db().exec(QString::fromUtf8(c.change));
        ScriptedUi ui;
        EXPECT_FALSE(CheckDocument(number));
        EXPECT_EQ(ui.Texts(),
                  QStringList{MissingRecordText(QStringLiteral("客户借货单"), number,
                                                QString::fromUtf8(c.role), QString::fromLatin1(c.code))});
        EXPECT_EQ(Num(QStringLiteral("select jh_status from jxc_khjh where gl_djh=?1"), {number}), 0);
        EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?1"), {number}), 0);
        Db().exec(QStringLiteral("delete from jxc_khjh"));
        Db().exec(QStringLiteral("delete from jxc_khjhsp"));
        fx::addCustomer(QStringLiteral("100002"), QStringLiteral("乙公司"));
        Db().exec(QStringLiteral(
            "delete from jxc_khxx where id not in (select min(id) from jxc_khxx group by kh_sn)"));
    }
}

// Without negative stock a loan beyond its batch is refused; checking twice changes nothing.
TEST_F(LoanRulesTest, BatchGuardAndASecondCheck) {
    const QString big = saveLoan(QStringLiteral("2026-05-04"), {{25, 0, 0}});
    {
        ScriptedUi ui;
        EXPECT_FALSE(CheckDocument(big));
        EXPECT_EQ(ui.Texts().size(), 1);
        EXPECT_TRUE(ui.LastText().endsWith(QStringLiteral("”：不能出库！")));
    }
    const QString number = postLoan(QStringLiteral("2026-05-04"), {{6, 0.5, 30}});
    EXPECT_FALSE(CheckDocument(number));
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?1"), {number}), 1);
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 14);
}

// Two lines on two accounts come back: one income row per account; a line without rent none.
TEST_F(LoanRulesTest, AWholeReturnBooksRentPerAccount) {
    Db().exec(QStringLiteral(
        "insert into jxc_yhzh (yh_sn,yh_type,yh_name,yh_zje) values ('100002','银行','工行',0)"));
    const QString loan =
        postLoan(QStringLiteral("2026-05-04"),
                 {{2, 1, 10}, {3, 0.5, 1, QStringLiteral("工行")}, {1, 0, 0, QStringLiteral("工行")}});
    stageReturn(loan, 3);
    const QString number = SaveLoanReturn(returnOf(QStringLiteral("2026-05-06")));
    EXPECT_EQ(number, QStringLiteral("HH26050610001"));
    EXPECT_EQ(
        Rows(QStringLiteral("select fy_kmmc,fy_je from jxc_yyfy where gl_djh=?1 order by fy_kmmc"), number),
        QStringLiteral("工行/4.5 现金/6"));
    // The rent beyond the deposit is booked in full; the deposit used is the rent.
    EXPECT_EQ(Rows(QStringLiteral("select jh_hhsl,jh_yj2 from jxc_khjhsp where gl_djh=?1 order by id"), loan),
              QStringLiteral("2/6 3/4.5 1/0"));
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 20);
    EXPECT_EQ(Str(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加还货单HH26050610001，共3种商品"));
}

// Lines staged before another return took part of the loan cannot take more than is out;
// a return naming a customer that is gone is refused by name. Nothing is written.
TEST_F(LoanRulesTest, ReturnsAreHeldToWhatIsStillOut) {
    const QString loan = postLoan(QStringLiteral("2026-05-04"), {{6, 0.5, 30}});
    stageReturn(loan, 2);
    Db().exec(QStringLiteral("update jxc_khjhsp set jh_hhsl=5 where gl_djh=?1"), {loan});
    try {
        SaveLoanReturn(returnOf(QStringLiteral("2026-05-05")));
        ADD_FAILURE() << "saved";
    } catch (const PostingRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("还货数量不能超过：1"));
    }
    Db().exec(QStringLiteral("update jxc_khjhsp set jh_hhsl=0 where gl_djh=?1"), {loan});
    Db().exec(QStringLiteral("delete from jxc_khxx where kh_sn='100002'"));
    try {
        SaveLoanReturn(returnOf(QStringLiteral("2026-05-05")));
        ADD_FAILURE() << "saved";
    } catch (const PostingRefused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("客户“100002”"))) << e.message().toStdString();
    }
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjh where jh_flag='hh'")), 0);
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), 14);
}

// A closed line is not sold; a waived rent books nothing and leaves the deposit; a loan without
// returns is cancelled back to pending.
TEST_F(LoanRulesTest, ConversionOfClosedLinesAndTheCancelOfALoan) {
    const QString loan = postLoan(QStringLiteral("2026-05-04"), {{6, 0.5, 30}});
    const qint64 line =
        static_cast<qint64>(Num(QStringLiteral("select id from jxc_khjhsp where gl_djh=?1"), {loan}));
    LoanSaleInput sale{.loanLine = line,
                       .date = QStringLiteral("2026-05-04"),
                       .handler = fx::kHandler,
                       .batchDate = QStringLiteral("2026-01-15"),
                       .qty = 6,
                       .days = 1,
                       .rentPerUnit = 0.5,
                       .rent = 0,
                       .price = 20,
                       .retail = 25,
                       .due = 120,
                       .paid = 100,
                       .settle = 1,
                       .account = QStringLiteral("现金")};
    const LoanSaleResult r = ConvertLoanToSale(sale);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_yyfy where gl_djh=?1"), {r.returnNumber}), 0);
    EXPECT_EQ(Rows(QStringLiteral("select jh_xssl,jh_yj2 from jxc_khjhsp where id=?1"), line),
              QStringLiteral("6/0"));
    // The rest stays receivable: due 120, paid 100.
    EXPECT_EQ(Rows(QStringLiteral("select ls_yfje,ls_sfje from jxc_lsxsd where gl_djh=?1"), r.saleNumber),
              QStringLiteral("120/100"));
    try {
        ConvertLoanToSale(sale);
        ADD_FAILURE() << "sold twice";
    } catch (const PostingRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("该商品已经还货结束，不能销售！"));
    }

    const QString other = postLoan(QStringLiteral("2026-05-04"), {{2, 0, 0}});
    ScriptedUi ui;
    ui.Answer(QStringLiteral("您的操作将取消当前选中的已审核单据：%1，确认吗？").arg(other), true);
    UncheckResult.clear();
    UncheckLoanDoc(other);
    EXPECT_EQ(UncheckResult, QStringLiteral("ok"));
    EXPECT_EQ(Num(QStringLiteral("select jh_status from jxc_khjh where gl_djh=?1"), {other}), 0);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?1"), {other}), 0);
}

class LoanWindowRulesTest : public LoanRulesTest {
protected:
    TF_Khjhgl* open() {
        TF_Khjhgl* f = Form(F_Khjhgl);
        f->FormActivate();
        return f;
    }
};

TEST_F(LoanWindowRulesTest, EntryRefusals) {
    TF_Khjhgl* f = open();
    {
        ScriptedUi ui;
        f->btnOKClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("还没有添加商品信息，不能保存！")});
    }
    // The editor refuses a quantity of 0.
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Khjhgl_Add&>(d);
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
            ui.Drive(QStringLiteral("TF_Khjhgl_Sele"), [](QDialog& e) {
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("0"));
                Click(&e, QStringLiteral("btnOK"));
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("2"));
                Click(&e, QStringLiteral("btnOK"));
            });
            p.btnSeleClick();
            p.btnOKClick();
        });
        f->btnAddOldClick();
        EXPECT_TRUE(ui.Texts().contains(QStringLiteral("数量不能为0或负数，重新输入！")));
    }
    // A name typed over the customer taken is no customer.
    f->tghs->setText(QStringLiteral("乙公"));
    {
        ScriptedUi ui;
        f->btnOKClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("客户名称不正确，重新填写！")});
    }
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjh")), 0);
    // Closing: Yes whose save is refused keeps the window and the lines.
    {
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::Yes);
        EXPECT_FALSE(f->FormCloseQuery());
    }
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjhsp")), 1);
}

// A quick pick lends one piece at the warehouse cost, without rent or deposit, to cash.
TEST_F(LoanWindowRulesTest, QuickPickLendsOnePieceToCash) {
    ParamTmzdsc = QStringLiteral("1");
    TF_Khjhgl* f = open();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Khjhgl_Add"), [](QDialog& d) {
        auto& p = static_cast<TF_Khjhgl_Add&>(d);
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
        p.AutoSelect();
        p.btnOKClick();
    });
    f->btnAddOldClick();
    EXPECT_EQ(RowsText(QStringLiteral("select jh_sl,jh_dj,jh_zj,jh_yj,jh_kmmc,jh_flag from jxc_khjhsp")),
              QStringLiteral("1/12.5/0/0/现金/借货"));
}

// The pending search finds a loan by its customer or by its own fields.
TEST_F(LoanWindowRulesTest, PendingSearchMatchesCustomerOrDocument) {
    fx::addCustomer(QStringLiteral("100003"), QStringLiteral("丙商行"));
    const QString a = saveLoan(QStringLiteral("2026-05-04"), {{1, 0, 0}});
    const QString b = saveLoan(QStringLiteral("2026-05-04"), {{1, 0, 0}}, QStringLiteral("100003"));
    TF_Khjhgl* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("乙公司"), {a}}, {QStringLiteral("丙"), {b}}, {b, {b}}, {QString(), {b, a}}};
    for (const auto& [key, expected] : cases) {
        tab->tchkKey->setText(key);
        tab->btnSearch2Click();
        QStringList found;
        for (int r : tab->cxGrid2->Rows()) found << tab->cxGrid2->Text(r, QStringLiteral("gl_djh"));
        EXPECT_EQ(found, expected) << key.toStdString();
    }
}

// The query lists one customer's documents once taken from the panel, or every customer's.
TEST_F(LoanWindowRulesTest, QueryByCustomerOrAll) {
    fx::addCustomer(QStringLiteral("100003"), QStringLiteral("丙商行"));
    postLoan(QStringLiteral("2026-05-04"), {{1, 0, 0}});
    const QString other = saveLoan(QStringLiteral("2026-05-04"), {{1, 0, 0}}, QStringLiteral("100003"));
    ASSERT_TRUE(CheckDocument(other));
    TF_Khjhgl* f = open();
    f->show();
    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* q = static_cast<LoanQueryTab*>(f->cxTab3);
    EXPECT_EQ(q->Page()->MasterGrid(0)->RowCount(), 2);
    q->tKhName1->box->setText(QStringLiteral("丙"));
    q->tKhName1->ShowPanel();
    ASSERT_TRUE(q->tKhName1->grid->Locate(QStringLiteral("kh_sn"), QStringLiteral("100003")));
    q->tKhName1->TakeCurrent();
    ASSERT_EQ(q->Page()->MasterGrid(0)->RowCount(), 1);
    EXPECT_EQ(q->Page()->MasterGrid(0)->Text(0, QStringLiteral("gl_djh")), other);
    q->chkAll->setChecked(true);
    q->chkAllClick();
    EXPECT_EQ(q->tKhName1->Text(), QStringLiteral("全部客户"));
    EXPECT_EQ(q->Page()->MasterGrid(0)->RowCount(), 2);
    f->close();
}

// F5 and Esc of the window serve the query's customer panel while it is open, wherever the
// focus is; with the panel closed Esc closes the window as before.
TEST_F(LoanWindowRulesTest, WindowKeysServeTheQueryCustomerPanel) {
    fx::addCustomer(QStringLiteral("100003"), QStringLiteral("丙商行"));
    TF_Khjhgl* f = open();
    f->show();
    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* q = static_cast<LoanQueryTab*>(f->cxTab3);
    for (QWidget* focus :
         {static_cast<QWidget*>(q->Page()->KeyEdit()), static_cast<QWidget*>(q->tKhName1->grid)}) {
        q->tKhName1->ShowPanel();
        focus->setFocus();
        PressKey(focus, Qt::Key_Escape);
        EXPECT_FALSE(q->tKhName1->PanelOpen()) << focus->objectName().toStdString();
        ASSERT_TRUE(f->isVisible());
        q->tKhName1->ShowPanel();
        ASSERT_TRUE(q->tKhName1->grid->Locate(QStringLiteral("kh_sn"), QStringLiteral("100003")));
        focus->setFocus();
        PressKey(focus, Qt::Key_F5);
        EXPECT_FALSE(q->tKhName1->PanelOpen()) << focus->objectName().toStdString();
        EXPECT_EQ(q->tKhName1->Code(), QStringLiteral("100003"));
        EXPECT_EQ(q->tKhName1->Text(), QStringLiteral("丙商行"));
        q->chkAll->setChecked(true);
        q->chkAllClick();
    }
    q->Page()->KeyEdit()->setFocus();
    PressKey(q->Page()->KeyEdit(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

// The query tab's guards: the cancel only in the document list, no sale of a closed line.
TEST_F(LoanWindowRulesTest, QueryTabGuards) {
    const QString loan = postLoan(QStringLiteral("2026-05-04"), {{2, 0, 0}});
    Db().exec(QStringLiteral("update jxc_khjhsp set jh_hhsl=2 where gl_djh=?1"), {loan});
    TF_Khjhgl* f = open();
    f->show();
    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* q = static_cast<LoanQueryTab*>(f->cxTab3);
    q->Page()->SetCurrentView(1);
    q->btnSearchClick();
    ASSERT_EQ(q->Page()->MasterGrid(1)->RowCount(), 1);
    q->Page()->MasterGrid(1)->SetCurrentRow(0);
    ScriptedUi ui;
    q->btnUnChkClick();
    q->btnXsClick();
    q->btnHhClick();
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("取消审核操作只能在“单据表”进行。"),
                                       QStringLiteral("该商品已经还货结束，不能销售！"),
                                       QStringLiteral("该商品已经还货结束，无需还货！")}));
    Screenshot(f, QStringLiteral("loan_query"));
    f->close();
}

// The loan's picker counts "商品数：" and asks of picked goods on closing; its editor lists
// "该商品批次记录" and takes a quantity beyond the stock, which the save holds to the batch with
// the batch test's message; goods whose stock sits in no positive batch are lent, and checked,
// with negative stock allowed.
TEST_F(LoanWindowRulesTest, TheSaveNotTheEditorHoldsTheQuantityToTheBatch) {
    TF_Khjhgl* f = open();
    f->tghs->setText(QStringLiteral("乙公司"));
    f->tghsKeyUp();
    ASSERT_EQ(f->ghsGrid->RowCount(), 1);
    f->ghsGrid->SetCurrentRow(f->ghsGrid->Rows().front());
    f->btnGhsOKClick();
    const QString question = QStringLiteral("所选商品还未保存，是否保存？");
    {
        ScriptedUi ui;
        ui.AnswerCancel(question, AskResult::Yes);
        ui.Drive(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Khjhgl_Add&>(d);
            EXPECT_EQ(p.cxGridView->FooterText(QStringLiteral("g_sn")), QStringLiteral("商品数："));
            ui.Drive(QStringLiteral("TF_Khjhgl_Sele"), [](QDialog& e) {
                auto* pages = e.findChild<QTabWidget*>(QStringLiteral("cxPage"));
                ASSERT_NE(pages, nullptr);
                QStringList tabs;
                for (int i = 0; i < pages->count(); ++i)
                    if (pages->isTabVisible(i)) tabs << pages->tabText(i);
                EXPECT_TRUE(tabs.contains(QStringLiteral("该商品批次记录"))) << tabs.join('|').toStdString();
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("25"));
                Screenshot(&e, QStringLiteral("loan_editor_batches"));
                Click(&e, QStringLiteral("btnOK"));
                EXPECT_FALSE(e.isVisible());
            });
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
            p.btnSeleClick();
            p.reject();
        });
        f->btnAddOldClick();
        EXPECT_EQ(ui.Texts(), QStringList{question});
    }
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,jh_sl,t_scrq from jxc_khjhsp")),
              QStringLiteral("G/25/2026-01-15"));
    {
        ScriptedUi ui;
        f->btnOKClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral(
                                  "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“G”：不能出库！")});
    }
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjh")), 0);

    // The stock in no positive batch: nothing to hold the quantity to.
    Db().exec(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn='G'"));
    ParamKc = QStringLiteral("1");
    const QString number = f->jsn->text();
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->btnOKClick();
    }
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjh where gl_djh=?1"), {number}), 1);
    ScriptedUi ui;
    EXPECT_TRUE(CheckDocument(number));
    EXPECT_EQ(ui.Texts(), QStringList());
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G'")), -5);
}

// The pending loans are searched under "请输入客户/单据号/备注/仓库信息进行查询：" and their
// menu holds the check, the view and the delete.
TEST_F(LoanWindowRulesTest, ThePendingTabInTheLoansWords) {
    saveLoan(QStringLiteral("2026-05-04"), {{1, 0, 0}});
    TF_Khjhgl* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    tab->btnSearch2Click();
    QStringList labels;
    for (QLabel* l : tab->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("请输入客户/单据号/备注/仓库信息进行查询：")));
    EXPECT_EQ(ShownActionTexts(tab->PopupMenu2),
              (QStringList{QStringLiteral("审核单据(&X)"), QStringLiteral("查看单据(&Y)"),
                           QStringLiteral("删除单据(&Z)")}));
}

}  // namespace
