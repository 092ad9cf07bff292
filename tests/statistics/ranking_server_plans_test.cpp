// How the server runs the goods sales ranking over all time on a busy ledger, with its
// planner's statistics: the ledger is read along an index or in one pass with plain
// comparisons, never a case-blind comparison of every row (it lowercases each under the
// database's collation); the rows are grouped, and met with their goods and classes, by keys
// compared as bytes, and the ranked rows are sorted on keys lowercased once.
#include "common/data_module.h"
#include "platform/db/database.h"
#include "statistics/sales_ranking_form.h"
#include "statistics/stat_page.h"
#include "statistics/till_journal_form.h"
#include "support/posting_fixtures.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class RankingServerPlansTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        if (!TestsRunOnServer()) GTEST_SKIP() << "the server's planner";
        Db().exec(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name) values ('9901','食品')"));
        // 5,000 goods, 100,000 ledger rows of every kind over three years, 300 customers.
        Db().exec(QStringLiteral(
            "insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,g_kc,g_jy) select 'G'||lpad(i::text,6,'0'),"
            "'商品'||i::text,'g'||i::text,'9901',i%50,0 from generate_series(1,5000) i"));
        Db().exec(QStringLiteral(
            "insert into jxc_goodslist (g_sn,g_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_flag,gl_djh,gl_kdrq,gl_sl,"
            "gl_je,gl_zje,gl_lr,gl_taxje) select 'G'||lpad((1+i%5000)::text,6,'0'),'商品',(select min(ck_sn) "
            "from jxc_ckxx),'仓','K'||(i%300)::text,'客户',substr('cjxsxtpddbbsqc',1+2*(i%7),2),'D'||i::text,"
            "to_char(date '2022-01-01'+i%1095,'YYYY-MM-DD'),1+i%5,10,10,2,0 from generate_series(1,100000) i"));
        for (const char* t : {"jxc_goods", "jxc_goodslist", "jxc_ckxx"}) Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    }

    static QString plan(const QString& sql) {
        QStringList lines;
        db::Statement st(Db(), QStringLiteral("explain (verbose, costs off) ") + sql);
        while (st.step()) lines << st.value(0).toString();
        return lines.join(QLatin1Char('\n'));
    }
};

// Each page's all-time statement: the goods, one class and the slow movers.
TEST_F(RankingServerPlansTest, TheAllTimeRankingsCompareNoRowWithoutRegardToCase) {
    TF_Spxsph* f = Form(F_Spxsph);
    f->FormActivate();
    static const QRegularExpression caseBlindSort(QStringLiteral("[a-z]\\.g_sn COLLATE"));
    // A goods or class code not taken as plain text.
    static const QRegularExpression codeAsStored(
        QStringLiteral("(?<!\\()\\b\\w+\\.gc?_sn\\b|\\b\\w+\\.gc?_sn\\b(?!\\)::text)"));
    for (int tab : {TF_Spxsph::GoodsTab, TF_Spxsph::ClassTab, TF_Spxsph::SlowTab}) {
        f->Tabs()->setCurrentIndex(tab);
        StatPage* p = f->Page(tab);
        p->FromEdit()->setDate(QDate(2000, 1, 1));
        p->ToEdit()->setDate(QDate(9999, 12, 31));
        p->KeyEdit()->clear();
        p->Search();
        const QString text = plan(p->MasterQuery(0).Sql());
        SCOPED_TRACE(std::to_string(tab) + "\n" + text.toStdString());
        EXPECT_TRUE(text.contains(QLatin1String("Index Only Scan using ix_jxc_goodslist_g_sn_ghs_sn_ck_sn_gl_flag")) ||
                    text.contains(QLatin1String("Seq Scan on public.jxc_goodslist")));
        // The ledger's rows meet only plain comparisons: no case-blind one, no function of the layer.
        static const QRegularExpression layerFunction(QStringLiteral("jxc_[a-z_]+\\("));
        bool ledger = false;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("->")) || !line.startsWith(QLatin1Char(' ')))
                ledger = line.contains(QLatin1String(" on public.jxc_goodslist"));
            if (ledger && (line.contains(QLatin1String("Filter:")) || line.contains(QLatin1String("Cond:")))) {
                EXPECT_FALSE(line.contains(QLatin1String("::citext")) || layerFunction.match(line).hasMatch())
                    << line.toStdString();
            }
            if (line.contains(QLatin1String("Sort Key"))) {
                EXPECT_FALSE(caseBlindSort.match(line).hasMatch()) << line.toStdString();
            }
            // The codes are grouped and met by keys compared as bytes: a code compared as it is
            // stored (case-blind) is lowered at every hash and comparison.
            if (line.contains(QLatin1String("Group Key:")) || line.contains(QLatin1String("Hash Cond:")) ||
                line.contains(QLatin1String("Merge Cond:")) || line.contains(QLatin1String("Join Filter:"))) {
                for (const QRegularExpressionMatch& m : codeAsStored.globalMatch(line))
                    ADD_FAILURE() << m.captured(0).toStdString() << " in " << line.toStdString();
            }
        }
    }
}

// The goods sold at the till over all time: the lines meet their documents, and the documents
// their warehouses, by keys compared as bytes; a number or a warehouse code hashed or compared
// as it is stored (case-blind) is lowered for every line.
TEST_F(RankingServerPlansTest, TheTillsGoodsOverAllTimeHashNoNumberAsStored) {
    Db().exec(QStringLiteral(
        "insert into jxc_posxsd (gl_djh,pos_xsrq,ck_sn) select 'P'||i::text,to_char(date '2022-01-01'+i%1095,"
        "'YYYY-MM-DD')||' 10:00:00',(select min(ck_sn) from jxc_ckxx) from generate_series(1,20000) i"));
    Db().exec(
        QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_sl,pos_zje) select 'P'||(1+i%20000)::text,"
                       "'G'||lpad((1+i%5000)::text,6,'0'),1,10 from generate_series(1,60000) i"));
    for (const char* t : {"jxc_posxsd", "jxc_posxssp"})
        Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    TF_Posxs_Tj* f = Form(F_Posxs_Tj);
    f->FormActivate();
    StatPage* p = f->Page();
    p->FromEdit()->setDate(QDate(2000, 1, 1));
    p->ToEdit()->setDate(QDate(9999, 12, 31));
    p->Search();
    const QString text = plan(p->MasterQuery(0).Sql());
    SCOPED_TRACE(text.toStdString());
    static const QRegularExpression asStored(
        QStringLiteral("(?<!\\()\\b\\w+\\.(gl_djh|ck_sn)\\b(?!\\)::text)"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("Cond:")) && !line.contains(QLatin1String("Filter:")) &&
            !line.contains(QLatin1String("Output:")) && !line.contains(QLatin1String("Key:")))
            continue;
        for (const QRegularExpressionMatch& m : asStored.globalMatch(line))
            ADD_FAILURE() << m.captured(0).toStdString() << " in " << line.toStdString();
    }
}

}  // namespace
