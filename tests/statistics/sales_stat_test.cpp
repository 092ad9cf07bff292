// Goods sales statistics: the goods page's lines, goods and class summaries under the filter
// dialog and the class field, the supplier and customer pages with their partner fields and
// the advanced query, the single-goods analysis and the document view.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/stat_chart.h"
#include "platform/excel/workbook_reader.h"
#include "stat_fixture.h"
#include "statistics/goods_analysis.h"
#include "statistics/goods_analysis_form.h"
#include "statistics/sales_stat_form.h"
#include "statistics/stat_dialogs.h"
#include "statistics/stat_page.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class SalesStatTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamHs = QStringLiteral("True");
        docs = PostStatFixture();
        form = Form(F_Spxstj);
        form->FormActivate();
    }
    StatPage* goods() { return form->GoodsPage(); }
    void period(StatPage* p, const QString& from, const QString& to) {
        p->FromEdit()->setDate(QDate::fromString(from, Qt::ISODate));
        p->ToEdit()->setDate(QDate::fromString(to, Qt::ISODate));
    }
    StatDocs docs;
    TF_Spxstj* form = nullptr;
};

TEST_F(SalesStatTest, GoodsSummaryDetailAndFilterGiveTheNetFigures) {
    period(goods(), "2024-03-01", "2024-03-15");
    goods()->SetCurrentView(TF_Spxstj::SummaryView);
    goods()->Search();
    DataGrid* g = goods()->MasterGrid(TF_Spxstj::SummaryView);
    const QStringList f = {"g_sn", "sl", "zje", "zcb", "lr", "lrl"};
    EXPECT_EQ(StatRows(g, f), "A 25.00 75.00 50.00 25.00 33.33|B 15.00 90.00 60.00 30.00 33.33|"
                              "C 4.00 10.00 6.00 4.00 40.00");
    EXPECT_EQ(g->FooterText("g_sn"), "品种合计：3");
    EXPECT_DOUBLE_EQ(g->FooterSum("sl"), 44);
    EXPECT_DOUBLE_EQ(g->FooterSum("zje"), 175);
    EXPECT_DOUBLE_EQ(g->FooterSum("lr"), 59);

    // "过滤" to the returns only.
    ScriptedUi ui;
    ui.Drive("TF_Spxstj_Cx", [](QDialog& d) {
        Child<QComboBox>(&d, "comDj")->setCurrentIndex(2);
        Click(&d, "btnOK");
    });
    form->btnFilterClick();
    EXPECT_EQ(StatRows(g, f), "A -5.00 -15.00 -10.00 -5.00 33.33") ;
    EXPECT_EQ(form->FilterChoice().docKind, "退货单");

    // The list's right-click menu.
    EXPECT_NE(g->findChild<QAction*>("N_Fx"), nullptr);
    EXPECT_NE(g->findChild<QAction*>("N_Export"), nullptr);

    // The dialog's restriction ends when the window closes.
    form->FormClose();
    form->FormActivate();
    period(goods(), "2024-03-01", "2024-03-15");
    goods()->SetCurrentView(TF_Spxstj::SummaryView);
    goods()->Search();
    EXPECT_EQ(g->RowCount(), 3);
}

TEST_F(SalesStatTest, TheClassSummaryMatchesClassCodesByPrefix) {
    period(goods(), "2024-03-01", "2024-03-15");
    goods()->ClassTree()->setCurrentItem(goods()->ClassTree()->FindNodeByCode("1001"));
    goods()->ClassChosen();
    EXPECT_EQ(goods()->ClassField()->text(), "食品");
    goods()->SetCurrentView(TF_Spxstj::ClassView);
    goods()->Search();
    EXPECT_EQ(StatRows(goods()->MasterGrid(TF_Spxstj::ClassView), {"gc_sn", "sl", "zje"}),
              "1001100 25.00 75.00|1001101 15.00 90.00");
    // The detail list too: no row of class 1100100.
    goods()->SetCurrentView(TF_Spxstj::DetailView);
    goods()->Search();
    EXPECT_EQ(goods()->MasterGrid(TF_Spxstj::DetailView)->RowCount(), 4);

    // The chart page draws the class amounts.
    goods()->SetCurrentView(TF_Spxstj::ChartView);
    goods()->Search();
    StatChart* chart = goods()->Chart(TF_Spxstj::ChartView);
    EXPECT_EQ(chart->Data().labels, QStringList({"饼干", "糖果"}));
    EXPECT_EQ(chart->Title(), "分类销售额(2024-03-01至2024-03-15) 统计仓库：所有仓库");
    goods()->SetChartKind(TF_Spxstj::ChartView, 1);
    EXPECT_EQ(chart->Kind(), StatChartKind::Pie);
}

TEST_F(SalesStatTest, SupplierPageComparesBoughtWithSold) {
    form->SetTab(TF_Spxstj::SupplierTab);
    StatPage* p = form->SupplierPage();
    period(p, "2024-03-01", "2024-03-15");
    form->btnSearch2Click();
    DataGrid* g = p->MasterGrid(0);
    ASSERT_TRUE(g->Locate("ghs_sn", "S1"));
    const int r = g->CurrentRow();
    EXPECT_EQ(g->DisplayText(r, "jhsl"), "160.00");
    EXPECT_EQ(g->DisplayText(r, "jhje"), "￥410.00");
    EXPECT_EQ(g->DisplayText(r, "xssl"), "44.00");
    EXPECT_EQ(g->DisplayText(r, "xsje"), "￥175.00");
    EXPECT_EQ(g->DisplayText(r, "xswcl"), "27.50");
    EXPECT_EQ(g->DisplayText(r, "lrl"), "33.71");
    // Its goods' purchase and sale rows under it: three receipt lines, a return, five sales lines.
    EXPECT_EQ(p->DetailGrid(0)->RowCount(), 9);
}

TEST_F(SalesStatTest, CustomerPageAndItsPartnerFieldRestrictByWhatItShows) {
    form->SetTab(TF_Spxstj::CustomerTab);
    StatPage* p = form->CustomerPage();
    period(p, "2024-03-01", "2024-03-15");
    form->btnSearch3Click();
    const QStringList f = {"ghs_sn", "xssl", "xsje", "xslr", "lrl"};
    EXPECT_EQ(StatRows(p->MasterGrid(0), f), "K1 35.00 135.00 45.00 33.33|K2 9.00 40.00 14.00 35.00");
    // Typed, not picked: names, short codes or codes containing the text.
    p->Partner()->Edit()->setText("西城");
    emit p->Partner()->Edit()->textEdited("西城");
    EXPECT_TRUE(p->Partner()->PanelShown());
    p->Partner()->HidePanel();
    form->btnSearch3Click();
    EXPECT_EQ(StatRows(p->MasterGrid(0), f), "K2 9.00 40.00 14.00 35.00");
    // Picked: its code.
    p->Partner()->PickCode("K1");
    EXPECT_EQ(StatRows(p->MasterGrid(0), f), "K1 35.00 135.00 45.00 33.33");
    EXPECT_EQ(p->DetailGrid(0)->RowCount(), 3);
    // Its goods as a pie.
    p->SetDetailChoice(TF_Spxstj::ByCustomerMode, TF_Spxstj::CustomerChartChoice);
    EXPECT_EQ(form->chartKhHz->Data().labels, QStringList({"苏打饼干", "水果糖"}));
    form->comKhHzContent->setCurrentIndex(1);
    EXPECT_EQ(form->chartKhHz->Data().values, QVector<double>({25, 10}));
    p->SetDetailChoice(TF_Spxstj::ByCustomerMode, TF_Spxstj::CustomerLinesChoice);
    // The box "查询全部客户": "全部客户", no restriction; typing or the speed button clears it.
    QCheckBox* all = p->Partner()->AllBox();
    EXPECT_EQ(all->text(), "查询全部客户");
    EXPECT_FALSE(all->isChecked());
    all->click();
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(p->Partner()->Text(), "全部客户");
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 2);
    emit p->Partner()->Edit()->textEdited("东");
    EXPECT_FALSE(all->isChecked());
    all->click();
    Click(p, "tKhButton");
    EXPECT_FALSE(all->isChecked());
    EXPECT_TRUE(p->Partner()->PanelShown());
    p->Partner()->HidePanel();
    // The customer type of the advanced query compares codes.
    ScriptedUi ui;
    ui.Drive("TF_Spxstj_Kh", [](QDialog& d) {
        Child<CodedCombo>(&d, "comLx")->SelectCode("1003");
        Click(&d, "btnOK");
    });
    form->btnAdvKhClick();
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 0);
}

// The customer page: the mode pair chooses the list, the lower choice what the per-customer
// list shows of its current customer; each of the six combinations shows its own lists.
TEST_F(SalesStatTest, TheCustomerPageShowsWhatItsModeAndLowerChoiceAsk) {
    form->SetTab(TF_Spxstj::CustomerTab);
    StatPage* p = form->CustomerPage();
    // Entering the page: per customer, with the lines.
    EXPECT_TRUE(Child<QAbstractButton>(p, "rbKhtj")->isChecked());
    EXPECT_TRUE(Child<QAbstractButton>(p, "rbKhMx")->isChecked());
    period(p, "2024-03-01", "2024-03-15");
    p->Partner()->PickCode("K1");
    const QString lines = StatRows(p->DetailGrid(0), {"gl_djh", "g_sn", "gl_sl"});
    EXPECT_EQ(lines, docs.xt + " A -5.00|" + docs.xs1 + " B 10.00|" + docs.xs1 + " A 30.00");
    const struct {
        const char* mode;
        const char* lower;
        const char* list;   // the list shown
        const char* below;  // what stands under it: a list, the chart, nothing
        QString rows;       // of the list under it, or of the list itself without one
    } cases[] = {
        {"rbKhtj", "rbKhMx", "Q_Sptj4", "Q_Sptj7", lines},
        {"rbKhtj", "rbKhHz", "Q_Sptj4", "Q_Sptj8", "A 25.00|B 10.00"},
        {"rbKhtj", "rbKhTb", "Q_Sptj4", "chartKhHz", "苏打饼干 水果糖"},
        {"rbKhFl", "rbKhMx", "Q_GoodsPrice", "", "K1 1001100 25.00|K1 1001101 10.00"},
        {"rbKhFl", "rbKhHz", "Q_GoodsPrice", "", "K1 1001100 25.00|K1 1001101 10.00"},
        {"rbKhFl", "rbKhTb", "Q_GoodsPrice", "", "K1 1001100 25.00|K1 1001101 10.00"},
    };
    const char* lists[] = {"Q_Sptj4", "Q_GoodsPrice"};
    const char* belows[] = {"Q_Sptj7", "Q_Sptj8", "chartKhHz"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.lower);
        // The lower choice is made under the customer list, then the mode.
        Click(p, "rbKhtj");
        Click(p, c.lower);
        Click(p, c.mode);
        for (const char* l : lists)
            EXPECT_EQ(Child<QWidget>(p, l)->isVisibleTo(form), QLatin1String(l) == QLatin1String(c.list))
                << l;
        for (const char* b : belows)
            EXPECT_EQ(Child<QWidget>(p, b)->isVisibleTo(form), QLatin1String(b) == QLatin1String(c.below))
                << b;
        const QLatin1String below(c.below);
        QString rows;
        if (below == QLatin1String("chartKhHz"))
            rows = form->chartKhHz->Data().labels.join(QLatin1Char(' '));
        else if (below == QLatin1String("Q_Sptj7"))
            rows = StatRows(Child<DataGrid>(p, c.below), {"gl_djh", "g_sn", "gl_sl"});
        else if (!below.isEmpty())
            rows = StatRows(Child<DataGrid>(p, c.below), {"g_sn", "xssl"});
        else
            rows = StatRows(Child<DataGrid>(p, c.list), {"ghs_sn", "gc_sn", "xssl"});
        EXPECT_EQ(rows, c.rows);
    }
    // Back to the customer list: the lower choice made last is kept.
    Click(p, "rbKhtj");
    EXPECT_TRUE(Child<QWidget>(p, "chartKhHz")->isVisibleTo(form));
}

// The supplier's lines export on their own button, row for row as the grid shows them; an
// empty list exports nothing.
TEST_F(SalesStatTest, TheSupplierLinesExportTheirRowsOnTheirOwnButton) {
    form->SetTab(TF_Spxstj::SupplierTab);
    StatPage* p = form->SupplierPage();
    period(p, "2024-03-01", "2024-03-15");
    form->btnSearch2Click();
    ASSERT_TRUE(p->MasterGrid(0)->Locate("ghs_sn", "S1"));
    DataGrid* lines = p->DetailGrid(0);
    ASSERT_EQ(lines->RowCount(), 9);
    EXPECT_EQ(form->btnExportGhsMx->text(), "导出Excel");
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.xlsx");
    {
        ScriptedUi ui;
        ui.ChooseFile(path);
        form->btnExportGhsMx->click();
    }
    const QList<excel::Sheet> sheets = excel::ReadWorkbook(path);
    ASSERT_EQ(sheets.size(), 1);
    const QList<QVariantList>& rows = sheets[0].rows;
    const QStringList shown = lines->VisibleColumns();
    ASSERT_GE(rows.size(), 1 + lines->RowCount());
    for (int c = 0; c < shown.size(); ++c)
        EXPECT_EQ(rows[0].value(c).toString(), lines->ColumnCaption(shown[c]));
    const std::vector<int> order = lines->Rows();
    for (int i = 0; i < int(order.size()); ++i)
        for (int c = 0; c < shown.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 %2").arg(i).arg(shown[c]).toStdString());
            const QVariant& want = lines->Cell(order[i], shown[c]);
            const QVariant got = rows[i + 1].value(c);
            if (want.typeId() == QMetaType::Double || want.typeId() == QMetaType::LongLong)
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            else
                EXPECT_EQ(got.toString(), lines->Text(order[i], shown[c]));
        }
    // A supplier without movements: no file is asked for (an unscripted file dialog fails the test).
    fx::addSupplier("S2", "空闲供货商");
    form->btnSearch2Click();
    ASSERT_TRUE(p->MasterGrid(0)->Locate("ghs_sn", "S2"));
    ASSERT_EQ(lines->RowCount(), 0);
    form->btnExportGhsMx->click();
}

// While the customer picker is shown, F5 takes its row and Esc hides it; the window stays.
TEST_F(SalesStatTest, ThePickerTakesF5AndEscWhileItIsShown) {
    form->show();
    form->SetTab(TF_Spxstj::CustomerTab);
    StatPage* p = form->CustomerPage();
    period(p, "2024-03-01", "2024-03-15");
    form->btnSearch3Click();
    PartnerField* k = p->Partner();
    TypeText(p, "tKh", "K2");
    ASSERT_TRUE(k->PanelShown());
    PressKey(k->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(k->PanelShown());
    EXPECT_TRUE(form->isVisible());
    k->Edit()->clear();
    TypeText(p, "tKh", "K1");
    ASSERT_TRUE(k->PanelShown());
    PressKey(k->Edit(), Qt::Key_F5);
    EXPECT_FALSE(k->PanelShown());
    EXPECT_EQ(k->PickedCode(), "K1");
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"ghs_sn", "xssl"}), "K1 35.00");
    // With the picker hidden, Esc closes the window as before.
    PressKey(k->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// Months and days ending in 9 are ranges whose upper end raises a digit to ':': they hold only
// where texts compare in byte order, as a server database with a linguistic collation must too.
TEST_F(SalesStatTest, SingleGoodsAnalysisOfSeptemberAndOfDaysEndingIn9) {
    statGoods("D", "新品", "1000", 0, 0);
    const struct {
        const char* number;
        const char* date;
        int qty;
    } sales[] = {{"XS2409290001", "2024-09-29", 2}, {"XS2409090001", "2024-09-09", 3},
                 {"XS2408310001", "2024-08-31", 4}, {"XS2409190001", "2024-09-19 18:30:00", 5}};
    for (const auto& s : sales) {
        InsertRow("jxc_lsxsd", {{"gl_djh", s.number}, {"ls_xsrq", s.date}});
        InsertRow("jxc_lsxssp", {{"gl_djh", s.number}, {"g_sn", "D"}, {"ls_sl", s.qty}, {"ls_zje", s.qty * 2}});
    }
    auto quantities = [] {
        return QStringLiteral("%1 %2 %3")
            .arg(fx::num("select ts_dj from jxc_tempspxf where ts_dzl=5 and a_name=?", {CurOperatorName}))
            .arg(fx::num("select ts_sl from jxc_tempspxf where ts_dzl=5 and a_name=?", {CurOperatorName}))
            .arg(fx::num("select ts_zje from jxc_tempspxf where ts_dzl=5 and a_name=?", {CurOperatorName}));
    };
    // year, month, day
    BuildGoodsAnalysis("D", QDate(2024, 9, 29));
    EXPECT_EQ(quantities(), "14 10 2");
    BuildGoodsAnalysis("D", QDate(2024, 9, 19));
    EXPECT_EQ(quantities(), "14 10 5");
    BuildGoodsAnalysis("D", QDate(2024, 9, 9));
    EXPECT_EQ(quantities(), "14 10 3");
}

TEST_F(SalesStatTest, SingleGoodsAnalysisOfTheOperator) {
    BuildGoodsAnalysis("A");
    auto row = [](int item) {
        QStringList v;
        for (const char* c : {"ts_dj", "ts_sl", "ts_zje"})
            v << QString::number(fx::num(QStringLiteral("select %1 from jxc_tempspxf where ts_dzl=? and a_name=?")
                                             .arg(QLatin1String(c)),
                                         {item, CurOperatorName}));
        return v.join(QLatin1Char(' '));
    };
    EXPECT_EQ(row(5), "25 25 0");
    EXPECT_EQ(row(6), "75 75 0");
    EXPECT_EQ(row(1), "44 44 0");
    EXPECT_EQ(row(2), "175 175 0");
    EXPECT_EQ(row(7), "56.82 56.82 0");
    EXPECT_EQ(row(8), "42.86 42.86 0");
    EXPECT_EQ(row(9), "100 100 0");
    EXPECT_EQ(row(13), "50 50 0");
    EXPECT_EQ(row(11), "25 25 0");
    EXPECT_EQ(row(12), "33.33 33.33 0");
    // Another operator's rows stay.
    InsertRow("jxc_tempspxf", {{"ts_dzl", 5}, {"a_name", "别人"}, {"ts_dj", 9}});
    BuildGoodsAnalysis("A");
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf where a_name='别人'"), 1);
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf where a_name=?", {CurOperatorName}), 13);

    // A goods never stocked costs its preset price.
    statGoods("D", "新品", "1000", 0, 0);
    Db().exec("update jxc_goods set g_cbj=1 where g_sn='D'");
    InsertRow("jxc_lsxsd", {{"gl_djh", "XS2403150001"}, {"ls_xsrq", "2024-03-15"}});
    InsertRow("jxc_lsxssp", {{"gl_djh", "XS2403150001"}, {"g_sn", "D"}, {"ls_sl", 2}, {"ls_zje", 5}});
    BuildGoodsAnalysis("D");
    EXPECT_EQ(row(13), "2 2 2");
    EXPECT_EQ(row(11), "3 3 3");

    // From the goods summary: the window shows the goods' rows, its close removes them.
    period(goods(), "2024-03-01", "2024-03-15");
    goods()->SetCurrentView(TF_Spxstj::SummaryView);
    goods()->Search();
    goods()->MasterGrid(TF_Spxstj::SummaryView)->Locate("g_sn", "B");
    ScriptedUi ui;
    ui.Drive("TF_Spxstj_Fx", [](QDialog& d) {
        auto& fx = static_cast<TF_Spxstj_Fx&>(d);
        EXPECT_EQ(fx.spmc->text(), "水果糖");
        EXPECT_EQ(fx.gridTjfx->RowCount(), 9);
        fx.rbMonthClick();
        SetText(&d, "yue1", "3");
        SetText(&d, "yue2", "3");
        fx.btnMonthSearchClick();
        EXPECT_EQ(fx.chart->Data().labels, QStringList({"2024-03"}));
        EXPECT_EQ(fx.chart->Data().values, QVector<double>({15}));
    });
    form->btnFxClick();
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf where a_name=?", {CurOperatorName}), 0);
}

// The window shows the goods' own figures as it opens and its shares of all goods and of its
// class once the year's parts are read, between the events: then every row as the whole
// analysis gives it.
TEST_F(SalesStatTest, SingleGoodsAnalysisShowsItsSharesAfterOpening) {
    // A sale in each month before today's, and one later in the year in other letters.
    const struct {
        const char *number, *date, *goods;
        int qty;
    } sales[] = {{"XS2401100001", "2024-01-10", "A", 3},
                 {"XS2402010001", "2024-02-01", "B", 2},
                 {"XS2411020001", "2024-11-02", "a", 5}};
    for (const auto& x : sales) {
        InsertRow("jxc_lsxsd", {{"gl_djh", x.number}, {"ls_xsrq", x.date}});
        InsertRow("jxc_lsxssp", {{"gl_djh", x.number}, {"g_sn", x.goods}, {"ls_sl", x.qty}, {"ls_zje", x.qty * 4}});
    }
    const QStringList fields = {"ts_note", "ts_dj", "ts_sl", "ts_zje"};
    BuildGoodsAnalysis("A");
    db::Query whole(&Db());
    whole.Open(QStringLiteral("select ts_dzl,ts_dj,ts_sl,ts_zje from jxc_tempspxf where ts_dzl>4 and a_name=%1 "
                              "order by ts_dzl")
                   .arg(SqlQuote(CurOperatorName)));
    // Per row shown: its three figures, as the grid formats them.
    QStringList was;
    for (; !whole.Eof(); whole.Next())
        was << QStringLiteral("%1 %2 %3")
                   .arg(whole.Fields(1).AsFloat(), 0, 'f', 2)
                   .arg(whole.Fields(2).AsFloat(), 0, 'f', 2)
                   .arg(whole.Fields(3).AsFloat(), 0, 'f', 2);
    ASSERT_EQ(was.size(), 9);
    auto shown = [](TF_Spxstj_Fx* f) {
        QStringList rows = StatRows(f->gridTjfx, {"ts_dj", "ts_sl", "ts_zje"}).split(QLatin1Char('|'));
        return rows;
    };

    SelectedKey = "A";
    TF_Spxstj_Fx* f = Form(F_Spxstj_Fx);
    f->show();
    ASSERT_TRUE(f->property("filling").toBool());
    QStringList first = shown(f);
    ASSERT_EQ(first.size(), 9);
    // Items 5 and 6 (the goods' quantity and amount) and 11 to 13 (margin, its rate, cost) at
    // once; the shares (items 7 to 10) empty until the year is read.
    for (int i : {0, 1, 6, 7, 8}) EXPECT_EQ(first[i], was[i]) << i;
    for (int i : {2, 3, 4, 5}) EXPECT_EQ(first[i].trimmed(), QString()) << i;
    for (int step = 0; step < 100 && f->property("filling").toBool(); ++step) ProcessEvents();
    EXPECT_FALSE(f->property("filling").toBool());
    EXPECT_EQ(shown(f), was);
    bool some = false;
    for (int i : {2, 3, 4, 5}) some = some || was[i] != QStringLiteral("0.00 0.00 0.00");
    EXPECT_TRUE(some);

    // Opened again and closed while the shares are still to come: nothing is read on, its
    // rows are gone.
    f->reject();
    f->show();
    ASSERT_TRUE(f->property("filling").toBool());
    f->reject();
    EXPECT_FALSE(f->property("filling").toBool());
    ProcessEvents();
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf where a_name=?", {CurOperatorName}), 0);
    SelectedKey.clear();
}

}  // namespace

#include "platform/report/preview_window.h"

#include <QDir>
#include <QFile>

namespace {

TEST_F(SalesStatTest, ThePagesPrintOnTheirTemplates) {
    QDir().mkpath(dir() + "report");
    for (const char* name : {"spxstjhzb.fr3", "spxstjkh.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(SOURCE_DIR "/resources/report/") + name, dir() + "report/" + name));
    auto printed = [](StatPage* p) {
        QString text;
        ScriptedUi ui;
        ui.Drive("PreviewWindow", [&text](QDialog& d) {
            for (const report::PreparedPage& pg : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += pg.text();
        });
        p->Print();
        return text;
    };
    period(goods(), "2024-03-01", "2024-03-15");
    goods()->SetCurrentView(TF_Spxstj::SummaryView);
    goods()->Search();
    const QString summary = printed(goods());
    for (const QString& s : {QStringLiteral("销售商品汇总表"), QStringLiteral("2024-03-01"), QStringLiteral("所有仓库"),
                             QStringLiteral("苏打饼干"), QStringLiteral("记录数：3")})
        EXPECT_TRUE(summary.contains(s)) << s.toStdString() << "\n" << summary.toStdString();
    form->SetTab(TF_Spxstj::CustomerTab);
    period(form->CustomerPage(), "2024-03-01", "2024-03-15");
    form->btnSearch3Click();
    EXPECT_TRUE(printed(form->CustomerPage()).contains("东方超市"));
    // An empty list prints nothing.
    period(form->CustomerPage(), "2024-01-01", "2024-01-02");
    form->btnSearch3Click();
    form->CustomerPage()->Print();
}

}  // namespace
