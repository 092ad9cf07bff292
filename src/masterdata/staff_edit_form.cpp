/*
 * Adds or modifies a staff member in jxc_user. FormActivate sets defaults for a new member or
 * loads the current row of Q_User, and modeChanged ties the profit threshold to the commission
 * mode. btnOKClick checks the name and warehouse, then writes the row in one transaction; a
 * changed name is carried into the other tables that hold it as text. After the commit the staff
 * list is reopened at the saved code.
 */
#include "masterdata/staff_edit_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_User_Add* F_User_Add = nullptr;
TF_User_Modi* F_User_Modi = nullptr;

namespace {
// Their order in the combo is the stored number: index 0 by sales and 1 by gross profit go to
// u_tcfs, and the text itself goes to u_tctxt.
const QString kBySales = QStringLiteral("按销售额提成");
const QString kByProfit = QStringLiteral("按毛利提成");

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}
}  // namespace

StaffEditForm::StaffEditForm(const QString& name, const QString& caption, bool modify)
    : FormBase(name, caption), modify_(modify) {
    SetEnterMovesFocus(true);
    auto* grid = new QGridLayout(this);
    name_ = MakeEdit(this, QStringLiteral("u_name"), 16);
    duty_ = MakeEdit(this, QStringLiteral("u_duty"), 16);
    rate_ = new NumberEdit(this);
    rate_->setObjectName(QStringLiteral("u_tc"));
    rate_->SetDecimals(2);
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("comTcfs"));
    mode_->addItems({kBySales, kByProfit});
    threshold_ = new NumberEdit(this);
    threshold_->setObjectName(QStringLiteral("u_zdlr"));
    threshold_->SetDecimals(0);
    tele_ = MakeEdit(this, QStringLiteral("u_tele"), 32);
    address_ = MakeEdit(this, QStringLiteral("u_address"), 64);
    note_ = MakeEdit(this, QStringLiteral("u_note"), 100);
    AddRow(grid, 0, QStringLiteral("员工姓名："), name_);
    AddRow(grid, 1, QStringLiteral("所任职务："), duty_);
    AddRow(grid, 2, QStringLiteral("提成比例(%)："), rate_);
    AddRow(grid, 3, QStringLiteral("提成方式："), mode_);
    auto* th = new QHBoxLayout;
    th->addWidget(new QLabel(QStringLiteral("单个商品毛利超过"), this));
    th->addWidget(threshold_);
    th->addWidget(new QLabel(QStringLiteral("元开始提成"), this));
    grid->addLayout(th, 4, 1);
    AddRow(grid, 5, QStringLiteral("联系电话："), tele_);
    AddRow(grid, 6, QStringLiteral("联系地址："), address_);
    AddRow(grid, 7, QStringLiteral("备        注："), note_);
    auto* flags = new QHBoxLayout;
    cg_ = checkBox(this, QStringLiteral("u_cg"), QStringLiteral("进货管理"));
    xs_ = checkBox(this, QStringLiteral("u_xs"), QStringLiteral("销售管理"));
    kc_ = checkBox(this, QStringLiteral("u_kc"), QStringLiteral("库存管理"));
    jy_ = checkBox(this, QStringLiteral("u_jy"), QStringLiteral("禁用"));
    for (QCheckBox* c : {cg_, xs_, kc_, jy_}) flags->addWidget(c);
    auto* flagsBox = new QWidget(this);
    flagsBox->setLayout(flags);
    AddRow(grid, 8, QStringLiteral("业务权限："), flagsBox);
    ck_ = new CodedCombo(this);
    ck_->setObjectName(QStringLiteral("comCk"));
    // The label is kept as well, because FormActivate shows or hides it together with the combo.
    ckLabel_ = AddRow(grid, 9, QStringLiteral("绑定仓库："), ck_);
    grid->addLayout(DialogButtons(
                        this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), [this] { btnOKClick(); },
                        QStringLiteral("取消(Esc)")),
                    10, 0, 1, 2);
    // Connected only after the combo has its items, so filling it in this constructor does not
    // call modeChanged.
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { modeChanged(); });
}

void StaffEditForm::modeChanged() {
    // The threshold has a meaning only for commission by gross profit, which is index 1.
    threshold_->setEnabled(mode_->currentIndex() == 1);
}

void StaffEditForm::FormActivate() {
    FillWarehouseCombo(ck_, WarehouseBindingApplies());
    // The flag ParamShtc decides only whether the binding is visible; the combo is filled either
    // way, and btnOKClick reads it even while it is hidden.
    const bool binding = StrIsTrue(ParamShtc);
    ck_->setVisible(binding);
    ckLabel_->setVisible(binding);
    // Undoes the lock that an earlier activation may have put on the combo for member 100001.
    ck_->setEnabled(true);
    for (QLineEdit* e : {name_, duty_, tele_, address_, note_}) e->clear();
    storedCk_.clear();
    storedCkName_.clear();
    if (!modify_) {
        id_ = 0;
        code_.clear();
        rate_->SetValue(0);
        mode_->setCurrentIndex(0);
        threshold_->SetValue(0);
        // A new member starts with the three business rights granted and is not disabled.
        for (QCheckBox* c : {cg_, xs_, kc_}) c->setChecked(true);
        jy_->setChecked(false);
    } else {
        db::Query& q = F_DataModule->Q_User;
        if (!q.Active() || q.IsEmpty()) return;
        id_ = q.FieldByName(QStringLiteral("id")).AsLargeInt();
        code_ = q.FieldByName(QStringLiteral("u_sn")).AsString();
        name_->setText(q.FieldByName(QStringLiteral("u_name")).AsString());
        duty_->setText(q.FieldByName(QStringLiteral("u_duty")).AsString());
        tele_->setText(q.FieldByName(QStringLiteral("u_tele")).AsString());
        address_->setText(q.FieldByName(QStringLiteral("u_address")).AsString());
        note_->setText(q.FieldByName(QStringLiteral("u_note")).AsString());
        rate_->SetValue(q.FieldByName(QStringLiteral("u_tc")).AsFloat());
        // Any stored value other than 1 is shown as commission by sales.
        mode_->setCurrentIndex(q.FieldByName(QStringLiteral("u_tcfs")).AsInteger() == 1 ? 1 : 0);
        // The field shows no decimals, so the stored amount is rounded to match: 12.6 appears as
        // 13.
        threshold_->SetValue(
            static_cast<double>(qRound64(q.FieldByName(QStringLiteral("u_zdlr")).AsFloat())));
        cg_->setChecked(q.FieldByName(QStringLiteral("u_cg")).AsBoolean());
        xs_->setChecked(q.FieldByName(QStringLiteral("u_xs")).AsBoolean());
        kc_->setChecked(q.FieldByName(QStringLiteral("u_kc")).AsBoolean());
        jy_->setChecked(q.FieldByName(QStringLiteral("u_jy")).AsBoolean());
        storedCk_ = q.FieldByName(QStringLiteral("ck_sn")).AsString();
        storedCkName_ = q.FieldByName(QStringLiteral("ck_name")).AsString();
        // findText gives -1 when the warehouse is not in the list. The combo then has no
        // selection, and the stored code and name are what btnOKClick saves.
        ck_->setCurrentIndex(ck_->findText(storedCkName_));
        // The binding of member 100001 cannot be changed here. Disabling the combo keeps its
        // selection, so the same warehouse is written back on saving.
        if (code_ == QLatin1String("100001")) ck_->setEnabled(false);
    }
    // Called directly because the combo signals only a change of index; setting the index it
    // already has would leave the threshold's state as it was.
    modeChanged();
    name_->setFocus();
}

void StaffEditForm::btnOKClick() {
    if (modify_ && id_ == 0) return;  // opened on an empty list
    const QString typed = Trimmed(name_);
    if (typed.isEmpty()) {
        MsgInfo(QStringLiteral("员工姓名必须填写！"));
        return;
    }
    // The raw input is kept beside the converted name, since the short code below is derived from
    // what was typed.
    const QString name = SafeNoteText(typed);
    QString dupSql = QStringLiteral("select u_name from jxc_user where u_name=") + SqlQuote(name);
    // A member may keep his own name: for id 12 the added "and id<>12" leaves his row out of the
    // search. Names must stay unique because the rename further down finds records by name.
    if (modify_) dupSql += QStringLiteral(" and id<>") + QString::number(id_);
    if (!GetSqlValue(dupSql).isEmpty()) {
        MsgInfo(QStringLiteral("员工姓名不能重复！"));
        return;
    }
    // A warehouse the operator's list does not offer: a modified member keeps his binding;
    // a new one needs a warehouse.
    QString ckSn = storedCk_, ckName = storedCkName_;
    if (ck_->currentIndex() >= 0) {
        ckSn = ck_->CurrentCode();
        ckName = ck_->currentText();
    } else if (!modify_) {
        MsgInfo(QStringLiteral("请选择绑定仓库！"));
        return;
    }
    // Reduces the combo index to 0 or 1, so a missing selection (-1) counts as commission by
    // sales.
    const int mode = mode_->currentIndex() == 1 ? 1 : 0;
    // With commission by sales the threshold is stored as 0, whatever the disabled field still
    // shows. By gross profit it is rounded to a whole amount: 49.5 becomes 50.
    const double threshold = mode == 0 ? 0.0 : static_cast<double>(qRound64(threshold_->Value()));
    // The order must match the column list below item by item, since both statements bind by
    // position. A new column needs its value at the same place in this list and one more
    // placeholder in the insert.
    const QVariantList values{name,
                              SafeNoteText(GetPyJm(typed)),
                              SafeNoteText(Trimmed(duty_)),
                              mode,
                              mode_->itemText(mode),
                              threshold,
                              RoundHalfUp(rate_->Value(), 2),
                              SafeNoteText(Trimmed(tele_)),
                              SafeNoteText(Trimmed(address_)),
                              SafeNoteText(Trimmed(note_)),
                              cg_->isChecked() ? 1 : 0,
                              xs_->isChecked() ? 1 : 0,
                              kc_->isChecked() ? 1 : 0,
                              jy_->isChecked() ? 1 : 0,
                              ckSn,
                              ckName};
    const QString columns = QStringLiteral(
        "u_name,u_jm,u_duty,u_tcfs,u_tctxt,u_zdlr,u_tc,u_tele,u_address,u_note,u_cg,u_xs,u_kc,u_jy,ck_sn,ck_"
        "name");
    db::Database& d = Db();
    db::Transaction tx(d);
    QString code = code_;
    if (!modify_) {
        code = GetNewSn(QStringLiteral("jxc_user"), QStringLiteral("u_sn"));
        QVariantList params = values;
        // The code goes last, as the 17th parameter after the 16 common values, to match u_sn
        // behind the shared columns. The two counters u_cgpl and u_xspl start at the literal 0.
        params << code;
        d.exec(QStringLiteral("insert into jxc_user (") + columns +
                   QStringLiteral(",u_sn,u_cgpl,u_xspl) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)"),
               params);
    } else {
        // Must be read before the update, which would otherwise return the new name and hide the
        // change.
        const QString old =
            GetSqlValue(QStringLiteral("select u_name from jxc_user where id=") + QString::number(id_));
        QStringList sets;
        // Turns the shared list into assignments, "u_name,u_jm" into "u_name=?,u_jm=?", so insert
        // and update use the same column order. The id follows as the last parameter.
        for (const QString& c : columns.split(QLatin1Char(','))) sets << c + QStringLiteral("=?");
        QVariantList params = values;
        params << id_;
        // The use counters belong to the postings, not to this dialog.
        d.exec(QStringLiteral("update jxc_user set ") + sets.join(QLatin1Char(',')) +
                   QStringLiteral(" where id=?"),
               params);
        // These tables hold the member's name rather than his code, so a rename has to reach them
        // too. It runs in the same transaction as the update, so both are committed together.
        if (old != name) {
            for (const char* table : {"jxc_goodslist", "jxc_xjyh", "jxc_zcmx"})
                d.exec(QStringLiteral("update %1 set u_name=? where u_name=?").arg(QLatin1String(table)),
                       {name, old});
            // kh_uname is handled as a list of names, so the old name is replaced within the list
            // instead of by comparing the whole column.
            RenameInListColumn(QStringLiteral("jxc_khxx"), QStringLiteral("kh_uname"), old, name);
        }
    }
    tx.commit();
    // Runs after the commit, so the reread list contains the change; the code is the new one for
    // an added member and the loaded one otherwise.
    ReopenAt(F_DataModule->Q_User, QStringLiteral("u_sn"), code);
    accept();
}
