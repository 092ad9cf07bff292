#pragma once

#include "common/ui/form_base.h"

#include <QDate>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "新增借货转销售": the customer keeps the open quantity of a loan line and buys it; the
// save writes a return of the line and a checked sale together.
class TF_Khjhgl_Xs : public FormBase {
    Q_OBJECT
public:
    TF_Khjhgl_Xs();

    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }

    void chkMszjClick();
    void tsjChange();
    void dateCgChange();
    void btnOKClick();

    QLabel* gldjh;  // the sale's number
    QLabel* lJhdj;
    QLabel* lJhrq;
    QLabel* lJhsl;
    QLabel* lKh;
    QLabel* lCk;
    QLabel* gsn;
    QLabel* gname;
    QLabel* lScrq;
    QLabel* lKyyj;
    QLabel* lLsj;
    NumberEdit* tsl;
    NumberEdit* tts;
    NumberEdit* tsj;
    NumberEdit* tlsj;
    NumberEdit* tyfje;
    NumberEdit* tsfje;
    NumberEdit* tzj;
    NumberEdit* tkcyj;
    QCheckBox* chkMszj;
    QComboBox* comJsfs;
    QComboBox* comYhzh;
    QDateEdit* dateCg;
    QComboBox* comUser;
    QLineEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    qint64 line_ = 0;
};

extern TF_Khjhgl_Xs* F_Khjhgl_Xs;
