#pragma once

#include "documents/document_form.h"

class QLabel;
struct DocWindowKind;

// The stocktake (PD) as a kind of the document-window family: one warehouse, one line per
// counted batch with its book quantity and the warehouse cost.
const DocWindowKind& StocktakeKind();

// "库存盘点": stocktakes entered per batch, saved behind the guards on later stocktakes and
// later business, checked pending behind the guard on business after their day, and the
// checked ones queried and cancelled, one or all after the last stocktake.
class TF_Kcpd : public DocumentForm {
    Q_OBJECT
public:
    TF_Kcpd();

    // Unsaved lines do not survive opening the window again.
    void initTab() override;
    // The totals 库存数量 and 盘点数量 of every line of the number, and the buttons.
    void updateBottomJe() override;

    QLabel* tkcsl;  // 库存数量
    QLabel* tpdsl;  // 盘点数量

protected:
    void AfterHeaderAppended(const QString& number, qint64 headerId) override;
};

extern TF_Kcpd* F_Kcpd;
