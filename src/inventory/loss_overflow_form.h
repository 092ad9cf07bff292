#pragma once

#include "documents/document_form.h"

class QComboBox;

// "商品报损/报溢": goods written off (loss BS) or found (overflow BY) in one warehouse. The
// kind of the document entered is chosen in comDjlx and fixed while lines exist; the pending
// tab lists both kinds, the query tab one at a time.
class TF_Bsby : public DocumentForm {
    Q_OBJECT
public:
    TF_Bsby();

    // Each showing and each save start again with a loss.
    void initTab() override;
    // 商品报损 (index 0) or 商品报溢 (index 1): title, date label and the day's next number.
    void comDjlxPropertiesChange();

    QComboBox* comDjlx;
};

extern TF_Bsby* F_Bsby;
