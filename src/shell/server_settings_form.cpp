/*
 * Edits the address and login data of the database server and stores them, or removes them to
 * return to the local database. FormActivate fills the boxes from the stored settings; testing and
 * saving both take the typed values through typedSettings(), which shows a message and stops them
 * when a value is missing or out of range. Both try the values on a temporary connection, so the
 * program's own database is left alone. The dialog closes with accept() only after the settings
 * were written or removed.
 */
#include "shell/server_settings_form.h"

#include "common/login_state.h"
#include "common/server_connection.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_ServerSet* F_ServerSet = nullptr;

TF_ServerSet::TF_ServerSet() : FormBase(QStringLiteral("TF_ServerSet"), QStringLiteral("数据库服务器")) {
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(220);
        return e;
    };
    tHost = edit("tHost");
    tPort = edit("tPort");
    // The validator limits typing, but an unfinished entry such as an empty box can still be there
    // when a button is clicked, so typedSettings tests the port again.
    tPort->setValidator(new QIntValidator(1, 65535, tPort));
    tDatabase = edit("tDatabase");
    tUser = edit("tUser");
    tPassword = edit("tPassword");
    tPassword->setEchoMode(QLineEdit::Password);

    btnTest = NewButton(this, QStringLiteral("btnTest"), QStringLiteral("测试连接"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    btnLocal = NewButton(this, QStringLiteral("btnLocal"), QStringLiteral("使用本机数据库"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {btnTest, btnOK, btnLocal, btnCancel}) {
        // Enter is meant to move the focus from box to box, as set at the end of the constructor;
        // an auto-default button would be pressed by it instead.
        b->setAutoDefault(false);
        b->setMinimumSize(96, 30);
    }

    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("服务器地址："), tHost);
    form->addRow(QStringLiteral("端口："), tPort);
    form->addRow(QStringLiteral("数据库名称："), tDatabase);
    form->addRow(QStringLiteral("用户名："), tUser);
    form->addRow(QStringLiteral("密码："), tPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTest);
    buttons->addWidget(btnLocal);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttons);

    connect(btnTest, &QPushButton::clicked, this, &TF_ServerSet::btnTestClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_ServerSet::btnOKClick);
    connect(btnLocal, &QPushButton::clicked, this, &TF_ServerSet::btnLocalClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    BindKey(Qt::Key_F5, btnOK);
    SetEnterMovesFocus(true);
}

void TF_ServerSet::FormActivate() {
    db::ServerSettings s;
    // Without readable settings the address is left blank for the user to fill in and the database
    // name is proposed. The other boxes show what the structure holds at that point.
    if (!ReadServerSettings(&s)) {
        s.host.clear();
        s.database = QStringLiteral("jxc");
    }
    tHost->setText(s.host);
    tPort->setText(QString::number(s.port));
    tDatabase->setText(s.database);
    tUser->setText(s.user);
    tPassword->setText(s.password);
    tHost->setFocus();
}

bool TF_ServerSet::typedSettings(db::ServerSettings* out) {
    // Values are gathered in a local copy and handed over after the last test, so the caller's
    // structure is untouched when false is returned.
    db::ServerSettings s;
    s.host = tHost->text().trimmed();
    s.database = tDatabase->text().trimmed();
    s.user = tUser->text().trimmed();
    // Not trimmed, unlike the other fields, because blanks at either end can belong to a password.
    s.password = tPassword->text();
    bool ok = false;
    s.port = tPort->text().trimmed().toInt(&ok);
    if (s.host.isEmpty()) {
        MsgInfo(QStringLiteral("请输入服务器地址！"));
        tHost->setFocus();
        return false;
    }
    // A text that is no number leaves ok false, an empty one included; "70000" converts well and
    // is caught by the upper limit.
    if (!ok || s.port <= 0 || s.port > 65535) {
        MsgInfo(QStringLiteral("端口必须是1到65535之间的整数！"));
        tPort->setFocus();
        return false;
    }
    if (s.database.isEmpty()) {
        MsgInfo(QStringLiteral("请输入数据库名称！"));
        tDatabase->setFocus();
        return false;
    }
    *out = s;
    return true;
}

void TF_ServerSet::btnTestClick() {
    db::ServerSettings s;
    if (!typedSettings(&s)) return;
    try {
        // A connection of its own that ends with the block. The query after the opening makes the
        // server answer once, so success means more than an opened connection.
        db::Database probe;
        probe.openServer(s);
        probe.scalar(QStringLiteral("select 1"));
        MsgInfo(QStringLiteral("连接成功！"));
    } catch (const db::DbError& e) {
        MsgInfo(e.message());
    }
}

void TF_ServerSet::btnOKClick() {
    db::ServerSettings s;
    if (!typedSettings(&s)) return;
    // Settings that reach no server would leave the next start without a database: ask first.
    try {
        db::Database probe;
        probe.openServer(s);
        probe.scalar(QStringLiteral("select 1"));
    } catch (const db::DbError& e) {
        // A failed trial does not forbid saving: the server may simply be switched off now. With
        // yes the code goes on to the writing below, with no the dialog stays open and nothing is
        // written.
        if (!MsgAsk(e.message() + QStringLiteral("\r\n\r\n仍然保存这些设置吗？"))) return;
    }
    QString error;
    // If the settings cannot be written, the reason is shown and the dialog stays open with the
    // typed values.
    if (!WriteServerSettings(s, &error)) {
        MsgInfo(error);
        return;
    }
    MsgInfo(savedText(QStringLiteral("设置已保存，登录时将使用该数据库服务器！")));
    accept();
}

void TF_ServerSet::btnLocalClick() {
    if (!MsgAsk(QStringLiteral("确定不再使用数据库服务器，改用本机数据库吗？"))) return;
    // The typed values play no part here, so typedSettings is not called and the boxes may be
    // empty or wrong. If the removal fails, the file is named and the dialog stays open.
    if (!RemoveServerSettings()) {
        MsgInfo(QStringLiteral("不能删除文件 %1！").arg(ServerSettingsPath()));
        return;
    }
    MsgInfo(savedText(QStringLiteral("设置已保存，登录时将使用本机数据库！")));
    accept();
}

// Opened by the login (or by the start when the server cannot be reached), the settings serve the
// login under way; elsewhere the running program stays on its database until the next start.
QString TF_ServerSet::savedText(const QString& atLogin) {
    return CallerTag == QLatin1String("dl") ? atLogin : QStringLiteral("设置已保存，重新启动程序后生效！");
}
