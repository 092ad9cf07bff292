// How the server runs the long statistics lists of a busy shop, with its planner's statistics:
// each portion walks the index of the list's order, never reading and sorting every row.
#include "common/data_module.h"
#include "inventory/jxc_statistics.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "shell/reminders.h"
#include "support/fixtures.h"
#include "support/portion_plans.h"

#include <gtest/gtest.h>

namespace {

class StatisticsServerPlansTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (!TestsRunOnServer()) GTEST_SKIP() << "the server's planner";
        // Three years of a shop: 20,000 goods in two warehouses, 200,000 ledger rows of every kind.
        InsertPlanGoods(20000);
        Db().exec(QStringLiteral(
            "insert into jxc_goodslist (g_sn,g_name,ck_sn,ck_name,gl_flag,gl_djh,gl_kdrq,gl_sl,gl_je,gl_zje) "
            "select 'G'||lpad((1+i%20000)::text,6,'0'),'goods','10000'||(1+i%2)::text,"
            "case when i%2=0 then '一号仓' else '二号仓' end,substr('cjxsxtpddbbsqc',1+2*(i%7),2),"
            "'D'||i::text,to_char(date '2022-01-01'+i%1095,'YYYY-MM-DD'),1+i%5,10,10 "
            "from generate_series(1,200000) i"));
        for (const char* t : {"jxc_goods", "jxc_goodslist", "jxc_goodsclass"})
            Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    }

    // How the server runs a statement, with its conditions spelled out.
    static QString plan(const QString& sql) {
        QStringList lines;
        db::Statement st(Db(), QStringLiteral("explain (verbose, costs off) ") + sql);
        while (st.step()) lines << st.value(0).toString();
        return lines.join(QLatin1Char('\n'));
    }
    static QString orderBy(const db::DeferredRead& r) {
        QStringList terms;
        for (const auto& t : r.order) terms << t.expr + (t.descending ? QStringLiteral(" desc") : QString());
        return QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
    }
};

// 进销存统计: over all time its kinds and its range are conditions only, and a month's rows are
// read through the index of the ledger's months. The first portion and one placed after a row
// read walk an index of the order (warehouse, goods, date), with no sort, no reading of the whole
// ledger, and (a month's) no walk over the other months' rows of each goods item.
TEST_F(StatisticsServerPlansTest, TheDetailWalksTheIndexOfItsOrderInEveryPortion) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
        bool wide;
        const char* index;
        // A portion after a row: a part of the period's rows (a month's are some 5,500 here).
        int after;
    } periods[] = {
        {"all time", "2000-01-01", "9999-12-31", true, "ix_jxc_goodslist_ck_name_g_sn_gl_kdrq_id", 5000},
        {"a month", "2023-06-01", "2023-06-30", false, "ix_jxc_goodslist_month_ck_name_g_sn_gl_kdrq_id", 500},
        {"most days of a month", "2023-06-08", "2023-06-30", false, "ix_jxc_goodslist_month_ck_name_g_sn_gl_kdrq_id",
         500},
    };
    for (const auto& period : periods) {
        JxcFilter f;
        f.from = QString::fromLatin1(period.from);
        f.to = QString::fromLatin1(period.to);
        const db::DeferredRead r = JxcDetailList(f, period.wide).Read();
        ASSERT_FALSE(r.keyWhere.isEmpty());
        const QString where = QLatin1Char('(') + r.keyWhere + QLatin1Char(')');
        const struct {
            const char* portion;
            QString sql;
        } portions[] = {
            {"first", r.keySql + where + orderBy(r) + QStringLiteral(" limit 1000")},
            {"after a row", r.keySql + QStringLiteral("l.ck_name>='一号仓' and l.ck_name is not null and ") + where +
                                orderBy(r) + QStringLiteral(" limit %1").arg(period.after)},
        };
        for (const auto& p : portions) {
            const QString text = plan(p.sql);
            SCOPED_TRACE(std::string(period.what) + ", " + p.portion + "\n" + text.toStdString());
            EXPECT_TRUE(text.contains(QStringLiteral("Index Scan using ") + QLatin1String(period.index)));
            EXPECT_FALSE(text.contains(QLatin1String("Sort Key")));
            EXPECT_FALSE(text.contains(QLatin1String("Seq Scan on public.jxc_goodslist")));
            EXPECT_EQ(PortionPlanFault(p.sql, {}, 100, 4), QString());
        }
    }
}

// The reminders' low-stock list reads its goods and their stock in one statement, sorted once,
// the goods' table read with no function of the layer and no case-blind comparison on any row;
// the names come by id.
TEST_F(StatisticsServerPlansTest, TheLowStockRemindersReadTheGoodsOnceWithNoFunctionPerRow) {
    for (const QString& warehouse : {QStringLiteral("-1"), QStringLiteral("100001")}) {
        const db::DeferredRead r = LowStockList(QString(), warehouse).Read();
        const QString text = plan(r.keySql);
        SCOPED_TRACE(text.toStdString());
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("Filter:")) || line.contains(QLatin1String("Cond:"))) {
                EXPECT_FALSE(line.contains(QLatin1String("jxc_")) || line.contains(QLatin1String("like")))
                    << line.toStdString();
                if (line.contains(QLatin1String("00000000"))) {
                    EXPECT_FALSE(line.contains(QLatin1String("citext"))) << line.toStdString();
                }
            }
        }
        EXPECT_LE(text.count(QLatin1String("Sort Key")), 1);
        for (const QString& part : r.parts) {
            const QString byId = plan(part + r.idColumn + QStringLiteral(" in (1,2,3)"));
            SCOPED_TRACE(byId.toStdString());
            EXPECT_FALSE(byId.contains(QLatin1String("Seq Scan on public.jxc_goods ")));
        }
    }
}

}  // namespace
