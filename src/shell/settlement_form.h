#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QPushButton;

// "数据结算": the settlement of the business data up to a cut-off date, and its record.
class TF_Nzjs : public FormBase {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;
    void dateCgChange();
    void btn_OKClick();
    void btn_ExportClick();
    // The copy of the database made before the settlement; true when it was made.
    bool backup();

    QDateEdit* dateCg;
    QLabel* ldate;
    DataGrid* grid;
    QPushButton* btn_OK;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    db::Query Q_Nj;

private:
    QString cutoff() const;
    void openList();
};

extern TF_Nzjs* F_Nzjs;
