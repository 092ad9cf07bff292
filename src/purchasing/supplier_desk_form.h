#pragma once

#include "documents/party_desk_form.h"

// "供货商管理": one supplier at a glance. Its details, what we owe it (the sums of its checked
// receipts and returns, and the balance of its payable ledger), those documents with their
// lines, its remark and the log of contacts with it. The supplier list, the supplier
// accounts and the contact dialogs open from here.
class TF_GhsZhgl : public PartyDeskForm {
    Q_OBJECT
public:
    TF_GhsZhgl();

    // The controls by their names here.
    QLabel*& lghsname = lname;
    QLabel*& wfyf = ldue;
    QLabel*& wfsf = lpaid;
    QLabel*& wfqk = lowed;
    DataGrid*& cxGrid1 = docs;
    DataGrid*& cxGrid2 = lines;
    DataGrid*& cxGrid3 = contacts;
    QPushButton*& btnGhsgl = btnList;
    QPushButton*& btnGhszw = btnAccounts;
};

extern TF_GhsZhgl* F_GhsZhgl;
