// A database made before its tables declared their indexes gets every declared index at its
// next start, on either engine, and the slow lists' statements then run down them.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/upgrade.h"
#include "documents/doc_window_kind.h"
#include "inventory/conversion_kinds.h"
#include "inventory/opening_stock.h"
#include "platform/db/planner_statistics.h"
#include "purchasing/purchase_kinds.h"
#include "sales/sale_kinds.h"
#include "shell/reminders.h"
#include "support/fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

QStringList presentIndexes() {
    QStringList names;
    for (const QString& t : Db().tables())
        for (const db::IndexInfo& ix : Db().indexes(t)) names << ix.name.toLower();
    return names;
}

QStringList declaredIndexes() {
    QStringList names;
    for (const TableDef& t : AllTableDefs())
        for (const std::vector<const char*>& columns : t.indexes)
            names << IndexName(QString::fromUtf8(t.name), columns).toLower();
    return names;
}

// How the engine would run the statement; on the server with sequential scans ruled out, since
// a test's few rows are always read whole there.
QString planOf(const QString& sql) {
    QStringList lines;
    if (TestsRunOnServer()) {
        Db().exec(QStringLiteral("set enable_seqscan = off"));
        db::Statement st(Db(), QStringLiteral("explain ") + sql);
        while (st.step()) lines << st.value(0).toString();
        Db().exec(QStringLiteral("set enable_seqscan = on"));
    } else {
        db::Statement st(Db(), QStringLiteral("explain query plan ") + sql);
        while (st.step()) lines << st.value(3).toString();
    }
    return lines.join(QLatin1Char('\n'));
}

using IndexUpgradeTest = ProgramFolderTest;

TEST_F(IndexUpgradeTest, AnOldDatabaseGetsEveryDeclaredIndexAtItsNextStartAndThePlansUseThem) {
    QStringList declared = declaredIndexes();
    ASSERT_TRUE(declared.contains("ix_jxc_lsxsd_kh_sn"));
    // The server keeps 63 characters of a name: a longer one would never be found again.
    for (const QString& ix : declared) EXPECT_LE(ix.size(), 63) << ix.toStdString();
    EXPECT_EQ(declared.removeDuplicates(), 0);
    for (const QString& t : Db().tables())
        for (const db::IndexInfo& ix : Db().indexes(t))
            if (ix.name.startsWith(QLatin1String("ix_"), Qt::CaseInsensitive))
                Db().exec(QStringLiteral("drop index %1").arg(ix.name));
    for (const QString& ix : declared) ASSERT_FALSE(presentIndexes().contains(ix)) << ix.toStdString();

    UpgradeDatabase();

    const QStringList present = presentIndexes();
    QStringList missing;
    for (const QString& ix : declared)
        if (!present.contains(ix)) missing << ix;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();

    ParamXt = QStringLiteral("True");
    ParamCt = QStringLiteral("1");
    const struct {
        const char* list;
        QString sql;
        QStringList indexes;
    } slowest[] = {
        // The customer's sales by the customer, or each goods item's lines to their sale's header
        // with the customer in its seek.
        {"sales-return picker", ReturnPickerGoodsSql("100001", "K1"),
         {"ix_jxc_lsxsd_kh_sn|ix_jxc_lsxsd_gl_djh_kh_sn_ck_sn_ls_status"}},
        // The ledger by a ledger index led by the goods: on the server's empty tables the one of
        // goods and partner with the figures ties with the one of goods and warehouse.
        {"opening stock", OpeningStockSql("100001", "", false),
         {"ix_jxc_tkc_g_sn_ck_sn_t_scrq", "ix_jxc_goodslist_g_sn_"}},
        {"reminders' expiry", ExpirySql("", 1, "100001", QDate(2024, 12, 31)), {"ix_jxc_goods_g_sn"}},
        {"purchase-return picker", PurchaseReturnKind().pickerGoodsSql("100001", "S1"), {"ix_jxc_jhd_ghs_sn"}},
        // The first portion of the daily outbound report over all time.
        {"daily outbound report",
         QStringLiteral("select min(x.id) as id,x.ghs_name,x.ghs_sn,x.g_sn,x.gl_kdrq,sum(x.gl_sl) as sl,sum(x.gl_zje) "
                        "as zje from jxc_goodslist x,jxc_ckxx y,jxc_goods a where x.ck_sn=y.ck_sn and a.g_sn=x.g_sn and "
                        "(case when (x.gl_flag='xs' or x.gl_flag='xt') then 1 end)=1 and x.gl_kdrq>='2000-01-01' and "
                        "x.gl_kdrq<='9999-12-31 23:59:59' group by x.gl_kdrq,x.g_sn,x.ghs_name,x.ghs_sn order by "
                        "x.gl_kdrq desc,x.g_sn,x.ghs_name,x.ghs_sn limit 1000"),
         {"ix_jxc_goodslist_gl_kdrq_desc_g_sn_ghs_name_ghs_sn"}},
        // The goods-per-customer ranking over all time: its groups summed along the index alone.
        {"sales ranking per customer",
         QStringLiteral("select min(a.id) as id,sum(a.gl_sl) as xssl,sum(a.gl_taxje) as taxje from jxc_goodslist a,"
                        "jxc_ckxx b where a.ck_sn=b.ck_sn and (case when (a.gl_flag='xs' or a.gl_flag='xt') and "
                        "a.gl_kdrq>='2000-01-01' and a.gl_kdrq<='9999-12-31 23:59:59' then 1 end)=1 group by "
                        "a.g_sn,a.ghs_sn order by sum(a.gl_sl) desc,a.g_sn,a.ghs_sn"),
         // The server weighs the period as the plain condition it is: with a test's few rows it may
         // as well take the period's index.
         {IndexName(QStringLiteral("jxc_goodslist"), {"g_sn", "ghs_sn", "ck_sn", "gl_flag", "gl_kdrq", "gl_sl",
                                                      "gl_zje", "gl_lr", "gl_je", "gl_taxje"}) +
          (TestsRunOnServer() ? QStringLiteral("|ix_jxc_goodslist_gl_kdrq_desc_g_sn_ghs_name_ghs_sn") : QString())}},
        // The single-goods analysis: a year's lines of the goods' class.
        {"single-goods analysis",
         QStringLiteral("select coalesce(sum(x.ls_sl),0) from jxc_lsxssp x join jxc_lsxsd y on x.gl_djh=y.gl_djh "
                        "join jxc_goods z on x.g_sn=z.g_sn and z.gc_sn like '1000%' where y.ls_xsrq>='2024' and "
                        "y.ls_xsrq<'2025'"),
         {"ix_jxc_lsxsd_ls_xsrq", "ix_jxc_goods_g_sn_gc_sn_ghs_sn"}},
        // The first portion of the document goods pickers: the purchase list, and a kind's own
        // list (the split's products) read through it.
        {"purchase goods picker",
         QStringLiteral("select a.id as id,a.g_kc as kc_sl,a.g_cgpl,a.g_name,a.g_jm,a.g_sn,a.g_sptm,a.gg_name,"
                        "a.color_name from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000' order by a.g_cgpl "
                        "desc,a.id limit 1000"),
         {"ix_jxc_goods_g_cgpl_desc_id"}},
        {"split goods picker",
         QStringLiteral("select g.id as id,g.kc_sl,g.g_cgpl,g.g_name from (%1) g where (1=1) order by g.g_cgpl "
                        "desc,g.id limit 1000")
             .arg(SplitKind().pickerGoodsSql(QString(), QString())),
         {"ix_jxc_goods_g_cgpl_desc_id"}},
        // A salesman's documents and totals: the salesmen's window opens on the first one's.
        {"salesman's sales total", QStringLiteral("select sum(ls_yfje) from jxc_lsxsd where u_sn='100002'"),
         {"ix_jxc_lsxsd_u_sn"}},
        {"salesman's returns total", QStringLiteral("select sum(th_yfje) from jxc_xsthd where u_sn='100002'"),
         {"ix_jxc_xsthd_u_sn"}},
        // A till's start: the held sales of earlier days purged, special prices ended cleared.
        {"held sales purged",
         QStringLiteral("delete from jxc_posxsd where pos_note='gd' and pos_xsrq<'2024-12-31'"),
         {"ix_jxc_posxsd_pos_note_pos_xsrq"}},
        {"special prices cleared",
         QStringLiteral("update jxc_goods set g_tjsp=0,g_tjqx=0,g_ks=null,g_js=null where g_tjsp<>0 and "
                        "g_tjqx<>0 and g_js<'2024-12-31'"),
         {"ix_jxc_goods_g_js"}},
    };
    for (const auto& s : slowest) {
        const QString plan = planOf(s.sql);
        // "a|b": either index serves.
        for (const QString& ix : s.indexes) {
            const QStringList either = ix.split(QLatin1Char('|'));
            EXPECT_TRUE(std::any_of(either.begin(), either.end(),
                                    [&plan](const QString& i) { return plan.contains(i, Qt::CaseInsensitive); }))
                << s.list << ": " << plan.toStdString();
        }
    }
}

// The embedded file keeps no planner statistics: an outside ANALYZE's go at the next start and
// the plans are again the ones made without them. The server's are its own and stay.
TEST_F(IndexUpgradeTest, AnAnalyzedFileLosesItsPlannerStatisticsAtTheNextStart) {
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('S1','苏打'),('S2','水果糖')"));
    Db().exec(QStringLiteral("analyze"));
    if (TestsRunOnServer()) {
        EXPECT_FALSE(db::ForgetPlannerStatistics(Db()));
        UpgradeDatabase();
        EXPECT_GT(Db().scalar(QStringLiteral("select count(*) from pg_stats where tablename='jxc_goods'")).toLongLong(), 0);
        return;
    }
    auto statistics = [] {
        return Db().scalar(QStringLiteral("select count(*) from sqlite_stat1")).toLongLong();
    };
    ASSERT_GT(statistics(), 0);
    UpgradeDatabase();
    EXPECT_EQ(statistics(), 0);
    // Nothing left to forget at the start after.
    EXPECT_FALSE(db::ForgetPlannerStatistics(Db()));
}

}  // namespace
