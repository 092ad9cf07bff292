#pragma once

#include "documents/party_desk_form.h"

// "客户管理": one customer at a glance. Its details, the sums of its checked sales and
// returns and the latest balance of its receivable ledger, those documents with their
// lines, its remark and the log of contacts with it. The customer list, the customer
// accounts and the contact dialogs open from here.
class TF_Khzhgl : public PartyDeskForm {
    Q_OBJECT
public:
    TF_Khzhgl();

    // The controls by their names here.
    QLabel*& kh_name = lname;
    QLabel*& kh_lxr = llxr;
    QLabel*& kh_tele = ltele;
    QLabel*& kh_address = laddress;
    QLabel*& ysje = ldue;
    QLabel*& ssje = lpaid;
    QLabel*& qkje = lowed;
    DataGrid*& cxGrid11 = docs;
    DataGrid*& cxGrid12 = lines;
    DataGrid*& cxGrid21 = contacts;
    QPushButton*& btnKhgl = btnList;
    QPushButton*& btnKhzw = btnAccounts;
};

extern TF_Khzhgl* F_Khzhgl;
