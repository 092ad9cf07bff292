#pragma once

#include "common/ui/form_base.h"

class NumberEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TenderPanel;
class TF_PosMainForm;

// "付款": the payment of the till's sale, its tenders split over cash, stored value, bank
// card, voucher, WeChat and Alipay on the tender panel, with the rounding-off within the
// cashier's limit. Confirming writes the sale in one transaction (WriteTillDocument).
class TF_Posxs_Fk : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Fk();

    // The till whose sale is paid; set before the form is shown.
    void SetTill(TF_PosMainForm* till) { till_ = till; }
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
    TF_PosMainForm* till_ = nullptr;
    bool busy_ = false;
    QString saved_;
};

extern TF_Posxs_Fk* F_Posxs_Fk;
