#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a long run over a list (审核全部): what is being done, how far it is, and
// 停止 to end it after the current item. Shown without blocking; each Step lets the window
// paint and the operator press 停止.
class ProgressForm : public QDialog {
    Q_OBJECT
public:
    ProgressForm(const QString& caption, int total, QWidget* parent = nullptr);

    // The next item begins; false once 停止 was pressed.
    bool Step(const QString& text);
    bool Stopped() const { return stopped_; }
    int Done() const { return done_; }

    QLabel* lblText;
    QProgressBar* bar;
    QPushButton* btnStop;

private:
    int done_ = 0;
    bool stopped_ = false;
};
