/*
 * Holds the member register's dialogs for replacing a card, setting a password, adjusting points
 * or spending, exporting mobile numbers and building extra search conditions. The first three take
 * their member from the current row of Q_Hyxx when they are activated and keep its hy_sn, so a
 * later move in the list does not change which member is written. Their OK handlers check the
 * input, then write jxc_hyxx inside a transaction and accept. The export reads jxc_hyxx directly
 * and needs no current member, while the advanced query writes nothing and hands its conditions
 * over through Criteria().
 */
#include "members/card_dialogs.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/operator_password.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "members/member_credit.h"
#include "posting/member_effects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iconv.h>
#include <cmath>

TF_Hygl_Hk* F_Hygl_Hk = nullptr;
TF_Hygl_Pwd* F_Hygl_Pwd = nullptr;
TF_Hygl_Jf* F_Hygl_Jf = nullptr;
TF_Hygl_Je* F_Hygl_Je = nullptr;
TF_Hygl_Mobile* F_Hygl_Mobile = nullptr;
TF_Hygl_Gjcx* F_Hygl_Gjcx = nullptr;

// The backslash has to be doubled first: done last, it would also double the backslashes just put
// before % and _. The text 5%_ becomes 5\%\_ and so matches those characters literally instead of
// as wildcards.
QString LikeContains(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return SqlQuote(QLatin1Char('%') + t + QLatin1Char('%')) + QStringLiteral(" escape '\\'");
}

QString RegisterMember() {
    db::Query& q = F_DataModule->Q_Hyxx;
    return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("hy_sn")).AsString() : QString();
}

namespace {

QLineEdit* passwordEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(16);
    return e;
}

QLabel* infoLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblInfo"));
    l->setMinimumWidth(260);
    return l;
}

// The member's card block: card, name, balance, scheme, level and points or spending.
QString memberInfo(const QString& member, bool spending, QString* card = nullptr, QString* name = nullptr,
                   QString* figure = nullptr) {
    db::Query q(&Db());
    // Left joins keep the member in the result when its level or scheme code has no match in
    // jxc_hyfl or jxc_hyyh.
    q.Open(QStringLiteral(
               "select a.*,b.hl_name,c.hh_name from jxc_hyxx a left join jxc_hyfl b on a.hl_sn=b.hl_sn "
               "left join jxc_hyyh c on a.hh_sn=c.hh_sn where a.hy_sn=%1")
               .arg(SqlQuote(member)));
    auto f = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
    // The optional outputs carry the same texts the label shows; the adjustment dialog keeps them
    // for its log entry, with figure holding the spending or the points as stored before the
    // change.
    if (card) *card = f("hy_bh");
    if (name) *name = f("hy_name");
    if (figure) *figure = spending ? f("hy_zje") : f("hy_jf");
    // All seven values go into one arg() call, which fills the markers in a single pass, so a name
    // containing something like %3 is shown as it is stored.
    return QStringLiteral("会员卡号：%1\n会员姓名：%2\n卡内余额：%3\n优惠类型：%4\n会员等级：%5\n%6%7")
        .arg(f("hy_bh"), f("hy_name"),
             FormatFloat(QStringLiteral("0.00"), q.FieldByName(QStringLiteral("hy_zhje")).AsFloat()),
             f("hh_name"), f("hl_name"),
             spending ? QStringLiteral("累计消费：") : QStringLiteral("会员积分："),
             spending ? f("hy_zje") : f("hy_jf"));
}

QGroupBox* infoBox(QWidget* parent, const QString& caption, QLabel* label) {
    auto* box = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(box);
    l->addWidget(label);
    return box;
}

// Converts through iconv and steps over what it cannot convert. If no converter can be opened, the
// UTF-8 bytes are returned unchanged.
QByteArray toGbk(const QString& text) {
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return in;
    // A GBK character takes at most two bytes and comes from at least one UTF-8 byte, so twice the
    // input length holds the converted text; the 16 extra bytes are spare room.
    QByteArray out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        // On failure iconv has already moved src and dst past what it converted, so src stands on
        // the character that stopped it and the loop can go on from there.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            // A character GBK lacks becomes "?".
            if (dstLeft == 0) break;
            *dst++ = '?';
            --dstLeft;
            ++src;
            --srcLeft;
            // UTF-8 continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to
            // 0x80. For F0 9F 98 80 the lead byte was skipped above and the other three go here,
            // leaving one "?" for the whole character.
            while (srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
                ++src;
                --srcLeft;
            }
        }
    }
    iconv_close(cd);
    // dstLeft counts the unused tail, so this cuts the zero padding: 12 input bytes allot 40, and
    // with 28 of them left the result is 12 bytes long.
    out.truncate(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

}  // namespace

// ---- card replacement

TF_Hygl_Hk::TF_Hygl_Hk() : FormBase(QStringLiteral("TF_Hygl_Hk"), QStringLiteral("会员换卡")) {
    auto* lay = new QVBoxLayout(this);
    lblInfo = infoLabel(this);
    lay->addWidget(infoBox(this, QStringLiteral("会员卡信息"), lblInfo));
    auto* f = new QFormLayout;
    tNewKh = new QLineEdit(this);
    tNewKh->setObjectName(QStringLiteral("tNewKh"));
    tNewKh->setMaxLength(32);
    SetNameFieldFilter(tNewKh);
    tOldMm = passwordEdit(this, QStringLiteral("tOldMm"));
    tNewMm = passwordEdit(this, QStringLiteral("tNewMm"));
    tNewMm2 = passwordEdit(this, QStringLiteral("tNewMm2"));
    f->addRow(QStringLiteral("新的卡号："), tNewKh);
    f->addRow(QStringLiteral("旧卡密码："), tOldMm);
    f->addRow(QStringLiteral("新卡密码："), tNewMm);
    f->addRow(QStringLiteral("确认密码："), tNewMm2);
    lay->addLayout(f);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Hk::btnOKClick);
}

// The member is fixed here for the later save, and the entries of the previous use are emptied,
// passwords included.
void TF_Hygl_Hk::FormActivate() {
    member_ = RegisterMember();
    lblInfo->setText(memberInfo(member_, false));
    for (QLineEdit* e : {tNewKh, tOldMm, tNewMm, tNewMm2}) e->clear();
    tNewKh->setFocus();
}

// The entries are checked before the database is asked: a card number must be given, the new
// password must match its repeat, the old one must match the stored hy_mm, and CardHolder() must
// name no holder for the new number. The first failure stops with its message and leaves the
// dialog open.
void TF_Hygl_Hk::btnOKClick() {
    if (tNewKh->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("会员编号必须填写！"));
        return;
    }
    if (tNewMm->text().trimmed() != tNewMm2->text().trimmed()) {
        MsgInfo(QStringLiteral("两次密码输入不一致！"));
        return;
    }
    const QString stored = db::ValueToText(
        Db().scalar(QStringLiteral("select ifnull(hy_mm,'') from jxc_hyxx where hy_sn=?1"), {member_}));
    if (!MemberPasswordMatches(stored, tOldMm->text())) {
        MsgInfo(QStringLiteral("旧卡密码不正确！"));
        return;
    }
    if (!CardHolder(tNewKh->text(), member_).isEmpty()) {
        MsgInfo(QStringLiteral("会员卡号不能重复！"));
        return;
    }
    db::Transaction tx(Db());
    // Card number and password change in one statement, found by the internal hy_sn, which a card
    // change leaves as it is.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_bh=?1,hy_mm=?2 where hy_sn=?3"),
              {SafeNoteText(tNewKh->text().trimmed()), PasswordText(tNewMm->text()), member_});
    tx.commit();
    MsgInfo(QStringLiteral("换卡成功！"));
    accept();
}

// ---- password

TF_Hygl_Pwd::TF_Hygl_Pwd() : FormBase(QStringLiteral("TF_Hygl_Pwd"), QStringLiteral("修改会员密码")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    lblInfo = infoLabel(this);
    lay->addWidget(infoBox(this, QStringLiteral("转出卡信息"), lblInfo));
    auto* f = new QFormLayout;
    tMm = passwordEdit(this, QStringLiteral("tMm"));
    tMm2 = passwordEdit(this, QStringLiteral("tMm2"));
    f->addRow(QStringLiteral("新  密  码："), tMm);
    f->addRow(QStringLiteral("确认密码："), tMm2);
    lay->addLayout(f);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Pwd::btnOKClick);
}

void TF_Hygl_Pwd::FormActivate() {
    member_ = RegisterMember();
    lblInfo->setText(memberInfo(member_, false));
    tMm->clear();
    tMm2->clear();
    tMm->setFocus();
}

void TF_Hygl_Pwd::btnOKClick() {
    if (tMm->text().trimmed() != tMm2->text().trimmed()) {
        MsgInfo(QStringLiteral("两次密码输入不一致！"));
        return;
    }
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_hyxx set hy_mm=?1 where hy_sn=?2"),
              {PasswordText(tMm->text()), member_});
    tx.commit();
    MsgInfo(QStringLiteral("密码修改成功"));
    accept();
}

// ---- points and spending adjustments

MemberAdjustForm::MemberAdjustForm(const QString& name, bool points)
    : FormBase(name, QStringLiteral("修改会员积分")), points_(points) {
    auto* lay = new QVBoxLayout(this);
    lblInfo = infoLabel(this);
    lay->addWidget(infoBox(this, QStringLiteral("会员卡信息"), lblInfo));
    auto* f = new QFormLayout;
    tAdd = new NumberEdit(this);
    tAdd->setObjectName(QStringLiteral("tAdd"));
    tAdd->SetDecimals(points ? 0 : 2);
    f->addRow(points ? QStringLiteral("增加积分：") : QStringLiteral("增加金额："), tAdd);
    f->addRow(new QLabel(points ? QStringLiteral("正数增加积分，负数减少积分。")
                                : QStringLiteral("正数增加金额，负数减少金额。"),
                         this));
    lay->addLayout(f);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &MemberAdjustForm::btnOKClick);
}

void MemberAdjustForm::FormActivate() {
    member_ = RegisterMember();
    // The flag is inverted because memberInfo() asks for spending, not points. Card, name and
    // figure are kept as they stood on activation, for the log.
    lblInfo->setText(memberInfo(member_, !points_, &card_, &memberName_, &shown_));
    tAdd->SetValue(0);
    tAdd->setFocus();
}

void MemberAdjustForm::btnOKClick() {
    // Points are cut toward zero, so 12.9 would count as 12 and -0.5 as nothing. A zero change
    // closes the dialog without a write or a log entry.
    const double d = points_ ? std::trunc(tAdd->Value()) : tAdd->Value();
    if (d == 0) {
        close();
        return;
    }
    const QString entry = db::FormatReal(d);
    db::Transaction tx(Db());
    if (points_) {
        // The level follows the accumulated hy_zjf, not the current points hy_jf, and is worked
        // out before the update, which adds d to the stored value. With 950 stored and 100
        // entered, GetMemberLevel() is asked for 1050.
        const double zjf = std::trunc(
            Db().scalar(QStringLiteral("select ifnull(hy_zjf,0) from jxc_hyxx where hy_sn=?1"), {member_})
                .toDouble());
        const QString level = GetMemberLevel(db::FormatReal(zjf + d));
        // Both point totals move by the same amount, and ifnull lets an empty one start from 0.
        // When GetMemberLevel() returns no level, the member gets 100001, the default level that
        // the card settings refuse to delete.
        Db().exec(
            QStringLiteral("update jxc_hyxx set hy_zjf=ifnull(hy_zjf,0)+?1,hy_jf=ifnull(hy_jf,0)+?1,hl_sn=?2 "
                           "where hy_sn=?3"),
            {d, level.isEmpty() ? QStringLiteral("100001") : level, member_});
        WriteLog(QStringLiteral("修改会员积分‘") + card_ + QStringLiteral("，") + memberName_ +
                 QStringLiteral("’，原积分：") + shown_ + QStringLiteral("，增加积分：") + entry);
    } else {
        Db().exec(QStringLiteral("update jxc_hyxx set hy_zje=ifnull(hy_zje,0)+?1 where hy_sn=?2"),
                  {d, member_});
        WriteLog(QStringLiteral("修改会员消费金额‘") + card_ + QStringLiteral("，") + memberName_ +
                 QStringLiteral("’，原消费金额：") + shown_ + QStringLiteral("，增加消费金额：") + entry);
    }
    tx.commit();
    accept();
}

// ---- mobile export

TF_Hygl_Mobile::TF_Hygl_Mobile() : FormBase(QStringLiteral("TF_Hygl_Mobile"), QStringLiteral("导出手机号")) {
    auto* lay = new QVBoxLayout(this);
    auto radio = [this, lay](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, this);
        r->setObjectName(name);
        lay->addWidget(r);
        return r;
    };
    rbAll = radio(QStringLiteral("rbAll"), QStringLiteral("导出所有会员的手机号"));
    rbJf = radio(QStringLiteral("rbJf"), QStringLiteral("导出指定积分会员的手机号"));
    auto* f = new QFormLayout;
    tJf = new QSpinBox(this);
    tJf->setObjectName(QStringLiteral("tJf"));
    tJf->setRange(-99999999, 99999999);
    f->addRow(QStringLiteral("积分大于"), tJf);
    lay->addLayout(f);
    rbNoJf = radio(QStringLiteral("rbNoJf"), QStringLiteral("导出无积分会员的手机号"));
    rbBirthday = radio(QStringLiteral("rbBirthday"), QStringLiteral("导出今天生日会员的手机号"));
    // A change of choice fires toggled for the button switched off and for the one switched on.
    // The handler reads rbJf each time, so the final state is right whichever comes first. Leaving
    // rbJf also resets the threshold to 0.
    for (QRadioButton* r : {rbAll, rbJf, rbNoJf, rbBirthday})
        connect(r, &QRadioButton::toggled, this, [this] {
            tJf->setEnabled(rbJf->isChecked());
            if (!rbJf->isChecked()) tJf->setValue(0);
        });
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Mobile::btnOKClick);
}

void TF_Hygl_Mobile::FormActivate() {
    // Checking a button that is already checked emits no toggled signal, so the spin box is reset
    // here as well.
    rbAll->setChecked(true);
    tJf->setValue(0);
    tJf->setEnabled(false);
}

// Picks the condition, gathers the lines in memory and opens the file last, so an export with no
// match neither creates nor empties a file here.
void TF_Hygl_Mobile::btnOKClick() {
    QString file = AskSaveFileName(QStringLiteral("导出手机号"), QStringLiteral("(*.txt)"));
    if (file.isEmpty()) return;
    if (!file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) file += QStringLiteral(".txt");
    // Each choice is a tail for the where clause and brings its own order by; it follows
    // hy_mobile<>'', which drops blank numbers. This first one stands for all members.
    QString cond = QStringLiteral("hy_mobile is not null order by id");
    QVariantList params;
    if (rbJf->isChecked()) {
        cond = QStringLiteral("hy_mobile is not null and hy_jf>?1 order by id");
        params << tJf->value();
    } else if (rbNoJf->isChecked()) {
        cond = QStringLiteral("hy_mobile is not null and hy_jf<=0 order by id");
    } else if (rbBirthday->isChecked()) {
        // Birthdays match on month and day whatever the year: on 8 March the pattern is %03-08,
        // which fits 1990-03-08.
        cond = QStringLiteral("hy_mobile is not null and hy_sr like ?1 order by id");
        params << QStringLiteral("%") + Today().toString(QStringLiteral("MM-dd"));
    }
    db::Statement st(
        Db(), QStringLiteral("select hy_bh,hy_name,hy_mobile from jxc_hyxx where hy_mobile<>'' and ") + cond);
    st.bindAll(params);
    QString text;
    while (st.step())
        text += st.value(0).toString() + QLatin1Char(' ') + st.value(1).toString() + QLatin1Char(' ') +
                st.value(2).toString() + QStringLiteral("\r\n");
    if (text.isEmpty()) {
        MsgInfo(QStringLiteral("没有符合条件的会员手机号！"));
        return;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MsgInfo(QStringLiteral("文件不能写入：") + file);
        return;
    }
    out.write(toGbk(text + QStringLiteral("\r\n")));
    out.close();
    MsgInfo(QStringLiteral("导出成功！"));
    accept();
}

// ---- advanced query

TF_Hygl_Gjcx::TF_Hygl_Gjcx() : FormBase(QStringLiteral("TF_Hygl_Gjcx"), QStringLiteral("高级查询")) {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int row = 0;
    // Puts the tick box in column 0 of the current row without moving on; row is captured by
    // reference, and the last control added to a line advances it with row++.
    auto check = [this, g, &row](const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        g->addWidget(c, row, 0);
        return c;
    };
    auto op = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")});
        return c;
    };
    auto number = [this](const QString& name, int decimals) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->SetDecimals(decimals);
        return e;
    };
    auto date = [this](const QString& name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    auto text = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(64);
        SetNameFieldFilter(e);
        return e;
    };
    // The widgets are copied into a list for the lambda, because the array behind an
    // initializer_list does not outlive the call, while the toggled signal comes later.
    auto bind = [](QCheckBox* c, std::initializer_list<QWidget*> ws) {
        QList<QWidget*> list(ws);
        QObject::connect(c, &QCheckBox::toggled, c, [list](bool on) {
            for (QWidget* w : list) w->setEnabled(on);
        });
    };
    chkHyyh = check(QStringLiteral("chkHyyh"), QStringLiteral("优惠方式"));
    cbHyyh = new CodedCombo(this);
    cbHyyh->setObjectName(QStringLiteral("cbHyyh"));
    g->addWidget(cbHyyh, row++, 1, 1, 2);
    bind(chkHyyh, {cbHyyh});
    chkJf = check(QStringLiteral("chkJf"), QStringLiteral("会员积分"));
    cbJfOp = op(QStringLiteral("cbJfOp"));
    tJf = number(QStringLiteral("tJf"), 0);
    g->addWidget(cbJfOp, row, 1);
    g->addWidget(tJf, row++, 2);
    bind(chkJf, {cbJfOp, tJf});
    chkZje = check(QStringLiteral("chkZje"), QStringLiteral("累计消费"));
    cbZjeOp = op(QStringLiteral("cbZjeOp"));
    tZje = number(QStringLiteral("tZje"), 2);
    g->addWidget(cbZjeOp, row, 1);
    g->addWidget(tZje, row++, 2);
    bind(chkZje, {cbZjeOp, tZje});
    chkZhje = check(QStringLiteral("chkZhje"), QStringLiteral("卡内金额"));
    cbZhjeOp = op(QStringLiteral("cbZhjeOp"));
    tZhje = number(QStringLiteral("tZhje"), 2);
    g->addWidget(cbZhjeOp, row, 1);
    g->addWidget(tZhje, row++, 2);
    bind(chkZhje, {cbZhjeOp, tZhje});
    chkSr = check(QStringLiteral("chkSr"), QStringLiteral("出生日期"));
    dtSr1 = date(QStringLiteral("dtSr1"));
    dtSr2 = date(QStringLiteral("dtSr2"));
    g->addWidget(dtSr1, row, 1);
    g->addWidget(dtSr2, row++, 2);
    bind(chkSr, {dtSr1, dtSr2});
    chkJrrq = check(QStringLiteral("chkJrrq"), QStringLiteral("加入日期"));
    dtJr1 = date(QStringLiteral("dtJr1"));
    dtJr2 = date(QStringLiteral("dtJr2"));
    g->addWidget(dtJr1, row, 1);
    g->addWidget(dtJr2, row++, 2);
    bind(chkJrrq, {dtJr1, dtJr2});
    chkDqrq = check(QStringLiteral("chkDqrq"), QStringLiteral("失效日期"));
    dtDq1 = date(QStringLiteral("dtDq1"));
    dtDq2 = date(QStringLiteral("dtDq2"));
    g->addWidget(dtDq1, row, 1);
    g->addWidget(dtDq2, row++, 2);
    bind(chkDqrq, {dtDq1, dtDq2});
    chkZjhm = check(QStringLiteral("chkZjhm"), QStringLiteral("证件号码"));
    tZjhm = text(QStringLiteral("tZjhm"));
    g->addWidget(tZjhm, row++, 1, 1, 2);
    bind(chkZjhm, {tZjhm});
    chkAddress = check(QStringLiteral("chkAddress"), QStringLiteral("联系地址"));
    tAddress = text(QStringLiteral("tAddress"));
    g->addWidget(tAddress, row++, 1, 1, 2);
    bind(chkAddress, {tAddress});
    lay->addLayout(g);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定"), QStringLiteral("取消"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Gjcx::btnOKClick);
}

// Puts the controls back to their starting values, so Criteria() has to be read before the dialog
// is activated again. Birth dates default to the last 30 years (360 months), joining to today,
// expiry to today through three days ahead.
void TF_Hygl_Gjcx::FormActivate() {
    for (QCheckBox* c : {chkHyyh, chkJf, chkZje, chkZhje, chkSr, chkJrrq, chkDqrq, chkZjhm, chkAddress}) {
        c->setChecked(true);  // so that unticking below disables the controls
        c->setChecked(false);
    }
    FillCodedCombo(cbHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), {}, QStringLiteral("id"),
                   QStringLiteral("hh_sn"));
    cbHyyh->setCurrentIndex(0);
    for (QComboBox* c : {cbJfOp, cbZjeOp, cbZhjeOp}) c->setCurrentIndex(0);
    for (NumberEdit* e : {tJf, tZje, tZhje}) e->SetValue(0);
    const QDate today = Today();
    dtSr1->setDate(today.addMonths(-360));
    dtSr2->setDate(today);
    dtJr1->setDate(today);
    dtJr2->setDate(today);
    dtDq1->setDate(today);
    dtDq2->setDate(today.addDays(3));
    tZjhm->clear();
    tAddress->clear();
}

// The "1" in DialogMode and the accepted result mark a confirmed query; the conditions themselves
// are read through Criteria().
void TF_Hygl_Gjcx::btnOKClick() {
    DialogMode = QStringLiteral("1");
    accept();
}

// Each ticked criterion appends a part that begins with " and ", so the result has to be put after
// an existing condition; with nothing ticked it is empty. A member must meet all the parts.
QString TF_Hygl_Gjcx::Criteria() const {
    auto d = [](const QDateEdit* e) { return SqlQuote(e->date().toString(QStringLiteral("yyyy-MM-dd"))); };
    // The typed text may have several search forms, and a match on one of them is enough. The
    // brackets keep these "or" parts together, as "and" binds tighter in SQL.
    auto like = [](const QString& column, const QString& typed) {
        QStringList any;
        for (const QString& form : SearchTextForms(typed.trimmed()))
            any << QStringLiteral("a.%1 like %2").arg(column, LikeContains(form));
        return QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(") ");
    };
    QString s;
    if (chkHyyh->isChecked()) s += QStringLiteral(" and a.hh_sn=%1 ").arg(SqlQuote(cbHyyh->CurrentCode()));
    // The operator comes from the fixed list =, > and <, and the number from FormatReal(), so
    // neither is quoted.
    if (chkJf->isChecked())
        s += QStringLiteral(" and a.hy_jf%1%2 ").arg(cbJfOp->currentText(), db::FormatReal(tJf->Value()));
    if (chkZje->isChecked())
        s += QStringLiteral(" and a.hy_zje%1%2 ").arg(cbZjeOp->currentText(), db::FormatReal(tZje->Value()));
    if (chkZhje->isChecked())
        s += QStringLiteral(" and a.hy_zhje%1%2 ")
                 .arg(cbZhjeOp->currentText(), db::FormatReal(tZhje->Value()));
    // Both ends are included. Year-first text with padded parts sorts in date order, which is what
    // makes >= and <= work on it.
    if (chkSr->isChecked()) s += QStringLiteral(" and a.hy_sr>=%1 and a.hy_sr<=%2 ").arg(d(dtSr1), d(dtSr2));
    if (chkJrrq->isChecked())
        s += QStringLiteral(" and a.hy_jrrq>=%1 and a.hy_jrrq<=%2 ").arg(d(dtJr1), d(dtJr2));
    if (chkDqrq->isChecked())
        s += QStringLiteral(" and a.hy_dqrq>=%1 and a.hy_dqrq<=%2 ").arg(d(dtDq1), d(dtDq2));
    if (chkZjhm->isChecked()) s += like(QStringLiteral("hy_zjhm"), tZjhm->text());
    if (chkAddress->isChecked()) s += like(QStringLiteral("hy_address"), tAddress->text());
    return s;
}
