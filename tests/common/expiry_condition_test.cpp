// Which batches are past their shelf life: the condition on the stored production date picks the
// same batches as adding the shelf life to every batch's date did, on both engines, and on the
// server it is a plain comparison the planner can run down an index.
#include "common/expiry_list.h"
#include "common/data_module.h"
#include "inventory/stock_lists.h"
#include "shell/reminders.h"
#include "support/fixtures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

QStringList expiringIds(const QString& condition) {
    QStringList ids;
    db::Statement st(Db(), QStringLiteral("select a.id from jxc_tkc a,jxc_goods b where a.g_sn=b.g_sn and ") +
                               condition + QStringLiteral(" order by a.id"));
    while (st.step()) ids << st.value(0).toString();
    return ids;
}

using ExpiryConditionTest = ProgramFolderTest;

TEST_F(ExpiryConditionTest, PicksTheBatchesTheShelfLifeAddedToEachDatePicked) {
    const QDate today(2024, 3, 1);
    // Shelf lives whole, broken (the day count is truncated), none and unknown.
    const struct {
        const char* sn;
        const char* shelfLife;
    } goods[] = {{"G30", "30"}, {"G30X", "30.7"}, {"G0", "0"}, {"GN", "null"}, {"G365", "365"}, {"GNEG", "-2"}};
    const char* const dates[] = {"2024-01-30", "2024-01-31", "2024-02-01", "2024-01-31 23:59:59", "2024-02-29",
                                 "2024-03-01", "2024-03-02", "2023-03-01", "2023-03-02 08:00", "2024-12-31", ""};
    for (const auto& g : goods) {
        Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_bzq) values ('%1','%1',%2)")
                      .arg(QString::fromLatin1(g.sn), QString::fromLatin1(g.shelfLife)));
        for (const char* d : dates)
            Db().exec(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq) values (?1,'W1',1,?2)"),
                      {QString::fromLatin1(g.sn), QString::fromLatin1(d)});
    }
    QStringList differ;
    int seen = 0;
    for (int days : {-400, -1, 0, 1, 29, 30, 31, 60, 365}) {
        const QString before =
            expiringIds(QStringLiteral("a.t_scrq<>'' and dateadd('d',%1,'%2')>dateadd('d',b.g_bzq,a.t_scrq)")
                            .arg(days)
                            .arg(today.toString(QStringLiteral("yyyy-MM-dd"))))
                .join(',');
        const QString now = expiringIds(ExpiresWithinCondition(days, today)).join(',');
        if (before != now) differ << QStringLiteral("%1 days: %2 / was %3").arg(days).arg(now, before);
        seen += now.isEmpty() ? 0 : 1;
    }
    EXPECT_TRUE(differ.isEmpty()) << differ.join('\n').toStdString();
    EXPECT_GT(seen, 3);
    // The boundary itself: made on 2024-01-31 with 30 days, it lasts to 2024-03-01 and is not
    // yet past it on that day; a day later it is.
    const QString g30 = QStringLiteral("b.g_sn='G30' and a.t_scrq='2024-01-31' and ");
    EXPECT_TRUE(expiringIds(g30 + ExpiresWithinCondition(0, today)).isEmpty());
    EXPECT_EQ(expiringIds(g30 + ExpiresWithinCondition(1, today)).size(), 1);
}

// How the server runs a statement, with its output and conditions spelled out.
QStringList serverPlan(const QString& sql) {
    QStringList lines;
    db::Statement st(Db(), QStringLiteral("explain (verbose, costs off) ") + sql);
    while (st.step()) lines << st.value(0).toString();
    return lines;
}

// A shop of three hundred thousand batches with statistics: the expiry lists walk the batches' key and
// find each batch's goods by index, their conditions plain expressions with no function of the
// layer called on every row (such a call cost a tenth of a millisecond per batch).
TEST_F(ExpiryConditionTest, TheServerRunsTheExpiryListsDownTheIndexesWithoutAFunctionPerRow) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "the server's planner";
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_bzq) select 'G'||i::text,'goods '||i::text,"
                             "'g'||i::text,30+i%300 from generate_series(1,30000) i"));
    Db().exec(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq) select 'G'||(1+i%30000)::text,"
                             "'100001',1,to_char(date '2022-01-01'+i%1000,'YYYY-MM-DD') from generate_series(1,300000) i"));
    Db().exec(QStringLiteral("analyze jxc_goods"));
    Db().exec(QStringLiteral("analyze jxc_tkc"));
    Db().exec(QStringLiteral("analyze jxc_ckxx"));
    const QDate today(2024, 6, 1);
    const struct {
        const char* list;
        QString sql;
    } lists[] = {
        {"reminders' expiry", ExpirySql("", 1, "", today)},
        {"shelf-life query", ShelfLifeSql("", "60", "-1", today)},
    };
    for (const auto& l : lists) {
        // The first portion, as the list reads it.
        const QStringList plan = serverPlan(l.sql + QStringLiteral(" limit 1000"));
        const QString text = plan.join('\n');
        SCOPED_TRACE(std::string(l.list) + "\n" + text.toStdString());
        for (const QString& line : plan) {
            if (line.contains(QLatin1String("Filter:")) || line.contains(QLatin1String("Cond:"))) {
                EXPECT_FALSE(line.contains(QLatin1String("jxc_"))) << line.toStdString();
            }
        }
        EXPECT_TRUE(text.contains(QLatin1String("Index"))) << l.list;
        EXPECT_FALSE(text.contains(QLatin1String("Seq Scan on public.jxc_tkc"))) << l.list;
        EXPECT_FALSE(text.contains(QLatin1String("Sort"))) << l.list;
    }
}

}  // namespace
