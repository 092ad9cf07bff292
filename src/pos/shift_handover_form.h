#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"
#include "pos/shift_figures.h"

#include <QDate>
#include <QHash>

class DataGrid;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

// "交班小票": the cashier's takings since the shift began, the amount to hand in, the
// handover record (jxc_poshb) and its receipt; the second page lists earlier handovers.
class TF_Posxs_Hb : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Hb();
    void FormActivate() override;
    void FormClose() override;
    // "重新统计(F3)"
    void btnCountClick();
    // "确定交班(F5)"
    void btnSaveClick();
    // The second page's "查询(F2)", "查看单据" and "导出".
    void btnSearchClick();
    void btnViewClick();
    void btnExportClick();
    // Prints the handover record with that id as a receipt.
    static void PrintHandover(qint64 id);

    QTabWidget* pages;
    QLabel* lblSyy;
    QDateEdit* tdate1;
    QTimeEdit* ttime1;
    QDateEdit* tdate2;
    QTimeEdit* ttime2;
    QHash<QString, QLabel*> figures;  // by the jxc_poshb column they are stored in
    NumberEdit* tsjje;
    QLineEdit* tnote;
    QCheckBox* chkPrint;
    QPushButton* btnCount;
    QPushButton* btnSave;
    QPushButton* btnExit;
    // The second page.
    QDateEdit* hdate1;
    QDateEdit* hdate2;
    QComboBox* comUser;
    QPushButton* btnSearch;
    DataGrid* cxGrid;
    QPushButton* btnView;
    QPushButton* btnExport;
    QPushButton* btnExit2;
    db::Query Q_Poshb;

protected:
    void KeyF2() override { btnSearchClick(); }

private:
    QString startText() const;
    QString endText() const;
    ShiftFigures figures_;
};

// Per goods item, the quantity and amount the cashier sold in the days from..to (held sales
// left out), the goods' codes descending: the list of "打印当前收银员明细".
QString CashierGoodsSql(const QString& cashier, const QDate& from, const QDate& to);

// "打印当前收银员明细": the goods the current cashier sold in a period, printed as a list.
class TF_Posxs_Syymx : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Syymx();
    void FormActivate() override;
    void FormClose() override;
    void btnSearchClick();
    void btnPrintClick();

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    DataGrid* cxGrid;
    QPushButton* btnSearch;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    db::Query Q_Syymx;

protected:
    void KeyF2() override { btnSearchClick(); }
};

extern TF_Posxs_Hb* F_Posxs_Hb;
extern TF_Posxs_Syymx* F_Posxs_Syymx;
