/*
 * Two dialogs for moving stored value from the register's current member to another one. The first
 * checks the member's password and reports success by setting DialogMode to "1". The second loads
 * the source member, lets the user find the target in a filtered list, and on confirmation looks
 * up the target card and the source balance again before calling TransferBalance. Text messages to
 * both members follow the transfer and cannot undo it. Both dialogs fix their member on activation
 * from the current row of Q_Hyxx, so that row must be right when they open.
 */
#include "members/transfer_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/sms.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "members/member_credit.h"
#include "members/member_picker.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Hygl_Zz* F_Hygl_Zz = nullptr;
TF_Hygl_Zz2* F_Hygl_Zz2 = nullptr;

namespace {

QLabel* newLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(140);
    return l;
}

// The register's current member.
QString currentMember() {
    // The field is read only from an open query with rows; otherwise an empty code stands for "no
    // current member".
    db::Query& q = F_DataModule->Q_Hyxx;
    return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("hy_sn")).AsString() : QString();
}

}  // namespace

TF_Hygl_Zz::TF_Hygl_Zz() : FormBase(QStringLiteral("TF_Hygl_Zz"), QStringLiteral("输入密码")) {
    auto* lay = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    lblHybh = newLabel(this, QStringLiteral("lblHybh"));
    lblHyname = newLabel(this, QStringLiteral("lblHyname"));
    tMm = new QLineEdit(this);
    tMm->setObjectName(QStringLiteral("tMm"));
    tMm->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("会员卡号："), lblHybh);
    f->addRow(QStringLiteral("会员姓名："), lblHyname);
    f->addRow(QStringLiteral("输入密码："), tMm);
    lay->addLayout(f);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Zz::btnOKClick);
}

void TF_Hygl_Zz::FormActivate() {
    // Kept for the life of the dialog, so the password is checked for the member shown even if the
    // register's row moves.
    member_ = currentMember();
    db::Query q(&Db());
    q.Open(QStringLiteral("select hy_bh,hy_name from jxc_hyxx where hy_sn=%1").arg(SqlQuote(member_)));
    lblHybh->setText(q.FieldByName(QStringLiteral("hy_bh")).AsString());
    lblHyname->setText(q.FieldByName(QStringLiteral("hy_name")).AsString());
    tMm->clear();
    tMm->setFocus();
}

void TF_Hygl_Zz::btnOKClick() {
    // Fetched at each click, so a password changed meanwhile counts. ifnull turns a missing
    // password into empty text before the comparison.
    const QString stored = db::ValueToText(
        Db().scalar(QStringLiteral("select ifnull(hy_mm,'') from jxc_hyxx where hy_sn=?1"), {member_}));
    if (!MemberPasswordMatches(stored, tMm->text())) {
        MsgInfo(QStringLiteral("密码不正确，请重新输入！"));
        tMm->setFocus();
        tMm->selectAll();
        return;
    }
    // Set only after a match. A wrong password keeps the dialog open, and no other line of this
    // class writes the flag, so an opener must not rely on an old value being cleared here.
    DialogMode = QStringLiteral("1");
    accept();
}

TF_Hygl_Zz2::TF_Hygl_Zz2() : FormBase(QStringLiteral("TF_Hygl_Zz2"), QStringLiteral("会员转账")) {
    auto* lay = new QVBoxLayout(this);
    // Builds one card panel and stores its labels through the pointer references, so the same code
    // fills both sets of members. The suffix keeps object names apart: lblHybh for the source,
    // lblHybh2 for the target.
    auto group = [this](const QString& caption, QLabel*& bh, QLabel*& name, QLabel*& ye, QLabel*& zje,
                        const QString& suffix) {
        auto* box = new QGroupBox(caption, this);
        auto* f = new QFormLayout(box);
        bh = newLabel(this, QStringLiteral("lblHybh") + suffix);
        name = newLabel(this, QStringLiteral("lblHyname") + suffix);
        ye = newLabel(this, QStringLiteral("lblYe") + suffix);
        zje = newLabel(this, QStringLiteral("lblZje") + suffix);
        f->addRow(QStringLiteral("会员卡号："), bh);
        f->addRow(QStringLiteral("会员姓名："), name);
        f->addRow(QStringLiteral("卡内余额："), ye);
        f->addRow(QStringLiteral("累计消费："), zje);
        return box;
    };
    lay->addWidget(group(QStringLiteral("转出卡信息"), lblHybh, lblHyname, lblYe, lblZje, {}));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("转入会员卡号："), this));
    tZrkh = new QLineEdit(this);
    tZrkh->setObjectName(QStringLiteral("tZrkh"));
    SetNameFieldFilter(tZrkh);
    row->addWidget(tZrkh, 1);
    btnQuery = NewButton(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));
    row->addWidget(btnQuery);
    lay->addLayout(row);

    pnlPicker = new QWidget(this);
    pnlPicker->setObjectName(QStringLiteral("pnlPicker"));
    auto* pl = new QVBoxLayout(pnlPicker);
    pl->setContentsMargins(0, 0, 0, 0);
    // Uses the same Q_hyplxf query as the batch top-up form; each form loads its own list on
    // activation and closes the query when it closes.
    picker = new MemberPicker(pnlPicker, &F_DataModule->Q_hyplxf, QStringLiteral("tPickKey"));
    // The picker's own search box is not needed, because tZrkh drives the filter through the
    // textChanged connection below.
    picker->tSearch->hide();
    DataGrid* g = picker->grid;
    g->AddColumn(QStringLiteral("hy_bh"), QStringLiteral("会员卡号"), 100);
    g->AddColumn(QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 90);
    g->AddColumn(QStringLiteral("hh_name"), QStringLiteral("优惠方式"), 90);
    g->AddColumn(QStringLiteral("hl_name"), QStringLiteral("会员等级"), 90);
    g->AddColumn(QStringLiteral("hy_jf"), QStringLiteral("会员积分"), 80);
    g->AddColumn(QStringLiteral("hy_zje"), QStringLiteral("累计消费"), 90);
    g->AddColumn(QStringLiteral("hy_zhje"), QStringLiteral("卡内余额"), 90);
    pl->addWidget(picker, 1);
    btnPickOK = NewButton(pnlPicker, QStringLiteral("btnPickOK"), QStringLiteral("确定"));
    btnPickExit = NewButton(pnlPicker, QStringLiteral("btnPickExit"), QStringLiteral("退出"));
    AddButtonRow(pl, {btnPickOK, btnPickExit});
    lay->addWidget(pnlPicker, 1);
    connect(btnQuery, &QPushButton::clicked, this, &TF_Hygl_Zz2::btnQueryClick);
    connect(btnPickOK, &QPushButton::clicked, this, &TF_Hygl_Zz2::takeRow);
    // Hides the list without touching target_, so a target chosen earlier stays in place.
    connect(btnPickExit, &QPushButton::clicked, pnlPicker, &QWidget::hide);
    connect(g, &DataGrid::RowDoubleClicked, this, [this](int) { takeRow(); });
    connect(tZrkh, &QLineEdit::textChanged, picker, &MemberPicker::Filter);
    // Enter in the card field takes the grid's current row, the same as the confirm button or a
    // double click.
    connect(tZrkh, &QLineEdit::returnPressed, this, &TF_Hygl_Zz2::takeRow);

    lay->addWidget(
        group(QStringLiteral("转入卡信息"), lblHybh2, lblHyname2, lblYe2, lblZje2, QStringLiteral("2")));
    auto* amt = new QHBoxLayout;
    amt->addWidget(new QLabel(QStringLiteral("转入金额："), this));
    rbAll = new QRadioButton(QStringLiteral("全部金额"), this);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbPart = new QRadioButton(QStringLiteral("部分金额"), this);
    rbPart->setObjectName(QStringLiteral("rbPart"));
    tJe = new NumberEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    tJe->SetDecimals(2);
    amt->addWidget(rbAll);
    amt->addWidget(rbPart);
    amt->addWidget(tJe, 1);
    lay->addLayout(amt);
    // Both radio buttons have this form as parent, so Qt makes them exclusive and watching one is
    // enough. Choosing the full amount locks the field and restores the balance; choosing a part
    // unlocks it with the last number still in place.
    connect(rbAll, &QRadioButton::toggled, this, [this](bool all) {
        tJe->setEnabled(!all);
        if (all) tJe->SetValue(balance_);
    });
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Zz2::btnOKClick);
    resize(620, 640);
}

void TF_Hygl_Zz2::FormActivate() {
    source_ = currentMember();
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_hyxx where hy_sn=%1").arg(SqlQuote(source_)));
    sourceCard_ = q.FieldByName(QStringLiteral("hy_bh")).AsString();
    sourceName_ = q.FieldByName(QStringLiteral("hy_name")).AsString();
    sourceMobile_ = q.FieldByName(QStringLiteral("hy_mobile")).AsString();
    balance_ = q.FieldByName(QStringLiteral("hy_zhje")).AsFloat();
    lblHybh->setText(sourceCard_);
    lblHyname->setText(sourceName_);
    lblYe->setText(FormatFloat(QStringLiteral("0.00"), balance_));
    lblZje->setText(FormatFloat(QStringLiteral("0.00"), q.FieldByName(QStringLiteral("hy_zje")).AsFloat()));
    tZrkh->clear();
    for (QLabel* l : {lblHybh2, lblHyname2, lblYe2, lblZje2}) l->clear();
    // Clearing the target forces a new choice each time the dialog opens, as btnOKClick refuses an
    // empty target_.
    target_.clear();
    // toggled fires only when the state changes. If the button is still checked from the last use,
    // the lambda does not run, so the amount and its lock are also set directly in the next two
    // lines.
    rbAll->setChecked(true);
    tJe->SetValue(balance_);
    tJe->setEnabled(false);
    // The source member is left out of the list, so a transfer to oneself cannot be picked. The
    // inner joins also drop members without a matching level or scheme row.
    picker->Load(
        QStringLiteral("select a.id,a.hy_sn,a.hy_bh,a.hy_name,a.hy_jf,a.hy_zje,a.hy_zhje,a.hy_chk,"
                       "b.hl_name,c.hh_name,a.hy_mobile,a.hy_jm from jxc_hyxx a,jxc_hyfl b,jxc_hyyh c where "
                       "a.hl_sn=b.hl_sn and a.hh_sn=c.hh_sn and a.hy_sn<>'100001' and a.hy_sn<>%1 "
                       "order by a.id desc")
            .arg(SqlQuote(source_)));
    pnlPicker->hide();
}

void TF_Hygl_Zz2::FormClose() {
    F_DataModule->Q_hyplxf.Close();
}

// Filters by the text already typed, so the list opens narrowed to it.
void TF_Hygl_Zz2::btnQueryClick() {
    pnlPicker->show();
    picker->Filter(tZrkh->text());
}

// Copies the current row into target_ and the target labels, then hides the list. Without a
// current row nothing changes.
void TF_Hygl_Zz2::takeRow() {
    const int row = picker->grid->CurrentRow();
    if (row < 0) return;
    target_ = picker->grid->Text(row, QStringLiteral("hy_sn"));
    // Without the block, setText would run the filter through textChanged. The list could then
    // change, and row would point at another member for the cells read below.
    tZrkh->blockSignals(true);
    tZrkh->setText(picker->grid->Text(row, QStringLiteral("hy_bh")));
    tZrkh->blockSignals(false);
    lblHybh2->setText(picker->grid->Text(row, QStringLiteral("hy_bh")));
    lblHyname2->setText(picker->grid->Text(row, QStringLiteral("hy_name")));
    lblYe2->setText(
        FormatFloat(QStringLiteral("0.00"), picker->grid->Cell(row, QStringLiteral("hy_zhje")).toDouble()));
    lblZje2->setText(
        FormatFloat(QStringLiteral("0.00"), picker->grid->Cell(row, QStringLiteral("hy_zje")).toDouble()));
    pnlPicker->hide();
}

// Checks run from the target to the amount to the balance, and each failure leaves the dialog open
// before anything is written.
void TF_Hygl_Zz2::btnOKClick() {
    if (lblHybh2->text().isEmpty() || target_.isEmpty()) {
        MsgInfo(QStringLiteral("请选择转入会员！"));
        return;
    }
    // The card text can be edited after a row was taken, so it is compared and looked up again,
    // both as typed and in the form SafeSqlText gives it.
    const QString entry = tZrkh->text().trimmed();
    if (entry == sourceCard_ || SafeSqlText(entry) == sourceCard_) {
        MsgInfo(QStringLiteral("转入会员不能与转出会员相同，请重新输入！"));
        return;
    }
    // The target is the member whose card was checked here, not whatever row the list shows.
    const QString holder = db::ValueToText(Db().scalar(
        QStringLiteral(
            "select hy_sn from jxc_hyxx where (hy_bh=?1 or hy_bh=?2) and hy_sn<>?3 and hy_sn<>'100001' "
            "order by case when hy_sn=?4 then 0 else 1 end,id limit 1"),
        {entry, SafeSqlText(entry), source_, target_}));
    if (holder.isEmpty()) {
        MsgInfo(QStringLiteral("转入会员不存在，请重新输入！"));
        return;
    }
    // If several members carry the card number, the query ranks the picked one first and then the
    // lowest id. The pick therefore holds unless the text now names another card, in which case
    // that card's holder becomes the target.
    target_ = holder;
    const double amount = tJe->Value();
    if (amount <= 0) {
        MsgInfo(QStringLiteral("转账金额必须大于0！"));
        return;
    }
    // Read from the table again, because balance_ dates from when the dialog opened and the card
    // may have been used since.
    const double balance =
        Db().scalar(QStringLiteral("select ifnull(hy_zhje,0) from jxc_hyxx where hy_sn=?1"), {source_})
            .toDouble();
    // The tolerance absorbs binary rounding: with 99.99999999 stored, a transfer of 100 passes,
    // while 100.01 is refused.
    if (amount > balance + 0.0000001) {
        MsgInfo(QStringLiteral("转账金额不能大于卡内余额！"));
        return;
    }
    TransferBalance(source_, target_, amount);
    if (StrIsTrue(ParamSms)) {
        db::Query t(&Db());
        // The target is read anew, since the lookup above may have settled on another member than
        // the labels show.
        t.Open(QStringLiteral("select hy_bh,hy_name,hy_mobile from jxc_hyxx where hy_sn=%1")
                   .arg(SqlQuote(target_)));
        // FormatReal drops trailing zeros, so the message says 50 rather than 50.00, and 12.5
        // rather than 12.50.
        const QString a = db::FormatReal(amount);
        // Both messages of one transfer go out under the same number.
        const QString number =
            GetTodayDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
        QStringList failed;
        if (!sourceMobile_.trimmed().isEmpty()) {
            const QString text =
                WithSmsSign(sourceName_ + QStringLiteral(" 您好：您的会员卡：") + sourceCard_ +
                            QStringLiteral(" 转出金额：") + a + QStringLiteral("元到其他会员卡。特此提醒！"));
            // Errors are collected so that a failure for the source does not stop the target's
            // message; they are shown together, followed by the success notice.
            const QString err = SendMemberSms(source_, sourceMobile_, text, number);
            if (!err.isEmpty()) failed << err;
        }
        const QString mobile = t.FieldByName(QStringLiteral("hy_mobile")).AsString();
        if (!mobile.trimmed().isEmpty()) {
            const QString text = WithSmsSign(
                t.FieldByName(QStringLiteral("hy_name")).AsString() + QStringLiteral(" 您好：您的会员卡：") +
                t.FieldByName(QStringLiteral("hy_bh")).AsString() +
                QStringLiteral(" 收到从其他会员卡转入的金额：") + a + QStringLiteral("元。特此提醒！"));
            const QString err = SendMemberSms(target_, mobile, text, number);
            if (!err.isEmpty()) failed << err;
        }
        if (!failed.isEmpty()) MsgInfo(failed.join(QStringLiteral("\r\n")));
    }
    MsgInfo(QStringLiteral("转账成功"));
    accept();
}
