#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "新增还货": goods lent come back, every open line of a loan (RunMode "djb") or one line
// ("mxb"), with the days out, the rent and the deposit refunded; saved checked at once.
class TF_Khjhgl_Hh : public FormBase {
    Q_OBJECT
public:
    TF_Khjhgl_Hh();

    void FormActivate() override;
    void FormClose() override;
    void KeyF5() override { btnOKClick(); }

    void dateCgChange();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();
    void btnOKClick();
    void openList(qint64 keepId = 0);

    QLabel* lKh;
    QLabel* lCk;
    QLabel* gldjh;
    QDateEdit* dateCg;
    QComboBox* comUser;
    QLineEdit* tnote;
    DataGrid* cxGrid;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnPrint;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    db::Query Q_Jhlist;

private:
    QString customer_;
    QString warehouse_;
    QDate shownDate_;
};

// "商品信息(客户还货)": the quantity, days, rent, deposit and account of one return line.
class TF_Khjhgl_Hh_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Khjhgl_Hh_Sele();

    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void tslChange();
    void btnOKClick();

    QLabel* gsn;
    QLabel* gname;
    QLabel* lJhsl;
    QLabel* lMaxsl;
    QLabel* lQcyj;
    QLabel* lYyyj;
    QLabel* lScrq;
    NumberEdit* tsl;
    NumberEdit* tts;
    NumberEdit* tzj;
    NumberEdit* tkyyj;
    NumberEdit* tzzj;
    NumberEdit* tthyj;
    QComboBox* comZh;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    qint64 rowId_ = 0;
    double max_ = 0;
    double initial_ = 0;
    double used_ = 0;
    double cost_ = 0;
    bool filling_ = false;
};

extern TF_Khjhgl_Hh* F_Khjhgl_Hh;
extern TF_Khjhgl_Hh_Sele* F_Khjhgl_Hh_Sele;
