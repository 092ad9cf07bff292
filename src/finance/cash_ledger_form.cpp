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

const QString kAllAccounts = QStringLiteral("全部账户");

QueryGrid cashGrid(const QString& gridName, const QString& queryName, const QString& balanceCaption,
                   bool sumBalance) {
    QueryGrid g;
    g.gridName = gridName;
    g.queryName = queryName;
    g.countField = QStringLiteral("xj_rq");
    g.columns = {{"xj_rq", "日期", 90},
                 {"gl_djh", "单据号", 120},
                 {"xj_dlx", "单据类型", 100},
                 {"xj_je", "发生金额", 100, QueryColumnKind::Amount, true},
                 {"xj_ljje", balanceCaption, 100, QueryColumnKind::Amount, sumBalance},
                 {"xj_kmmc", "账户名称", 100},
                 {"ghs_name", "往来单位", 120},
                 {"u_name", "经办人", 70},
                 {"a_name", "操作员", 70},
                 {"xj_note", "备注", 160}};
    return g;
}

const MoneyLedgerKind& cashKind() {
    static const MoneyLedgerKind k = [] {
        MoneyLedgerKind m;
        m.className = QStringLiteral("TF_Xjyh");
        m.caption = QStringLiteral("现金银行");
        m.pendingTab = QStringLiteral("现金银行");
        m.statsTab = QStringLiteral("现金银行统计");
        m.pending = cashGrid(QStringLiteral("cxGrid2"), QStringLiteral("Q_Xjyh2"), QStringLiteral("期末余额"), true);
        m.detail = cashGrid(QStringLiteral("cxGrid1"), QStringLiteral("Q_Xjyh3"), QStringLiteral("累计余额"), false);
        m.summary.gridName = QStringLiteral("cxGrid3");
        m.summary.queryName = QStringLiteral("Q_Xjyh1");
        m.summary.countField = QStringLiteral("xj_kmmc");
        m.summary.columns = {{"xj_kmmc", "账户名称", 140},
                             {"sfje", "发生金额", 120, QueryColumnKind::Amount, true},
                             {"ljje", "累计余额", 120, QueryColumnKind::Amount, true}};
        m.pendingTemplate = QStringLiteral("xjyhdsh.fr3");
        m.detailTemplate = QStringLiteral("xjyhmxb.fr3");
        m.summaryTemplate = QStringLiteral("xjyhhzb.fr3");
        m.pendingLayout = QStringLiteral("xjyh");
        m.detailLayout = QStringLiteral("xjyhtj");
        m.keyHint1 = QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询");
        m.checkRight = {QStringLiteral("rcgl"), 13};
        return m;
    }();
    return k;
}

QString keyCondition(const QueryFilter& f, const QString& alias = {}) {
    if (f.key.isEmpty()) return {};
    const QString like = f.likeKey();
    return QStringLiteral(" and (%1gl_djh like %2 or %1xj_dlx like %2 or %1ghs_name like %2 or %1xj_note like %2)")
        .arg(alias, like);
}

CodedCombo* accountBox(QWidget* parent, const QString& name) {
    auto* c = new CodedCombo(parent);
    c->setObjectName(name);
    c->setMinimumWidth(120);
    return c;
}

QString prefixOf(const QString& number) {
    return number.left(2).toUpper();
}

}  // namespace

TF_Xjyh::TF_Xjyh() : MoneyLedgerForm(cashKind()) {
    comYhzh_ = accountBox(this, QStringLiteral("comYhzh"));
    comYhzh2_ = accountBox(this, QStringLiteral("comYhzh2"));
    auto* l1 = new QLabel(QStringLiteral("账户："), this);
    auto* l2 = new QLabel(QStringLiteral("账户："), this);
    pendingPage()->AddFilter(l1);
    pendingPage()->AddFilter(comYhzh_);
    statsPage()->AddFilter(l2);
    statsPage()->AddFilter(comYhzh2_);

    QueryPage* p1 = pendingPage();
    checkButtons << p1->AddCommand(QStringLiteral("btn_Check"), QStringLiteral("审核"), [this] { btn_CheckClick(); });
    p1->AddCommand(QStringLiteral("btn_Modi"), QStringLiteral("修改"), [this] { btn_ModiClick(); });
    p1->AddCommand(QStringLiteral("btn_Dele"), QStringLiteral("删除"), [this] { btn_DeleClick(); });
    p1->AddCommand(QStringLiteral("btn_Rukuan"), QStringLiteral("进款"), [this] { btn_RukuanClick(); });
    p1->AddCommand(QStringLiteral("btn_Chuk"), QStringLiteral("出款"), [this] { btn_ChukClick(); });
    p1->AddCommand(QStringLiteral("btn_Yhzz"), QStringLiteral("银行转账"), [this] { btn_YhzzClick(); });
    p1->AddCommand(QStringLiteral("btn_Qcjz"), QStringLiteral("期初建账"), [this] { btn_QcjzClick(); });
    p1->AddCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    p1->AddCommand(QStringLiteral("btn_Exit1"), QStringLiteral("退出"), [this] { close(); });
    connect(p1->MasterGrid(0), &DataGrid::RowDoubleClicked, this, [this] { btn_ModiClick(); });

    QueryPage* p2 = statsPage();
    checkButtons << p2->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"),
                                   [this] { btn_UnChkClick(); });
    p2->AddCommand(QStringLiteral("btn_Cxjs"), QStringLiteral("重新计算"), [this] { btn_CxjsClick(); });
    p2->AddCommand(QStringLiteral("btn_Exit2"), QStringLiteral("退出"), [this] { close(); });
}

void TF_Xjyh::refillFilters() {
    for (CodedCombo* c : {comYhzh_, comYhzh2_}) {
        FillCodedCombo(c, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), kAllAccounts,
                       QStringLiteral("id"), QStringLiteral("yh_sn"));
        c->setCurrentIndex(0);
    }
}

QString TF_Xjyh::accountCondition(const CodedCombo* box) const {
    if (box->currentIndex() <= 0 || box->currentText() == kAllAccounts) return {};
    return QStringLiteral(" and xj_kmmc=") + SqlQuote(box->currentText());
}

QString TF_Xjyh::pendingStatement(const QueryFilter& f) const {
    return QStringLiteral("select * from jxc_xjyh where xj_chk='0' and xj_rq>=%1 and xj_rq<=%2")
               .arg(SqlQuote(f.fromText), SqlQuote(f.toText)) +
           accountCondition(comYhzh_) + keyCondition(f) + QStringLiteral(" order by id desc");
}

QString TF_Xjyh::detailStatement(const QueryFilter& f) const {
    return QStringLiteral("select * from jxc_xjyh where xj_chk='1' and xj_rq>=%1 and xj_rq<=%2")
               .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59"))) +
           accountCondition(comYhzh2_) + keyCondition(f) + QStringLiteral(" order by xj_kmmc,xj_rq,id");
}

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
    if (!pendingQuery().Active() || pendingQuery().IsEmpty()) return;
    const QString number = pendingCurrent(QStringLiteral("gl_djh"));
    if (!MsgAsk(QStringLiteral("您确定要审核当前信息吗！"))) return;
    checkDj(number);
}

void TF_Xjyh::checkDj(const QString& number) {
    CheckCashEntry(number);
    btnSearch1Click();
}

void TF_Xjyh::btn_ModiClick() {
    if (!pendingQuery().Active() || pendingQuery().IsEmpty()) return;
    const QString prefix = prefixOf(pendingCurrent(QStringLiteral("gl_djh")));
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ")) {
        MsgInfo(QStringLiteral("只能修改出款和入款信息！"));
        return;
    }
    DialogMode = QStringLiteral("modi");
    ShowModalForm(WindowInstance(prefix == QLatin1String("XC") ? QStringLiteral("TF_Xjyh_Ck")
                                                                 : QStringLiteral("TF_Xjyh_Jk")));
    DialogMode.clear();
}

void TF_Xjyh::btn_DeleClick() {
    if (!pendingQuery().Active() || pendingQuery().IsEmpty()) return;
    const QString number = pendingCurrent(QStringLiteral("gl_djh"));
    if (!MsgAsk(QStringLiteral("您确定要删除该信息吗！"))) return;
    db::Transaction tx(Db());
    // Only pending rows: a row checked meanwhile stays with its balance.
    Db().exec(QStringLiteral("delete from jxc_xjyh where gl_djh=?1 and xj_chk<>'1'"), {number});
    tx.commit();
    btnSearch1Click();
}

void TF_Xjyh::newEntry(const QString& window) {
    DialogMode = QStringLiteral("add");
    ShowModalForm(WindowInstance(window));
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
    refillFilters();
    btnSearch1Click();
}

void TF_Xjyh::btn_ChaKanClick() {
    if (!pendingQuery().Active() || pendingQuery().IsEmpty()) return;
    setPrinPara(pendingCurrent(QStringLiteral("id")).toLongLong());
}

void TF_Xjyh::setPrinPara(qint64 id) {
    const std::optional<VoucherValues> v = CashRowVoucher(id);
    if (!v) return;
    voucher_.Clear();
    voucher_.ClearDataSets();
    voucher_.Load(report::TemplatePath(QStringLiteral("xjyhd.fr3")));
    FillVoucher(voucher_, *v);
    voucher_.Preview(this, v->receipt ? QStringLiteral("收款单") : QStringLiteral("付款单"));
}

void TF_Xjyh::btn_UnChkClick() {
    if (!detailShown() || !detailQuery().Active() || detailQuery().IsEmpty()) return;
    const QString number = detailCurrent(QStringLiteral("gl_djh"));
    const QString prefix = prefixOf(number);
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ") && prefix != QLatin1String("XZ")) {
        MsgInfo(QStringLiteral("只能取消审核出款、入款和转账信息！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    UncheckCashEntry(number);
    btnSearch2Click();
}

void TF_Xjyh::btn_CxjsClick() {
    const QueryFilter f = statsPage()->Filter();
    const QString account = comYhzh2_->currentText();
    if (!MsgAsk(QStringLiteral("当前账户：") + account + QStringLiteral("，") + QStringLiteral("开始计算日期：") +
                f.fromText + QStringLiteral("\r\n\r\n") + QStringLiteral("重新计算可能会修改期末金额，") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("并且不可恢复。现在是否重新计算？")))
        return;
    QStringList accounts;
    if (comYhzh2_->currentIndex() <= 0 || account == kAllAccounts) {
        db::Statement st(Db(), QStringLiteral("select yh_name from jxc_yhzh order by id"));
        while (st.step()) accounts << db::ValueToText(st.value(0));
    } else {
        accounts << account;
    }
    db::Transaction tx(Db());
    for (const QString& a : accounts) RecalcCashAccount(a, f.fromText);
    tx.commit();
    MsgInfo(QStringLiteral("重新计算完成！"));
    btnSearch2Click();
}
