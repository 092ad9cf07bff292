// The statistics windows' lists as they now read them (in parts, the long ones in portions,
// the summaries aggregated once) against the statements they replaced, on one shop: the same
// rows in the same order with the same values, for each period and filter a case sets.
#include "common/ui/coded_combo.h"
#include "common/ui/goods_class_tree.h"
#include "platform/db/portion_builder.h"
#include "stat_fixture.h"
#include "statistics/business_analysis_form.h"
#include "statistics/commission.h"
#include "statistics/goods_analysis.h"
#include "statistics/goods_query_form.h"
#include "statistics/inout_report_form.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/sales_ranking_form.h"
#include "statistics/sales_stat_form.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_dialogs.h"
#include "statistics/stat_page.h"
#include "statistics/till_journal_form.h"
#include "statistics/till_ranking_form.h"
#include "statistics/till_views.h"
#include "support/big_shop.h"
#include "support/same_rows.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QTabWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

void expectSameRows(db::Query& now, const QString& replaced, bool sums = false) {
    QStringList before = RowsOf(replaced), after = RowsOf(now);
    if (sums) {
        before = RowsToMillionths(before);
        after = RowsToMillionths(after);
    }
    EXPECT_GT(before.size(), 1);
    EXPECT_EQ(RowsDiffer(before, after), QString());
}

// Till and back-office rows whose codes, kinds and cashiers differ only in the case of their
// letters, a cashier and a partner left empty, a code no goods has, and two goods sold alike.
void addMixedCaseRows() {
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    InsertRow(QStringLiteral("jxc_admin"), {{"a_sn", "9101"}, {"a_name", "Wang"}, {"r_sn", "100001"}});
    const struct {
        const char *flag, *code, *name, *cashier, *partner, *day;
        double qty;
        const char* till;
    } rows[] = {{"xs", "A", "苏打饼干", "Wang", "K1", "2024-03-05 10:00:00", 3, "99"},
                {"XS", "a", "苏打饼干", "WANG", nullptr, "2024-03-05 11:00:00", 2, "99"},
                {"xt", "b", "薯片", nullptr, "k1", "2024-03-06", -1, "99"},
                {"xs", "a", "苏打饼干", "WANG", "k1", "2024-03-08", 1, "99"},
                {"xs", "Zz9", "无名", "wang", nullptr, "2024-03-07", 5, "99"},
                {"xS", "C", "可乐", "Wang", "K2", "2024-03-07", 5, nullptr},
                {"Cj", "c", "可乐", nullptr, "G1", "2024-03-07", 4, nullptr},
                {"xs", "B", "薯片", "wang", "K1", "2023-06-01", 2, "99"}};
    auto text = [](const char* v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); };
    for (const auto& r : rows)
        Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,g_sn,g_name,a_name,ghs_sn,gl_kdrq,gl_sl,gl_zje,"
                                 "gl_je,gl_lr,gl_taxje,ck_sn,gl_fdmc) values (?1,?2,?3,?4,?5,?6,?7,?8,?8,?9,0,?10,?11)"),
                  {text(r.flag), text(r.code), text(r.name), text(r.cashier), text(r.partner), text(r.day), r.qty,
                   r.qty * 10, r.qty * 3, ck, text(r.till)});
}

// Sums added in another order, and a group's key in one of its spellings: the first field
// without regard to case.
QStringList comparable(QStringList rows) {
    rows = RowsToMillionths(rows);
    for (QString& r : rows) {
        const int bar = r.indexOf(QLatin1Char('|'));
        r = r.left(bar).toLower() + r.mid(bar);
    }
    return rows;
}

// A thousandth of a busy shop's three years, with the statistics fixture's returns and
// purchase returns among them.
class StatementRowsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamHs = QStringLiteral("True");
        PostStatFixture();
        FillBigShop(BigShopShape::ofSize(0.002));
    }

    // The filters of a case on a page, and the same as the replaced statements read them.
    struct Filters {
        const char* what;
        QString from, to;
        QString key;
        QString classCode;  // "" all classes
    };
    static std::vector<Filters> filters() {
        return {{"all time", "2000-01-01", "9999-12-31", {}, {}},
                {"a month", "2024-03-01", "2024-03-31", {}, {}},
                {"a year and a key", "2023-01-01", "2023-12-31", QStringLiteral("商品1"), {}},
                {"a class", "2000-01-01", "9999-12-31", {}, QStringLiteral("1001")}};
    }
    // Asks the list's footer while its rows are still unread, then reads them all: each figure's
    // footer sum is the sum over every row.
    static void expectFooterSumsAreTheRows(db::Query& q, const QStringList& figures) {
        ASSERT_TRUE(q.Incomplete());
        q.AskTotals(figures);
        QElapsedTimer clock;
        clock.start();
        while (!q.TotalsKnown() && clock.elapsed() < 60000) ProcessEvents();
        ASSERT_TRUE(q.TotalsKnown());
        q.ReadAll();
        for (const QString& name : figures) {
            SCOPED_TRACE(name.toStdString());
            double all = 0, total = 0;
            for (q.First(); !q.Eof(); q.Next()) all += q.FieldByName(name).AsFloat();
            ASSERT_TRUE(q.TotalSum(name, &total));
            EXPECT_NEAR(total, all, 1e-6);
        }
    }
    static void apply(StatPage* p, const Filters& f) {
        p->FromEdit()->setDate(QDate::fromString(f.from, Qt::ISODate));
        p->ToEdit()->setDate(QDate::fromString(f.to, Qt::ISODate));
        p->KeyEdit()->setText(f.key);
        if (p->ClassField()) {
            if (f.classCode.isEmpty()) {
                p->ClassField()->setText(QStringLiteral("所有类别"));
            } else {
                p->ClassTree()->Reload();
                for (QTreeWidgetItemIterator it(p->ClassTree()); *it; ++it)
                    if (GoodsClassTree::CodeOf(*it) == f.classCode) p->ClassTree()->setCurrentItem(*it);
                p->ClassField()->setText(GoodsClassTree::NameOf(p->ClassTree()->currentItem()));
            }
        }
    }
    // The view's list under each case's filters against the statement it replaced. A page
    // without a class field takes no class case; `key` stands for the key where the page's
    // key finds something else than goods.
    void eachCase(StatPage* p, int view, const std::function<QString(const StatFilter&, const Filters&)>& replaced,
                  const QString& key = {}, bool sums = false) {
        p->SetCurrentView(view);
        for (Filters c : filters()) {
            if (!c.classCode.isEmpty() && !p->ClassField()) continue;
            if (!c.key.isEmpty() && !key.isEmpty()) c.key = key;
            SCOPED_TRACE(c.what);
            apply(p, c);
            p->Search();
            expectSameRows(p->MasterQuery(view), replaced(p->CurrentFilter(), c), sums);
        }
    }
};

// The goods page's sales lines as they were read; `kind`: the search dialog's document kind.
static QString salesLinesBefore(const StatFilter& f, const QString& kind = {}) {
        const QString condition =
            f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
            f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                      QStringLiteral("a.gg_name")}) +
            f.warehouseByName(QStringLiteral("a.ck_name"));
        return QStringLiteral("select a.g_sn,a.g_name,a.gl_djh,a.gl_kdrq,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,"
                                      "a.gl_tax,a.gl_taxdj,a.gl_je,a.gl_taxje,a.gl_lr,a.gg_name,a.color_name,"
                                      "a.ghs_name,a.u_name,a.ck_name,a.g_jm,a.gl_cbj,a.gl_zcb,iif(a.gl_je<>0,"
                                      "round(a.gl_lr*100/a.gl_je,2),0) as lrl from jxc_goodslist a,jxc_goods b where "
                                      "a.g_sn=b.g_sn and (a.gl_flag='xs' or a.gl_flag='xt')") +
                           condition + kind + QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh desc,a.id");
}

// The goods page's lines as the window reads them and, a few rows a portion, as its list reads
// them (on the server each kind along its own index, the two merged), against the lines as
// they were read.
static auto salesLinesAsTheyWere(TF_Spxstj* form, const QString& kind = {}) {
    return [form, kind](const StatFilter& f, const auto&) {
        const QString before = salesLinesBefore(f, kind);
        EXPECT_EQ(RowsDiffer(RowsOf(before), RowsInPortions(form->GoodsSalesLines(f), 7)), QString()) << "in portions";
        return before;
    };
}

TEST_F(StatementRowsTest, GoodsSalesLinesAreTheLinesTheyWere) {
    // Returns of a goods item the key finds, one kind in other letters, in the year and the month
    // the cases take.
    const QString code =
        Db().scalar(QStringLiteral("select min(g_sn) from jxc_goods where g_name like '%商品1%'")).toString();
    ASSERT_FALSE(code.isEmpty());
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    for (const char* row : {"xt|XT9001|2023-05-05", "Xt|XT9002|2023-05-06", "xT|XT9003|2024-03-10"}) {
        const QStringList v = QString::fromLatin1(row).split(QLatin1Char('|'));
        Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,g_name,gl_kdrq,gl_sl,gl_zje,gl_je,gl_lr,"
                                 "gl_taxje,gl_zcb,ck_sn) select ?1,?2,g_sn,g_name,?3,-1,-5,-5,-1,0,-4,?4 from jxc_goods "
                                 "where g_sn=?5"),
                  {v[0], v[1], v[2], ck, code});
    }
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    // The search dialog's document kinds: all, the sales, the returns.
    const struct {
        int index;
        const char* kind;
    } kinds[] = {{0, ""}, {1, " and a.gl_flag='xs'"}, {2, " and a.gl_flag='xt'"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.index);
        ScriptedUi ui;
        ui.Drive("TF_Spxstj_Cx", [&k](QDialog& d) {
            Child<QComboBox>(&d, "comDj")->setCurrentIndex(k.index);
            Click(&d, "btnOK");
        });
        form->btnFilterClick();
        eachCase(form->GoodsPage(), TF_Spxstj::DetailView, salesLinesAsTheyWere(form, QString::fromLatin1(k.kind)));
    }
}

// The purchase lines as they were read; `supplier`: the search dialog's condition on the
// supplier's row.
static QString purchaseLinesBefore(const StatFilter& f, const QString& supplier = {}) {
        return QStringLiteral("select a.* from jxc_goodslist a,jxc_goods b,jxc_ghsxx c,jxc_ckxx d where "
                              "a.g_sn=b.g_sn and a.ghs_sn=c.ghs_sn and a.ck_sn=d.ck_sn") +
               f.binding(QStringLiteral("d")) + QStringLiteral(" and (a.gl_flag='cj' or a.gl_flag='ct')") +
               f.period(QStringLiteral("a.gl_kdrq")) + f.classPrefix(QStringLiteral("b.gc_sn")) +
               f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                         QStringLiteral("a.gg_name")}) +
               supplier + QStringLiteral(" order by a.gl_kdrq desc,a.id desc");
}

TEST_F(StatementRowsTest, PurchaseLinesAreTheLinesTheyWere) {
    TF_Spcgtj* form = Form(F_Spcgtj);
    form->FormActivate();
    eachCase(form->Page(), TF_Spcgtj::DetailView,
             [](const StatFilter& f, const Filters&) { return purchaseLinesBefore(f); });

    // A supplier's text typed in the search dialog, matched against the suppliers' rows, over all
    // time; lines of a supplier code without a row are left out as under the join.
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_sn='NOROW' where id in (select min(id) from "
                             "jxc_goodslist where gl_flag='cj')"));
    const QString name = Db().scalar(QStringLiteral("select min(c.ghs_name) from jxc_ghsxx c,jxc_goodslist a where "
                                                    "a.ghs_sn=c.ghs_sn and a.gl_flag='cj'"))
                             .toString();
    ASSERT_FALSE(name.isEmpty());
    StatPage* p = form->Page();
    p->SetCurrentView(TF_Spcgtj::DetailView);
    apply(p, filters().front());
    for (const QString& typed : {name, QString()}) {
        SCOPED_TRACE(typed.toStdString());
        ScriptedUi ui;
        ui.Drive("TF_Spcgtj_Cx", [&](QDialog& d) {
            static_cast<StatFilterDialog*>(&d)->Partner()->Edit()->setText(typed);
            Click(&d, "btnOK");
        });
        form->btnFindClick();
        const QString like = SqlQuote(QLatin1Char('%') + typed + QLatin1Char('%'));
        expectSameRows(p->MasterQuery(TF_Spcgtj::DetailView),
                       purchaseLinesBefore(p->CurrentFilter(),
                                typed.isEmpty() ? QString()
                                                : QStringLiteral(" and (c.ghs_sn like %1 or c.ghs_jm like %1 or "
                                                                 "c.ghs_name like %1)")
                                                      .arg(like)));
    }
}

// The daily inbound (or outbound) report's groups as they were read.
static QString dailyReportBefore(bool out, const StatFilter& f) {
                const QStringList partnerText = {
                    QStringLiteral("x.ghs_name"), QStringLiteral("x.ghs_sn"),
                    out ? QStringLiteral("(select max(p.kh_jm) from jxc_khxx p where p.kh_sn=x.ghs_sn)")
                        : QStringLiteral("(select max(p.ghs_jm) from jxc_ghsxx p where p.ghs_sn=x.ghs_sn)")};
                return QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sptm,a.g_sccs,a.g_bz,b.* "
                                      "from jxc_goods a,(select x.ghs_name,x.ghs_sn,x.g_sn,x.gl_kdrq,sum(x.gl_sl) as "
                                      "sl,sum(x.gl_zje) as zje,sum(x.gl_je) as je,sum(x.gl_taxje) as taxje") +
                       (out ? QStringLiteral(",sum(x.gl_zcb) as zcb,sum(x.gl_lr) as lr") : QString()) +
                       QStringLiteral(" from jxc_goodslist x,jxc_ckxx y where x.ck_sn=y.ck_sn") +
                       f.period(QStringLiteral("x.gl_kdrq")) + f.binding(QStringLiteral("y")) +
                       f.partner(QStringLiteral("x.ghs_sn"), partnerText) +
                       f.keyAny({QStringLiteral("x.g_sn"), QStringLiteral("x.g_jm"), QStringLiteral("x.g_name")}) +
                       (out ? QStringLiteral(" and (x.gl_flag='xs' or x.gl_flag='xt')")
                            : QStringLiteral(" and (x.gl_flag='cj' or x.gl_flag='ct')")) +
                       QStringLiteral(" group by x.ghs_name,x.g_sn,x.gl_kdrq,x.ghs_sn) b where a.g_sn=b.g_sn order by "
                                      "b.gl_kdrq desc,b.g_sn,b.ghs_name");
}

// The daily inbound and outbound reports, now read a few days' groups at a time: each with no
// partner and with a partner's typed code.
TEST_F(StatementRowsTest, DailyInboundAndOutboundReportsAreTheRowsTheyWere) {
    for (TF_Rkrbyb* form : {static_cast<TF_Rkrbyb*>(Form(F_Rkrbyb)), static_cast<TF_Rkrbyb*>(Form(F_Ckrbyb))}) {
        const bool out = form->Outbound();
        SCOPED_TRACE(out ? "outbound" : "inbound");
        form->FormActivate();
        for (const QString& partner : {QString(), QStringLiteral("100001")}) {
            SCOPED_TRACE(partner.toStdString());
            form->DailyPage()->Partner()->Edit()->setText(partner);
            eachCase(form->DailyPage(), 0,
                     [out](const StatFilter& f, const Filters&) { return dailyReportBefore(out, f); }, {}, true);
        }
    }
}

// The till journal's lines as they were read. The old order left the lines of one document in
// no set order: their own order settles it.
static QString tillJournalLinesBefore(const StatFilter& f) {
    return QStringLiteral("select e.gl_djh,e.g_sn,e.pos_dj,e.pos_sl,e.pos_zje,e.a_name,e.pos_dzl,e.pos_zhje,e.g_name,"
                          "e.dw_name,e.gg_name,e.color_name,e.pos_xsrq,e.hy_sn,c.hy_bh,c.hy_name from (select "
                          "a.gl_djh,a.g_sn,a.pos_dj,a.pos_sl,a.pos_zje,a.a_name,a.pos_dzl,a.pos_zhje,b.g_name||"
                          "ifnull(a.t_zp,'') as g_name,a.dw_name,b.gg_name,b.color_name,d.pos_xsrq,d.hy_sn,a.id as "
                          "line from jxc_posxsd d cross join jxc_posxssp a cross join jxc_goods b cross join jxc_ckxx "
                          "k where a.g_sn=b.g_sn and a.gl_djh=d.gl_djh and d.ck_sn=k.ck_sn") +
           f.period(QStringLiteral("d.pos_xsrq")) + f.binding(QStringLiteral("k")) +
           QStringLiteral(") e left outer join jxc_hyxx c on e.hy_sn=c.hy_sn where e.gl_djh<>''") +
           f.keyAny({QStringLiteral("e.gl_djh"), QStringLiteral("c.hy_bh"), QStringLiteral("c.hy_name")}) +
           QStringLiteral(" order by e.pos_xsrq desc,e.gl_djh desc,e.line");
}


// Lines whose goods code is stored in other letters than the goods row's (other case, letters
// beyond ASCII, full-width letters), a line without a code and one whose goods are gone: the
// long lists meet the goods rows they met, on each engine as it compares codes.
TEST_F(StatementRowsTest, LinesMeetTheGoodsTheyMetWhateverTheLettersOfTheirCodes) {
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    const QString supplier = Db().scalar(QStringLiteral("select min(ghs_sn) from jxc_ghsxx")).toString();
    const struct {
        const char* goods;  // nullptr: no goods row
        const char* line;
    } codes[] = {{"CASE-Ab1", "case-aB1"}, {"ÉCLAIR", "éclair"}, {"ＸＹ９", "ｘｙ９"},
                 {"Ωmega", "ωMEGA"},       {nullptr, "NOGOODS"}, {nullptr, nullptr}};
    for (const auto& c : codes)
        if (c.goods) statGoods(QString::fromUtf8(c.goods), QStringLiteral("混合编码") + QString::fromUtf8(c.goods),
                               QStringLiteral("1001100"), 0, 0);
    int n = 0;
    for (const auto& c : codes)
        for (const char* flag : {"xs", "XT", "cj", "Ct"}) {
            const QVariant code = c.line ? QVariant(QString::fromUtf8(c.line)) : QVariant();
            // Two lines alike in every value but their document: ties of the lists' orders.
            for (const char* doc : {"DOCA", "DOCB"})
                Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,g_name,ghs_sn,ghs_name,gl_kdrq,"
                                         "gl_sl,gl_zje,gl_je,gl_lr,gl_taxje,gl_zcb,ck_sn) values "
                                         "(?1,?2,?3,'混合编码商品',?4,'混合供货商','2024-03-09',?5,?6,?6,1,0,1,?7)"),
                          {QString::fromLatin1(flag), QString::fromLatin1(doc) + QString::number(n), code, supplier,
                           1 + n % 3, 10.5 * (1 + n % 3), ck});
            ++n;
        }
    // Two till sales of the same codes, one line each.
    for (const char* doc : {"XSMIX1", "XSMIX2"}) {
        Db().exec(QStringLiteral("insert into jxc_posxsd (gl_djh,pos_xsrq,ck_sn,hy_sn) values "
                                 "(?1,'2024-03-09 10:00:00',?2,'')"),
                  {QString::fromLatin1(doc), ck});
        for (const auto& c : codes)
            Db().exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,a_name) values "
                                     "(?1,?2,2.5,2,5,'混合收银员')"),
                      {QString::fromLatin1(doc), c.line ? QVariant(QString::fromUtf8(c.line)) : QVariant()});
    }
    TF_Spxstj* sales = Form(F_Spxstj);
    sales->FormActivate();
    {
        SCOPED_TRACE("sales lines");
        eachCase(sales->GoodsPage(), TF_Spxstj::DetailView, salesLinesAsTheyWere(sales));
    }
    TF_Spcgtj* purchases = Form(F_Spcgtj);
    purchases->FormActivate();
    {
        SCOPED_TRACE("purchase lines");
        eachCase(purchases->Page(), TF_Spcgtj::DetailView,
                 [](const StatFilter& f, const Filters&) { return purchaseLinesBefore(f); });
    }
    for (TF_Rkrbyb* form : {static_cast<TF_Rkrbyb*>(Form(F_Rkrbyb)), static_cast<TF_Rkrbyb*>(Form(F_Ckrbyb))}) {
        const bool out = form->Outbound();
        SCOPED_TRACE(out ? "outbound days" : "inbound days");
        form->FormActivate();
        form->DailyPage()->Partner()->Edit()->clear();
        eachCase(form->DailyPage(), 0, [out](const StatFilter& f, const Filters&) { return dailyReportBefore(out, f); },
                 {}, true);
    }
    TF_Posxs_Lsz* journal = Form(F_Posxs_Lsz);
    journal->FormActivate();
    journal->Tabs()->setCurrentIndex(TF_Posxs_Lsz::LineTab);
    {
        SCOPED_TRACE("till journal lines");
        eachCase(journal->Page(TF_Posxs_Lsz::LineTab), 0,
                 [](const StatFilter& f, const Filters&) { return tillJournalLinesBefore(f); }, QStringLiteral("XS2303"));
    }
}

// The purchase lines' footer, asked while most lines are unread, counts and sums the lines the
// list reads: kinds, goods, warehouse and supplier codes stored in other letters, lines of a
// supplier without a row and of goods without one left out, on each engine.
TEST_F(StatementRowsTest, PurchaseLinesFooterIsTheirLinesWhateverTheLettersOfTheirCodes) {
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    const QString supplier = Db().scalar(QStringLiteral("select min(ghs_sn) from jxc_ghsxx")).toString();
    for (const char* code : {"CASE-Ab1", "ÉCLAIR"})
        statGoods(QString::fromUtf8(code), QStringLiteral("混合编码") + QString::fromUtf8(code),
                  QStringLiteral("1001100"), 0, 0);
    const struct {
        const char *flag, *goods;
        QString supplier, warehouse;
    } kinds[] = {{"cj", "CASE-Ab1", supplier, ck},
                 {"CJ", "case-aB1", supplier.toLower(), ck.toLower()},
                 {"Ct", "éclair", supplier, ck},
                 {"cT", "ÉCLAIR", supplier, ck},
                 {"cj", "case-ab1", QStringLiteral("NOROW"), ck},
                 {"cj", "NOGOODS", supplier, ck},
                 {"xs", "CASE-Ab1", supplier, ck}};
    {
        db::Transaction t(Db());
        db::Statement st(
            Db(), QStringLiteral(
                      "insert into jxc_goodslist (gl_flag,gl_djh,g_sn,g_name,ghs_sn,gl_kdrq,"
                      "gl_sl,gl_zje,gl_je,gl_taxje,ck_sn) values (?1,?2,?3,'混合',?4,?5,?6,?7,?7,0,?8)"));
        for (int i = 0; i < 1400; ++i) {
            const auto& k = kinds[i % std::size(kinds)];
            st.execute({QString::fromLatin1(k.flag), QStringLiteral("MIX%1").arg(i),
                        QString::fromUtf8(k.goods), k.supplier,
                        QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate), 1 + i % 5,
                        2.25 * (1 + i % 7), k.warehouse});
        }
        t.commit();
    }
    TF_Spcgtj* form = Form(F_Spcgtj);
    form->FormActivate();
    StatPage* p = form->Page();
    p->SetCurrentView(TF_Spcgtj::DetailView);
    apply(p, filters().front());
    p->Search();
    db::Query& q = p->MasterQuery(TF_Spcgtj::DetailView);
    ASSERT_NO_FATAL_FAILURE(expectFooterSumsAreTheRows(q, {QStringLiteral("gl_sl"), QStringLiteral("gl_zje")}));
    EXPECT_EQ(q.TotalCount(), q.RecordCount());
    // The lines of every kind in either spelling, of known goods and suppliers, are among them;
    // the file folds the case of ASCII letters only.
    int mixed = 0;
    for (q.First(); !q.Eof(); q.Next())
        mixed += q.FieldByName(QStringLiteral("gl_djh")).AsString().startsWith(u"MIX");
    EXPECT_EQ(mixed, Db().isServer() ? 800 : 600);
}

// The goods picker of the statistics, now read in portions.
TEST_F(StatementRowsTest, StatisticsGoodsPickerListsTheGoodsItDid) {
    const db::PartedList l = StatPickerGoodsList();
    db::Query now(&Db());
    now.SetSql(l.Sql(), l.Read());
    now.Open();
    expectSameRows(now, QStringLiteral("select a.g_sn,a.g_name,a.g_jm,b.gc_name,a.dw_name,a.gg_name,a.color_name,"
                                       "a.g_sccs,a.g_bz from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and "
                                       "a.g_jy=0 and a.g_sn<>'00000000' order by a.g_sn"));
}

// The goods query's goods, now read in parts.
TEST_F(StatementRowsTest, TheGoodsQueryListsTheGoodsItDid) {
    TF_Spcx* form = Form(F_Spcx);
    form->FormActivate();
    expectSameRows(form->Q_Goods, QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where "
                                                 "a.gc_sn=b.gc_sn and a.g_sn<>'00000000' order by a.id"));
}

// The goods sold at the till, summed in one pass over the lines or from the period's documents;
// a document's lines numbered in other letters than it is are its lines.
TEST_F(StatementRowsTest, TillGoodsSummaryIsWhatItWas) {
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    const QString goods = Db().scalar(QStringLiteral("select min(g_sn) from jxc_goods")).toString();
    Db().exec(
        QStringLiteral(
            "insert into jxc_posxsd (gl_djh,pos_xsrq,ck_sn) values ('PosCase1','2024-03-05 10:00:00',?1)"),
        {ck});
    Db().exec(
        QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_sl,pos_zje) values ('POSCASE1',?1,2,20),"
                       "('poscase1',?1,1,10)"),
        {goods});
    TF_Posxs_Tj* form = Form(F_Posxs_Tj);
    form->FormActivate();
    eachCase(form->Page(), 0, [](const StatFilter& f, const Filters&) {
        return QStringLiteral("select a.g_sn,max(c.g_name) as gname,sum(a.pos_sl) as sl,sum(a.pos_zje) as zje from "
                              "jxc_posxsd b cross join jxc_posxssp a cross join jxc_goods c cross join jxc_ckxx k "
                              "where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and b.ck_sn=k.ck_sn and (b.pos_note<>'gd' or "
                              "b.pos_note is null)") +
               f.period(QStringLiteral("b.pos_xsrq")) + f.binding(QStringLiteral("k")) +
               f.keyAny({QStringLiteral("c.g_name"), QStringLiteral("c.g_jm"), QStringLiteral("c.g_sn")}) +
               QStringLiteral(" group by a.g_sn order by a.g_sn");
    }, {}, true);
}

TEST_F(StatementRowsTest, SalesmanLinesAreTheLinesTheyWere) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    // The old order left lines of one document in no set order: the lines' own order settles it.
    eachCase(form->SalesPage(), TF_Ywyxstj::LinesView, [](const StatFilter& f, const Filters&) {
        return QStringLiteral("select a.g_sn,a.g_name,a.gl_djh,a.gl_kdrq,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,"
                                      "a.gl_lr,a.gg_name,a.color_name,a.ghs_name,a.gl_tax,a.gl_taxdj,a.gl_je,a.gl_taxje,"
                                      "iif(a.gl_je<>0,round(a.gl_lr*100/a.gl_je,2),0) as lrl,a.gl_cbj,a.gl_zcb from "
                                      "jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn and (a.gl_flag='xs' or "
                                      "a.gl_flag='xt')") +
                           f.binding(QStringLiteral("b")) + f.period(QStringLiteral("a.gl_kdrq")) +
                           f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}) +
                           QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh,a.id");
    });
}

TEST_F(StatementRowsTest, SalesmanDocumentsAreTheDocumentsTheyWere) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->SetCurrentView(TF_Ywyxstj::DocumentView);
    for (const Filters& c : filters()) {
        if (!c.classCode.isEmpty() || !c.key.isEmpty()) continue;
        // A short period too: a day, and a month of the first year.
        const std::pair<const char*, const char*> ranges[] = {{"", ""}, {"2024-03-10", "2024-03-10"},
                                                               {"2022-05-01", "2022-05-31"}};
        for (const auto& [from, to] : ranges) {
            Filters shown = c;
            if (*from) {
                shown.from = QString::fromLatin1(from);
                shown.to = QString::fromLatin1(to);
            }
            SCOPED_TRACE(std::string(c.what) + " " + shown.from.toStdString() + ".." + shown.to.toStdString());
            apply(p, shown);
            p->Search();
            const StatFilter f = p->CurrentFilter();
            const QString binding = f.binding(QStringLiteral("c"));
            // A number the fixture and the shop both gave (two headers) is one row, as it was,
            // its lines' profit counted once, not once per header.
            expectSameRows(
                p->MasterQuery(TF_Ywyxstj::DocumentView),
                QStringLiteral(
                    "select * from (select a.gl_djh as djh,max(a.ghs_sn) as khsn,max(a.ghs_name) as khname,"
                    "max(a.gl_kdrq) as rq,max(b.ls_yfje) as yfje,max(b.ls_sfje) as sfje,sum(a.gl_lr)/count(distinct "
                    "b.id) as lr,iif(max(b.ls_yfje)<>0,round(sum(a.gl_lr)/count(distinct b.id)*100/max(b.ls_yfje),2),"
                    "0) as lrl,'销售付款' as fktype,"
                    "max(a.u_name) as uname,max(b.ls_note) as dnote,max(a.a_name) as aname,max(a.ck_name) as ckname "
                    "from jxc_goodslist a,jxc_lsxsd b,jxc_ckxx c where a.gl_djh=b.gl_djh and b.ck_sn=c.ck_sn%1 group by "
                    "a.gl_djh union all select a.gl_djh as djh,max(a.ghs_sn) as khsn,max(a.ghs_name) as khname,"
                    "max(a.gl_kdrq) as rq,max(b.th_yfje) as yfje,max(b.th_sfje) as sfje,sum(a.gl_lr)/count(distinct "
                    "b.id) as lr,iif(max(b.th_yfje)<>0,round(sum(a.gl_lr)/count(distinct b.id)*100/max(b.th_yfje),2),"
                    "0) as lrl,'退货支出' as fktype,"
                    "max(a.u_name) as uname,max(b.th_note) as dnote,max(a.a_name) as aname,max(a.ck_name) as ckname "
                    "from jxc_goodslist a,jxc_xsthd b,jxc_ckxx c where a.gl_djh=b.gl_djh and b.ck_sn=c.ck_sn%1 group by "
                    "a.gl_djh) docs where 1=1")
                        .arg(binding) +
                    f.period(QStringLiteral("rq")) + QStringLiteral(" order by rq desc,djh desc"),
                true);
            // The footer's figures, from the aggregate beside the portions (over a wide period on
            // the server: every number's rows gathered at once), are the list's own.
            const db::UnitedList l = form->salesDocuments(f);
            auto figures = [](const QString& rows) {
                db::Statement st(Db(),
                                 QStringLiteral("select count(*),round(sum(w.yfje),2),round(sum(w.sfje),2),"
                                                "round(sum(w.lr),2) from (%1) w")
                                     .arg(rows));
                QStringList out;
                if (st.step())
                    for (int i = 0; i < 4; ++i) out << db::ValueToText(st.value(i));
                return out.join(QLatin1Char('|'));
            };
            EXPECT_EQ(figures(db::listSelection(l.Read())), figures(l.Sql()));
        }
    }
}

TEST_F(StatementRowsTest, TillJournalDocumentsAreTheDocumentsTheyWere) {
    TF_Posxs_Lsz* form = Form(F_Posxs_Lsz);
    form->FormActivate();
    // The old order left documents of one moment and number in no set order: the ids settle it.
    eachCase(form->Page(TF_Posxs_Lsz::DocTab), 0, [](const StatFilter& f, const Filters&) {
        return QStringLiteral("select e.*,f.hy_bh,f.hy_name from (select a.*,b.u_name,c.ck_name from jxc_posxsd a join "
                              "jxc_ckxx c on a.ck_sn=c.ck_sn left outer join jxc_user b on a.u_sn=b.u_sn where "
                              "a.gl_djh<>''") +
               f.period(QStringLiteral("a.pos_xsrq")) + f.binding(QStringLiteral("c")) +
               QStringLiteral(") e left outer join jxc_hyxx f on e.hy_sn=f.hy_sn order by e.pos_xsrq desc,e.gl_djh desc,"
                              "e.id");
    });
}

// A copy of a till document of March 2024 under another number, with its lines.
void copyTillDocument(const QString& number) {
    const QString doc = db::ValueToText(Db().scalar(QStringLiteral(
        "select gl_djh from jxc_posxsd where pos_xsrq>='2024-03-10' and pos_xsrq<'2024-04' and (pos_note<>'gd' or pos_note is null) "
        "order by id limit 1")));
    ASSERT_FALSE(doc.isEmpty());
    for (const char* table : {"jxc_posxsd", "jxc_posxssp"}) {
        QStringList columns = Db().columns(QString::fromLatin1(table));
        columns.removeAll(QStringLiteral("id"));
        QStringList values = columns;
        values.replaceInStrings(QRegularExpression(QStringLiteral("^gl_djh$")), SqlQuote(number));
        Db().exec(QStringLiteral("insert into %1 (%2) select %3 from %1 where gl_djh=%4")
                      .arg(QString::fromLatin1(table), columns.join(','), values.join(','), SqlQuote(doc)));
    }
}

TEST_F(StatementRowsTest, CashierLinesAreTheLinesTheyWere) {
    // Documents of a month numbered before and after every other: the period's lines are all
    // there, wherever their numbers sort.
    copyTillDocument(QStringLiteral("AA000001"));
    copyTillDocument(QStringLiteral("zz000001"));
    // A line whose goods code is in small letters: listed where the engine compares codes
    // case-blind, as the joins gave it.
    Db().exec(QStringLiteral("update jxc_posxssp set g_sn=lower(g_sn) where id=(select min(m.id) from jxc_posxssp m,"
                             "jxc_posxsd n where m.gl_djh=n.gl_djh and n.pos_xsrq>='2024-03-22' and "
                             "n.pos_xsrq<'2024-03-23')"));
    // A line whose document number is in small letters: its document is found all the same.
    const QString lastLine = db::ValueToText(Db().scalar(QStringLiteral(
        "select max(m.id) from jxc_posxssp m,jxc_posxsd n where m.gl_djh=n.gl_djh and n.pos_xsrq>='2024-03-22' and "
        "n.pos_xsrq<'2024-03-23'")));
    Db().exec(QStringLiteral("update jxc_posxssp set gl_djh=lower(gl_djh) where id=") + lastLine);
    ASSERT_TRUE(db::ValueToText(Db().scalar(QStringLiteral("select gl_djh from jxc_posxssp where id=") + lastLine))
                    .startsWith(QStringLiteral("xs")));
    TF_Posxs_Sytj* form = Form(F_Posxs_Sytj);
    form->FormActivate();
    StatPage* p = form->Page();
    p->SetCurrentView(TF_Posxs_Sytj::LineView);
    for (const Filters& c : filters()) {
        if (!c.classCode.isEmpty() || !c.key.isEmpty()) continue;
        for (const QTime& from : {QTime(0, 0, 0), QTime(12, 0, 0)}) {
            SCOPED_TRACE(std::string(c.what) + " from " + from.toString().toStdString());
            apply(p, c);
            form->tTime1->setTime(from);
            p->Search();
            const StatFilter f = p->CurrentFilter();
            const QString start = c.from + QLatin1Char(' ') + from.toString(QStringLiteral("HH:mm:ss"));
            expectSameRows(
                p->MasterQuery(TF_Posxs_Sytj::LineView),
                QStringLiteral("select a.*,b.hy_bh,b.hy_name from (select m.*,n.pos_xsrq,p.g_name,p.gg_name,p.g_bz,"
                               "p.g_sccs,q.u_name,m.pos_zje-m.pos_zcb as lr,n.hy_sn from jxc_posxsd n cross join "
                               "jxc_posxssp m join jxc_goods p on m.g_sn=p.g_sn join jxc_ckxx r on n.ck_sn=r.ck_sn "
                               "left outer join jxc_user q on n.u_sn=q.u_sn where m.gl_djh=n.gl_djh and n.pos_xsrq>=") +
                    SqlQuote(start) + QStringLiteral(" and n.pos_xsrq<=") + SqlQuote(c.to + QStringLiteral(" 23:59:59")) +
                    QStringLiteral(" and (n.pos_note<>'gd' or n.pos_note is null)") + f.binding(QStringLiteral("r")) +
                    QStringLiteral(") a left outer join jxc_hyxx b on a.hy_sn=b.hy_sn order by a.gl_djh desc,a.id"));
        }
    }
}

// The commission summary as it was built: the amount part's sources summed into scratch rows
// (the returns' receipts through the receipts first) and each salesman's two rows from them;
// the goods ledger's parts each summed in a pass of its own, by profit (2001), by pieces (3001),
// by amount (4001) and by goods profit (5001).
QStringList commissionAsItWas(const QDate& from, const QDate& to, const QString& staff) {
    const QString start = SqlQuote(from.toString(Qt::ISODate)), end = SqlQuote(to.toString(Qt::ISODate) + " 23:59:59");
    auto period = [&](const char* column) {
        return QStringLiteral(" and %1>=%2 and %1<=%3").arg(QLatin1String(column), start, end);
    };
    auto staffOf = [&staff](const char* prefix) {
        return staff.isEmpty() ? QString() : QStringLiteral(" and %1u_sn=").arg(QLatin1String(prefix)) + SqlQuote(staff);
    };
    const QString op = QStringLiteral("'as it was'");
    auto insert = [&op](const char* flag, const QString& values, const QString& sub, const char* join) {
        Db().exec(QStringLiteral("insert into jxc_jxchz (g_sn,hz_txt1,hz_txt2,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,"
                                 "hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name) select a.u_sn,a.u_name,'',%1,%2,%3 from "
                                 "jxc_user a,(%4) b where %5")
                      .arg(SqlQuote(QLatin1String(flag)), values, op, sub, QLatin1String(join)));
    };
    const QString byAmount = QStringLiteral("b.yfje,b.sfje,0,0,0,b.sfje*a.u_tc*0.01,0,a.u_tc");
    const QString byAmountDeduct = QStringLiteral("b.zje,b.zje,0,0,0,b.zje*a.u_tc*0.01,0,a.u_tc");
    const char* amountSalesman = "a.u_sn=b.u_sn and a.u_tcfs=0 and a.u_tc>0";
    for (const char* header : {"jxc_lsxsd y cross join jxc_ckxx z where x.gl_djh=y.gl_djh and y.ck_sn=z.ck_sn and "
                               "x.k_type='kh' and y.ls_status=1",
                               "jxc_xsthd y cross join jxc_ckxx z where x.gl_djh=y.gl_djh and y.ck_sn=z.ck_sn and "
                               "x.k_type='kh' and y.th_status=1"})
        insert("101", byAmount,
               QStringLiteral("select x.u_sn,sum(x.k_yfje) as yfje,sum(x.k_sfje) as sfje from jxc_ysyfk x cross join ") +
                   QLatin1String(header) + period("x.k_rq") + staffOf("x.") + QStringLiteral(" group by x.u_sn"),
               amountSalesman);
    insert("101", byAmount,
           QStringLiteral("select u_sn,sum(k_yfje) as yfje,sum(k_sfje) as sfje from jxc_ysyfk where k_type='kh' and "
                          "(k_djlx='YS' or k_djlx='SK')") +
               period("k_rq") + staffOf("") + QStringLiteral(" group by u_sn"),
           amountSalesman);
    insert("101", byAmountDeduct,
           QStringLiteral("select v.u_sn,-1*(sum(x.ls_zje)) as zje from jxc_lsxsd v cross join jxc_lsxssp x cross join "
                          "jxc_user y cross join jxc_ckxx z cross join jxc_goods w where v.u_sn=y.u_sn and "
                          "v.ck_sn=z.ck_sn and x.gl_djh=v.gl_djh and y.u_tcfs=0 and y.u_tc>0 and x.g_sn=w.g_sn and "
                          "w.g_tclb<>0 and v.ls_status=1 and coalesce(x.t_zp,'')<>'赠品'") +
               period("v.ls_xsrq") + staffOf("v.") + QStringLiteral(" group by v.u_sn"),
           "a.u_sn=b.u_sn");
    insert("101", byAmountDeduct,
           QStringLiteral("select v.u_sn,sum(x.th_zje) as zje from jxc_xsthd v cross join jxc_xsthsp x cross join "
                          "jxc_user y cross join jxc_ckxx z cross join jxc_goods w where v.u_sn=y.u_sn and "
                          "v.ck_sn=z.ck_sn and x.gl_djh=v.gl_djh and y.u_tcfs=0 and y.u_tc>0 and x.g_sn=w.g_sn and "
                          "w.g_tclb<>0 and v.th_status=1") +
               period("v.th_xsrq") + staffOf("v.") + QStringLiteral(" group by v.u_sn"),
           "a.u_sn=b.u_sn");
    insert("1001", QStringLiteral("b.yfje,b.sfje,0,0,0,b.tcje,0,b.tc"),
           QStringLiteral("select g_sn,max(hz_glkczje) as tc,sum(hz_kc) as yfje,sum(hz_kczje) as sfje,sum(hz_ckzje) as "
                          "tcje from jxc_jxchz where hz_flag='101' and a_name=") +
               op + QStringLiteral(" group by g_sn"),
           "a.u_sn=b.g_sn");
    insert("1002", QStringLiteral("0,b.zje,0,0,0,b.zje*b.tc*0.01,0,b.tc"),
           QStringLiteral("select g_sn,max(hz_glkczje) as tc,-1*(sum(hz_kc-hz_kczje)) as zje from jxc_jxchz where "
                          "hz_flag='101' and a_name=") +
               op + QStringLiteral(" group by g_sn"),
           "a.u_sn=b.g_sn");
    Db().exec(QStringLiteral("delete from jxc_jxchz where a_name=%1 and (hz_flag='101' or (hz_flag='1002' and "
                             "abs(hz_ckzje)<0.000001))")
                  .arg(op));

    const QString tables = QStringLiteral(
        "from jxc_goodslist x cross join jxc_user y cross join jxc_ckxx z cross join jxc_goods w where "
        "x.u_name=y.u_name and x.ck_sn=z.ck_sn and x.g_sn=w.g_sn");
    const QString scope = period("x.gl_kdrq") + staffOf("y.") + QStringLiteral(" group by y.u_sn");
    QStringList profit;
    for (const char* flag : {"xs", "xt"})
        profit << QStringLiteral("select y.u_sn,sum(x.gl_lr) as zlr,sum((x.gl_dj-x.gl_cbj-y.u_zdlr)*x.gl_sl) as tclr ") +
                      tables +
                      QStringLiteral(" and y.u_tcfs=1 and y.u_tc>0 and w.g_tclb=0 and x.gl_flag='%1' and "
                                     "x.gl_dj-x.gl_cbj>y.u_zdlr")
                          .arg(QLatin1String(flag)) +
                      scope;
    profit << QStringLiteral("select y.u_sn,sum(x.gl_lr) as zlr,sum(x.gl_lr) as tclr ") + tables +
                  QStringLiteral(" and y.u_tcfs=1 and y.u_tc>0 and w.g_tclb=0 and x.gl_flag='xs' and "
                                 "(x.g_sn='00000000' or x.g_name like '%(赠品)')") +
                  scope;
    const QString both = QStringLiteral(" and (x.gl_flag='xs' or x.gl_flag='xt')");
    const QString sql =
        QStringLiteral("select g_sn,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje from jxc_jxchz where "
                       "a_name=") +
        op +
        QStringLiteral(" union all select a.u_sn as g_sn,'2001' as hz_flag,0 as hz_kc,0 as hz_kczje,sum(b.zlr) as "
                       "hz_rksl,sum(b.tclr) as hz_rkzje,0 as hz_cksl,sum(b.tclr)*max(a.u_tc)*0.01 as hz_ckzje from "
                       "jxc_user a,(") +
        profit.join(QStringLiteral(" union all ")) +
        QStringLiteral(") b where a.u_sn=b.u_sn group by a.u_sn union all "
                       "select a.u_sn,'3001',0,0,0,0,b.zsl,b.tcje from jxc_user a,(select y.u_sn,sum(x.gl_sl) as "
                       "zsl,sum(x.gl_sl*w.g_tc) as tcje ") +
        tables + QStringLiteral(" and w.g_tclb=1") + both + scope +
        QStringLiteral(") b where a.u_sn=b.u_sn union all select a.u_sn,'4001',b.zje,b.zje,0,0,0,b.tcje from jxc_user "
                       "a,(select y.u_sn,sum(x.gl_zje) as zje,sum(x.gl_zje*w.g_tc)*0.01 as tcje ") +
        tables + QStringLiteral(" and w.g_tclb=2") + both + scope +
        QStringLiteral(") b where a.u_sn=b.u_sn union all select a.u_sn,'5001',0,0,b.zlr,b.zlr,0,b.tcje from jxc_user "
                       "a,(select y.u_sn,sum(x.gl_lr) as zlr,sum(x.gl_lr*w.g_tc)*0.01 as tcje ") +
        tables + QStringLiteral(" and w.g_tclb=3") + both + scope + QStringLiteral(") b where a.u_sn=b.u_sn");
    const QStringList rows = RowsOf(QStringLiteral("select * from (") + sql + QStringLiteral(") r order by g_sn,hz_flag"));
    Db().exec(QStringLiteral("delete from jxc_jxchz where a_name=") + op);
    return rows;
}

TEST_F(StatementRowsTest, CommissionSummaryIsWhatItWas) {
    // Salesmen paid by profit with and without a floor, a receipt and a payment taken by
    // salesmen paid by amount, and gifts.
    Db().exec(QStringLiteral("update jxc_user set u_tcfs=1,u_tc=8,u_zdlr=case u_sn when '100002' then 0.5 when '100004' then 0 else 1 end where u_sn in ('100002','100004','W5')"));
    Db().exec(QStringLiteral("update jxc_goodslist set g_name=g_name||'(赠品)' where id%97=0"));
    const QString salesmen = QStringLiteral(" from jxc_user where u_tcfs=0 and u_tc>0 order by u_sn limit 1");
    for (const char* kind : {"YS", "SK"})
        Db().exec(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_type,k_djlx,k_rq,k_ghskh,u_sn,k_yfje,k_sfje) select "
                                 "'%1'||u_sn,'kh','%1','2024-03-10',%2,u_sn,120.5,80") .arg(QLatin1String(kind), SqlQuote(BigShopCustomer(0))) +
                  salesmen);
    // Each case's changes stay for the cases after it.
    const struct {
        const char* what;
        const char* change;
        QDate from, to;
        QString staff;
    } cases[] = {
        {"all time, most goods of a class", "update jxc_goods set g_tclb=id%4,g_tc=0.5+(id%3) where id%5<>0",
         QDate(2000, 1, 1), QDate(9999, 12, 31), {}},
        {"a month", "", QDate(2024, 3, 1), QDate(2024, 3, 31), {}},
        {"a year, one salesman", "", QDate(2023, 1, 1), QDate(2023, 12, 31), QStringLiteral("100002")},
        // Few goods of a class: their rows are read from those goods.
        {"all time, few goods of a class",
         "update jxc_goods set g_tclb=case when g_sn in (select g_sn from jxc_goodslist where gl_flag='xt') then 2 "
         "when id%40<3 then id%40+1 else 0 end",
         QDate(2000, 1, 1), QDate(9999, 12, 31), {}},
        {"a month, few goods of a class", "", QDate(2024, 3, 1), QDate(2024, 3, 31), {}},
        {"all time, nobody paid by profit", "update jxc_user set u_tcfs=0", QDate(2000, 1, 1), QDate(9999, 12, 31), {}},
        {"all time, no goods of a class", "update jxc_goods set g_tclb=0", QDate(2000, 1, 1), QDate(9999, 12, 31), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.change) Db().exec(QString::fromUtf8(c.change));
        BuildCommissionSummary(c.from, c.to, c.staff.isEmpty() ? QStringLiteral("-1") : c.staff, 0);
        const QStringList now = RowsToMillionths(RowsOf(
            QStringLiteral("select g_sn,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje from jxc_jxchz where "
                           "a_name=") +
            SqlQuote(CurOperatorName) + QStringLiteral(" order by g_sn,hz_flag")));
        const QStringList before = RowsToMillionths(commissionAsItWas(c.from, c.to, c.staff));
        EXPECT_GT(before.size(), 2);
        EXPECT_EQ(RowsDiffer(before, now), QString());
    }
}

// The commission's sources that start at a few rows (the return headers, the goods of a
// commission class) read the rows those lead to by number and by goods item: the engine is
// not to walk a whole range of receipts or ledger rows for each of them.
TEST_F(StatementRowsTest, CommissionSourcesReadByTheRowsTheyStartAt) {
    if (TestsRunOnServer()) GTEST_SKIP() << "the plans of the embedded engine";
    Db().exec(QStringLiteral("update jxc_goods set g_tclb=case when id%40<3 then id%40+1 else 0 end"));
    QStringList run;
    auto traced = [](unsigned, void* list, void* statement, void*) -> int {
        static_cast<QStringList*>(list)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
        return 0;
    };
    sqlite3_trace_v2(Db().handle(), SQLITE_TRACE_STMT, traced, &run);
    BuildCommissionSummary(QDate(2000, 1, 1), QDate(9999, 12, 31), QStringLiteral("-1"), 0);
    sqlite3_trace_v2(Db().handle(), 0, nullptr, nullptr);
    const struct {
        const char* tables;
        const char* index;  // of the second table
    } sources[] = {{"jxc_xsthd y cross join jxc_ysyfk x", "ix_jxc_ysyfk_gl_djh"},
                   {"jxc_goods w cross join jxc_goodslist x", "ix_jxc_goodslist_g_sn_"}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.tables);
        const auto it = std::find_if(run.begin(), run.end(),
                                     [&source](const QString& s) { return s.contains(QLatin1String(source.tables)); });
        ASSERT_NE(it, run.end());
        db::Statement plan(Db(), QStringLiteral("explain query plan ") + *it);
        QStringList steps;
        while (plan.step()) steps << plan.value(3).toString();
        EXPECT_EQ(steps.filter(QStringLiteral("SEARCH x USING INDEX ") + QLatin1String(source.index)).size(), 1)
            << qPrintable(steps.join(QLatin1Char('\n')));
    }
}

TEST_F(StatementRowsTest, TillJournalLinesAreTheLinesTheyWere) {
    TF_Posxs_Lsz* form = Form(F_Posxs_Lsz);
    form->FormActivate();
    form->Tabs()->setCurrentIndex(TF_Posxs_Lsz::LineTab);
    // The key finds document numbers here.
    eachCase(form->Page(TF_Posxs_Lsz::LineTab), 0,
             [](const StatFilter& f, const Filters&) { return tillJournalLinesBefore(f); }, QStringLiteral("XS2303"));
}

// The lines under the goods sales statistics' supplier and customer lists, of the partner whose
// row is current: a partner's lines may be every till sale, so they are read in parts now.
TEST_F(StatementRowsTest, APartnersLinesAreTheLinesTheyWere) {
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    const struct {
        const char* what;
        int tab;
        StatPage* page;
        int view;
        int choice;       // the lower list chosen beside the caption, -1 where there is one
        QString partner;  // the row made current where the list has it
        std::function<QString(const StatFilter&, const QString&)> replaced;
    } pages[] = {
        {"a customer", TF_Spxstj::CustomerTab, form->CustomerPage(), TF_Spxstj::ByCustomerMode,
         TF_Spxstj::CustomerLinesChoice, BigShopCustomer(0),
         [](const StatFilter& f, const QString& code) {
             return QStringLiteral("select a.*,iif(a.gl_je<>0,round(a.gl_lr*100/a.gl_je,2),0) as lrl from "
                                   "jxc_goodslist a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and "
                                   "(a.gl_flag='xs' or a.gl_flag='xt') and a.ghs_sn=") +
                    SqlQuote(code) + f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
                    f.binding(QStringLiteral("c")) + QStringLiteral(" order by a.gl_kdrq desc,a.id desc");
         }},
        {"a supplier", TF_Spxstj::SupplierTab, form->SupplierPage(), 0, -1, QStringLiteral("100002"),
         [](const StatFilter& f, const QString& code) {
             return QStringLiteral("select a.*,iif(a.gl_je<>0,round(a.gl_lr*100/a.gl_je,2),0) as lrl from "
                                   "jxc_goodslist a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and "
                                   "a.gl_flag in ('xs','xt','cj','ct') and b.ghs_sn=") +
                    SqlQuote(code) + f.classPrefix(QStringLiteral("b.gc_sn")) + f.binding(QStringLiteral("c")) +
                    f.period(QStringLiteral("a.gl_kdrq")) + QStringLiteral(" order by a.gl_kdrq desc,a.id desc");
         }},
    };
    for (const auto& pg : pages) {
        form->SetTab(pg.tab);
        for (Filters c : filters()) {
            // These pages have no goods key; the suppliers' goods are of no class of the fixture's.
            if (!c.key.isEmpty() || (!c.classCode.isEmpty() && pg.tab == TF_Spxstj::SupplierTab)) continue;
            SCOPED_TRACE(std::string(pg.what) + ", " + c.what);
            apply(pg.page, c);
            pg.page->SetCurrentView(pg.view);
            if (pg.choice >= 0) pg.page->SetDetailChoice(pg.view, pg.choice);
            pg.page->Search();
            db::Query& list = pg.page->MasterQuery(pg.view);
            ASSERT_GT(list.RecordCount(), 0);
            // The partner of the most lines where it has any, else the first.
            if (!list.Locate(QStringLiteral("ghs_sn"), pg.partner)) list.First();
            const QString code = list.FieldByName(QStringLiteral("ghs_sn")).AsString();
            pg.page->LoadDetail();
            expectSameRows(pg.page->DetailQuery(pg.view), pg.replaced(pg.page->CurrentFilter(), code));
        }
    }
}

// The customers' sums, now summed per customer code before the customers' rows are met: a
// customer code on two rows in other letters (its sums counted twice, as the join of every line
// did), lines of one customer in two spellings, a line without a customer, one whose goods are
// gone, each period and class with no partner, a typed text, a picked customer and the advanced
// query's type; with every goods code on one row (the server meets a line's goods by the code's
// text), and then with a code on two goods rows.
TEST_F(StatementRowsTest, CustomerSumsAreWhatTheyWere) {
    addMixedCaseRows();
    InsertRow(QStringLiteral("jxc_khxx"), {{"kh_sn", "k2"}, {"kh_name", "西城便利(二店)"}, {"kh_lwje", 0},
                                           {"kh_forbid", 0}, {"kt_sn", "1003"}, {"ck_sn", "-1"}});
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    // A line without a quantity, and one of goods in other letters than the goods row's.
    Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,g_sn,g_name,ghs_sn,ghs_name,gl_kdrq,gl_sl,gl_zje,ck_sn) "
                             "values ('xs','B','水果糖','K2','西城便利','2024-03-09',null,7,?1),"
                             "('xs','c','橙汁','K2','西城便利','2024-03-09',3,9,?1)"),
              {ck});
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    form->SetTab(TF_Spxstj::CustomerTab);
    StatPage* p = form->CustomerPage();
    p->SetCurrentView(TF_Spxstj::ByCustomerMode);
    auto replaced = [form](const StatFilter& f) {
        QString tail = f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
                       f.binding(QStringLiteral("d")) +
                       f.partner(QStringLiteral("a.ghs_sn"),
                                 {QStringLiteral("c.kh_name"), QStringLiteral("c.kh_jm"), QStringLiteral("c.kh_sn")});
        if (!form->RegionFilter().isEmpty()) tail += QStringLiteral(" and c.z_name=") + SqlQuote(form->RegionFilter());
        if (!form->TypeFilter().isEmpty()) tail += QStringLiteral(" and c.kt_sn=") + SqlQuote(form->TypeFilter());
        return QStringLiteral(
                   "select a.ghs_sn,max(a.ghs_name) as khname,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,"
                   "sum(a.gl_lr) as xslr,iif(sum(a.gl_je)<>0,round(sum(a.gl_lr)*100/sum(a.gl_je),2),0) as lrl,"
                   "sum(a.gl_zcb) as zcb,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_goods b,"
                   "jxc_khxx c,jxc_ckxx d where a.g_sn=b.g_sn and a.ghs_sn=c.kh_sn and a.ck_sn=d.ck_sn and "
                   "(a.gl_flag='xs' or a.gl_flag='xt')") +
               tail + QStringLiteral(" group by a.ghs_sn order by a.ghs_sn");
    };
    const struct {
        const char* what;
        QString typed;   // the partner field's text
        QString picked;  // a customer picked by its code
        QString type;    // the advanced query's customer type
    } partners[] = {{"every customer", {}, {}, {}},
                    {"a typed name", QStringLiteral("西城"), {}, {}},
                    {"a typed code", QStringLiteral("k"), {}, {}},
                    {"a picked customer in other letters", {}, QStringLiteral("k1"), {}},
                    {"a customer type", {}, {}, QStringLiteral("1003")}};
    for (const bool twice : {false, true}) {
        if (twice) {
            statGoods(QStringLiteral("c"), QStringLiteral("橙汁(箱)"), QStringLiteral("1100100"), 0, 0);
            // Back on the page from another: the advanced query's customer type ends.
            form->SetTab(TF_Spxstj::GoodsTab);
            form->SetTab(TF_Spxstj::CustomerTab);
            p->SetCurrentView(TF_Spxstj::ByCustomerMode);
        }
        for (const auto& who : partners) {
            for (const Filters& c : filters()) {
                SCOPED_TRACE(std::string(who.what) + ", " + c.what +
                             (twice ? ", a goods code on two rows" : ""));
                apply(p, c);
                p->Partner()->Reset(QStringLiteral("全部客户"));
                if (!who.typed.isEmpty()) p->Partner()->Edit()->setText(who.typed);
                if (!who.type.isEmpty()) {
                    ScriptedUi ui;
                    ui.Drive("TF_Spxstj_Kh", [&who](QDialog& d) {
                        Child<CodedCombo>(&d, "comLx")->SelectCode(who.type);
                        Click(&d, "btnOK");
                    });
                    form->btnAdvKhClick();
                } else if (!who.picked.isEmpty()) {
                    p->Partner()->PickCode(who.picked);
                } else {
                    form->btnSearch3Click();
                }
                const QStringList before = comparable(RowsOf(replaced(p->CurrentFilter())));
                if (who.typed.isEmpty() && who.picked.isEmpty() && who.type.isEmpty() && c.classCode.isEmpty() &&
                    c.key.isEmpty() &&
                    c.from == QLatin1String("2000-01-01")) {
                    // The header and the fixture's customers at least.
                    EXPECT_GT(before.size(), 3);
                }
                EXPECT_EQ(RowsDiffer(before, comparable(RowsOf(p->MasterQuery(TF_Spxstj::ByCustomerMode)))),
                          QString());
            }
        }
    }
}

// The suppliers' purchases against the sales of their goods, now summed per goods item first.
TEST_F(StatementRowsTest, SuppliersBoughtAgainstSoldIsWhatItWas) {
    // A supplier's code in two rows that differ in case, its goods under a third spelling, and
    // goods of no supplier: bought and sold by themselves.
    Db().exec(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('gx01','小写供货商'),('GX01','大写供货商')"));
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,ghs_sn,g_jy) values "
                             "('gx-a','供货商甲的商品','1000','Gx01',0),('gx-b','无供货商商品','1000',null,0)"));
    for (const char* row : {"'cj','CJ901','2024-03-05','gx-a','gx01',10,50,0", "'xs','XS901','2024-03-06','gx-a',null,4,40,20",
                            "'xs','XS902','2024-03-06','GX-A','x1',1,10,5", "'xs','XS903','2024-03-07','gx-b',null,2,8,3"})
        Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ghs_sn,gl_sl,gl_zje,gl_lr,ck_sn) "
                                 "select ") + QLatin1String(row) + QStringLiteral(",min(ck_sn) from jxc_ckxx"));
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    form->SetTab(TF_Spxstj::SupplierTab);
    eachCase(form->SupplierPage(), 0, [](const StatFilter& f, const Filters&) {
        const QString movement = f.classPrefix(QStringLiteral("y.gc_sn")) + f.period(QStringLiteral("x.gl_kdrq")) +
                                 f.binding(QStringLiteral("w"));
        return QStringLiteral(
                   "select a.ghs_sn,a.ghs_name,coalesce(b.jhsl2,0) as jhsl,coalesce(b.jhje2,0) as jhje,"
                   "coalesce(c.xssl2,0) as xssl,coalesce(c.xsje2,0) as xsje,coalesce(c.xslr2,0) as xslr,"
                   "iif(coalesce(b.jhsl2,0)<>0,round(coalesce(c.xssl2,0)*100/b.jhsl2,2),0) as xswcl,"
                   "iif(coalesce(c.xsje2,0)<>0,round(coalesce(c.xslr2,0)*100/c.xsje2,2),0) as lrl "
                   "from (jxc_ghsxx a left outer join (select x.ghs_sn,sum(x.gl_sl) as jhsl2,"
                   "sum(x.gl_zje) as jhje2 from jxc_goodslist x,jxc_goods y,jxc_ghsxx z,jxc_ckxx w where "
                   "x.g_sn=y.g_sn and y.ghs_sn=z.ghs_sn and x.ck_sn=w.ck_sn and (x.gl_flag='cj' or "
                   "x.gl_flag='ct')%1 group by x.ghs_sn) b on a.ghs_sn=b.ghs_sn) left outer join (select "
                   "y.ghs_sn,sum(x.gl_sl) as xssl2,sum(x.gl_zje) as xsje2,sum(x.gl_lr) as xslr2 from "
                   "jxc_goodslist x,jxc_goods y,jxc_ghsxx z,jxc_ckxx w where x.g_sn=y.g_sn and "
                   "y.ghs_sn=z.ghs_sn and x.ck_sn=w.ck_sn and (x.gl_flag='xs' or x.gl_flag='xt')%1 group by "
                   "y.ghs_sn) c on a.ghs_sn=c.ghs_sn where 1=1 order by a.ghs_sn")
            .arg(movement);
    }, {}, true);
}

// Goods per customer, its names now read as rows show: the greatest of each group's rows, as
// the summary took them, also when a goods was renamed between two sales to one customer.
TEST_F(StatementRowsTest, GoodsPerCustomerRankingIsWhatItWas) {
    addMixedCaseRows();
    Db().exec(QStringLiteral("update jxc_goodslist set g_name='苏打饼干(新)',ghs_name='东方超市(新)' where g_sn='A' and "
                             "gl_flag='xt'"));
    // A warehouse and goods coded in letters beyond ASCII, their rows spelling the codes in either
    // case: the server meets and merges them (its case-blind text lowers every letter), the file
    // only the codes spelt alike.
    InsertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "WÉ-1"}, {"ck_name", "东区仓"}});
    const struct {
        const char *goods, *customer, *warehouse;
        double qty;
    } beyond[] = {{"ÉCLAIR", "KÉ1", "WÉ-1", 4}, {"éclair", "ké1", "wé-1", 4}, {"Éclair", "KÉ1", "wé-1", 2}};
    for (const auto& r : beyond)
        InsertRow(QStringLiteral("jxc_goodslist"),
                  {{"gl_flag", "xs"}, {"g_sn", QString::fromUtf8(r.goods)}, {"g_name", "闪电泡芙"},
                   {"ghs_sn", QString::fromUtf8(r.customer)}, {"ghs_name", "东区客户"}, {"ck_sn", QString::fromUtf8(r.warehouse)},
                   {"gl_kdrq", "2024-03-09"}, {"gl_sl", r.qty}, {"gl_zje", r.qty * 10}, {"gl_je", r.qty * 10},
                   {"gl_lr", r.qty}, {"gl_taxje", 0}});
    TF_Spxsph* form = Form(F_Spxsph);
    form->FormActivate();
    form->Tabs()->setCurrentIndex(TF_Spxsph::CustomerTab);
    StatPage* p = form->Page(TF_Spxsph::CustomerTab);
    // The former statement; goods sold in one quantity to two customers follow the customer.
    auto replaced = [](const StatFilter& f) {
        return QStringLiteral("select max(a.g_sn) as gsn,max(a.g_name) as gname,max(a.ghs_name) as khname,"
                              "sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,iif(sum(a.gl_je)<>0,"
                              "round(sum(a.gl_lr)*100/sum(a.gl_je),2),0) as lrl,sum(a.gl_je) as je,sum(a.gl_taxje) as "
                              "taxje from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn and (a.gl_flag='xs' or "
                              "a.gl_flag='xt')") +
               f.binding(QStringLiteral("b")) + f.period(QStringLiteral("a.gl_kdrq")) +
               f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                         QStringLiteral("a.gg_name")}) +
               QStringLiteral(" group by a.g_sn,a.ghs_sn order by sum(a.gl_sl) desc,max(a.g_sn),a.ghs_sn");
    };
    for (const Filters& c : filters()) {
        if (!c.classCode.isEmpty()) continue;
        SCOPED_TRACE(c.what);
        apply(p, c);
        p->Search();
        const QString before = replaced(p->CurrentFilter());
        db::Query& q = p->MasterQuery(0);
        // The first row's names as shown, by its id; then the rest whole, as printed.
        ASSERT_GT(q.RecordCount(), 0);
        EXPECT_EQ(q.CellText(0, q.FieldIndex(QStringLiteral("gname"))),
                  RowsOf(before).value(1).split(QLatin1Char('|')).value(1));
        // A goods' rows in two spellings sum up as one group, shown in either spelling.
        EXPECT_EQ(RowsDiffer(comparable(RowsOf(before)), comparable(RowsOf(q))), QString());
    }
    // A warehouse code on two rows in other letters: a row counts once per warehouse row.
    InsertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "wé-1"}, {"ck_name", "东区仓二"}});
    apply(p, filters().front());
    p->Search();
    EXPECT_EQ(RowsDiffer(comparable(RowsOf(replaced(p->CurrentFilter()))), comparable(RowsOf(p->MasterQuery(0)))),
              QString());
    // The chart of the list reads it in one statement.
    p->SetCurrentView(1);
    p->Search();
    EXPECT_EQ(RowsDiffer(comparable(RowsOf(replaced(p->CurrentFilter()))), comparable(RowsOf(p->MasterQuery(1)))),
              QString());
}

// The goods ranked by their sales and the slow movers, over most of the ledger now summed along
// the index of the goods with the figures.
TEST_F(StatementRowsTest, GoodsRankingsAreWhatTheyWere) {
    addMixedCaseRows();
    TF_Spxsph* form = Form(F_Spxsph);
    form->FormActivate();
    const QString inner = QStringLiteral(
        "(select g_sn,sum(gl_sl) as xssl,sum(gl_zje) as xsje,sum(gl_lr) as xslr,sum(gl_je) as je,sum(gl_taxje) as "
        "taxje from jxc_goodslist where (gl_flag='xs' or gl_flag='xt')");
    auto goodsText = [](const StatFilter& f, const QString& alias) {
        return f.keyAny({alias + QStringLiteral("g_sn"), alias + QStringLiteral("g_jm"), alias + QStringLiteral("g_name"),
                         alias + QStringLiteral("gg_name")});
    };
    const struct {
        const char* what;
        int tab;
        std::function<QString(const StatFilter&)> replaced;
    } lists[] = {
        {"all goods", TF_Spxsph::GoodsTab,
         [&](const StatFilter& f) {
             return QStringLiteral("select a.g_sn,a.g_name,a.g_kc,b.xssl,b.xsje,b.xslr,iif(b.je<>0,round(b.xslr*100/"
                                   "b.je,2),0) as lrl,b.je,b.taxje from jxc_goods a,") +
                    inner + f.period(QStringLiteral("gl_kdrq")) + f.warehouseByCode(QStringLiteral("ck_sn")) +
                    QStringLiteral(" group by g_sn) b where a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000'") +
                    goodsText(f, QStringLiteral("a.")) + QStringLiteral(" order by b.xssl desc,a.g_sn");
         }},
        {"one class", TF_Spxsph::ClassTab,
         [&](const StatFilter& f) {
             return QStringLiteral("select a.g_sn,a.g_name,a.g_kc,c.gc_name,b.xssl,b.xsje,b.xslr,iif(b.je<>0,"
                                   "round(b.xslr*100/b.je,2),0) as lrl,b.je,b.taxje from jxc_goods a,") +
                    inner + f.period(QStringLiteral("gl_kdrq")) + f.warehouseByCode(QStringLiteral("ck_sn")) +
                    QStringLiteral(" group by g_sn) b,jxc_goodsclass c where a.g_sn=b.g_sn and a.gc_sn=c.gc_sn and "
                                   "a.g_jy=0 and a.g_sn<>'00000000'") +
                    f.classPrefix(QStringLiteral("a.gc_sn")) + goodsText(f, QStringLiteral("a.")) +
                    QStringLiteral(" order by b.xssl desc,a.g_sn");
         }},
        {"slow movers", TF_Spxsph::SlowTab,
         [&](const StatFilter& f) {
             const QString scope = f.period(QStringLiteral("gl_kdrq")) + goodsText(f, QString()) +
                                   f.warehouseByCode(QStringLiteral("ck_sn"));
             const QString ratio = QStringLiteral("iif(b.cgsl+a.g_kc<>0,round(c.xssl*100/(b.cgsl+a.g_kc),2),0)");
             return QStringLiteral("select a.g_sn,a.g_name,b.cgsl,c.xssl,a.g_kc,%1 as zzbl from jxc_goods a,(select "
                                   "g_sn,sum(gl_sl) as cgsl from jxc_goodslist where (gl_flag='cj' or gl_flag='ct')%2 "
                                   "group by g_sn) b,(select g_sn,sum(gl_sl) as xssl from jxc_goodslist where "
                                   "(gl_flag='xs' or gl_flag='xt')%2 group by g_sn) c where a.g_sn=b.g_sn and "
                                   "a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=c.g_sn order by %1,a.g_sn")
                 .arg(ratio, scope);
         }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        form->Tabs()->setCurrentIndex(l.tab);
        eachCase(form->Page(l.tab), 0, [&l](const StatFilter& f, const Filters&) { return l.replaced(f); }, {},
                 true);
    }
}

// The slow movers now sum both kinds in one pass and add up per goods row: a code on two goods
// rows in other letters (each row listed with every spelling's sums, tied in the order), a
// goods bought and never sold (not listed), a line without a quantity.
TEST_F(StatementRowsTest, SlowMoversAreWhatTheyWereWithACodeOnTwoGoodsRows) {
    addMixedCaseRows();
    statGoods(QStringLiteral("c"), QStringLiteral("橙汁(箱)"), QStringLiteral("1100100"), 0, 0);
    statGoods(QStringLiteral("P1"), QStringLiteral("只进不出"), QStringLiteral("1001100"), 0, 0);
    Db().exec(QStringLiteral("update jxc_goods set g_kc=(select g_kc from jxc_goods where g_sn='C' and "
                             "g_name='橙汁') where g_sn='c' and g_name='橙汁(箱)'"));
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    const struct {
        const char *flag, *code;
        QVariant qty;
    } lines[] = {{"cj", "P1", 3}, {"CT", "c", -1}, {"xs", "A", QVariant()}, {"Xt", "P1", QVariant()}};
    for (const auto& l : lines)
        Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,g_sn,g_name,gl_kdrq,gl_sl,ck_sn) values "
                                 "(?1,?2,'商品','2024-03-09',?3,?4)"),
                  {QString::fromLatin1(l.flag), QString::fromLatin1(l.code), l.qty, ck});
    TF_Spxsph* form = Form(F_Spxsph);
    form->FormActivate();
    form->Tabs()->setCurrentIndex(TF_Spxsph::SlowTab);
    StatPage* p = form->Page(TF_Spxsph::SlowTab);
    for (const Filters& c : filters()) {
        SCOPED_TRACE(c.what);
        apply(p, c);
        p->Search();
        const StatFilter f = p->CurrentFilter();
        const QString scope = f.period(QStringLiteral("gl_kdrq")) +
                              f.keyAny({QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("g_name"),
                                        QStringLiteral("gg_name")}) +
                              f.warehouseByCode(QStringLiteral("ck_sn"));
        const QString ratio = QStringLiteral("iif(b.cgsl+a.g_kc<>0,round(c.xssl*100/(b.cgsl+a.g_kc),2),0)");
        const QString replaced =
            QStringLiteral("select a.g_sn,a.g_name,b.cgsl,c.xssl,a.g_kc,%1 as zzbl from jxc_goods a,(select g_sn,"
                           "sum(gl_sl) as cgsl from jxc_goodslist where (gl_flag='cj' or gl_flag='ct')%2 group by "
                           "g_sn) b,(select g_sn,sum(gl_sl) as xssl from jxc_goodslist where (gl_flag='xs' or "
                           "gl_flag='xt')%2 group by g_sn) c where a.g_sn=b.g_sn and a.g_jy=0 and "
                           "a.g_sn<>'00000000' and a.g_sn=c.g_sn order by %1,a.g_sn collate nocase")
                .arg(ratio, scope);
        const QStringList before = RowsToMillionths(RowsOf(replaced));
        EXPECT_EQ(RowsDifferUpToTies(before, RowsToMillionths(RowsOf(p->MasterQuery(0))), {QStringLiteral("zzbl")}),
                  QString());
        if (c.key.isEmpty() && c.classCode.isEmpty() && c.from == QLatin1String("2000-01-01")) {
            // The two rows of the code are both there.
            EXPECT_EQ(before.filter(QStringLiteral("橙汁")).size(), 2);
        }
    }
}

// The till ranking's pages and the business analysis by day, summed per key on each engine in
// its own way, against the statements they replaced.
TEST_F(StatementRowsTest, TillRankingsAndDaysAreWhatTheyWere) {
    addMixedCaseRows();
    const QString margin = QStringLiteral("iif(sum(a.gl_zje)<>0,round(sum(a.gl_lr)*100/sum(a.gl_zje),2),0) as lrl");
    const QString till = QStringLiteral(" and (a.gl_flag='xs' or a.gl_flag='xt') and a.gl_fdmc='99'");
    TF_Posxs_Ph* form = Form(F_Posxs_Ph);
    form->FormActivate();
    auto check = [](StatPage* p, const std::function<QString(const StatFilter&)>& replaced) {
        for (Filters c : filters()) {
            if (!c.classCode.isEmpty() && !p->ClassField()) continue;
            SCOPED_TRACE(c.what);
            apply(p, c);
            p->Search();
            const QStringList before = RowsOf(replaced(p->CurrentFilter()));
            EXPECT_GT(before.size(), 1);
            EXPECT_EQ(RowsDiffer(comparable(before), comparable(RowsOf(p->MasterQuery(0)))), QString());
        }
    };
    {
        SCOPED_TRACE("goods");
        check(form->Page(TF_Posxs_Ph::GoodsTab), [&](const StatFilter& f) {
            return QStringLiteral("select a.g_sn,max(a.g_name) as gname,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,"
                                  "sum(a.gl_lr) as lr,") +
                   margin + QStringLiteral(" from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn") + till +
                   f.period(QStringLiteral("a.gl_kdrq")) + f.binding(QStringLiteral("b")) +
                   f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm")}) +
                   QStringLiteral(" group by a.g_sn order by a.g_sn collate nocase");
        });
    }
    form->Tabs()->setCurrentIndex(TF_Posxs_Ph::CashierTab);
    for (const QString& cashier : {QStringLiteral("所有收银员"), QStringLiteral("Wang")}) {
        SCOPED_TRACE(cashier.toStdString());
        form->comSyy->setCurrentIndex(form->comSyy->findText(cashier));
        check(form->Page(TF_Posxs_Ph::CashierTab), [&](const StatFilter& f) {
            return QStringLiteral("select x.*,b.a_sn from (select a.a_name,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,"
                                  "sum(a.gl_lr) as lr,") +
                   margin + QStringLiteral(" from jxc_goodslist a,jxc_ckxx y where a.ck_sn=y.ck_sn") + till +
                   f.period(QStringLiteral("a.gl_kdrq")) + f.binding(QStringLiteral("y")) +
                   (cashier == QLatin1String("Wang") ? QStringLiteral(" and a.a_name='Wang'") : QString()) +
                   QStringLiteral(" group by a.a_name) x,jxc_admin b where x.a_name=b.a_name order by x.lrl desc,"
                                  "b.a_sn collate nocase");
        });
    }
    form->Tabs()->setCurrentIndex(TF_Posxs_Ph::ClassTab);
    {
        SCOPED_TRACE("classes");
        check(form->Page(TF_Posxs_Ph::ClassTab), [&](const StatFilter& f) {
            return QStringLiteral("select b.gc_sn,max(b.gc_name) as gcname,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,"
                                  "sum(a.gl_lr) as lr,") +
                   margin +
                   QStringLiteral(" from jxc_goodslist a,jxc_goodsclass b,jxc_goods c,jxc_ckxx d where "
                                  "a.ck_sn=d.ck_sn and a.g_sn=c.g_sn and c.gc_sn=b.gc_sn") +
                   till + f.period(QStringLiteral("a.gl_kdrq")) + f.binding(QStringLiteral("d")) +
                   f.classPrefix(QStringLiteral("b.gc_sn")) +
                   QStringLiteral(" group by b.gc_sn order by lrl desc,b.gc_sn collate nocase");
        });
    }
    TF_Yyfx* yyfx = Form(F_Yyfx);
    yyfx->FormActivate();
    yyfx->Tabs()->setCurrentIndex(TF_Yyfx::DayTab);
    {
        SCOPED_TRACE("days");
        check(yyfx->DayPage(), [](const StatFilter& f) {
            const QString period = f.period(QStringLiteral("gl_kdrq"));
            return QStringLiteral(
                       "select gl_kdrq,sum(cgsl2) as cgsl,sum(cgzje2) as cgzje,sum(xssl2) as xssl,sum(xszje2) as "
                       "xszje,sum(xslr2) as xslr,sum(cgje2) as cgje,sum(cgtaxje2) as cgtaxje,sum(xsje2) as xsje,"
                       "sum(xstaxje2) as xstaxje,sum(xsje2)-sum(xslr2) as xscb,iif(sum(xsje2)<>0,"
                       "round(sum(xslr2)/sum(xsje2)*100.00,2),0) as lrl from (select gl_kdrq,sum(gl_sl) as cgsl2,"
                       "sum(gl_zje) as cgzje2,0 as xssl2,0 as xszje2,0 as xslr2,sum(gl_je) as cgje2,sum(gl_taxje) as "
                       "cgtaxje2,0 as xsje2,0 as xstaxje2 from jxc_goodslist where (gl_flag='cj' or gl_flag='ct')%1 "
                       "group by gl_kdrq union all select gl_kdrq,0 as cgsl2,0 as cgzje2,sum(gl_sl) as xssl2,"
                       "sum(gl_zje) as xszje2,sum(gl_lr) as xslr2,0 as cgje2,0 as cgtaxje2,sum(gl_je) as xsje2,"
                       "sum(gl_taxje) as xstaxje2 from jxc_goodslist where (gl_flag='xs' or gl_flag='xt')%1 group by "
                       "gl_kdrq) days group by gl_kdrq order by gl_kdrq")
                .arg(period);
        });
        // Over all time the days come in portions; the footer's figures, asked while the rest
        // is still unread, are every day's.
        StatPage* p = yyfx->DayPage();
        apply(p, filters().front());
        p->Search();
        ASSERT_NO_FATAL_FAILURE(expectFooterSumsAreTheRows(
            p->MasterQuery(0), {QStringLiteral("cgzje"), QStringLiteral("xssl"), QStringLiteral("xscb")}));
    }
}

// The business overview's figures, now one statement of one-row parts, against the twenty
// statements it replaced: each period and warehouse, with stock and payments stored under codes
// and kinds in other letters.
TEST_F(StatementRowsTest, BusinessOverviewFiguresAreWhatTheyWere) {
    addMixedCaseRows();
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    const QString supplier = Db().scalar(QStringLiteral("select min(ghs_sn) from jxc_ghsxx")).toString();
    const QString customer = Db().scalar(QStringLiteral("select min(kh_sn) from jxc_khxx")).toString();
    InsertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "a"}, {"ck_sn", ck}, {"kc_sl", 7}, {"kc_cbj", 2.5}});
    InsertRow(QStringLiteral("jxc_ysyfk"), {{"k_ghskh", supplier.toLower()}, {"k_djlx", "fk"}, {"k_type", "GHS"},
                                            {"k_rq", "2024-03-10"}, {"k_yfje", 12}, {"k_sfje", 10}});
    InsertRow(QStringLiteral("jxc_ysyfk"), {{"k_ghskh", customer}, {"k_djlx", "Sk"}, {"k_type", "kh"},
                                            {"k_rq", "2024-03-10 09:00:00"}, {"k_yfje", 30}, {"k_sfje", 30}});
    // Lines that name their document in other letters than its header.
    Db().exec(QStringLiteral("update jxc_lsxssp set gl_djh=lower(gl_djh) where id in (select min(id) from jxc_lsxssp "
                             "union select max(id) from jxc_lsxssp)"));
    Db().exec(QStringLiteral("update jxc_jhsp set j_sn=lower(j_sn) where id=(select min(id) from jxc_jhsp)"));
    // A document numbered in letters beyond ASCII, its lines spelling the number in either case:
    // the server meets them all (its case-blind text lowers every letter), the file only the lines
    // spelt as the header.
    InsertRow(QStringLiteral("jxc_lsxsd"),
              {{"gl_djh", "ÉCLAIR-1"}, {"ls_status", 1}, {"ls_xsrq", "2024-03-10 10:00:00"}, {"ck_sn", ck}});
    InsertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "ÉCLAIR-1"}, {"ls_sl", 2}, {"ls_zje", 20}});
    InsertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "éclair-1"}, {"ls_sl", 3}, {"ls_zje", 30}});
    // The figures as the former statements gave them, by the field that shows each.
    auto former = [](const QString& start, const QString& end, const QString& w) {
        QMap<QString, double> out;
        auto one = [](const QString& sql) {
            db::Query q(&Db());
            q.Open(sql);
            return std::vector<double>{q.Fields(0).AsFloat(), q.FieldCount() > 1 ? q.Fields(1).AsFloat() : 0.0,
                                       q.FieldCount() > 2 ? q.Fields(2).AsFloat() : 0.0};
        };
        const struct {
            const char *head, *lines, *qty, *amount, *key, *status, *date, *warehouse, *countField, *qtyField,
                *amountField;
        } kinds[] = {
            {"jxc_jhd", "jxc_jhsp", "jh_sl", "jh_zje", "j_sn", "j_status", "j_jhrq", "ck_sn", "cgds", "cgsl", "cgje"},
            {"jxc_thd", "jxc_thsp", "th_sl", "th_zje", "gl_djh", "th_status", "th_thrq", "ck_sn", "cgthds", "cgthsl",
             "cgthje"},
            {"jxc_lsxsd", "jxc_lsxssp", "ls_sl", "ls_zje", "gl_djh", "ls_status", "ls_xsrq", "ck_sn", "xsds", "xssl",
             "xsje"},
            {"jxc_xsthd", "jxc_xsthsp", "th_sl", "th_zje", "gl_djh", "th_status", "th_xsrq", "ck_sn", "xsthds",
             "xsthsl", "xsthje"},
            {"jxc_kcdbd", "jxc_dbsp", "db_sl", nullptr, "gl_djh", "db_status", "db_dbrq", "ck_out", "djzs", "dczl",
             nullptr},
            {"jxc_bsd", "jxc_bssp", "bs_sl", "bs_zje", "gl_djh", "bs_status", "bs_bsrq", "ck_sn", "bsds", "bssl",
             "bsje"},
            {"jxc_byd", "jxc_bysp", "by_sl", "by_zje", "gl_djh", "by_status", "by_byrq", "ck_sn", "byds", "bysl",
             "byje"}};
        for (const auto& k : kinds) {
            QString where = QStringLiteral(" where b.%1=1 and b.%2>=%3 and b.%2<=%4")
                                .arg(QLatin1String(k.status), QLatin1String(k.date), SqlQuote(start), SqlQuote(end));
            if (!w.isEmpty()) where += QStringLiteral(" and b.%1=%2").arg(QLatin1String(k.warehouse), SqlQuote(w));
            out[QLatin1String(k.countField)] = one(QStringLiteral("select count(*) from %1 b").arg(QLatin1String(k.head)) + where)[0];
            const auto sums = one(QStringLiteral("select coalesce(sum(a.%1),0),%2 from %3 a join %4 b on a.%5=b.%5")
                                      .arg(QLatin1String(k.qty),
                                           k.amount ? QStringLiteral("coalesce(sum(a.%1),0)").arg(QLatin1String(k.amount))
                                                    : QStringLiteral("0"),
                                           QLatin1String(k.lines), QLatin1String(k.head), QLatin1String(k.key)) +
                                  where);
            out[QLatin1String(k.qtyField)] = sums[0];
            if (k.amountField) out[QLatin1String(k.amountField)] = sums[1];
        }
        QString stock = QStringLiteral(
            "select coalesce(sum(a.kc_sl),0),coalesce(round(sum(a.kc_sl*a.kc_cbj),2),0) from jxc_kcsp a,jxc_goods b "
            "where a.g_sn=b.g_sn and b.g_jy=0 and b.g_sn<>'00000000'");
        if (!w.isEmpty()) stock += QStringLiteral(" and a.ck_sn=") + SqlQuote(w);
        const auto st = one(stock);
        out[QStringLiteral("kczl")] = st[0];
        out[QStringLiteral("kczj")] = st[1];
        const QString period = QStringLiteral(" and a.k_rq>=%1 and a.k_rq<=%2").arg(SqlQuote(start), SqlQuote(end));
        out[QStringLiteral("ghsds")] = one(QStringLiteral("select count(*) from jxc_ysyfk a,jxc_ghsxx b where "
                                                          "a.k_ghskh=b.ghs_sn and a.k_djlx='FK' and b.ghs_forbid=0") +
                                           period)[0];
        const auto pay = one(QStringLiteral("select coalesce(sum(a.k_yfje),0),coalesce(sum(a.k_sfje),0) from "
                                            "jxc_ysyfk a,jxc_ghsxx b where a.k_ghskh=b.ghs_sn and a.k_type='ghs' and "
                                            "b.ghs_forbid=0") +
                             period);
        out[QStringLiteral("yfghs")] = pay[0];
        out[QStringLiteral("sfghs")] = pay[1];
        out[QStringLiteral("khds")] = one(QStringLiteral("select count(*) from jxc_ysyfk a,jxc_khxx b where "
                                                         "a.k_ghskh=b.kh_sn and a.k_djlx='SK' and b.kh_forbid=0") +
                                          period)[0];
        const auto rec = one(QStringLiteral("select coalesce(sum(a.k_yfje),0),coalesce(sum(a.k_sfje),0) from "
                                            "jxc_ysyfk a,jxc_khxx b where a.k_ghskh=b.kh_sn and a.k_type='kh' and "
                                            "b.kh_forbid=0") +
                             period);
        out[QStringLiteral("yskh")] = rec[0];
        out[QStringLiteral("sskh")] = rec[1];
        QString margin = QStringLiteral(
                             "select coalesce(sum(gl_lr),0),coalesce(sum(gl_zcb),0),iif(coalesce(sum(gl_zje),0)<>0,"
                             "round(sum(gl_lr)*100/sum(gl_zje),2),0) from jxc_goodslist where (gl_flag='xs' or "
                             "gl_flag='xt') and gl_kdrq>=%1 and gl_kdrq<=%2")
                             .arg(SqlQuote(start), SqlQuote(end));
        if (!w.isEmpty()) margin += QStringLiteral(" and ck_sn=") + SqlQuote(w);
        const auto m = one(margin);
        out[QStringLiteral("xslr")] = m[0];
        out[QStringLiteral("xscb")] = m[1];
        out[QStringLiteral("xsmll")] = m[2];
        return out;
    };
    TF_Yyfx* form = Form(F_Yyfx);
    form->FormActivate();
    const struct {
        const char* what;
        QDate from, to;
        bool oneWarehouse;
        const char* change = nullptr;  // made before the case, kept for the cases after it
    } cases[] = {{"a day", QDate(2024, 3, 10), QDate(2024, 3, 10), false},
                 {"a month", QDate(2024, 3, 1), QDate(2024, 3, 31), false},
                 // Whole months read from the kept month sums, the days around them from the ledger.
                 {"from the middle of one month to the middle of another", QDate(2024, 2, 15), QDate(2024, 5, 20),
                  false},
                 {"whole months in one warehouse", QDate(2024, 1, 1), QDate(2024, 6, 30), true},
                 {"from the first of a month to the middle of the next", QDate(2024, 3, 1), QDate(2024, 4, 20), false},
                 {"from the middle of a month to its end", QDate(2024, 3, 6), QDate(2024, 3, 31), true},
                 {"all time", QDate(2000, 1, 1), QDate(9999, 12, 31), false},
                 {"all time in one warehouse", QDate(2000, 1, 1), QDate(9999, 12, 31), true},
                 {"a day without documents", QDate(2031, 1, 1), QDate(2031, 1, 1), true},
                 // Stock of a goods no longer sold, and of a code no goods row has.
                 {"stock of goods off sale or unknown", QDate(2024, 3, 10), QDate(2024, 3, 10), false,
                  "update jxc_goods set g_jy=1 where g_sn='B';"
                  "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) select 'b',ck_sn,3,4 from jxc_ckxx;"
                  "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) select 'GONE',ck_sn,5,6 from jxc_ckxx"},
                 // Counted once per goods row of its code, as the case-blind join counts it.
                 {"a goods code on two rows in other letters", QDate(2024, 3, 10), QDate(2024, 3, 10), true,
                  "insert into jxc_goods (g_sn,g_name,gc_sn) select 'a',g_name,gc_sn from jxc_goods where g_sn='A'"},
                 {"stock of a goods code on two rows over all time", QDate(2000, 1, 1), QDate(9999, 12, 31), false},
                 // A line counted once per header of its number.
                 {"a document number on two headers in other letters", QDate(2000, 1, 1), QDate(9999, 12, 31), false,
                  "insert into jxc_lsxsd (gl_djh,ls_status,ls_xsrq,ck_sn) select lower(gl_djh),ls_status,ls_xsrq,ck_sn "
                  "from jxc_lsxsd where id=(select min(id) from jxc_lsxsd where ls_status=1);"
                  "insert into jxc_jhd (j_sn,j_status,j_jhrq,ck_sn) select upper(j_sn),j_status,j_jhrq,ck_sn from "
                  "jxc_jhd where id=(select max(id) from jxc_jhd where j_status=1)"},
                 {"a document number on two headers in one warehouse", QDate(2000, 1, 1), QDate(9999, 12, 31), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            for (const QString& change : QString::fromLatin1(c.change).split(QLatin1Char(';')))
                Db().exec(change);
        ASSERT_TRUE(form->comCk->SelectCode(c.oneWarehouse ? ck : QStringLiteral("-1")) || !c.oneWarehouse);
        form->tdate1->setDate(c.from);
        form->tdate2->setDate(c.to);
        form->btnSearch1Click();
        const QString w = c.oneWarehouse ? ck : QString();
        const QMap<QString, double> was = former(c.from.toString(Qt::ISODate),
                                                 c.to.toString(Qt::ISODate) + QStringLiteral(" 23:59:59"), w);
        bool some = false;
        for (auto it = was.begin(); it != was.end(); ++it) {
            QString shown = form->Figure(it.key());
            shown.remove(QStringLiteral("元")).remove(QLatin1Char('%'));
            EXPECT_NEAR(shown.toDouble(), it.value(), 0.005) << it.key().toStdString();
            some = some || it.value() != 0;
        }
        EXPECT_TRUE(some);
    }
    // Inside a transaction the figures are read on the window's own connection: what it wrote
    // and has not committed counts, as no other connection would see it.
    ASSERT_TRUE(form->comCk->SelectCode(QStringLiteral("-1")));
    form->tdate1->setDate(QDate(2000, 1, 1));
    form->tdate2->setDate(QDate(9999, 12, 31));
    form->btnSearch1Click();
    const double bought = form->Figure(QStringLiteral("cgsl")).toDouble();
    db::Transaction t(Db());
    // A line of a purchase whose number is on one header only.
    Db().exec(QStringLiteral(
        "insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zje) select j_sn,'A',7,70 from jxc_jhd where "
        "id=(select min(id) from jxc_jhd where j_status=1 and j_sn in (select j_sn from jxc_jhd "
        "group by j_sn having count(*)=1))"));
    form->btnSearch1Click();
    EXPECT_NEAR(form->Figure(QStringLiteral("cgsl")).toDouble(), bought + 7, 1e-6);
    t.rollback();
}

// The monthly analysis: each month's purchases and sales, now from the month sums the ledger
// keeps, as the statement that summed the ledger gave them, for every warehouse and under an
// operator's warehouses.
TEST_F(StatementRowsTest, BusinessMonthsAreWhatTheyWere) {
    addMixedCaseRows();
    Db().exec(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn) select distinct substr(a.gl_kdrq,1,7),1,2,"
                             "b.ck_sn from jxc_goodslist a,jxc_ckxx b"));
    // A month with stock and no purchases or sales, and one with sales alone.
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    InsertRow(QStringLiteral("jxc_goodslist"), {{"gl_flag", "xs"}, {"g_sn", "A"}, {"ck_sn", ck}, {"gl_kdrq", "2018-07-02"},
                                                {"gl_sl", 2}, {"gl_zje", 20}, {"gl_je", 18}, {"gl_lr", 5}, {"gl_taxje", 2}});
    Db().exec(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn) select m,1,2,ck_sn from jxc_ckxx,(select "
                             "'2019-05' as m union select '2018-07') t"));
    auto former = [](const QString& from, const QString& to, const QString& binding) {
        return QStringLiteral(
                   "select a.*,c.cgsl,c.cgje2 as cgje,d.xssl,d.xscb,d.xsje2 as xsje,d.xslr2 as xslr,c.cgje3,c.cgtaxje3,"
                   "d.xsje3,d.xstaxje3,iif(d.xsje3>0,round(d.xslr2*100/d.xsje3,2),0) as lrl from ((select js_rq,"
                   "sum(js_sl) as sl,round(sum(js_zje),2) as zje from jxc_kcjs x inner join jxc_ckxx y on "
                   "x.ck_sn=y.ck_sn where js_rq>=%1 and js_rq<=%2%3 group by js_rq) a left outer join (select "
                   "substr(x.gl_kdrq,1,7) as tjrq,sum(x.gl_sl) as cgsl,sum(x.gl_zje) as cgje2,sum(x.gl_je) as cgje3,"
                   "sum(x.gl_taxje) as cgtaxje3 from jxc_goodslist x,jxc_ckxx y where x.ck_sn=y.ck_sn and "
                   "(x.gl_flag='cj' or x.gl_flag='ct')%3 and x.gl_kdrq>=%4 and x.gl_kdrq<=%5 group by "
                   "substr(x.gl_kdrq,1,7)) c on a.js_rq=c.tjrq) left outer join (select substr(x.gl_kdrq,1,7) as tjrq,"
                   "sum(x.gl_sl) as xssl,sum(x.gl_zje) as xsje2,sum(x.gl_lr) as xslr2,sum(x.gl_je-x.gl_lr) as xscb,"
                   "sum(x.gl_je) as xsje3,sum(x.gl_taxje) as xstaxje3 from jxc_goodslist x,jxc_ckxx y where "
                   "x.ck_sn=y.ck_sn%3 and (x.gl_flag='xs' or x.gl_flag='xt') and x.gl_kdrq>=%4 and x.gl_kdrq<=%5 "
                   "group by substr(x.gl_kdrq,1,7)) d on a.js_rq=d.tjrq order by js_rq desc")
            .arg(SqlQuote(from), SqlQuote(to), binding, SqlQuote(from), SqlQuote(to + QStringLiteral("-31 23:59:59")));
    };
    TF_Yyfx* form = Form(F_Yyfx);
    form->FormActivate();
    const QString param = ParamCgyh, role = CurRoleSn, op = CurOperatorSn;
    const struct {
        const char* what;
        int fromYear, fromMonth, toYear, toMonth;
        bool bound;
    } cases[] = {{"a year", 2024, 1, 2024, 12, false},
                 {"every month", 2000, 1, 2099, 12, false},
                 {"months without purchases or sales", 2018, 1, 2022, 3, false},
                 {"an operator's warehouses", 2022, 6, 2024, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bound) {
            // Bound to one warehouse, whose code comes out as a place marker if run through arg().
            ParamCgyh = QStringLiteral("1");
            CurRoleSn = QStringLiteral("200001");
            CurOperatorSn = QStringLiteral("0012");
            Db().exec(QStringLiteral("update jxc_ckxx set ck_asn='|0012|' where ck_sn=") + SqlQuote(ck));
        }
        form->nian1->setValue(c.fromYear);
        form->yue1->setText(QString::number(c.fromMonth));
        form->nian2->setValue(c.toYear);
        form->yue2->setText(QString::number(c.toMonth));
        form->btnSearch3Click();
        const QString binding = c.bound ? QStringLiteral(" and y.ck_asn like '%0012%'") : QString();
        const QString from = QStringLiteral("%1-%2").arg(c.fromYear).arg(c.fromMonth, 2, 10, QLatin1Char('0'));
        const QString to = QStringLiteral("%1-%2").arg(c.toYear).arg(c.toMonth, 2, 10, QLatin1Char('0'));
        expectSameRows(form->Q_Yyfx2, former(from, to, binding), true);
    }
    ParamCgyh = param;
    CurRoleSn = role;
    CurOperatorSn = op;
}

// The single-goods analysis, now summed once per kind of document over the year: each scope's
// and period's net sales as the statements it replaced gave them.
TEST_F(StatementRowsTest, SingleGoodsAnalysisIsWhatItWas) {
    auto former = [](const QString& goods, const QString& pattern, int item) {
        const QString cls = Db().scalar(QStringLiteral("select gc_sn from jxc_goods where g_sn=?"), {goods}).toString();
        const QString scope = item <= 2   ? QString()
                              : item <= 4 ? QStringLiteral("join jxc_goods z on x.g_sn=z.g_sn and z.gc_sn like ") +
                                                SqlQuote(cls + QLatin1Char('%'))
                                          : QStringLiteral("and x.g_sn=") + SqlQuote(goods);
        const QString like = SqlQuote(pattern + QLatin1Char('%'));
        const char* value = item % 2 == 1 ? "sl" : "zje";
        const double sold =
            Db().scalar(QStringLiteral("select coalesce(sum(x.ls_%1),0) from jxc_lsxssp x join jxc_lsxsd y on "
                                       "x.gl_djh=y.gl_djh %2 where y.ls_xsrq like %3")
                            .arg(QLatin1String(value), scope, like))
                .toDouble();
        const double returned =
            Db().scalar(QStringLiteral("select coalesce(sum(x.th_%1),0) from jxc_xsthsp x join jxc_xsthd y on "
                                       "x.gl_djh=y.gl_djh %2 where y.th_xsrq like %3")
                            .arg(QLatin1String(value), scope, like))
                .toDouble();
        return sold - returned;
    };
    struct Case {
        const char* what;
        QString goods;
        QDate today;
        const char* change = nullptr;  // made before the case, kept for the cases after it
    };
    const Case cases[] = {
        {"a day with a sale", QStringLiteral("A"), QDate(2024, 3, 10)},
        {"a day with a return", QStringLiteral("A"), QDate(2024, 3, 12)},
        {"another class", QStringLiteral("C"), QDate(2024, 3, 14)},
        {"a goods of the shop on its last day", BigShopGoodsCode(1), QDate(2024, 12, 31)},
        {"a year without sales", QStringLiteral("B"), QDate(2026, 5, 1)},
        {"a goods unknown", QStringLiteral("X"), QDate(2024, 3, 10)},
        {"a line of the goods in other letters", QStringLiteral("A"), QDate(2024, 3, 10),
         "update jxc_lsxssp set g_sn='a' where id=(select min(x.id) from jxc_lsxssp x join jxc_lsxsd y on "
         "x.gl_djh=y.gl_djh where y.ls_xsrq like '2024-03-10%' and x.g_sn='A')"},
        // A class of letters is matched by its pattern, without regard to case.
        {"a class code with letters", QStringLiteral("A"), QDate(2024, 3, 10),
         "update jxc_goods set gc_sn=case g_sn when 'A' then '1001Ab' else '1001aBc' end where g_sn in ('A','B')"},
        {"a class that others' codes start with", QStringLiteral("B"), QDate(2024, 3, 10),
         "update jxc_goods set gc_sn='1001' where g_sn='B'"},
        {"a class ending in a nine", QStringLiteral("C"), QDate(2024, 3, 14),
         "update jxc_goods set gc_sn=case g_sn when 'C' then '1009' else '10099' end where g_sn in ('A','C')"},
        {"a goods without a class", QStringLiteral("C"), QDate(2024, 3, 14),
         "update jxc_goods set gc_sn=null where g_sn='C'"},
        {"a line whose goods is gone", QStringLiteral("A"), QDate(2024, 3, 10),
         "update jxc_lsxssp set g_sn='GONE' where id=(select min(x.id) from jxc_lsxssp x join jxc_lsxsd y on "
         "x.gl_djh=y.gl_djh where y.ls_xsrq like '2024-03-10%')"},
        // Lines meet their document by its number without regard to case, once per header of it.
        {"a line naming its document in other letters", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_lsxsd (gl_djh,ls_xsrq,kh_sn) values ('Ls-Mix','2024-03-10 09:00:00','K1');"
         "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje) values ('LS-MIX','A',7,21)"},
        {"a number on two headers in other letters", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_lsxsd (gl_djh,ls_xsrq,kh_sn) values ('ls-mix','2024-03-10 10:00:00','K2')"},
        // The year is summed a month at a time, the months after today's at once: a sale later in
        // the year and one dated by its year alone still count in it, once.
        {"a sale later in the year in other letters", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_lsxsd (gl_djh,ls_xsrq,kh_sn) values ('LS-LATE','2024-11-02 08:00:00','K1');"
         "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje) values ('ls-late','a',4,44)"},
        {"a sale dated by its year alone", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_lsxsd (gl_djh,ls_xsrq,kh_sn) values ('LS-YEAR','2024','K1');"
         "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje) values ('LS-YEAR','B',6,30)"},
        {"a sale on the first of a month", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_lsxsd (gl_djh,ls_xsrq,kh_sn) values ('LS-FIRST','2024-02-01','K1');"
         "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje) values ('LS-FIRST','A',2,8)"},
        {"a day in January", QStringLiteral("A"), QDate(2024, 1, 20)},
        {"a goods code on two rows in other letters", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_goods (g_sn,g_name,gc_sn) select 'a',g_name,gc_sn from jxc_goods where g_sn='A'"},
        // Counted once per row of its code in the class, as the class's own join counts it.
        {"a goods code on two rows", QStringLiteral("A"), QDate(2024, 3, 10),
         "insert into jxc_goods (g_sn,g_name,gc_sn) select g_sn,g_name,gc_sn from jxc_goods where g_sn='A'"},
        {"a goods of the shop beside a shared code", BigShopGoodsCode(1), QDate(2024, 12, 31)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            for (const QString& change : QString::fromLatin1(c.change).split(QLatin1Char(';')))
                Db().exec(change);
        BuildGoodsAnalysis(c.goods, c.today);
        const QString patterns[3] = {c.today.toString(QStringLiteral("yyyy")),
                                     c.today.toString(QStringLiteral("yyyy-MM")),
                                     c.today.toString(QStringLiteral("yyyy-MM-dd"))};
        const char* const columns[3] = {"ts_dj", "ts_sl", "ts_zje"};
        bool some = false;
        for (int item = 1; item <= 6; ++item)
            for (int p = 0; p < 3; ++p) {
                SCOPED_TRACE(QStringLiteral("item %1, %2").arg(item).arg(QLatin1String(columns[p])).toStdString());
                const double was = former(c.goods, patterns[p], item);
                some = some || was != 0;
                const double now =
                    Db().scalar(QStringLiteral("select %1 from jxc_tempspxf where ts_dzl=? and a_name=?")
                                    .arg(QLatin1String(columns[p])),
                                {item, CurOperatorName})
                        .toDouble();
                EXPECT_NEAR(now, was, 1e-6);
            }
        if (c.today.year() == 2024) {
            EXPECT_TRUE(some);
        }
    }
}

}  // namespace
