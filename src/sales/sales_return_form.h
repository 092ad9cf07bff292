#pragma once

#include "documents/document_form.h"

class QPushButton;

// The customer return window "顾客退货": goods a customer brings back into a warehouse; what
// they come to is owed to the customer. A sale can be taken back as a whole ("整单退货(F7)")
// through the query of checked sales, which fills the entry and names the sale in ZdthDjh;
// the save marks that sale returned.
class TF_Xsth : public DocumentForm {
    Q_OBJECT
public:
    TF_Xsth();

    void FormActivate() override;
    void initTab() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    // F2 adds goods and F5 saves the entry from either tab, unless the pending tab's customer
    // list is open.
    void KeyF2() override;
    void KeyF5() override;

    // 整单退货(F7): the query of checked sales in DialogMode "xsth".
    void btnZdthClick();
    // The query's whole return: the entry takes the sale's header (its customer and warehouse
    // fixed) and every line of the sale under the entry's number, in one transaction; the
    // sale is named in ZdthDjh. With prepare the entry is first made ready as on opening.
    // False when the sale cannot be taken (missing, or lines already entered).
    bool TakeWholeSale(const QString& sale, bool prepare);

    QPushButton* btnZdth;

protected:
    void AfterHeaderAppended(const QString& number, qint64 headerId) override;

private:
    bool onPendingTabFree() const;
    // Enables 整单退货 when the query it opens is there.
    void applyWholeReturnButton();

    // The save went through: the sale taken back whole (ZdthDjh) is marked and done with.
    bool saved_ = false;
};

extern TF_Xsth* F_Xsth;
