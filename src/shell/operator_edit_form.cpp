/*
 * Adds or changes one operator in jxc_admin through a shared dialog, whose mode is fixed by the
 * flag the two subclasses pass to the constructor. FormActivate fills the fields, blank for a new
 * operator or from the row operatorId names. The OK button runs save, which checks the input,
 * writes everything in one transaction and returns false to keep the dialog open. Only a
 * successful save calls accept, and the operator list reloads on that result.
 */
#include "shell/operator_edit_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/operator_password.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "shell/window_parts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Admin_Add* F_Admin_Add = nullptr;
TF_Admin_Modi* F_Admin_Modi = nullptr;

namespace {
// The a_sn of the built-in administrator. The operator list has its own constant with the same
// value to refuse his deletion, so the two must stay equal.
const QString kAdminSn = QStringLiteral("100001");
}

// The password goes into a_pwd exactly as passed, so callers must hand over the hash and not the
// typed text.
void InsertOperator(const QString& sn, const QString& name, const QString& roleSn, const QString& password,
                    double rounding) {
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,?,?,?)"),
              {sn, name, roleSn, rounding, password});
}

OperatorEditForm::OperatorEditForm(const QString& name, const QString& caption, bool modify)
    : FormBase(name, caption), modify_(modify) {
    auto* lay = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("操作员信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(GroupBox1);
    // Any character but the comma, which separates the names the warehouses list; the name
    // is stored through the remark sanitiser.
    tname = NewEdit(GroupBox1, QStringLiteral("tname"), 16);
    tname->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), tname));
    tpwd = NewEdit(GroupBox1, QStringLiteral("tpwd"), 16);
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd1 = NewEdit(GroupBox1, QStringLiteral("tpwd1"), 16);
    tpwd1->setEchoMode(QLineEdit::Password);
    comRole = new CodedCombo(GroupBox1);
    comRole->setObjectName(QStringLiteral("comRole"));
    tzreoje = new NumberEdit(GroupBox1);
    tzreoje->setObjectName(QStringLiteral("tzreoje"));
    tzreoje->SetDecimals(2);
    tzreoje->setMaxLength(6);
    tzreoje->SetDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    form->addRow(QStringLiteral("用户名称："), tname);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    form->addRow(QStringLiteral("再次输入密码："), tpwd1);
    form->addRow(QStringLiteral("所属角色："), comRole);
    form->addRow(QStringLiteral("抹零金额："), tzreoje);
    lay->addWidget(GroupBox1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    AddButtonRow(lay, {btnOK, btnCancel});
    connect(btnOK, &QPushButton::clicked, this, &OperatorEditForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &OperatorEditForm::close);
    BindKey(Qt::Key_F5, btnOK);
    SetEnterMovesFocus(true);
}

void OperatorEditForm::FormActivate() {
    FillCodedCombo(comRole, QStringLiteral("jxc_role"), QStringLiteral("r_name"), {}, QStringLiteral("id"),
                   QStringLiteral("r_sn"));
    comRole->setEnabled(true);
    if (!modify_) {
        tname->clear();
        // With no roles to offer, -1 leaves nothing selected.
        comRole->setCurrentIndex(comRole->count() > 0 ? 0 : -1);
        tpwd->clear();
        tpwd1->clear();
        tzreoje->SetValue(0);
    } else {
        db::Query q(&Db(), QStringLiteral("Q_AdminRow"));
        // The left join still returns the operator when his r_sn matches no role; an inner join
        // would give no row and leave the name and rounding unloaded too. operatorId must be set
        // before the dialog is shown, because this is where it is read.
        q.Open(QStringLiteral("select a.*,b.r_name from jxc_admin a left join jxc_role b on a.r_sn=b.r_sn "
                              "where a.id=%1")
                   .arg(operatorId));
        tname->setText(q.FieldByName(QStringLiteral("a_name")).AsString());
        comRole->setCurrentIndex(comRole->findText(q.FieldByName(QStringLiteral("r_name")).AsString()));
        tzreoje->SetValue(q.FieldByName(QStringLiteral("a_zreoje")).AsFloat());
        // The stored password is never shown: empty fields keep it.
        tpwd->clear();
        tpwd1->clear();
        // The built-in administrator always keeps his role.
        comRole->setEnabled(q.FieldByName(QStringLiteral("a_sn")).AsString() != kAdminSn);
    }
    tname->setFocus();
}

void OperatorEditForm::btnOKClick() {
    if (save()) accept();
}

// Input checks come first and return before the transaction is opened, so a refused entry writes
// nothing.
bool OperatorEditForm::save() {
    if (tname->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("用户名称必须填写！"));
        return false;
    }
    // Both fields are trimmed before they are compared, so "ab " and "ab" agree and "ab" is what
    // gets hashed. When modifying, a password of blanks alone counts as empty and keeps the stored
    // one.
    const QString pwd = tpwd->text().trimmed();
    if (pwd != tpwd1->text().trimmed()) {
        MsgInfo(QStringLiteral("两次密码输入不一致！"));
        return false;
    }
    // The duplicate check must use the sanitised form, since that is what a_name holds; the raw
    // text could miss an existing match.
    const QString name = SafeNoteText(tname->text().trimmed());
    QString where = QStringLiteral("where a_name=") + SqlQuote(name);
    // Leaves out the operator's own row, or saving him under an unchanged name would be refused as
    // a duplicate. For operatorId 7 the condition ends in "and id<>7".
    if (modify_) where += QStringLiteral(" and id<>") + QString::number(operatorId);
    if (HasRecord(QStringLiteral("jxc_admin"), QStringLiteral("a_name"), where)) {
        MsgInfo(QStringLiteral("用户名称不能重复！"));
        return false;
    }
    const QString roleSn = comRole->CurrentCode();
    const double rounding = tzreoje->Value();
    // Covers drawing the new code together with the insert, or, when modifying, the row, the
    // password and the warehouse lists, so that they take effect together.
    db::Transaction tx(Db());
    if (!modify_) {
        InsertOperator(GetNewSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn")), name, roleSn,
                       HashPassword(pwd), rounding);
        tx.commit();
        return true;
    }
    const QString id = QString::number(operatorId);
    // Read before the update below overwrites it: the warehouse lists know the operator by this
    // old name.
    const QString oldName = GetSqlValue(QStringLiteral("select a_name from jxc_admin where id=") + id);
    const QString sn = GetSqlValue(QStringLiteral("select a_sn from jxc_admin where id=") + id);
    // The built-in administrator's role list is disabled: he keeps the stored role.
    const QString newRole = comRole->isEnabled()
                                ? roleSn
                                : GetSqlValue(QStringLiteral("select r_sn from jxc_admin where id=") + id);
    Db().exec(QStringLiteral("update jxc_admin set a_name=?,r_sn=?,a_zreoje=? where id=?"),
              {name, newRole, rounding, operatorId});
    // Emptied password fields keep the stored password.
    if (!pwd.isEmpty())
        Db().exec(QStringLiteral("update jxc_admin set a_pwd=? where id=?"), {HashPassword(pwd), operatorId});
    // The warehouses refer to operators by name, so a rename has to reach ck_aname within the same
    // transaction; otherwise the lists would go on naming an operator who no longer exists.
    if (oldName != name)
        RenameInListColumn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_aname"), oldName, name);
    // CurOperatorName changes only after the commit, so an exception before that point leaves the
    // session with the name still stored. The password dialog also looks the operator up by it.
    tx.commit();
    // The logged-in operator renamed: what he saves from now on carries the new name.
    if (sn == CurOperatorSn) CurOperatorName = name;
    return true;
}

TF_Admin_Add::TF_Admin_Add()
    : OperatorEditForm(QStringLiteral("TF_Admin_Add"), QStringLiteral("增加操作员"), false) {}

TF_Admin_Modi::TF_Admin_Modi()
    : OperatorEditForm(QStringLiteral("TF_Admin_Modi"), QStringLiteral("修改操作员"), true) {}
