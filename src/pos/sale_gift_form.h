#pragma once

#include "platform/db/query.h"
#include "pos/till_line_list_form.h"

class QLabel;
class QLineEdit;

// "赠送赠品": gift articles of the gift catalogue handed out with one paid till sale, as a
// gift document (jxc_zsd, jxc_zszp) that lowers the catalogue's stock.
class TF_Zszp : public TillLineListForm {
    Q_OBJECT
public:
    TF_Zszp();
    void FormActivate() override;
    void FormClose() override;
    // Enter in the sale number field.
    void checkSale();
    // Enter in the gift code field.
    void addGift();
    void btnDelClick() override;
    void btnSlClick() override;
    void btnSaveSlClick() override;
    void btnSaveClick() override;
    QString Number() const { return number_; }

    QLabel* lblZsdh;
    QLineEdit* txsdh;
    QLabel* lblXfje;
    QLineEdit* tzpbh;
    QLabel* lblZpmc;
    db::Query Q_Zszp;

protected:
    void KeyF2() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void startOver();
    void openLines() override;
    QString number_;
};

extern TF_Zszp* F_Zszp;
