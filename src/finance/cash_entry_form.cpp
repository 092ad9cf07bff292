/*
 * Three modal dialogs that write pending rows (xj_chk '0') to jxc_xjyh: one for money in, one for
 * money out, one for transfers between accounts. The first two share CashEntryForm and differ
 * through the CashEntryKind they pass in. FormActivate must run before the OK handler, because it
 * fills the fields and, for CashEntryForm, takes the mode from the global DialogMode. OK
 * validates, writes inside one transaction, puts the new number into DialogMode for the ledger
 * window to read, repeats the ledger's pending search and closes.
 */
#include "finance/cash_entry_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "finance/cash_ledger_form.h"
#include "finance/cash_vouchers.h"
#include "finance/finance_ui.h"
#include "posting/balances.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TF_Xjyh_Jk* F_Xjyh_Jk = nullptr;
TF_Xjyh_Ck* F_Xjyh_Ck = nullptr;
TF_Xjyh_Zz* F_Xjyh_Zz = nullptr;

namespace {

// A function-local static, because CashEntryForm keeps a reference to the kind rather than a copy:
// a temporary passed to its constructor would dangle. The prefix and the kind text are read
// elsewhere too. The ledger picks the edit dialog by the first two letters of the number, and
// CashRowVoucher recognises a receipt by the kind text, so a change here has to be made there as
// well.
const CashEntryKind& depositKind() {
    static const CashEntryKind k{QStringLiteral("TF_Xjyh_Jk"),
                                 QStringLiteral("进款"),
                                 QStringLiteral("XJ"),
                                 QStringLiteral("现金银行收款"),
                                 1,
                                 QStringLiteral("进款账户："),
                                 QStringLiteral("进款金额："),
                                 QStringLiteral("(进款：如还款，转款等款项收入的项目。)"),
                                 QStringLiteral("(进款)")};
    return k;
}

// With sign -1 a payment typed as 200 is stored as -200, and FormActivate multiplies by the sign
// again to show 200 when the row is edited.
const CashEntryKind& withdrawalKind() {
    static const CashEntryKind k{QStringLiteral("TF_Xjyh_Ck"),
                                 QStringLiteral("出款"),
                                 QStringLiteral("XC"),
                                 QStringLiteral("现金银行付款"),
                                 -1,
                                 QStringLiteral("出款账户："),
                                 QStringLiteral("出款金额："),
                                 QStringLiteral("(出款：如借款，转款等款项支出的项目。)"),
                                 QStringLiteral("(出款)")};
    return k;
}

// Runs the ledger's pending search again so that the saved row shows. F_Xjyh is null while no
// ledger window exists, and then there is nothing to refresh.
void reopenLedger() {
    if (F_Xjyh) F_Xjyh->btnSearch1Click();
}

}  // namespace

CashEntryForm::CashEntryForm(const CashEntryKind& kind)
    : FormBase(kind.className, kind.caption), kind_(kind) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    comYhzh_ = FinanceCodedBox(this, QStringLiteral("comYhzh"));
    comUser_ = FinanceCodedBox(this, QStringLiteral("comUser"));
    tfyje_ = FinanceAmountEdit(this, QStringLiteral("tfyje"));
    tnote_ = FinanceEdit(this, QStringLiteral("tnote"), 100);
    dateCg_ = FinanceDateEdit(this, QStringLiteral("dateCg"));
    AddFinanceRow(grid, 0, kind.accountLabel, comYhzh_);
    AddFinanceRow(grid, 1, QStringLiteral("经  办  人："), comUser_);
    AddFinanceRow(grid, 2, kind.amountLabel, tfyje_);
    AddFinanceRow(grid, 3, QStringLiteral("发生日期："), dateCg_);
    AddFinanceRow(grid, 4, QStringLiteral("备        注："), tnote_);
    lay->addLayout(grid);
    auto* hint = new QLabel(kind.hint, this);
    hint->setObjectName(QStringLiteral("lblHint"));
    lay->addWidget(hint);
    btnPrin_ = NewButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印(F4)"));
    connect(btnPrin_, &QPushButton::clicked, this, &CashEntryForm::btnPrinClick);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    (void)exit;
    // Puts the print button second in the button row. This relies on AddDialogButtons having just
    // added that row as the last item of the layout: a widget added to the layout in between would
    // make the cast return null.
    qobject_cast<QBoxLayout*>(lay->itemAt(lay->count() - 1)->layout())->insertWidget(1, btnPrin_);
    BindWindowKey(this, Qt::Key_F4, btnPrin_);
    connect(ok, &QPushButton::clicked, this, &CashEntryForm::btnOKClick);
}

// Loads the fields afresh at each activation, so nothing typed earlier stays behind. The combos
// are filled before a row is loaded because SelectComboText needs the entries to choose from.
void CashEntryForm::FormActivate() {
    btnPrin_->setVisible(!StrIsTrue(ParamBcqdy));
    FillAccountCombo(comYhzh_);
    FillHandlerCombo(comUser_);
    // Copied because btnOKClick decides on the mode at opening, and it overwrites DialogMode
    // itself once the row is saved.
    mode_ = DialogMode;
    id_ = 0;
    FormatAmountField(tfyje_);
    // Editing takes the focused row of the ledger's pending list, so it needs the ledger window as
    // well as the mode.
    if (mode_ == QLatin1String("modi") && F_Xjyh) {
        id_ = F_Xjyh->pendingCurrent(QStringLiteral("id")).toLongLong();
        db::Statement st(
            Db(), QStringLiteral("select xj_kmmc,u_name,xj_note,xj_je,xj_rq from jxc_xjyh where id=?1"));
        st.bind(1, id_);
        if (st.step()) {
            SelectComboText(comYhzh_, db::ValueToText(st.value(0)));
            SelectComboText(comUser_, db::ValueToText(st.value(1)));
            tnote_->setText(db::ValueToText(st.value(2)));
            tfyje_->SetValue(kind_.sign * st.value(3).toDouble());
            // Cuts a time of day off the stored text, since the format given to fromString matches
            // the ten characters of the day alone.
            dateCg_->setDate(
                QDate::fromString(db::ValueToText(st.value(4)).left(10), QStringLiteral("yyyy-MM-dd")));
        }
    } else {
        // Index -1 leaves an empty list without a choice. The current text is then empty, which
        // the checks in btnOKClick refuse.
        comYhzh_->setCurrentIndex(comYhzh_->count() > 0 ? 0 : -1);
        comUser_->setCurrentIndex(comUser_->count() > 0 ? 0 : -1);
        tnote_->clear();
        tfyje_->SetValue(0);
        dateCg_->setDate(Today());
    }
    tfyje_->setFocus();
}

// Checks the input before the transaction opens, so a refused entry writes nothing and the dialog
// stays open with its values.
void CashEntryForm::btnOKClick() {
    // Rounded before the test, so 0.004 becomes 0 and is refused instead of being stored as an
    // empty movement.
    const double amount = RoundHalfUp(tfyje_->Value(), 2);
    if (amount == 0) {
        MsgInfo(QStringLiteral("金额必须填写！"));
        return;
    }
    if (comUser_->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return;
    }
    if (comYhzh_->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择账户！"));
        return;
    }
    const QString date = DateText(dateCg_->date());
    const QString note = SafeNoteText(tnote_->text().trimmed());
    db::Transaction tx(Db());
    // Stays empty when a row is edited. DialogMode then ends up empty too, which newEntry in the
    // ledger does not take for a number to check.
    QString number;
    // An edit leaves gl_djh, xj_dlx and a_name as they were: the row keeps its number, its kind
    // and the operator who entered it.
    if (mode_ == QLatin1String("modi")) {
        // Only while it is pending: a row checked meanwhile keeps what was checked.
        Db().exec(
            QStringLiteral("update jxc_xjyh set xj_rq=?1,u_name=?2,xj_je=?3,xj_kmmc=?4,xj_note=?5 where "
                           "id=?6 and xj_chk<>'1'"),
            {date, comUser_->currentText(), kind_.sign * amount, comYhzh_->currentText(), note, id_});
    } else {
        // Drawn inside the transaction, so the number and the row that uses it are committed
        // together.
        number = GetNewDjh(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), kind_.prefix, date);
        Db().exec(
            QStringLiteral("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,u_name,xj_je,xj_ljje,xj_kmmc,"
                           "xj_note,a_name,ghs_sn,ghs_name,ck_name) values (?1,?2,'0',?3,?4,?5,0,?6,?7,?8,"
                           "'','','')"),
            {number, date, kind_.kindText, comUser_->currentText(), kind_.sign * amount,
             comYhzh_->currentText(), note, CurOperatorName});
    }
    // Committed before the ledger searches again, so that the search meets finished data.
    tx.commit();
    // Tells newEntry that something was saved: a dialog closed without saving leaves "add" here.
    DialogMode = number;
    reopenLedger();
    close();
}

// Previews the values as typed, without writing to the database. The amount goes over without the
// kind's sign, because the title already says whether money came in or went out.
void CashEntryForm::btnPrinClick() {
    // Keeps the preview shut when FormActivate has hidden the button through ParamBcqdy, whichever
    // way this method is called. isHidden() is used because isVisible() would also be false while
    // the dialog itself is not on screen.
    if (btnPrin_->isHidden()) return;
    VoucherValues v;
    v.receipt = kind_.sign > 0;
    v.amount = tfyje_->Value();
    v.operatorName = CurOperatorName;
    v.handler = comUser_->currentText();
    v.item = comYhzh_->currentText() + kind_.direction;
    v.account = comYhzh_->currentText();
    v.note = tnote_->text().trimmed();
    v.date = DateText(dateCg_->date());
    // Printed before it is saved: no number, even for an entry that has one.
    v.number.clear();
    // The report object is kept between previews, so it is emptied before the template is loaded
    // and filled.
    voucher_.Clear();
    voucher_.ClearDataSets();
    voucher_.Load(report::TemplatePath(QStringLiteral("xjyhd.fr3")));
    FillVoucher(voucher_, v);
    voucher_.Preview(this, kind_.caption);
}

TF_Xjyh_Jk::TF_Xjyh_Jk() : CashEntryForm(depositKind()) {}

TF_Xjyh_Ck::TF_Xjyh_Ck() : CashEntryForm(withdrawalKind()) {}

TF_Xjyh_Zz::TF_Xjyh_Zz() : FormBase(QStringLiteral("TF_Xjyh_Zz"), QStringLiteral("转账")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    comYhzh_ = FinanceCodedBox(this, QStringLiteral("comYhzh"));
    comYhzh1_ = FinanceCodedBox(this, QStringLiteral("comYhzh1"));
    comUser_ = FinanceCodedBox(this, QStringLiteral("comUser"));
    tfyje_ = FinanceAmountEdit(this, QStringLiteral("tfyje"));
    tnote_ = FinanceEdit(this, QStringLiteral("tnote"), 100);
    dateCg_ = FinanceDateEdit(this, QStringLiteral("dateCg"));
    AddFinanceRow(grid, 0, QStringLiteral("转出账户："), comYhzh_);
    AddFinanceRow(grid, 1, QStringLiteral("转入账户："), comYhzh1_);
    AddFinanceRow(grid, 2, QStringLiteral("经  办  人："), comUser_);
    AddFinanceRow(grid, 3, QStringLiteral("出款金额："), tfyje_);
    AddFinanceRow(grid, 4, QStringLiteral("发生日期："), dateCg_);
    AddFinanceRow(grid, 5, QStringLiteral("备        注："), tnote_);
    lay->addLayout(grid);
    auto* hint = new QLabel(QStringLiteral("(出款：如借款，转款等款项支出的项目。)"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    lay->addWidget(hint);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    (void)exit;
    connect(ok, &QPushButton::clicked, this, &TF_Xjyh_Zz::btnOKClick);
}

void TF_Xjyh_Zz::FormActivate() {
    FillAccountCombo(comYhzh_);
    FillAccountCombo(comYhzh1_);
    FillHandlerCombo(comUser_);
    // Both account boxes start on their first entry, which is the same account, so OK refuses the
    // transfer until one of them is changed.
    for (CodedCombo* c : {comYhzh_, comYhzh1_, comUser_}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    tnote_->clear();
    FormatAmountField(tfyje_);
    tfyje_->SetValue(0);
    dateCg_->setDate(Today());
    tfyje_->setFocus();
}

// Compares the accounts first, which also catches two empty boxes, and asks for the balance last,
// after the checks that need no lookup. Amounts are compared as whole cents because doubles drift:
// 1.1 * 100 gives 110.00000000000001, and qRound64 brings it back to 110.
void TF_Xjyh_Zz::btnOKClick() {
    const QString source = comYhzh_->currentText();
    const QString target = comYhzh1_->currentText();
    const double amount = RoundHalfUp(tfyje_->Value(), 2);
    if (source == target) {
        MsgInfo(QStringLiteral("出款、入款不能为同一个账户！"));
        return;
    }
    if (amount <= 0) {
        MsgInfo(QStringLiteral("金额必须大于0！"));
        return;
    }
    if (comUser_->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return;
    }
    // Cents compared, not doubles: the whole balance may go out.
    if (qRound64(amount * 100) > qRound64(GetCashBalance(source).toDouble() * 100)) {
        MsgInfo(QStringLiteral("转出的金额不能大于出款账户中的金额！"));
        return;
    }
    const QString date = DateText(dateCg_->date());
    const QString note = SafeNoteText(tnote_->text().trimmed());
    db::Transaction tx(Db());
    // Drawn once, outside the loop, because both rows must carry the same number: the ledger
    // checks and unchecks by number, not by row.
    const QString number =
        GetNewDjh(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), QStringLiteral("XZ"), date);
    // A transfer of 100 writes -100 for the source and 100 for the target, so the two rows add up
    // to zero over all accounts. One transaction holds both, as a single half would make money
    // vanish or appear.
    for (const auto& [account, signedAmount] : {std::pair{source, -amount}, std::pair{target, amount}})
        Db().exec(
            QStringLiteral("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,u_name,xj_je,xj_ljje,xj_kmmc,"
                           "xj_note,a_name,ghs_sn,ghs_name,ck_name) values (?1,?2,'0','现金银行转账',?3,?4,0,"
                           "?5,?6,?7,'','','')"),
            {number, date, comUser_->currentText(), signedAmount, account, note, CurOperatorName});
    tx.commit();
    DialogMode = number;
    reopenLedger();
    close();
}
