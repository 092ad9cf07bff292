/*
 * Checks that the table definitions become the database they describe, and that the drivers which
 * create, recreate or clear tables keep and reset the right data. Helpers read catalogue and rows
 * back as text, so two states of a database can be compared as strings. The main fixture opens a
 * new file with the new-database hook switched off and calls CreateAllTables itself, while the
 * last tests let the opening of a file do that work. The suite can run on SQLite or on a
 * PostgreSQL server, and some expectations depend on which one is in use.
 */
#include "common/schema.h"
#include "platform/db/pg_dialect.h"
#include "platform/db/parted_list.h"
#include "common/data_module.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Returns only the first column of each row, so queries here fold several columns into one with
// ||. Parameters are bound in the order given.
QStringList column(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    db::Statement st(Db(), sql);
    st.bindAll(params);
    while (st.step()) out << db::ValueToText(st.value(0));
    return out;
}

// Keeps the names beginning with jxc in either case, so tables the engine may hold for itself do
// not count.
QStringList schemaTables() {
    QStringList out;
    for (const QString& t : Db().tables())
        if (t.startsWith(QLatin1String("jxc"), Qt::CaseInsensitive)) out << t;
    return out;
}

// Every index name of the database.
QStringList allIndexes() {
    QStringList out;
    for (const QString& t : Db().tables())
        for (const db::IndexInfo& ix : Db().indexes(t)) out << ix.name;
    return out;
}

// The whole catalogue as text: tables and views, each table's columns and indexes.
QStringList catalogue() {
    // Gathers names, types and flags but no rows. Two results are equal only if tables, columns
    // and indexes also come in the same order.
    QStringList out;
    for (const QString& v : Db().views()) out << QStringLiteral("view ") + v;
    for (const QString& t : Db().tables()) {
        out << QStringLiteral("table ") + t;
        // Name and type are filled in by one call, so a percent sign in either is not taken for a
        // later placeholder. The flags appear as 1 or 0.
        for (const db::ColumnInfo& c : Db().columnInfo(t))
            out << QStringLiteral("  %1 %2 pk%3 auto%4 notnull%5 caseblind%6")
                       .arg(c.name, c.type)
                       .arg(c.primaryKey)
                       .arg(c.autoIncrement)
                       .arg(c.notNull)
                       .arg(c.caseBlind);
        for (const db::IndexInfo& ix : Db().indexes(t))
            out << QStringLiteral("  index %1 (%2) unique%3").arg(ix.name, ix.columns.join(QLatin1Char(','))).arg(ix.unique);
    }
    return out;
}

int rowCount(const QString& table) {
    return GetSqlValue(QStringLiteral("select count(*) from [%1]").arg(table)).toInt();
}

// Every row of every table as text, in id order: two databases with the same dump hold the same data.
QString dumpAllTables() {
    QString out;
    for (const TableDef& t : AllTableDefs()) {
        db::Query q(&Db());
        // Ordering by id makes the text independent of how the engine stores the rows. Ids are
        // part of it, so the same data under other ids counts as different.
        q.Open(QStringLiteral("select * from [%1] order by id").arg(QString::fromUtf8(t.name)));
        out += QString::fromUtf8(t.name) + QLatin1Char('\n');
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.FieldCount(); ++c) cells << q.CellText(r, c);
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Each test starts from a file that CreateAllTables filled while it was empty.
class SchemaTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // With the hook in place, opening a new file would already fill it. The check for no
        // tables below relies on this order.
        SetNewDatabaseHook(nullptr);
        ConnectDatabase(QStringLiteral("schema.mdb"));
        Db().setSyncCommits(false);  // nothing here needs to survive a power cut
        ASSERT_TRUE(schemaTables().isEmpty());
        CreateAllTables();
    }
};

TEST_F(SchemaTest, CreatesTheHundredAndFiftyThreeTablesOfTheDefinitions) {
    QStringList expected;
    for (const TableDef& t : AllTableDefs()) expected << QString::fromUtf8(t.name);
    // The fixed count catches a definition dropped by accident, which the comparison with the
    // database alone would miss, as both sides would lack it.
    EXPECT_EQ(expected.size(), 153);
    // removeDuplicates returns how many entries it took out, so 0 means that no table name is
    // defined twice.
    EXPECT_EQ(expected.removeDuplicates(), 0);
    // The definitions have an order of their own, while the database is expected to list its
    // tables by name.
    expected.sort();
    EXPECT_EQ(schemaTables(), expected);
}

TEST_F(SchemaTest, EveryTableHasIdAsItsOnlyKeyAndItsColumnsInOrderAllNullable) {
    for (const TableDef& t : AllTableDefs()) {
        const QString name = QString::fromUtf8(t.name);
        SCOPED_TRACE(name.toStdString());
        const QList<db::ColumnInfo> info = Db().columnInfo(name);
        // One more than the definition lists, because id is added by the creator. Asserted, so the
        // loop below cannot index past the end.
        ASSERT_EQ(info.size(), static_cast<qsizetype>(t.columns.size()) + 1);
        EXPECT_EQ(info[0].name, "id");
        EXPECT_EQ(info[0].type.toLower(), "integer");
        EXPECT_TRUE(info[0].primaryKey);
        EXPECT_TRUE(info[0].autoIncrement);
        for (size_t i = 0; i < t.columns.size(); ++i) {
            // Shifted by one for the id: definition column 0 is database column 1.
            const db::ColumnInfo& got = info[static_cast<qsizetype>(i) + 1];
            const SchemaColumn& c = t.columns[i];
            const QString sqlType = ColumnSqlType(QString::fromUtf8(c.type));
            EXPECT_EQ(got.name, QString::fromUtf8(c.name));
            // The collation is not part of the reported type, so it is cut from the expected text
            // and checked separately through caseBlind.
            EXPECT_EQ(got.type.toLower(), QString(sqlType).remove(" collate nocase")) << c.name;
            EXPECT_FALSE(got.notNull) << c.name;
            EXPECT_FALSE(got.primaryKey) << c.name;
            EXPECT_FALSE(got.autoIncrement) << c.name;
            // Texts compare without regard to case; on the server, dates as the bytes they are.
            EXPECT_EQ(got.caseBlind,
                      sqlType.endsWith(" collate nocase") && !(Db().isServer() && db::DateTextColumn(got.name)))
                << c.name;
        }
    }
}

TEST_F(SchemaTest, IdsOnlyEverGrow) {
    ExecSql("insert into jxc_log (log_note) values ('a'),('b')");
    ExecSql("delete from jxc_log where log_note='b'");
    ExecSql("insert into jxc_log (log_note) values ('c')");
    // The rows got ids 1 and 2. After 2 is deleted the next row must get 3, so an id kept
    // elsewhere never comes to mean another row.
    EXPECT_EQ(GetSqlValue("select id from jxc_log where log_note='c'"), "3");
}

TEST_F(SchemaTest, DeclaredTypesStoreAndReadAsTheSystemExpects) {
    // numeric(28,6) stores reals (divisions stay real), bit and int store integers.
    EXPECT_EQ(GetSqlValue("select typeof(g_dzll)||typeof(g_jy)||typeof(gc_cid) from jxc_goods"),
              "realintegerinteger");
    // The seeded row holds 1 here. Stored as an integer it would give 0, since integer division
    // drops the fraction.
    EXPECT_EQ(GetSqlValue("select g_dzll/2 from jxc_goods"), "0.5");
    db::Query q(&Db());
    q.Open("select * from jxc_goods");
    // Bit columns hold 0 or 1 but read as False or True through the query class; code comparing
    // the text must expect these words.
    EXPECT_EQ(q.FieldByName("g_jy").AsString(), "True");
    EXPECT_EQ(q.FieldByName("g_tjsp").AsString(), "False");
    // The field's text drops the zero fraction. The same column joined in SQL reads 0.0, which is
    // why other tests here expect that form.
    EXPECT_EQ(q.FieldByName("g_kc").AsString(), "0");
    // Texts compare without regard to case.
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_admin where a_name='ADMIN'"), "1");
}

TEST_F(SchemaTest, DriversSplitTheTablesAsTheirLivesSay) {
    int all = 0, clear = 0, createOnly = 0;
    for (const TableDef& t : AllTableDefs()) {
        // Each comparison adds 1 or 0, and the three counts make up the 153 tables. A new table
        // needs one of these lives and changes the matching number.
        all += t.life == TableLife::AllDrivers;
        clear += t.life == TableLife::ClearAndCreate;
        createOnly += t.life == TableLife::CreateOnly;
    }
    EXPECT_EQ(all, 124);
    EXPECT_EQ(clear, 8);
    EXPECT_EQ(createOnly, 21);
    // These are partner, stock and numbering tables. Moving one to another life would change which
    // driver empties it.
    for (const char* t : {"jxc_kcsp", "jxc_ghsxx", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype", "jxc_djhzy"})
        EXPECT_EQ(FindTableDef(t)->life, TableLife::ClearAndCreate) << t;
}

TEST_F(SchemaTest, EveryDefinedIndexExistsAndNoneIsUnique) {
    int count = 0;
    for (const TableDef& t : AllTableDefs()) {
        const QString name = QString::fromUtf8(t.name);
        const QList<db::IndexInfo> present = Db().indexes(name);
        for (const auto& cols : t.indexes) {
            // The name is built from table and columns, so a definition with other columns looks
            // for another index.
            const QString ix = IndexName(name, cols);
            QStringList expected;
            // A column declared descending ("gl_kdrq desc") is listed by its name.
            for (const char* c : cols) expected << QString::fromUtf8(c).remove(QRegularExpression(" desc$"));
            const auto found = std::find_if(present.begin(), present.end(),
                                            [&](const db::IndexInfo& i) { return i.name == ix; });
            // Counted before the check for a missing index, so the total compared below is the
            // number defined, not the number found.
            ++count;
            if (found == present.end()) {
                ADD_FAILURE() << "missing " << ix.toStdString();
                continue;
            }
            EXPECT_EQ(found->columns, expected) << ix.toStdString();
        }
        // Goes over the indexes present, not the defined ones, so a unique index from any other
        // source fails too. Duplicates in the data must not stop an insert.
        for (const db::IndexInfo& ix : present) EXPECT_FALSE(ix.unique) << ix.name.toStdString();
    }
    // The server keys some codes besides, an index of each code lowered, and has the ledger's
    // months in an index: made with the table and by the upgrade when missing.
    const QStringList keys = {"ix_jxc_goods_g_sn_key",     "ix_jxc_posxsd_gl_djh_key", "ix_jxc_kcsp_g_sn_key",
                              "ix_jxc_lsxsd_gl_djh_key",   "ix_jxc_goodslist_g_sn_key", "ix_jxc_lsxssp_gl_djh_key",
                              "ix_jxc_goodslist_month_ck_name_g_sn_gl_kdrq_id", "ix_jxc_ysyfk_k_type_month_k_ghskh_k_rq_id"};
    QStringList indexes = allIndexes();
    // The pattern leaves out indexes that the engine names itself. The server adds the eight
    // listed above to the defined ones.
    EXPECT_EQ(indexes.filter(QRegularExpression("^ix_")).size(), count + (TestsRunOnServer() ? keys.size() : 0));
    // A rebuilt key comes with its statistics: without them the planner guessed thousands of
    // rows a key.
    Db().exec("insert into jxc_goods (g_sn,g_name) values ('A1','甲'),('a2','乙'),('B3','丙')");
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        // The list was read before any index was dropped, so it shows what table creation made. On
        // SQLite these names must be absent.
        EXPECT_EQ(indexes.contains(key), TestsRunOnServer());
        if (!TestsRunOnServer()) continue;
        Db().exec("drop index " + key);
        // The table is analysed while the index is gone, so it already has statistics of its own.
        // The index's figures then have to come from its rebuild.
        if (key == "ix_jxc_goods_g_sn_key") Db().exec("analyze jxc_goods");
        EnsureTableIndexes();
        EXPECT_TRUE(allIndexes().contains(key));
        if (key == "ix_jxc_goods_g_sn_key") {
            // pg_stats lists an index on an expression under the index's own name, as if it were a
            // table. The rows inserted above are needed, since analysing an empty table yields no
            // figures.
            EXPECT_GT(Db().scalar("select count(*) from pg_stats where tablename=?1", {key}).toInt(), 0);
        }
    }
    if (!TestsRunOnServer()) return;
    // Each keyed code has statistics of its case key too, which the planner estimates joins of
    // every row by; one dropped comes back with its figures.
    const QStringList statistics = {"ix_jxc_goods_g_sn_case_key",     "ix_jxc_posxsd_gl_djh_case_key",
                                    "ix_jxc_kcsp_g_sn_case_key",      "ix_jxc_lsxsd_gl_djh_case_key",
                                    "ix_jxc_goodslist_g_sn_case_key", "ix_jxc_lsxssp_gl_djh_case_key"};
    // Reads the names afresh on each call, because the test drops one and expects it back.
    const auto statisticsNames = [] {
        QStringList names;
        db::Statement st(Db(), QStringLiteral("select stxname from pg_statistic_ext"));
        while (st.step()) names << st.value(0).toString();
        return names;
    };
    for (const QString& name : statistics)
        EXPECT_TRUE(statisticsNames().contains(name)) << name.toStdString();
    Db().exec("drop statistics ix_jxc_goods_g_sn_case_key");
    EnsureTableIndexes();
    EXPECT_TRUE(statisticsNames().contains("ix_jxc_goods_g_sn_case_key"));
    // The name coming back is not enough: a statistics object that has not been analysed has no
    // rows in this view.
    EXPECT_GT(
        Db().scalar(
                "select count(*) from pg_stats_ext_exprs where statistics_name='ix_jxc_goods_g_sn_case_key'")
            .toInt(),
        0);
}

// A ledger row's customer among the customers a condition names, as the join of the codes finds
// them: spelt as the customer's row spells it, in other letters' case (ASCII and not), full-width,
// on two customer rows (counted once), without a code, and no customer's.
TEST_F(SchemaTest, ACodeAmongATablesRowsIsFoundAsTheEngineComparesCodes) {
    // Pairs of code and name. K1 stands twice to show that a ledger row is not returned twice, and
    // the null pointer becomes a null code.
    const char* customers[][2] = {{"K1", "东方超市"}, {"K1", "东方超市二部"}, {"kΩ", "西城超市"},
                                  {"ÉK", "南门便利"}, {nullptr, "无码超市"}};
    for (const auto& c : customers)
        Db().exec("insert into jxc_khxx (kh_sn,kh_name) values (?1,?2)",
                  {c[0] ? QVariant(QString::fromUtf8(c[0])) : QVariant(), QString::fromUtf8(c[1])});
    // Each code becomes one ledger row, in this order. K2 belongs to no customer, and the null
    // code must match nothing, not even the customer without a code.
    const char* codes[] = {"K1", "k1", "KΩ", "kω", "éK", "ék", "Ｋ1", "K2", nullptr};
    for (const char* code : codes)
        Db().exec("insert into jxc_goodslist (gl_flag,ghs_sn) values ('xs',?1)",
                  {code ? QVariant(QString::fromUtf8(code)) : QVariant()});
    // Both forms: the set looked up, and the list of a few rows read once.
    for (auto among : {&CodeAmong, &CodeAmongFew}) {
        // The added conditions select all customers, several, one, and none. With none, the list
        // to look in is empty and no row may come back.
        for (const char* conditions :
             {"", " and e.kh_name like '%超市%'", " and e.kh_name like '%便利%'", " and 1=0"}) {
            SCOPED_TRACE(conditions);
            const QString amongThem = among("c.ghs_sn", "jxc_khxx", "e", "kh_sn", QString::fromUtf8(conditions));
            // The expected rows come from the engine's own comparison, so the test holds on either
            // engine without spelling out which letters are equal.
            const QStringList joined = column(
                QStringLiteral("select c.id from jxc_goodslist c where exists (select 1 from jxc_khxx e where "
                               "e.kh_sn=c.ghs_sn%1) order by c.id")
                    .arg(QString::fromUtf8(conditions)));
            EXPECT_EQ(column("select c.id from jxc_goodslist c where " + amongThem + " order by c.id"), joined);
            // Wrapping the condition in FilterOnly must leave the result unchanged.
            EXPECT_EQ(column("select c.id from jxc_goodslist c where " + db::FilterOnly(amongThem) + " order by c.id"),
                      joined);
        }
        // A code in other letters' case is among them: the look-up is not by the text alone.
        EXPECT_EQ(column("select c.ghs_sn from jxc_goodslist c where " +
                         among("c.ghs_sn", "jxc_khxx", "e", "kh_sn", " and e.kh_name='东方超市'") + " order by c.id"),
                  (QStringList{"K1", "k1"}));
    }
}

// The goods with their stock row in a warehouse meet the rows the plain join meets: a stock row's
// code in other letters' case (ASCII and not), full-width, without a code, another warehouse's,
// goods without a stock row (kept by the outer form alone), and a warehouse stocking few goods.
TEST_F(SchemaTest, TheGoodsWithTheirStockRowMeetTheRowsTheJoinMeets) {
    // The codes differ from the stock rows below in case or width. The null code must not meet the
    // null code of a stock row.
    const char* goods[] = {"G1", "g2", "GΩ", "ÉG", "G5", nullptr};
    for (const char* g : goods)
        Db().exec("insert into jxc_goods (g_sn,g_jy) values (?1,0)", {g ? QVariant(QString::fromUtf8(g)) : QVariant()});
    // Goods without stock: warehouse 04 stocks few of them, and its stock rows lead on the server.
    for (int i = 0; i < 20; ++i) Db().exec("insert into jxc_goods (g_sn,g_jy) values (?1,0)", {QStringLiteral("N%1").arg(i)});
    const char* stock[][2] = {{"G1", "01"}, {"G2", "01"}, {"gω", "01"}, {"ég", "01"}, {"Ｇ5", "01"},
                              {nullptr, "01"}, {"G5", "02"},  {"g1", "02"}, {"G2", "02"}, {"n3", "04"}};
    for (const auto& r : stock)
        Db().exec("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?1,?2,1)",
                  {r[0] ? QVariant(QString::fromUtf8(r[0])) : QVariant(), QString::fromUtf8(r[1])});
    // Both join forms run over four warehouses. 03 has no stock rows at all, so the inner form
    // returns nothing and the outer one returns all the goods.
    for (const bool outer : {false, true})
        for (const char* warehouse : {"01", "02", "03", "04"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(outer).arg(QString::fromUtf8(warehouse)).toStdString());
            const QString w = QString::fromUtf8(warehouse);
            const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), w, outer);
            // coalesce turns a missing stock row into 0, giving "5-0" for goods 5. Without it the
            // null would make the whole joined text null and hide which goods it was.
            const QStringList joined = column(QStringLiteral("select a.id||'-'||coalesce(b.id,0) from jxc_goods a %1 "
                                                             "jxc_kcsp b on a.g_sn=b.g_sn and b.ck_sn=?1 order by a.id,b.id")
                                                  .arg(outer ? QStringLiteral("left join") : QStringLiteral("join")),
                                              {w});
            // The condition is put in front of further text, so it has to be empty or end in
            // "and"; the 1=1 closes it here. The result uses the alias a for the goods.
            EXPECT_EQ(column(QStringLiteral("select a.id||'-'||coalesce(b.id,0) from %1 where %2 1=1 order by a.id,b.id")
                                 .arg(g.tables, g.condition)),
                      joined);
        }
    // A stock row in other letters' case is the goods' own.
    const GoodsStockJoin g = GoodsWithStockRow(QStringLiteral("b"), QStringLiteral("02"));
    // Only three of warehouse 02's goods appear because the outer form has to be asked for. Each
    // pair shows the goods' spelling first, then the stock row's.
    EXPECT_EQ(column("select a.g_sn||'/'||b.g_sn from " + g.tables + " where " + g.condition + "1=1 order by a.id"),
              (QStringList{"G1/g1", "g2/G2", "G5/G5"}));
    // One stock row against more than twenty goods: the case in which starting from the stock side
    // pays. The goods must still be found across the difference in case.
    const GoodsStockJoin few = GoodsWithStockRow(QStringLiteral("b"), QStringLiteral("04"));
    EXPECT_EQ(column("select a.g_sn||'/'||b.g_sn from " + few.tables + " where " + few.condition + "1=1"),
              (QStringList{"N3/n3"}));
}

TEST_F(SchemaTest, TheIndexesTheLedgersAndLinesNeed) {
    // The names spell out the columns in index order. An index on the same columns in another
    // order has another name and does not satisfy this list, which matters because the leading
    // columns decide what a look-up can use.
    const QStringList required = {"ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id",
                                  "ix_jxc_goodslist_gl_djh",
                                  "ix_jxc_goodslist_gl_djh_gl_lr",
                                  "ix_jxc_goodslist_gl_flag_gl_kdrq_id",
                                  "ix_jxc_ysyfk_k_type_k_ghskh_k_rq_id",
                                  "ix_jxc_ysyfk_gl_djh",
                                  "ix_jxc_ysyfk_gl_djh2",
                                  "ix_jxc_xjyh_xj_kmmc_xj_chk_xj_rq_id",
                                  "ix_jxc_xjyh_gl_djh",
                                  "ix_jxc_fpdjb_fp_type_fp_ghskh_fp_check_fp_rq_id",
                                  "ix_jxc_kcsp_g_sn_ck_sn_id",
                                  "ix_jxc_tkc_g_sn_ck_sn_t_scrq",
                                  "ix_jxc_jhsp_j_sn_a_name",
                                  "ix_jxc_lsxssp_gl_djh_a_name",
                                  "ix_jxc_lsxssp_g_sn_id",
                                  "ix_jxc_tempspxf_a_name",
                                  "ix_jxc_goods_g_sn",
                                  "ix_jxc_goods_g_sptm",
                                  "ix_jxc_ghsxx_ghs_sn",
                                  "ix_jxc_khxx_kh_sn",
                                  "ix_jxc_ckxx_ck_sn",
                                  "ix_jxc_hyxx_hy_sn"};
    const QStringList present = allIndexes();
    for (const QString& ix : required) EXPECT_TRUE(present.contains(ix)) << ix.toStdString();
}

TEST_F(SchemaTest, SeedRowsOfEveryTableAreThoseOfItsDefinition) {
    for (const TableDef& t : AllTableDefs()) {
        const QString name = QString::fromUtf8(t.name);
        SCOPED_TRACE(name.toStdString());
        // Asserted first, because the loop below steps through query and seed rows together and
        // needs both to have the same length.
        ASSERT_EQ(rowCount(name), static_cast<int>(t.seeds.rows.size()));
        db::Query q(&Db());
        q.Open(QStringLiteral("select * from [%1] order by id").arg(name));
        for (const std::vector<SeedValue>& row : t.seeds.rows) {
            // Compares only the columns the seeds name; the id and columns without a seed value
            // are not looked at.
            for (size_t i = 0; i < row.size(); ++i) {
                const QString col = QString::fromUtf8(t.seeds.columns[i]);
                const QVariant want = row[i].value();
                // A bit column reads as True or False, so the wanted value is turned to text by
                // the same rule. A plain 1 would not match.
                const QString wantText = db::ValueToText(want, q.IsBitColumn(q.FieldIndex(col)));
                EXPECT_EQ(q.FieldByName(col).AsString(), wantText) << col.toStdString();
            }
            q.Next();
        }
    }
}

// One query yielding a single value, and that value as text. Rows and columns are folded into it
// by group_concat and ||. As one null makes a whole || null, the queries wrap columns that may be
// null in ifnull.
struct SeedCase {
    const char* sql;
    const char* expected;
};

// Key values of the seeds, as the system relies on them.
const SeedCase kSeedCases[] = {
    {"select a_sn||'|'||a_name||'|'||r_sn||'|'||a_pwd||'|'||a_zreoje from jxc_admin",
     "100001|admin|100001||0.0"},
    {"select r_sn||'|'||r_name from jxc_role", "100001|系统管理员"},
    {"select count(*) from jxc_role where length(cggl)=60 and cggl=xsgl and cggl=kcgl and cggl=wlzk and "
     "cggl=tjgl "
     "and cggl=rcgl and cggl=qtcz and replace(cggl,'1','')=''",
     "1"},
    {"select count(*)||'|'||sum(mr_state='0')||'|'||sum(mr_rq='2011-1-1') from jxc_mryt", "16|16|16"},
    {"select mr_ts from jxc_mryt order by id limit 1 offset 13",
     "在\"进销存统计\"功能中，可以查询不同商品的在不同的仓库的发生变化的明细信息，可以准确看出该商品在各个仓"
     "库的变化及"
     "库存情况! "},
    {"select mr_ts from jxc_mryt order by id desc limit 1",
     "系统中的商品进价可以屏蔽，使有些用户不能看到进价，确保某些信息的保密与安全。 "},
    {"select count(*) from jxc_import", "55"},
    {"select i_fieldid||'|'||i_fieldname||'|'||i_tablename from jxc_import order by id limit 1",
     "g_sn|商品编号|jxc_goods"},
    {"select i_fieldid||'|'||i_fieldname||'|'||i_tablename from jxc_import order by id desc limit 1",
     "db_sl|数量|jxc_dbsp"},
    {"select group_concat(n, ',') from (select i_tablename||':'||count(*) as n from jxc_import group by "
     "i_tablename "
     "order by min(id))",
     "jxc_goods:17,jxc_ghsxx:8,jxc_khxx:8,jxc_hyxx:16,jxc_dbsp:6"},
    {"select count(*)||'|'||min(kg_sn)||'|'||max(kg_sn) from jxc_kdgs", "23|1001|1023"},
    {"select group_concat(kg_name, ',') from (select kg_name from jxc_kdgs where kg_sn in "
     "('1001','1002','1021',"
     "'1023') order by id)",
     "EMS,顺丰快递,全速通国际快递,联合快递"},
    {"select group_concat(gn_name||gn_jz, ',') from (select * from jxc_gnb order by id)",
     "付款结账187,修改折扣118,修改数量115,删除当前46,删除全部34,选择会员113,打开钱箱117,挂单119,解挂120,"
     "锁定屏幕121,"
     "浏览图片122,设为赠品123"},
    {"select g_sn||'|'||g_name||'|'||g_jy||'|'||gc_cid||'|'||ghs_sn||'|'||g_dzll from jxc_goods",
     "00000000|优惠商品|1|2|100001|1.0"},
    {"select group_concat(gc_key||gc_name||gc_sn||gc_pid, ',') from (select * from jxc_goodsclass order by "
     "id)",
     "1所有类别0,2默认类别10001"},
    {"select group_concat(dw_sn||dw_name, ',') from (select * from jxc_dw order by id)", "100002盒,100003袋"},
    {"select ghs_sn||ghs_name||ck_sn||ghs_default from jxc_ghsxx", "100001普通供货商-11"},
    {"select kh_sn||kh_name||kt_sn||kh_usn||kh_uname from jxc_khxx", "100001普通客户1000100001,默认员工,"},
    {"select u_sn||u_name||u_cg||u_xs||u_kc from jxc_user", "100001默认员工111"},
    {"select ck_sn||ck_name||ck_aname||ck_asn||ck_default||ck_pos from jxc_ckxx",
     "100001主仓库admin,100001,11"},
    {"select de_sn||de_name from jxc_dept", "100001默认部门"},
    {"select hy_sn||hy_bh||hy_name||hl_sn||hh_sn from jxc_hyxx", "1000010000无卡客户100001100001"},
    {"select group_concat(hl_sn||hl_name||hl_jfsx, ',') from (select * from jxc_hyfl order by id)",
     "100001普通会员0.0,100002初级会员999999.0"},
    {"select hh_sn||hh_name||hh_note from jxc_hyyh", "100001不优惠实际款=所付存款*1"},
    {"select group_concat(gt_sn||gt_name, ',') from (select * from jxc_ghstype order by id)",
     "100001A级供货商,100002B级供货商,100003C级供货商"},
    {"select group_concat(z_name||z_jm, ',') from (select * from jxc_zone order by id)",
     "省会地区SHDQ,地市区域DSDQ,其他区域QTDQ"},
    {"select group_concat(kt_sn||kt_name, ',') from (select * from jxc_khtype order by id)",
     "1000零售客户,1001一级,1002二级,1003三级,1004四级,1005五级"},
    {"select group_concat(yh_sn||'['||yh_type||']'||yh_name, ',') from (select * from jxc_yhzh order by id)",
     "100001[现金 ]现金,100002[工行合计 ]工行帐号,100003[建行合计 ]建行帐号"},
    {"select group_concat(fk_sn||fk_name, ',') from (select * from jxc_fkfs order by id)",
     "100001现金,100002银行转帐"},
    {"select group_concat(fy_lx||fy_fx, ',') from (select * from jxc_fylx order by id)",
     "费用0,运费0,包装费0,收入1"},
    {"select group_concat(color_sn||color_name||color_jm, ',') from (select * from jxc_color order by id)",
     "100001红色FXG,100002蓝色MKE B"},
    {"select count(*) from jxc_poskx", "0"},
    {"select count(*)||'|'||max(font_size) from jxc_posfont", "1|14"},
    {"select pos_dkqx||pos_jzqz||pos_jsqz||pos_jews||pos_djws||pos_zlws||pos_kxjk from jxc_poscs",
     "124252220"},
    {"select "
     "pp_bt1||'|'||pp_bt2||'|'||pp_jz1||'|'||pp_jz2||'|'||pp_khs||pp_fs||pp_bzxx||ifnull(pp_kd,'null') "
     "from jxc_posprint",
     "岚禾旗舰店|欢迎惠顾|欢迎使用岚禾进销存|管理软件 岚禾是专家|211null"},
    {"select c_sn||'|'||c_jc||'|'||ifnull(c_address,'null') from jxc_company", "100001|岚禾软件|null"},
    {"select fd_sn||fd_name||fd_dcrq from jxc_fd", "100001岚禾旗舰店"},
    {"select tm_title||'|'||tm_foot||'|'||tm_code||'|'||tm_codetype from jxc_tmdy",
     "岚禾软件标题|岚禾软件脚注|1234567890|14"},
    {"select t_mryt||t_sjtx from jxc_txdisp", "10"},
    {"select skin_name||a_name from jxc_skin", "iMaginaryadmin"},
    {"select jf_jfgz||jf_mfje||jf_dbrq1||jf_hyrmy2||jf_hyrzk from jxc_jfsz", "10.00.0"},
    {"select count(*) from jxc_backup", "0"},
    {"select count(*) from jxc_ftpcs", "0"},
    {"select group_concat(xj_kmmc||xj_note||xj_dlx||xj_chk||a_name, ',') from (select * from jxc_xjyh order "
     "by id)",
     "现金现金期初数期初金额1admin,工行帐号工行期初数期初金额1admin,建行帐号建行期初数期初金额1admin"},
};

TEST_F(SchemaTest, SeedRowsHoldTheBuiltInRecords) {
    for (const SeedCase& c : kSeedCases)
        EXPECT_EQ(GetSqlValue(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
    // The opening rows of the journal carry the day of creation. A single distinct value shows
    // that they all have the same date.
    EXPECT_EQ(column("select distinct xj_rq from jxc_xjyh"), QStringList{today()});
}

TEST_F(SchemaTest, SystemParametersAreOneRowCarryingTheStructureVersion) {
    ASSERT_EQ(rowCount("jxc_xtcs"), 1);
    db::Query q(&Db());
    q.Open("select * from jxc_xtcs");
    EXPECT_EQ(q.FieldByName("cs_employdate").AsString(), "2019-04-04");
    const QStringList ones = {"cs_xsjgts", "cs_activatets", "cs_cs013",   "cs_kc",
                              "cs_xgdj",   "cs_spbh",       "cs_ct",      "cs_xt",
                              "cs_employ", "cs_activate",   "cs_posblur", "cs_poshooktoday"};
    const QStringList twos = {"cs_cbjs", "cs_xsws", "cs_posfkws"};
    const QStringList texts = {"cs_ts", "cs_employdate", "cs_mchid", "cs_key"};
    // Starts at 1 to pass over the id.
    for (int c = 1; c < q.FieldCount(); ++c) {
        const QString name = q.FieldName(c);
        if (texts.contains(name)) continue;
        const QVariant v = q.Fields(c).Value();
        // Any parameter not named in a list must be 0, so a new one with another default has to be
        // added to ones, twos or texts.
        const int want = ones.contains(name) ? 1 : twos.contains(name) ? 2 : 0;
        EXPECT_EQ(v.toInt(), want) << name.toStdString();
    }
    EXPECT_EQ(q.FieldByName("cs_ts").AsString(), "");
    // AsString may hide the difference between empty and null, so this asks directly.
    EXPECT_FALSE(q.FieldByName("cs_mchid").IsNull());
}

// The same content but for the date of the cash journal's opening rows, which is the day of the run.
TEST_F(SchemaTest, RunningTwiceGivesTheSameContent) {
    // The journal's date is overwritten with a fixed text before dumping; otherwise two dumps
    // taken on either side of midnight would differ. It changes the table, so each dump leaves
    // that text behind.
    const auto dumpButJournalDate = [] {
        ExecSql("update jxc_xjyh set xj_rq='day of the run'");
        return dumpAllTables();
    };
    const QString once = dumpButJournalDate();
    const QStringList ddl = catalogue();
    // Four kinds of change that must be gone afterwards: an edited seed row, an added master row,
    // a business row and deleted seeds.
    ExecSql("update jxc_admin set a_pwd='secret'");
    ExecSql("insert into jxc_goods (g_sn, g_name) values ('10000001', '饼干')");
    ExecSql("insert into jxc_lsxsd (gl_djh) values ('XS2401010001')");
    ExecSql("delete from jxc_kdgs");
    // Running it on a filled database starts every defined table over. It is no repair step:
    // whatever the user entered is lost.
    CreateAllTables();
    EXPECT_EQ(dumpButJournalDate(), once);
    // Tables, columns and indexes must also be the same, so nothing may be left over or made
    // twice.
    EXPECT_EQ(catalogue(), ddl);
}

TEST_F(SchemaTest, RecreatingBusinessTablesKeepsMasterDataAndEmptiesTheBusiness) {
    // Stock and supplier differ from the defaults, so the check below can see both being put back
    // while the goods row itself stays.
    ExecSql("insert into jxc_goods (g_sn, g_name, g_kc, ghs_sn) values ('10000001', '饼干', 12, '100002')");
    ExecSql("insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100002', '面粉厂')");
    ExecSql("insert into jxc_khxx (kh_sn, kh_name) values ('100002', '小店')");
    ExecSql("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('10000001', '100001', 12)");
    ExecSql("update jxc_admin set a_pwd='secret'");
    ExecSql("insert into jxc_role (r_sn, r_name) values ('100002', '收银员')");
    ExecSql("insert into jxc_hyxx (hy_sn, hy_name) values ('100002', '张三')");
    ExecSql("update jxc_xtcs set cs_xsws=4");
    ExecSql("update jxc_posfont set font_size='18'");
    ExecSql("update jxc_posprint set pp_bt2='谢谢'");
    ExecSql("update jxc_poscs set pos_jzqz='28'");
    ExecSql("insert into jxc_poskx (pos_com) values ('COM1')");
    ExecSql("delete from jxc_kdgs where kg_sn>'1010'");
    for (const char* t : {"jxc_lsxsd", "jxc_lsxssp", "jxc_jhd", "jxc_jhsp", "jxc_goodslist", "jxc_ysyfk",
                          "jxc_tx", "jxc_goodstm", "jxc_posxsd"})
        for (int i = 0; i < 2; ++i)
            ExecSql(QStringLiteral("insert into %1 default values").arg(QString::fromUtf8(t)));

    RecreateBusinessTables();

    // Quantity and supplier go back to 0 and 100001, although supplier 100002 still exists.
    EXPECT_EQ(column("select g_sn||':'||g_kc||':'||ghs_sn from jxc_goods order by id"),
              (QStringList{"00000000:0.0:100001", "10000001:0.0:100001"}));
    EXPECT_EQ(rowCount("jxc_ghsxx"), 2);
    EXPECT_EQ(rowCount("jxc_khxx"), 2);
    // The stock row survives this driver, but not ClearBusinessData in the next test. That is the
    // main difference between the two.
    EXPECT_EQ(rowCount("jxc_kcsp"), 1);
    EXPECT_EQ(GetSqlValue("select a_pwd from jxc_admin"), "secret");
    EXPECT_EQ(rowCount("jxc_role"), 2);
    EXPECT_EQ(rowCount("jxc_hyxx"), 2);
    EXPECT_EQ(GetSqlValue("select cs_xsws from jxc_xtcs"), "4");
    EXPECT_EQ(GetSqlValue("select font_size from jxc_posfont"), "18");
    EXPECT_EQ(GetSqlValue("select pp_bt2 from jxc_posprint"), "谢谢");
    for (const char* t : {"jxc_lsxsd", "jxc_lsxssp", "jxc_jhd", "jxc_jhsp", "jxc_goodslist", "jxc_ysyfk",
                          "jxc_tx", "jxc_goodstm", "jxc_posxsd", "jxc_poskx"})
        EXPECT_EQ(rowCount(t), 0) << t;
    // The till's parameters return to their seeds, 28 becoming 24, while the fonts and the receipt
    // texts changed above are kept.
    EXPECT_EQ(GetSqlValue("select pos_jzqz from jxc_poscs"), "24");
    // The thirteen deleted companies are back: this table is recreated with its seeds and is not
    // treated as master data.
    EXPECT_EQ(rowCount("jxc_kdgs"), 23);
    EXPECT_EQ(rowCount("jxc_xjyh"), 3);
    // A recreated table numbers its rows from 1 again.
    ExecSql("insert into jxc_lsxsd (gl_djh) values ('XS2401010001')");
    EXPECT_EQ(GetSqlValue("select id from jxc_lsxsd"), "1");
}

TEST_F(SchemaTest, ClearingBusinessDataAlsoResetsPartnersAndStock) {
    ExecSql("insert into jxc_goods (g_sn, g_name, g_kc) values ('10000001', '饼干', 12)");
    ExecSql("insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100002', '面粉厂')");
    ExecSql("insert into jxc_ghstype (gt_sn, gt_name) values ('100004', 'D级供货商')");
    ExecSql("insert into jxc_zone (z_sn, z_name) values ('100004', '外省')");
    ExecSql("insert into jxc_khxx (kh_sn, kh_name) values ('100002', '小店')");
    ExecSql("insert into jxc_khtype (kt_sn, kt_name) values ('1006', '六级')");
    ExecSql("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('10000001', '100001', 12)");
    ExecSql("insert into jxc_user (u_sn, u_name) values ('100002', '李四')");
    ExecSql("update jxc_admin set a_pwd='secret'");

    ClearBusinessData();

    // Only the seeded partner remains here, where RecreateBusinessTables would have kept both.
    EXPECT_EQ(column("select ghs_sn from jxc_ghsxx"), QStringList{"100001"});
    EXPECT_EQ(column("select kh_sn from jxc_khxx"), QStringList{"100001"});
    // The added fourth type is gone and the seeded three are back. Areas and customer types go the
    // same way.
    EXPECT_EQ(rowCount("jxc_ghstype"), 3);
    EXPECT_EQ(rowCount("jxc_zone"), 3);
    EXPECT_EQ(rowCount("jxc_khtype"), 6);
    EXPECT_EQ(rowCount("jxc_kcsp"), 0);
    EXPECT_EQ(column("select g_sn||':'||g_kc from jxc_goods order by id"),
              (QStringList{"00000000:0.0", "10000001:0.0"}));
    // Staff and logins are not business data, so the added person and the changed password stay.
    EXPECT_EQ(rowCount("jxc_user"), 2);
    EXPECT_EQ(GetSqlValue("select a_pwd from jxc_admin"), "secret");
}

// A driver that fails part-way leaves every table as it was, and the error reaches the caller.
TEST_F(SchemaTest, AFailingDriverLeavesTheDatabaseAsItWas) {
    ExecSql("update jxc_goods set g_kc=7");
    ExecSql("insert into jxc_lsxsd (gl_djh) values ('XS2401010001')");
    ExecSql("update jxc_admin set a_pwd='secret'");
    // A view in the place of one of the last tables makes its creator fail.
    DropTableIfExists("jxc_khjhsptmp");
    // The driver reaches this name only after handling many other tables, so an incomplete
    // rollback would show in the checks below.
    ExecSql("create view jxc_khjhsptmp as select 1 as id");
    const QStringList before = catalogue();

    using Driver = void (*)();
    // The three run one after another on the same database. That works only because each failure
    // restores the starting state for the next.
    for (Driver driver : {&RecreateBusinessTables, &ClearBusinessData, &CreateAllTables}) {
        EXPECT_THROW(driver(), db::DbError);
        // The transaction must be closed, not just undone. Left open, it would swallow the
        // following statements and the next driver would run inside it.
        EXPECT_EQ(Db().transactionDepth(), 0);
        EXPECT_EQ(GetSqlValue("select g_kc from jxc_goods"), "7");
        EXPECT_EQ(rowCount("jxc_lsxsd"), 1);
        EXPECT_EQ(GetSqlValue("select a_pwd from jxc_admin"), "secret");
        // Dropped and created tables have to be undone as well as rows, so this relies on the
        // engine's schema changes being transactional.
        EXPECT_EQ(catalogue(), before);
    }
}

TEST_F(SchemaTest, SingleCreatorsRestoreTheirTable) {
    ExecSql("update jxc_xtcs set cs_xsws=4, cs_employdate='2014-02-08'");
    ExecSql("insert into jxc_xtcs (cs_xsws) values (3)");
    CreateTable_jxc_xtcs();
    // The text is three values run together: 1 row, 2 decimals, 2019-04-04. The added second row
    // is gone and both edits are back to the seed.
    EXPECT_EQ(GetSqlValue("select count(*)||max(cs_xsws)||max(cs_employdate) from jxc_xtcs"), "122019-04-04");
    ExecSql("insert into jxc_poskx (pos_com) values ('COM2')");
    CreateTable_jxc_poskx();
    EXPECT_EQ(rowCount("jxc_poskx"), 0);
    ExecSql("delete from jxc_import");
    CreateTable_jxc_import();
    EXPECT_EQ(rowCount("jxc_import"), 55);
}

// A suffixed copy is made with its own seeds and indexes; the live table is left alone.
TEST_F(SchemaTest, SuffixedCreatorMakesACopyBesideTheTable) {
    ExecSql("insert into jxc_goods (g_sn, g_name) values ('10000001', '饼干')");
    CreateTable_jxc_goods("_new");
    EXPECT_EQ(Db().columns("jxc_goods_new"), Db().columns("jxc_goods"));
    // The copy starts from the seeds, not from the live rows: goods 10000001 exists only in
    // jxc_goods, which still has its two rows.
    EXPECT_EQ(column("select g_sn from jxc_goods_new"), QStringList{"00000000"});
    EXPECT_EQ(rowCount("jxc_goods"), 2);
    QStringList indexes;
    for (const db::IndexInfo& ix : Db().indexes("jxc_goods_new")) indexes << ix.name;
    // Index names carry the suffix because they are built from the table name; the plain name is
    // already taken by the live table's index. A descending column adds desc to the name.
    QStringList expected{"ix_jxc_goods_new_g_cgpl_desc_id", "ix_jxc_goods_new_g_js", "ix_jxc_goods_new_g_sn",
                         "ix_jxc_goods_new_g_sn_gc_sn_ghs_sn", "ix_jxc_goods_new_g_sptm",
                         "ix_jxc_goods_new_g_xspl_desc_id", "ix_jxc_goods_new_gc_sn_id"};
    // The server's key of the goods code comes with the copy too.
    if (TestsRunOnServer()) expected.insert(4, "ix_jxc_goods_new_g_sn_key");
    // The comparison minds the order. The server's key goes in at position 4 because its name
    // sorts after g_sn_gc_sn_ghs_sn and before g_sptm.
    EXPECT_EQ(indexes, expected);
}

struct TypeCase {
    const char* declared;
    const char* sql;
};

TEST(SchemaTypes, DeclaredTypesMapToSqlite) {
    // numeric becomes real because SQLite would otherwise store whole numbers as integers and
    // divide them as such. Text types gain the collation that ignores ASCII case; lengths and odd
    // spaces are kept as declared.
    const TypeCase cases[] = {
        {"numeric(28,6)", "real(28,6)"},
        {"varchar (16)", "varchar (16) collate nocase"},
        {"varchar(32)", "varchar(32) collate nocase"},
        {"nvarchar (200)", "nvarchar (200) collate nocase"},
        {"text", "text collate nocase"},
        {"int", "int"},
        {"integer", "integer"},
        {"bit", "bit"},
    };
    for (const TypeCase& c : cases)
        EXPECT_EQ(ColumnSqlType(c.declared), QString::fromUtf8(c.sql)) << c.declared;
    // The full definition puts the name in brackets and says null outright, so that columns accept
    // missing values.
    EXPECT_EQ(ColumnSqlDefinition("j_status", "int"), "[j_status] int null");
    EXPECT_EQ(ColumnSqlDefinition("j_checker", "nvarchar (32)"),
              "[j_checker] nvarchar (32) collate nocase null");
}

TEST(SchemaLookup, FindsADefinitionByNameRegardlessOfCase) {
    const TableDef* jhd = FindTableDef("JXC_JHD");
    ASSERT_NE(jhd, nullptr);
    EXPECT_STREQ(jhd->name, "jxc_jhd");
    // The names leave out the id, so the first one is the first declared column.
    EXPECT_EQ(jhd->columnNames().value(0), "j_sn");
    ASSERT_NE(jhd->column("J_STATUS"), nullptr);
    EXPECT_STREQ(jhd->column("j_status")->type, "int");
    EXPECT_EQ(jhd->column("no_such"), nullptr);
    EXPECT_EQ(FindTableDef("jxc_xtzt"), nullptr);
    // Looking up an unknown name gives a null pointer, while creating one throws. Callers of
    // FindTableDef therefore have to test the result.
    EXPECT_THROW(CreateTableNamed("jxc_nosuch"), db::DbError);
}

// Adds nothing to the base fixture on purpose: unlike SchemaTest it leaves the file as opening
// made it, which is what is tested here.
class NewDatabaseTest : public ProgramFolderTest {};

TEST_F(NewDatabaseTest, AMissingFileIsCreatedWithEveryTableAndAnExistingOneIsKept) {
    // The fixture's own file was made on opening.
    EXPECT_EQ(schemaTables().size(), 153);
    InstallSchema();
    ConnectDatabase(QStringLiteral("other.mdb"));
    EXPECT_EQ(schemaTables().size(), 153);
    EXPECT_EQ(rowCount("jxc_admin"), 1);
    ExecSql("update jxc_admin set a_pwd='secret'");
    // Going to the first file and back makes the next opening of other.mdb meet a file that
    // already exists.
    ConnectDatabase(QStringLiteral("jxc.mdb"));
    ConnectDatabase(QStringLiteral("other.mdb"));
    // The edited password is the proof: had the second opening created the tables again, the
    // seeded row would have replaced it.
    EXPECT_EQ(GetSqlValue("select a_pwd from jxc_admin"), "secret");
}

}  // namespace
