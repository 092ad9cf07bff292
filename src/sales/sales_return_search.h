#pragma once

#include "documents/advanced_search_dialog.h"

// "高级查询" of the query of checked sales and returns: a period, a customer (typed or picked
// from the drop-down list), a warehouse, an operator and a goods class.
class TF_Xsth_Search : public AdvancedSearchDialog {
    Q_OBJECT
public:
    TF_Xsth_Search();

    // The boxes by their names here.
    QLineEdit*& tkh = partyBox;
    QFrame*& RzPanel_GClass = classPanel;
    GoodsClassTree*& DBTreeView = classTree;
};

// The customer list that drops down under its customer box.
class TF_Xsth_Search_KhSele : public PartyListPopup {
    Q_OBJECT
public:
    TF_Xsth_Search_KhSele();
};

extern TF_Xsth_Search* F_Xsth_Search;
extern TF_Xsth_Search_KhSele* F_Xsth_Search_KhSele;
