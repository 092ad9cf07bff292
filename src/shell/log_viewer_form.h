#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "查看日志": the operator log of a period, searched by text; operators with the right
// to clear the log (qtcz 15) may empty it.
class TF_ViewLog : public FormBase {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    void btnSearchClick();
    void btnClearClick();

    db::Query Q_Log;
    QDateEdit* tdate11;
    QDateEdit* tdate12;
    QToolButton* btnPeriod;
    QPushButton* btnSearch;
    QLineEdit* tname;
    QPushButton* btnClear;
    QPushButton* btnExit;
    DataGrid* grid;
};

extern TF_ViewLog* F_ViewLog;
