/*
 * Fills the text variables of the document templates. A table built by kinds() describes each
 * document kind: its header statement, which column feeds which variable, and which extras it
 * needs, such as company, partner, amounts in words or the customer's balance.
 * PrepareDocumentPrint checks the kind, loads the template, opens the lines, and then sets the
 * variables either from the saved header row (SetPrintParams) or from values still in the editor
 * (SetEntryPrintParams). Both routes walk the same field list, so a template sees the same
 * variable names before and after saving.
 */
#include "posting/print_variables.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "platform/report/report.h"
#include "posting/balances.h"
#include "posting/print_lines.h"

#include <QHash>
#include <stdexcept>
#include <vector>

namespace {

// Decides which table the partner is read from and whether the variables begin with "ghs" or "kh".
enum class Partner { None, Supplier, Customer };
// khqk and ljqkje: none, the balance around this document, or the latest balance alone.
enum class Balance { None, Document, Latest };

// Pairs a template variable with its source. The entry route uses the variable name alone and
// looks it up in its own map, so a variable added here needs an entry there too, or it prints
// empty before saving.
struct Field {
    const char* variable;
    const char* column;  // of the header statement
};

// Describes how one kind is printed. An empty string in due, status, settlement or title means the
// kind has no such value; the code tests the first character or reads an empty text. A new kind
// also needs a branch in PrintTemplate and a statement for its prefix in print_lines.cpp.
struct KindPrint {
    const char* kind;
    // The key of the line statement. It differs from kind except for "khjh", where both are the
    // same word.
    const char* prefix;
    QString header;  // %1 is the quoted number
    std::vector<Field> fields;
    // The saved route clears the variables only for these kinds. For the others, variables set
    // earlier stay in the report unless they are overwritten.
    bool company = false;  // starts from an empty list with the own company
    Partner partner = Partner::None;
    // Also sets khNote from the customer's record.
    bool customerNote = false;
    // Naming this column switches on both yf and sf, so paid has to be named with it.
    const char* due = "";  // amounts in words (yf, sf)
    const char* paid = "";
    // The sign is turned only for the amounts in words. The balance of a saved return is reckoned
    // with the stored negative amounts.
    bool negated = false;  // a customer return stores its amounts negative
    Balance balance = Balance::None;
    // Used with Balance::Document: "0" means the balance does not contain the document yet, "1"
    // that it does.
    const char* status = "";
    // Used with Balance::Document: only the value "1" lets the document move the printed balance.
    const char* settlement = "";
    bool transferValue = false;  // yf: the lines at the goods' sale prices
    const char* title = "";
    // False for splits and bundles, whose goods, cost and quantity variables have no counterpart
    // in the entry values.
    bool entry = true;  // may be printed from the entry values
};

const std::vector<Field> kPurchaseFields{{"ckName", "ck_name"},    {"jhDate", "j_jhrq"}, {"uName", "u_name"},
                                         {"Kmmc", "j_kmmc"},       {"Note", "j_note"},   {"gldjh2", "j_sn2"},
                                         {"yunfei", "j_yf"},       {"baozfei", "j_bzf"}, {"fpno", "j_fpno"},
                                         {"checker", "j_checker"}, {"chkrq", "j_chkrq"}, {"xxyh", "j_yhje"},
                                         {"xxyf", "j_yfje"},       {"xxsf", "j_sfje"}};
const std::vector<Field> kSaleFields{{"ckName", "ck_name"},     {"jhDate", "ls_xsrq"}, {"uName", "u_name"},
                                     {"Kmmc", "ls_kmmc"},       {"Note", "ls_note"},   {"gldjh2", "gl_djh2"},
                                     {"yunfei", "ls_yf"},       {"baozfei", "ls_bzf"}, {"fpno", "ls_fpno"},
                                     {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyh", "ls_yhje"},
                                     {"xxyf", "ls_yfje"},       {"xxsf", "ls_sfje"}};
// Has no jhDate, because the purchase return keeps its date in th_thrq and the sales return in
// th_xsrq. Each kind adds its own through with().
const std::vector<Field> kReturnFields{{"ckName", "ck_name"},     {"uName", "u_name"},
                                       {"Kmmc", "th_kmmc"},       {"Note", "th_note"},
                                       {"checker", "th_checker"}, {"chkrq", "th_chkrq"}};

// Takes the list by value, so the shared constant passed in is not changed.
std::vector<Field> with(std::vector<Field> fields, std::initializer_list<Field> more) {
    fields.insert(fields.end(), more);
    return fields;
}

// A partner document's header with the names of its warehouse and handler.
QString documentHeader(const char* table, const char* key) {
    // The third argument is the text "%1" itself, which leaves a placeholder for the document
    // number: for jxc_jhd and j_sn the statement ends in "a.j_sn=%1". The three values must go in
    // with one arg call, since chained calls would replace the placeholder again. The joins are
    // inner ones, so a header whose warehouse or handler row is gone yields no row, and its
    // variables print empty.
    return QStringLiteral(
               "select a.*,b.ck_name,c.u_name from %1 a,jxc_ckxx b,jxc_user c "
               "where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.%2=%3")
        .arg(QLatin1String(table), QLatin1String(key), QStringLiteral("%1"));
}

// A split or a bundle: the goods split up or made, from the header.
std::vector<Field> splitFields(const char* date, const char* cost, const char* qty, const char* note) {
    // Splits and bundles share the cf… variable names, so their templates can use the same ones.
    // zje is not a stored column but is computed in both header statements as cost times quantity:
    // 12.5 times 4 gives 50.
    return {{"ckName", "ck_name"}, {"jhDate", date},      {"uName", "u_name"},
            {"aName", "a_name"},   {"gName", "g_name"},   {"gSn", "g_sn"},
            {"dwName", "dw_name"}, {"ggName", "gg_name"}, {"colorName", "color_name"},
            {"tScrq", "t_scrq"},   {"cfCbj", cost},       {"cfSl", qty},
            {"cfZje", "zje"},      {"cfNote", note}};
}

// The table is built on the first call and kept for the life of the program, so the pointers that
// findKind returns stay valid.
const std::vector<KindPrint>& kinds() {
    static const std::vector<KindPrint> v = [] {
        // Loss and surplus headers rename their own date and note columns to rq and dnote, which
        // lets both kinds use this one list.
        const std::vector<Field> lossFields{{"ckName", "ck_name"},
                                            {"jhDate", "rq"},
                                            {"uName", "u_name"},
                                            {"aName", "a_name"},
                                            {"dNote", "dnote"}};
        return std::vector<KindPrint>{
            {.kind = "cgjh",
             .prefix = "CJ",
             .header = documentHeader("jxc_jhd", "j_sn"),
             .fields = kPurchaseFields,
             .company = true,
             .partner = Partner::Supplier,
             .due = "j_yfje",
             .paid = "j_sfje"},
            {.kind = "cgth",
             .prefix = "CT",
             .header = documentHeader("jxc_thd", "gl_djh"),
             .fields = with(kReturnFields, {{"jhDate", "th_thrq"}}),
             .company = true,
             .partner = Partner::Supplier,
             .due = "th_yfje",
             .paid = "th_sfje"},
            {.kind = "spxs",
             .prefix = "XS",
             .header = documentHeader("jxc_lsxsd", "gl_djh"),
             .fields = kSaleFields,
             .company = true,
             .partner = Partner::Customer,
             .customerNote = true,
             .due = "ls_yfje",
             .paid = "ls_sfje",
             .balance = Balance::Document,
             .status = "ls_status",
             .settlement = "ls_jsfs"},
            {.kind = "xsth",
             .prefix = "XT",
             .header = documentHeader("jxc_xsthd", "gl_djh"),
             .fields = with(kReturnFields, {{"jhDate", "th_xsrq"}}),
             .company = true,
             .partner = Partner::Customer,
             .due = "th_yfje",
             .paid = "th_sfje",
             .negated = true,
             .balance = Balance::Document,
             .status = "th_status",
             .settlement = "th_jsfs"},
            {.kind = "kcdb",
             .prefix = "DB",
             .header = "select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.* from jxc_kcdbd a,jxc_ckxx b,"
                       "jxc_ckxx c,jxc_user d where a.ck_out=b.ck_sn and a.ck_in=c.ck_sn and a.u_sn=d.u_sn "
                       "and a.gl_djh=%1",
             .fields = {{"jhDate", "db_dbrq"},
                        {"uName", "u_name"},
                        {"Note", "db_note"},
                        {"ckOut", "dcck"},
                        {"ckIn", "drck"}},
             .transferValue = true},
            {.kind = "cgd",
             .prefix = "CD",
             .header = documentHeader("jxc_cgd", "gl_djh"),
             .fields = {{"ckName", "ck_name"},
                        {"jhDate", "j_jhrq"},
                        {"uName", "u_name"},
                        {"Kmmc", "j_kmmc"},
                        {"Note", "j_note"},
                        {"checker", "j_checker"},
                        {"chkrq", "j_chkrq"},
                        {"xxyf", "j_yfje"},
                        {"xxsf", "j_sfje"}},
             .company = true,
             .partner = Partner::Supplier,
             .due = "j_yfje",
             .paid = "j_sfje"},
            {.kind = "spdd",
             .prefix = "XD",
             .header = documentHeader("jxc_xsd", "gl_djh"),
             .fields = {{"ckName", "ck_name"},
                        {"jhDate", "ls_xsrq"},
                        {"uName", "u_name"},
                        {"Kmmc", "ls_kmmc"},
                        {"Note", "ls_note"},
                        {"checker", "ls_checker"},
                        {"chkrq", "ls_chkrq"},
                        {"xxyf", "ls_yfje"},
                        {"xxsf", "ls_sfje"}},
             .company = true,
             .partner = Partner::Customer,
             .customerNote = true,
             .due = "ls_yfje",
             .paid = "ls_sfje",
             .balance = Balance::Latest},
            {.kind = "spcf",
             .prefix = "CF",
             .header = "select a.*,b.g_name,b.g_jm,c.ck_name,b.dw_name,b.gg_name,b.color_name,"
                       "a.cf_cbj*a.cf_sl as zje,d.u_name,b.g_sccs from jxc_cfd a,jxc_goods b,jxc_ckxx c,"
                       "jxc_user d where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=%1 "
                       "order by a.id desc",
             .fields = splitFields("cf_cfrq", "cf_cbj", "cf_sl", "cf_note"),
             .entry = false},
            {.kind = "spkb",
             .prefix = "KB",
             .header = "select a.*,b.g_name,b.g_jm,c.ck_name,b.dw_name,b.gg_name,b.color_name,"
                       "a.kb_cbj*a.kb_sl as zje,d.u_name,b.g_sccs from jxc_kbd a,jxc_goods b,jxc_ckxx c,"
                       "jxc_user d where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=%1 "
                       "order by a.id desc",
             .fields = splitFields("kb_kbrq", "kb_cbj", "kb_sl", "kb_note"),
             .entry = false},
            {.kind = "spbs",
             .prefix = "BS",
             .header = "select a.bs_bsrq as rq,a.bs_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_bsd a,"
                       "jxc_ckxx b,jxc_user c where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.gl_djh=%1",
             .fields = lossFields,
             .title = "商品报损单"},
            {.kind = "spby",
             .prefix = "BY",
             .header = "select a.by_byrq as rq,a.by_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_byd a,"
                       "jxc_ckxx b,jxc_user c where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.gl_djh=%1",
             .fields = lossFields,
             .title = "商品报溢单"},
            {.kind = "kcpd",
             .prefix = "PD",
             .header = "select * from jxc_kcpd where gl_djh=%1",
             .fields = {{"jhDate", "pd_rq"}, {"Note", "pd_note"}}},
            {.kind = "khjh",
             .prefix = "khjh",
             .header =
                 "select a.*,b.ck_name as ckname,c.u_name,d.* from jxc_khjh a,jxc_ckxx b,jxc_user c,"
                 "jxc_khxx d where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.kh_sn=d.kh_sn and a.gl_djh=%1",
             .fields = {{"ckName", "ckname"}, {"jhDate", "jh_rq"}, {"uName", "u_name"}, {"Note", "jh_note"}},
             .company = true,
             .partner = Partner::Customer},
        };
    }();
    return v;
}

// Compares exactly, including case, and returns null for an unknown kind; callers must test for
// that.
const KindPrint* findKind(const QString& kind) {
    for (const KindPrint& k : kinds())
        if (kind == QLatin1String(k.kind)) return &k;
    return nullptr;
}

// The titles hold Chinese characters, so they have to be read as UTF-8 and not as Latin-1.
QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

// The first row of a statement as texts by lower-case column name (the first of equal
// names wins); empty when there is no row.
class Row {
public:
    // The values are copied out, so the query is finished with when the constructor ends.
    explicit Row(const QString& sql) {
        db::Query q(&Db());
        q.Open(sql);
        if (q.IsEmpty()) return;
        for (int c = 0; c < q.FieldCount(); ++c) {
            const QString name = q.FieldName(c).toLower();
            // Keeping the first of equal names makes the column order of a header statement
            // significant. The loan header selects a.* before the customer's d.*, so the
            // document's own values win where both tables have a column.
            if (!values_.contains(name)) values_.insert(name, q.Fields(c).AsString());
        }
    }
    // A column that the statement does not deliver reads as an empty text and raises no error, so
    // a misspelt name in the kind table shows up only as a blank on the print.
    QString operator[](const char* column) const {
        return values_.value(QString::fromUtf8(column).toLower());
    }

private:
    QHash<QString, QString> values_;
};

// Gives MoneyToCapital a number to convert when the header has no row or the column is empty.
QString orZero(const QString& v) {
    return v.isEmpty() ? QStringLiteral("0") : v;
}

void setCompany(report::Report& r) {
    r.SetTextVariable(QStringLiteral("comName"), CompanyName);
    r.SetTextVariable(QStringLiteral("comTele"), CompanyTele);
    r.SetTextVariable(QStringLiteral("comAddress"), CompanyAddress);
}

// Reads the partner's current master record, so a saved document prints today's contact, telephone
// and address. shownName is null for a saved document; the entry route passes the name shown in
// the editor, and that one is printed instead of the stored name. An unknown code leaves the
// looked-up variables empty.
void setPartner(report::Report& r, const KindPrint& k, const QString& code, const QString* shownName) {
    if (k.partner == Partner::None) return;
    const bool supplier = k.partner == Partner::Supplier;
    const QString table = supplier ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    const QString key = supplier ? QStringLiteral("ghs_sn") : QStringLiteral("kh_sn");
    const Row p(QStringLiteral("select * from %1 where %2=%3").arg(table, key, SqlQuote(code)));
    const char* const v = supplier ? "ghs" : "kh";
    const char* const c = supplier ? "ghs_" : "kh_";
    // Joins prefix and suffix on both sides: for a customer, "Tele" and "tele" set khTele from
    // kh_tele; for a supplier, ghsTele from ghs_tele.
    auto set = [&](const char* variable, const char* column) {
        r.SetTextVariable(QString::fromLatin1(v) + QString::fromLatin1(variable),
                          p[(QByteArray(c) + column).constData()]);
    };
    if (shownName)
        r.SetTextVariable(QString::fromLatin1(v) + QStringLiteral("Name"), shownName->trimmed());
    else
        set("Name", "name");
    set("Lxr", "lxr");
    set("Tele", "tele");
    set("Address", "address");
    if (k.customerNote) set("Note", "note");
}

// Loans and returns of loaned goods share one kind, so only the number tells them apart: one
// starting with "HH" is titled as a return, other numbers as a loan.
void setLoanName(report::Report& r, const KindPrint& k, const QString& number) {
    if (QLatin1String(k.kind) != QLatin1String("khjh")) return;
    r.SetTextVariable(QStringLiteral("djName"), number.startsWith(QLatin1String("HH"))
                                                    ? QStringLiteral("还货")
                                                    : QStringLiteral("借货"));
}

// Values reach the templates in their plain shortest form (500, 1234.5): a template formats
// them where it wants decimals.
void setBalance(report::Report& r, const QString& before, const QString& after) {
    // khqk is the balance before the document and ljqkje the balance after it. Passing the same
    // value twice prints a balance the document does not move.
    r.SetTextVariable(QStringLiteral("khqk"), before);
    r.SetTextVariable(QStringLiteral("ljqkje"), after);
}

}  // namespace

bool IsPrintKind(const QString& kind) {
    return findKind(kind) != nullptr;
}

// The empty result for an unknown kind is what PrepareDocumentPrint tests before it does any work.
QString PrintLinePrefix(const QString& kind) {
    const KindPrint* k = findKind(kind);
    return k ? utf8(k->prefix) : QString();
}

// Returns a bare file name that the caller turns into a path. Where a right decides, the name with
// a 2 is the template for operators without that right. Purchases, sales, sales returns and
// transfers take a configured name instead, and an unknown kind gives an empty one.
QString PrintTemplate(const QString& kind) {
    auto pick = [](bool right, const char* full, const char* restricted) {
        return QString::fromLatin1(right ? full : restricted);
    };
    if (kind == QLatin1String("cgjh")) return PurchaseTemplate;
    if (kind == QLatin1String("cgth")) return pick(RightShowCost, "cgth.fr3", "cgth2.fr3");
    if (kind == QLatin1String("spxs")) return SalesTemplate;
    if (kind == QLatin1String("xsth")) return SalesReturnTemplate;
    if (kind == QLatin1String("kcdb")) return TransferTemplate;
    if (kind == QLatin1String("cgd")) return pick(RightShowCost, "cgd.fr3", "cgd2.fr3");
    if (kind == QLatin1String("spdd")) return pick(RightShowSalePrice, "xsd.fr3", "xsd2.fr3");
    if (kind == QLatin1String("spcf")) return pick(RightShowCost, "cfd.fr3", "cfd2.fr3");
    if (kind == QLatin1String("spkb")) return pick(RightShowCost, "kbd.fr3", "kbd2.fr3");
    if (kind == QLatin1String("spbs") || kind == QLatin1String("spby"))
        return pick(RightShowCost, "bsby.fr3", "bsby2.fr3");
    if (kind == QLatin1String("kcpd")) return QStringLiteral("kcpdd.fr3");
    if (kind == QLatin1String("khjh")) return QStringLiteral("khjh.fr3");
    return {};
}

// Prints from what is stored under the number. An unknown kind is ignored without an error, unlike
// in SetEntryPrintParams.
void SetPrintParams(report::Report& report, const QString& number, const QString& kind) {
    const KindPrint* k = findKind(kind);
    if (!k) return;
    if (k->company) {
        // Has to come before the other assignments, as it would wipe them out.
        report.ClearVariables();
        setCompany(report);
    }
    const Row head(k->header.arg(SqlQuote(number)));
    for (const Field& f : k->fields) report.SetTextVariable(utf8(f.variable), head[f.column]);
    if (*k->title) report.SetTextVariable(QStringLiteral("title"), utf8(k->title));
    setLoanName(report, *k, number);

    // For kinds without a partner the value read here goes unused, because setPartner returns at
    // once and they have no balance.
    const QString partner = head[k->partner == Partner::Supplier ? "ghs_sn" : "kh_sn"];
    setPartner(report, *k, partner, nullptr);

    if (*k->due) {
        QString due = orZero(head[k->due]);
        QString paid = orZero(head[k->paid]);
        // A return stored as -120.5 becomes 120.5, so the words show a positive amount.
        if (k->negated) {
            due = db::FormatReal(-due.toDouble());
            paid = db::FormatReal(-paid.toDouble());
        }
        report.SetTextVariable(QStringLiteral("yf"), MoneyToCapital(due));
        report.SetTextVariable(QStringLiteral("sf"), MoneyToCapital(paid));
    }
    // Values the transfer at the goods' sale price as it is now: 3 pieces at 10 and 2 at 5 make
    // 40. The sum over no lines is null in SQL, which is why orZero follows. Kinds with this flag
    // name no due column, so yf is set only once.
    if (k->transferValue) {
        const QString value = db::ValueToText(
            Db().scalar(QStringLiteral("select sum(a.db_sl*b.g_sj) as zje from jxc_dbsp a,jxc_goods b "
                                       "where a.g_sn=b.g_sn and a.gl_djh=?1"),
                        {number}));
        report.SetTextVariable(QStringLiteral("yf"), MoneyToCapital(orZero(value)));
    }

    if (k->balance == Balance::None) return;
    // The customer's balance now, whatever the document's date.
    const QString b = GetLastLedgerBalance(partner, QStringLiteral("kh"));
    // An order prints the same balance in both variables, since its own amounts are not reckoned
    // in.
    if (k->balance == Balance::Latest) return setBalance(report, b, b);
    // Read again from the header with the stored sign, so one formula serves sales and returns:
    // with a balance of 500, an unchecked sale of 300 with 100 paid leads to 700, and an unchecked
    // return stored as -80 with nothing paid leads to 420.
    const double due = head[k->due].toDouble();
    const double paid = head[k->paid].toDouble();
    const QString status = head[k->status];
    const bool onAccount = head[k->settlement] == QLatin1String("1");
    // Not booked yet, so the ledger balance is the one before the document and the unpaid part is
    // added for the one after. Once checked, the ledger already holds it and the sum runs
    // backwards: a balance of 700 with 300 due and 100 paid gives 500 before and 700 after. Other
    // settlements or statuses print the ledger balance twice.
    if (onAccount && status == QLatin1String("0"))
        setBalance(report, b, db::FormatReal(RoundHalfUp(b.toDouble() + due - paid, 2)));
    else if (onAccount && status == QLatin1String("1"))  // the check has booked it into the balance
        setBalance(report, db::FormatReal(RoundHalfUp(b.toDouble() - due + paid, 2)), b);
    else
        setBalance(report, b, b);
}

// Fills the same variables from the editor's values, without reading the document's header.
// Unknown kinds and those with entry set to false are refused by an exception before the report is
// touched.
void SetEntryPrintParams(report::Report& report, const QString& number, const QString& kind,
                         const EntryPrintValues& e) {
    const KindPrint* k = findKind(kind);
    if (!k || !k->entry)
        throw std::runtime_error(QStringLiteral("“%1”单据不能在保存之前打印").arg(kind).toStdString());
    // Unlike the saved route, this does not clear the variables first; it only overwrites those it
    // sets.
    if (k->company) setCompany(report);
    // Keyed by variable name for the kinds together, so the note appears under both Note and
    // dNote, and the warehouse serves as ckName and as ckOut. Checker and check date are
    // deliberately empty, so a checked document printed earlier leaves nothing behind in them.
    const QHash<QString, QString> entry{
        {"ckName", e.warehouse},
        {"jhDate", e.date},
        {"uName", e.handler},
        {"Kmmc", e.account},
        {"Note", e.note.trimmed()},
        {"dNote", e.note.trimmed()},
        {"gldjh2", e.sourceNumber.trimmed()},
        {"yunfei", db::FormatReal(e.freight)},
        {"baozfei", db::FormatReal(e.packing)},
        {"fpno", e.invoiceNo.trimmed()},
        {"checker", {}},
        {"chkrq", {}},
        {"xxyh", {}},
        {"xxyf", db::FormatReal(e.due)},
        {"xxsf", db::FormatReal(e.paid)},
        {"ckOut", e.warehouse},
        {"ckIn", e.warehouseIn},
        {"aName", CurOperatorName},
    };
    // A variable without a key in the map gets an empty text.
    for (const Field& f : k->fields) report.SetTextVariable(utf8(f.variable), entry.value(utf8(f.variable)));
    if (*k->title) report.SetTextVariable(QStringLiteral("title"), utf8(k->title));
    setLoanName(report, *k, number);
    setPartner(report, *k, e.partner, &e.partnerName);
    // The amounts are brought to two decimals before they are put into words. No sign is turned
    // here: a return is expected with positive amounts, and its direction counts only in the
    // balance below.
    if (*k->due) {
        const QString pattern = QStringLiteral("#.00");
        report.SetTextVariable(QStringLiteral("yf"), MoneyToCapital(FormatFloat(pattern, e.due)));
        report.SetTextVariable(QStringLiteral("sf"), MoneyToCapital(FormatFloat(pattern, e.paid)));
    }
    if (k->balance == Balance::None) return;
    // The ledger balance is taken as the one before this document. Settlement and status are not
    // looked at; only the unpaid part moves the result. From 500, a sale of 300 with 100 paid
    // gives 700, one paid in full stays at 500, and a return of 80 with nothing paid gives 420.
    const QString b = GetLastLedgerBalance(e.partner, QStringLiteral("kh"));
    if (k->balance == Balance::Latest) return setBalance(report, b, b);
    // A sale adds what stays unpaid, a return takes it off.
    const double sign = k->negated ? -1 : 1;
    // Balances are kept at two decimals: no float residue reaches the print.
    setBalance(report, b, db::FormatReal(RoundHalfUp(b.toDouble() + sign * (e.due - e.paid), 2)));
}

// Leaves the report ready to preview or print, with Q_GoodsPrin open; the caller ends with
// ClosePrintLines. Failures are reported by exceptions, and the kind, the entry values and the
// template are checked before the lines are opened.
void PrepareDocumentPrint(report::Report& report, const QString& number, const QString& kind,
                          const QString& mode, const EntryPrintValues* entry, const QString& templateName) {
    const QString prefix = PrintLinePrefix(kind);
    if (prefix.isEmpty())
        throw std::runtime_error(QStringLiteral("未知的单据打印类型：%1").arg(kind).toStdString());
    // Only "1" selects the entry values; with another mode the saved header is used and entry is
    // ignored.
    const bool fromEntry = mode == QLatin1String("1");
    if (fromEntry && !entry) throw std::runtime_error("entry values missing for an unsaved document print");
    // A template name given by the caller takes precedence over the kind's own.
    if (!report.Load(report::TemplatePath(templateName.isEmpty() ? PrintTemplate(kind) : templateName)))
        throw std::runtime_error(report.ErrorString().toStdString());
    // In both modes the lines come from the database under this number; the entry values replace
    // only the header variables. This call also writes the operator-log row, so a print whose
    // template fails to load is not logged.
    OpenPrintLines(report, number, prefix);
    if (fromEntry)
        SetEntryPrintParams(report, number, kind, *entry);
    else
        SetPrintParams(report, number, kind);
}
