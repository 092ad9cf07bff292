#pragma once

#include "common/ui/form_base.h"

#include <QPointer>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// The handler picker of the document windows: lists the active staff (the shared Q_User),
// lets the operator add or modify one, and on "确定" refills the caller's handler list for
// the caller's tag and selects the picked person.
class TF_User2 : public FormBase {
    Q_OBJECT
public:
    TF_User2();

    void FormActivate() override;

    void btnOKClick();
    void btnAddClick();
    void btnModiClick();
    void tkeyChange();

    QLineEdit* tkey;
    QPushButton* btnSearch;
    DataGrid* gridUser;
    QPushButton* btnOK;
    QPushButton* btnExit;
    QPushButton* btnAdd;
    QPushButton* btnModi;

    // The caller's handler list (set by ShowHandlerPicker).
    QPointer<QComboBox> target;

private:
    void openStaffDialog(const QString& className);
};

extern TF_User2* F_User2;

// Opens the handler picker for a document window: tag as the caller's CallerTag ("jh",
// "th", "cgrk", "cgd", "xs", "xsth", "spdd", "spck", "kcdb", "bsby", "kcpd"), comUser its
// handler list. The staff dialogs it offers are the windows registered as "TF_User_Add"
// and "TF_User_Modi".
void ShowHandlerPicker(const QString& callerTag, QComboBox* comUser);
