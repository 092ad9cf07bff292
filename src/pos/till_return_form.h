#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"
#include "pos/till_line_list_form.h"
#include "pos/till_return.h"

class DataGrid;
class NumberEdit;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TenderPanel;
class TillDocumentList;

// "退货": the lines of one earlier till sale taken back, lowered or dropped, and the refund
// written as a till return after the amounts were split over the tenders.
class TF_Posxs_Th : public TillLineListForm {
    Q_OBJECT
public:
    TF_Posxs_Th();
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    // Enter in the sale number field.
    void loadSale();
    void btnFindClick();
    void btnDelClick() override;
    void btnSlClick() override;
    void btnSaveSlClick() override;
    void btnSaveClick() override;
    QString Number() const { return number_; }

    QLabel* lblThdh;
    QLineEdit* tdjh;
    QPushButton* btnFind;
    QLabel* lblXsrq;
    QLabel* lblHybh;
    QLineEdit* tfilter;
    QLabel* lblSpmc;
    db::Query Q_Th;

protected:
    void KeyEsc() override;
    void KeyF2() override;
    // While the quantity panel is up only its own keys act.
    void KeyF5() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void startOver();
    void openLines() override;
    bool hasLines() const;
    QString number_;
    bool claimed_ = false;  // the lines under number_ are this window's
    TillReturnSale sale_;
};

struct QueryFilter;
namespace db {
struct PartedList;
}

// The till sales of a period to take a sale back from, newest number first, read in parts.
db::PartedList TillSalesToTakeBack(const QueryFilter& f);

// "POS销售信息": the till documents of a period to take a sale back from.
class TF_Posxs_ThImport : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_ThImport();
    void FormActivate() override;
    void FormClose() override;
    void btnSaveClick();

    TillDocumentList* page;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void KeyF2() override;
};

// "退货金额": the refund split over the tenders.
class TF_Posxs_Thje : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Thje();
    void FormActivate() override;
    // The refund total; the stored value may be chosen only for a member's sale.
    void Start(double total, bool member);
    void btnSaveClick();

    TenderPanel* tenders;
    NumberEdit* tczk;
    NumberEdit* tdjq;
    QLineEdit* tnote;
    QCheckBox* chkPrint;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    double total_ = 0;
    bool member_ = false;
};

extern TF_Posxs_Th* F_Posxs_Th;
extern TF_Posxs_ThImport* F_Posxs_ThImport;
extern TF_Posxs_Thje* F_Posxs_Thje;
