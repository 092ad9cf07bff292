/*
 * Logs an operator in: it fills the name list from jxc_admin, checks the password, claims the
 * login and puts the operator into the program's shared variables. btnOKClick is the centre:
 * database first, then password, claim, operator data, and outside the till mode the log row,
 * parameters and upgrade. The server button and btnOKClick both go through useChosenDatabase,
 * which moves the login to a newly chosen database and refills the list. The member accepted_
 * carries the outcome to FormClose, which ends the program unless it is "1".
 */
#include "shell/login_form.h"

#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/operator_password.h"
#include "common/rights_log.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/progress_form.h"
#include "common/upgrade.h"
#include "platform/sys/local_ip.h"
#include "shell/artwork.h"
#include "shell/program_entry.h"
#include "shell/server_settings_form.h"
#include "shell/skin_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TF_Login* F_Login = nullptr;

TF_Login::TF_Login() : FormBase(QStringLiteral("TF_Login")) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    imgLeft = new QLabel(this);
    imgLeft->setObjectName(QStringLiteral("imgLeft"));
    imgLeft->setFixedSize(230, 260);
    imgLeft->setScaledContents(true);

    auto* title = new QLabel(QStringLiteral("操作员登录"), this);
    title->setObjectName(QStringLiteral("lTitle"));
    title->setFont(HeadingFont(22));

    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    comAdmin->setMinimumWidth(200);
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setStyleSheet(QStringLiteral("color: #c0392b;"));

    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnServer = new QPushButton(QStringLiteral("服务器(F8)"), this);
    btnServer->setObjectName(QStringLiteral("btnServer"));
    // Auto-default buttons of a dialog take Enter for themselves; with that off, Enter is left to
    // keyPressEvent, which confirms the login.
    for (QPushButton* b : {btnOK, btnCancel, btnServer}) {
        b->setMinimumSize(96, 32);
        b->setAutoDefault(false);
    }

    auto* form = new QFormLayout;
    form->setVerticalSpacing(14);
    form->addRow(QStringLiteral("用户名称："), comAdmin);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    form->addRow(QString(), lMsg);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnServer);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(28, 26, 28, 22);
    right->addWidget(title);
    right->addSpacing(18);
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgLeft);
    layout->addLayout(right);

    connect(comAdmin, &QComboBox::currentIndexChanged, this, [this] { comAdminPropertiesChange(); });
    connect(btnOK, &QPushButton::clicked, this, &TF_Login::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Login::btnCancelClick);
    BindKey(Qt::Key_F5, btnOK);
    // Where the shared database is: the same settings as in 系统维护.
    connect(btnServer, &QPushButton::clicked, this, &TF_Login::btnServerClick);
    BindKey(Qt::Key_F8, btnServer);
}

void TF_Login::FormActivate() {
    setWindowTitle(BrandShort + QStringLiteral("食品进销存管理系统 ---- 操作员登录"));
    imgLeft->setPixmap(BrandBanner(imgLeft->size() * 2, BrandShort, VersionLabel));
    // A successful login leaves the button disabled, and the same window is used again for a
    // change of operator.
    btnOK->setEnabled(true);
    fillOperators();
    tpwd->clear();
    tpwd->setFocus();
    // Forgets the "1" of an earlier login, so that closing the window now is judged afresh by
    // FormClose.
    accepted_.clear();
}

void TF_Login::fillOperators(const QString& keep) {
    // Filling the combo changes its index and would run comAdminPropertiesChange, with a database
    // query, on half-built states. The signals stay blocked and the handler is called once by hand
    // at the end.
    const QSignalBlocker block(comAdmin);
    FillCxComboFromTable(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QString(),
                         QString(), QStringLiteral("id"));
    const int kept = keep.isEmpty() ? -1 : comAdmin->findText(keep);
    // With no name to keep or a name not found, `kept` is -1 and the first entry is taken; an
    // empty list ends at -1, which btnOKClick refuses.
    comAdmin->setCurrentIndex(kept >= 0 ? kept : comAdmin->count() > 0 ? 0 : -1);
    comAdminPropertiesChange();
}

// The settings saved here serve this login; a change of operator stays on the running
// program's database, as 系统维护's settings do.
void TF_Login::btnServerClick() {
    // In a change of operator the settings window still opens, but CallerTag stays untouched and
    // the login does not switch database.
    const bool atLogin = DialogMode != QLatin1String("hb");
    if (atLogin) CallerTag = QStringLiteral("dl");
    ShowModalForm(Form(F_ServerSet));
    if (!atLogin) return;
    CallerTag.clear();
    if (useChosenDatabase()) tpwd->setFocus();
}

// True means the login may go on with the current connection, whether it was switched or needed no
// switch. On a connection failure it returns false, and btnOKClick stops before checking a
// password. Other database errors are passed on to the caller.
bool TF_Login::useChosenDatabase() {
    if (DialogMode == QLatin1String("hb") || !ChosenDatabaseDiffers()) return true;
    // A claim belongs to the database it was made in.
    ReleaseOperatorLogin();
    try {
        ReconnectChosenDatabase();
    } catch (const db::DbError& e) {
        // Out of reach: the login stays on the database it had, and says why.
        if (e.code() != db::errc::Connection) throw;
        MsgInfo(e.message());
        return false;
    }
    // The operator chosen stays chosen where the other database knows the name.
    fillOperators(comAdmin->currentText());
    return true;
}

// Shows a note under the password box when the chosen operator has none stored. ifnull makes a
// null password look the same as an empty one, and among equal names the lowest id counts, as in
// btnOKClick.
void TF_Login::comAdminPropertiesChange() {
    lMsg->clear();
    if (comAdmin->currentIndex() < 0) return;
    const QString stored =
        Db().scalar(
                QStringLiteral("select ifnull(a_pwd,'') from jxc_admin where a_name=?1 order by id limit 1"),
                {comAdmin->currentText()})
            .toString();
    if (stored.isEmpty()) lMsg->setText(QStringLiteral("初始密码为空"));
}

void TF_Login::btnOKClick() {
    // Settings saved since the list was read: the login goes to the database they name.
    if (!useChosenDatabase()) return;
    const QString name = comAdmin->currentText();
    const QString typed = tpwd->text();
    // The index is tested first, so with an empty list no password check runs.
    if (comAdmin->currentIndex() < 0 || !OperatorPasswordMatches(name, typed)) {
        MsgInfo(QStringLiteral("用户密码不正确，请重新输入！"));
        tpwd->clear();
        tpwd->setFocus();
        return;
    }
    // An empty result means the claim was made; any other text is the reason to show. The typed
    // password stays, so the operator can simply try again.
    const QString refusal = ClaimOperatorLogin(name);
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        tpwd->setFocus();
        return;
    }
    // Also shuts the Enter path, since keyPressEvent tests this button, while the steps below run
    // and events are processed.
    btnOK->setEnabled(false);
    LocalIp = sys::LocalIpAddress();
    {
        // The inner block ends the statement's life before the log row and the upgrade use the
        // database.
        db::Statement st(Db(), QStringLiteral("select a_name,a_sn,r_sn from jxc_admin where a_name=?1 order by id limit 1"));
        st.bindAll({name});
        st.step();
        CurOperatorName = st.value(0).toString();
        CurOperatorSn = st.value(1).toString();
        CurRoleSn = st.value(2).toString();
    }
    DbFileName = QStringLiteral("jxc.mdb");
    if (LoginMode != QLatin1String("PosLogin")) {
        WriteLog(QStringLiteral("登录系统"));
        LoadSystemParams();
        // An older file may build its indexes for a long while: the steps show as they go.
        std::unique_ptr<ProgressForm> progress;
        // The progress window is made at the first reported step, so an upgrade that reports none
        // shows no window. `progress` is captured by reference and must outlive the call, hence
        // its declaration outside the callback.
        UpgradeDatabase([this, &progress](const QString& step, int done, int total) {
            if (!progress) {
                progress = std::make_unique<ProgressForm>(QStringLiteral("更新数据库结构"), total, this);
                progress->setObjectName(QStringLiteral("UpgradeProgress"));
                progress->btnStop->hide();  // a step stopped half-way would only run again
            }
            progress->bar->setRange(0, total);
            progress->bar->setValue(done);
            progress->lblText->setText(step);
            if (!progress->isVisible()) progress->show();
            // Lets the progress window repaint while the upgrade holds this thread; clicks and
            // keys wait until it is over.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // Must be set before the window closes, or FormClose would end the program after a good login.
    accepted_ = QStringLiteral("1");
    setAdminSkin();
    accept();
}

// Enter confirms from any field (the name list and the password pass it on to the window).
void TF_Login::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && btnOK->isEnabled()) {
        e->accept();
        btnOKClick();
        return;
    }
    FormBase::keyPressEvent(e);
}

void TF_Login::btnCancelClick() {
    // In a change of operator cancelling is allowed, so the flag is set before close(); at the
    // first login it stays empty and FormClose ends the program.
    if (DialogMode == QLatin1String("hb")) accepted_ = QStringLiteral("1");
    close();
}

// However the window closes, without a login (or a cancelled change of operator) the program ends.
void TF_Login::FormClose() {
    if (accepted_ != QLatin1String("1")) EndProgram();
}
