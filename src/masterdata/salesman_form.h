#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

// "业务员管理": one staff member at a time with his posted purchase and sales documents
// and their lines, his purchase and sales totals, his note and his diary.
class TF_Ywygl : public FormBase {
    Q_OBJECT
public:
    TF_Ywygl();

    void FormActivate() override;
    void FormClose() override;
    void KeyF5() override;
    void KeyEsc() override;

    // The staff picker: "查询" shows it, typing filters it, "确定(F5)" or a double click picks.
    void btnQueryClick();
    void pickerKeyChanged();
    void pickCurrent();
    bool pickerShown() const;

    // Makes the staff member of the Q_User row the current salesman.
    void pickSalesman();
    // The lines of the current document.
    void showLines();
    // "查看单据" and a double click on a document: the print preview of the current document.
    void viewDocument();

    void btnUserClick();
    void showPurchaseStatistics();
    void showSalesStatistics();

    // The note and diary page.
    void loadNotePage();
    void btnNoteSaveClick();
    void btnRzAddClick();
    void btnRzModiClick();
    void btnRzDeleClick();

    QString purchaseTotal() const;
    QString salesTotal() const;

private:
    void computeTotals();
    void showStatistics(const QString& className);
    void openStaff();

    QString staffSql_;
    QTabWidget* tabs_;
    QLabel* name_;
    QLabel* duty_;
    QLabel* tele_;
    QLabel* address_;
    QLabel* cgje_;
    QLabel* xsje_;
    QWidget* picker_;
    QLineEdit* key_;
    DataGrid* staffGrid_;
    DataGrid* docGrid_;
    DataGrid* lineGrid_;
    QPlainTextEdit* note_;
    DataGrid* diaryGrid_;
    QMenu* statistics_;
};

extern TF_Ywygl* F_Ywygl;
