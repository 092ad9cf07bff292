// The statistics windows' lists as they now read them (in parts, the long ones in portions,
// the summaries aggregated once) against the statements they replaced, on one shop: the same
// rows in the same order with the same values, for each period and filter a case sets.
#include "common/ui/goods_class_tree.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/sales_stat_form.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_page.h"
#include "stat_fixture.h"
#include "support/big_shop.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

namespace {

// Every column of the replaced statement's rows, by name, numbers to six decimals (sums may
// add in another order).
QStringList rowsOf(db::Query& q, const QStringList& columns) {
    QStringList rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant& v = q.Cell(r, q.FieldIndex(c));
            const bool number =
                v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
            cells << (number ? QString::number(v.toDouble(), 'f', 6) : q.CellText(r, q.FieldIndex(c)));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void expectSameRows(db::Query& now, const QString& replaced) {
    now.ReadAll();
    db::Query old(&Db());
    old.Open(replaced);
    QStringList columns;
    for (int c = 0; c < old.FieldCount(); ++c) columns << old.FieldName(c);
    ASSERT_EQ(now.FieldCount(), old.FieldCount());
    for (const QString& c : columns) ASSERT_GE(now.FieldIndex(c), 0) << c.toStdString();
    const QStringList a = rowsOf(now, columns), b = rowsOf(old, columns);
    EXPECT_GT(b.size(), 0);
    ASSERT_EQ(a.size(), b.size());
    for (int r = 0; r < a.size(); ++r) ASSERT_EQ(a[r], b[r]) << "row " << r;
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
};

TEST_F(StatementRowsTest, GoodsSalesLinesAreTheLinesTheyWere) {
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    StatPage* p = form->GoodsPage();
    p->SetCurrentView(TF_Spxstj::DetailView);
    for (const Filters& c : filters()) {
        SCOPED_TRACE(c.what);
        apply(p, c);
        p->Search();
        const StatFilter f = p->CurrentFilter();
        const QString condition =
            f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
            f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                      QStringLiteral("a.gg_name")}) +
            f.warehouseByName(QStringLiteral("a.ck_name"));
        expectSameRows(p->MasterQuery(TF_Spxstj::DetailView),
                       QStringLiteral("select a.g_sn,a.g_name,a.gl_djh,a.gl_kdrq,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,"
                                      "a.gl_tax,a.gl_taxdj,a.gl_je,a.gl_taxje,a.gl_lr,a.gg_name,a.color_name,"
                                      "a.ghs_name,a.u_name,a.ck_name,a.g_jm,a.gl_cbj,a.gl_zcb,iif(a.gl_je<>0,"
                                      "round(a.gl_lr*100/a.gl_je,2),0) as lrl from jxc_goodslist a,jxc_goods b where "
                                      "a.g_sn=b.g_sn and (a.gl_flag='xs' or a.gl_flag='xt')") +
                           condition + QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh desc,a.id"));
    }
}

TEST_F(StatementRowsTest, PurchaseLinesAreTheLinesTheyWere) {
    TF_Spcgtj* form = Form(F_Spcgtj);
    form->FormActivate();
    StatPage* p = form->Page();
    p->SetCurrentView(TF_Spcgtj::DetailView);
    for (const Filters& c : filters()) {
        SCOPED_TRACE(c.what);
        apply(p, c);
        p->Search();
        const StatFilter f = p->CurrentFilter();
        expectSameRows(p->MasterQuery(TF_Spcgtj::DetailView),
                       QStringLiteral("select a.* from jxc_goodslist a,jxc_goods b,jxc_ghsxx c,jxc_ckxx d where "
                                      "a.g_sn=b.g_sn and a.ghs_sn=c.ghs_sn and a.ck_sn=d.ck_sn") +
                           f.binding(QStringLiteral("d")) + QStringLiteral(" and (a.gl_flag='cj' or a.gl_flag='ct')") +
                           f.period(QStringLiteral("a.gl_kdrq")) + f.classPrefix(QStringLiteral("b.gc_sn")) +
                           f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                                     QStringLiteral("a.gg_name")}) +
                           QStringLiteral(" order by a.gl_kdrq desc,a.id desc"));
    }
}

TEST_F(StatementRowsTest, SalesmanLinesAreTheLinesTheyWere) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->SetCurrentView(TF_Ywyxstj::LinesView);
    for (const Filters& c : filters()) {
        if (!c.classCode.isEmpty()) continue;  // the page has no class field
        SCOPED_TRACE(c.what);
        apply(p, c);
        p->Search();
        const StatFilter f = p->CurrentFilter();
        // The old order left lines of one document in no set order: the lines' own order settles it.
        expectSameRows(p->MasterQuery(TF_Ywyxstj::LinesView),
                       QStringLiteral("select a.g_sn,a.g_name,a.gl_djh,a.gl_kdrq,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,"
                                      "a.gl_lr,a.gg_name,a.color_name,a.ghs_name,a.gl_tax,a.gl_taxdj,a.gl_je,a.gl_taxje,"
                                      "iif(a.gl_je<>0,round(a.gl_lr*100/a.gl_je,2),0) as lrl,a.gl_cbj,a.gl_zcb from "
                                      "jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn and (a.gl_flag='xs' or "
                                      "a.gl_flag='xt')") +
                           f.binding(QStringLiteral("b")) + f.period(QStringLiteral("a.gl_kdrq")) +
                           f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}) +
                           QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh,a.id"));
    }
}

}  // namespace
