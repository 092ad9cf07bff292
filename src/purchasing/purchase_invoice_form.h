#pragma once

#include "documents/invoice_register_form.h"

// "进货发票管理": the purchase invoice register (suppliers' rows, manual entries CP).
class TF_Fpcg : public InvoiceRegisterForm {
    Q_OBJECT
public:
    TF_Fpcg();
};

extern TF_Fpcg* F_Fpcg;

// "进货发票设置 ": a manual invoice entry (DialogMode "add" or "modi").
class TF_Fpcg_Sele : public InvoiceEntryDialog {
    Q_OBJECT
public:
    TF_Fpcg_Sele();
};

extern TF_Fpcg_Sele* F_Fpcg_Sele;

// "重新计算发票数据": the register recalculated from the statistics tab's start date.
class TF_Fpcg_Js : public InvoiceRecalcDialog {
    Q_OBJECT
public:
    TF_Fpcg_Js();
};

extern TF_Fpcg_Js* F_Fpcg_Js;

// "采购发票设置": the invoice received against the selected receipt row.
class TF_Fpcg_Sele2 : public InvoiceRegistrationDialog {
    Q_OBJECT
public:
    TF_Fpcg_Sele2();
};

extern TF_Fpcg_Sele2* F_Fpcg_Sele2;
