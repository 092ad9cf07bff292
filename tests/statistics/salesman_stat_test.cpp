// Sales per salesman: his documents, goods and lines under the query dialog; the commission
// summary and its lines under the five schemes, per operator.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "statistics/commission.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_page.h"
#include "stat_fixture.h"
#include "support/same_rows.h"
#include "till_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// Each test starts from a freshly posted fixture, so the expected figures can be written out as
// literals, and rows a test adds itself come on top of the fixture's.
class SalesmanStatTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Set after the base SetUp and before the posting, so that the fixture's documents are
        // posted with this value in force.
        ParamHs = QStringLiteral("True");
        docs = PostStatFixture();
    }
    // Flattens the stored summary into one string, so that a single comparison checks rows, order
    // and amounts together. It reads what BuildCommissionSummary left in the table, so a build has
    // to come first. Rows are joined by '|' and fields by a space, as in "赵六 3001 0.00 0.00 0.00
    // 0.00 4.00 2.00"; no rows give an empty string.
    static QString summary() {
        QStringList rows;
        db::Query q(&Db());
        q.Open(CommissionSummaryStatement());
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList r = {q.FieldByName("hz_txt1").AsString(), q.FieldByName("hz_flag").AsString()};
            // The order of these names fixes the column order of the expected strings. Two
            // decimals keep floating-point noise out of the comparison.
            for (const char* f : {"hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje"})
                r << QString::number(q.FieldByName(QLatin1String(f)).AsFloat(), 'f', 2);
            rows << r.join(' ');
        }
        return rows.join('|');
    }
    // The numbers of the posted documents, used where an expected row or a printed text has to
    // name one: xs1 and xs2 are sales, xt is a return.
    StatDocs docs;
};

// Builds the summary three times over the same period with a narrower choice each time, then holds
// the line statement to the summary's totals.
TEST_F(SalesmanStatTest, CommissionSummaryUnderEachScheme) {
    const QDate from(2024, 3, 1), to(2024, 3, 15);
    // "-1" stands for every salesman and 0 for every scheme. In the result the flag tells the
    // schemes apart, and each commission follows from its own base: 2.75 is a tenth of the 27.50
    // of commissionable profit, 1.00 is a twentieth of the 20.00 of commissionable amount, and
    // 2.00 is 0.50 for each of 4 pieces. A negative base gives a negative commission, as -10.00
    // gives -0.50.
    BuildCommissionSummary(from, to, "-1", 0);
    //                  name  flag   amount  commissionable profit commissionable-profit pieces commission
    EXPECT_EQ(summary(),
              "王五 2001 0.00 0.00 45.00 27.50 0.00 2.75|"
              "赵六 1001 30.00 20.00 0.00 0.00 0.00 1.00|"
              "赵六 1002 0.00 -10.00 0.00 0.00 0.00 -0.50|"
              "赵六 3001 0.00 0.00 0.00 0.00 4.00 2.00");
    // Counted in the table itself, because summary() sees just what its statement selects and
    // would not show such rows if they were left behind.
    EXPECT_EQ(fx::num("select count(*) from jxc_jxchz where hz_flag in ('101','201')"), 0);

    // One scheme only; another operator's rows stay apart.
    InsertRow("jxc_jxchz", {{"g_sn", "X"}, {"hz_flag", "1001"}, {"a_name", "别人"}});
    // A build replaces the operator's former rows: the lines flagged 1001, 1002 and 2001 from the
    // first build have to be gone, leaving the piece commission alone. The foreign row carries
    // flag 1001, so it would show up in summary() if the statement did not keep operators apart.
    BuildCommissionSummary(from, to, "-1", 3);
    EXPECT_EQ(summary(), "赵六 3001 0.00 0.00 0.00 0.00 4.00 2.00");
    // The clearing before a build must stop at the operator's own rows, so the foreign one is
    // still there.
    EXPECT_EQ(fx::num("select count(*) from jxc_jxchz where a_name='别人'"), 1);
    // One salesman.
    BuildCommissionSummary(from, to, "W5", 0);
    EXPECT_EQ(summary(), "王五 2001 0.00 0.00 45.00 27.50 0.00 2.75");

    // The lines behind it add up to the same commissions.
    db::Query lines(&Db());
    lines.Open(CommissionLinesStatement(from, to, "-1", 0));
    double w5 = 0, z6 = 0;
    // Whatever is not W5 is added to z6, so a commission wrongly given to a third salesman would
    // upset that total as well.
    for (lines.First(); !lines.Eof(); lines.Next())
        (lines.FieldByName("u_sn").AsString() == "W5" ? w5 : z6) += lines.FieldByName("tcje").AsFloat();
    EXPECT_NEAR(w5, 2.75, 1e-9);
    // 赵六 has three summary rows, 1.00, -0.50 and 2.00, and his lines have to come to their sum,
    // 2.50.
    EXPECT_NEAR(z6, 1.00 - 0.50 + 2.00, 1e-9);
}

// Walks one window through its life: opened for a given salesman, searched by document and by
// goods, narrowed by the dialog, closed and opened again, then moved to the commission page and
// back. The steps build on each other's state, so their order matters.
TEST_F(SalesmanStatTest, ASalesmansDocumentsGoodsAndTheQueryDialog) {
    // The caller hands over the salesman's name here. Activation selects him in the combo box and
    // empties the variable, so that the next activation does not pick him again.
    FormParam6 = "王五";
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    EXPECT_EQ(form->comYwy->currentText(), "王五");
    EXPECT_TRUE(FormParam6.isEmpty());
    StatPage* p = form->SalesPage();
    // Just the start is set; the end stays at the date the page gave itself.
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    // The rate is profit times 100 over the amount due. For the return, -5.00 * 100 / -15.00 gives
    // 33.33, positive because both signs are negative; for the sale, 50.00 * 100 / 150.00 gives
    // the same.
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"djh", "yfje", "lr", "lrl", "fktype"}),
              docs.xt + " -15.00 -5.00 33.33 退货支出|" + docs.xs1 + " 150.00 50.00 33.33 销售付款");
    // The search also fills the lower grid for the current document, without a separate
    // LoadDetail.
    EXPECT_EQ(p->DetailGrid(0)->RowCount(), 1);
    p->SetCurrentView(TF_Ywyxstj::GoodsView);
    form->btnSearch1Click();
    EXPECT_EQ(StatRows(p->MasterGrid(TF_Ywyxstj::GoodsView), {"g_sn", "sl"}), "A 25.00|B 10.00");

    // The dialog's kind restricts the documents until the window closes.
    p->SetCurrentView(TF_Ywyxstj::DocumentView);
    ScriptedUi ui;
    // The handler is registered before the click that opens the dialog, because it has to be in
    // place when the dialog appears. Index 2 is the returns, so of this salesman's two documents
    // just the return is left.
    ui.Drive("TF_Ywyxstj_Cx", [](QDialog& d) {
        Child<QComboBox>(&d, "comDj")->setCurrentIndex(2);
        Click(&d, "btnOK");
    });
    form->btnQueryClick();
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 1);
    // Closing drops the dialog's kind, and FormParam6 is empty by now, so the new activation lists
    // the documents of both salesmen: two sales and one return.
    form->FormClose();
    form->FormActivate();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 3);

    // The commission page starts with every salesman and the summary.
    form->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
    EXPECT_EQ(form->comYwy2->currentIndex(), 0);
    StatPage* c = form->CommissionPage();
    c->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch2Click();
    EXPECT_EQ(c->MasterGrid(0)->RowCount(), 4);
    // The combo box's index is the scheme's number: 3 is the commission by pieces, the one behind
    // flag 3001.
    form->comLb->setCurrentIndex(3);
    c->SetCurrentView(TF_Ywyxstj::CommissionLinesView);
    form->btnSearch2Click();
    // The single line agrees with the summary's row for that scheme, 4.00 pieces and 2.00 of
    // commission.
    EXPECT_EQ(StatRows(c->MasterGrid(1), {"u_sn", "g_sn", "gl_sl", "tcje"}), "Z6 C 4.00 2.00");

    // Shown again, the page starts over with this month, every salesman and the summary, run at
    // once; the scheme chosen stays.
    c->FromEdit()->setDate(QDate(2024, 2, 1));
    form->comYwy2->setCurrentIndex(1);
    // Setting a tab widget to the index it already has signals nothing, so the page has to be left
    // and entered again for it to start over.
    form->Tabs()->setCurrentIndex(TF_Ywyxstj::SalesTab);
    form->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
    EXPECT_EQ(c->FromEdit()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(c->ToEdit()->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form->comYwy2->currentIndex(), 0);
    EXPECT_EQ(c->CurrentView(), TF_Ywyxstj::SummaryView);
    EXPECT_EQ(form->comLb->currentIndex(), 3);
    // The rows are there without another btnSearch2Click. With scheme 3 still chosen and the
    // salesman back to everybody, one row is the whole summary.
    EXPECT_EQ(StatRows(c->MasterGrid(0), {"hz_txt1", "hz_flag", "hz_ckzje"}), "赵六 3001 2.00");
}

// The documents, read a few at a time along the headers' dates, against the statement that
// summed every ledger row by its header: numbers in mixed case on one day sort as the
// statement sorted them on each engine, a header without posted lines stays out, and the
// salesman, the period and the dialog's kind restrict the same rows.
TEST_F(SalesmanStatTest, TheDocumentsReadInPortionsAreTheRowsTheStatementGave) {
    // The statement joins each header to its warehouse, so the added headers need the code of one
    // that exists; a header without a match would drop out of both lists.
    const QString ck = fx::text("select ck_sn from jxc_ckxx order by id limit 1");
    const QString ckName = fx::text("select ck_name from jxc_ckxx order by id limit 1");
    // Five of these share one day and mix the case of their prefixes, so the number alone decides
    // their order and a seek by number has to follow the engine's collation. The last one has no
    // lines and must not be listed.
    const struct {
        const char* number;
        const char* header;
        const char* day;
        const char* salesman;
        double amount;
        int lines;
    } extra[] = {{"xs24031200009", "jxc_lsxsd", "2024-03-12", "王五", 30, 2},
                 {"XS24031200010", "jxc_lsxsd", "2024-03-12", "赵六", 20, 1},
                 {"Xs24031200011", "jxc_lsxsd", "2024-03-12", "王五", 12.5, 3},
                 {"xt24031200003", "jxc_xsthd", "2024-03-12", "赵六", -8, 1},
                 {"XT24031200004", "jxc_xsthd", "2024-03-13", "王五", -4, 1},
                 {"XS24031200012", "jxc_lsxsd", "2024-03-12", "王五", 9, 0}};
    for (const auto& d : extra) {
        // The header's table decides the column prefix, the ledger flag and the sign of the
        // quantity; the two tables differ in their column names by ls_ and th_ alone.
        const bool sale = QLatin1String(d.header) == QLatin1String("jxc_lsxsd");
        const QString p = sale ? QStringLiteral("ls_") : QStringLiteral("th_");
        // Paid is half of due and the note is the number's last two characters, so a mixed-up
        // column or a row joined to the wrong header changes the result.
        InsertRow(QString::fromLatin1(d.header), {{"gl_djh", QString::fromLatin1(d.number)},
                                                  {"kh_sn", "K2"},
                                                  {"ck_sn", ck},
                                                  {p + "xsrq", QString::fromLatin1(d.day)},
                                                  {p + "yfje", d.amount},
                                                  {p + "sfje", d.amount / 2},
                                                  {p + "note", QString::fromLatin1(d.number).right(2)}});
        // The profit grows by one from line to line, so a lost or doubled line shows in the sum.
        // For the 30.00 sale with two lines it is 7.5 + 8.5 = 16, a rate of 53.33. With no lines
        // the loop leaves a header that no ledger row refers to.
        for (int i = 0; i < d.lines; ++i)
            InsertRow("jxc_goodslist", {{"gl_flag", sale ? "xs" : "xt"},
                                        {"gl_djh", QString::fromLatin1(d.number)},
                                        {"gl_kdrq", QString::fromLatin1(d.day)},
                                        {"g_sn", "A"},
                                        {"gl_sl", sale ? 1 : -1},
                                        {"gl_lr", d.amount / 4 + i},
                                        {"u_name", QString::fromUtf8(d.salesman)},
                                        {"a_name", "admin"},
                                        {"ck_sn", ck},
                                        {"ck_name", ckName},
                                        {"ghs_sn", "K2"},
                                        {"ghs_name", "西城便利"}});
    }
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->SetCurrentView(TF_Ywyxstj::DocumentView);
    // Builds the reference statement from the filter and from the form's present choices, so it
    // has to be called after the combo box and the dialog are set. The salesman and kind
    // conditions stand outside the union and so work on finished document rows, not on single
    // ledger lines.
    auto statement = [form](const StatFilter& f) {
        QString staff;
        // Index 0 is every salesman and adds no condition.
        if (form->comYwy->currentIndex() > 0) staff = " and uname=" + SqlQuote(form->comYwy->currentText());
        QString kind;
        if (form->Choice().docKind == "销售单") kind = " and djh like 'XS%'";
        if (form->Choice().docKind == "退货单") kind = " and djh like 'XT%'";
        // One row per header number: its header fields repeat over the joined lines, so max() just
        // picks them, while the profit is summed. The inner join is what drops a header without
        // lines, and the iif gives a rate of 0 where the amount due is 0 instead of dividing by
        // it. The one arg() call puts the warehouse condition into both halves of the union.
        return QStringLiteral(
                   "select * from (select max(a.gl_djh) as djh,max(a.ghs_sn) as khsn,max(a.ghs_name) as khname,"
                   "max(a.gl_kdrq) as rq,max(b.ls_yfje) as yfje,max(b.ls_sfje) as sfje,sum(a.gl_lr) as lr,"
                   "iif(max(b.ls_yfje)<>0,round(sum(a.gl_lr)*100/max(b.ls_yfje),2),0) as lrl,'销售付款' as fktype,"
                   "max(a.u_name) as uname,max(b.ls_note) as dnote,max(a.a_name) as aname,max(a.ck_name) as ckname "
                   "from jxc_lsxsd b cross join jxc_goodslist a cross join jxc_ckxx c where a.gl_djh=b.gl_djh and "
                   "b.ck_sn=c.ck_sn%1 group by b.gl_djh union all select max(a.gl_djh) as djh,max(a.ghs_sn) as khsn,"
                   "max(a.ghs_name) as khname,max(a.gl_kdrq) as rq,max(b.th_yfje) as yfje,max(b.th_sfje) as sfje,"
                   "sum(a.gl_lr) as lr,iif(max(b.th_yfje)<>0,round(sum(a.gl_lr)*100/max(b.th_yfje),2),0) as lrl,"
                   "'退货支出' as fktype,max(a.u_name) as uname,max(b.th_note) as dnote,max(a.a_name) as aname,"
                   "max(a.ck_name) as ckname from jxc_xsthd b cross join jxc_goodslist a cross join jxc_ckxx c where "
                   "a.gl_djh=b.gl_djh and b.ck_sn=c.ck_sn%1 group by b.gl_djh) docs where 1=1")
                   .arg(f.binding(QStringLiteral("c"))) +
               f.period(QStringLiteral("rq")) + staff + kind + QStringLiteral(" order by rq desc,djh desc");
    };
    // The case with a kind has to come last: the kind stays in the form until it is closed, so a
    // case after it would be restricted too.
    const struct {
        const char* what;
        QDate from, to;
        const char* salesman;  // "" every salesman
        int kind;      // the dialog's kind, 0 every kind
    } cases[] = {{"all time", {2000, 1, 1}, {9999, 12, 31}, "", 0},
                 {"a day", {2024, 3, 12}, {2024, 3, 12}, "", 0},
                 {"a salesman", {2000, 1, 1}, {9999, 12, 31}, "王五", 0},
                 {"the returns", {2024, 3, 1}, {2024, 3, 31}, "", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p->FromEdit()->setDate(c.from);
        p->ToEdit()->setDate(c.to);
        form->comYwy->setCurrentIndex(*c.salesman ? form->comYwy->findText(QString::fromUtf8(c.salesman)) : 0);
        // A kind can be chosen in the dialog alone, and accepting the dialog runs the search
        // itself; the other cases press the search button.
        if (c.kind > 0) {
            ScriptedUi ui;
            ui.Drive("TF_Ywyxstj_Cx", [&c](QDialog& d) {
                Child<QComboBox>(&d, "comDj")->setCurrentIndex(c.kind);
                Click(&d, "btnOK");
            });
            form->btnQueryClick();
        } else {
            form->btnSearch1Click();
        }
        // Taken after the search, so that the reference statement and the list read in portions
        // work on the same period.
        const StatFilter f = p->CurrentFilter();
        const QStringList before = RowsToMillionths(RowsOf(statement(f)));
        // More than two rows, so that a portion of two cannot hold the whole list and the reading
        // has to seek at least once.
        EXPECT_GT(before.size(), 2);
        // RowsDiffer gives an empty string for equal lists, otherwise a text that the failure then
        // shows. This one checks the query the grid itself uses.
        EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsOf(p->MasterQuery(TF_Ywyxstj::DocumentView)))), QString());
        // Two rows a portion: each seeks past the last row read, the number's case as it sorts.
        EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsInPortions(form->salesDocuments(f), 2))), QString());
    }
    // The footer is the whole list's.
    form->FormClose();
    form->FormActivate();
    p->FromEdit()->setDate(QDate(2000, 1, 1));
    p->ToEdit()->setDate(QDate(9999, 12, 31));
    form->btnSearch1Click();
    DataGrid* g = p->MasterGrid(TF_Ywyxstj::DocumentView);
    // The list is read a portion at a time, so the rest is fetched before the footer is compared
    // with the totals over both tables.
    g->Query()->ReadAll();
    // The subselects leave out headers without ledger lines, such as the 9.00 sale among the added
    // ones, because the list leaves them out too.
    EXPECT_NEAR(g->FooterSum(QStringLiteral("yfje")),
                fx::num("select sum(ls_yfje) from jxc_lsxsd where gl_djh in (select gl_djh from jxc_goodslist)") +
                    fx::num("select sum(th_yfje) from jxc_xsthd where gl_djh in (select gl_djh from jxc_goodslist)"),
                1e-6);
}

// A number on more than one header is listed once, from its first header, with the greatest
// due and paid of its headers: held to the list's former statement, which looked both up over
// the number's headers for every document.
TEST_F(SalesmanStatTest, ANumberOnSeveralHeadersKeepsItsFiguresFromAllOfThem) {
    const QString ck = fx::text("select ck_sn from jxc_ckxx order by id limit 1");
    const QString ckName = fx::text("select ck_name from jxc_ckxx order by id limit 1");
    // The order of these rows is part of the test: they are inserted from top to bottom, and the
    // first header of a number is the one with the smallest id.
    const struct {
        const char* number;
        const char* header;
        double due, paid;
        int lines;  // the first header of a number gets them
        const char* note;
        bool elsewhere = false;  // in the warehouse a bound operator does not see
        const char* ledgerNumber = nullptr;  // the number as its ledger rows write it, when not as the header
        const char* warehouse = nullptr;     // the warehouse's code as the header writes it, when not as its row
    } headers[] = {
        {"XS24031500001", "jxc_lsxsd", 30, 10, 2, "首单"},
        {"xs24031500001", "jxc_lsxsd", 50, 5, 0, "补单"},  // later, other letters, larger due
        {"XS24031500002", "jxc_lsxsd", 40, 40, 1, nullptr},
        {"XS24031500002", "jxc_lsxsd", 10, 45, 0, "重复"},  // later, smaller due, larger paid
        {"XT24031500003", "jxc_xsthd", -6, -6, 1, "退"},
        {"xT24031500003", "jxc_xsthd", -2, -9, 0, nullptr},
        {"XS24031500004", "jxc_lsxsd", 12, 12, 1, "同号"},  // the same number in both kinds: a tie
        {"XS24031500004", "jxc_xsthd", -3, -3, 0, "同号退"},
        {"XS24031500005", "jxc_lsxsd", 8, 0, 1, nullptr},  // alone on its header
        {"XS24031500006", "jxc_lsxsd", 70, 70, 1, "他库", true},  // first, but not a bound operator's
        {"XS24031500006", "jxc_lsxsd", 20, 15, 0, "本库"},
        {"XS24031500007", "jxc_lsxsd", 16, 16, 2, nullptr, false, "xS24031500007"},  // lines in other letters
        {"XS24031500008", "jxc_lsxsd", 9, 9, 1, nullptr, true, nullptr, "w2"},  // a warehouse in other letters
        {"XS24031500008", "jxc_lsxsd", 4, 11, 0, nullptr, true, nullptr, "W2"},
        {"XT24031500009", "jxc_xsthd", -5, -5, 1, nullptr, true, nullptr, "w2"},
    };
    fx::addWarehouse("W2", "二号仓");
    const QString other = QStringLiteral("W2");
    // Ties every warehouse but W2 to operator 8001. Once the filter is bound and he is the current
    // operator, the headers in W2 are hidden from him and the others stay visible.
    Db().exec("update jxc_ckxx set ck_asn='8001' where ck_sn<>'W2'");
    for (const auto& d : headers) {
        const bool sale = QLatin1String(d.header) == QLatin1String("jxc_lsxsd");
        const QString p = sale ? QStringLiteral("ls_") : QStringLiteral("th_");
        // A warehouse code written out wins over the elsewhere flag, which wins over the first
        // warehouse. A missing note is stored as null, which max() skips, so XS24031500002 takes
        // its note from its second header.
        InsertRow(QString::fromLatin1(d.header), {{"gl_djh", QString::fromLatin1(d.number)},
                                                  {"kh_sn", "K2"},
                                                  {"ck_sn", d.warehouse ? QString::fromLatin1(d.warehouse)
                                                                        : d.elsewhere ? other : ck},
                                                  {p + "xsrq", "2024-03-15"},
                                                  {p + "yfje", d.due},
                                                  {p + "sfje", d.paid},
                                                  {p + "note", d.note ? QVariant(QString::fromUtf8(d.note)) : QVariant()}});
        // The ledger rows name the first warehouse even when their header lies in W2, so what a
        // bound operator sees is decided by the header's warehouse and not by the lines'.
        for (int i = 0; i < d.lines; ++i)
            InsertRow("jxc_goodslist", {{"gl_flag", sale ? "xs" : "xt"},
                                        {"gl_djh", QString::fromLatin1(d.ledgerNumber ? d.ledgerNumber : d.number)},
                                        {"gl_kdrq", "2024-03-15"},
                                        {"g_sn", "A"},
                                        {"gl_sl", 1},
                                        {"gl_lr", d.due / 4 + i},
                                        {"u_name", "王五"},
                                        {"a_name", "admin"},
                                        {"ck_sn", ck},
                                        {"ck_name", ckName},
                                        {"ghs_sn", "K2"},
                                        {"ghs_name", "西城便利"}});
    }
    // Builds the reference list with correlated subselects: one row for each number in a header
    // table, standing on its first visible header, with the ledger's figures and the greatest due
    // and paid looked up by number. For XS24031500001 the lines' profit is 7.5 + 8.5 = 16 and the
    // greatest due is 50, so its rate is 32.
    auto former = [](const StatFilter& f) {
        // Gives one half of the union, for a single header table with its column prefix and its
        // kind of payment.
        auto source = [&f](const char* header, const char* prefix, const char* kind) {
            const QString h = QString::fromLatin1(header), p = QString::fromLatin1(prefix);
            // A subselect over the ledger rows of the outer header's number.
            auto ledger = [](const char* what) {
                return QStringLiteral("(select %1 from jxc_goodslist x where x.gl_djh=b.gl_djh)").arg(QLatin1String(what));
            };
            // A subselect over the headers that share the outer header's number, within the same
            // table and within the warehouses the filter lets through; more narrows it further.
            // All four texts go into one arg() call, so a percent sign inside one of them is not
            // taken for a marker.
            auto headersOf = [&](const QString& what, const QString& more = {}) {
                return QStringLiteral("(select %1 from %2 y,jxc_ckxx z where y.gl_djh=b.gl_djh and y.ck_sn=z.ck_sn%3%4)")
                    .arg(what, h, f.binding(QStringLiteral("z")), more);
            };
            const QString due = headersOf(QStringLiteral("max(y.%1yfje)").arg(p));
            const QString profit = ledger("sum(x.gl_lr)");
            // The closing "not exists" keeps a header just when no visible one of the same number
            // has a smaller id. For a bound operator the first header of XS24031500006 does not
            // count, so the second one represents the number.
            return QStringLiteral("select b.gl_djh as djh,") + ledger("max(x.ghs_sn)") + " as khsn," +
                   ledger("max(x.ghs_name)") + QStringLiteral(" as khname,b.%1xsrq as rq,").arg(p) + due +
                   " as yfje," + headersOf(QStringLiteral("max(y.%1sfje)").arg(p)) + " as sfje," + profit +
                   " as lr," + QStringLiteral("iif(%1<>0,round(%2*100/%1,2),0) as lrl,").arg(due, profit) +
                   QStringLiteral("'%1' as fktype,").arg(QString::fromUtf8(kind)) + ledger("max(x.u_name)") +
                   " as uname," + headersOf(QStringLiteral("max(y.%1note)").arg(p)) + " as dnote," +
                   ledger("max(x.a_name)") + " as aname," + ledger("max(x.ck_name)") + " as ckname from " + h +
                   " b,jxc_ckxx c where b.ck_sn=c.ck_sn" + f.binding(QStringLiteral("c")) + " and exists " +
                   ledger("1") + " and not exists " + headersOf(QStringLiteral("1"), QStringLiteral(" and y.id<b.id"));
        };
        // The halves are joined as they are, so XS24031500004 appears as a sale and as a return
        // with the same date and number. Nothing in the order by settles which of the two comes
        // first.
        return QStringLiteral("select * from (") + source("jxc_lsxsd", "ls_", "销售付款") + " union all " +
               source("jxc_xsthd", "th_", "退货支出") + ") docs where 1=1" + f.period(QStringLiteral("rq")) +
               " order by rq desc,djh desc";
    };
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->SetCurrentView(TF_Ywyxstj::DocumentView);
    // The sixth number's due depends on who looks: 70 is the greatest over both of its headers, 20
    // is the one left when W2 is hidden. The bound case stands last because the current operator
    // set for it is not put back inside the loop.
    const struct {
        const char* what;
        QDate from, to;
        bool bound;  // the operator sees only his warehouses
        double sixthDue;
    } periods[] = {{"all time", {2000, 1, 1}, {9999, 12, 31}, false, 70},
                   {"the day", {2024, 3, 15}, {2024, 3, 15}, false, 70},
                   {"all time, a bound operator", {2000, 1, 1}, {9999, 12, 31}, true, 20}};
    for (const auto& c : periods) {
        SCOPED_TRACE(c.what);
        p->FromEdit()->setDate(c.from);
        p->ToEdit()->setDate(c.to);
        form->btnSearch1Click();
        StatFilter f = p->CurrentFilter();
        // Changes a copy of the filter alone; the form's own search has already run without it.
        // That is why the form's query is compared for the unbound cases and the bound one is
        // checked through salesDocuments.
        f.bound = c.bound;
        if (c.bound) CurOperatorSn = QStringLiteral("8001");
        const QStringList before = RowsToMillionths(RowsOf(former(f)));
        // Makes sure that the added documents are in the reference list, so that the comparisons
        // below cannot pass on a list without them.
        EXPECT_GE(before.filter(QStringLiteral("2024-03-15")).size(), 6);
        // The greater due of a number's two headers is the list's, whichever header came first.
        const QStringList first = before.filter(QStringLiteral("XS24031500001|"));
        ASSERT_EQ(first.size(), 1);
        // Fields 4 and 5 are due and paid. The due of 50 comes from the second header and the paid
        // of 10 from the first, so neither header alone would give this row.
        EXPECT_EQ(first.front().section(QLatin1Char('|'), 4, 4).toDouble(), 50);
        EXPECT_EQ(first.front().section(QLatin1Char('|'), 5, 5).toDouble(), 10);
        // A bound operator's figures are those of the headers he sees.
        const QStringList sixth = before.filter(QRegularExpression(QStringLiteral("^XS24031500006\\|")));
        ASSERT_EQ(sixth.size(), 1);
        EXPECT_EQ(sixth.front().section(QLatin1Char('|'), 4, 4).toDouble(), c.sixthDue);
        // Rows equal in date and number may come in either order, as the sale and the return under
        // one number do; beyond that the order has to agree.
        const QStringList order{QStringLiteral("rq"), QStringLiteral("djh")};
        if (!c.bound) {
            EXPECT_EQ(
                RowsDifferUpToTies(before, RowsToMillionths(RowsOf(p->MasterQuery(TF_Ywyxstj::DocumentView))), order),
                QString());
        }
        // Portions of two make the reading resume in the middle of the day's numbers, also between
        // the two rows that tie.
        EXPECT_EQ(RowsDifferUpToTies(before, RowsToMillionths(RowsInPortions(form->salesDocuments(f), 2)), order),
                  QString());
    }
}

}  // namespace

#include "platform/report/preview_window.h"

namespace {

// Prints the document list through the preview and checks the text of its pages: the groups, the
// period and the totals.
TEST_F(SalesmanStatTest, TheDocumentsPrintGroupedBySalesman) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    QString text;
    {
        ScriptedUi ui;
        // The pages are read while the preview is open, from inside the handler, because the
        // window belongs to the Print call that follows.
        ui.Drive("PreviewWindow", [&text](QDialog& d) {
            for (const report::PreparedPage& pg : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += pg.text();
        });
        p->Print();
    }
    for (const QString& s : {QStringLiteral("所有员工销售明细单据表"), QStringLiteral("业务员：王五"),
                             QStringLiteral("业务员：赵六"), docs.xs2})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // A group's heading has to stand before the documents of its salesman.
    EXPECT_LT(text.indexOf("业务员：王五"), text.indexOf(docs.xs1));
    // The period is the statistics' and the amounts' sums are captioned under the documents.
    for (const QString& s : {QStringLiteral("统计日期：2024-03-01至2024-03-15"), QStringLiteral("应付金额合计：175.00"),
                             QStringLiteral("实付金额合计：165.00")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("查询日期："));
    // The list keeps the salesman order.
    EXPECT_EQ(p->MasterGrid(0)->Text(p->MasterGrid(0)->Rows().front(), "uname"), "王五");
}

// The lines of a goods export from their right-click menu; the commission summary prints
// the statistics' period.
TEST_F(SalesmanStatTest, GoodsLinesExportAndTheCommissionPrintsItsPeriod) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    p->SetCurrentView(TF_Ywyxstj::GoodsView);
    form->btnSearch1Click();
    p->MasterGrid(TF_Ywyxstj::GoodsView)->SetCurrentRow(0);
    // Loads the lines of the goods row just made current, so that there is something to export.
    p->LoadDetail();
    DataGrid* lines = p->DetailGrid(TF_Ywyxstj::GoodsView);
    ASSERT_GT(lines->RowCount(), 0);
    // Found by its object name, so renaming the action breaks this test even if its caption stays.
    auto* a = lines->findChild<QAction*>("N_Export");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "导出为Excel(&E)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.xlsx"));
    {
        ScriptedUi ui;
        // The answer to the file dialog is laid down before the action is triggered, because the
        // dialog asks for it during the trigger.
        ui.ChooseFile(path);
        a->trigger();
    }
    // QFileInfo gives a size of 0 for a missing file, so this covers both that the file was
    // written and that it is not empty.
    EXPECT_GT(QFileInfo(path).size(), 0);

    form->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
    StatPage* c = form->CommissionPage();
    c->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch2Click();
    const QString printed = PreviewedText([c] { c->Print(); });
    EXPECT_TRUE(printed.contains("统计日期：2024-03-01至2024-03-15")) << printed.toStdString();
}

}  // namespace
