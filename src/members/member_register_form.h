/*
 * Declares a tabbed window in which F2 runs the member search, and a global pointer through which
 * other code reaches the window. The widget types are only forward declared because the class
 * holds pointers to them, so a source file that touches a control must include that control's own
 * header. The handlers and controls are public, so outside code can drive the window directly,
 * while the filter, reopening and clearing helpers stay private.
 */
#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// "会员管理": the member centre. Four pages: members with every member operation, their
// till purchases, their stored-value movements and their coming birthdays.
class TF_Hygl : public FormBase {
    Q_OBJECT
public:
    TF_Hygl();

    void FormActivate() override;
    void FormClose() override;
    // Calls the search with its default argument, so F2 leaves out the advanced criteria, and it
    // does not look at which page is in front.
    void KeyF2() override { SearchMembers(); }

    // The member search; with the advanced query's criteria when asked.
    void SearchMembers(bool advanced = false);
    void SearchPurchases();
    void SearchTopUps();
    void SearchBirthdays();

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnXfClick();
    void btnPlxfClick();
    void btnSetClick();
    void btnGjcxClick();
    void btnImportClick();
    void btnExportClick();
    void btnDhzpClick();
    void btnSmsClick();
    void btnPrintClick();
    void btnPrintSetClick();
    void mnuStatusClick();
    void mnuPwdClick();
    void mnuJfClick();
    void mnuJeClick();
    void mnuClearJfClick();
    void mnuClearJeClick();
    void mnuHkClick();
    void mnuZzClick();
    void mnuMobileClick();
    void mnuPhotoClick();
    void btnViewXfClick();

    // None of these pointers has an initialiser, so each is indeterminate until the constructor
    // assigns it; a control added here must be created there before other code reads it.
    QTabWidget* pages;
    // members
    QLineEdit* tKey;
    CodedCombo* cbHyfl;
    QComboBox* cbStatus;
    QPushButton* btnQuery;
    DataGrid* gridHy;
    QMenu* menuHy;
    QAction* mnuStatus;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnXf;
    QPushButton* btnSet;
    QPushButton* btnGjcx;
    QPushButton* btnImport;
    QPushButton* btnExport;
    QPushButton* btnDhzp;
    QPushButton* btnSms;
    QPushButton* btnPrint;
    QPushButton* btnPrintSet;
    QPushButton* btnExit;
    // purchases
    QDateEdit* dtXs1;
    QDateEdit* dtXs2;
    QToolButton* btnPeriodXs;
    QLineEdit* tKeyXs;
    DataGrid* gridXs;
    // top-ups
    QDateEdit* dtXf1;
    QDateEdit* dtXf2;
    QToolButton* btnPeriodXf;
    QLineEdit* tKeyXf;
    DataGrid* gridXf;
    // birthdays
    QSpinBox* tDays;
    DataGrid* gridSr;

private:
    QString memberWhere(const QString& alias) const;
    void reopenAt(const QString& field, const QString& value);
    void clearFigure(bool points);
    QString currentCode() const;
};

extern TF_Hygl* F_Hygl;
