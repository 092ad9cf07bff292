/*
 * Runs the member editor in its two modes and prints or previews credit receipts. FormActivate
 * resets the fields on activation and, when editing, loads the chosen member; btnSaveClick
 * validates and hands over to add or modify. Adding takes payment first, then inserts the member
 * and books the deposit in one transaction, and only after the commit stores the picture, prints
 * and sends the SMS. code_ ties these steps together as the member's key, and filling_ silences
 * the level check while fields are being loaded.
 */
#include "members/member_edit_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/operator_password.h"
#include "common/pinyin.h"
#include "common/rights_log.h"
#include "common/sms.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/picture_field.h"
#include "common/ui/window_registry.h"
#include "members/charge_form.h"
#include "members/member_credit.h"
#include "platform/report/report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include "members/member_widgets.h"

TF_Hygl_Add* F_Hygl_Add = nullptr;
TF_Hygl_Modi* F_Hygl_Modi = nullptr;

using namespace member_widgets;

namespace {

QLineEdit* newEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

// A transfer puts two rows under one number, so this can return more than one, in the order they
// were written. The member columns show the balance and points as they stand now, not as they were
// at the time of the credit.
void loadCreditRows(db::Query& q, const QString& number) {
    q.Open(
        QStringLiteral("select a.*,b.hy_bh,b.hy_name,b.hy_zhje,b.hy_jf,b.hy_zjf from jxc_hyxf a,jxc_hyxx b "
                       "where a.hy_sn=b.hy_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(number)));
}

}  // namespace

void PrintCreditReceipt(const QString& number, int copies) {
    // Zero or fewer copies prints nothing and leaves the shared query untouched.
    if (copies <= 0) return;
    // This query belongs to the data module and is shared, so it is opened for this receipt and
    // closed again once Print has returned.
    db::Query& q = F_DataModule->Q_GoodsPrin;
    loadCreditRows(q, number);
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("hyxf.fr3")));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &q);
    r.Print({}, copies, false);
    q.Close();
}

void PreviewCreditReceipt(const QString& number) {
    db::Query& q = F_DataModule->Q_GoodsPrin;
    loadCreditRows(q, number);
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("hyxf.fr3")));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &q);
    // The report reads from the shared query, which therefore stays open until Preview returns.
    r.Preview();
    q.Close();
}

// Both modes build the same widgets; adding decides only the title and adding_ here. Values and
// enabled states that depend on the mode are set in FormActivate, so a window that is shown again
// starts fresh.
MemberEditForm::MemberEditForm(const QString& name, bool adding)
    : FormBase(name, adding ? QStringLiteral("增加会员信息") : QStringLiteral("修改会员信息")),
      adding_(adding) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    tHybh = newEdit(this, QStringLiteral("tHybh"), 32);
    SetNameFieldFilter(tHybh);
    tHyname = newEdit(this, QStringLiteral("tHyname"), 32);
    tMm = newEdit(this, QStringLiteral("tMm"), 16);
    tMm->setEchoMode(QLineEdit::Password);
    tMm2 = newEdit(this, QStringLiteral("tMm2"), 16);
    tMm2->setEchoMode(QLineEdit::Password);
    tJf = new QSpinBox(this);
    tJf->setObjectName(QStringLiteral("tJf"));
    // Negative points are accepted, and levelFor has a fallback for values below the lowest level.
    tJf->setRange(-99999999, 99999999);
    tCzje = new NumberEdit(this);
    tCzje->setObjectName(QStringLiteral("tCzje"));
    tCzje->SetDecimals(2);
    cbHyyh = new CodedCombo(this);
    cbHyyh->setObjectName(QStringLiteral("cbHyyh"));
    cbHyfl = new CodedCombo(this);
    cbHyfl->setObjectName(QStringLiteral("cbHyfl"));
    left->addRow(QStringLiteral("会员卡号："), tHybh);
    left->addRow(QStringLiteral("会员姓名："), tHyname);
    left->addRow(QStringLiteral("会员密码："), tMm);
    left->addRow(QStringLiteral("确认密码："), tMm2);
    left->addRow(QStringLiteral("会员积分："), tJf);
    left->addRow(QStringLiteral("储值金额："), tCzje);
    left->addRow(QStringLiteral("优惠方式："), cbHyyh);
    left->addRow(QStringLiteral("会员等级："), cbHyfl);
    chkStatus = new QCheckBox(QStringLiteral("启用该会员卡"), this);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    chkSj = new QCheckBox(QStringLiteral("该会员卡按积分自动升级"), this);
    chkSj->setObjectName(QStringLiteral("chkSj"));
    chkQx = new QCheckBox(QStringLiteral("该会员有失效日期"), this);
    chkQx->setObjectName(QStringLiteral("chkQx"));
    dtDqrq = newDate(this, QStringLiteral("dtDqrq"));
    dtJrrq = newDate(this, QStringLiteral("dtJrrq"));
    left->addRow(chkStatus);
    left->addRow(chkSj);
    left->addRow(chkQx);
    left->addRow(QStringLiteral("失效日期："), dtDqrq);
    left->addRow(QStringLiteral("加入日期："), dtJrrq);

    auto* extra = new QGroupBox(QStringLiteral("会员附加信息(可选)"), this);
    auto* ef = new QFormLayout(extra);
    cbSex = new QComboBox(this);
    cbSex->setObjectName(QStringLiteral("cbSex"));
    cbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    dtSr = newDate(this, QStringLiteral("dtSr"));
    tMobile = newEdit(this, QStringLiteral("tMobile"), 16);
    tTele = newEdit(this, QStringLiteral("tTele"), 32);
    tZjlx = newEdit(this, QStringLiteral("tZjlx"), 64);
    tZjhm = newEdit(this, QStringLiteral("tZjhm"), 64);
    tEmail = newEdit(this, QStringLiteral("tEmail"), 64);
    tDwzy = newEdit(this, QStringLiteral("tDwzy"), 64);
    tAddress = newEdit(this, QStringLiteral("tAddress"), 64);
    tQtxx = newEdit(this, QStringLiteral("tQtxx"), 64);
    tNote = newEdit(this, QStringLiteral("tNote"), 200);
    ef->addRow(QStringLiteral("会员性别："), cbSex);
    ef->addRow(QStringLiteral("会员生日："), dtSr);
    ef->addRow(QStringLiteral("移动电话："), tMobile);
    ef->addRow(QStringLiteral("固定电话："), tTele);
    ef->addRow(QStringLiteral("证件类型："), tZjlx);
    ef->addRow(QStringLiteral("证件号码："), tZjhm);
    ef->addRow(QStringLiteral("电子邮件："), tEmail);
    ef->addRow(QStringLiteral("单位职业："), tDwzy);
    ef->addRow(QStringLiteral("联系地址："), tAddress);
    ef->addRow(QStringLiteral("其他信息："), tQtxx);
    ef->addRow(QStringLiteral("备注信息："), tNote);
    pic = new PictureField(this, QStringLiteral("会员照片："));
    ef->addRow(pic);
    right->addRow(extra);
    top->addLayout(left);
    top->addLayout(right, 1);
    lay->addLayout(top);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &MemberEditForm::btnSaveClick);
    // Keeps the expiry date editable only while the box is ticked; saving writes NULL for an
    // unticked box.
    connect(chkQx, &QCheckBox::toggled, dtDqrq, &QWidget::setEnabled);
    // valueChanged also fires when code sets the value, not just on typing, which is why
    // checkLevel tests filling_ first.
    connect(tJf, &QSpinBox::valueChanged, this, [this] { checkLevel(); });
    connect(chkSj, &QCheckBox::toggled, this, [this] { checkLevel(); });
}

void MemberEditForm::FormActivate() {
    // Setting the points and the upgrade box below triggers checkLevel. Without this flag it would
    // look up levels, and perhaps show its message, while the form is half filled.
    filling_ = true;
    FillCodedCombo(cbHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), {}, QStringLiteral("id"),
                   QStringLiteral("hh_sn"));
    FillCodedCombo(cbHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), {}, QStringLiteral("id"),
                   QStringLiteral("hl_sn"));
    cbHyyh->setCurrentIndex(0);
    cbHyfl->setCurrentIndex(0);
    // The password fields stay blank in edit mode too; modify takes a blank password as leaving
    // the stored one unchanged.
    for (QLineEdit* e :
         {tHybh, tHyname, tMm, tMm2, tMobile, tTele, tZjlx, tZjhm, tEmail, tDwzy, tAddress, tQtxx, tNote})
        e->clear();
    const QDate today = Today();
    // The defaults are an expiry one year ahead and a birthday 360 months, that is 30 years, back.
    // In edit mode they remain wherever the stored date cannot be parsed.
    dtDqrq->setDate(today.addMonths(12));
    chkQx->setChecked(false);
    dtDqrq->setEnabled(false);
    dtSr->setDate(today.addMonths(-360));
    dtJrrq->setDate(today);
    cbSex->setCurrentIndex(0);
    pic->Clear();
    tJf->setValue(0);
    tCzje->SetValue(0);
    chkStatus->setChecked(true);
    chkSj->setChecked(true);
    if (adding_) {
        code_.clear();
        pic->SetMode(true, QStringLiteral("jxc"));
    } else {
        // The list supplies only the member's key; the fields are then read from the table itself,
        // so they don't depend on what the list has loaded.
        code_ = F_DataModule->Q_Hyxx.Active() && !F_DataModule->Q_Hyxx.IsEmpty()
                    ? F_DataModule->Q_Hyxx.FieldByName(QStringLiteral("hy_sn")).AsString()
                    : QString();
        db::Query q(&Db());
        q.Open(QStringLiteral("select * from jxc_hyxx where hy_sn=%1").arg(SqlQuote(code_)));
        auto f = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
        tHybh->setText(f("hy_bh"));
        tHyname->setText(f("hy_name"));
        // The cast drops a fraction, so 12.7 shows as 12. The stored points are not harmed, since
        // modify does not write them; the shown value only serves to choose the level.
        tJf->setValue(static_cast<int>(q.FieldByName(QStringLiteral("hy_jf")).AsFloat()));
        tCzje->SetValue(q.FieldByName(QStringLiteral("hy_zhje")).AsFloat());
        cbHyyh->SelectCode(f("hh_sn"));
        cbHyfl->SelectCode(f("hl_sn"));
        chkStatus->setChecked(StrIsTrue(f("hy_status")));
        chkSj->setChecked(StrIsTrue(f("hy_sj")));
        if (StrIsTrue(f("hy_qx"))) {
            const QDate d = QDate::fromString(f("hy_dqrq"), QStringLiteral("yyyy-MM-dd"));
            // An unreadable expiry date keeps the default of one year ahead, but the box is still
            // ticked, so saving would store that default.
            if (d.isValid()) dtDqrq->setDate(d);
            chkQx->setChecked(true);
            dtDqrq->setEnabled(true);
        }
        const QDate sr = QDate::fromString(f("hy_sr"), QStringLiteral("yyyy-MM-dd"));
        if (sr.isValid()) dtSr->setDate(sr);
        const QDate jr = QDate::fromString(f("hy_jrrq"), QStringLiteral("yyyy-MM-dd"));
        if (jr.isValid()) dtJrrq->setDate(jr);
        // Any stored value other than 女, an empty one included, selects the first entry.
        cbSex->setCurrentIndex(f("hy_sex") == QStringLiteral("女") ? 1 : 0);
        tMobile->setText(f("hy_mobile"));
        tTele->setText(f("hy_tele"));
        tZjlx->setText(f("hy_zjlx"));
        tZjhm->setText(f("hy_zjhm"));
        tEmail->setText(f("hy_email"));
        tDwzy->setText(f("hy_dwzy"));
        tAddress->setText(f("hy_address"));
        tQtxx->setText(f("hy_qtxx"));
        tNote->setText(f("hy_note"));
        // The picture is filed under HY plus the member code, the same key that add and modify use
        // to store it.
        pic->SetMode(false, QStringLiteral("HY") + code_);
        pic->ShowStored();
    }
    // These four fields can be set only for a new member. The update in modify leaves out their
    // columns, so enabling one here would not be enough to make it editable.
    for (QWidget* w : std::initializer_list<QWidget*>{tJf, tCzje, tHybh, dtJrrq}) w->setEnabled(adding_);
    // Cleared only after the last field is set; from here on, changes by the operator reach
    // checkLevel.
    filling_ = false;
    tHybh->setFocus();
}

// Runs as the operator changes the points or the upgrade box and moves the level list to match. It
// only adjusts the display: levelFor looks the level up again when saving.
void MemberEditForm::checkLevel() {
    if (filling_ || !chkSj->isChecked()) return;
    // Both limits are inclusive. With levels of 0 to 999 and 1000 to 4999, 1000 points select the
    // second; where ranges overlap, the lowest id wins.
    const QString level = db::ValueToText(Db().scalar(
        QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=?1 and hl_jfsx>=?1 order by id limit 1"),
        {tJf->value()}));
    if (level.isEmpty()) {
        MsgInfo(QStringLiteral("会员卡级别设置有误，会员卡升级没有成功！"));
        tJf->setFocus();
        return;
    }
    if (level != cbHyfl->CurrentCode()) cbHyfl->SelectCode(level);
}

// Determines the level to be saved. Unlike checkLevel it shows no message and always returns a
// value: the operator's choice when automatic upgrade is off, otherwise the level found from the
// points.
QString MemberEditForm::levelFor(int points) const {
    if (!chkSj->isChecked()) return cbHyfl->CurrentCode();
    QString level = db::ValueToText(Db().scalar(
        QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=?1 and hl_jfsx>=?1 order by id limit 1"),
        {points}));
    // Points outside every range fall back to the level with the smallest lower limit: with levels
    // starting at 0, -5 points still get the lowest one. "0" is left for a table that yields no
    // level at all.
    if (level.isEmpty())
        level = db::ValueToText(
            Db().scalar(QStringLiteral("select hl_sn from jxc_hyfl order by hl_jfxx limit 1")));
    return level.isEmpty() ? QStringLiteral("0") : level;
}

// Each failed check shows its message, puts the focus on the field concerned and returns before
// anything is written. The database lookup for a duplicate card comes last, after the checks that
// need only the form.
void MemberEditForm::btnSaveClick() {
    if (tHybh->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("会员编号必须填写！"));
        tHybh->setFocus();
        return;
    }
    if (tMm->text().trimmed() != tMm2->text().trimmed()) {
        MsgInfo(QStringLiteral("两次密码输入不一致！"));
        tMm->setFocus();
        return;
    }
    if (tHyname->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("会员名称必须填写！"));
        tHyname->setFocus();
        return;
    }
    // Checked only when adding, since modify never writes the balance. Zero is allowed and means a
    // member without an opening deposit.
    if (adding_ && tCzje->Value() < 0) {
        MsgInfo(QStringLiteral("储值金额不能为负数！"));
        tCzje->setFocus();
        return;
    }
    // In edit mode code_ excludes the member himself; otherwise his own unchanged card would count
    // as a duplicate.
    if (!CardHolder(tHybh->text(), code_).isEmpty()) {
        MsgInfo(adding_ ? QStringLiteral("会员卡号不能重复！") : QStringLiteral("会员编号不能重复！"));
        tHybh->setFocus();
        return;
    }
    adding_ ? add() : modify();
}

void MemberEditForm::add() {
    const double deposit = tCzje->Value();
    Tenders tenders;
    bool print = false;
    int copies = 0;
    if (deposit > 0) {
        // The payment comes first: cancelling it leaves no member and no money behind.
        TF_Hygl_Sf* sf = Form(F_Hygl_Sf);
        // Cleared beforehand so that a "1" left by an earlier dialog cannot pass for a confirmed
        // payment, and again afterwards so that this answer does not linger.
        DialogMode.clear();
        sf->SetDue(deposit);
        ShowModalForm(sf);
        const bool paid = DialogMode == QLatin1String("1");
        DialogMode.clear();
        if (!paid) return;
        // Copied before the transaction starts; the booking and printing below work from these
        // values and not from the charge window.
        tenders = sf->Paid();
        print = sf->PrintTicked();
        copies = sf->Copies();
    }
    const QString card = SafeNoteText(tHybh->text().trimmed());
    const QString name = SafeNoteText(tHyname->text().trimmed());
    CreditResult credit;
    {
        // This outer transaction spans the member, the deposit and the log entry, with
        // CreditMember's own transaction nested in it. An exception on the way skips the commit,
        // so the member is not committed without his deposit.
        db::Transaction tx(Db());
        code_ = GetNewSn(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_sn"));
        const int points = tJf->value();
        // The balance is inserted as 0 even with a deposit, because CreditMember adds it: 0 plus a
        // deposit of 100 and a bonus of 10 gives 110. Writing the deposit here as well would count
        // it twice. The starting points fill both hy_jf and hy_zjf through ?6.
        Db().exec(QStringLiteral(
                      "insert into jxc_hyxx "
                      "(hy_sn,hy_bh,hy_name,hy_jm,hy_mm,hy_jf,hy_zjf,hy_zhje,hy_status,hy_sj,hy_qx,"
                      "hy_dqrq,hh_sn,hl_sn,hy_sex,hy_sr,hy_mobile,hy_tele,hy_zjlx,hy_zjhm,hy_email,hy_dwzy,"
                      "hy_address,"
                      "hy_qtxx,hy_note,hy_jrrq,hy_ye,hy_zje,hy_cs,hy_cg,hy_syje,hy_xjsyje,hy_fsn) values "
                      "(?1,?2,?3,?4,?5,?6,?6,0,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?"
                      "23,?24,"
                      "0,0,0,0,0,0,'')"),
                  {code_,
                   card,
                   name,
                   GetPyJm(name).toUpper().left(32),
                   PasswordText(tMm->text()),
                   points,
                   chkStatus->isChecked() ? 1 : 0,
                   chkSj->isChecked() ? 1 : 0,
                   chkQx->isChecked() ? 1 : 0,
                   chkQx->isChecked() ? QVariant(dateText(dtDqrq)) : QVariant(),
                   cbHyyh->CurrentCode(),
                   levelFor(points),
                   cbSex->currentText(),
                   dateText(dtSr),
                   SafeNoteText(tMobile->text()),
                   SafeNoteText(tTele->text()),
                   SafeNoteText(tZjlx->text()),
                   SafeNoteText(tZjhm->text()),
                   SafeNoteText(tEmail->text()),
                   SafeNoteText(tDwzy->text()),
                   SafeNoteText(tAddress->text()),
                   SafeNoteText(tQtxx->text()),
                   SafeNoteText(tNote->text().trimmed()),
                   dateText(dtJrrq)});
        // Has to follow the insert, because CreditMember looks the member up and throws when there
        // is no such row. actual stays unset, so a scheme of kind 0 works out its bonus from the
        // coefficient.
        if (deposit > 0) {
            CreditRequest r;
            r.member = code_;
            r.amount = deposit;
            r.tenders = tenders;
            r.opening = true;
            credit = CreditMember(r);
        }
        WriteLog(QStringLiteral("新添加会员：") + card);
        tx.commit();
    }
    // Needs the code drawn inside the transaction, and comes after the commit so that no picture
    // is stored for a member whose insert failed.
    pic->Store(QStringLiteral("HY") + code_);
    // print can be true only when a deposit was taken, so the credit has a number whenever this
    // prints.
    if (print) PrintCreditReceipt(credit.number, copies);
    CallerTag = QStringLiteral("ok");
    const QString mobile = SafeNoteText(tMobile->text()).trimmed();
    // An SMS goes out only for a deposit, with SMS switched on and a mobile number present. The
    // member is already committed, so a failed message is merely reported and the window still
    // closes as a success.
    if (deposit > 0 && StrIsTrue(ParamSms) && !mobile.isEmpty()) {
        const QString failed = SendMemberSms(code_, mobile, RechargeSmsText(code_, deposit, credit.points));
        if (!failed.isEmpty()) MsgInfo(failed);
    }
    accept();
}

// Saves the edited fields and, if one was typed, the new password in one transaction. Card number,
// points, balance and join date are not part of the update.
void MemberEditForm::modify() {
    const QString name = SafeNoteText(tHyname->text().trimmed());
    {
        db::Transaction tx(Db());
        // The order of the list must match ?1 to ?19 of the update, with code_ last as ?20 for the
        // where clause. A new column means renumbering the placeholders after it. With automatic
        // upgrade ticked, levelFor overrides the level picked in the list.
        QVariantList v = {name,
                          GetPyJm(name).toUpper(),
                          levelFor(tJf->value()),
                          cbHyyh->CurrentCode(),
                          chkStatus->isChecked() ? 1 : 0,
                          chkSj->isChecked() ? 1 : 0,
                          chkQx->isChecked() ? 1 : 0,
                          chkQx->isChecked() ? QVariant(dateText(dtDqrq)) : QVariant(),
                          dateText(dtSr),
                          cbSex->currentText(),
                          SafeNoteText(tMobile->text()),
                          SafeNoteText(tTele->text()),
                          SafeNoteText(tZjlx->text()),
                          SafeNoteText(tZjhm->text()),
                          SafeNoteText(tEmail->text()),
                          SafeNoteText(tDwzy->text()),
                          SafeNoteText(tAddress->text()),
                          SafeNoteText(tQtxx->text()),
                          SafeNoteText(tNote->text().trimmed()),
                          code_};
        Db().exec(
            QStringLiteral("update jxc_hyxx set hy_name=?1,hy_jm=?2,hl_sn=?3,hh_sn=?4,hy_status=?5,hy_sj=?6,"
                           "hy_qx=?7,hy_dqrq=?8,hy_sr=?9,hy_sex=?10,hy_mobile=?11,hy_tele=?12,hy_zjlx=?13,"
                           "hy_zjhm=?14,hy_email=?15,hy_dwzy=?16,hy_address=?17,hy_qtxx=?18,hy_note=?19 "
                           "where hy_sn=?20"),
            v);
        // A separate statement, so that a blank field leaves the stored password alone instead of
        // replacing it with an empty one.
        if (!tMm->text().trimmed().isEmpty())
            Db().exec(QStringLiteral("update jxc_hyxx set hy_mm=?1 where hy_sn=?2"),
                      {PasswordText(tMm->text()), code_});
        WriteLog(QStringLiteral("更新会员信息：") + SafeNoteText(tHybh->text().trimmed()));
        tx.commit();
    }
    // Done after the commit, so a failed update leaves the stored picture as it was.
    pic->Store(QStringLiteral("HY") + code_);
    CallerTag = QStringLiteral("ok");
    accept();
}
