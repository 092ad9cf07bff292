/*
 * Covers the screen with a modal lock that closes after the operator's password has been accepted.
 * FormActivate resets the form at each showing, and btnOKClick checks the password and, if the
 * login was lost meanwhile, claims it again before it sets unlocked_, the flag FormCloseQuery
 * answers with. InstallLostLoginLock registers a handler that raises the same lock when the login
 * is lost, or changes the caption of a lock already on screen.
 */
#include "shell/screen_lock_form.h"

#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/operator_password.h"
#include "common/ui/messages.h"
#include "shell/artwork.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TF_Xtsd* F_Xtsd = nullptr;

TF_Xtsd::TF_Xtsd() : FormBase(QStringLiteral("TF_Xtsd"), QStringLiteral("系统锁定")) {
    // The lock covers the whole screen, so nothing of the work behind it shows while locked;
    // its picture panel stands in the middle.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("TF_Xtsd"));
    setStyleSheet(QStringLiteral("TF_Xtsd, QDialog#TF_Xtsd { background: #10161d; }"));
    auto* centre = new QGridLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlLock"));
    panel->setFixedSize(504, 294);
    centre->addWidget(panel, 0, 0, Qt::AlignCenter);

    // Created before the captions and the password box: among sibling widgets the later ones are
    // stacked on top, so the picture stays behind them.
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(panel->rect());
    Image1->setScaledContents(true);

    const QString onPicture = QStringLiteral("color: white; background: transparent;");
    caption = new QLabel(QStringLiteral("系统已锁定，请输入密码解锁"), panel);
    caption->setObjectName(QStringLiteral("lCaption"));
    caption->setFont(HeadingFont(16));
    caption->setStyleSheet(onPicture);
    caption->setGeometry(150, 120, 330, 28);

    auto* who = new QLabel(QStringLiteral("操作员："), panel);
    who->setStyleSheet(onPicture);
    who->setGeometry(150, 166, 70, 26);
    lAdmin = new QLabel(panel);
    lAdmin->setObjectName(QStringLiteral("lAdmin"));
    lAdmin->setFont(HeadingFont(14));
    lAdmin->setStyleSheet(onPicture);
    lAdmin->setGeometry(222, 166, 250, 26);

    auto* pwd = new QLabel(QStringLiteral("密  码："), panel);
    pwd->setStyleSheet(onPicture);
    pwd->setGeometry(150, 204, 70, 28);
    tpwd = new QLineEdit(panel);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setGeometry(222, 204, 150, 28);

    btnOK = new QPushButton(QStringLiteral("解    锁(F5)"), panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Keeps QDialog from treating the button as the one that Enter presses.
    btnOK->setAutoDefault(false);
    btnOK->setGeometry(382, 203, 100, 30);

    connect(btnOK, &QPushButton::clicked, this, &TF_Xtsd::btnOKClick);
    BindKey(Qt::Key_F5, btnOK);
}

void TF_Xtsd::FormActivate() {
    coverScreen();
    // Drawn at twice the label's size and scaled down by the label: 1008 by 588 pixels for a panel
    // of 504 by 294.
    Image1->setPixmap(BrandBanner(Image1->size() * 2, BrandShort + QStringLiteral("食品进销存"), QString(), 0.12));
    // The form object is used again for the next lock, so the flag of the previous unlock has to
    // be dropped; left true, it would let the new lock be closed without a password.
    unlocked_ = false;
    // A login lost to another workstation is won back only as a login is.
    caption->setText(LostOperatorLogin().isEmpty() ? QStringLiteral("系统已锁定，请输入密码解锁")
                                                   : QStringLiteral("登录已失效，请输入密码重新登录"));
    lAdmin->setText(CurOperatorName);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::btnOKClick() {
    if (OperatorPasswordMatches(CurOperatorName, tpwd->text())) {
        // A matching password is enough while the login still stands. If it was lost,
        // ClaimOperatorLogin must also return an empty text; any other text is the reason of the
        // refusal, and the lock stays.
        if (!LostOperatorLogin().isEmpty()) {
            const QString refusal = ClaimOperatorLogin(CurOperatorName);
            if (!refusal.isEmpty()) {
                MsgInfo(refusal);
                tpwd->clear();
                tpwd->setFocus();
                return;
            }
        }
        // Set before accept(), so that a close query raised by the closing is already answered
        // with true.
        unlocked_ = true;
        accept();
        return;
    }
    MsgInfo(QStringLiteral("用户密码错误，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::coverScreen() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The active window's screen takes precedence over the one under the mouse. The lock itself
    // does not count as that window, since it may still be on the screen of an earlier showing.
    // With neither found, the primary screen is used.
    if (QWidget* main = QApplication::activeWindow(); main && main != this && main->screen()) screen = main->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->geometry());
}

void TF_Xtsd::showEvent(QShowEvent* e) {
    coverScreen();
    FormBase::showEvent(e);
}

// F4 is swallowed so that Alt+F4 cannot close the lock.
void TF_Xtsd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        e->accept();
        return;
    }
    FormBase::keyPressEvent(e);
}

void InstallLostLoginLock() {
    SetLostLoginHandler([](const QString& message) {
        // The message box and the modal lock run event loops of their own, in which the handler
        // can be called again. The flag drops such calls until the lock is closed, so messages and
        // locks do not pile up.
        static bool showing = false;
        if (showing) return;
        showing = true;
        MsgInfo(message);
        // Locked already (F2): its unlock now asks for the login as well.
        if (F_Xtsd && F_Xtsd->isVisible())
            F_Xtsd->caption->setText(QStringLiteral("登录已失效，请输入密码重新登录"));
        else
            ShowModalForm(Form(F_Xtsd));
        showing = false;
    });
}
