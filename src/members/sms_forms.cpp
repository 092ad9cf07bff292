/*
 * Holds two dialogs: one edits the SMS account, signature and message templates, the other sends
 * one message to a batch of members and keeps the history. Picked members become rows of jxc_smshy
 * under the batch number in number_, and a row counts as unsent while its sms_rq is empty. Sending
 * fills in the message per member and stamps the row, which moves it from the recipient list to
 * the history page. jxc_sms holds one header per batch number, written before the first message
 * goes out. Because number_ selects the recipients, it has to be set before the list is opened.
 */
#include "members/sms_forms.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/sms.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "members/card_dialogs.h"
#include "members/member_picker.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Both start as null and are handed to Form() wherever a window is wanted, as in btnParamsClick.
TF_Sms_Cs* F_Sms_Cs = nullptr;
TF_Sms* F_Sms = nullptr;

namespace {

// Shown beside the two templates of the settings dialog, so it also lists the placeholders for a
// recharge, a sale and the points of that sale.
const QString kHelp = QStringLiteral(
    "{hyname} 代表会员姓名\n{hybh} 会员卡号\n{hysr} 会员生日\n{czje} 充值金额\n{xfje} 消费金额\n{czkje} "
    "储值卡余额\n"
    "{bcjf} 本次消费积分\n{zjf} 总积分\n内容不能超过200个字。\n不能出现“【”和“】”符号，否则发送将失败！");
// Lists just the five placeholders that btnSendClick fills in. A batch has no recharge or sale
// behind it, so {czje}, {xfje} and {bcjf} are left out. Keep this text and the replacement list in
// btnSendClick in step.
const QString kBatchHelp = QStringLiteral(
    "{hyname} 代表会员姓名\n{hybh} 会员卡号\n{hysr} 会员生日\n{czkje} 储值卡余额\n{zjf} "
    "总积分\n内容不能超过200个字。\n"
    "不能出现“【”和“】”符号，否则发送将失败！");

// Year first with padded month and day, so that the text sorts in date order; the history search
// compares sms_rq as text and relies on this.
QString dateText(const QDateEdit* d) {
    return d->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QDateEdit* newDate(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

// Serves both as the starting text of a new batch and as the mark of a message nobody has written
// yet: btnSendClick compares the trimmed text with it. It must therefore have no leading or
// trailing blanks.
QString SmsGreeting() {
    return QStringLiteral("尊敬的{hyname}您好：");
}

// ---- settings

TF_Sms_Cs::TF_Sms_Cs() : FormBase(QStringLiteral("TF_Sms_Cs"), QStringLiteral("短信参数定义")) {
    SetEnterMovesFocus(true);
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* f = new QFormLayout;
    // The three one-line fields share the same 32-character limit, enforced while typing.
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(32);
        return e;
    };
    tSign = edit(QStringLiteral("tSign"));
    tUser = edit(QStringLiteral("tUser"));
    tPwd = edit(QStringLiteral("tPwd"));
    tPwd->setEchoMode(QLineEdit::Password);
    tCzNote = new QPlainTextEdit(this);
    tCzNote->setObjectName(QStringLiteral("tCzNote"));
    tXfNote = new QPlainTextEdit(this);
    tXfNote->setObjectName(QStringLiteral("tXfNote"));
    f->addRow(QStringLiteral("短信签名："), tSign);
    f->addRow(QStringLiteral("短信账号："), tUser);
    f->addRow(QStringLiteral("短信密码："), tPwd);
    f->addRow(QStringLiteral("充值短信内容："), tCzNote);
    f->addRow(QStringLiteral("消费短信内容："), tXfNote);
    left->addLayout(f);
    // AddDialogButtons returns both buttons together; std::tie stores them straight into the two
    // members.
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, left, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Sms_Cs::btnOKClick);
    lay->addLayout(left, 2);
    lay->addWidget(new QLabel(kHelp, this), 1);
    resize(720, 420);
}

// Fills the fields from the first settings row by id. With no row, f gives empty strings, so the
// signature and templates take their defaults while account and password stay blank.
void TF_Sms_Cs::FormActivate() {
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_smscs order by id"));
    auto f = [&q](const char* c) {
        return q.IsEmpty() ? QString() : q.FieldByName(QLatin1String(c)).AsString();
    };
    const QString sign = f("sms_sign");
    // An empty stored signature counts as not set and shows the company's short name. The
    // templates below work the same way, so a template saved blank comes back as the default text
    // next time.
    tSign->setText(sign.isEmpty() ? CompanyShortName : sign);
    tUser->setText(f("sms_user"));
    tPwd->setText(f("sms_pwd"));
    const QString cz = f("sms_cznote");
    const QString xf = f("sms_xfnote");
    tCzNote->setPlainText(cz.isEmpty() ? DefaultSmsRechargeNote() : cz);
    tXfNote->setPlainText(xf.isEmpty() ? DefaultSmsSaleNote() : xf);
    tSign->setFocus();
}

// Replaces the stored settings as a whole and closes the dialog. A missing account or password
// leaves the dialog open and the table untouched.
void TF_Sms_Cs::btnOKClick() {
    if (tUser->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("用户名必须填写！"));
        return;
    }
    if (tPwd->text().isEmpty()) {
        MsgInfo(QStringLiteral("密码必须填写！"));
        return;
    }
    // The table is meant to hold one row, so the old content is deleted and the new row inserted
    // in one transaction; otherwise a failure between the two could leave no settings at all.
    db::Transaction tx(Db());
    ExecSql(QStringLiteral("delete from jxc_smscs"));
    Db().exec(QStringLiteral("insert into jxc_smscs (sms_sign,sms_user,sms_pwd,sms_cznote,sms_xfnote) values "
                             "(?1,?2,?3,?4,?5)"),
              {tSign->text().trimmed(), tUser->text().trimmed(), tPwd->text().trimmed(),
               tCzNote->toPlainText().trimmed(), tXfNote->toPlainText().trimmed()});
    tx.commit();
    // Comes after the commit, when the new row is in place, so that the parameters in memory can
    // follow the table before the dialog closes.
    LoadSmsParams();
    accept();
}

// ---- batches

TF_Sms::TF_Sms()
    : FormBase(QStringLiteral("TF_Sms"), QStringLiteral("发送短信")),
      recipients_(&Db(), QStringLiteral("Q_Smshy")),
      pickList_(&Db(), QStringLiteral("Q_SmsHyxx")),
      history_(&Db(), QStringLiteral("Q_Smsls")) {
    // Builds both pages once; start() and FormActivate put the data in. The member picker is a
    // panel within the first page, between the recipients and the message, and is shown or hidden
    // rather than opened as a window of its own.
    auto* lay = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    lay->addWidget(pages);

    auto* p1 = new QWidget(pages);
    auto* l1 = new QVBoxLayout(p1);
    auto* head = new QHBoxLayout;
    dtSend = newDate(p1, QStringLiteral("dtSend"));
    lblDjh = new QLabel(p1);
    lblDjh->setObjectName(QStringLiteral("lblDjh"));
    lblDjh->setMinimumWidth(130);
    btnDel = NewButton(p1, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnAdd = NewButton(p1, QStringLiteral("btnAdd"), QStringLiteral("添加会员(F2)"));
    head->addWidget(new QLabel(QStringLiteral("发送日期："), p1));
    head->addWidget(dtSend);
    head->addWidget(new QLabel(QStringLiteral("短信单号："), p1));
    head->addWidget(lblDjh);
    head->addStretch();
    head->addWidget(btnDel);
    head->addWidget(btnAdd);
    l1->addLayout(head);
    gridHy = new DataGrid(p1);
    gridHy->setObjectName(QStringLiteral("gridHy"));
    gridHy->SetQuery(&recipients_);
    gridHy->AddColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    gridHy->AddColumn(QStringLiteral("hy_bh"), QStringLiteral("会员编号"), 90);
    gridHy->AddColumn(QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 90);
    gridHy->AddColumn(QStringLiteral("hy_mobile"), QStringLiteral("会员手机"), 110);
    gridHy->AddColumn(QStringLiteral("hy_sr"), QStringLiteral("会员生日"), 90);
    gridHy->AddColumn(QStringLiteral("hy_address"), QStringLiteral("地址"), 150);
    gridHy->SetFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    gridHy->SetAutoColumnWidth(true);
    l1->addWidget(gridHy, 1);

    pnlPick = new QWidget(p1);
    pnlPick->setObjectName(QStringLiteral("pnlPick"));
    auto* pl = new QVBoxLayout(pnlPick);
    auto* ph = new QHBoxLayout;
    ph->addWidget(new QLabel(QStringLiteral("查找会员(F2)："), pnlPick));
    picker = new MemberPicker(pnlPick, &pickList_, QStringLiteral("tPickKey"));
    picker->tSearch->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    // Several members can be marked at once; btnPickOKClick takes them all through
    // SelectedCodes().
    picker->grid->SetMultiSelect(true);
    picker->grid->AddColumn(QStringLiteral("hy_bh"), QStringLiteral("会员编号"), 90);
    picker->grid->AddColumn(QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 90);
    picker->grid->AddColumn(QStringLiteral("hy_mobile"), QStringLiteral("手机"), 110);
    picker->grid->AddColumn(QStringLiteral("hy_sr"), QStringLiteral("生日"), 90);
    picker->grid->AddColumn(QStringLiteral("hy_address"), QStringLiteral("地址"), 150);
    ph->addWidget(new QLabel(QStringLiteral("按住[Shift]键可以多选"), pnlPick));
    pl->addLayout(ph);
    pl->addWidget(picker, 1);
    btnPickOK = NewButton(pnlPick, QStringLiteral("btnPickOK"), QStringLiteral("确定(F5)"));
    btnPickExit = NewButton(pnlPick, QStringLiteral("btnPickExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(pl, {btnPickOK, btnPickExit});
    l1->addWidget(pnlPick, 1);

    auto* body = new QHBoxLayout;
    auto* nl = new QVBoxLayout;
    nl->addWidget(new QLabel(QStringLiteral("短信内容："), p1));
    tNote = new QPlainTextEdit(p1);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setMaximumHeight(110);
    nl->addWidget(tNote);
    body->addLayout(nl, 2);
    body->addWidget(new QLabel(kBatchHelp, p1), 1);
    l1->addLayout(body);
    btnSend = NewButton(p1, QStringLiteral("btnSend"), QStringLiteral("发送(F5)"));
    btnExit = NewButton(p1, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(l1, {btnSend, btnExit});
    pages->addTab(p1, QStringLiteral("发送短信"));

    auto* p2 = new QWidget(pages);
    auto* l2 = new QVBoxLayout(p2);
    auto* q = new QHBoxLayout;
    dtFrom = newDate(p2, QStringLiteral("dtFrom"));
    dtTo = newDate(p2, QStringLiteral("dtTo"));
    btnPeriod = new QToolButton(p2);
    btnPeriod->setObjectName(QStringLiteral("btnPeriod"));
    btnPeriod->setText(QStringLiteral("..."));
    tKey = new QLineEdit(p2);
    tKey->setObjectName(QStringLiteral("tKey"));
    tKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    SetNameFieldFilter(tKey);
    btnQuery = NewButton(p2, QStringLiteral("btnQuery"), QStringLiteral("查询(F2)"));
    q->addWidget(new QLabel(QStringLiteral("查询日期："), p2));
    q->addWidget(dtFrom);
    q->addWidget(new QLabel(QStringLiteral("至"), p2));
    q->addWidget(dtTo);
    q->addWidget(btnPeriod);
    q->addWidget(new QLabel(QStringLiteral("会员姓名/编号/简码/手机/单据号/短信内容："), p2));
    q->addWidget(tKey, 1);
    q->addWidget(btnQuery);
    l2->addLayout(q);
    gridHis = new DataGrid(p2);
    gridHis->setObjectName(QStringLiteral("gridHis"));
    gridHis->SetQuery(&history_);
    gridHis->AddColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    gridHis->AddColumn(QStringLiteral("sms_rq"), QStringLiteral("发信日期"), 140);
    gridHis->AddColumn(QStringLiteral("hy_bh"), QStringLiteral("会员编号"), 90);
    gridHis->AddColumn(QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 80);
    gridHis->AddColumn(QStringLiteral("hy_mobile"), QStringLiteral("手机"), 100);
    gridHis->AddColumn(QStringLiteral("hy_sr"), QStringLiteral("会员生日"), 90);
    gridHis->AddColumn(QStringLiteral("hy_address"), QStringLiteral("联系地址"), 120);
    gridHis->AddColumn(QStringLiteral("sms_note"), QStringLiteral("短信内容"), 260);
    gridHis->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    gridHis->SetFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    l2->addWidget(gridHis, 1);
    btnHisDel = NewButton(p2, QStringLiteral("btnHisDel"), QStringLiteral("删除"));
    btnHisDelAll = NewButton(p2, QStringLiteral("btnHisDelAll"), QStringLiteral("删除全部"));
    btnExport = NewButton(p2, QStringLiteral("btnExport"), QStringLiteral("导出"));
    btnParams = NewButton(p2, QStringLiteral("btnParams"), QStringLiteral("短信参数"));
    btnResend = NewButton(p2, QStringLiteral("btnResend"), QStringLiteral("重发短信"));
    btnHisExit = NewButton(p2, QStringLiteral("btnHisExit"), QStringLiteral("退出"));
    AddButtonRow(l2, {btnHisDel, btnHisDelAll, btnExport, btnParams, btnResend, btnHisExit});
    pages->addTab(p2, QStringLiteral("已发短信"));

    // Choosing a period also runs the search, so the list follows the new dates without a further
    // click.
    AttachPeriodMenu(btnPeriod, dtFrom, dtTo, [this] { btnQueryClick(); });
    connect(btnAdd, &QPushButton::clicked, this, &TF_Sms::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Sms::btnDelClick);
    connect(btnPickOK, &QPushButton::clicked, this, &TF_Sms::btnPickOKClick);
    // Leaves only the picker; the batch window and its recipients stay as they are.
    connect(btnPickExit, &QPushButton::clicked, pnlPick, &QWidget::hide);
    // The lambda drops the result of btnSendClick, which matters to callers in code but not to the
    // button.
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnHisExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnQuery, &QPushButton::clicked, this, &TF_Sms::btnQueryClick);
    connect(tKey, &QLineEdit::returnPressed, this, &TF_Sms::btnQueryClick);
    connect(btnHisDel, &QPushButton::clicked, this, &TF_Sms::btnHisDelClick);
    connect(btnHisDelAll, &QPushButton::clicked, this, &TF_Sms::btnHisDelAllClick);
    connect(btnResend, &QPushButton::clicked, this, &TF_Sms::btnResendClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Sms::btnExportClick);
    connect(btnParams, &QPushButton::clicked, this, &TF_Sms::btnParamsClick);
    // Qt emits this signal for changes made by code as well as by the user, which is why start()
    // blocks it while it resets the date.
    connect(dtSend, &QDateEdit::dateChanged, this, &TF_Sms::dateChanged);
    // Index 1 is the history page. It is searched anew at each switch, so messages just sent show
    // up there.
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) btnQueryClick();
    });
    resize(900, 620);
}

// Begins an empty batch: first page, picker hidden, greeting as the message, today's date and a
// new number. Runs when the window is activated and again after a batch went out without a
// failure.
void TF_Sms::start() {
    pages->setCurrentIndex(0);
    pnlPick->hide();
    picker->tSearch->clear();
    tNote->setPlainText(SmsGreeting());
    // Unblocked, a changed date would call dateChanged() while number_ still names the previous
    // batch, and the rows already sent would be moved to another number.
    dtSend->blockSignals(true);
    dtSend->setDate(Today());
    dtSend->blockSignals(false);
    // Has to precede openRecipients(), which filters by number_.
    number_ = GetTodayDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
    lblDjh->setText(number_);
    // Offers only members with a mobile number and a status other than 0. A null mobile is left
    // out too, since comparing null with '' is not true in SQL.
    picker->Load(
        QStringLiteral("select hy_sn,hy_bh,hy_name,hy_mobile,hy_sr,hy_address,hy_jm from jxc_hyxx where "
                       "hy_status<>0 and hy_sn<>'100001' and hy_mobile<>'' order by hy_sn"));
    openRecipients();
}

// Prepares both pages. The history range runs from the first of the month to today: on the 15th,
// from the 1st to the 15th.
void TF_Sms::FormActivate() {
    start();
    const QDate today = Today();
    dtFrom->setDate(QDate(today.year(), today.month(), 1));
    dtTo->setDate(today);
    tKey->clear();
    // Looks for a settings row with both account and password filled in. If there is none, the
    // settings dialog opens at once, so the user can enter them before writing a message.
    if (!Db().scalar(QStringLiteral("select id from jxc_smscs where sms_user<>'' and sms_pwd<>'' limit 1"))
             .isValid()) {
        MsgInfo(QStringLiteral("您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！"));
        ShowModalForm(Form(F_Sms_Cs));
    }
}

// Shows only rows of this number added by the current operator. ifnull makes a null and an empty
// sms_rq count alike as unsent. The mobile comes from the batch row, copied when the member was
// picked, while name, birthday, balance and points are read from the member record as it is now.
void TF_Sms::openRecipients() {
    // Recipients of the batch not yet sent (a failed one waits here for the next send).
    recipients_.Open(
        QStringLiteral("select a.*,b.hy_bh,b.hy_name,b.hy_sr,b.hy_address,b.hy_zhje,b.hy_jf from jxc_smshy a,"
                       "jxc_hyxx b where a.hy_sn=b.hy_sn and a.gl_djh=%1 and a.a_name=%2 and "
                       "ifnull(a.sms_rq,'')='' order by a.id")
            .arg(SqlQuote(number_), SqlQuote(CurOperatorName)));
}

// An open picker takes the key first, then the current page decides. isVisible() is false while
// the first page is hidden, so a picker left open there does not catch keys meant for the history.
void TF_Sms::KeyF2() {
    if (pnlPick->isVisible()) {
        picker->tSearch->setFocus();
    } else if (pages->currentIndex() == 0) {
        btnAddClick();
    } else {
        btnQueryClick();
    }
}

// Confirms the picker or sends the batch. On the history page it does nothing.
void TF_Sms::KeyF5() {
    if (pnlPick->isVisible())
        btnPickOKClick();
    else if (pages->currentIndex() == 0)
        btnSendClick();
}

// Works in two steps: the first press closes an open picker, the next one the window.
void TF_Sms::KeyEsc() {
    if (pnlPick->isVisible())
        pnlPick->hide();
    else
        close();
}

void TF_Sms::btnAddClick() {
    pnlPick->show();
    picker->tSearch->setFocus();
}

// Stores the selected members as rows of the current batch, then reopens the list to show them. An
// empty picker is ignored silently, while a list with nothing selected gives a message and leaves
// the picker open.
void TF_Sms::btnPickOKClick() {
    if (picker->grid->RowCount() == 0) return;
    const QStringList codes = picker->SelectedCodes();
    if (codes.isEmpty()) {
        MsgInfo(QStringLiteral("请选择会员！"));
        return;
    }
    // One transaction covers the whole selection, so the members are added together.
    db::Transaction tx(Db());
    // Copies the mobile from the member record within the insert. sms_rq is not set, which makes
    // the row an unsent recipient; a code no longer found in jxc_hyxx adds nothing.
    for (const QString& code : codes)
        Db().exec(QStringLiteral(
                      "insert into jxc_smshy (gl_djh,hy_sn,hy_mobile,a_name) select ?1,hy_sn,hy_mobile,?2 "
                      "from jxc_hyxx where hy_sn=?3"),
                  {number_, CurOperatorName, code});
    tx.commit();
    openRecipients();
    pnlPick->hide();
}

// Removes the row by its own id, so other recipients of the batch are untouched. A negative row
// means that nothing is current.
void TF_Sms::btnDelClick() {
    const int row = gridHy->CurrentRow();
    if (row < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的会员吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_smshy where id=?1"), {gridHy->Cell(row, QStringLiteral("id"))});
    tx.commit();
    openRecipients();
}

// The batch number depends on the send date, so a new date means a new number. Rows already stored
// under the old number are moved to it, in the recipient table and the header table together, so
// that both still match.
void TF_Sms::dateChanged() {
    const QString fresh = GetNewDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"),
                                    QStringLiteral("SM"), dateText(dtSend));
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_smshy set gl_djh=?1 where gl_djh=?2"), {fresh, number_});
    Db().exec(QStringLiteral("update jxc_sms set gl_djh=?1 where gl_djh=?2"), {fresh, number_});
    tx.commit();
    // Changed only now because the updates above need the old number to find the rows. The list is
    // reopened afterwards, as its filter and its number column both depend on this value.
    number_ = fresh;
    lblDjh->setText(number_);
    openRecipients();
}

// Checks the input, writes the header, then sends to each recipient in turn. A failure does not
// stop the loop: the row stays unsent and the same batch can be sent again. Returns true only when
// no recipient failed.
bool TF_Sms::btnSendClick() {
    if (recipients_.IsEmpty()) {
        MsgInfo(QStringLiteral("单据中会员信息，不能保存！"));
        return false;
    }
    const QString message = tNote->toPlainText().trimmed();
    // The greeting alone counts as no message, since start() puts it there.
    if (message.isEmpty() || message == SmsGreeting()) {
        MsgInfo(QStringLiteral("请输入短信内容！"));
        return false;
    }
    if (SmsUser.isEmpty() || SmsPwd.isEmpty()) {
        MsgInfo(QStringLiteral("您还没有定义短信参数，\r\n\r\n请在“已发短信”界面定义短信参数！"));
        return false;
    }
    const int count = recipients_.RecordCount();
    {
        // The header is committed before the first message, so no transaction stays open while
        // messages go out. On a second try after failures the header already exists under this
        // number and is not inserted again.
        db::Transaction tx(Db());
        if (!Db().scalar(QStringLiteral("select id from jxc_sms where gl_djh=?1 limit 1"), {number_})
                 .isValid())
            Db().exec(
                QStringLiteral("insert into jxc_sms (gl_djh,sms_rq,sms_note,a_name) values (?1,?2,?3,?4)"),
                {number_, dateText(dtSend), message, CurOperatorName});
        WriteLog(QStringLiteral("增加短信单") + number_ + QStringLiteral("，共") + QString::number(count) +
                 QStringLiteral("个会员"));
        tx.commit();
    }
    int sent = 0, failed = 0;
    QString reason;
    // Gives the column position that CellText and Cell expect.
    auto col = [this](const char* c) { return recipients_.FieldIndex(QLatin1String(c)); };
    // recipients_ must not be reopened inside this loop: rows just stamped would drop out of it,
    // and r and count would no longer fit.
    for (int r = 0; r < count; ++r) {
        // Fills the placeholders from row r before WithSmsSign is applied. With hy_jf shown as
        // 120, "Points: {zjf}" becomes "Points: 120".
        const QString text = WithSmsSign(
            FillSmsTemplate(message, {{QStringLiteral("{hyname}"), recipients_.CellText(r, col("hy_name"))},
                                      {QStringLiteral("{hybh}"), recipients_.CellText(r, col("hy_bh"))},
                                      {QStringLiteral("{hysr}"), recipients_.CellText(r, col("hy_sr"))},
                                      {QStringLiteral("{czkje}"), recipients_.CellText(r, col("hy_zhje"))},
                                      {QStringLiteral("{zjf}"), recipients_.CellText(r, col("hy_jf"))}}));
        const SmsSendResult res = SendSms(text, recipients_.CellText(r, col("hy_mobile")));
        // Any outcome other than Failed is treated as sent and stamps the row.
        if (res.outcome == SmsOutcome::Failed) {
            ++failed;
            reason = res.error;
            continue;
        }
        // Written straight after each message rather than once at the end, so an interruption
        // leaves the members already served marked as sent, and a new try does not reach them
        // again. The filled-in text is stored, not the template, because the history shows it and
        // btnResendClick sends it.
        Db().exec(
            QStringLiteral("update jxc_smshy set sms_rq=?1,sms_note=?2 where id=?3"),
            {Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), text, recipients_.Cell(r, col("id"))});
        ++sent;
    }
    // With five recipients and two failures, the report names three sent and adds a second
    // paragraph for the two failed; the method then returns false.
    QString report = QStringLiteral("短信发送成功，共%1个会员").arg(sent);
    if (failed) report += QStringLiteral("\r\n\r\n发送失败%1个会员").arg(failed);
    MsgInfo(report);
    if (failed) {
        // The failed recipients stay in this batch for another try.
        openRecipients();
        return false;
    }
    // Reached only when everything went out; the window is ready for the next batch under a new
    // number.
    start();
    return true;
}

// Loads the sent messages of the chosen dates, narrowed by the search key if there is one. Rows
// still unsent do not appear, because an empty or null sms_rq fails the lower bound.
void TF_Sms::btnQueryClick() {
    const QString k = tKey->text().trimmed();
    QString sql =
        QStringLiteral(
            "select a.*,b.hy_name,b.hy_bh,b.hy_address,b.hy_sr from jxc_smshy a,jxc_hyxx b "
            "where a.hy_sn=b.hy_sn and a.sms_rq>=%1 and a.sms_rq<=%2 ")
            .arg(SqlQuote(dateText(dtFrom)), SqlQuote(dateText(dtTo) + QStringLiteral(" 23:59:59")));
    // Each form of the key is tried against seven columns, so two forms give fourteen conditions,
    // and one match is enough. The brackets around them keep the "or" from bypassing the date
    // range and the join.
    if (!k.isEmpty()) {
        QStringList any;
        for (const QString& form : SearchTextForms(k))
            for (const char* c :
                 {"a.gl_djh", "a.sms_note", "b.hy_sn", "b.hy_jm", "b.hy_name", "b.hy_bh", "a.hy_mobile"})
                any << QLatin1String(c) + QStringLiteral(" like ") + LikeContains(form);
        sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(") ");
    }
    history_.Open(sql + QStringLiteral("order by a.gl_djh desc,a.hy_sn"));
}

// Deletes one message from the history, and the batch header with it once no row of that number is
// left.
void TF_Sms::btnHisDelClick() {
    const int row = gridHis->CurrentRow();
    if (row < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除选中的信息吗！"))) return;
    // Kept before the delete, because the header check below still needs it.
    const QString number = gridHis->Text(row, QStringLiteral("gl_djh"));
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_smshy where id=?1"),
              {gridHis->Cell(row, QStringLiteral("id"))});
    // Unsent recipients count here as well: while one of them carries this number, the header
    // stays.
    if (!Db().scalar(QStringLiteral("select id from jxc_smshy where gl_djh=?1 limit 1"), {number}).isValid())
        Db().exec(QStringLiteral("delete from jxc_sms where gl_djh=?1"), {number});
    tx.commit();
    btnQueryClick();
}

// Empties both message tables, not just the rows listed; the dates and the key of the search do
// not limit it. The list only decides whether the question is asked.
void TF_Sms::btnHisDelAllClick() {
    if (history_.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您的操作将删除全部短信信息！确认吗？"))) return;
    db::Transaction tx(Db());
    ExecSql(QStringLiteral("delete from jxc_smshy"));
    ExecSql(QStringLiteral("delete from jxc_sms"));
    tx.commit();
    btnQueryClick();
}

// Sends one message from the history again, to the mobile stored with it.
void TF_Sms::btnResendClick() {
    const int row = gridHis->CurrentRow();
    if (row < 0) return;
    if (!MsgAsk(QStringLiteral("您的操作将重新发送会员：‘") + gridHis->Text(row, QStringLiteral("hy_name")) +
                QStringLiteral("’短信信息，确认吗？")))
        return;
    // For a batch message this is the final text as it was sent, so no placeholders are filled in
    // and WithSmsSign is not applied a second time.
    const QString text = gridHis->Text(row, QStringLiteral("sms_note"));
    const QString mobile = gridHis->Text(row, QStringLiteral("hy_mobile"));
    const SmsSendResult r = SendSms(text, mobile);
    if (r.outcome == SmsOutcome::Failed) {
        MsgInfo(QStringLiteral("短信发送失败：") + r.error);
        return;
    }
    // Recorded only once the sending has succeeded; a failed attempt returns above and leaves the
    // history as it was. The row is read before btnQueryClick reloads the grid, after which its
    // index may mean another message.
    db::Transaction tx(Db());
    RecordSms({}, gridHis->Text(row, QStringLiteral("hy_sn")), mobile, text);
    tx.commit();
    btnQueryClick();
    MsgInfo(QStringLiteral("短信发送成功！"));
}

void TF_Sms::btnExportClick() {
    if (history_.IsEmpty()) return;
    gridHis->ExportToExcel();
}

void TF_Sms::btnParamsClick() {
    ShowModalForm(Form(F_Sms_Cs));
}

// Asks only while unsent recipients are listed; otherwise the window may close at once. Cancel
// returns false and keeps it open.
bool TF_Sms::FormCloseQuery() {
    if (recipients_.IsEmpty()) return true;
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            btnSendClick();
            return true;
        case AskResult::No: {
            // Discards the current operator's unsent rows of this batch. Messages already sent
            // under the number have sms_rq filled and stay in the history.
            db::Transaction tx(Db());
            Db().exec(QStringLiteral(
                          "delete from jxc_smshy where gl_djh=?1 and a_name=?2 and ifnull(sms_rq,'')=''"),
                      {number_, CurOperatorName});
            // The header goes only if the batch has no rows left, so a partly sent batch keeps it.
            if (!Db().scalar(QStringLiteral("select id from jxc_smshy where gl_djh=?1 limit 1"), {number_})
                     .isValid())
                Db().exec(QStringLiteral("delete from jxc_sms where gl_djh=?1 and a_name=?2"),
                          {number_, CurOperatorName});
            tx.commit();
            return true;
        }
        default:
            return false;
    }
}

// Releases the three record sets. The next activation reloads recipients and picker through
// start(), and the history is loaded again by its next search.
void TF_Sms::FormClose() {
    recipients_.Close();
    pickList_.Close();
    history_.Close();
}
