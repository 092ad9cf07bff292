/*
 * Runs the list window shared by the four registration kinds: it searches jxc_ysyfk_dj by period,
 * party and key text, and lets the user add, modify, delete, check, print and export. The kind
 * given at construction supplies the columns, rights and messages that differ. Deleting and
 * checking pass a registration's number to the store and then search again, so the grid shows the
 * stored state. Adding and modifying go through the entry dialog, which is told its task by the
 * global DialogMode; that must be set before the dialog is shown and cleared after it.
 */
#include "finance/registration_list_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "finance/registration_entry_form.h"
#include "finance/registration_kinds.h"
#include "finance/party_picker.h"
#include "finance/registration_store.h"
#include "platform/report/report.h"
#include "posting/balances.h"

#include <QAction>
#include <QCursor>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_Yskdj* F_Yskdj = nullptr;
TF_Yfkdj* F_Yfkdj = nullptr;
TF_Ysksk* F_Ysksk = nullptr;
TF_Yfkfk* F_Yfkfk = nullptr;

TF_Yskdj::TF_Yskdj() : RegistrationListForm(ReceivableEntryKind()) {}
TF_Yfkdj::TF_Yfkdj() : RegistrationListForm(PayableEntryKind()) {}
TF_Ysksk::TF_Ysksk() : RegistrationListForm(CollectionKind()) {}
TF_Yfkfk::TF_Yfkfk() : RegistrationListForm(PaymentKind()) {}

namespace {

}  // namespace

// Builds the widgets from top to bottom, then wires them. The kind is kept by reference and must
// outlive the window, which the static kinds do.
RegistrationListForm::RegistrationListForm(const RegistrationKind& kind)
    : PartyPickerForm(kind.listClass, kind.caption), Q_Yskdj(&F_DataModule->ADOConn, QStringLiteral("Q_Yskdj")),
      kind_(kind) {
    const PartySide& party = *kind.party;
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    addPeriodAndRole(top, QStringLiteral("开单日期："), party.role);
    // The picker owns the code of the chosen party and provides the party box and its button.
    // Those two go into the top row, while the picker itself sits below that row.
    picker = new PartyPicker(party, this, kind.pickerPanel, kind.pickerGrid, kind.partyBox, kind.pickerOk,
                             kind.pickerExit);
    partyBox = picker->Box();
    btnGhsSele = picker->Button();
    top->addWidget(partyBox, 1);
    top->addWidget(btnGhsSele);
    top->addWidget(new QLabel(QStringLiteral("关键字："), this));
    keyBox = new QLineEdit(this);
    keyBox->setObjectName(kind.keyBox);
    keyBox->setToolTip(QStringLiteral("输入单据编号或备注进行查找"));
    SetNameFieldFilter(keyBox);
    top->addWidget(keyBox, 1);
    btnSearch1 = NewButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch1);
    lay->addLayout(top);

    lay->addWidget(picker);

    cxGrid1View = new DataGrid(this);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->SetQuery(&Q_Yskdj);
    cxGrid1View->AddColumn(QStringLiteral("gl_djh"), QStringLiteral("单据编号"), 120);
    cxGrid1View->AddColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90);
    // Columns find their data by field name. This one needs the party name that btnSearch1Click
    // selects from alias c, so the two must change together.
    cxGrid1View->AddColumn(party.name, party.role + QStringLiteral("名称"), 180);
    // Collections and payments show k_sfje, entries k_yfje; the formats set in FormActivate and
    // the printed list use the same choice.
    cxGrid1View->AddColumn(kind.amountColumn(), kind.amountCaption, 100);
    if (kind.money) cxGrid1View->AddColumn(QStringLiteral("k_fkfs"), kind.accountCaption, 90);
    cxGrid1View->AddColumn(QStringLiteral("k_check"), QStringLiteral("审核"), 50);
    cxGrid1View->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    cxGrid1View->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    cxGrid1View->AddColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 200);
    cxGrid1View->SetFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    cxGrid1View->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(cxGrid1View, 1);

    auto* buttons = new QHBoxLayout;
    btn_Add = NewButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = NewButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = NewButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Check = NewButton(this, QStringLiteral("btn_Check"), QStringLiteral("审核全部"));
    btn_ChaKan = NewButton(this, QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"));
    btn_Prin = NewButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Export = NewButton(this, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Exit = NewButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    // Exit is left out of the loop so that the stretch added after it pushes that button to the
    // far end of the row.
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btn_Check, btn_ChaKan, btn_Prin, btn_Export})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btn_Exit);
    lay->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N_Add = PopupMenu1->addAction(QStringLiteral("增加(&W)"));
    N_Modi = PopupMenu1->addAction(QStringLiteral("修改(&X)"));
    N_Dele = PopupMenu1->addAction(QStringLiteral("删除(&Y)"));
    N_Check = PopupMenu1->addAction(QStringLiteral("审核(&Z)"));
    N_Add->setObjectName(QStringLiteral("N_Add"));
    N_Modi->setObjectName(QStringLiteral("N_Modi"));
    N_Dele->setObjectName(QStringLiteral("N_Dele"));
    N_Check->setObjectName(QStringLiteral("N_Check"));

    // The period menu, the search button and a picked party all lead to btnSearch1Click, so the
    // filters are read in one place.
    AttachPeriodMenu(btnMenu1, tdate11, tdate12, [this] { btnSearch1Click(); });
    connect(btnSearch1, &QPushButton::clicked, this, &RegistrationListForm::btnSearch1Click);
    connect(picker, &PartyPicker::Picked, this, &RegistrationListForm::btnSearch1Click);
    connect(btn_Add, &QPushButton::clicked, this, &RegistrationListForm::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &RegistrationListForm::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &RegistrationListForm::btn_DeleClick);
    connect(btn_Check, &QPushButton::clicked, this, &RegistrationListForm::btn_CheckClick);
    connect(btn_ChaKan, &QPushButton::clicked, this, &RegistrationListForm::btn_ChaKanClick);
    connect(btn_Prin, &QPushButton::clicked, this, &RegistrationListForm::btn_PrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &RegistrationListForm::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same path as the modify button, so a checked registration is
    // refused here too.
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, &RegistrationListForm::btn_ModiClick);
    connect(N_Add, &QAction::triggered, this, &RegistrationListForm::btn_AddClick);
    connect(N_Modi, &QAction::triggered, this, &RegistrationListForm::btn_ModiClick);
    connect(N_Dele, &QAction::triggered, this, &RegistrationListForm::btn_DeleClick);
    connect(N_Check, &QAction::triggered, this, &RegistrationListForm::btnRCheckClick);
    connect(cxGrid1View, &QWidget::customContextMenuRequested, this, [this] {
        // An empty list shows no menu, so its first registration has to be added through btn_Add.
        if (Q_Yskdj.IsEmpty()) return;
        // PopupMenu sets the items for the current row before the menu appears; showing PopupMenu1
        // directly would leave them as the last row had them.
        PopupMenu()->popup(QCursor::pos());
    });
    resize(960, 560);
}

void RegistrationListForm::FormActivate() {
    // The picked party is a global that outlasts this window's use, so an earlier choice is
    // dropped first. Dates and key must be set before the search at the end, which reads them: on
    // the 17th, the first list covers the 1st to the 17th of the month.
    kind_.party->current().clear();
    picker->Reset();
    const QDate today = Today();
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    keyBox->clear();
    btn_Check->setEnabled(HasRight(QStringLiteral("wlzk"), kind_.checkRight));
    SetAmountColumnFormat(cxGrid1View, kind_.amountColumn());
    SetAmountSummaryFormat(cxGrid1View, kind_.amountColumn());
    btnSearch1Click();
}

void RegistrationListForm::FormClose() {
    // Ends the result set; the next FormActivate opens it again through its search.
    Q_Yskdj.Close();
}

void RegistrationListForm::btnSearch1Click() {
    const PartySide& p = *kind_.party;
    const QString start = tdate11->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The upper bound needs the time of day: with the bare date, a registration stored at 15:00 on
    // the last day would compare as later and drop out.
    const QString end = tdate12->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const QString key = SafeSqlText(keyBox->text().trimmed());
    // The joins are inner ones, so a registration appears only if its user exists and its party is
    // in p.source(). All six values go into a single arg call because the source may contain a
    // pattern such as '%12%', which a later arg call could take for a placeholder.
    QString sql = QStringLiteral("select a.*,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,%2 c "
                                 "where a.u_sn=b.u_sn and a.k_ghskh=c.%3 and a.k_djlx=%4 and a.k_rq>=%5 and "
                                 "a.k_rq<=%6 ")
                      .arg(p.name, p.source(), p.code, SqlQuote(kind_.prefix), SqlQuote(start), SqlQuote(end));
    // The box text only decides whether to filter; the value compared is the picker's code. The
    // condition is filled in on its own string before it is appended, so percent signs already in
    // sql stay untouched.
    if (!partyBox->text().trimmed().isEmpty()) sql += QStringLiteral(" and a.k_ghskh=%1 ").arg(SqlQuote(picker->Code()));
    if (!key.isEmpty()) {
        const QString like = SqlQuote(QLatin1Char('%') + key + QLatin1Char('%'));
        sql += QStringLiteral(" and (a.gl_djh like %1 or a.k_note like %1) ").arg(like);
    }
    sql += QStringLiteral("order by a.id desc");
    // The number must be read before the query closes, as the grid takes its rows from it. The row
    // is then found again by number, since its position may have changed; if the new filters
    // exclude it, there is nothing to find.
    const QString keep = currentNumber();
    Q_Yskdj.Close();
    Q_Yskdj.Open(sql);
    if (!keep.isEmpty()) cxGrid1View->Locate(QStringLiteral("gl_djh"), keep);
}

// Gives an empty string when no row is current, which callers use as the sign that there is
// nothing to act on.
QString RegistrationListForm::currentNumber() const {
    const int row = cxGrid1View->CurrentRow();
    return row < 0 ? QString() : cxGrid1View->Text(row, QStringLiteral("gl_djh"));
}

// Reads the state shown in the grid, as of the last search; with no current row the answer is
// false.
bool RegistrationListForm::currentChecked() const {
    const int row = cxGrid1View->CurrentRow();
    return row >= 0 && StrIsTrue(cxGrid1View->Text(row, QStringLiteral("k_check")));
}

// Needs a party before the dialog opens, then learns the outcome through DialogMode and may check
// and print the new registration.
void RegistrationListForm::btn_AddClick() {
    // The party this window picked last, even when the box was emptied afterwards.
    if (!picker->Code().isEmpty()) kind_.party->current() = picker->Code();
    // Without a code from the picker, the side's global still counts, so the message appears only
    // when both are empty.
    if (kind_.party->current().isEmpty()) {
        MsgInfo(kind_.party->noParty);
        return;
    }
    auto* entry = dynamic_cast<RegistrationEntryForm*>(WindowInstance(kind_.entryClass));
    if (!entry) return;
    entry->SetList(this);
    DialogMode = QStringLiteral("add");
    ShowModalForm(entry);
    // DialogMode goes in as "add" and comes back as the new number, so it must be read before it
    // is cleared. If it still says "add", nothing was saved and the follow-up steps are skipped.
    const QString number = DialogMode;
    DialogMode.clear();
    if (number == QLatin1String("add") || number.isEmpty()) return;
    // The new number is checked whether or not the period shows it.
    if (StrIsTrue(ParamShdj)) checkDJ(number);
    // Printing comes after checking because prinDj reads k_check to decide whether to add the
    // amount to the balance.
    if (entry->PrintAfterSave()) prinDj(number);
}

void RegistrationListForm::btn_ModiClick() {
    if (Q_Yskdj.IsEmpty() || cxGrid1View->CurrentRow() < 0) return;
    if (currentChecked()) {
        MsgInfo(QStringLiteral("该单据已审核，不能修改！"));
        return;
    }
    auto* entry = dynamic_cast<RegistrationEntryForm*>(WindowInstance(kind_.entryClass));
    if (!entry) return;
    entry->SetList(this);
    // Taken before the dialog opens, so the print afterwards is of this registration even if the
    // current row changes meanwhile.
    const QString number = currentNumber();
    DialogMode = QStringLiteral("modi");
    const int result = ShowModalForm(entry);
    DialogMode.clear();
    // Unlike adding, a modification yields no new number, so the dialog's result tells whether it
    // was saved.
    if (result == QDialog::Accepted && entry->PrintAfterSave()) prinDj(number);
}

void RegistrationListForm::btn_DeleClick() {
    if (Q_Yskdj.IsEmpty() || cxGrid1View->CurrentRow() < 0) return;
    if (currentChecked()) {
        MsgInfo(QStringLiteral("该单据已审核，不能删除！"));
        return;
    }
    if (!MsgAsk(kind_.askDelete)) return;
    DeleteRegistration(currentNumber());
    btnSearch1Click();
}

void RegistrationListForm::checkDJ(const QString& number) {
    CheckRegistration(number);
    // The list is read again whatever CheckRegistration returned, so it shows the state actually
    // stored.
    btnSearch1Click();
}

void RegistrationListForm::btn_CheckClick() {
    if (Q_Yskdj.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！")))
        return;
    const int total = cxGrid1View->RowCount();
    // The numbers are collected before the first check, so the loop below doesn't depend on grid
    // rows.
    QStringList pending;
    for (int row : cxGrid1View->Rows())
        if (!StrIsTrue(cxGrid1View->Text(row, QStringLiteral("k_check"))))
            pending << cxGrid1View->Text(row, QStringLiteral("gl_djh"));
    int done = 0;
    // Each registration is its own transaction; the list is read again once at the end.
    for (const QString& number : pending)
        if (CheckRegistration(number)) ++done;
    btnSearch1Click();
    // The total counts the listed rows, including those checked before. With 10 rows, 3 of them
    // already checked and 6 of the other 7 succeeding, the message says 10 registrations and 6
    // successes.
    MsgInfo(QStringLiteral("审核完成，共 ") + QString::number(total) + QStringLiteral(" 个单据，") +
            QStringLiteral("\r\n\r\n") + QStringLiteral("审核成功 ") + QString::number(done) +
            QStringLiteral(" 个单据。"));
}

// One item serves for both checking and unchecking: its caption follows the row's state, and
// btnRCheckClick branches on that same state. Modify and delete are open only to unchecked rows.
QMenu* RegistrationListForm::PopupMenu() {
    const bool checked = currentChecked();
    N_Modi->setEnabled(!checked);
    N_Dele->setEnabled(!checked);
    N_Check->setEnabled(HasRight(QStringLiteral("wlzk"), kind_.checkRight));
    N_Check->setText(checked ? QStringLiteral("取消审核(&Z)") : QStringLiteral("审核(&Z)"));
    N_Add->setEnabled(true);
    return PopupMenu1;
}

void RegistrationListForm::btnRCheckClick() {
    if (Q_Yskdj.IsEmpty() || cxGrid1View->CurrentRow() < 0) return;
    // The right is tested again here, so a call that does not come through the menu is held to it
    // as well.
    if (!HasRight(QStringLiteral("wlzk"), kind_.checkRight)) return;
    if (currentChecked()) {
        unCheck();
        return;
    }
    if (MsgAsk(kind_.askCheck)) checkDJ(currentNumber());
}

// Takes back a check after asking the store whether the registration still has one; if not, only
// the list is refreshed. Entries put the question to the user after that test, so nobody is asked
// about a row that is already unchecked.
void RegistrationListForm::unCheck() {
    if (Q_Yskdj.IsEmpty() || cxGrid1View->CurrentRow() < 0) return;
    const QString number = currentNumber();
    // Collections and payments ask first, even of a row another operator has meanwhile reopened.
    if (kind_.money && !MsgAsk(kind_.askCancel)) return;
    if (!RegistrationChecked(number)) {
        btnSearch1Click();
        return;
    }
    if (!kind_.money && !MsgAsk(kind_.askCancel)) return;
    UncheckRegistration(number);
    btnSearch1Click();
}

void RegistrationListForm::btn_ChaKanClick() {
    const QString number = currentNumber();
    if (!number.isEmpty()) prinDj(number);
}

// Loads one registration by number and previews it on the kind's template. It joins the full party
// table instead of source(), so neither the warehouse binding nor the list's filters affect what
// can be printed.
void RegistrationListForm::prinDj(const QString& number) {
    const PartySide& p = *kind_.party;
    // This query belongs to the data module, not to the window, so it is closed before use and
    // again on each way out.
    db::Query& q = F_DataModule->Q_GoodsPrin;
    q.Close();
    q.Open(QStringLiteral("select a.*,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,%2 c "
                          "where a.u_sn=b.u_sn and a.k_ghskh=c.%3 and a.gl_djh=%4 ")
               .arg(p.name, p.table, p.code, SqlQuote(number)));
    if (q.IsEmpty()) {
        q.Close();
        return;
    }
    const QString party = q.FieldByName(QStringLiteral("k_ghskh")).AsString();
    double balance = GetLastLedgerBalance(party, p.type).toDouble();
    const double amount = q.FieldByName(kind_.amountColumn()).AsFloat();
    // A pending entry's own amount belongs in the running total it prints.
    if (!kind_.money && !q.FieldByName(QStringLiteral("k_check")).AsBoolean()) balance += amount;
    report::Report r;
    r.Load(report::TemplatePath(kind_.templateFile));
    // The report gets a pointer to the query, so the query has to stay open until Preview has
    // returned.
    r.AddDataSet(QStringLiteral("ysyfkd"), &q);
    r.SetTextVariable(QStringLiteral("comName"), CompanyName);
    r.SetTextVariable(QStringLiteral("ysyfje"), db::FormatReal(balance));
    // The amount is brought to two decimals before it is put into words, so 1234.5 goes in as
    // "1234.50".
    r.SetTextVariable(QStringLiteral("yf"), MoneyToCapital(FormatFloat(QStringLiteral("0.00"), amount)));
    r.Preview(this);
    q.Close();
}

void RegistrationListForm::btn_PrinClick() {
    ListReport list;
    list.title = kind_.reportTitle;
    list.from = tdate11->date();
    list.to = tdate12->date();
    list.printTime = true;
    list.countRows = true;
    list.columns = {{QStringLiteral("发生日期"), QStringLiteral("k_rq"), 22},
                    {QStringLiteral("单据编号"), QStringLiteral("gl_djh"), 30},
                    {kind_.party->role + QStringLiteral("名称"), kind_.party->name, 40},
                    {kind_.amountCaption, kind_.amountColumn(), 24, AmountDecimals}};
    if (kind_.money) list.columns.push_back({kind_.accountCaption, QStringLiteral("k_fkfs"), 20});
    list.columns.push_back({QStringLiteral("经办人"), QStringLiteral("u_name"), 18});
    list.columns.push_back({QStringLiteral("操作员"), QStringLiteral("a_name"), 18});
    // The note column gives up the 20 that the account column takes, so the widths add up to 190
    // for every kind.
    list.columns.push_back({QStringLiteral("备注"), QStringLiteral("k_note"), kind_.money ? 18.0 : 38.0});
    PreviewGridList(cxGrid1View, list, this);
}

void RegistrationListForm::btn_ExportClick() {
    cxGrid1View->ExportToExcel();
}
