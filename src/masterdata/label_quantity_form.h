#pragma once

#include "common/ui/form_base.h"

class QLineEdit;

// "条码数量": the number of labels of a queued goods item.
class TF_Tmdy_Modi : public FormBase {
    Q_OBJECT
public:
    TF_Tmdy_Modi();
    // The queue row the dialog changes.
    void SetRow(qint64 id, const QString& goodsCode, const QString& count);
    void btnSaveClick();

private:
    QLineEdit* tsn_;
    QLineEdit* tsl_;
    qint64 id_ = 0;
};

extern TF_Tmdy_Modi* F_Tmdy_Modi;
