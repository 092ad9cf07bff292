/*
 * Edits one receivable, payable, collection or payment registration; the four dialogs share this
 * code and differ in their RegistrationKind. FormActivate chooses between adding and modifying and
 * fills the fields, dateCgChange keeps a new document's number in step with its date, and
 * btnOKClick checks the input and passes it to the store. The mode is held in adding_ and the
 * number of a modified document in number_, so FormActivate must run before a save.
 */
#include "finance/registration_entry_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "finance/registration_kinds.h"
#include "finance/registration_list_form.h"
#include "finance/registration_store.h"
#include "posting/balances.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Yskdj_Sele* F_Yskdj_Sele = nullptr;
TF_Yfkdj_Sele* F_Yfkdj_Sele = nullptr;
TF_Ysksk_Sele* F_Ysksk_Sele = nullptr;
TF_Yfkfk_Sele* F_Yfkfk_Sele = nullptr;

TF_Yskdj_Sele::TF_Yskdj_Sele() : RegistrationEntryForm(ReceivableEntryKind()) {}
TF_Yfkdj_Sele::TF_Yfkdj_Sele() : RegistrationEntryForm(PayableEntryKind()) {}
TF_Ysksk_Sele::TF_Ysksk_Sele() : RegistrationEntryForm(CollectionKind()) {}
TF_Yfkfk_Sele::TF_Yfkfk_Sele() : RegistrationEntryForm(PaymentKind()) {}

RegistrationEntryForm::RegistrationEntryForm(const RegistrationKind& kind)
    : FormBase(kind.entryClass, kind.addCaption), kind_(kind) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    kh_name = new QLabel(this);
    kh_name->setObjectName(QStringLiteral("kh_name"));
    kh_ye = new QLabel(this);
    // The balance label's object name comes from the kind, unlike the fixed names of the other
    // fields.
    kh_ye->setObjectName(kind.balanceLabel);
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setCalendarPopup(true);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tgsj = new NumberEdit(this);
    tgsj->setObjectName(QStringLiteral("tgsj"));
    comUser = new CodedCombo(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    chkDy = new QCheckBox(QStringLiteral("保存后打印"), this);
    chkDy->setObjectName(QStringLiteral("chkDy"));

    const QString role = kind.party->role;
    form->addRow(role + QStringLiteral("名称："), kh_name);
    form->addRow(kind.party->customer ? QStringLiteral("当前应收款：") : QStringLiteral("当前应付款："), kh_ye);
    form->addRow(QStringLiteral("单据编号："), gldjh);
    form->addRow(QStringLiteral("开单日期："), dateCg);
    form->addRow(kind.amountCaption + QStringLiteral("："), tgsj);
    // Only kinds that move money have an account box; the rest of the code tests comYhzh before
    // using it.
    if (kind.money) {
        comYhzh = new CodedCombo(this);
        comYhzh->setObjectName(QStringLiteral("comYhzh"));
        form->addRow(kind.accountLabel + QStringLiteral("："), comYhzh);
    }
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(QStringLiteral("备注："), tnote);
    lay->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addWidget(chkDy);
    row->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    lay->addLayout(row);
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &RegistrationEntryForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dateCg, &QDateEdit::dateChanged, this, &RegistrationEntryForm::dateCgChange);
    resize(420, 330);
}

bool RegistrationEntryForm::PrintAfterSave() const {
    return chkDy->isChecked();
}

// Prepares the dialog afresh at each activation: the combos are filled first, because both
// branches below select entries in them.
void RegistrationEntryForm::FormActivate() {
    const PartySide& p = *kind_.party;
    // Opened without its list it can only add, for the party picked last.
    adding_ = DialogMode != QLatin1String("modi") || !list_;
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                        QStringLiteral("where u_jy=0"), QStringLiteral("id"), QStringLiteral("u_sn"));
    if (comYhzh)
        FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(), QStringLiteral("id"),
                       QStringLiteral("yh_sn"));
    // Setting the date below would otherwise run dateCgChange and look up a number that is
    // replaced or not wanted. The block lasts until the function returns.
    const QSignalBlocker block(dateCg);
    if (adding_) {
        setWindowTitle(kind_.addCaption);
        number_.clear();
        kh_ye->setText(FormatAmount(GetLastLedgerBalance(p.current(), p.type).toDouble()));
        kh_name->setText(p.nameOf(p.current()));
        // Preselects the first handler; an empty list gives index -1, that is, no selection.
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        if (comYhzh) comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
        tnote->clear();
        tgsj->SetValue(0);
        dateCg->setDate(Today());
        // Shown for information: btnOKClick passes no number to SaveNewRegistration.
        gldjh->setText(GetTodayDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), kind_.prefix));
    } else if (list_) {
        setWindowTitle(kind_.modiCaption);
        db::Query& q = list_->Q_Yskdj;
        const int row = list_->cxGrid1View->CurrentRow();
        // Moves the list's query to the row selected in the grid, row 0 being record 1. With no
        // row selected the query stays at its present record.
        if (row >= 0) q.SetRecNo(row + 1);
        // Kept apart from the label, since ModifyRegistration finds the document by it.
        number_ = q.FieldByName(QStringLiteral("gl_djh")).AsString();
        kh_ye->setText(FormatAmount(
            GetLastLedgerBalance(q.FieldByName(QStringLiteral("k_ghskh")).AsString(), p.type).toDouble()));
        kh_name->setText(q.FieldByName(p.name).AsString());
        gldjh->setText(number_);
        // Cuts a time off the stored date: "2024-03-05 14:20:00" becomes "2024-03-05", the form
        // the parser expects.
        dateCg->setDate(QDate::fromString(q.FieldByName(QStringLiteral("k_rq")).AsString().left(10),
                                          QStringLiteral("yyyy-MM-dd")));
        comUser->setCurrentIndex(comUser->findText(q.FieldByName(QStringLiteral("u_name")).AsString()));
        // The account is matched by its name, as btnOKClick saves the combo's text and not its
        // code. A name no longer in the list gives -1, and saving is refused until an account is
        // chosen.
        if (comYhzh) comYhzh->setCurrentIndex(comYhzh->findText(q.FieldByName(QStringLiteral("k_fkfs")).AsString()));
        tnote->setText(q.FieldByName(QStringLiteral("k_note")).AsString());
        tgsj->SetValue(q.FieldByName(kind_.amountColumn()).AsFloat());
    }
    SetAmountEditFormat(tgsj);
    tgsj->setFocus();
}

// A new document gets a number for the chosen date; a modified one keeps its own, whatever date is
// set.
void RegistrationEntryForm::dateCgChange() {
    if (!adding_) return;
    gldjh->setText(GetNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), kind_.prefix,
                             dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

// Each failed check shows its message and returns with the dialog still open and the input kept.
// The store is called only after the amount, handler and account have passed.
void RegistrationEntryForm::btnOKClick() {
    const double amount = tgsj->Value();
    // Only exactly zero is refused here; a negative amount goes on to the store.
    if (amount == 0) {
        MsgInfo(kind_.zeroAmount);
        return;
    }
    const QString handler = GetComboCode(comUser, comUser->currentIndex());
    if (handler.isEmpty()) {
        MsgInfo(QStringLiteral("经办人不能为空！"));
        return;
    }
    // A collection or payment without an account would post into no account at all.
    if (comYhzh && comYhzh->currentIndex() < 0) {
        MsgInfo(kind_.noAccount);
        return;
    }
    RegistrationValues v;
    v.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    v.handler = handler;
    v.account = comYhzh ? comYhzh->currentText() : QString();
    v.note = tnote->text().trimmed();
    v.amount = amount;
    if (adding_) {
        // The party comes from the side's shared current party, the same source FormActivate used
        // for the name and balance; it must not be empty.
        v.party = kind_.party->current();
        if (v.party.isEmpty()) {
            MsgInfo(kind_.party->noParty);
            return;
        }
        // The result is left in DialogMode for the opener to read. The opener has to set "modi"
        // again before the next modification, since other values make FormActivate add.
        DialogMode = SaveNewRegistration(kind_, v);
    } else if (!ModifyRegistration(kind_, number_, v)) {
        // A false result is reported as an already audited document, and the dialog stays open.
        MsgInfo(QStringLiteral("该单据已审核，不能修改！"));
        return;
    }
    // Runs the list's query again before closing, so that it shows the saved row; without a list
    // there is nothing to refresh.
    if (list_) list_->btnSearch1Click();
    accept();
}
