#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The database schema: every table of data/jxc.mdb with its columns, seed rows and
// indexes, the table creators and the three drivers that create or recreate groups
// of tables. The definitions are data (schema_tables.cpp); one generic creator makes
// any table from its definition.

// The brand texts built into some seed rows.
inline constexpr char kBrandWord[] = "岚禾";
inline constexpr char kBrandName[] = "岚禾软件";

// One column after `id`, with its type as declared in the table's definition
// ("varchar (16)", "nvarchar (32)", "numeric(28,6)", "int", "integer", "bit", "text").
struct SchemaColumn {
    const char* name;
    const char* type;
};

// A value of a seed row. Texts may take the brand word or name, or today's date.
struct SeedValue {
    enum class Kind { Text, Number, Today, BrandWord, BrandName };
    Kind kind = Kind::Text;
    const char* text = "";  // the text, or a pattern with %1 for the brand
    qint64 number = 0;

    QVariant value() const;
};

struct SeedRows {
    std::vector<const char*> columns;
    std::vector<std::vector<SeedValue>> rows;
};

// Which drivers recreate a table.
enum class TableLife {
    AllDrivers,      // CreateAllTables, RecreateBusinessTables and ClearBusinessData
    ClearAndCreate,  // CreateAllTables and ClearBusinessData; kept by RecreateBusinessTables
    CreateOnly,      // CreateAllTables only
};

struct TableDef {
    const char* name;
    TableLife life;
    // Every column but `id`, in order; `id` is always the first column and the only key.
    std::vector<SchemaColumn> columns;
    SeedRows seeds = {};
    // Each index's columns; named ix_<table>_<columns joined by _>. None is unique.
    std::vector<std::vector<const char*>> indexes = {};
    // The seed row goes in through the shared select query (Append/Post) rather than an insert.
    bool seedThroughQuery = false;

    QStringList columnNames() const;  // without `id`
    const SchemaColumn* column(const QString& name) const;
};

// All the definitions, in the order CreateAllTables creates them.
const std::vector<TableDef>& AllTableDefs();
// The definition of a table by name (case-insensitive), nullptr when the schema has no such table.
const TableDef* FindTableDef(const QString& table);

// The SQLite declaration of a declared type: numeric(28,6) is stored as real(28,6), texts
// compare without regard to case ("varchar (16) collate nocase"), other types stay as written.
QString ColumnSqlType(const QString& declaredType);
// "[name] <ColumnSqlType> null", as the create statements and "alter table ... add" use it.
QString ColumnSqlDefinition(const QString& name, const QString& declaredType);
// The create statement of a table under the given name (the definition's name + a suffix).
QString CreateTableSql(const TableDef& table, const QString& tableName);
// The name of an index of a table: ix_<table>_<columns joined by _>.
QString IndexName(const QString& tableName, const std::vector<const char*>& columns);

// "code=other" for two codes of the kind the table's column holds ("a.g_sn" and "b.g_sn" for the
// goods code), as the engine compares codes (without regard to case). On the server, for a code
// with a key index (the goods code), both sides are compared by that key: the rows the case-blind
// comparison meets, found by plain comparisons through the key's index rather than lowering both
// sides at every step of the index.
QString CodesEqual(const QString& table, const QString& code, const QString& other);
// "code is the code of a row of `table` (named `alias`) that meets `conditions`" (" and …" on
// alias's columns, "" for none), as the engine compares codes (without regard to case): a
// condition on a row of another list, which counts once however many of those rows hold its
// code. On the server a code spelt as one of those rows spell it is found by a plain comparison
// (a set of their texts, made once), and only another spelling is compared case-blind: lowering
// every row's code cost more than the rest of its look-up.
QString CodeAmong(const QString& code, const QString& table, const QString& alias, const QString& column,
                  const QString& conditions = {});
// " and …": the rows of `table` (named `alias`) whose `column` is `code` and that meet
// `conditions`, for a list of many rows read from `tables`. While a code is on two rows the table
// is joined (`tables` gains it), each of its rows counting as the join counts them; else each
// row is kept by CodeAmong, a filter only: joined, the server's planner led with the table and
// its index on the list's side and sorted what it found at every portion.
QString JoinedOrCodeAmong(QString& tables, const QString& code, const QString& table, const QString& alias,
                          const QString& column, const QString& conditions = {});
// CodeAmong for a table of a few rows (the warehouses). On the server each set is read once into
// a list that every row is checked against in turn, a form the server can share among its
// parallel workers: a set hashed for the look-up, or a look-up per row, keeps a statement in
// one server process. A long table's list would be searched a row at a time.
QString CodeAmongFew(const QString& code, const QString& table, const QString& alias, const QString& column,
                     const QString& conditions = {});
// A code of the table's column as a key to group or sort by, as the engine compares codes: on
// the server, for a code with a key index, its key (one value for the codes a case-blind
// comparison finds equal, walked along the key's index); the code itself otherwise.
QString CodeAsKey(const QString& table, const QString& code);
// The server's key of any code (what a key index holds), for a group or order whose codes are
// lowered once rather than at every case-blind comparison.
QString ServerCodeKey(const QString& code);

// A case-blind text as a key to group, join or sort by on the server, one value for the texts
// its comparisons find equal (lowered as the database lowers them) and compared as bytes; an
// ASCII text, nearly every code, is lowered at the cost of a byte copy where the database's
// linguistic lowering of every row cost most of a grouping's or join's time. On the file: the
// text itself.
QString CaseKey(const QString& expr);
// Two codes equal case-blind, by their case keys: a join over every row that the server can hash
// or merge, each code lowered once (where a key index is walked row by row: CodesEqual).
QString CaseKeysEqual(const QString& code, const QString& other);
// A goods code other than the gift's ('00000000'), as a filter only: a code of digits has no
// case, so the server compares it as bytes, where case-blind it lowered every goods item's code.
QString NotGiftCode(const QString& code);
// The sums `values` ("sum(…) as …") of the rows `rows` (" from … where …") per goods code
// `code`, as the table `alias` with the code's key g_key, and the goods rows `goods` of each:
// "(select …) alias join jxc_goods goods on …". Grouped and met by the codes' case keys, as
// bytes, on the server; for a pass over most of the ledger, where nearly every goods row has sums.
QString GoodsSumsPerCode(const QString& code, const QString& values, const QString& rows,
                         const QString& alias, const QString& goods);

// The rows of a table whose code equals a code of a row before them in the statement, joined:
// " join table alias on alias.column=code". On the server, for a keyed code, each row before
// looks its rows up through the key's index, a form the planner can't turn into lowering and
// hashing every row of the table.
QString JoinByCode(const QString& table, const QString& alias, const QString& column, const QString& code);

// The row of a table whose code equals a code of another row, left-joined, for a table whose
// codes are unique without regard to case (CodesUnique): at most one row meets a code. On the
// server, for a keyed code, the row is met by the code's exact text (one hash of plain texts for
// the whole join), and a code in other letters than its row's by the key; column(name) gives
// the met row's column. On the file: " left join table alias on code=alias.column".
// meets(condition) says the met row meets a condition on a row of that alias: on the server
// the condition of each alias as it stands, so that its columns still compare as they do in a
// table (a digit range as plain text), where a comparison of the coalesced column is case-blind.
struct UniqueCodeRow {
    QString join;
    QString alias, other;
    QString column(const QString& name) const;
    QString meets(const std::function<QString(const QString& alias)>& condition) const;
};
UniqueCodeRow JoinUniqueCode(const QString& table, const QString& alias, const QString& column, const QString& code);

// The goods (alias a) with their stock row (alias stock) in a warehouse, the goods leading so
// that a list walks the goods' order: the tables of a "from" and what joins them ("" or ending
// in " and "), to go first in its "where". Without a stock row the goods stay when `outer`, their
// stock columns null. On the server each goods row looks its stock row up by the code's key (the
// case-blind join hashed every stock row of every warehouse before the first row came), or, for
// a warehouse stocking few of the goods, each of its stock rows its goods item.
struct GoodsStockJoin {
    QString tables;
    QString condition;
};
// Whether the rows a statement selects ("select 1 from … where …", its parameters) number at
// least one in `share` of the goods rows: counted only that far.
bool RowsForAShareOfTheGoods(const QString& rows, const QVariantList& params, int share);

// The stock rows (alias stock) of a warehouse with their goods (alias a), the stock rows leading:
// the tables of a "from" and what joins them (ending in " and "), to go first in its "where".
// On the server each stock row looks its goods item up by the code's key.
GoodsStockJoin StockRowsWithGoods(const QString& stock, const QString& warehouse);

// `fewGoods`: the statement keeps few of the goods (a supplier's), and the engine's own join,
// free to start from those, serves better than walking every goods row.
GoodsStockJoin GoodsWithStockRow(const QString& stock, const QString& warehouse, bool outer = false,
                                 bool fewGoods = false);

// The server's key indexes of a table (name + suffix) that the database lacks, created, and its
// indexes of an expression; nothing on the file, whose own indexes compare codes without regard
// to case.
void EnsureCodeKeyIndexes(const QString& table, const QString& suffix = {});
// On the server, for a period within one month (from and to beginning yyyy-MM-dd) of at least
// half its days, " and " the date column's (the ledger's "l.gl_kdrq", the receivables' "a.k_rq")
// month is that month: what the period's bounds imply, through the index of the table's months.
// Empty on the file and for other periods.
QString MonthCondition(const QString& column, const QString& from, const QString& to);

// Drops the table (its name + suffix) when it exists, creates it with its indexes and
// inserts its seed rows into it, in one transaction.
void CreateTable(const TableDef& table, const QString& suffix = {});
void CreateTableNamed(const QString& table, const QString& suffix = {});

// Creates every table with its seed rows, in one transaction.
void CreateAllTables();
// Creates the indexes a table's definition names and an older database lacks (a table or
// column it does not have yet is passed over). Indexes change no result, only speed.
void EnsureTableIndexes();
// Resets every goods item's stock to 0 and its supplier to "100001", then recreates the
// business, history, scratch and small settings tables; keeps master data, operators,
// members, parameters and the stock per warehouse. One transaction.
void RecreateBusinessTables();
// RecreateBusinessTables, then recreates the stock per warehouse, suppliers, supplier
// types, zones, customers and customer types. One transaction.
void ClearBusinessData();

// Makes a new main database file get every table (set before DataModuleCreate).
void InstallSchema();

// One creator per table.
void CreateTable_jxc_skin(const QString& suffix = {});
void CreateTable_jxc_goodsclass(const QString& suffix = {});
void CreateTable_jxc_goods(const QString& suffix = {});
void CreateTable_jxc_color(const QString& suffix = {});
void CreateTable_jxc_dw(const QString& suffix = {});
void CreateTable_jxc_ggxh(const QString& suffix = {});
void CreateTable_jxc_ckxx(const QString& suffix = {});
void CreateTable_jxc_kcsp(const QString& suffix = {});
void CreateTable_jxc_goodstmp(const QString& suffix = {});
void CreateTable_jxc_ghsxx(const QString& suffix = {});
void CreateTable_jxc_goodsprice(const QString& suffix = {});
void CreateTable_jxc_import();
void CreateTable_jxc_importchk();
void CreateTable_jxc_importdata();
void CreateTable_jxc_goodsremind(const QString& suffix = {});
void CreateTable_jxc_ghstype(const QString& suffix = {});
void CreateTable_jxc_zone(const QString& suffix = {});
void CreateTable_jxc_ghsfk(const QString& suffix = {});
void CreateTable_jxc_khxx(const QString& suffix = {});
void CreateTable_jxc_khtype(const QString& suffix = {});
void CreateTable_jxc_khfk(const QString& suffix = {});
void CreateTable_jxc_user(const QString& suffix = {});
void CreateTable_jxc_admin(const QString& suffix = {});
void CreateTable_jxc_company();
void CreateTable_jxc_goodslist(const QString& suffix = {});
void CreateTable_jxc_djbz(const QString& suffix = {});
void CreateTable_jxc_jhsp(const QString& suffix = {});
void CreateTable_jxc_jhd(const QString& suffix = {});
void CreateTable_jxc_tempspbd(const QString& suffix = {});
void CreateTable_jxc_tempspxf(const QString& suffix = {});
void CreateTable_jxc_wxfk(const QString& suffix = {});
void CreateTable_jxc_tempyyfx(const QString& suffix = {});
void CreateTable_jxc_xjyh(const QString& suffix = {});
void CreateTable_jxc_shdj(const QString& suffix = {});
void CreateTable_jxc_shsp(const QString& suffix = {});
void CreateTable_jxc_ghsbj(const QString& suffix = {});
void CreateTable_jxc_thd(const QString& suffix = {});
void CreateTable_jxc_thsp(const QString& suffix = {});
void CreateTable_jxc_log(const QString& suffix = {});
void CreateTable_jxc_fkfs(const QString& suffix = {});
void CreateTable_jxc_fkmx(const QString& suffix = {});
void CreateTable_jxc_bbgl(const QString& suffix = {});
void CreateTable_jxc_lsxssp(const QString& suffix = {});
void CreateTable_jxc_lsxsd(const QString& suffix = {});
void CreateTable_jxc_xsthsp(const QString& suffix = {});
void CreateTable_jxc_xsthd(const QString& suffix = {});
void CreateTable_jxc_khbj(const QString& suffix = {});
void CreateTable_jxc_lsxssptemp(const QString& suffix = {});
void CreateTable_jxc_hyfl(const QString& suffix = {});
void CreateTable_jxc_hyxx(const QString& suffix = {});
void CreateTable_jxc_hyjbxx(const QString& suffix = {});
void CreateTable_jxc_posxsd(const QString& suffix = {});
void CreateTable_jxc_posxssp(const QString& suffix = {});
void CreateTable_jxc_jfsz(const QString& suffix = {});
void CreateTable_jxc_jfdh(const QString& suffix = {});
void CreateTable_jxc_posprint(const QString& suffix = {});
void CreateTable_jxc_gnb(const QString& suffix = {});
void CreateTable_jxc_posfont(const QString& suffix = {});
void CreateTable_jxc_yhzh(const QString& suffix = {});
void CreateTable_jxc_kcdbd(const QString& suffix = {});
void CreateTable_jxc_dbsp(const QString& suffix = {});
void CreateTable_jxc_cfd(const QString& suffix = {});
void CreateTable_jxc_cfsp(const QString& suffix = {});
void CreateTable_jxc_kbd(const QString& suffix = {});
void CreateTable_jxc_kbsp(const QString& suffix = {});
void CreateTable_jxc_yyfy(const QString& suffix = {});
void CreateTable_jxc_cfsptmp(const QString& suffix = {});
void CreateTable_jxc_bsd(const QString& suffix = {});
void CreateTable_jxc_bssp(const QString& suffix = {});
void CreateTable_jxc_byd(const QString& suffix = {});
void CreateTable_jxc_bysp(const QString& suffix = {});
void CreateTable_jxc_kcpd(const QString& suffix = {});
void CreateTable_jxc_kcpdtemp(const QString& suffix = {});
void CreateTable_jxc_ckjth(const QString& suffix = {});
void CreateTable_jxc_kcjs(const QString& suffix = {});
void CreateTable_jxc_htgl(const QString& suffix = {});
void CreateTable_jxc_ftpcs(const QString& suffix = {});
void CreateTable_jxc_khhtgl(const QString& suffix = {});
void CreateTable_jxc_ghslx(const QString& suffix = {});
void CreateTable_jxc_khlx(const QString& suffix = {});
void CreateTable_jxc_ywyrz(const QString& suffix = {});
void CreateTable_jxc_jhgl(const QString& suffix = {});
void CreateTable_jxc_tx(const QString& suffix = {});
void CreateTable_jxc_fylx(const QString& suffix = {});
void CreateTable_jxc_zcmx(const QString& suffix = {});
void CreateTable_jxc_gdzc(const QString& suffix = {});
void CreateTable_jxc_backup(const QString& suffix = {});
void CreateTable_jxc_fd(const QString& suffix = {});
void CreateTable_jxc_lsfdxx(const QString& suffix = {});
void CreateTable_jxc_nj(const QString& suffix = {});
void CreateTable_jxc_tm(const QString& suffix = {});
void CreateTable_jxc_txm(const QString& suffix = {});
void CreateTable_jxc_tmdy(const QString& suffix = {});
void CreateTable_jxc_role(const QString& suffix = {});
void CreateTable_jxc_mryt(const QString& suffix = {});
void CreateTable_jxc_jbgl(const QString& suffix = {});
void CreateTable_jxc_poshb(const QString& suffix = {});
void CreateTable_jxc_xtcs(const QString& suffix = {});
void CreateTable_jxc_txdisp(const QString& suffix = {});
void CreateTable_jxc_dxdz(const QString& suffix = {});
void CreateTable_jxc_czxf(const QString& suffix = {});
void CreateTable_jxc_postable(const QString& suffix = {});
void CreateTable_jxc_posthsp(const QString& suffix = {});
void CreateTable_jxc_posthd(const QString& suffix = {});
void CreateTable_jxc_hyxssp(const QString& suffix = {});
void CreateTable_jxc_hyxsd(const QString& suffix = {});
void CreateTable_jxc_poskx(const QString& suffix = {});
void CreateTable_jxc_dhd(const QString& suffix = {});
void CreateTable_jxc_dhzp(const QString& suffix = {});
void CreateTable_jxc_crk(const QString& suffix = {});
void CreateTable_jxc_rjd(const QString& suffix = {});
void CreateTable_jxc_rjsp(const QString& suffix = {});
void CreateTable_jxc_sptjtmp(const QString& suffix = {});
void CreateTable_jxc_sptjb(const QString& suffix = {});
void CreateTable_jxc_tkc(const QString& suffix = {});
void CreateTable_jxc_zpxx(const QString& suffix = {});
void CreateTable_jxc_zpjh(const QString& suffix = {});
void CreateTable_jxc_zsd(const QString& suffix = {});
void CreateTable_jxc_zszp(const QString& suffix = {});
void CreateTable_jxc_ysyfk(const QString& suffix = {});
void CreateTable_jxc_jxchz(const QString& suffix = {});
void CreateTable_jxc_kcpdsp(const QString& suffix = {});
void CreateTable_jxc_bqjl(const QString& suffix = {});
void CreateTable_jxc_rksp(const QString& suffix = {});
void CreateTable_jxc_rkd(const QString& suffix = {});
void CreateTable_jxc_cksp(const QString& suffix = {});
void CreateTable_jxc_ckd(const QString& suffix = {});
void CreateTable_jxc_ysyfk_dj(const QString& suffix = {});
void CreateTable_jxc_fpdjb(const QString& suffix = {});
void CreateTable_jxc_kdd(const QString& suffix = {});
void CreateTable_jxc_kdgs(const QString& suffix = {});
void CreateTable_jxc_goodstm(const QString& suffix = {});
void CreateTable_jxc_goodsdw(const QString& suffix = {});
void CreateTable_jxc_goodsdwtmp(const QString& suffix = {});
void CreateTable_jxc_tempspxf2(const QString& suffix = {});
void CreateTable_jxc_poscs(const QString& suffix = {});
void CreateTable_jxc_hyyh(const QString& suffix = {});
void CreateTable_jxc_hyczzs(const QString& suffix = {});
void CreateTable_jxc_hyxf(const QString& suffix = {});
void CreateTable_jxc_dept(const QString& suffix = {});
void CreateTable_jxc_sms(const QString& suffix = {});
void CreateTable_jxc_smshy(const QString& suffix = {});
void CreateTable_jxc_smscs(const QString& suffix = {});
void CreateTable_jxc_khjh(const QString& suffix = {});
void CreateTable_jxc_khjhsp(const QString& suffix = {});
void CreateTable_jxc_khjhsptmp(const QString& suffix = {});
void CreateTable_jxc_cgsp();
void CreateTable_jxc_cgd();
void CreateTable_jxc_xssp();
void CreateTable_jxc_xsd();
