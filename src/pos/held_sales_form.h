#pragma once

#include "common/ui/form_base.h"

class QMenu;
class QPushButton;
class TillDocumentList;

// "解挂": the held sales of every cashier in a period, recalled into the till or deleted,
// with their lists printed.
class TF_Posxs_Jg : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Jg();
    void FormActivate() override;
    void FormClose() override;
    void btnSearch2Click();
    void btnSaveClick();
    void btnDelClick();
    // "汇总表(&Y)" the list, "明细表(&Z)" the lines of the current held sale.
    void printList(bool lines);

    TillDocumentList* page;
    QPushButton* btnSave;
    QPushButton* btnDel;
    QPushButton* btnPrint2;
    QMenu* PopupMenu2;
    QPushButton* btnExit;

protected:
    void KeyF2() override { btnSearch2Click(); }
};

extern TF_Posxs_Jg* F_Posxs_Jg;
