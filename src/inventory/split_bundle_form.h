#pragma once

#include "common/ui/form_base.h"
#include "inventory/conversion_kinds.h"
#include "inventory/conversion_page.h"

class PendingTab;
class QTabWidget;
class ConversionQueryTab;

// "商品拆分捆绑": the split and bundle entry pages, their pending documents and their
// checked documents.
class TF_Cfkb : public FormBase {
    Q_OBJECT
public:
    TF_Cfkb();

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF5() override;
    void KeyF2() override;
    void KeyEsc() override;

    void cxPageChange(int index);

    QTabWidget* cxPage;
    ConversionPage* pageCf;
    ConversionPage* pageKb;
    PendingTab* pendingCf;
    PendingTab* pendingKb;
    ConversionQueryTab* queryCf;
    ConversionQueryTab* queryKb;
    // "0" ask about a future date, "1" declined, "2" accepted; a page reset asks again.
    QString futureDateAnswer = QStringLiteral("0");

private:
    int shown_ = 0;
    bool switching_ = false;
};

extern TF_Cfkb* F_Cfkb;
