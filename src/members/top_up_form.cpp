/*
 * Two dialogs that add stored value to member cards. The single form copies its member code from
 * DialogMode on activation, takes an amount, lets the charge window collect the payment, and then
 * posts the request through CreditMember. The batch form shows members through the shared Q_hyplxf
 * query, keeps its ticks in the hy_chk column of the member table, and credits the ticked rows in
 * one transaction with cash as the tender. Both use the posting result for an optional text
 * message. DialogMode carries data in both directions between windows, so it has to be read before
 * it is cleared.
 */
#include "members/top_up_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/sms.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "members/charge_form.h"
#include "members/member_edit_form.h"
#include "members/member_picker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include "members/member_widgets.h"

TF_Hyxf* F_Hyxf = nullptr;
TF_Hyxf_pl* F_Hyxf_pl = nullptr;

using namespace member_widgets;

TF_Hyxf::TF_Hyxf() : FormBase(QStringLiteral("TF_Hyxf"), QStringLiteral("储值续费")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("会员卡信息"), this);
    auto* bf = new QFormLayout(box);
    lblHybh = newLabel(this, QStringLiteral("lblHybh"), 160);
    lblHyname = newLabel(this, QStringLiteral("lblHyname"), 160);
    lblYe = newLabel(this, QStringLiteral("lblYe"), 160);
    lblHyyh = newLabel(this, QStringLiteral("lblHyyh"), 160);
    bf->addRow(QStringLiteral("会员卡号："), lblHybh);
    bf->addRow(QStringLiteral("会员姓名："), lblHyname);
    bf->addRow(QStringLiteral("卡内余额："), lblYe);
    bf->addRow(QStringLiteral("优惠方式："), lblHyyh);
    lay->addWidget(box);
    auto* f = new QFormLayout;
    tJe = newAmount(this, QStringLiteral("tJe"));
    tSjje = newAmount(this, QStringLiteral("tSjje"));
    tNote = new QLineEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setMaxLength(200);
    f->addRow(QStringLiteral("续费金额："), tJe);
    f->addRow(QStringLiteral("实际续费："), tSjje);
    f->addRow(QStringLiteral("备注信息："), tNote);
    lay->addLayout(f);
    chkPrint = new QCheckBox(QStringLiteral("保存后打印小票(F4)"), this);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    lay->addWidget(chkPrint);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Hyxf::btnSaveClick);
    // The lambda reads scheme_ when the text changes, so the scheme of the member loaded last
    // applies. With a coefficient of 1.2, entering 100 puts 120 into tSjje. Editing tJe again
    // overwrites whatever was typed into tSjje by hand.
    connect(tJe, &QLineEdit::textChanged, this,
            [this] { tSjje->SetValue(tJe->Value() * scheme_.coefficient); });
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, chkPrint, [this] { chkPrint->setChecked(!chkPrint->isChecked()); });
}

void TF_Hyxf::FormActivate() {
    // Copied at once, because btnSaveClick clears this global and then reads the charge window's
    // answer from it.
    member_ = DialogMode;
    db::Query q(&Db());
    // This is an inner join, so a row comes back only if the member's hh_sn also exists in
    // jxc_hyyh.
    q.Open(
        QStringLiteral("select a.*,b.hh_name from jxc_hyxx a,jxc_hyyh b where a.hh_sn=b.hh_sn and a.hy_sn=%1")
            .arg(SqlQuote(member_)));
    lblHybh->setText(q.FieldByName(QStringLiteral("hy_bh")).AsString());
    lblHyname->setText(q.FieldByName(QStringLiteral("hy_name")).AsString());
    balance_ = q.FieldByName(QStringLiteral("hy_zhje")).AsFloat();
    lblYe->setText(FormatAmountText(balance_));
    lblHyyh->setText(q.FieldByName(QStringLiteral("hh_name")).AsString());
    scheme_ = ReadMemberScheme(q.FieldByName(QStringLiteral("hh_sn")).AsString());
    // A negative kind gets factor 1, so the proposed actual amount equals the entry. This has to
    // stand before tJe is set, since changing tJe multiplies by the coefficient.
    if (scheme_.kind < 0) scheme_.coefficient = 1;
    tJe->SetValue(0);
    tSjje->SetValue(0);
    tNote->clear();
    tJe->setFocus();
}

// Checks the amount, collects the payment, posts the credit, then sends the message and prints. Up
// to the paid check a return leaves the dialog open with nothing posted.
void TF_Hyxf::btnSaveClick() {
    const double amount = tJe->Value();
    // Just an exact zero is refused here. A negative amount goes on as a refund and is checked
    // against the balance below.
    if (amount == 0) {
        MsgInfo(QStringLiteral("储值金额不能为零！"));
        tJe->setFocus();
        tJe->selectAll();
        return;
    }
    // What the card gains is the amount plus the scheme's bonus. With a balance of 50, a credit of
    // -60 would leave -10 and is refused, while -50 leaves 0 and passes. The small tolerance keeps
    // binary rounding from refusing a refund of the exact balance.
    const double credit = amount + SchemeBonus(scheme_, amount, tSjje->Value());
    if (amount < 0 && balance_ + credit < -0.0000001) {
        MsgInfo(QStringLiteral("卡内余额不足，不能退款！"));
        tJe->setFocus();
        return;
    }
    TF_Hygl_Sf* sf = Form(F_Hygl_Sf);
    // Emptied before the window opens, so that a "1" in DialogMode afterwards cannot be left over
    // from an earlier dialog.
    DocKind.clear();
    RunMode.clear();
    DialogMode.clear();
    sf->SetDue(amount);
    // This form has its own print checkbox, so the charge window's is hidden for this one use and
    // shown again afterwards, as the window is reached through a shared global.
    sf->SetPrintVisible(false);
    ShowModalForm(sf);
    sf->SetPrintVisible(true);
    // Anything but "1" counts as not paid. The flag is saved first because the next line clears
    // it.
    const bool paid = DialogMode == QLatin1String("1");
    DialogMode.clear();
    if (!paid) return;
    CreditRequest r;
    r.member = member_;
    r.amount = amount;
    r.actual = tSjje->Value();
    r.tenders = sf->Paid();
    r.note = SafeNoteText(tNote->text().trimmed());
    // The credit is posted before any message goes out, so a failed send just shows its text and
    // the dialog still closes as done.
    const CreditResult done = CreditMember(r);
    if (StrIsTrue(ParamSms)) {
        const QString mobile = db::ValueToText(
            Db().scalar(QStringLiteral("select hy_mobile from jxc_hyxx where hy_sn=?1"), {member_}));
        if (!mobile.trimmed().isEmpty()) {
            const QString failed =
                SendMemberSms(member_, mobile, RechargeSmsText(member_, amount, done.points));
            if (!failed.isEmpty()) MsgInfo(failed);
        }
    }
    // Reached only once the credit has been posted; the early returns above leave CallerTag as it
    // was.
    CallerTag = QStringLiteral("ok");
    if (chkPrint->isChecked()) PrintCreditReceipt(done.number, 1);
    accept();
}

TF_Hyxf_pl::TF_Hyxf_pl() : FormBase(QStringLiteral("TF_Hyxf_pl"), QStringLiteral("批量续费")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    // The picker and btnOKClick work on the same Q_hyplxf, which the transfer form loads with its
    // own list too. The data module has to exist before this form is built.
    picker = new MemberPicker(this, &F_DataModule->Q_hyplxf, QStringLiteral("tKey"));
    DataGrid* g = picker->grid;
    g->AddColumn(QStringLiteral("hy_chk"), QStringLiteral("选择"), 50);
    g->AddColumn(QStringLiteral("hy_bh"), QStringLiteral("会员卡号"), 100);
    g->AddColumn(QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 90);
    g->AddColumn(QStringLiteral("hh_name"), QStringLiteral("优惠方式"), 90);
    g->AddColumn(QStringLiteral("hl_name"), QStringLiteral("会员等级"), 90);
    g->AddColumn(QStringLiteral("hy_jf"), QStringLiteral("会员积分"), 80);
    g->AddColumn(QStringLiteral("hy_zje"), QStringLiteral("累计消费"), 90);
    g->AddColumn(QStringLiteral("hy_zhje"), QStringLiteral("卡内余额"), 90);
    g->SetFooterCount(QStringLiteral("hy_bh"), QStringLiteral("记录数："));
    lay->addWidget(picker, 1);
    connect(g, &DataGrid::RowDoubleClicked, this, &TF_Hyxf_pl::ToggleTick);
    chkAll = new QCheckBox(QStringLiteral("全选(F2)"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // Qt emits clicked for user actions but not for setChecked(). FormActivate can therefore
    // untick the box without running the update, and the F2 shortcut has to call chkAllClick
    // itself after changing the state.
    connect(chkAll, &QCheckBox::clicked, this, &TF_Hyxf_pl::chkAllClick);
    lay->addWidget(chkAll);
    auto* f = new QFormLayout;
    tJe = newAmount(this, QStringLiteral("tJe"));
    tSjje = newAmount(this, QStringLiteral("tSjje"));
    // For display: it mirrors tJe, and btnOKClick does not read it.
    tSjje->setEnabled(false);
    tNote = new QLineEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setMaxLength(200);
    f->addRow(QStringLiteral("续费金额："), tJe);
    f->addRow(QStringLiteral("实际金额："), tSjje);
    f->addRow(QStringLiteral("备注："), tNote);
    lay->addLayout(f);
    std::tie(btnOK, btnExit) = AddDialogButtons(this, lay, QStringLiteral("btnOK"),
                                                QStringLiteral("确定(F5)"), QStringLiteral("退出(ESC)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hyxf_pl::btnOKClick);
    connect(tJe, &QLineEdit::textChanged, this, [this] { tSjje->SetValue(tJe->Value()); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] {
        chkAll->setChecked(!chkAll->isChecked());
        chkAllClick();
    });
    resize(760, 520);
}

void TF_Hyxf_pl::FormActivate() {
    // Ticks live in the table and outlast the dialog, so they are cleared before the list is
    // loaded. Otherwise members ticked in an earlier session would be credited again.
    ExecSql(QStringLiteral("update jxc_hyxx set hy_chk=0"));
    picker->Load(QStringLiteral(
        "select "
        "a.id,a.hy_sn,a.hy_bh,a.hy_name,a.hy_jf,a.hy_zje,a.hy_zhje,a.hy_chk,b.hl_name,c.hh_name,a.hy_mobile,"
        "a.hy_sr,a.hh_sn,a.hy_jm,a.hy_address from jxc_hyxx a,jxc_hyfl b,jxc_hyyh c where a.hl_sn=b.hl_sn "
        "and "
        "a.hh_sn=c.hh_sn and a.hy_sn<>'100001' order by a.id desc"));
    for (const char* f : {"hy_zje", "hy_zhje"}) SetAmountColumnFormat(picker->grid, QLatin1String(f));
    tJe->SetValue(0);
    tSjje->SetValue(0);
    tNote->clear();
    chkAll->setChecked(false);
    tJe->setFocus();
}

void TF_Hyxf_pl::FormClose() {
    F_DataModule->Q_hyplxf.Close();
}

// Flips the stored tick and reloads, so the grid shows what the table holds. A negative row means
// no row was hit.
void TF_Hyxf_pl::ToggleTick(int row) {
    if (row < 0) return;
    const bool ticked = StrIsTrue(picker->grid->Text(row, QStringLiteral("hy_chk")));
    Db().exec(QStringLiteral("update jxc_hyxx set hy_chk=?1 where hy_sn=?2"),
              {ticked ? 0 : 1, picker->grid->Text(row, QStringLiteral("hy_sn"))});
    picker->Reload();
}

void TF_Hyxf_pl::chkAllClick() {
    // The update has no where clause and so also marks members the list leaves out. btnOKClick
    // collects ticks from the rows of the query, not from the table.
    ExecSql(chkAll->isChecked() ? QStringLiteral("update jxc_hyxx set hy_chk=1")
                                : QStringLiteral("update jxc_hyxx set hy_chk=0"));
    picker->Reload();
}

void TF_Hyxf_pl::btnOKClick() {
    const double amount = tJe->Value();
    // Unlike the single form, the batch takes no refunds, so negative amounts are refused along
    // with zero.
    if (amount <= 0) {
        MsgInfo(QStringLiteral("储值金额不能为零或负数！"));
        tJe->setFocus();
        return;
    }
    QStringList members;
    db::Query& q = F_DataModule->Q_hyplxf;
    // The codes are copied out before posting starts. The results in done are appended in the same
    // order, which lets the message loop pair members[i] with done[i].
    for (int r = 0; r < q.RecordCount(); ++r)
        if (StrIsTrue(q.CellText(r, q.FieldIndex(QStringLiteral("hy_chk")))))
            members << q.CellText(r, q.FieldIndex(QStringLiteral("hy_sn")));
    QList<CreditResult> done;
    {
        // One transaction covers the whole batch: if a CreditMember call throws, commit() is not
        // reached and the destructor rolls back the members credited before it.
        db::Transaction tx(Db());
        for (const QString& m : members) {
            CreditRequest r;
            r.member = m;
            r.amount = amount;
            // No charge window opens here; cash covers the full amount per member. Three ticked
            // members at 100 make three requests of 100 each.
            r.tenders.cash = amount;
            r.note = SafeNoteText(tNote->text().trimmed());
            done << CreditMember(r);
        }
        tx.commit();
    }
    if (StrIsTrue(ParamSms) && !members.isEmpty()) {
        // One number is drawn for the whole batch and passed with each message, after the credits
        // have been committed.
        const QString number =
            GetTodayDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
        int failed = 0;
        QString reason;
        for (int i = 0; i < members.size(); ++i) {
            const QString mobile = db::ValueToText(
                Db().scalar(QStringLiteral("select hy_mobile from jxc_hyxx where hy_sn=?1"), {members[i]}));
            if (mobile.trimmed().isEmpty()) continue;
            const QString err = SendMemberSms(members[i], mobile,
                                              RechargeSmsText(members[i], amount, done[i].points), number);
            // Failures are counted but just the latest reason is kept, so the box shows one reason
            // and the total. Members without a mobile number are skipped and do not count as
            // failed.
            if (!err.isEmpty()) {
                ++failed;
                reason = err;
            }
        }
        if (failed) MsgInfo(reason + QStringLiteral("\r\n\r\n发送失败%1个会员").arg(failed));
    }
    MsgInfo(QStringLiteral("共有%1个会员卡续费成功！").arg(members.size()));
    accept();
}
