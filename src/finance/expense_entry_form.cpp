/*
 * Lets an operator enter or change one expense or income item and stores it as a pending row of
 * jxc_yyfy. Both dialogs share one form class, and an ExpenseEntryKind supplies what differs:
 * labels, sign, number prefix and tags. FormActivate takes its mode from DialogMode, so the caller
 * must set that before showing the window. A save answers through globals: RunMode becomes "ok",
 * DialogMode the document number, and FormParam4 the row id when a voucher is to be printed. The
 * ledger reads these after the dialog closes.
 */
#include "finance/expense_entry_form.h"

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
#include "common/ui/window_registry.h"
#include "finance/expense_ledger_form.h"
#include "finance/expense_types_form.h"
#include "finance/finance_ui.h"
#include "posting/cash_posting.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Fyjsr_Add* F_Fyjsr_Add = nullptr;
TF_Fyjsr_Add1* F_Fyjsr_Add1 = nullptr;

namespace {

// The choice is recognised by this text, so it must not match a real department name; btnOKClick
// refuses it as a department too.
const QString kNewDepartment = QStringLiteral("添加新部门...");

// The values follow the field order of ExpenseEntryKind, so a new field must be added at the same
// place here and in incomeKind. With sign -1 an entered 100 is stored as fy_je -100. The object is
// static because the form keeps only a reference to it.
const ExpenseEntryKind& expenseKind() {
    static const ExpenseEntryKind k{QStringLiteral("TF_Fyjsr_Add"), QStringLiteral("费用信息"),
                                    QStringLiteral("FY"),           -1,
                                    QStringLiteral("费用"),         QStringLiteral("1"),
                                    0,                              QStringLiteral("费用名称："),
                                    QStringLiteral("付款账户："),   QStringLiteral("费用金额："),
                                    QStringLiteral("请选择费用类型！"), QStringLiteral("add"),
                                    QStringLiteral("fyjsr_add")};
    return k;
}

// With sign 1 an entered 100 is stored as 100, and the type box lists the rows with fy_fx=1.
const ExpenseEntryKind& incomeKind() {
    static const ExpenseEntryKind k{QStringLiteral("TF_Fyjsr_Add1"), QStringLiteral("收入信息"),
                                    QStringLiteral("SR"),            1,
                                    QStringLiteral("收入"),          QStringLiteral("2"),
                                    1,                               QStringLiteral("收入名称："),
                                    QStringLiteral("收款账户："),    QStringLiteral("收入金额："),
                                    QStringLiteral("请选择收入类型！"), QStringLiteral("add1"),
                                    QStringLiteral("fyjsr_add1")};
    return k;
}

CodedCombo* fixedBox(QWidget* parent, const QString& name) {
    auto* c = new CodedCombo(parent);
    c->setObjectName(name);
    c->setMinimumWidth(200);
    return c;
}

}  // namespace

// Stores a reference to the kind, which therefore has to outlive the form. Only widgets are built
// here; the boxes are filled on each FormActivate.
ExpenseEntryForm::ExpenseEntryForm(const ExpenseEntryKind& kind)
    : FormBase(kind.className, kind.caption), kind_(kind) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    comFy_ = fixedBox(this, QStringLiteral("comFy"));
    auto* typeRow = new QWidget(this);
    auto* typeLay = new QHBoxLayout(typeRow);
    typeLay->setContentsMargins(0, 0, 0, 0);
    comFy_->setParent(typeRow);
    typeLay->addWidget(comFy_, 1);
    QPushButton* btnType = NewButton(typeRow, QStringLiteral("btnType"), QStringLiteral("..."));
    connect(btnType, &QPushButton::clicked, this, &ExpenseEntryForm::btnTypeClick);
    typeLay->addWidget(btnType);
    comDept_ = fixedBox(this, QStringLiteral("comDept"));
    comYhzh_ = fixedBox(this, QStringLiteral("comYhzh"));
    comUser_ = fixedBox(this, QStringLiteral("comUser"));
    tfyje_ = FinanceAmountEdit(this, QStringLiteral("tfyje"));
    tnote_ = FinanceEdit(this, QStringLiteral("tnote"), 50);
    SetNameFieldFilter(tnote_);
    dateCg_ = FinanceDateEdit(this, QStringLiteral("dateCg"));
    AddFinanceRow(grid, 0, kind.typeLabel, typeRow);
    AddFinanceRow(grid, 1, QStringLiteral("部门名称："), comDept_);
    AddFinanceRow(grid, 2, kind.accountLabel, comYhzh_);
    AddFinanceRow(grid, 3, QStringLiteral("经办人："), comUser_);
    AddFinanceRow(grid, 4, kind.amountLabel, tfyje_);
    AddFinanceRow(grid, 5, QStringLiteral("发生日期："), dateCg_);
    AddFinanceRow(grid, 6, QStringLiteral("备注："), tnote_);
    lay->addLayout(grid);
    btnPrin_ = NewButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印(F4)"));
    connect(btnPrin_, &QPushButton::clicked, this, &ExpenseEntryForm::btnPrinClick);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    (void)exit;
    // AddDialogButtons has just put its button row last in lay, so the last item is that row. The
    // cast needs it to be a box layout. Index 1 places the print button after the row's first
    // item.
    qobject_cast<QBoxLayout*>(lay->itemAt(lay->count() - 1)->layout())->insertWidget(1, btnPrin_);
    BindWindowKey(this, Qt::Key_F4, btnPrin_);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Choosing the add entry opens the department list, but only when the operator does it:
    // filling_ is set while code fills or selects.
    connect(comDept_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_ && comDept_->currentText() == kNewDepartment) departmentChosen();
    });
}

void ExpenseEntryForm::refillTypes() {
    FillCodedComboWhere(comFy_, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QString(),
                        QStringLiteral("where fy_fx=%1").arg(kind_.direction), QStringLiteral("id"),
                        QStringLiteral("fy_lx"));
    // Index -1 leaves no type selected when the table has none for this direction.
    comFy_->setCurrentIndex(comFy_->count() > 0 ? 0 : -1);
}

// Refilling changes the current index, which would otherwise reach departmentChosen. The flag ends
// as false whatever it was before, so a caller that is still filling must set it again.
void ExpenseEntryForm::fillDepartments() {
    filling_ = true;
    FillCodedComboWhere(comDept_, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), kNewDepartment,
                        QStringLiteral("where 1=1"), QStringLiteral("id"), QStringLiteral("de_sn"));
    filling_ = false;
}

void ExpenseEntryForm::FormActivate() {
    // A hidden button also disables F4, since both the key binding and btnPrinClick test its
    // visibility.
    btnPrin_->setVisible(!StrIsTrue(ParamBcqdy));
    filling_ = true;
    refillTypes();
    fillDepartments();
    // Set again because fillDepartments has cleared it, and departments are still to be selected
    // below.
    filling_ = true;
    FillAccountCombo(comYhzh_, kNoCashAccount);
    FillHandlerCombo(comUser_);
    FormatAmountField(tfyje_);
    // Copied because a save overwrites DialogMode with the document number.
    mode_ = DialogMode;
    id_ = 0;
    if (mode_ == QLatin1String("fy_modi") && F_Fyjsr) {
        id_ = F_Fyjsr->pendingCurrent(QStringLiteral("id")).toLongLong();
        // The left joins still find the item when its handler or department row is gone.
        db::Statement st(Db(), QStringLiteral("select b.u_name,c.de_name,a.fy_kmmc,a.fy_lx,a.fy_note,a.fy_je,a.fy_rq "
                                              "from jxc_yyfy a left join jxc_user b on a.u_sn=b.u_sn left join "
                                              "jxc_dept c on a.de_sn=c.de_sn where a.id=?1"));
        st.bind(1, id_);
        if (st.step()) {
            SelectComboText(comUser_, db::ValueToText(st.value(0)));
            SelectComboText(comDept_, db::ValueToText(st.value(1)));
            SelectComboText(comYhzh_, db::ValueToText(st.value(2)));
            SelectComboText(comFy_, db::ValueToText(st.value(3)));
            tnote_->setText(db::ValueToText(st.value(4)));
            // Undoes the stored sign: for an expense, -1 × -100 shows 100.
            tfyje_->SetValue(kind_.sign * st.value(5).toDouble());
            // Only the first ten characters are parsed, so a time after the date does no harm.
            dateCg_->setDate(QDate::fromString(db::ValueToText(st.value(6)).left(10), QStringLiteral("yyyy-MM-dd")));
        }
    } else {
        // A new item starts on the first entry of each box. Since filling_ is still set, landing
        // on the add entry would not open the department list.
        for (CodedCombo* c : {comYhzh_, comUser_, comDept_}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        tnote_->clear();
        tfyje_->SetValue(0);
        dateCg_->setDate(Today());
    }
    filling_ = false;
    tfyje_->setFocus();
}

// Opens the department list on behalf of this dialog, with CallerTag naming the dialog for as long
// as the list is open.
void ExpenseEntryForm::departmentChosen() {
    CallerTag = kind_.deptTag;
    filling_ = true;
    // Dropping the selection first means the add entry can be chosen again later and still raise
    // an index change.
    comDept_->setCurrentIndex(-1);
    filling_ = false;
    // Kept and put back, so nothing the department window does to DialogMode outlasts it.
    const QString mode = DialogMode;
    if (FormBase* list = WindowInstance(QStringLiteral("TF_Dept"))) ShowModalForm(list);
    CallerTag.clear();
    DialogMode = mode;
}

// The type list derives its direction from CallerTag, and its editor reads the tag again when it
// inserts a type. The tag may therefore be cleared only after the modal list has closed.
void ExpenseEntryForm::btnTypeClick() {
    CallerTag = kind_.typeTag;
    ShowModalForm(Form(F_Fylx));
    CallerTag.clear();
    // The list may have added, renamed or deleted types.
    refillTypes();
}

// Checks every field before touching the database; a failed check shows its message, returns false
// and leaves the dialog open.
bool ExpenseEntryForm::btnOKClick() {
    // Rounding comes before the zero test, so 0.004 becomes 0 and is refused instead of being
    // stored as an empty amount.
    const double amount = RoundHalfUp(tfyje_->Value(), 2);
    if (amount == 0) {
        MsgInfo(QStringLiteral("金额必须填写！"));
        return false;
    }
    if (comFy_->currentText().isEmpty()) {
        MsgInfo(kind_.missingType);
        return false;
    }
    if (comUser_->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return false;
    }
    if (comDept_->currentText().isEmpty() || comDept_->currentText() == kNewDepartment) {
        MsgInfo(QStringLiteral("请选择部门！"));
        return false;
    }
    if (comYhzh_->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择账户！"));
        return false;
    }
    const QString date = dateCg_->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString note = SafeSqlText(tnote_->text().trimmed());
    // The order matches ?1 to ?7 in both statements below; each branch appends its own parameters
    // after these.
    const QVariantList values{date,
                              comFy_->currentText(),
                              comUser_->CurrentCode(),
                              comDept_->CurrentCode(),
                              comYhzh_->currentText(),
                              kind_.sign * amount,
                              note};
    db::Transaction tx(Db());
    QString number;
    if (mode_ == QLatin1String("fy_modi")) {
        // A changed item keeps its number, even if its date changes; it is read here to be handed
        // back through DialogMode.
        number = db::ValueToText(Db().scalar(QStringLiteral("select gl_djh from jxc_yyfy where id=?1"), {id_}));
        QVariantList params = values;
        params << id_;
        // Only while it is pending: a checked item keeps what its cash row booked.
        Db().exec(QStringLiteral("update jxc_yyfy set fy_rq=?1,fy_lx=?2,u_sn=?3,de_sn=?4,fy_kmmc=?5,fy_je=?6,"
                                 "fy_note=?7 where id=?8 and fy_chk<>'1'"),
                  params);
    } else {
        number = GetNewDjh(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh"), kind_.prefix, date);
        QVariantList params = values;
        // These are ?8 to ?11; fy_chk is the literal '0', which makes the new row pending.
        params << number << CurOperatorName << kind_.word << kind_.flag;
        Db().exec(QStringLiteral("insert into jxc_yyfy (fy_rq,fy_lx,u_sn,de_sn,fy_kmmc,fy_je,fy_note,gl_djh,a_name,"
                                 "fy_sc,fy_flag,fy_chk) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,'0')"),
                  params);
    }
    tx.commit();
    // From here DialogMode holds the number, not the mode: btnPrinClick looks up the row by it and
    // the ledger may check the item by it.
    DialogMode = number;
    RunMode = QStringLiteral("ok");
    if (F_Fyjsr) F_Fyjsr->btnSearch1Click();
    // When printing, btnPrinClick still has to find the row id and closes the dialog itself.
    if (FormParam4 != QLatin1String("prin")) close();
    return true;
}

// FormParam4 is used twice: "prin" tells btnOKClick not to close, then the saved row's id tells
// the ledger which voucher to preview.
void ExpenseEntryForm::btnPrinClick() {
    if (btnPrin_->isHidden()) return;
    FormParam4 = QStringLiteral("prin");
    const bool saved = btnOKClick();
    FormParam4.clear();
    // A refused save keeps the dialog open and prints nothing.
    if (!saved) return;
    // A number may be shared by several rows, so the lowest id is taken.
    FormParam4 = db::ValueToText(
        Db().scalar(QStringLiteral("select id from jxc_yyfy where gl_djh=?1 order by id limit 1"), {DialogMode}));
    close();
}

TF_Fyjsr_Add::TF_Fyjsr_Add() : ExpenseEntryForm(expenseKind()) {}

TF_Fyjsr_Add1::TF_Fyjsr_Add1() : ExpenseEntryForm(incomeKind()) {}
