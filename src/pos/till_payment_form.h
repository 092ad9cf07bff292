#pragma once

#include "common/ui/form_base.h"

class NumberEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TenderPanel;
struct TillSale;

// What the payment takes of the till whose sale it pays, filled by the till before the form
// is shown: the payment knows the sale, not the window.
struct TillCheckout {
    TillSale* sale = nullptr;  // written with the warehouse and member card below
    QString total;             // the total as the till shows it
    QString memberCard;        // the chosen member's card number, "" without
    QString salesman;          // the salesman list's code, "-1" for none
    QString warehouse;         // ck_sn
};

// "付款": the payment of the till's sale, its tenders split over cash, stored value, bank
// card, voucher, WeChat and Alipay on the tender panel, with the rounding-off within the
// cashier's limit. Confirming writes the sale in one transaction (WriteTillDocument).
class TF_Posxs_Fk : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Fk();

    // The sale to pay; set before the form is shown.
    void SetCheckout(const TillCheckout& checkout) { checkout_ = checkout; }
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();
    // The rounding-off changed by the cashier: cut to the limit, taken off the first tender.
    void tmljeKeyUp();
    void recompute();

    // After a confirmed save: the number stored and the receipt wish.
    QString SavedNumber() const { return saved_; }
    bool PrintWanted() const;
    int Copies() const;

    TenderPanel* panel;
    QLabel* yfje;
    NumberEdit* tfkje;
    NumberEdit* tmlje;
    NumberEdit* tczk;
    NumberEdit* tyhk;
    NumberEdit* tdjq;
    NumberEdit* twxje;
    NumberEdit* tzfbje;
    QLabel* zhje;
    QLabel* zlje;
    QLineEdit* tnote;
    QCheckBox* chkXp;
    QLineEdit* txp;
    QLabel* tmlje2;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    double payable() const;
    double balance() const;
    TillCheckout checkout_;
    bool busy_ = false;
    QString saved_;
};

extern TF_Posxs_Fk* F_Posxs_Fk;
