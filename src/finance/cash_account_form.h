#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;

// "现金银行期初建账": the cash and bank accounts with their opening amounts.
class TF_Yhzh : public FormBase {
    Q_OBJECT
public:
    TF_Yhzh();

    void FormActivate() override;
    void FormClose() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnQcjeClick();

    db::Query Q_Yhzh;
    DataGrid* grid() const { return grid_; }

private:
    DataGrid* grid_;
};

// The add and modify dialogs of an account: one dialog, the modify one editing the list's
// current account.
class CashAccountEditForm : public FormBase {
    Q_OBJECT
public:
    CashAccountEditForm(const QString& name, const QString& caption, bool modify);

    void FormActivate() override;
    void btnOkClick();

private:
    bool modify_;
    QLineEdit* name_;
    QLineEdit* type_;
    QLineEdit* note_;
    NumberEdit* amount_;
    QLabel* amountLabel_;
    QDateEdit* date_ = nullptr;
    qint64 id_ = 0;
    QString oldName_;
    bool amountEditable_ = true;
};

// "增加银行账户".
class TF_Yhzh_Add : public CashAccountEditForm {
    Q_OBJECT
public:
    TF_Yhzh_Add();
};

// "修改银行账户".
class TF_Yhzh_Modi : public CashAccountEditForm {
    Q_OBJECT
public:
    TF_Yhzh_Modi();
};

// "期初金额": the opening amount of the list's current account.
class TF_Yhzh_Qcjz : public FormBase {
    Q_OBJECT
public:
    TF_Yhzh_Qcjz();

    void FormActivate() override;
    void btnOkClick();

private:
    QLabel* name_;
    NumberEdit* amount_;
};

extern TF_Yhzh* F_Yhzh;
extern TF_Yhzh_Add* F_Yhzh_Add;
extern TF_Yhzh_Modi* F_Yhzh_Modi;
extern TF_Yhzh_Qcjz* F_Yhzh_Qcjz;
