#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class NumberEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "赠送赠品": gift articles of the gift catalogue handed out with one paid till sale, as a
// gift document (jxc_zsd, jxc_zszp) that lowers the catalogue's stock.
class TF_Zszp : public FormBase {
    Q_OBJECT
public:
    TF_Zszp();
    void FormActivate() override;
    void FormClose() override;
    // Enter in the sale number field.
    void checkSale();
    // Enter in the gift code field.
    void addGift();
    void btnDelClick();
    void btnSlClick();
    void btnSaveSlClick();
    void btnSaveClick();
    QString Number() const { return number_; }

    QLabel* lblZsdh;
    QLineEdit* txsdh;
    QLabel* lblXfje;
    QLineEdit* tzpbh;
    DataGrid* cxGrid;
    QPushButton* btnDel;
    QPushButton* btnSl;
    QPushButton* btnSave;
    QPushButton* btnExit;
    QFrame* RzPanel_Sl;
    QLabel* lblZpmc;
    QLabel* lblYsl;
    NumberEdit* txsl;
    QPushButton* btnSaveSl;
    QPushButton* btnExitSl;
    db::Query Q_Zszp;

protected:
    void KeyF2() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void startOver();
    void openLines();
    QString number_;
    qint64 panelLine_ = 0;
};

extern TF_Zszp* F_Zszp;
