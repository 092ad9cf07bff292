/*
 * Runs one small notice window through rise, wait and slide-out, driven by two timers that share
 * the Step counter. FormActivate resets the run and starts Timer1, whose handler lifts the window,
 * holds it and then hands over to Timer2, which lowers and closes it. Only one of the timers may
 * run at a time, because both handlers advance the same Step. ShowNotice sets the text before it
 * starts a run, since FormActivate copies it into the label.
 */
#include "common/ui/notice_form.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TF_Tips* F_Tips = nullptr;

TF_Tips::TF_Tips(QWidget* parent) : FormBase(QStringLiteral("TF_Tips"), QStringLiteral("系统提示"), parent) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(194, 76);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* inner = new QVBoxLayout(panel);
    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    inner->addWidget(Label1);
    lay->addWidget(panel);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TF_Tips::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TF_Tips::Timer2Timer);
}

QRect TF_Tips::workArea() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}

// Starts just below the visible part of the work area, at its right edge.
void TF_Tips::FormActivate() {
    // A restart can come during the slide-out; Timer2 left running would push the window down
    // while Timer1 lifts it.
    Timer2->stop();
    Timer1->start();
    setWindowOpacity(1.0);
    const QRect wa = workArea();
    move(wa.right() - width(), wa.bottom() + 1);
    raise();
    Label1->setText(tipMsg);
    Step = 1;
    speed = 2;
}

void TF_Tips::Timer1Timer() {
    const QRect wa = workArea();
    switch (Step) {
        case 1:
            move(wa.right() - width(), y() - speed);
            // The climb is 100 pixels at 2 per tick, so 50 ticks from the start position.
            if (y() <= wa.bottom() + 1 - 100) {
                ShowBeginTime = now();
                Step = 2;
            }
            break;
        case 2:
            // Whole seconds count: 2999 ms gives 2 and keeps waiting, 3000 ms gives 3 and ends the
            // wait.
            if ((ShowBeginTime.msecsTo(now()) / 1000) % 60 > 2) {
                setWindowOpacity(1.0);
                Step = 3;
            }
            break;
        default:
            Timer1->stop();
            Timer2->start();
            Step = 1;
            break;
    }
}

void TF_Tips::Timer2Timer() {
    const QRect wa = workArea();
    switch (Step) {
        case 1:
            move(wa.right() - width(), y() + speed);
            if (y() >= wa.bottom() + 1) {
                ShowBeginTime = now();
                Step = 2;
            }
            break;
        case 2:
            Step = 3;
            break;
        default:
            Timer2->stop();
            close();
            break;
    }
}

void ShowNotice(const QString& text) {
    TF_Tips* tips = Form(F_Tips);
    tips->tipMsg = text;
    // show() does nothing on a window that is already visible, so a running notice is restarted
    // directly.
    if (tips->isVisible())
        tips->FormActivate();
    else
        tips->show();
}
