#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class MemberPicker;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// "短信参数定义": signature, gateway account and the two message templates.
class TF_Sms_Cs : public FormBase {
    Q_OBJECT
public:
    TF_Sms_Cs();
    void FormActivate() override;
    void btnOKClick();

    QLineEdit* tSign;
    QLineEdit* tUser;
    QLineEdit* tPwd;
    QPlainTextEdit* tCzNote;
    QPlainTextEdit* tXfNote;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

// "发送短信": one message to picked members as a batch, and the messages sent so far.
class TF_Sms : public FormBase {
    Q_OBJECT
public:
    TF_Sms();

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF2() override;
    void KeyF5() override;
    void KeyEsc() override;

    // First page.
    void btnAddClick();     // shows the picker
    void btnPickOKClick();  // the picked members become recipients
    void btnDelClick();     // removes the current recipient
    void dateChanged();
    // Sends the batch; true when it was sent (failed recipients stay unsent).
    bool btnSendClick();
    // Second page.
    void btnQueryClick();
    void btnHisDelClick();
    void btnHisDelAllClick();
    void btnResendClick();
    void btnExportClick();
    void btnParamsClick();

    QString Number() const { return number_; }

    QTabWidget* pages;
    QDateEdit* dtSend;
    QLabel* lblDjh;
    QPushButton* btnDel;
    QPushButton* btnAdd;
    DataGrid* gridHy;
    QPlainTextEdit* tNote;
    QPushButton* btnSend;
    QPushButton* btnExit;
    QWidget* pnlPick;
    MemberPicker* picker;
    QPushButton* btnPickOK;
    QPushButton* btnPickExit;
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QToolButton* btnPeriod;
    QLineEdit* tKey;
    QPushButton* btnQuery;
    DataGrid* gridHis;
    QPushButton* btnHisDel;
    QPushButton* btnHisDelAll;
    QPushButton* btnExport;
    QPushButton* btnParams;
    QPushButton* btnResend;
    QPushButton* btnHisExit;

private:
    void start();
    void openRecipients();
    db::Query recipients_;
    db::Query pickList_;
    db::Query history_;
    QString number_;
};

extern TF_Sms_Cs* F_Sms_Cs;
extern TF_Sms* F_Sms;

// The opening greeting of a batch message.
QString SmsGreeting();
