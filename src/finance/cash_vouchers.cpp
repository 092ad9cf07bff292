/*
 * Turns a cash row or an expense row into VoucherValues and writes these into the variables of a
 * report template. CashRowVoucher and ExpenseItemVoucher read the row and turn its sign so that an
 * ordinary payment prints as a positive amount. LoadVoucher then resets the report, loads the
 * template and calls FillVoucher, which can also be called directly with values that are not
 * stored yet.
 */
#include "finance/cash_vouchers.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "platform/report/report.h"

#include <QStringList>

namespace {

// Runs from the lowest place to the highest. SetVoucherAmountDigits walks it by index, with the
// whole units starting at 2, so the order must not change.
const QStringList& cells() {
    static const QStringList c{"fen",  "jiao",   "yuan",   "shi",     "bai", "qian",
                               "wan",  "shiwan", "baiwan", "qianwan", "yi",  "shiyi"};
    return c;
}

// Wraps the text as a quoted literal and doubles inner quotes: it's becomes 'it''s'.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// "#.00": two decimals, nothing before the point below 1, a leading "-" when negative.
QString plainAmount(double amount) {
    const double rounded = RoundHalfUp(amount < 0 ? -amount : amount, 2);
    QString s = QString::number(rounded, 'f', 2);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    // The sign depends on the rounded value, so -0.001 gives ".00" and not "-.00".
    return (amount < 0 && rounded != 0) ? QLatin1Char('-') + s : s;
}

}  // namespace

// Spreads the amount over the cells from right to left. For 123.45, fen gets 5, jiao 4, yuan 3,
// shi 2, bai 1, and qian the ￥ mark.
QMap<QString, QString> SetVoucherAmountDigits(double amount) {
    QMap<QString, QString> out;
    // Unused places are entered as empty text, so FillVoucher sets a variable for every cell of
    // the template.
    for (const QString& c : cells()) out.insert(c, QString());
    QString s = plainAmount(amount);
    out[QStringLiteral("fen")] = s.right(1);
    s.chop(1);
    out[QStringLiteral("jiao")] = s.right(1);
    // Removes the jiao digit and the decimal point together. An amount below 1 leaves nothing
    // here, so the loop is skipped and no ￥ is written.
    s.chop(2);
    for (int i = 2; i < cells().size() && !s.isEmpty(); ++i) {
        out[cells().at(i)] = s.right(1);
        s.chop(1);
        // Written ahead at each step and overwritten by the next digit, so the mark ends up just
        // above the highest one.
        if (i + 1 < cells().size()) out[cells().at(i + 1)] = QStringLiteral("￥");
    }
    return out;
}

void FillVoucher(report::Report& r, const VoucherValues& v) {
    r.ClearVariables();
    r.SetVariable(QStringLiteral("bTitle"),
                  quoted(CompanyShortName + (v.receipt ? QStringLiteral("收款单") : QStringLiteral("付款单"))));
    r.SetVariable(QStringLiteral("aname"), quoted(v.operatorName));
    r.SetVariable(QStringLiteral("uname"), quoted(v.handler));
    r.SetVariable(QStringLiteral("fymc"), quoted(v.item));
    r.SetVariable(QStringLiteral("fkfs"), quoted(v.account));
    r.SetVariable(QStringLiteral("pnote"), quoted(v.note));
    r.SetVariable(QStringLiteral("rq"), quoted(v.date));
    r.SetVariable(QStringLiteral("gldjh"), quoted(v.number));
    // Words and digits both start from plainAmount, so they agree on the rounding.
    r.SetVariable(QStringLiteral("sf"), quoted(MoneyToCapital(plainAmount(v.amount))));
    const QMap<QString, QString> digits = SetVoucherAmountDigits(v.amount);
    for (auto it = digits.cbegin(); it != digits.cend(); ++it) r.SetVariable(it.key(), quoted(it.value()));
}

std::optional<VoucherValues> CashRowVoucher(qint64 id) {
    db::Statement st(Db(), QStringLiteral("select xj_dlx,xj_je,a_name,u_name,xj_kmmc,xj_note,xj_rq,gl_djh "
                                          "from jxc_xjyh where id=?1"));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    VoucherValues v;
    const QString kind = db::ValueToText(st.value(0));
    const double amount = st.value(1).toDouble();
    // A transfer's incoming row is money received, not paid.
    v.receipt = kind == QStringLiteral("现金银行收款") || (kind == QStringLiteral("现金银行转账") && amount > 0);
    // A transfer of 100 has rows of -100 and 100: the first prints as a payment of 100, the second
    // as a receipt of 100.
    v.amount = v.receipt ? amount : -amount;
    v.operatorName = db::ValueToText(st.value(2));
    v.handler = db::ValueToText(st.value(3));
    v.item = kind;
    v.account = db::ValueToText(st.value(4));
    v.note = db::ValueToText(st.value(5));
    v.date = db::ValueToText(st.value(6));
    v.number = db::ValueToText(st.value(7));
    return v;
}

// The handler's name comes from jxc_user through u_sn. The join is an inner one, so an expense
// without a matching user yields nullopt, just like an unknown id.
std::optional<VoucherValues> ExpenseItemVoucher(qint64 id) {
    db::Statement st(Db(), QStringLiteral("select a.fy_sc,a.fy_je,a.a_name,b.u_name,a.fy_lx,a.fy_kmmc,a.fy_note,"
                                          "a.fy_rq,a.gl_djh from jxc_yyfy a inner join jxc_user b on "
                                          "a.u_sn=b.u_sn where a.id=?1"));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    VoucherValues v;
    v.receipt = db::ValueToText(st.value(0)) == QStringLiteral("收入");
    const double amount = st.value(1).toDouble();
    v.amount = v.receipt ? amount : -amount;
    v.operatorName = db::ValueToText(st.value(2));
    v.handler = db::ValueToText(st.value(3));
    v.item = db::ValueToText(st.value(4));
    v.account = db::ValueToText(st.value(5));
    v.note = db::ValueToText(st.value(6));
    v.date = db::ValueToText(st.value(7));
    v.number = db::ValueToText(st.value(8));
    return v;
}

// Returns false before touching the report when there are no values. Otherwise the template is
// loaded first and its variables are filled after that.
bool LoadVoucher(report::Report& r, const QString& file, const std::optional<VoucherValues>& v) {
    if (!v) return false;
    r.Clear();
    r.ClearDataSets();
    r.Load(report::TemplatePath(file));
    FillVoucher(r, *v);
    return true;
}
