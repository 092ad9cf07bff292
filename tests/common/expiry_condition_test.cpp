// Which batches are past their shelf life: the condition on the stored production date picks the
// same batches as adding the shelf life to every batch's date did, on both engines, and on the
// server it is a plain comparison the planner can run down an index.
#include "common/expiry_list.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "inventory/stock_lists.h"
#include "shell/reminders.h"
#include "support/fixtures.h"
#include "support/same_rows.h"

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

// The expiry lists as they read before the server looked the goods up by their code's key: the
// shelf-life query (warehouse "-1" for all) and the reminders' list (warehouse "" for all).
QString formerShelfLifeSql(const QString& key, int days, const QString& warehouse, const QDate& today) {
    const QString k = SqlQuote(QLatin1Char('%') + key + QLatin1Char('%'));
    return QStringLiteral("select %1 from jxc_tkc a inner join jxc_goods b on a.g_sn=b.g_sn inner join jxc_ckxx c on "
                          "a.ck_sn=c.ck_sn where b.g_bzq>0 and coalesce(a.t_scrq,'')<>'' and %2a.t_scrq<>'' and "
                          "a.t_scrq<dateadd('d',-b.g_bzq,%3)%4 order by a.id")
        .arg(kExpiryListColumns,
             key.isEmpty() ? QString()
                           : QStringLiteral("(b.g_sn like %1 or b.g_name like %1 or b.g_jm like %1) and ").arg(k),
             SqlQuote(DateText(today.addDays(days))),
             warehouse == QLatin1String("-1") ? QString() : QStringLiteral(" and a.ck_sn=") + SqlQuote(warehouse));
}

QString formerRemindersSql(const QString& key, int days, const QString& warehouse, const QDate& today) {
    const QString k = SqlQuote(QLatin1Char('%') + key + QLatin1Char('%'));
    return QStringLiteral("select %1 from jxc_tkc a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn "
                          "and a.t_sl>0 and b.g_bzq>0 and a.t_scrq<>'' and %2%3a.t_scrq<>'' and "
                          "a.t_scrq<dateadd('d',-b.g_bzq,%4) order by a.id")
        .arg(kExpiryListColumns,
             warehouse.isEmpty() ? QString()
                                 : QStringLiteral("a.ck_sn like %1 and ")
                                       .arg(SqlQuote(QLatin1Char('%') + warehouse + QLatin1Char('%'))),
             key.isEmpty() ? QString()
                           : QStringLiteral("(b.g_sn like %1 or b.g_name like %1 or b.g_jm like %1) and ").arg(k),
             SqlQuote(DateText(today.addDays(days))));
}

// Each list gives the rows it gave before, read whole and read in parts: batches whose goods or
// warehouse code is spelt in other letters (ASCII and not), codes two goods or two warehouses
// share but for their case, unknown goods and warehouses, and NULL or empty dates, shelf lives,
// stock and codes.
TEST_F(ExpiryConditionTest, TheListsGiveTheRowsTheyGaveBefore) {
    Db().exec(QStringLiteral("delete from jxc_ckxx"));
    Db().exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('W1','一仓'),('Wa','二仓'),('wA','二仓乙'),"
                             "('ÄW','三仓'),(null,'无号')"));
    const struct {
        const char* sn;
        const char* name;
        const char* shelfLife;
    } goods[] = {{"MILK1", "鲜牛奶", "30"}, {"yog", "酸奶", "10"}, {"YOG", "酸奶乙", "20"}, {"ÄPFEL", "苹果", "60"},
                 {"G0", "饼干", "0"},      {"GN", "糖", "null"},   {"牛肉", "牛肉", "5"}};
    for (const auto& g : goods)
        Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_bzq) values (?1,?2,?1,%1)")
                      .arg(QString::fromLatin1(g.shelfLife)),
                  {QString::fromUtf8(g.sn), QString::fromUtf8(g.name)});
    // Goods codes as the batches spell them, each in every warehouse spelling with its dates.
    const char* const codes[] = {"milk1", "MILK1", "Yog", "äpfel", "g0", "gn", "牛肉", "NOSUCH", nullptr};
    const char* const warehouses[] = {"w1", "WA", "äw", "W9", nullptr};
    const char* const dates[] = {"2024-01-15", "2024-05-20", "2024-06-28", "", nullptr};
    int n = 0;
    for (const char* code : codes)
        for (const char* w : warehouses)
            for (const char* d : dates) {
                const QVariant v = n % 5 == 0 ? QVariant() : QVariant(n % 3);  // stock: NULL, 0, 1, 2
                Db().exec(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq,t_jhrq) values (?1,?2,?3,?4,?4)"),
                          {code ? QVariant(QString::fromUtf8(code)) : QVariant(),
                           w ? QVariant(QString::fromUtf8(w)) : QVariant(), v,
                           d ? QVariant(QString::fromLatin1(d)) : QVariant()});
                ++n;
            }
    const QDate today(2024, 6, 30);
    const struct {
        bool reminders;
        const char* key;
        int days;
        const char* warehouse;
    } cases[] = {{false, "", 60, "-1"}, {false, "", 0, "W1"},  {false, "yog", 400, "-1"}, {false, "奶", 1, "wa"},
                 {true, "", 1, ""},     {true, "", 30, "wa"},  {true, "ä", 400, ""},       {true, "牛", -200, "Ä"}};
    int listed = 0;
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key), warehouse = QString::fromUtf8(c.warehouse);
        const QString former = c.reminders ? formerRemindersSql(key, c.days, warehouse, today)
                                           : formerShelfLifeSql(key, c.days, warehouse, today);
        const QString now = c.reminders ? ExpirySql(key, c.days, warehouse, today)
                                        : ShelfLifeSql(key, QString::number(c.days), warehouse, today);
        SCOPED_TRACE(now.toStdString());
        db::Query q(&Db());
        if (c.reminders)
            OpenExpiry(q, key, c.days, warehouse, today);
        else
            OpenShelfLife(q, key, QString::number(c.days), warehouse, today);
        // Two goods rows meeting one batch list it twice under one id, in either order.
        const QStringList rows = RowsOf(former);
        EXPECT_EQ(RowsDifferUpToTies(rows, RowsOf(now), {QStringLiteral("id")}), "");
        EXPECT_EQ(RowsDifferUpToTies(rows, RowsOf(q), {QStringLiteral("id")}), "");
        listed = std::max(listed, int(rows.size()) - 1);
    }
    EXPECT_GT(listed, 20);
}

// How the server runs a statement, with its output and conditions spelled out.
QStringList serverPlan(const QString& sql) {
    QStringList lines;
    db::Statement st(Db(), QStringLiteral("explain (verbose, costs off) ") + sql);
    while (st.step()) lines << st.value(0).toString();
    return lines;
}

// A shop of three hundred thousand batches with statistics: the expiry lists walk the batches' key and
// find each batch's goods by the goods code's key index, their conditions plain expressions with
// no function of the layer called on every row (such a call cost a tenth of a millisecond per
// batch) and no case-blind comparison of a batch's text (a walk of the goods' index by the codes
// themselves, and the dates compared case-blind, cost five times the rest of the list).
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
                EXPECT_FALSE(line.contains(QLatin1String("citext"))) << line.toStdString();
            }
        }
        EXPECT_TRUE(text.contains(QLatin1String("Index"))) << l.list;
        EXPECT_TRUE(text.contains(QLatin1String("ix_jxc_goods_g_sn_key"))) << l.list;
        EXPECT_FALSE(text.contains(QLatin1String("Seq Scan on public.jxc_tkc"))) << l.list;
        EXPECT_FALSE(text.contains(QLatin1String("Sort"))) << l.list;
    }
}

}  // namespace
