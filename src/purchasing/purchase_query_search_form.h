#pragma once

#include "documents/advanced_search_dialog.h"

class QFrame;
class QLineEdit;

// "高级查询" of the purchase query: a period, a supplier (typed or picked from the drop-down
// list), a warehouse, an operator and a goods class. "查询(F5)" leaves RunMode "1" and the
// chosen class code in SelectedKey; the caller reads the boxes.
class TF_Cgth_Zdth_Search : public AdvancedSearchDialog {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search();

    // The boxes by their names here.
    QLineEdit*& tghs = partyBox;
    QFrame*& pnlClass = classPanel;
    GoodsClassTree*& tvClass = classTree;
};

extern TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search;
