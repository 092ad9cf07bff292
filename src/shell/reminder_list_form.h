/*
 * Declares the window that lists reminder entries and starts their editing. Q_Sjtx4 is the state
 * its handlers share: a search fills it, the grid shows it, and modify, delete and print read it,
 * so a search has to come first.
 */
#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "事件提醒管理": the reminder entries added in a period, searched by text.
class TF_Sjtxgl2 : public FormBase {
    Q_OBJECT
public:
    explicit TF_Sjtxgl2(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();

    db::Query Q_Sjtx4;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod;
    DataGrid* grid;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnPrint;
    QPushButton* btnExit;
};

extern TF_Sjtxgl2* F_Sjtxgl2;
