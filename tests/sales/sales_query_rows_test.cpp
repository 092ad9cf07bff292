// The sales query's document list as it now reads it (its key columns at opening, each kind's
// other columns by that kind's ids) against the single statement it replaced, on one shop: the
// same rows in the same order with the same values, for each period, key, kind, date basis and
// order a case sets.
#include "common/coded_lists.h"
#include "documents/query_page.h"
#include "sale_fixture.h"
#include "sales/sales_query_form.h"
#include "support/big_shop.h"
#include "support/same_rows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

// The list's statement before it was read in parts.
QString formerDocumentStatement(const DocQueryConditions& c) {
    QStringList parts;
    if (c.kind != QLatin1String("xt"))
        parts << QStringLiteral(
                     "select a.gl_djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,"
                     "round(a.ls_yfje-a.ls_sfje-a.ls_yhje-a.ls_hkje,6) as wfje,a.ls_yhje as yhje,"
                     "'商品销售' as gtype,a.u_sn,a.ls_note as dnote,a.a_name,a.gl_djh2,a.ls_th,b.kh_name,"
                     "b.kh_jm,c.u_name,d.ck_name,'1' as dsort,a.ht_sn,a.ls_checker as checker,"
                     "a.ls_chkrq as chkrq,a.ls_hkje as hkje,a.ls_yf,a.ls_bzf,a.ls_yffs from jxc_lsxsd a,"
                     "jxc_khxx b,jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and "
                     "a.ck_sn=d.ck_sn and a.ls_status=1") +
                     c.binding(QStringLiteral("d")) +
                     QStringLiteral(" and %1>=%2 and %1<=%3")
                         .arg(c.byCheckDate() ? QStringLiteral("a.ls_chkrq") : QStringLiteral("a.ls_xsrq"),
                              c.from(), c.to());
    if (c.kind != QLatin1String("xs"))
        parts << QStringLiteral(
                     "select a.gl_djh,a.kh_sn,a.ck_sn,a.th_xsrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
                     "round(a.th_yfje-a.th_sfje-a.th_hkje,6) as wfje,0 as yhje,'顾客退货' as gtype,a.u_sn,"
                     "a.th_note as dnote,a.a_name,'' as gl_djh2,0 as ls_th,b.kh_name,b.kh_jm,c.u_name,"
                     "d.ck_name,'2' as dsort,'' as ht_sn,a.th_checker as checker,a.th_chkrq as chkrq,"
                     "a.th_hkje as hkje,0 as ls_yf,0 as ls_bzf,'' as ls_yffs from jxc_xsthd a,jxc_khxx b,"
                     "jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn "
                     "and a.th_status=1") +
                     c.binding(QStringLiteral("d")) +
                     QStringLiteral(" and %1>=%2 and %1<=%3")
                         .arg(c.byCheckDate() ? QStringLiteral("a.th_chkrq") : QStringLiteral("a.th_xsrq"),
                              c.from(), c.to());
    return QStringLiteral("select * from (%1) docs where 1=1").arg(parts.join(QStringLiteral(" union "))) +
           c.listTail(QStringLiteral(
               "kh_sn like %1 or kh_name like %1 or kh_jm like %1 or gl_djh like %1 or dnote like %1"));
}

// A small busy shop's sales, with returns of two customers among them, some on a sale's day
// and some owed on.
class SalesQueryRowsTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        fx::addCustomer(QStringLiteral("K1"), QStringLiteral("客户一"));
        fx::addCustomer(QStringLiteral("K2"), QStringLiteral("客户二"));
        const char* days[] = {"2023-05-04", "2024-03-10", "2024-03-10", "2024-03-21", "2024-11-02"};
        int i = 0;
        for (const char* day : days) {
            const QString party = QString::fromLatin1(i % 2 ? "K2" : "K1");
            fx::postSale(
                QLatin1String(day), {{QStringLiteral("A"), 2.0 + i, 13}},
                {.party = party, .paid = i % 2 ? -1 : 5.0 * i, .note = QStringLiteral("备注%1").arg(i)});
            fx::postSalesReturn(QLatin1String(day), {{QStringLiteral("A"), 1, 13}},
                                {.party = party, .paid = i == 3 ? 0.0 : -1});
            ++i;
        }
        // A customer whose documents carry its code in another case, a customer without a
        // short name and a document without a note; two documents of one day, number and all.
        fx::addCustomer(QStringLiteral("kA3"), QStringLiteral("客户三"));
        const QString mixed = fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 4, 13}},
                                           {.party = QStringLiteral("kA3"), .paid = 0.0});
        fx::postSalesReturn(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 1, 13}},
                            {.party = QStringLiteral("kA3")});
        Db().exec(QStringLiteral("update jxc_lsxsd set kh_sn='KA3',ls_note=null where gl_djh=?1"), {mixed});
        Db().exec(QStringLiteral("update jxc_xsthd set kh_sn='Ka3' where kh_sn='kA3'"));
        Db().exec(QStringLiteral("update jxc_khxx set kh_jm=null where kh_sn='K2'"));
        FillBigShop(BigShopShape::ofSize(0.002));
        form = Form(F_Xsdjcx);
    }

    TF_Xsdjcx* form = nullptr;
};

TEST_F(SalesQueryRowsTest, TheDocumentListIsTheListItWas) {
    static DocumentQuerySide side;
    side.numberField = QStringLiteral("gl_djh");
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* key;
    } periods[] = {
        {"all time", "2000-01-01", "9999-12-31", ""},
        {"a month", "2024-03-01", "2024-03-31", ""},
        {"a year and a customer", "2024-01-01", "2024-12-31", "客户二"},
        {"all time and a number", "2000-01-01", "9999-12-31", "XT"},
        {"all time and a code in another case", "2000-01-01", "9999-12-31", "ka3"},
    };
    form->FormActivate();
    QueryPage* page = form->Page();
    for (const auto& p : periods)
        for (const char* kind : {"", "xs", "xt", "qk"})
            for (int basis : {0, 1})
                for (int order : {0, 1}) {
                    SCOPED_TRACE(std::string(p.what) + ", kind '" + kind + "', basis " +
                                 std::to_string(basis) + ", order " + std::to_string(order));
                    page->FromEdit()->setDate(QDate::fromString(QLatin1String(p.from), Qt::ISODate));
                    page->ToEdit()->setDate(QDate::fromString(QLatin1String(p.to), Qt::ISODate));
                    page->KeyEdit()->setText(QString::fromUtf8(p.key));
                    page->DateBasisBox()->setCurrentIndex(basis);
                    page->SortBox()->setCurrentIndex(order);
                    form->SetFilterKind(QLatin1String(kind));
                    db::Query& q = page->MasterQuery(0);
                    EXPECT_TRUE(q.Deferred());
                    DocQueryConditions c;
                    c.side = &side;
                    c.f = page->Filter();
                    c.kind = QLatin1String(kind);
                    c.bound = OperatorWarehouseRuleApplies();
                    const QStringList before = RowsOf(formerDocumentStatement(c));
                    if (!*p.key && !*kind) {
                        EXPECT_GT(before.size(), 10);
                    }
                    // The sale and the return of the customer whose code they carry in another case.
                    if (QLatin1String(p.key) == QLatin1String("ka3") && !*kind) {
                        EXPECT_GE(before.size(), 2);
                    }
                    EXPECT_EQ(RowsDiffer(before, RowsOf(q)), QString());
                }
}

}  // namespace
