// The query page: filters handed to the views' statements, the lines following the chosen
// row, footers, view choice, export of either list and the list print of the shown rows.
#include "documents/query_page.h"
#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "documents/doc_window_kind.h"
#include "platform/excel/workbook_reader.h"
#include "platform/report/preview_window.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Describes the partner side of a query: the table, its code, name and forbidden columns, and the
// caption that appears in the combo's "all" entry.
DocParty suppliers() {
    DocParty p;
    p.table = QStringLiteral("jxc_ghsxx");
    p.code = QStringLiteral("ghs_sn");
    p.name = QStringLiteral("ghs_name");
    p.forbidden = QStringLiteral("ghs_forbid");
    p.caption = QStringLiteral("供货商");
    return p;
}

// A query window of two views: the receipts with their lines, and per-goods totals.
class QueryWindow : public FormBase {
public:
    // The options receive the pointer itself, so the party has to outlive the window.
    explicit QueryWindow(const DocParty* party)
        : FormBase(QStringLiteral("TF_QueryWindow"), QStringLiteral("查询")) {
        QueryPageOptions o;
        // The position in this list is what the filter reports as dateBasis: 0 for the first
        // entry, 1 for the second.
        o.dateBases = QStringList{QStringLiteral("开单日期"), QStringLiteral("审核日期")};
        o.warehouseName = QStringLiteral("comCk");
        o.partner = party;
        o.keyName = QStringLiteral("tKey");
        o.keyCaption = QStringLiteral("单据号：");
        o.searchOnComboChange = true;

        using K = QueryColumnKind;
        QueryView docs;
        docs.name = QStringLiteral("rbDocs");
        docs.caption = QStringLiteral("单据表");
        // The last string names the column whose footer shows the record count; the tests read it
        // from j_sn here and from g_sn in the totals.
        docs.master = {QStringLiteral("grdDocs"),
                       QStringLiteral("Q_Docs"),
                       {{QStringLiteral("j_sn"), QStringLiteral("单据号")},
                        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称")},
                        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 80, K::Amount, true}},
                       QStringLiteral("j_sn")};
        // Runs once for each search of this view and keeps the filter it was given, so a test can
        // inspect the values and count the searches.
        docs.statement = [this](const QueryFilter& f) {
            statements.push_back(f);
            // Basis 1 compares the check date, so receipts that were never checked drop out of
            // such a query.
            const QString day = f.dateBasis == 1 ? QStringLiteral("a.j_chkrq") : QStringLiteral("a.j_jhrq");
            // The multi-argument arg() replaces the markers in one pass, so a value that itself
            // contains %1 is not expanded again. The dates are compared as ISO text, where
            // alphabetical order equals date order.
            QString sql = QStringLiteral(
                              "select a.*,b.ghs_name from jxc_jhd a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and "
                              "%1>=%2 and %1<=%3 and a.j_sn like %4")
                              .arg(day, SqlQuote(f.fromText), SqlQuote(f.toText), f.likeKey());
            // The code -1 stands for the "all" entry of a combo and adds no condition; another
            // value, even an empty one, does restrict the result.
            if (f.warehouse != QLatin1String("-1"))
                sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(f.warehouse);
            if (f.partner != QLatin1String("-1"))
                sql += QStringLiteral(" and a.ghs_sn=") + SqlQuote(f.partner);
            return sql + QStringLiteral(" order by a.j_sn");
        };
        docs.detail = {QStringLiteral("grdLines"),
                       QStringLiteral("Q_Lines"),
                       {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                        {QStringLiteral("jh_sl"), QStringLiteral("数量"), 60, K::Qty, true}},
                       QStringLiteral("g_sn")};
        // Called with the master dataset standing on the chosen row. The counter reveals a row
        // whose lines are read twice.
        docs.detailStatement = [this](db::Query& doc) {
            ++linesRead;
            return QStringLiteral("select * from jxc_jhsp where j_sn=%1 order by id")
                .arg(SqlQuote(doc.FieldByName(QStringLiteral("j_sn")).AsString()));
        };
        docs.detailLabelName = QStringLiteral("lLines");
        docs.detailCaption = [](db::Query& doc) {
            return QStringLiteral("单据详细信息：") + doc.FieldByName(QStringLiteral("j_sn")).AsString();
        };
        docs.exportCaption = QStringLiteral("采购单据表(&Y)");
        docs.detailExportCaption = QStringLiteral("单据的详细信息(&Z)");
        docs.masterDoubleClicked = [this] { ++opened; };

        QueryView totals;
        totals.name = QStringLiteral("rbTotals");
        totals.caption = QStringLiteral("汇总表");
        totals.master = {QStringLiteral("grdTotals"),
                         QStringLiteral("Q_Totals"),
                         {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                          {QStringLiteral("sl"), QStringLiteral("数量"), 60, K::Qty, true},
                          {QStringLiteral("zje"), QStringLiteral("总金额"), 80, K::Amount, true}},
                         QStringLiteral("g_sn")};
        // Uses the two dates and nothing else of the filter, so warehouse, partner and key do not
        // narrow the totals. It also does not add to statements.
        totals.statement = [](const QueryFilter& f) {
            return QStringLiteral(
                       "select b.g_sn,sum(b.jh_sl) as sl,sum(b.jh_zje) as zje from jxc_jhd a,jxc_jhsp b "
                       "where a.j_sn=b.j_sn and a.j_jhrq>=%1 and a.j_jhrq<=%2 group by b.g_sn "
                       "order by b.g_sn")
                .arg(SqlQuote(f.fromText), SqlQuote(f.toText));
        };
        // Only this view defines a list print, which is why the print button is hidden while the
        // document view is chosen.
        totals.print.title = QStringLiteral("商品采购进货汇总表");
        totals.print.countRows = true;
        // The fourth value is the number of decimals: 21 is printed as 21.00, while the goods code
        // has no such format.
        totals.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 30},
                                {QStringLiteral("数量"), QStringLiteral("sl"), 25, 2},
                                {QStringLiteral("总金额"), QStringLiteral("zje"), 30, 2}};

        // The order fixes the view indexes used in the tests, 0 for the documents and 1 for the
        // totals. The views are moved in, since an initializer list would copy them.
        std::vector<QueryView> views;
        views.push_back(std::move(docs));
        views.push_back(std::move(totals));
        // The window is the page's Qt parent and deletes it, so the statement callbacks that
        // capture the window do not outlive it.
        page = new QueryPage(o, std::move(views), this);
        (new QVBoxLayout(this))->addWidget(page);
        resize(900, 560);
    }

    QueryPage* page;
    // Filters of the document view only, oldest first.
    std::vector<QueryFilter> statements;
    int opened = 0;
    int linesRead = 0;
};

class QueryPageTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        fx::addGoods(QStringLiteral("G1"), QStringLiteral("苹果"));
        fx::addGoods(QStringLiteral("G2"), QStringLiteral("香蕉"));
        fx::addSupplier(QStringLiteral("200001"), QStringLiteral("华联食品"));
        fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
        // Worth 2*3 + 1*4 = 10. With second_ at 5*3 = 15, the two March receipts add up to the 25
        // expected in the footer.
        first_ = fx::savePurchase(QStringLiteral("2024-03-05"),
                                  {{QStringLiteral("G1"), 2, 3}, {QStringLiteral("G2"), 1, 4}});
        second_ =
            fx::savePurchase(QStringLiteral("2024-03-10"), {{QStringLiteral("G1"), 5, 3}},
                             {.party = QStringLiteral("200001"), .warehouse = QStringLiteral("100002")});
        // Dated in January, outside the range that a reset sets, so it shows up only when a test
        // widens the dates.
        old_ = fx::savePurchase(QStringLiteral("2024-01-20"), {{QStringLiteral("G2"), 3, 4}});
        window_ = std::make_unique<QueryWindow>(&party_);
    }
    void TearDown() override {
        // The window goes before the base fixture, whose database its queries use.
        window_.reset();
        PostingTest::TearDown();
    }

    // The document view is read by receipt number and the totals by goods code, in the order of
    // the grid's rows.
    QStringList listed(int view = 0) const {
        QStringList out;
        DataGrid* g = window_->page->MasterGrid(view);
        for (int row : g->Rows())
            out << g->Text(row, view == 0 ? QStringLiteral("j_sn") : QStringLiteral("g_sn"));
        return out;
    }

    // Declared before window_, so it is destroyed after it; the window's page was given a pointer
    // to this object.
    DocParty party_ = suppliers();
    std::unique_ptr<QueryWindow> window_;
    QString first_, second_, old_;
};

TEST_F(QueryPageTest, TheFiltersReachTheStatementAsTheOperatorSetThem) {
    QueryPage* page = window_->page;
    page->Reset();
    // A reset runs from the first of the month to today, which is 15 March 2024 in these tests.
    EXPECT_EQ(Text(window_.get(), QStringLiteral("tdate1")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(Text(window_.get(), QStringLiteral("tdate2")), QStringLiteral("2024-03-15"));
    EXPECT_EQ(Text(window_.get(), QStringLiteral("comCk")), QStringLiteral("所有仓库"));
    EXPECT_EQ(Text(window_.get(), QStringLiteral("comParty")), QStringLiteral("所有供货商"));
    EXPECT_TRUE(window_->statements.empty());  // a reset does not search by itself

    page->Search();
    EXPECT_EQ(listed(), (QStringList{first_, second_}));
    SelectCode(window_.get(), QStringLiteral("comCk"), QStringLiteral("100002"));  // searches at once
    EXPECT_EQ(listed(), QStringList{second_});
    // The warehouse goes back to "all" first, so the next result is due to the partner filter
    // alone.
    SelectCode(window_.get(), QStringLiteral("comCk"), QStringLiteral("-1"));
    SelectCode(window_.get(), QStringLiteral("comParty"), QStringLiteral("200001"));
    EXPECT_EQ(listed(), QStringList{second_});
    SelectCode(window_.get(), QStringLiteral("comParty"), QStringLiteral("-1"));

    // The key reaches the statement made safe; Enter in the key box searches.
    auto* key = Child<QLineEdit>(window_.get(), QStringLiteral("tKey"));
    // Setting the text from code does not press Enter, so the signal is emitted by hand below.
    key->setText(QStringLiteral(" 0310(1 "));
    emit key->returnPressed();
    // The outer blanks are trimmed and the half-width bracket is turned into its full-width form.
    EXPECT_EQ(window_->statements.back().key, QStringLiteral("0310（1"));
    EXPECT_TRUE(listed().isEmpty());
    // The key is matched inside the number, which contains the date: 0310 finds the receipt of 10
    // March.
    SetText(window_.get(), QStringLiteral("tKey"), QStringLiteral("0310"));
    Click(window_.get(), QStringLiteral("btnSearch"));
    EXPECT_EQ(listed(), QStringList{second_});

    // The date basis picks the column; the period menu sets both dates and searches.
    SetText(window_.get(), QStringLiteral("tKey"), QString());
    Db().exec(QStringLiteral("update jxc_jhd set j_chkrq='2024-01-21' where j_sn=?"), {old_});
    SetText(window_.get(), QStringLiteral("comDateKind"), QStringLiteral("审核日期"));
    EXPECT_EQ(window_->statements.back().dateBasis, 1);
    // The basis changed but the range is still 1 to 15 March, and the one check date is 21
    // January.
    EXPECT_TRUE(listed().isEmpty());
    Click(window_.get(), QStringLiteral("mnuPreviousMonth"));
    // The previous month is February, which still misses 21 January.
    EXPECT_TRUE(listed().isEmpty());
    Click(window_.get(), QStringLiteral("mnuAllTime"));
    EXPECT_EQ(window_->statements.back().fromText, QStringLiteral("2000-01-01"));
    EXPECT_EQ(window_->statements.back().toText, QStringLiteral("9999-12-31"));
    // The other two receipts have no check date, so even the widest range does not list them.
    EXPECT_EQ(listed(), QStringList{old_});
}

TEST_F(QueryPageTest, ABoundOperatorWithoutWarehousesFindsNothing) {
    ParamCgyh = QStringLiteral("1");
    CurRoleSn = QStringLiteral("100002");
    CurOperatorSn = QStringLiteral("100009");
    QueryPage* page = window_->page;
    page->Reset();
    // The box has not even the "all" entry, since choosing that would lift the restriction.
    EXPECT_EQ(page->WarehouseBox()->count(), 0);
    page->Search();
    // The window's statement drops the warehouse condition for -1, so an empty box must hand over
    // something else or both March receipts would appear.
    EXPECT_TRUE(listed().isEmpty());

    CurOperatorSn = QStringLiteral("100001");  // the main warehouse is his
    // The box is filled by the reset, so a change of operator takes effect only after it.
    page->Reset();
    // His own warehouse stands alone, again without an "all" entry. The receipt in warehouse
    // 100002 is therefore out of reach.
    EXPECT_EQ(page->WarehouseBox()->count(), 1);
    page->Search();
    EXPECT_EQ(listed(), QStringList{first_});
}

TEST_F(QueryPageTest, TheLinesFollowTheChosenRowAndTheFootersCountAndSum) {
    QueryPage* page = window_->page;
    page->Reset();
    // Cleared after the reset so that the count covers the search alone.
    window_->linesRead = 0;
    page->Search();
    // The first row's lines, read once: the search's and the row's showing are one.
    EXPECT_EQ(window_->linesRead, 1);
    DataGrid* docs = page->MasterGrid(0);
    DataGrid* lines = page->DetailGrid(0);
    EXPECT_EQ(docs->FooterText(QStringLiteral("j_sn")), QStringLiteral("记录数：2"));
    EXPECT_DOUBLE_EQ(docs->FooterSum(QStringLiteral("j_yfje")), 25);
    EXPECT_EQ(Text(window_.get(), QStringLiteral("lLines")), QStringLiteral("单据详细信息：") + first_);
    EXPECT_EQ(lines->RowCount(), 2);
    // The first receipt has lines of 2 and 1 pieces, which makes 3.
    EXPECT_DOUBLE_EQ(lines->FooterSum(QStringLiteral("jh_sl")), 3);

    docs->SetCurrentRow(1);
    EXPECT_EQ(Text(window_.get(), QStringLiteral("lLines")), QStringLiteral("单据详细信息：") + second_);
    EXPECT_EQ(lines->RowCount(), 1);
    // Moving to the second row costs exactly one more read.
    EXPECT_EQ(window_->linesRead, 2);
    emit docs->RowDoubleClicked(1);
    EXPECT_EQ(window_->opened, 1);

    // Nothing listed: no lines and no label.
    SetText(window_.get(), QStringLiteral("tKey"), QStringLiteral("XX"));
    page->Search();
    // With no current row the lines dataset is closed, so the lines of the receipt shown before
    // cannot linger.
    EXPECT_FALSE(page->DetailQuery(0).Active());
    EXPECT_EQ(Text(window_.get(), QStringLiteral("lLines")), QString());
}

TEST_F(QueryPageTest, EachViewSearchesWhenChosenAndExportsItsListsAndPrintsTheShownRows) {
    QueryPage* page = window_->page;
    page->Reset();
    page->Search();
    // The window has not been shown yet, so isVisible would be false in any case; isVisibleTo
    // tells whether the button would appear together with the window.
    EXPECT_FALSE(page->PrintButton()->isVisibleTo(window_.get()));  // the document view has no list print

    const QString linesFile = dir() + QStringLiteral("lines.xlsx");
    {
        ScriptedUi ui;
        ui.ChooseFile(linesFile);
        Click(window_.get(), QStringLiteral("mnuExportLines"));
    }
    const QList<excel::Sheet> exported = excel::ReadWorkbook(linesFile);
    ASSERT_EQ(exported.size(), 1);
    // Row 0 of the sheet holds the column captions, and the lines follow in the order they were
    // entered.
    EXPECT_EQ(exported[0].rows.value(0).value(0).toString(), QStringLiteral("商品编号"));
    EXPECT_EQ(exported[0].rows.value(1).value(0).toString(), QStringLiteral("G1"));
    EXPECT_EQ(exported[0].rows.value(2).value(0).toString(), QStringLiteral("G2"));

    Click(window_.get(), QStringLiteral("rbTotals"));
    EXPECT_EQ(page->CurrentView(), 1);
    // No Search call comes before this: choosing the view has already run its query.
    EXPECT_EQ(listed(1), (QStringList{"G1", "G2"}));
    EXPECT_EQ(page->MasterGrid(1)->FooterText(QStringLiteral("g_sn")), QStringLiteral("记录数：2"));
    window_->show();
    ProcessEvents();
    Screenshot(window_.get(), QStringLiteral("query_page"));

    // Totals have no row key: the print takes the rows as shown, here only G1.
    page->MasterGrid(1)->SetQuickFilter(QStringLiteral("G1"), {QStringLiteral("g_sn")});
    QString printed;
    // Lives to the end of the test, because the preview opens inside the click on the print button
    // and the callback must still be registered then.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("PreviewWindow"), [&printed](QDialog& d) {
        for (const report::PreparedPage& p : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
            printed += p.text();
    });
    Click(window_.get(), QStringLiteral("btnPrint"));
    EXPECT_TRUE(printed.contains(QStringLiteral("商品采购进货汇总表")));
    EXPECT_TRUE(printed.contains(QStringLiteral("查询日期：2024-03-01至2024-03-15")));
    EXPECT_TRUE(printed.contains(QStringLiteral("21.00"))) << printed.toStdString();  // 2*3 + 5*3
    // Two pieces from the first receipt and five from the second.
    EXPECT_TRUE(printed.contains(QStringLiteral("7.00")));
    EXPECT_TRUE(printed.contains(QStringLiteral("记录数：1")));
    EXPECT_FALSE(printed.contains(QStringLiteral("G2")));
}

// The period menu: the eight presets, a separator after "前天" and after "最近一月"; the lists
// that ask for them add the last six and twelve months. Each item sets both dates and searches.
TEST_F(QueryPageTest, ThePeriodMenuOffersTheEightPresets) {
    QueryPage* page = window_->page;
    page->Reset();
    // Joins the captions into one string with a dash for each separator, so a single comparison
    // covers texts, order and grouping.
    auto items = [](QueryPage* p) {
        QStringList out;
        for (QAction* a : Child<QToolButton>(p, QStringLiteral("btnPeriod"))->menu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(items(page),
              QStringLiteral("今天(&T) 昨天(&U) 前天(&V) - 最近七天(&W) 最近一月(&X) - 本月(&Y) 上月(&Z) "
                             "所有时间(&A)"));
    QueryPageOptions longer;
    longer.recentMonths = true;
    // A page without views is enough here: its menu sets the dates, and there is no statement to
    // run.
    QueryPage recent(longer, {});
    EXPECT_EQ(items(&recent),
              QStringLiteral("今天(&T) 昨天(&U) 前天(&V) - 最近七天(&W) 最近一月(&X) - 本月(&Y) "
                             "上月(&Z) 最近6个月(&6) 最近12个月(&1) 所有时间(&A)"));

    // Today is 2024-03-15.
    const struct {
        const char* item;
        // The month presets begin on the first of a month: "last month" runs from 1 February to
        // today, and six months back from March gives 1 September 2023. The previous month ends on
        // the 29th because 2024 is a leap year.
        const char* from;
        const char* to;
    } cases[] = {{"mnuToday", "2024-03-15", "2024-03-15"},
                 {"mnuYesterday", "2024-03-14", "2024-03-14"},
                 {"mnuDayBefore", "2024-03-13", "2024-03-13"},
                 {"mnuLastSevenDays", "2024-03-08", "2024-03-15"},
                 {"mnuLastMonth", "2024-02-01", "2024-03-15"},
                 {"mnuThisMonth", "2024-03-01", "2024-03-15"},
                 {"mnuPreviousMonth", "2024-02-01", "2024-02-29"},
                 {"mnuAllTime", "2000-01-01", "9999-12-31"},
                 {"mnuLastSixMonths", "2023-09-01", "2024-03-15"},
                 {"mnuLastTwelveMonths", "2023-03-01", "2024-03-15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The prefixes match the six and twelve month items, which only the longer menu has. They
        // match mnuLastSevenDays too, so that item is also tested on the second page, while
        // mnuLastMonth stays on the window's page.
        QueryPage* p = QLatin1String(c.item).startsWith(QLatin1String("mnuLastS")) ||
                               QLatin1String(c.item).startsWith(QLatin1String("mnuLastT"))
                           ? &recent
                           : page;
        // Taken just before the trigger, so the check below proves exactly one search per item.
        const size_t searched = window_->statements.size();
        p->findChild<QAction*>(QLatin1String(c.item))->trigger();
        EXPECT_EQ(p->FromEdit()->date().toString(Qt::ISODate), QLatin1String(c.from));
        EXPECT_EQ(p->ToEdit()->date().toString(Qt::ISODate), QLatin1String(c.to));
        // The second page has no views and so records no statement; only its dates can be checked.
        if (p == page) {
            EXPECT_EQ(window_->statements.size(), searched + 1);
        }
    }
}

}  // namespace
