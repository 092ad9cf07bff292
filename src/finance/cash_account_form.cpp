/*
 * Maintains the cash and bank accounts and their opening amounts. An account is a row in jxc_yhzh,
 * and its opening amount is repeated in a ledger row of jxc_xjyh that is tied to it by account
 * name, not by id. The list window F_Yhzh holds the open query, and the modify and opening amount
 * dialogs work on its current row. A save writes both tables in one transaction, recalculates the
 * ledger from the opening date when an existing account has one, and then reopens the list on the
 * saved row.
 */
#include "finance/cash_account_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "finance/finance_ui.h"
#include "posting/balances.h"
#include "posting/cash_posting.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

TF_Yhzh* F_Yhzh = nullptr;
TF_Yhzh_Add* F_Yhzh_Add = nullptr;
TF_Yhzh_Modi* F_Yhzh_Modi = nullptr;
TF_Yhzh_Qcjz* F_Yhzh_Qcjz = nullptr;

namespace {

// Both texts are stored data as well as captions: the first is compared with yh_name, the second
// marks the opening row in xj_dlx. Changing either would lose touch with existing rows.
const QString kCash = QStringLiteral("现金");
const QString kOpening = QStringLiteral("期初金额");

// The account row of the accounts window, or none when the window is not open on a row (these
// dialogs can also be opened on their own).
db::Query* shownAccount() {
    if (!F_Yhzh || !F_Yhzh->Q_Yhzh.Active() || F_Yhzh->Q_Yhzh.IsEmpty()) return nullptr;
    return &F_Yhzh->Q_Yhzh;
}

// Gives "" when no account is shown, so callers that write must test shownAccount or the query
// first.
QString currentName() {
    db::Query* q = shownAccount();
    return q ? q->FieldByName(QStringLiteral("yh_name")).AsString() : QString();
}

// The opening row's date, "" when the account has none.
QString openingDate(const QString& account) {
    return db::ValueToText(Db().scalar(
        QStringLiteral("select xj_rq from jxc_xjyh where xj_kmmc=?1 and xj_dlx=?2 order by id limit 1"),
        {account, kOpening}));
}

// Runs the list's query again to show the saved values, then goes back to the row by id, which
// stays the same through a rename.
void reopenAt(db::Query& q, qint64 id) {
    q.Open();
    q.Locate(QStringLiteral("id"), id);
}

}  // namespace

TF_Yhzh::TF_Yhzh() : FormBase(QStringLiteral("TF_Yhzh"), QStringLiteral("现金银行期初建账")) {
    Q_Yhzh = db::Query(&Db(), QStringLiteral("Q_Yhzh"));
    auto* lay = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid1"));
    grid_->AddColumn(QStringLiteral("yh_sn"), QStringLiteral("编号"), 80);
    grid_->AddColumn(QStringLiteral("yh_type"), QStringLiteral("账户类型"), 140);
    grid_->AddColumn(QStringLiteral("yh_name"), QStringLiteral("账户名称"), 140);
    grid_->AddColumn(QStringLiteral("yh_zje"), QStringLiteral("期初金额"), 110);
    grid_->AddColumn(QStringLiteral("yh_note"), QStringLiteral("备注"), 200);
    grid_->SetQuery(&Q_Yhzh);
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btnModiClick(); });
    lay->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Object name, caption and handler of the buttons, in display order; a further command needs
    // just a row here and its method.
    const std::vector<std::tuple<const char*, const char*, void (TF_Yhzh::*)()>> buttons{
        {"btnAdd", "增加", &TF_Yhzh::btnAddClick},
        {"btnModi", "修改", &TF_Yhzh::btnModiClick},
        {"btnDele", "删除", &TF_Yhzh::btnDeleClick},
        {"btnQcje", "期初金额", &TF_Yhzh::btnQcjeClick}};
    for (const auto& [name, caption, fn] : buttons) {
        QPushButton* b = NewButton(this, QLatin1String(name), QString::fromUtf8(caption));
        // The init capture copies the member pointer, as a structured binding cannot be captured
        // by name before C++20.
        connect(b, &QPushButton::clicked, this, [this, fn = fn] { (this->*fn)(); });
        row->addWidget(b);
    }
    QPushButton* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(exit);
    lay->addLayout(row);
    resize(720, 420);
}

void TF_Yhzh::FormActivate() {
    // Reloads the accounts at activation and rebuilds the footer from empty, so a repeated
    // activation starts from the same state.
    OpenQuery(Q_Yhzh, QStringLiteral("select * from jxc_yhzh order by id"));
    grid_->ClearFooter();
    grid_->SetFooterText(QStringLiteral("yh_sn"), QStringLiteral("合计："));
    grid_->SetFooterCount(QStringLiteral("yh_type"));
    SetAmountColumnFormat(grid_, QStringLiteral("yh_zje"));
}

void TF_Yhzh::FormClose() {
    Q_Yhzh.Close();
}

void TF_Yhzh::btnAddClick() {
    // Set just for the time the modal dialog runs. The edit dialog's own code takes its mode from
    // modify_, not from this value.
    DialogMode = QStringLiteral("add");
    ShowModalForm(Form(F_Yhzh_Add));
    DialogMode.clear();
}

void TF_Yhzh::btnModiClick() {
    if (!Q_Yhzh.Active() || Q_Yhzh.IsEmpty()) return;
    // The cash account is recognised by its exact name, so it must not be renamed. Its opening
    // amount can still be changed through btnQcjeClick, which has no such test.
    if (currentName() == kCash) {
        MsgInfo(QStringLiteral("“现金”不能修改！"));
        return;
    }
    DialogMode = QStringLiteral("modi");
    ShowModalForm(Form(F_Yhzh_Modi));
    DialogMode.clear();
}

void TF_Yhzh::btnDeleClick() {
    if (!Q_Yhzh.Active() || Q_Yhzh.IsEmpty()) return;
    const QString name = currentName();
    if (name == kCash) {
        MsgInfo(QStringLiteral("“现金”不能删除！"));
        return;
    }
    if (CashAccountHasBusiness(name)) {
        MsgInfo(QStringLiteral("该账户已发生过业务，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该银行账户吗！"))) return;
    // The id and the name are read before the deletes, while the query still stands on the row.
    const qint64 id = Q_Yhzh.FieldByName(QStringLiteral("id")).AsLargeInt();
    db::Transaction tx(Db());
    // Ledger rows are found by account name, which takes the opening row along. Both deletes share
    // one transaction, so that no opening row is left without its account.
    Db().exec(QStringLiteral("delete from jxc_xjyh where xj_kmmc=?1"), {name});
    Db().exec(QStringLiteral("delete from jxc_yhzh where id=?1"), {id});
    tx.commit();
    Q_Yhzh.Open();
}

void TF_Yhzh::btnQcjeClick() {
    if (!Q_Yhzh.Active() || Q_Yhzh.IsEmpty()) return;
    // Business on the account blocks a deletion but only needs a confirmation here, because the
    // ledger is recalculated after the change.
    if (CashAccountHasBusiness(currentName()) &&
        !MsgAsk(QStringLiteral("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？")))
        return;
    ShowModalForm(Form(F_Yhzh_Qcjz));
}

// Builds the fields for both dialogs. The label of the amount is kept because FormActivate hides
// it together with its field.
CashAccountEditForm::CashAccountEditForm(const QString& name, const QString& caption, bool modify)
    : FormBase(name, caption), modify_(modify) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    name_ = FinanceEdit(this, QStringLiteral("tname"), 16);
    type_ = FinanceEdit(this, QStringLiteral("ttype"), 32);
    amount_ = FinanceAmountEdit(this, QStringLiteral("tje"));
    note_ = FinanceEdit(this, QStringLiteral("tnote"), 64);
    AddFinanceRow(grid, 0, QStringLiteral("账户名称："), name_);
    AddFinanceRow(grid, 1, QStringLiteral("账户类型："), type_);
    amountLabel_ = AddFinanceRow(grid, 2, QStringLiteral("期初金额："), amount_);
    int row = 3;
    // The date exists for a new account only; date_ stays null in the modify dialog, so its uses
    // must stay behind a test of modify_. The remark lands in row 4 with the date and in row 3
    // without it.
    if (!modify_) {
        date_ = FinanceDateEdit(this, QStringLiteral("dateQc"));
        AddFinanceRow(grid, row++, QStringLiteral("期初日期："), date_);
    }
    AddFinanceRow(grid, row, QStringLiteral("备注："), note_);
    grid->setColumnMinimumWidth(1, 220);
    lay->addLayout(grid);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOk"), QStringLiteral("保存(F5)"));
    (void)exit;
    connect(ok, &QPushButton::clicked, this, &CashAccountEditForm::btnOkClick);
}

void CashAccountEditForm::FormActivate() {
    FormatAmountField(amount_);
    // Adding ignores the list's current row, so the fields start empty even when the list stands
    // on an account.
    db::Query* shown = modify_ ? shownAccount() : nullptr;
    if (!shown) {
        // A new account, or a change opened with no account chosen: nothing to show.
        id_ = 0;
        // id_ and oldName_ carry the chosen account over to btnOkClick; an id of 0 there means a
        // new account or nothing chosen.
        oldName_.clear();
        name_->clear();
        type_->clear();
        note_->clear();
        amount_->SetValue(0);
        if (!modify_) date_->setDate(Today());
    } else {
        db::Query& q = *shown;
        id_ = q.FieldByName(QStringLiteral("id")).AsLargeInt();
        oldName_ = q.FieldByName(QStringLiteral("yh_name")).AsString();
        name_->setText(oldName_);
        type_->setText(q.FieldByName(QStringLiteral("yh_type")).AsString());
        note_->setText(q.FieldByName(QStringLiteral("yh_note")).AsString());
        amount_->SetValue(q.FieldByName(QStringLiteral("yh_zje")).AsFloat());
        // An account with business keeps its opening amount here; 期初金额 changes it.
        amountEditable_ = !CashAccountHasBusiness(oldName_);
        amount_->setVisible(amountEditable_);
        amountLabel_->setVisible(amountEditable_);
    }
    name_->setFocus();
}

void CashAccountEditForm::btnOkClick() {
    // Without an account chosen a rename would reach every row with an empty account name.
    if (modify_ && id_ == 0) {
        MsgInfo(QStringLiteral("请先选择要修改的银行账户！"));
        return;
    }
    const QString name = name_->text().trimmed();
    const QString type = type_->text().trimmed();
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("账户名称必须填写！"));
        return;
    }
    if (type.isEmpty()) {
        MsgInfo(QStringLiteral("账户类型必须填写！"));
        return;
    }
    // Name and type must each be unique, and they are compared in the form in which they will be
    // stored. The id test leaves out the account being changed: saving account 5 under its old
    // name is no clash with itself. For a new account id_ is 0.
    const QVariant clash = Db().scalar(
        QStringLiteral("select id from jxc_yhzh where (yh_name=?1 or yh_type=?2) and id<>?3 limit 1"),
        {SafeNoteText(name), SafeNoteText(type), id_});
    if (clash.isValid()) {
        MsgInfo(QStringLiteral("账户名称或账户类型不能重复！"));
        return;
    }
    const QString newName = SafeNoteText(name);
    const QString note = SafeNoteText(note_->text().trimmed());
    // Rounded once, so both tables get the same value: 12.346 becomes 12.35.
    const double amount = RoundHalfUp(amount_->Value(), 2);
    db::Transaction tx(Db());
    if (!modify_) {
        const QString date = date_->date().toString(QStringLiteral("yyyy-MM-dd"));
        Db().exec(QStringLiteral("insert into jxc_yhzh (yh_sn,yh_type,yh_name,yh_zje,yh_note) values "
                                 "(?1,?2,?3,?4,?5)"),
                  {GetNewSn(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn")), SafeNoteText(type), newName,
                   amount, note});
        // Read before the ledger insert, which would replace it with the ledger row's id; reopenAt
        // needs the account's.
        id_ = Db().lastInsertRowId();
        // The opening row in the ledger. The amount is bound once and fills both xj_je and
        // xj_ljje. The text in xj_dlx together with the account name is how openingDate and later
        // changes find this row.
        Db().exec(QStringLiteral("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,xj_je,xj_ljje,xj_kmmc,xj_note,"
                                 "a_name,u_name,ghs_sn,ghs_name,ck_name) values "
                                 "('',?1,'1',?2,?3,?3,?4,?5,?6,'','','','')"),
                  {date, kOpening, amount, newName, note, CurOperatorName});
    } else {
        // False when the amount field was hidden because the account has business; both amount
        // updates below are then skipped and the stored opening amount stays.
        const bool withAmount = amountEditable_;
        Db().exec(QStringLiteral("update jxc_yhzh set yh_type=?1,yh_name=?2,yh_note=?3 where id=?4"),
                  {SafeNoteText(type), newName, note, id_});
        if (withAmount) Db().exec(QStringLiteral("update jxc_yhzh set yh_zje=?1 where id=?2"), {amount, id_});
        // Looked up while the ledger still carries the old name.
        const QString date = openingDate(oldName_);
        // This update and the next one select by the old name, so they must run before the rename.
        Db().exec(QStringLiteral("update jxc_xjyh set xj_note=?1,a_name=?2 where xj_kmmc=?3 and xj_dlx=?4"),
                  {note, CurOperatorName, oldName_, kOpening});
        if (withAmount)
            Db().exec(QStringLiteral("update jxc_xjyh set xj_je=?1 where xj_kmmc=?2 and xj_dlx=?3"),
                      {amount, oldName_, kOpening});
        // Ledger rows refer to the account by name, so the rename has to reach them before the
        // recalculation, which already uses the new name. An account without an opening row has no
        // start date and is not recalculated.
        RenameCashAccountEverywhere(oldName_, newName);
        if (!date.isEmpty()) RecalcCashAccount(newName, date);
    }
    tx.commit();
    // After the commit, so the list shows what was saved. The list window may not exist when the
    // dialog was opened on its own.
    if (F_Yhzh) reopenAt(F_Yhzh->Q_Yhzh, id_);
    close();
}

TF_Yhzh_Add::TF_Yhzh_Add() : CashAccountEditForm(QStringLiteral("TF_Yhzh_Add"), QStringLiteral("增加银行账户"), false) {}

TF_Yhzh_Modi::TF_Yhzh_Modi()
    : CashAccountEditForm(QStringLiteral("TF_Yhzh_Modi"), QStringLiteral("修改银行账户"), true) {}

// The account name is a label here, not a field: this dialog changes the amount alone.
TF_Yhzh_Qcjz::TF_Yhzh_Qcjz() : FormBase(QStringLiteral("TF_Yhzh_Qcjz"), QStringLiteral("期初金额")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblName"));
    amount_ = FinanceAmountEdit(this, QStringLiteral("tje"));
    AddFinanceRow(grid, 0, QStringLiteral("账户名称："), name_);
    AddFinanceRow(grid, 1, QStringLiteral("期初金额："), amount_);
    grid->setColumnMinimumWidth(1, 200);
    lay->addLayout(grid);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOk"), QStringLiteral("确定(F5)"));
    (void)exit;
    connect(ok, &QPushButton::clicked, this, &TF_Yhzh_Qcjz::btnOkClick);
}

void TF_Yhzh_Qcjz::FormActivate() {
    FormatAmountField(amount_);
    name_->setText(currentName());
    db::Query* q = shownAccount();
    // Without a chosen account the dialog shows 0, and btnOkClick refuses to save it.
    amount_->SetValue(q ? q->FieldByName(QStringLiteral("yh_zje")).AsFloat() : 0);
    amount_->setFocus();
}

void TF_Yhzh_Qcjz::btnOkClick() {
    if (!shownAccount()) {
        MsgInfo(QStringLiteral("请先选择银行账户！"));
        return;
    }
    const QString name = currentName();
    // shownAccount has just confirmed that the window exists and stands on a row, so it can be
    // used directly.
    const qint64 id = F_Yhzh->Q_Yhzh.FieldByName(QStringLiteral("id")).AsLargeInt();
    const double amount = RoundHalfUp(amount_->Value(), 2);
    db::Transaction tx(Db());
    // The amount is kept in two places and both must change together: yh_zje, which the list
    // shows, and xj_je of the opening row, from which the ledger is recalculated. If the account
    // has no opening row, the second update matches nothing, the date is empty and only yh_zje
    // changes.
    Db().exec(QStringLiteral("update jxc_yhzh set yh_zje=?1 where id=?2"), {amount, id});
    const QString date = openingDate(name);
    Db().exec(QStringLiteral("update jxc_xjyh set xj_je=?1 where xj_kmmc=?2 and xj_dlx=?3"),
              {amount, name, kOpening});
    // Starts at the opening row's own date, so that the ledger rows after it take up the new
    // amount; inside the transaction, so amount and balances are committed together.
    if (!date.isEmpty()) RecalcCashAccount(name, date);
    tx.commit();
    reopenAt(F_Yhzh->Q_Yhzh, id);
    close();
}
