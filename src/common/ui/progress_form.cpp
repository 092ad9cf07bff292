/*
 * Shows how far a long loop has come and lets the operator end it. The loop calls Step before each
 * item and leaves when it returns false; the button only sets stopped_, so the item in progress is
 * finished first.
 */
#include "common/ui/progress_form.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressForm::ProgressForm(const QString& caption, int total, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(caption);
    setWindowModality(Qt::WindowModal);
    auto* lay = new QVBoxLayout(this);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setMinimumWidth(320);
    lay->addWidget(lblText);
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setRange(0, total);
    bar->setValue(0);
    lay->addWidget(bar);
    btnStop = new QPushButton(QStringLiteral("停止"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    // Otherwise Enter in the dialog could press 停止.
    btnStop->setAutoDefault(false);
    lay->addWidget(btnStop, 0, Qt::AlignRight);
    connect(btnStop, &QPushButton::clicked, this, [this] { stopped_ = true; });
}

bool ProgressForm::Step(const QString& text) {
    if (!isVisible()) show();
    lblText->setText(text);
    // The bar shows the items finished before this one, while done_ already counts it: the first
    // of 5 items sets 0, the fifth sets 4.
    bar->setValue(done_++);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // This second pass lets user input in, so a click on 停止 is seen before the return.
    QApplication::processEvents();
    return !stopped_;
}
