/*
 * Shows the start-up splash and fills the brand texts that its banner and title use. A one-second
 * timer drives a small counter, step_, from 1 to 3: two ticks change the message and the third
 * accepts the dialog. FormActivate has to run first, since it sets the texts, starts the timer and
 * puts the counter at 1.
 */
#include "shell/splash_form.h"

#include "common/login_state.h"
#include "shell/artwork.h"

#include <QLabel>
#include <QTimer>

TF_Loading* F_Loading = nullptr;

void SetMakerInfo() {
    MakerUrl = QStringLiteral("http://www.lanhe-soft.example/");
    MakerPhone = QStringLiteral("010-55501234");
    MakerCompany = QStringLiteral("岚禾软件工作室");
    BrandName = QStringLiteral("岚禾软件");
    BrandShort = QStringLiteral("岚禾");
    VersionLabel = QStringLiteral("2019V3");
}

TF_Loading::TF_Loading() : FormBase(QStringLiteral("TF_Loading")) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(700, 323);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);

    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setFont(HeadingFont(19));
    lMsg->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lMsg->setGeometry(464, 287, 230, 28);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TF_Loading::Timer1Timer);
}

// Every date text of the system is formatted with "yyyy-MM-dd" itself, so the user's
// date format needs no check here, and the database engine is linked in.
void TF_Loading::FormActivate() {
    // Comes first because the banner and the title below read BrandShort, BrandName and
    // VersionLabel.
    SetMakerInfo();
    Image1->setPixmap(BrandBanner(size(), BrandShort + QStringLiteral("食品进销存管理系统"),
                                  QStringLiteral("%1  ·  %2").arg(BrandName, VersionLabel)));
    setWindowTitle(BrandShort + QStringLiteral("食品进销存管理系统"));
    Timer1->start(1000);
    lMsg->setText(QStringLiteral("正在装载系统......"));
    step_ = 1;
}

// One tick advances one step at most.
void TF_Loading::Timer1Timer() {
    // The message changes after one and two seconds and the splash closes after three. With step_
    // at 0 a tick does nothing.
    if (step_ == 3) {
        accept();
    } else if (step_ == 2) {
        lMsg->setText(QStringLiteral("系统即将启动......"));
        step_ = 3;
    } else if (step_ == 1) {
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        step_ = 2;
    }
}

void TF_Loading::FormClose() {
    // Without this the timer would go on ticking after closing and could call accept() on a closed
    // form.
    Timer1->stop();
}
