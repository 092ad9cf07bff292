#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QLineEdit;

// "类型": the expense types (opened from the expense dialog, CallerTag "add") or the income
// types (from the income dialog, "add1").
class TF_Fylx : public FormBase {
    Q_OBJECT
public:
    TF_Fylx();

    void FormActivate() override;
    void FormClose() override;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();

    db::Query Q_Fylx;
    int direction() const { return direction_; }

private:
    DataGrid* grid_;
    int direction_ = 0;
};

// "类型设置": adds ("add") or modifies ("modi", FormParam8) one type.
class TF_Fylx_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Fylx_Sele();

    void FormActivate() override;
    void btnOKClick();

private:
    QLineEdit* tname_;
    QLineEdit* tnote_;
    QString mode_;
};

extern TF_Fylx* F_Fylx;
extern TF_Fylx_Sele* F_Fylx_Sele;
