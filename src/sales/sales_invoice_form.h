#pragma once

#include "documents/invoice_register_form.h"

// "销售发票管理": the sales invoice register (customers' rows, manual entries XP).
class TF_Fpxs : public InvoiceRegisterForm {
    Q_OBJECT
public:
    TF_Fpxs();
};

extern TF_Fpxs* F_Fpxs;

// "销售发票设置": a manual invoice entry (DialogMode "add" or "modi").
class TF_Fpxs_Sele : public InvoiceEntryDialog {
    Q_OBJECT
public:
    TF_Fpxs_Sele();
};

extern TF_Fpxs_Sele* F_Fpxs_Sele;

// "重新计算发票数据": the register recalculated from the statistics tab's start date.
class TF_Fpxs_Js : public InvoiceRecalcDialog {
    Q_OBJECT
public:
    TF_Fpxs_Js();
};

extern TF_Fpxs_Js* F_Fpxs_Js;

// "销售发票设置": the invoice issued for the selected sale row.
class TF_Fpxs_Sele2 : public InvoiceRegistrationDialog {
    Q_OBJECT
public:
    TF_Fpxs_Sele2();
};

extern TF_Fpxs_Sele2* F_Fpxs_Sele2;
