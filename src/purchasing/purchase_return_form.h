#pragma once

#include "documents/document_form.h"

class QPushButton;

// The purchase return window "采购退货": goods sent back to a supplier out of a warehouse,
// line by line or a checked receipt as a whole ("整单退货").
class TF_Cgth : public DocumentForm {
    Q_OBJECT
public:
    TF_Cgth();

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;

    // 整单退货: the purchase query in pick mode (DialogMode "cgth"); the receipt chosen
    // there (ZdthDjh) comes into the entry.
    void btnZdthClick();
    // A checked receipt taken whole into the entry: its supplier, warehouse, handler,
    // amounts, remark and invoice, and every line under the entry's number, written after
    // the number test. The save marks the receipt returned. False when nothing was taken.
    bool loadWholeReturn(const QString& receipt);
    // The receipt the entry returns whole, "" for none.
    QString WholeReturnOf() const { return wholeReturnOf_; }

    QPushButton* btnZdth;

protected:
    void AfterHeaderAppended(const QString& number, qint64 headerId) override;

private:
    QString wholeReturnOf_;
};

extern TF_Cgth* F_Cgth;
