/*
 * Builds the table of document kinds on first use and answers lookups in it, along with questions
 * about goods-ledger flags. Each descriptor combines table and column names, rights and function
 * pointers, so callers such as the goods posting build their SQL and pick their operations from
 * it. A lookup reduces a prefix or a whole number to two upper-case letters and scans the table.
 * The flag functions are independent of the table: they normalise a flag and test it against fixed
 * sets that decide the sign of a stock change and whether a row takes part in pricing.
 */
#include "posting/doc_kinds.h"

#include "common/login_state.h"
#include "posting/cancel_posting.h"
#include "posting/cash_posting.h"
#include "posting/conversion_posting.h"
#include "posting/document_posting.h"
#include "posting/loan_posting.h"
#include "posting/payment_posting.h"
#include "posting/stock_posting.h"

#include <QSet>
#include <tuple>
#include <stdexcept>

namespace {

using D = StockDirection;
using Operation = void (*)(const QString& number);
using Refusal = QString (*)(const QString& number);

// The money kinds cancel without a question: their windows ask before.
void cancelCashEntry(const QString& number) {
    UncheckCashEntry(number);
    // Reached only when the cancel above returns without throwing. Callers of a cancel hook read
    // success from UncheckResult, so without this line the cancel would not be reported as done.
    UncheckResult = QStringLiteral("ok");
}

void cancelExpenseItem(const QString& number) {
    UncheckExpenseItem(number);
    UncheckResult = QStringLiteral("ok");
}

// A stocktake's own check consults no stocktake lock: the window asks its own guard first.
QString noStocktakeLock(const QString&, const QString&) {
    // An empty text means the check may go on. The function has to exist because a null checkGuard
    // means the stocktake lock is asked.
    return {};
}

// Positions count from 1: a reference with position 0 reads as not set in RightRef::isSet().
RightRef R(const char* module, int position) {
    return {QString::fromLatin1(module), position};
}

// Initialised by position, so the order of these four matters. An empty status makes hasStatus()
// false for the kind.
struct Columns {
    const char* status;
    const char* checker;
    const char* checkDate;
    const char* date;
};

// Fills only what every kind has. Filters, rights, hooks and batch settings keep their defaults
// until buildCatalogue sets them.
DocumentKind kind(const char* prefix, const char* name, const char* title, const char* header,
                  const char* lines, const char* key, const char* headerPrefix, const char* linePrefix,
                  const char* flag, D direction, Columns c) {
    DocumentKind k;
    k.prefix = QString::fromLatin1(prefix);
    k.name = QString::fromLatin1(name);
    // The title holds Chinese text and must be read as UTF-8; the other strings go through
    // fromLatin1 and have to stay plain ASCII, or they would be garbled.
    k.title = QString::fromUtf8(title);
    k.header = QString::fromLatin1(header);
    k.lines = QString::fromLatin1(lines);
    k.key = QString::fromLatin1(key);
    k.headerPrefix = QString::fromLatin1(headerPrefix);
    k.linePrefix = QString::fromLatin1(linePrefix);
    k.ledgerFlag = QString::fromLatin1(flag);
    k.direction = direction;
    k.statusColumn = QString::fromLatin1(c.status);
    k.checkerColumn = QString::fromLatin1(c.checker);
    k.checkDateColumn = QString::fromLatin1(c.checkDate);
    k.dateColumn = QString::fromLatin1(c.date);
    return k;
}

// Appends the kinds one by one, finishing each descriptor through the pointer add returned before
// the next is added. Prefixes must stay unique, because the lookup takes the first match.
std::vector<DocumentKind> buildCatalogue() {
    std::vector<DocumentKind> v;
    // The returned pointer refers to the vector's last element and may dangle after the next add,
    // since growth moves the elements. Use it only until then.
    auto add = [&v](DocumentKind k, std::initializer_list<RightRef> rights, const char* warehouse = "",
                    const char* printKind = "") {
        // Rights are taken in the order entry, check, cancel. A shorter list leaves the rest
        // unset: two entries, as for the invoices, give no cancel right.
        auto it = rights.begin();
        if (it != rights.end()) k.entryRight = *it++;
        if (it != rights.end()) k.checkRight = *it++;
        if (it != rights.end()) k.cancelRight = *it++;
        k.warehouseColumn = QString::fromLatin1(warehouse);
        k.printKind = QString::fromLatin1(printKind);
        v.push_back(std::move(k));
        return &v.back();
    };
    // The kind's posting, the refusal asked before it and the cancel of its check.
    auto hooks = [](DocumentKind* k, Operation post, Refusal refusal, Operation cancel) {
        // A null argument is meaningful: without a refusal nothing is asked before the posting,
        // and without a cancel the kind's window has to do it.
        k->post = post;
        k->refusal = refusal;
        k->cancel = cancel;
    };
    // Naming a quantity column does not by itself switch the guard on: batchGuardOnCheck() also
    // needs a direction of Out or Transfer, so it stays false for CJ and XT, which are In.
    auto batch = [](DocumentKind* k, const char* qty, const char* verb) {
        k->batchQtyColumn = QString::fromLatin1(qty);
        k->batchVerb = QString::fromUtf8(verb);
    };
    // The purchase and sale documents and their returns: checked by batch, another operator
    // may cancel a check under the checker's rule, a number clash is repaired at the check,
    // and the goods posting decides.
    auto goodsDocument = [&](DocumentKind* k, const char* qty, const char* verb, RightRef checkerRule,
                             Operation post, Operation cancel) {
        batch(k, qty, verb);
        k->checkerRule = checkerRule;
        k->resolvesNumberClash = true;
        // GoodsPostingRefusal reads the header with the same routine as the posting, so the answer
        // given beforehand and the refusal inside the transaction follow one rule.
        hooks(k, post, &GoodsPostingRefusal, cancel);
    };
    const Columns purchase{"j_status", "j_checker", "j_chkrq", "j_jhrq"};
    const Columns sale{"ls_status", "ls_checker", "ls_chkrq", "ls_xsrq"};
    const Columns money{"k_check", "k_checker", "k_chkrq", "k_rq"};
    const Columns invoice{"fp_check", "fp_checker", "fp_chkrq", "fp_rq"};
    // Cash and expense records have a status but no checker or check-date column, so code that
    // writes those two must allow for empty names.
    const Columns cash{"xj_chk", "", "", "xj_rq"};
    const Columns expense{"fy_chk", "", "", "fy_rq"};
    const Columns loan{"jh_status", "jh_checker", "jh_chkrq", "jh_rq"};

    DocumentKind* k;
    // Shares the purchase columns and prefixes with CJ, but its number column is gl_djh, not j_sn.
    // With no hooks set, post stays null and a check posts nothing through the catalogue.
    add(kind("CD", "PurchaseOrder", "采购订单", "jxc_cgd", "jxc_cgsp", "gl_djh", "j_", "jh_", "", D::None,
             purchase),
        {R("cggl", 13), R("cggl", 14), R("cggl", 15)}, "ck_sn", "cgd");
    k = add(kind("CJ", "PurchaseReceipt", "采购进货单", "jxc_jhd", "jxc_jhsp", "j_sn", "j_", "jh_", "cj",
                 D::In, purchase),
            {R("cggl", 1), R("cggl", 6), R("cggl", 10)}, "ck_sn", "cgjh");
    // The posting function must belong to the prefix: CheckCgjh throws for a number that does not
    // begin with CJ.
    goodsDocument(k, "jh_zsl", "出库", R("cggl", 10), &CheckCgjh, &UncheckCgjh);
    k = add(kind("CT", "PurchaseReturn", "采购退货单", "jxc_thd", "jxc_thsp", "gl_djh", "th_", "th_", "ct",
                 D::Out, {"th_status", "th_checker", "th_chkrq", "th_thrq"}),
            {R("cggl", 2), R("cggl", 7), R("cggl", 11)}, "ck_sn", "cgth");
    // Another operator may cancel the check when its checker holds the return's own cancel right.
    goodsDocument(k, "th_zsl", "退货", R("cggl", 11), &CheckCgth, &UncheckCgth);
    k = add(kind("RK", "GoodsReceipt", "商品入库单", "jxc_rkd", "jxc_rksp", "gl_djh", "rk_", "rk_", "", D::In,
                 {"rk_status", "rk_checker", "rk_chkrq", "rk_rq"}),
            {R("cggl", 8), R("cggl", 9), R("cggl", 12)}, "ck_sn");
    // Position 10 is the right that cancels a CJ check, not this kind's own cancel right at
    // position 12.
    k->checkerRule = R("cggl", 10);
    k = add(kind("CP", "PurchaseInvoiceEntry", "进货发票", "jxc_fpdjb", "", "gl_djh", "fp_", "", "", D::None,
                 invoice),
            {R("wlzk", 12), R("wlzk", 14)});
    // Purchase and sales invoices share one table, so a query that leaves out this condition would
    // mix the two.
    k->kindFilter = QStringLiteral("fp_type='ghs'");
    add(kind("XD", "SalesOrder", "销售订单", "jxc_xsd", "jxc_xssp", "gl_djh", "ls_", "ls_", "", D::None,
             sale),
        {R("xsgl", 15), R("xsgl", 16), R("xsgl", 17)}, "ck_sn", "spdd");
    k = add(kind("XS", "Sale", "商品销售单", "jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_", "ls_", "xs", D::Out,
                 sale),
            {R("xsgl", 1), R("xsgl", 7), R("xsgl", 11)}, "ck_sn", "spxs");
    goodsDocument(k, "ls_zsl", "销售", R("xsgl", 11), &CheckSpxs, &UncheckSpxs);
    k = add(kind("XT", "SalesReturn", "顾客退货单", "jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_", "th_", "xt",
                 D::In, {"th_status", "th_checker", "th_chkrq", "th_xsrq"}),
            {R("xsgl", 2), R("xsgl", 8), R("xsgl", 12)}, "ck_sn", "xsth");
    goodsDocument(k, "th_zsl", "出库", R("xsgl", 12), &CheckXsth, &UncheckXsth);
    add(kind("CK", "GoodsIssue", "商品出库单", "jxc_ckd", "jxc_cksp", "gl_djh", "ck_", "ck_", "", D::Out,
             {"ck_status", "ck_checker", "ck_chkrq", "ck_rq"}),
        {R("xsgl", 6), R("xsgl", 9), R("xsgl", 13)}, "ck_sn");
    k = add(kind("XP", "SalesInvoiceEntry", "销售发票", "jxc_fpdjb", "", "gl_djh", "fp_", "", "", D::None,
                 invoice),
            {R("wlzk", 13), R("wlzk", 15)});
    k->kindFilter = QStringLiteral("fp_type='kh'");
    // The guard tests the warehouse the goods leave, hence ck_out where other stock kinds name
    // ck_sn.
    k = add(kind("DB", "StockTransfer", "库存调拨单", "jxc_kcdbd", "jxc_dbsp", "gl_djh", "db_", "db_", "db",
                 D::Transfer, {"db_status", "db_checker", "db_chkrq", "db_dbrq"}),
            {R("kcgl", 1), R("kcgl", 8), R("kcgl", 12)}, "ck_out", "kcdb");
    batch(k, "db_zsl", "出库");
    hooks(k, &CheckKcdb, &StockPostingRefusal, &UncheckKcdb);
    k = add(kind("CF", "GoodsSplit", "商品拆分单", "jxc_cfd", "jxc_cfsp", "gl_djh", "cf_", "cf_", "cf",
                 D::Split, {"cf_status", "cf_checker", "cf_chkrq", "cf_cfrq"}),
            {R("kcgl", 5), R("kcgl", 11), R("kcgl", 15)}, "ck_sn", "spcf");
    // The goods being split stand on the header, so the lines alone would hide them from the
    // stocktake guard. The %1 stays in the text until a caller fills in the quoted number.
    k->extraGoodsSql = QStringLiteral("select distinct g_sn from jxc_cfd where gl_djh=%1");
    hooks(k, &CheckCf, &ConversionPostingRefusal, &UncheckCf);
    k = add(kind("KB", "GoodsBundle", "商品捆绑单", "jxc_kbd", "jxc_kbsp", "gl_djh", "kb_", "kb_", "kb",
                 D::Split, {"kb_status", "kb_checker", "kb_chkrq", "kb_kbrq"}),
            {R("kcgl", 5), R("kcgl", 11), R("kcgl", 15)}, "ck_sn", "spkb");
    k->extraGoodsSql = QStringLiteral("select distinct g_sn from jxc_kbd where gl_djh=%1");
    hooks(k, &CheckKb, &ConversionPostingRefusal, &UncheckKb);
    k = add(kind("BS", "StockLoss", "商品报损单", "jxc_bsd", "jxc_bssp", "gl_djh", "bs_", "bs_", "bs", D::Out,
                 {"bs_status", "bs_checker", "bs_chkrq", "bs_bsrq"}),
            {R("kcgl", 3), R("kcgl", 10), R("kcgl", 14)}, "ck_sn", "spbs");
    // Without negative stock the posting refuses a loss beyond its batch; with it nothing is asked.
    batch(k, "bs_sl", "出库");
    // Makes batchGuardOnCheck() false although the kind is Out and has a quantity column.
    k->batchGuardOnlyRefuses = true;
    hooks(k, &CheckBs, &StockPostingRefusal, &UncheckBs);
    k = add(kind("BY", "StockOverflow", "商品报溢单", "jxc_byd", "jxc_bysp", "gl_djh", "by_", "by_", "by",
                 D::In, {"by_status", "by_checker", "by_chkrq", "by_byrq"}),
            {R("kcgl", 3), R("kcgl", 10), R("kcgl", 14)}, "ck_sn", "spby");
    hooks(k, &CheckBy, &StockPostingRefusal, &UncheckBy);
    k = add(kind("PD", "Stocktake", "库存盘点单", "jxc_kcpd", "jxc_kcpdsp", "gl_djh", "pd_", "pd_", "pd",
                 D::Count, {"pd_status", "pd_checker", "pd_chkrq", "pd_rq"}),
            {R("kcgl", 2), R("kcgl", 9), R("kcgl", 13)}, "ck_sn", "kcpd");
    hooks(k, &CheckKcpd, &StocktakePostingRefusal, &UncheckKcpd);
    k->checkGuard = &noStocktakeLock;
    // All three rights are the same position, so whoever may enter a loan may also check it and
    // cancel the check.
    k = add(kind("JH", "CustomerLoan", "客户借货单", "jxc_khjh", "jxc_khjhsp", "gl_djh", "jh_", "jh_", "jh",
                 D::Out, loan),
            {R("rcgl", 4), R("rcgl", 4), R("rcgl", 4)}, "ck_sn", "khjh");
    k->kindFilter = QStringLiteral("jh_flag='jh'");
    batch(k, "jh_sl", "出库");
    hooks(k, &CheckLoan, &LoanPostingRefusal, &UncheckLoanDoc);
    k = add(kind("HH", "LoanReturn", "客户还货单", "jxc_khjh", "jxc_khjhsp", "gl_djh", "jh_", "jh_", "hh",
                 D::In, loan),
            {R("rcgl", 4), R("rcgl", 4), R("rcgl", 4)}, "ck_sn", "khjh");
    k->kindFilter = QStringLiteral("jh_flag='hh'");
    // Only the cancel is set here; post and refusal stay null, so callers must test them before
    // calling.
    k->cancel = &UncheckReturnDoc;
    // The registrations of receivables and payables, collections and payments.
    struct Registration {
        const char* prefix;
        const char* name;
        const char* title;
        int entryRight;
        int checkRight;
        Operation post;
        Operation cancel;
    };
    // SK and FK have no cancel hook, while YS and YF do; code that cancels through the catalogue
    // must test the pointer.
    for (const Registration& r :
         {Registration{"YS", "ReceivableEntry", "应收款登记", 1, 7, &CheckYs, &UncheckYs},
          Registration{"YF", "PayableEntry", "应付款登记", 4, 9, &CheckYf, &UncheckYf},
          Registration{"SK", "CustomerReceipt", "收款登记", 2, 8, &CheckSk, nullptr},
          Registration{"FK", "SupplierPayment", "付款登记", 5, 10, &CheckFk, nullptr}}) {
        k = add(kind(r.prefix, r.name, r.title, "jxc_ysyfk_dj", "", "gl_djh", "k_", "", "", D::None, money),
                {R("wlzk", r.entryRight), R("wlzk", r.checkRight)});
        // The stored type equals the prefix, so SK yields k_djlx='SK' and the four kinds can share
        // one table.
        k->kindFilter = QStringLiteral("k_djlx='%1'").arg(QLatin1String(r.prefix));
        hooks(k, r.post, &RegistrationRefusal, r.cancel);
    }
    for (const auto& [prefix, name, title] :
         {std::tuple{"XJ", "CashDeposit", "进款"}, std::tuple{"XC", "CashWithdrawal", "出款"},
          std::tuple{"XZ", "CashTransfer", "转账"}}) {
        k = add(kind(prefix, name, title, "jxc_xjyh", "", "gl_djh", "xj_", "", "", D::None, cash),
                {R("rcgl", 7), R("rcgl", 13)});
        hooks(k, &CheckCashEntry, nullptr, &cancelCashEntry);
    }
    for (const auto& [prefix, name, title, flag] :
         {std::tuple{"FY", "ExpenseEntry", "费用", "1"}, std::tuple{"SR", "IncomeEntry", "收入", "2"}}) {
        k = add(kind(prefix, name, title, "jxc_yyfy", "", "gl_djh", "fy_", "", "", D::None, expense),
                {R("rcgl", 6), R("rcgl", 12)});
        k->kindFilter = QStringLiteral("fy_flag='%1'").arg(QLatin1String(flag));
        hooks(k, &CheckExpenseItem, nullptr, &cancelExpenseItem);
    }
    // Has no status columns, so hasStatus() is false, and no hooks. Its single right is the entry
    // right.
    add(kind("DH", "PointsRedemption", "积分换赠品", "jxc_dhd", "jxc_dhzp", "gl_djh", "dh_", "dh_", "dh",
             D::Out, {"", "", "", "dh_dhrq"}),
        {R("rcgl", 11)}, "ck_sn");
    // Opening stock has no number and no header: ledger rows written directly.
    add(kind("", "OpeningStock", "期初建账", "", "", "gl_djh", "", "", "qc", D::In, {"", "", "", "gl_kdrq"}),
        {});
    return v;
}

// Rows with these flags carry a signed quantity, so goods going out must be stored negative: a
// purchase return of 5 has flag ct and gl_sl -5, which lowers stock by 5.
const QSet<QString>& addedFlags() {
    static const QSet<QString> s{"cj", "sc", "pd", "ct", "st", "db", "bh", "cf", "kb", "bs",
                                 "by", "jg", "pl", "bf", "wp", "ws", "wt", "qc", "hh"};
    return s;
}

// Here a positive quantity means goods issued. A customer return of 5 is stored as xt with gl_sl
// -5, and subtracting it raises stock by 5. A flag must not stand in both sets, as the added one
// is tested first.
const QSet<QString>& subtractedFlags() {
    static const QSet<QString> s{"xs", "xt", "lt", "ly", "dh", "jh"};
    return s;
}

}  // namespace

// The static is built once, on the first call, and never changed afterwards, so pointers and
// references into it stay valid until the program's static objects are destroyed.
const std::vector<DocumentKind>& DocumentKinds() {
    static const std::vector<DocumentKind> catalogue = buildCatalogue();
    return catalogue;
}

// Accepts either case and ignores everything after the second character: "cj" and "CJ19031010001"
// both find CJ.
const DocumentKind* FindDocumentKind(const QString& prefixOrNumber) {
    const QString prefix = prefixOrNumber.left(2).toUpper();
    // Opening stock has an empty prefix; without this test an empty number would match it instead
    // of giving null.
    if (prefix.size() < 2) return nullptr;
    for (const DocumentKind& k : DocumentKinds())
        if (k.prefix == prefix) return &k;
    return nullptr;
}

// For callers that cannot go on without a kind; use FindDocumentKind where an unknown prefix is an
// expected case.
const DocumentKind& DocumentKindOf(const QString& prefixOrNumber) {
    if (const DocumentKind* k = FindDocumentKind(prefixOrNumber)) return *k;
    throw std::runtime_error(QStringLiteral("未知的单据类型：%1").arg(prefixOrNumber.left(2)).toStdString());
}

LedgerEffect FlagEffect(const QString& flag) {
    // Surrounding spaces and letter case do not matter, so " CJ " counts as cj.
    const QString f = flag.trimmed().toLower();
    if (addedFlags().contains(f)) return LedgerEffect::Added;
    if (subtractedFlags().contains(f)) return LedgerEffect::Subtracted;
    return LedgerEffect::None;
}

// With a quantity of 3, cj gives 3 and xs gives -3; an unknown or empty flag gives 0.
double StockChangeOf(const QString& flag, double qty) {
    switch (FlagEffect(flag)) {
        case LedgerEffect::Added:
            return qty;
        case LedgerEffect::Subtracted:
            return -qty;
        case LedgerEffect::None:
            break;
    }
    return 0;
}

bool IsPricedFlag(const QString& flag, double qty) {
    static const QSet<QString> always{"cj", "ct", "jg", "sc", "st", "qc", "kb", "ws", "pd"};
    static const QSet<QString> inbound{"db", "bh", "cf"};
    const QString f = flag.trimmed().toLower();
    // For db, bh and cf the sign decides: a db row of 5 is priced, while one of -5 or 0 is not.
    // Flags in the first set are priced whatever the quantity.
    return always.contains(f) || (qty > 0 && inbound.contains(f));
}

// Holds exactly the two sets of IsPricedFlag together, without looking at the quantity: a db row
// of -5 is not priced, yet a walk started from it still sets the cost. A change to one list calls
// for a look at the other.
bool SetsWarehouseCost(const QString& flag) {
    static const QSet<QString> s{"cj", "ct", "jg", "sc", "st", "qc", "db", "bh", "cf", "kb", "ws", "pd"};
    return s.contains(flag.trimmed().toLower());
}
