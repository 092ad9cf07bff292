#pragma once

#include "common/ui/form_base.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QTimer;

// The sliding notice: a small window that rises from the bottom right corner of the
// screen, shows one sentence for about three seconds and slides away, without
// blocking the work.
class TF_Tips : public FormBase {
    Q_OBJECT
public:
    explicit TF_Tips(QWidget* parent = nullptr);

    void FormActivate() override;
    void Timer1Timer();  // rising, then waiting
    void Timer2Timer();  // sliding away

    QString tipMsg;
    int Step = 1;
    int speed = 2;
    QDateTime ShowBeginTime;
    QLabel* Label1;
    QTimer* Timer1;
    QTimer* Timer2;
    // The clock the notice waits by (tests set their own).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    QRect workArea() const;
};

extern TF_Tips* F_Tips;

// Shows a notice with the text; a notice already showing starts again from the bottom.
void ShowNotice(const QString& text);
