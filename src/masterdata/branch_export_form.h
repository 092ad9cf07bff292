#pragma once

#include "common/ui/form_base.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "数据导出": the shop's goods, stock, sales and returns of a period and its branch row,
// into a new workbook for the head office.
class TF_FdExport : public FormBase {
    Q_OBJECT
public:
    TF_FdExport();
    void FormActivate() override;
    // "浏览": the folder of the workbook.
    void btnBrowseClick();
    // "确定(F5)".
    void btnOK2Click();

private:
    QDateEdit* tdate1_;
    QDateEdit* tdate2_;
    QLabel* lDcrq_;
    QLineEdit* tpath_;
    QProgressBar* progress_;
    QPushButton* btnOK2_;
    QPushButton* btnBrowse_;
};

extern TF_FdExport* F_FdExport;
