#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QPushButton;

// "角色管理": the roles; the editor TF_Role_Add adds and modifies them. The administrator
// role "100001" holds every right and is neither modified nor deleted here.
class TF_Role : public FormBase {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();

    db::Query Q_Role;
    DataGrid* grid;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnExit;

private:
    void reopen();
};

extern TF_Role* F_Role;
