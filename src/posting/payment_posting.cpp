/*
 * Turns a registration into ledger rows and takes them back again. The first two letters of the
 * number select one of four constant kinds, and the fields of that kind steer the shared post()
 * and unpost(), so the public functions only name the kind they accept. Both read the registration
 * inside their transaction, write or delete rows, and note each touched party or account in a
 * LedgerRecalc. That recalculation has to run after the last ledger change and before the commit,
 * so that rows and balances are committed together.
 */
#include "posting/payment_posting.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "posting/doc_kinds.h"
#include "posting/document_posting.h"
#include "posting/ledger_recalc.h"
#include "posting/posting_rows.h"

namespace {

// Collections and payments differ in their party and the direction of the money.
struct RegistrationKind {
    const char* prefix;
    const char* type;  // k_type
    const char* partyTable;
    const char* partyKey;
    const char* partyName;
    const char* role;
    // Also the switch for the cash side: when null, post() writes no cash row and unpost() deletes
    // none. Otherwise it is stored in xj_dlx.
    const char* cashText;  // nullptr: no cash row (receivable and payable entries)
    // Multiplied with the amount to give xj_je: a collection of 250 is stored as 250, a payment of
    // 250 as -250. Not used when cashText is null.
    double cashSign;
    // 4 is k_sfje and 7 is k_yfje. For the kinds with a cash row this is also the amount that goes
    // into the journal.
    int amountColumn;  // index in kColumns of the amount the logs name
    const char* checkLog;
    // unpost() fills in the placeholders; a text may leave one out, as the payment text does with
    // <number>.
    const char* cancelLog;  // with <number>, <name> and <amount>
};

const RegistrationKind kCollection{"SK",
                                   "kh",
                                   "jxc_khxx",
                                   "kh_sn",
                                   "kh_name",
                                   "客户",
                                   "收款单",
                                   1,
                                   4,
                                   "审核收款，客户：",
                                   "取消审核收款，单据号：<number>，客户：<name>，金额：<amount>"};
const RegistrationKind kPayment{"FK",
                                "ghs",
                                "jxc_ghsxx",
                                "ghs_sn",
                                "ghs_name",
                                "供货商",
                                "付款单",
                                -1,
                                4,
                                "审核付款，供货商：",
                                "取消审核付款，供货商：<name>，金额：<amount>"};

const RegistrationKind kReceivable{"YS",
                                   "kh",
                                   "jxc_khxx",
                                   "kh_sn",
                                   "kh_name",
                                   "客户",
                                   nullptr,
                                   0,
                                   7,
                                   "审核应收款，客户：",
                                   "取消审核应收款，客户：<name>，金额：<amount>"};
const RegistrationKind kPayable{"YF",
                                "ghs",
                                "jxc_ghsxx",
                                "ghs_sn",
                                "ghs_name",
                                "供货商",
                                nullptr,
                                0,
                                7,
                                "审核应付款，供货商：",
                                "取消审核应付款，供货商：<name>，金额：<amount>"};

// Returns a reference to one of the four constants, not a copy, so that callers can compare kinds
// by address. The prefix is read without regard to case: a number starting with "sk" gives
// kCollection. An unknown prefix raises a plain runtime_error, not PostingRefused.
const RegistrationKind& registrationKind(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    for (const RegistrationKind* r : {&kCollection, &kPayment, &kReceivable, &kPayable})
        if (prefix == QLatin1String(r->prefix)) return *r;
    throw std::runtime_error(QStringLiteral("单据%1不是应收应付或收付款登记").arg(number).toStdString());
}

// The kind of the number, which must be the expected one.
const RegistrationKind& expectKind(const RegistrationKind& expected, const QString& number) {
    const RegistrationKind& r = registrationKind(number);
    // Stops a number of another kind before anything is read, for instance an FK number handed to
    // CheckSk, which would otherwise be booked with the wrong party table and sign.
    if (&r != &expected)
        throw std::runtime_error(QStringLiteral("单据%1不是%2")
                                     .arg(number, DocumentKindOf(QLatin1String(expected.prefix)).title)
                                     .toStdString());
    return r;
}

// The order matters, since the columns are read by position: 0 party, 1 a_name, 2 handler, 3
// account, 4 or 7 amount, 11 note, 14 date, 15 k_check. Every column but the last is copied into
// jxc_ysyfk under the same name, so a new one must exist in both tables and go before k_check
// without shifting the positions in use.
const QString kColumns = QStringLiteral(
    "k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,gl_djh2,k_rq,"
    "k_check");

// One registration as read by readRegistration(). The names stay empty when the party or the
// handler is not found, while the other fields are already filled by then.
struct Registration {
    RowValues values;  // the columns of kColumns as stored
    QString party, date, account, amount;
    bool checked = false;
    QString partyName, handlerName;
};

// Reads the registration with the names of its party and handler; returns the refusal.
QString readRegistration(const RegistrationKind& r, const QString& number, Registration& reg) {
    const DocumentKind& k = DocumentKindOf(QLatin1String(r.prefix));
    {
        // The inner block ends this statement before the name lookups start their own.
        db::Statement st(
            Db(),
            QStringLiteral("select %1 from jxc_ysyfk_dj where gl_djh=?1 order by id limit 1").arg(kColumns));
        st.bind(1, number);
        if (!st.step()) return QStringLiteral("单据%1不存在！").arg(number);
        const QStringList names = kColumns.split(QLatin1Char(','));
        for (int i = 0; i < names.size(); ++i) reg.values << qMakePair(names.at(i), st.value(i));
        reg.party = db::ValueToText(st.value(0));
        reg.account = db::ValueToText(st.value(3));
        reg.amount = db::ValueToText(st.value(r.amountColumn));
        reg.date = db::ValueToText(st.value(14));
        reg.checked = st.value(15).toInt() != 0;
    }
    // Leaves the 15 columns that post() copies into the ledger row. It relies on k_check being
    // last; the positions before it do not move.
    reg.values.removeLast();  // k_check stays with the registration
    // A refusal from here on comes after the stored values and the checked mark are set, which
    // unpost() relies on.
    const auto party = RecordName(r.partyTable, r.partyName, r.partyKey, reg.party);
    if (!party) return MissingRecordText(k.title, number, QString::fromUtf8(r.role), reg.party);
    const QString handler = db::ValueToText(reg.values.at(2).second);
    const auto handlerName = RecordName("jxc_user", "u_name", "u_sn", handler);
    if (!handlerName) return MissingRecordText(k.title, number, QStringLiteral("经办人"), handler);
    reg.partyName = *party;
    reg.handlerName = *handlerName;
    return {};
}

void post(const RegistrationKind& expected, const QString& number) {
    const RegistrationKind& r = expectKind(expected, number);
    db::Database& d = Db();
    db::Transaction tx(d);
    Registration reg;
    const QString refusal = readRegistration(r, number, reg);
    // Thrown before the first write, so a refused registration has no rows to undo.
    if (!refusal.isEmpty()) throw PostingRefused(refusal);
    const QString type = QLatin1String(r.type);
    LedgerRecalc recalc;

    RowValues ledger = reg.values;
    // The ledger row is the registration's own columns plus its number, by which unpost() finds it
    // again. The running balance k_ljje goes in as 0 because the recalculation works it out.
    ledger << qMakePair(QStringLiteral("gl_djh"), QVariant(number))
           << qMakePair(QStringLiteral("k_ljje"), QVariant(0));
    // InsertRow runs first as an argument, and its id tells the recalculation which row is new.
    recalc.touchParty(reg.party, type, reg.date, InsertRow(QStringLiteral("jxc_ysyfk"), ledger));
    d.exec(QStringLiteral("update jxc_ysyfk_dj set k_check=1,k_checker=?1,k_chkrq=?2 where gl_djh=?3"),
           {CurOperatorName, Today().toString(QStringLiteral("yyyy-MM-dd")), number});
    if (r.cashText) {
        // The account from k_fkfs is stored in xj_kmmc and is also the key passed to touchCash;
        // the two must agree, because a cancel reads the key back from xj_kmmc.
        const qint64 cash = InsertRow(QStringLiteral("jxc_xjyh"), {{"xj_rq", reg.date},
                                                                   {"gl_djh", number},
                                                                   {"xj_dlx", QString::fromUtf8(r.cashText)},
                                                                   {"xj_je", r.cashSign * reg.amount.toDouble()},
                                                                   {"u_name", reg.handlerName},
                                                                   {"ghs_name", reg.partyName},
                                                                   {"ghs_sn", reg.party},
                                                                   {"ck_name", ""},
                                                                   {"xj_kmmc", reg.account},
                                                                   {"xj_note", reg.values.at(11).second},
                                                                   {"a_name", reg.values.at(1).second},
                                                                   {"xj_chk", "1"},
                                                                   {"xj_ljje", 0}});
        recalc.touchCash(reg.account, reg.date, cash);
    }
    WriteLog(QString::fromUtf8(r.checkLog) + reg.partyName + QStringLiteral("，金额：") + reg.amount);
    // Needs both the party row and the cash row in place, hence its position after the inserts.
    recalc.run();
    tx.commit();
}

// Returns whether a post was removed; false means the registration is pending or missing and
// nothing was written.
bool unpost(const RegistrationKind& expected, const QString& number) {
    const RegistrationKind& r = expectKind(expected, number);
    db::Database& d = Db();
    db::Transaction tx(d);
    Registration reg;
    // The refusal is not used. A missing registration leaves checked at false and ends below, and
    // one whose customer, supplier or handler is gone can still be cancelled, with an empty name
    // in the log.
    readRegistration(r, number, reg);
    if (!reg.checked) return false;
    LedgerRecalc recalc;
    // Rows are matched by the document number alone, and DeleteMoneyRows notes their party, type
    // and date before they disappear.
    DeleteMoneyRows(MoneyLedger::Party, QStringLiteral("gl_djh=?1"), {number}, recalc);
    if (r.cashText) DeleteMoneyRows(MoneyLedger::Cash, QStringLiteral("gl_djh=?1"), {number}, recalc);
    d.exec(QStringLiteral("update jxc_ysyfk_dj set k_check=0,k_checker='',k_chkrq='' where gl_djh=?1"),
           {number});
    WriteLog(QString::fromUtf8(r.cancelLog)
                 .replace(QLatin1String("<number>"), number)
                 .replace(QLatin1String("<name>"), reg.partyName)
                 .replace(QLatin1String("<amount>"), reg.amount));
    recalc.run();
    tx.commit();
    return true;
}

}  // namespace

// Runs the same reading as post(), but outside a transaction, so post() repeats it. A registration
// that is already checked gives no refusal, and an unknown prefix raises instead of returning
// text.
QString RegistrationRefusal(const QString& number) {
    Registration reg;
    return readRegistration(registrationKind(number), number, reg);
}

void CheckSk(const QString& number) {
    post(kCollection, number);
}

void CheckFk(const QString& number) {
    post(kPayment, number);
}

// The result of unpost() is dropped here, so the caller does not learn whether a post was there.
void UncheckSk(const QString& number) {
    unpost(kCollection, number);
}

void UncheckFk(const QString& number) {
    unpost(kPayment, number);
}

void CheckYs(const QString& number) {
    post(kReceivable, number);
}

void CheckYf(const QString& number) {
    post(kPayable, number);
}

void UncheckYs(const QString& number) {
    // UncheckResult is not touched when nothing was removed, so a caller that tests it has to
    // clear it before the call.
    if (unpost(kReceivable, number)) UncheckResult = QStringLiteral("ok");
}

void UncheckYf(const QString& number) {
    if (unpost(kPayable, number)) UncheckResult = QStringLiteral("ok");
}
