#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class CodedCombo;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

// "今日事件提醒": what needs attention today, on four tabs: the reminder entries due,
// goods below their minimum stock, stock batches close to expiry and customers who owe.
class TF_Sjtx : public FormBase, private db::QueryListener {
    Q_OBJECT
public:
    enum Tab { TabReminders = 0, TabLowStock = 1, TabExpiry = 2, TabDebts = 3 };

    explicit TF_Sjtx(QWidget* parent = nullptr);
    ~TF_Sjtx() override;

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;   // searches on the active tab
    void KeyF5() override;   // takes the picked customer while the picker shows
    void KeyEsc() override;  // hides the picker while it shows, else closes

    // Whether the lists shown on opening are still being searched (each after the window shows).
    bool Searching() const;

    // The searches of the four tabs; each sets its counter.
    void SearchReminders();
    void SearchLowStock();
    void SearchExpiry();
    void SearchDebts();

    // Tab "商品事件提醒".
    void btnAdd1Click();
    void btnModi1Click();
    void btnDel1Click();
    void btnPrint1Click();
    // Tabs "商品库存量报警" and "商品过期提醒".
    void btnPrint2Click();
    void btnPrint3Click();
    // The grid of the active tab, written to a workbook.
    void ExportActiveTab();

    // The customer picker of tab "我方收款提醒".
    void ShowCustomerPicker();
    void TakePickedCustomer();
    void HideCustomerPicker();
    void chkAllKhClick();

    db::Query Q_Sjtx1;  // debts
    db::Query Q_Sjtx2;  // low stock
    db::Query Q_Sjtx3;  // reminder entries

    QTabWidget* PageControl1;
    // Tab 1
    QLineEdit* tkey1;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod;
    QPushButton* btnSearch1;
    DataGrid* grid1;
    QPushButton* btnAdd1;
    QPushButton* btnModi1;
    QPushButton* btnDel1;
    QPushButton* btnPrint1;
    QPushButton* btnExport1;
    // Tab 2
    CodedCombo* comCk2;
    QLineEdit* tkey2;
    QPushButton* btnSearch2;
    DataGrid* grid2;
    QPushButton* btnPrint2;
    QPushButton* btnExport2;
    // Tab 3
    CodedCombo* comCk3;
    QLineEdit* tkey3;
    QLineEdit* tdays;
    QPushButton* btnSearch3;
    DataGrid* grid3;
    QPushButton* btnPrint3;
    QPushButton* btnExport3;
    // Tab 4
    QLineEdit* tkh;
    QToolButton* btnKh;
    QPushButton* btnSearch4;
    DataGrid* grid4;
    QPushButton* btnExport4;
    QFrame* pnlKh;
    DataGrid* gridKh;
    QCheckBox* chkAllKh;
    QPushButton* btnKhOK;
    QPushButton* btnKhExit;
    // Footer
    QLabel* lblTx;
    QLabel* lblKc;
    QLabel* lblGq;
    QLabel* lblQk;
    QCheckBox* chkNoShow;

private:
    QWidget* buildRemindersTab();
    QWidget* buildLowStockTab();
    QWidget* buildExpiryTab();
    QWidget* buildDebtsTab();
    void attachMenu(DataGrid* grid, const QString& suffix,
                    std::initializer_list<std::pair<QString, QPushButton*>> items);
    void tabChanged(int index);
    void filterCustomers(const QString& text);
    static void setCounter(QLabel* label, int rows);
    // The expiry list reads on in portions: its counter follows it.
    void queryChanged(db::Query* q, db::QueryChange change, int row) override;
    void searchNextAfterShow();
    void showFirstListWithRows();
    db::Query* expiry_ = nullptr;
    bool activating_ = false;
    int startSearch_ = 0;  // the next list searched after the window shows, 0 when none
    int searchRound_ = 0;
};

extern TF_Sjtx* F_Sjtx;

// The main window's start-up timer calls this once after the login: the daily tip when
// it is to be shown at start-up, and today's reminders when they are to be shown at every
// start or when a reminder entry is due for the logged-in operator (the one-time ones
// are then marked reminded). Each opens through its registered class name.
void ShowStartupTipAndReminders();
