#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class GoodsClassTree;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// "高级查询" of the purchase query: a period, a supplier (typed or picked from the drop-down
// list), a warehouse, an operator and a goods class. "查询(F5)" leaves RunMode "1" and the
// chosen class code in SelectedKey; the caller reads the boxes.
class TF_Cgth_Zdth_Search : public FormBase {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search();

    void FormActivate() override;
    void FormClose() override;

    // The button beside the supplier box: the supplier drop-down.
    void btnGhsClick();
    // A click in the class box: the class panel.
    void ShowClassPanel();
    // "确定" in the class panel, a double click on a class.
    void btnClassOKClick();
    void btnClassExitClick();
    // "查询(F5)".
    void btnOKClick();

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QLineEdit* tghs;
    QToolButton* btnGhs;
    CodedCombo* comCk;
    CodedCombo* comAdmin;
    QLineEdit* tsplb;
    QPushButton* btnOK;
    QPushButton* btnExit;
    // The class panel.
    QFrame* pnlClass;
    GoodsClassTree* tvClass;
    QPushButton* btnClassOK;
    QPushButton* btnClassExit;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search;
