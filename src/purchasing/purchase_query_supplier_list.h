#pragma once

#include "documents/advanced_search_dialog.h"

// The supplier list that drops down under the purchase query's advanced search.
class TF_Cgth_Zdth_Search_GhsSele : public PartyListPopup {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search_GhsSele();
};

extern TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele;
