/*
 * The cash and bank ledger window, with three views of jxc_xjyh: rows waiting for their check
 * (xj_chk '0'), the checked journal, and a summary per account. The statement builders turn a
 * page's filter and account box into SQL for the base form. The commands act on the focused row,
 * mostly by its number, and then repeat the search of their page. Entry dialogs are driven through
 * the global DialogMode, which is set before they open, read after they close and then cleared.
 */
#include "finance/cash_ledger_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "finance/cash_account_form.h"
#include "finance/cash_vouchers.h"
#include "posting/balances.h"
#include "posting/cash_posting.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

TF_Xjyh* F_Xjyh = nullptr;

namespace {

// Shown in the account boxes for "no filter". accountCondition and btn_CxjsClick both compare
// against this text.
const QString kAllAccounts = QStringLiteral("全部账户");

// Columns shared by the pending and the checked list. sumBalance decides whether the balance
// column is totalled: the checked list passes false, because adding up running balances would
// count the same money again on every row.
QueryGrid cashGrid(const QString& gridName, const QString& queryName, const QString& balanceCaption,
                   bool sumBalance) {
    return LedgerGrid(gridName, queryName,
                      {{"xj_rq", "日期", 90},
                       {"gl_djh", "单据号", 120},
                       {"xj_dlx", "单据类型", 100},
                       {"xj_je", "发生金额", 100, QueryColumnKind::Amount, true},
                       {"xj_ljje", balanceCaption, 100, QueryColumnKind::Amount, sumBalance},
                       {"xj_kmmc", "账户名称", 100},
                       {"ghs_name", "往来单位", 120},
                       {"u_name", "经办人", 70},
                       {"a_name", "操作员", 70},
                       {"xj_note", "备注", 160}});
}

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// numbers in the grid and query names do not run in step: cxGrid1 goes with Q_Xjyh3 and cxGrid3
// with Q_Xjyh1.
const MoneyLedgerKind& cashKind() {
    static const MoneyLedgerKind k = [] {
        MoneyLedgerKind m;
        m.className = QStringLiteral("TF_Xjyh");
        m.caption = QStringLiteral("现金银行");
        m.pending = cashGrid(QStringLiteral("cxGrid2"), QStringLiteral("Q_Xjyh2"), QStringLiteral("期末余额"), true);
        m.detail = cashGrid(QStringLiteral("cxGrid1"), QStringLiteral("Q_Xjyh3"), QStringLiteral("累计余额"), false);
        m.summary = LedgerGrid(QStringLiteral("cxGrid3"), QStringLiteral("Q_Xjyh1"),
                               {{"xj_kmmc", "账户名称", 140},
                                {"sfje", "发生金额", 120, QueryColumnKind::Amount, true},
                                {"ljje", "累计余额", 120, QueryColumnKind::Amount, true}});
        m.templateStem = QStringLiteral("xjyh");
        m.pendingLayout = QStringLiteral("xjyh");
        m.detailLayout = QStringLiteral("xjyhtj");
        m.keyHint1 = QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询");
        m.checkRight = {QStringLiteral("rcgl"), 13};
        return m;
    }();
    return k;
}

// Adds the search text as a condition over four columns, or nothing when the key is empty. The
// alias includes its dot, so "a." gives "a.gl_djh".
QString keyCondition(const QueryFilter& f, const QString& alias = {}) {
    if (f.key.isEmpty()) return {};
    // Goes into the SQL without further quoting, so likeKey() has to deliver a complete literal.
    const QString like = f.likeKey();
    // The brackets keep the "or" terms from undoing the check mark and date conditions before
    // them. The two-argument form of arg() replaces both markers in one pass, so a "%1" typed into
    // the key is left as it is.
    return QStringLiteral(" and (%1gl_djh like %2 or %1xj_dlx like %2 or %1ghs_name like %2 or %1xj_note like %2)")
        .arg(alias, like);
}

// The first two letters tell the kind of entry: XJ for money in, XC for money out, XZ for a
// transfer. An empty number gives an empty prefix, which matches none of them.
QString prefixOf(const QString& number) {
    return number.left(2).toUpper();
}

// The server's accounts of the ledger, each one step along the index of account, check mark and
// date: given only the check mark and the days, it compared the later columns of every row of
// that index, each comparison lowering both texts; per account it seeks the rows themselves.
// Spellings of one account apart from case are one account, as the list's order takes them.
const QString kServerAccounts = QStringLiteral(
    "array(with recursive k(m) as (select min(xj_kmmc) from jxc_xjyh union all select (select min(xj_kmmc) "
    "from jxc_xjyh where xj_kmmc>k.m) from k where k.m is not null) select m from k where m is not null)");

// The condition that leads the server per account (" and …"), where no account is chosen and
// every row names one (a row without one would drop out). `fewDays`: only where the days take in
// few of the ledger's checked days; over most of them every row is met anyway, and comparing
// its account too costs more than seeking saves.
QString perAccount(bool accountChosen, const QueryFilter& f, bool fewDays) {
    // An empty result is a valid answer: the condition changes how the server finds the rows, not
    // which rows it finds, so callers append it without looking.
    if (!Db().isServer() || accountChosen) return {};
    // The inner limit lets the count stop at the first row without an account. It looks at the
    // whole ledger, not just at the days asked for.
    if (Db().scalar(QStringLiteral("select count(*) from (select 1 from jxc_xjyh where xj_kmmc is null limit 1) n"))
            .toInt() != 0)
        return {};
    if (fewDays) {
        // The first and last checked day, two steps per account.
        db::Statement st(Db(), QStringLiteral("select min(d.f),max(d.l) from (select (select min(xj_rq) from jxc_xjyh "
                                              "b where b.xj_kmmc=k.m and b.xj_chk='1') as f,(select max(xj_rq) from "
                                              "jxc_xjyh b where b.xj_kmmc=k.m and b.xj_chk='1') as l from unnest(%1) "
                                              "k(m)) d")
                                   .arg(kServerAccounts));
        if (st.step() &&
            db::TakesMostDays(db::ValueToText(st.value(0)), db::ValueToText(st.value(1)), f.fromText, f.toText))
            return {};
    }
    return QStringLiteral(" and xj_kmmc=any(") + kServerAccounts + QLatin1Char(')');
}

}  // namespace

TF_Xjyh::TF_Xjyh() : MoneyLedgerForm(cashKind()) {
    // Each page has its own account box. The checked list and the summary both read the second
    // one.
    comYhzh_ = addFilterBox(pendingPage(), QStringLiteral("账户："), QStringLiteral("comYhzh"), 120);
    comYhzh2_ = addFilterBox(statsPage(), QStringLiteral("账户："), QStringLiteral("comYhzh2"), 120);

    addCommands(pendingPage(),
                {{"btn_Check", "审核", [this] { btn_CheckClick(); }, true},
                 {"btn_Modi", "修改", [this] { btn_ModiClick(); }},
                 {"btn_Dele", "删除", [this] { btn_DeleClick(); }},
                 {"btn_Rukuan", "进款", [this] { btn_RukuanClick(); }},
                 {"btn_Chuk", "出款", [this] { btn_ChukClick(); }},
                 {"btn_Yhzz", "银行转账", [this] { btn_YhzzClick(); }},
                 {"btn_Qcjz", "期初建账", [this] { btn_QcjzClick(); }},
                 {"btn_ChaKan", "查看单据", [this] { btn_ChaKanClick(); }}},
                QStringLiteral("btn_Exit1"));
    connect(pendingPage()->MasterGrid(0), &DataGrid::RowDoubleClicked, this, [this] { btn_ModiClick(); });
    addCommands(statsPage(),
                {{"btn_UnChk", "取消审核", [this] { btn_UnChkClick(); }, true},
                 {"btn_Cxjs", "重新计算", [this] { btn_CxjsClick(); }}},
                QStringLiteral("btn_Exit2"));
}

void TF_Xjyh::refillFilters() {
    refillBoxes({comYhzh_, comYhzh2_}, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), kAllAccounts,
                QStringLiteral("yh_sn"));
}

// Empty for the first entry or the "all" text, so that entry has to stay at index 0. Keep the
// blank before xj_kmmc: detailList and summaryStatement replace " xj_kmmc" with " a.xj_kmmc" to
// add their alias, and without the blank the column would stay unqualified.
QString TF_Xjyh::accountCondition(const CodedCombo* box) const {
    if (box->currentIndex() <= 0 || box->currentText() == kAllAccounts) return {};
    return QStringLiteral(" and xj_kmmc=") + SqlQuote(box->currentText());
}

QString TF_Xjyh::pendingStatement(const QueryFilter& f) const {
    // Few rows wait for their check whatever the days: the server seeks them per account.
    return QStringLiteral("select * from jxc_xjyh where xj_chk='0' and xj_rq>=%1 and xj_rq<=%2")
               .arg(SqlQuote(f.fromText), SqlQuote(f.toText)) +
           perAccount(!accountCondition(comYhzh_).isEmpty(), f, false) +
           accountCondition(comYhzh_) + keyCondition(f) + QStringLiteral(" order by id desc");
}

// Dates are compared as text, where a day followed by a time sorts after the bare day. The "
// 23:59:59" on the upper bound therefore keeps the last day's timed rows in the list. Rows and
// order match those of detailList, so a change to the conditions of one belongs in the other.
QString TF_Xjyh::detailStatement(const QueryFilter& f) const {
    return QStringLiteral("select * from jxc_xjyh where xj_chk='1' and xj_rq>=%1 and xj_rq<=%2")
               .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59"))) +
           accountCondition(comYhzh2_) + keyCondition(f) + QStringLiteral(" order by xj_kmmc,xj_rq,id");
}

std::optional<db::PartedList> TF_Xjyh::detailList(const QueryFilter& f) const {
    // Years of a busy shop's cash rows: their order and amounts at opening (along the account's
    // index), the rest of a row as it shows.
    db::PartedList l;
    // Every column gets the alias, to agree with the table name, conditions and order given below.
    for (const QString& c : Db().columns(QStringLiteral("jxc_xjyh"))) l.columns << QStringLiteral("a.") + c;
    l.tables = QStringLiteral(" from jxc_xjyh a");
    l.where = QStringLiteral("a.xj_chk='1' and a.xj_rq>=%1 and a.xj_rq<=%2")
                  .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59"))) +
              QString(accountCondition(comYhzh2_)).replace(QStringLiteral(" xj_kmmc"), QStringLiteral(" a.xj_kmmc")) +
              keyCondition(f, QStringLiteral("a.")) + perAccount(!accountCondition(comYhzh2_).isEmpty(), f, true);
    l.id = QStringLiteral("a.id");
    // The id comes last to settle ties, so rows of one account with the same date keep a fixed
    // order and the running balance reads downwards.
    l.order = {{QStringLiteral("a.xj_kmmc")}, {QStringLiteral("a.xj_rq")}, {QStringLiteral("a.id")}};
    l.key = QStringList{QStringLiteral("xj_kmmc"), QStringLiteral("xj_rq"), QStringLiteral("gl_djh"),
                        QStringLiteral("xj_je")};
    l.rowPart = QStringLiteral(" from jxc_xjyh a where ");
    return l;
}

// One line per account that has a checked row within the days and the key; other accounts do not
// appear. The key narrows the sum but not the balance. Take an account with checked rows of 100
// (balance 100) and -30 (balance 70), and a key that matches only the second: sfje is -30 while
// ljje is 70.
QString TF_Xjyh::summaryStatement(const QueryFilter& f) const {
    const QString end = SqlQuote(f.toText + QStringLiteral(" 23:59:59"));
    // The closing balance is the account's last checked row up to the end, whatever the key.
    return QStringLiteral("select a.xj_kmmc,sum(a.xj_je) as sfje,(select b.xj_ljje from jxc_xjyh b where "
                          "b.xj_chk='1' and b.xj_kmmc=a.xj_kmmc and b.xj_rq<=%2 order by b.xj_rq desc,b.id "
                          "desc limit 1) as ljje from jxc_xjyh a where a.xj_chk='1' and a.xj_rq>=%1 and "
                          "a.xj_rq<=%2")
               .arg(SqlQuote(f.fromText), end) +
           QString(accountCondition(comYhzh2_)).replace(QStringLiteral(" xj_kmmc"), QStringLiteral(" a.xj_kmmc")) +
           keyCondition(f, QStringLiteral("a.")) + QStringLiteral(" group by a.xj_kmmc order by a.xj_kmmc");
}

void TF_Xjyh::btn_CheckClick() {
    if (!pendingChosen()) return;
    const QString number = pendingCurrent(QStringLiteral("gl_djh"));
    if (!MsgAsk(QStringLiteral("您确定要审核当前信息吗！"))) return;
    checkDj(number);
}

// Used by the check button and by newEntry. It works on the number, so a transfer's two rows are
// handed over together.
void TF_Xjyh::checkDj(const QString& number) {
    CheckCashEntry(number);
    btnSearch1Click();
}

void TF_Xjyh::btn_ModiClick() {
    if (!pendingChosen()) return;
    const QString prefix = prefixOf(pendingCurrent(QStringLiteral("gl_djh")));
    // A transfer is turned away because it has two rows under one number, while the entry dialogs
    // load and update a single row by its id.
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ")) {
        MsgInfo(QStringLiteral("只能修改出款和入款信息！"));
        return;
    }
    // Set before the window opens, since the dialog copies the mode in FormActivate. It is cleared
    // afterwards so that "modi" does not linger in the shared variable.
    DialogMode = QStringLiteral("modi");
    ShowModalForm(WindowInstance(prefix == QLatin1String("XC") ? QStringLiteral("TF_Xjyh_Ck")
                                                                 : QStringLiteral("TF_Xjyh_Jk")));
    DialogMode.clear();
}

void TF_Xjyh::btn_DeleClick() {
    if (!pendingChosen()) return;
    deletePending(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_chk"));
}

// Opens an entry dialog for a new row and learns the outcome from DialogMode.
void TF_Xjyh::newEntry(const QString& window) {
    DialogMode = QStringLiteral("add");
    ShowModalForm(WindowInstance(window));
    // "add" still standing means the dialog closed without saving; any other text is the number
    // just saved. With ParamShdj on, that number is checked at once; otherwise the entry stays in
    // the pending list.
    if (StrIsTrue(ParamShdj) && DialogMode != QLatin1String("add") && !DialogMode.isEmpty()) checkDj(DialogMode);
    DialogMode.clear();
}

void TF_Xjyh::btn_RukuanClick() {
    newEntry(QStringLiteral("TF_Xjyh_Jk"));
}

void TF_Xjyh::btn_ChukClick() {
    newEntry(QStringLiteral("TF_Xjyh_Ck"));
}

void TF_Xjyh::btn_YhzzClick() {
    newEntry(QStringLiteral("TF_Xjyh_Zz"));
}

void TF_Xjyh::btn_QcjzClick() {
    ShowModalForm(Form(F_Yhzh));
    // Accounts may have changed in the window just closed. The boxes are refilled first because
    // the search reads its account from them.
    refillFilters();
    btnSearch1Click();
}

void TF_Xjyh::btn_ChaKanClick() {
    if (!pendingChosen()) return;
    // Goes by id rather than by number: the two rows of a transfer share a number, yet one prints
    // as a payment and the other as a receipt.
    setPrinPara(pendingCurrent(QStringLiteral("id")).toLongLong());
}

void TF_Xjyh::setPrinPara(qint64 id) {
    const std::optional<VoucherValues> v = CashRowVoucher(id);
    // A row that no longer exists comes back as nullopt and LoadVoucher returns false, so v is
    // dereferenced below only when it holds a value.
    if (!LoadVoucher(voucher_, QStringLiteral("xjyhd.fr3"), v)) return;
    voucher_.Preview(this, v->receipt ? QStringLiteral("收款单") : QStringLiteral("付款单"));
}

void TF_Xjyh::btn_UnChkClick() {
    if (!detailChosen()) return;
    const QString number = detailCurrent(QStringLiteral("gl_djh"));
    const QString prefix = prefixOf(number);
    // Transfers are accepted here, unlike in btn_ModiClick, because unchecking goes by the number
    // that both rows share.
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ") && prefix != QLatin1String("XZ")) {
        MsgInfo(QStringLiteral("只能取消审核出款、入款和转账信息！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    UncheckCashEntry(number);
    btnSearch2Click();
}

// Recalculates from the first day of the statistics filter; the last day of the filter plays no
// part. The user is asked first because stored balances may be overwritten.
void TF_Xjyh::btn_CxjsClick() {
    const QueryFilter f = statsPage()->Filter();
    const QString account = comYhzh2_->currentText();
    if (!MsgAsk(QStringLiteral("当前账户：") + account + QStringLiteral("，") + QStringLiteral("开始计算日期：") +
                f.fromText + QStringLiteral("\r\n\r\n") + QStringLiteral("重新计算可能会修改期末金额，") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("并且不可恢复。现在是否重新计算？")))
        return;
    QStringList accounts;
    // The same test as in accountCondition, so the button covers the accounts that the filter box
    // stands for. The names are read into a list before the transaction begins.
    if (comYhzh2_->currentIndex() <= 0 || account == kAllAccounts) {
        db::Statement st(Db(), QStringLiteral("select yh_name from jxc_yhzh order by id"));
        while (st.step()) accounts << db::ValueToText(st.value(0));
    } else {
        accounts << account;
    }
    // One transaction around all accounts, so the new balances are committed together and not
    // account by account.
    db::Transaction tx(Db());
    for (const QString& a : accounts) RecalcCashAccount(a, f.fromText);
    tx.commit();
    MsgInfo(QStringLiteral("重新计算完成！"));
    btnSearch2Click();
}
