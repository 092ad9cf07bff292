#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

// "操作员设置": the operators with their roles; add, modify, delete, and copy and paste
// of an operator (name, role and rounding limit, never the password) as a new one.
class TF_Admin : public FormBase {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void CopyOperatorClick();
    void PasteOperatorClick();
    // Whether an operator has been copied since the list was last opened.
    static bool Copied();

    db::Query Q_Admin;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnExit;
    DataGrid* grid;
    QMenu* popMenu;
    QAction* mnuAdd;
    QAction* mnuModi;
    QAction* mnuDel;
    QAction* mnuCopy;
    QAction* mnuPaste;

private:
    void reopen();
};

extern TF_Admin* F_Admin;
