#pragma once

#include "documents/doc_date_dialog.h"

// "修改开单日期" of a pending sale (XS) or customer return (XT), opened from the pending tab of
// their windows; the number's prefix picks the document's tables and columns.
class TF_ModiDateXs : public DocDateDialog {
    Q_OBJECT
public:
    TF_ModiDateXs();

    // The tables and columns of the pending documents served, by number prefix; nullptr for
    // a prefix the dialog does not serve.
    static const DocWindowKind* KindOfPrefix(const QString& prefix);

protected:
    const DocWindowKind* KindFor(DocHost& host, const QString& number) const override;
};

extern TF_ModiDateXs* F_ModiDateXs;
