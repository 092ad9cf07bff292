#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class QAction;
class QPushButton;

// "帐套管理": the register of account sets, new sets, and the backup and restore of a set's file.
class TF_Ztgl : public FormBase {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    // The main database is closed while the window is open; the register is open instead.
    void FormActivate() override;
    void FormClose() override;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnBackUpClick();
    void btnRestoreClick();
    void btn_ExitClick();
    void setDefaultZT();

    DataGrid* grid;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_BackRestore;
    QAction* btnBackUp;
    QAction* btnRestore;
    QPushButton* btn_Exit;

private:
    void reopen();
    QString mainFile_;
};

extern TF_Ztgl* F_Ztgl;
