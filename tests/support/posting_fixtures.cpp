/*
 * Builds the rows a posting test needs and reads back what the postings left. The add functions
 * write master data, stocktakes and single ledger rows straight to their tables; the save
 * functions write a document still pending, and the post functions save it and then run the
 * program's own check on it. goodsRow, num, text and the dumps read the result, and triggers make
 * a statement fail or record updates. Everything goes through the shared connection and the
 * program's globals, several of which PostingTest::SetUp sets.
 */
#include "support/posting_fixtures.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/check_sequence.h"
#include "posting/doc_kinds.h"
#include "posting/goods_ledger.h"
#include "posting/payment_posting.h"
#include "posting/posting_rows.h"

#include <QDateTime>
#include <QPair>

namespace fx {

namespace {

using Value = QPair<QString, QVariant>;
using Values = RowValues;

}  // namespace

// g_kc starts at 0, so stock has to come from later steps of the test. avgCost goes into g_pjjj,
// which addGoodsRow copies into its rows and fullReplay opens with when the first ledger row holds
// no average.
void addGoods(const QString& code, const QString& name, double avgCost) {
    InsertRow(QStringLiteral("jxc_goods"), {{"g_sn", code},
                                            {"g_name", name.isEmpty() ? QStringLiteral("商品") + code : name},
                                            {"g_jm", code},
                                            {"dw_name", QStringLiteral("个")},
                                            {"gg_name", ""},
                                            {"color_name", ""},
                                            {"g_pjjj", avgCost},
                                            {"g_kc", 0},
                                            {"g_cgpl", 0},
                                            {"g_xspl", 0},
                                            {"g_jy", 0},
                                            {"g_sptm", code},
                                            {"g_scjj", 0}});
}

// An empty name is made up from the code: 01 becomes 仓库01. The other master data functions do the
// same with their own word.
void addWarehouse(const QString& code, const QString& name) {
    InsertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", code},
                                           {"ck_name", name.isEmpty() ? QStringLiteral("仓库") + code : name},
                                           {"ck_asn", ""},
                                           {"ck_default", 0}});
}

// ghs_lwje starts at 0, so whatever a test reads there later came from its own steps.
void addSupplier(const QString& code, const QString& name) {
    InsertRow(QStringLiteral("jxc_ghsxx"),
              {{"ghs_sn", code},
               {"ghs_name", name.isEmpty() ? QStringLiteral("供货商") + code : name},
               {"ghs_lwje", 0},
               {"ghs_default", 0},
               {"ghs_forbid", 0},
               {"ck_sn", "-1"}});
}

void addCustomer(const QString& code, const QString& name) {
    InsertRow(QStringLiteral("jxc_khxx"), {{"kh_sn", code},
                                           {"kh_name", name.isEmpty() ? QStringLiteral("客户") + code : name},
                                           {"kh_lwje", 0},
                                           {"kh_forbid", 0},
                                           {"kt_sn", "1000"},
                                           {"ck_sn", "-1"}});
}

// u_cg, u_xs and u_kc are switched on, the other numbers are 0. Documents name the handler by this
// code in u_sn.
void addHandler(const QString& code, const QString& name) {
    InsertRow(QStringLiteral("jxc_user"), {{"u_sn", code},
                                           {"u_name", name.isEmpty() ? QStringLiteral("员工") + code : name},
                                           {"u_cgpl", 0},
                                           {"u_xspl", 0},
                                           {"u_cg", 1},
                                           {"u_xs", 1},
                                           {"u_kc", 1},
                                           {"u_jy", 0},
                                           {"ck_sn", "-1"}});
}

namespace {

// A pending document as its window saves it: the lines under the number and the operator's
// name, then the header. Returns store their header amounts negative.
QString saveDocument(const QString& prefix, const QString& date, const QVector<Line>& lines,
                     const DocOptions& o) {
    // The kind gives the tables, the key and the column prefixes, so one body writes all four
    // documents; the two flags add what only sales or returns have.
    const DocumentKind& k = DocumentKindOf(prefix);
    const bool sales = prefix == QLatin1String("XS") || prefix == QLatin1String("XT");
    const bool isReturn = prefix == QLatin1String("CT") || prefix == QLatin1String("XT");
    // The date may carry a time: numbering and the cost lookup take its first ten characters,
    // while the header keeps it whole.
    const QString number = o.number.isEmpty() ? GetNewDjh(k.lines, k.key, prefix, date.left(10)) : o.number;
    const QString op = o.operatorName.isEmpty() ? CurOperatorName : o.operatorName;
    const QString p = k.linePrefix;
    for (const Line& l : lines) {
        // Quantity in the goods' main unit: 2 of a unit holding 12 gives 24.
        const double mainQty = l.qty * l.factor;
        // Amounts are left unrounded. Quantity 2 at 10 with 13 percent tax gives net 20, tax 2.6,
        // a taxed price of 11.3 and a line total of 22.6.
        const double net = l.qty * l.price;
        const double tax = net * l.taxRate / 100;
        Values v{{k.key, number},
                 {"g_sn", l.goods},
                 {p + "dj", l.price},
                 {p + "sl", l.qty},
                 {p + "zsl", mainQty},
                 {p + "je", net},
                 {p + "tax", l.taxRate},
                 {p + "taxdj", l.price * (1 + l.taxRate / 100)},
                 {p + "taxje", tax},
                 {p + "zje", net + tax},
                 {p + "dzl", 1},
                 {p + "bz", ""},
                 {"id2", 0},
                 {"dw_name", QStringLiteral("个")},
                 {"g_sptm", l.goods},
                 {"a_name", op},
                 {"t_ph", ""},
                 {"t_scrq", l.batchDate.isEmpty() ? date.left(10) : l.batchDate}};
        // inStock decides whether the line counts as received: its whole quantity or none. A
        // sale's ls_cksl follows the same rule.
        if (prefix == QLatin1String("CJ"))
            v << Value{"jh_rksl", o.inStock ? l.qty : 0} << Value{"jh_qxsl", 0};
        if (sales) {
            // The line editor proposes the goods' cost at the date, per line unit.
            const double cost = GetAvgCost(l.goods, o.warehouse, date.left(10)) * l.factor;
            // The cost is stored per line unit and for the whole line: an average of 5 with factor
            // 12 and quantity 2 gives 60 and 120.
            v << Value{"g_zhxs", l.factor} << Value{p + "lsj", l.price} << Value{p + "cbj", cost}
              << Value{p + "zcb", cost * l.qty};
        }
        if (prefix == QLatin1String("XS"))
            v << Value{"ls_cksl", o.inStock ? l.qty : 0} << Value{"ls_qxsl", 0} << Value{"ls_zhje", 0}
              << Value{"t_zp", ""} << Value{"ghs_sn", ""};
        InsertRow(k.lines, v);
    }

    double total = 0;
    for (const Line& l : lines) total += l.qty * l.price * (1 + l.taxRate / 100);
    // A negative paid means paid in full; 0 is a real amount, with nothing paid.
    const double paid = o.paid < 0 ? total : o.paid;
    // Only the header of a return turns negative: a total of 22.6 is stored as -22.6, while its
    // lines keep the sign they were given.
    const double sign = isReturn ? -1 : 1;
    const QString h = k.headerPrefix;
    const QString party = o.party.isEmpty() ? (sales ? kCustomer : kSupplier) : o.party;
    // Status 0 and an empty checker make the document pending until checked() posts it. A return
    // gets settlement 1 whatever the options say.
    Values v{{k.key, number},
             {sales ? "kh_sn" : "ghs_sn", party},
             {"ck_sn", o.warehouse},
             {k.dateColumn, date},
             {h + "yfje", sign * total},
             {h + "sfje", sign * paid},
             {h + "hkje", 0},
             {"u_sn", o.handler},
             {h + "note", o.note},
             {"a_name", op},
             {k.statusColumn, 0},
             {k.checkerColumn, ""},
             {k.checkDateColumn, ""},
             {h + "jsfs", isReturn ? 1 : o.settlement},
             {h + "kmmc", o.account},
             {h + "fpno", ""},
             {h + "fpje", 0}};
    if (isReturn) v << Value{"th_qk", 0};
    // The purchase header repeats the inStock choice as j_qk, so it agrees with the received
    // quantity of the lines.
    if (prefix == QLatin1String("CJ"))
        v << Value{"j_sn2", ""} << Value{"j_yhje", 0} << Value{"j_yf", 0} << Value{"j_bzf", 0}
          << Value{"j_yffs", ""} << Value{"j_th", 0} << Value{"j_qk", o.inStock ? 1 : 0}
          << Value{"ht_sn", ""};
    if (prefix == QLatin1String("XS"))
        v << Value{"gl_djh2", ""} << Value{"ls_yhje", 0} << Value{"ls_yf", 0} << Value{"ls_bzf", 0}
          << Value{"ls_yffs", ""} << Value{"ls_dhbz", 0};
    if (sales) v << Value{"hy_sn", ""};
    InsertRow(k.header, v);
    return number;
}

// Hands the number back so that a post function can save, check and return in one expression.
// CheckDocument gets nothing but the number, so lines and header must be in the tables by then.
QString checked(const QString& number) {
    CheckDocument(number);
    return number;
}

}  // namespace

// The prefix is all that sets the four save functions apart: in saveDocument it picks the tables,
// the party's side, the sign and the extra columns.
QString savePurchase(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return saveDocument(QStringLiteral("CJ"), date, lines, options);
}

QString savePurchaseReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return saveDocument(QStringLiteral("CT"), date, lines, options);
}

// The cost of each line is looked up while saving, so purchases meant to set it have to be posted
// before this is called.
QString saveSale(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return saveDocument(QStringLiteral("XS"), date, lines, options);
}

// The cost comes from the average at the return's own date, as for a sale, not from the sale it
// gives back.
QString saveSalesReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return saveDocument(QStringLiteral("XT"), date, lines, options);
}

// A test that has to alter a document before it is posted calls the save function instead and
// checks the number itself.
QString postPurchase(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(savePurchase(date, lines, options));
}

QString postPurchaseReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(savePurchaseReturn(date, lines, options));
}

QString postSale(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(saveSale(date, lines, options));
}

QString postSalesReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(saveSalesReturn(date, lines, options));
}

namespace {

// Writes one row to jxc_ysyfk_dj, with no lines, and k_check 0 leaves it pending. The amount keeps
// the sign given for both kinds; k_type, k_djlx and the default party tell them apart. Any prefix
// but SK is written as a payment.
QString saveRegistration(const QString& prefix, const QString& date, double amount, const DocOptions& o) {
    const bool collection = prefix == QLatin1String("SK");
    const QString number = o.number.isEmpty() ? GetNewDjh(QStringLiteral("jxc_ysyfk"),
                                                          QStringLiteral("gl_djh"), prefix, date.left(10))
                                              : o.number;
    InsertRow(QStringLiteral("jxc_ysyfk_dj"),
              {{"gl_djh", number},
               {"k_rq", date},
               {"k_fkfs", o.account},
               {"k_yfje", 0},
               {"k_sfje", amount},
               {"k_qcje", 0},
               {"k_yhje", 0},
               {"k_ljje", 0},
               {"k_flag", -1},
               {"k_type", collection ? "kh" : "ghs"},
               {"k_djlx", prefix},
               {"k_djtxt", collection ? QStringLiteral("收款") : QStringLiteral("付款")},
               {"gl_djh2", ""},
               {"k_note", o.note},
               {"k_check", 0},
               {"k_checker", ""},
               {"k_chkrq", ""},
               {"u_sn", o.handler},
               {"a_name", o.operatorName.isEmpty() ? CurOperatorName : o.operatorName},
               {"k_ghskh", o.party.isEmpty() ? (collection ? kCustomer : kSupplier) : o.party}});
    return number;
}

}  // namespace

QString saveCollection(const QString& date, double amount, const DocOptions& options) {
    return saveRegistration(QStringLiteral("SK"), date, amount, options);
}

QString savePayment(const QString& date, double amount, const DocOptions& options) {
    return saveRegistration(QStringLiteral("FK"), date, amount, options);
}

// Registrations are posted by CheckSk or CheckFk, not by the CheckDocument that the goods
// documents go through.
QString postCollection(const QString& date, double amount, const DocOptions& options) {
    const QString number = saveCollection(date, amount, options);
    CheckSk(number);
    return number;
}

QString postPayment(const QString& date, double amount, const DocOptions& options) {
    const QString number = savePayment(date, amount, options);
    CheckFk(number);
    return number;
}

// Writes the stocktake's rows without posting anything: isChecked only sets the status and the
// checker, and the goods ledger is not touched. Both quantities of each line are 0, and an empty
// goods list gives a header alone.
QString addStocktake(const QString& date, const QStringList& goods, bool isChecked,
                     const QString& warehouse) {
    const QString number = GetNewDjh(QStringLiteral("jxc_kcpdsp"), QStringLiteral("gl_djh"),
                                     QStringLiteral("PD"), date.left(10));
    for (const QString& g : goods)
        InsertRow(QStringLiteral("jxc_kcpdsp"),
                  {{"gl_djh", number}, {"g_sn", g}, {"pd_sl", 0}, {"kc_sl", 0}});
    InsertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", number},
                                           {"pd_rq", date},
                                           {"pd_note", ""},
                                           {"pd_status", isChecked ? 1 : 0},
                                           {"pd_checker", isChecked ? CurOperatorName : QString()},
                                           {"pd_chkrq", ""},
                                           {"ck_sn", warehouse}});
    return number;
}

// Puts one row into the goods ledger without the posting code, as input for the recalculation. The
// quantities and values before and after the row are written as 0 and mean nothing until that has
// run. 10 at 2.5 gives 25 in both amount columns. When the row is the first of its goods and
// warehouse, fullReplay opens with the average copied here.
qint64 addGoodsRow(const QString& flag, const QString& date, const QString& goods, double qty, double price,
                   const QString& warehouse, const QString& number) {
    // The posting copies the goods' average into the row; the walk replaces it.
    const QVariant avg = Db().scalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?1"), {goods});
    return InsertRow(QStringLiteral("jxc_goodslist"), {{"gl_flag", flag},
                                                       {"gl_djh", number},
                                                       {"gl_kdrq", date},
                                                       {"g_sn", goods},
                                                       {"gl_sl", qty},
                                                       {"gl_dj", price},
                                                       {"gl_zje", qty * price},
                                                       {"gl_je", qty * price},
                                                       {"gl_sqsl", 0},
                                                       {"gl_sqje", 0},
                                                       {"gl_kc", 0},
                                                       {"gl_pjjj", avg},
                                                       {"gl_kczje", 0},
                                                       {"ck_sn", warehouse},
                                                       {"gl_fdmc", ""},
                                                       {"gl_checker", CurOperatorName},
                                                       {"t_scrq", date.left(10)},
                                                       {"t_ph", ""}});
}

// The amounts go in just as given, with no sign or sum worked out, and k_ljje is left at 0 for the
// code under test to fill.
qint64 addPartyRow(const QString& party, const QString& type, const QString& date, double due, double paid,
                   double opening, const QString& number) {
    return InsertRow(QStringLiteral("jxc_ysyfk"), {{"k_type", type},
                                                   {"k_ghskh", party},
                                                   {"k_rq", date},
                                                   {"gl_djh", number},
                                                   {"k_yfje", due},
                                                   {"k_sfje", paid},
                                                   {"k_qcje", opening},
                                                   {"k_yhje", 0},
                                                   {"k_ljje", 0},
                                                   {"k_flag", 1},
                                                   {"a_name", CurOperatorName}});
}

// The row's type is 进款 even for a negative amount. The check mark is stored as the text 1 or 0,
// while addInvoiceRow stores a number.
qint64 addCashRow(const QString& account, const QString& date, double amount, bool isChecked,
                  const QString& number) {
    return InsertRow(QStringLiteral("jxc_xjyh"), {{"xj_kmmc", account},
                                                  {"xj_rq", date},
                                                  {"gl_djh", number},
                                                  {"xj_dlx", QStringLiteral("进款")},
                                                  {"xj_je", amount},
                                                  {"xj_ljje", 0},
                                                  {"xj_chk", isChecked ? "1" : "0"},
                                                  {"a_name", CurOperatorName}});
}

qint64 addInvoiceRow(const QString& party, const QString& type, const QString& date, double due,
                     double invoiced, bool isChecked, const QString& number) {
    return InsertRow(QStringLiteral("jxc_fpdjb"), {{"fp_type", type},
                                                   {"fp_ghskh", party},
                                                   {"fp_rq", date},
                                                   {"gl_djh", number},
                                                   {"fp_yfje", due},
                                                   {"fp_kpje", invoiced},
                                                   {"fp_sfje", 0},
                                                   {"fp_qcje", 0},
                                                   {"fp_ljje", 0},
                                                   {"fp_flag", 1},
                                                   {"fp_check", isChecked ? 1 : 0},
                                                   {"a_name", CurOperatorName}});
}

// Reads the five figures that replayDifferences compares. An id with no row gives back a GoodsRow
// just as constructed, so a wrong id raises no error here.
GoodsRow goodsRow(qint64 id) {
    db::Statement st(Db(), QStringLiteral("select gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from jxc_goodslist "
                                          "where id=?1"));
    st.bind(1, id);
    GoodsRow r;
    if (st.step()) {
        r.beforeQty = st.value(0).toDouble();
        r.beforeValue = st.value(1).toDouble();
        r.avg = st.value(2).toDouble();
        r.qty = st.value(3).toDouble();
        r.value = st.value(4).toDouble();
    }
    return r;
}

// Copies every table as text, keyed by table, row id and column, for diffDumps to compare. Each
// table must have an id column.
Dump dumpTables() {
    Dump dump;
    for (const QString& table : Db().tables()) {
        TableDump& rows = dump[table];
        // The id is selected ahead of the row to be the key at column 0; the loop below starts at
        // 1 and so still covers all the row's own columns.
        db::Statement st(Db(), QStringLiteral("select id,* from [%1] order by id").arg(table));
        while (st.step()) {
            RowDump row;
            for (int i = 1; i < st.columnCount(); ++i) {
                const QVariant v = st.value(i);
                QString text;
                // The prefix keeps types apart: integer 1, real 1 and text 1 become i:1, r:1 and
                // t:1, and a null differs from the text NULL, which is t:NULL. Seventeen digits
                // tell any two different doubles apart, so 0.1+0.2 and 0.3 do not match.
                if (v.isNull())
                    text = QStringLiteral("NULL");
                else if (v.typeId() == QMetaType::Double)
                    text = QStringLiteral("r:") + QString::number(v.toDouble(), 'g', 17);
                else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    text = QStringLiteral("i:") + v.toString();
                else
                    text = QStringLiteral("t:") + v.toString();
                row.insert(st.columnName(i), text);
            }
            rows.insert(st.value(0).toLongLong(), row);
        }
    }
    return dump;
}

// Lists a lost row as -table#id, a new one as +table#id and a changed column with its old and new
// text, such as "jxc_goods#3 g_kc: r:0 -> r:10". Equal dumps give an empty list.
QStringList diffDumps(const Dump& before, const Dump& after) {
    QStringList out;
    QStringList tables = before.keys() + after.keys();
    tables.removeDuplicates();
    tables.sort();
    for (const QString& table : tables) {
        // A table found in one dump only is compared with an empty one, so all its rows show as
        // lost or new.
        const TableDump a = before.value(table);
        const TableDump b = after.value(table);
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (!b.contains(it.key())) {
                out << QStringLiteral("-%1#%2").arg(table).arg(it.key());
                continue;
            }
            const RowDump& other = b[it.key()];
            // Goes by the columns of the earlier row; a column that only the later row has is not
            // listed.
            for (auto c = it->cbegin(); c != it->cend(); ++c)
                if (other.value(c.key()) != c.value())
                    out << QStringLiteral("%1#%2 %3: %4 -> %5")
                               .arg(table)
                               .arg(it.key())
                               .arg(c.key(), c.value(), other.value(c.key()));
        }
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            if (!a.contains(it.key())) out << QStringLiteral("+%1#%2").arg(table).arg(it.key());
    }
    return out;
}

// A null reads as 0, so the result cannot tell it from a stored zero.
double num(const QString& sql, const QVariantList& params) {
    return Db().scalar(sql, params).toDouble();
}

QString text(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalar(sql, params));
}


// Makes the named event fail on each row of the table, to test what a posting leaves when it
// breaks off midway. A statement that touches no row does not fail. The names go into the SQL as
// they are, so they must be plain identifiers.
void injectFailure(const QString& name, const QString& table, const QString& event) {
    if (Db().isServer()) {
        // The server's trigger needs a function, shared by all injected failures; creating or
        // replacing it lets this run more than once.
        Db().exec(QStringLiteral("create or replace function jxc_test_fail() returns trigger language plpgsql as "
                                 "$$ begin raise exception 'injected'; end $$"),
                  {});
        Db().exec(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function jxc_test_fail()")
                      .arg(name, event, table),
                  {});
        return;
    }
    // A temp trigger belongs to this connection and ends with it; main names the real table, as
    // the trigger itself lives in the temp schema.
    Db().exec(QStringLiteral("create temp trigger %1 before %2 on main.%3 begin select raise(abort,'injected'); end")
                  .arg(name, event, table));
}

void removeFailure(const QString& name, const QString& table) {
    // The server knows a trigger by its table too. The shared function stays behind for the next
    // injection.
    if (Db().isServer())
        Db().exec(QStringLiteral("drop trigger %1 on %2").arg(name, table));
    else
        Db().exec(QStringLiteral("drop trigger %1").arg(name));
}

// Writes the id of each updated row to a temp table named updated, once per update, so a row
// updated twice appears twice. That name and the trigger's are fixed, so a connection can watch
// one table at a time.
void watchUpdates(const QString& table) {
    Db().exec(QStringLiteral("create temp table updated (row_id int)"));
    if (Db().isServer()) {
        Db().exec(QStringLiteral("create or replace function jxc_test_watch() returns trigger language plpgsql as "
                                 "$$ begin insert into updated values (new.id); return new; end $$"),
                  {});
        Db().exec(QStringLiteral("create trigger watch after update on %1 for each row execute function "
                                 "jxc_test_watch()")
                      .arg(table),
                  {});
        return;
    }
    Db().exec(QStringLiteral("create temp trigger watch after update on %1 begin insert into updated values "
                             "(new.id); end")
                  .arg(table));
}

}  // namespace fx

// Sets the globals again for each test, because they outlive a test and an earlier one may have
// changed them.
void PostingTest::SetUp() {
    ProgramFolderTest::SetUp();
    // A clock that stands still makes the dates taken from it the same on every run.
    SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    AmountDecimals = 2;
    QtyDecimals = 2;
    ParamJews = QStringLiteral("2");
    // With this false, fullReplay rounds values to AmountDecimals and does not read ParamJews.
    ParamZjews = QStringLiteral("False");
    ParamCs009 = QStringLiteral("False");
    ParamKc = QStringLiteral("True");
    ParamKp = QStringLiteral("True");
}
