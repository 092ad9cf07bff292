#pragma once

#include <QWidget>

class PartyBox;
class QCheckBox;
class QComboBox;
class QPushButton;
class QueryPage;

// "借货查询" / "还货查询": the checked loans or returns as documents with their lines, or as
// lines; view, print, export, cancel of a check, and the return and conversion of a loan.
class LoanQueryTab : public QWidget {
    Q_OBJECT
public:
    explicit LoanQueryTab(QWidget* parent = nullptr);

    QueryPage* Page() const { return page_; }
    bool Returns() const;    // the type "还货查询"
    bool Documents() const;  // the view "单据表"

    void comDjlxChange();
    void btnSearchClick();
    void btnChakanClick();
    void btnPrintClick();
    void btnHhClick();  // 整单还货 / 客户还货
    void btnXsClick();  // 借转销售
    void btnUnChkClick();

    void chkAllClick();
    // The window's F5 and Esc while the customer panel is open: take the customer, hide the
    // panel; true when the key was taken.
    bool HandleKey(int key);

    QComboBox* comDjlx;
    PartyBox* tKhName1;
    QCheckBox* chkAll;
    QPushButton* btnChakan;
    QPushButton* btnHh;
    QPushButton* btnXs;
    QPushButton* btnUnChk;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString documents(const QString& filterWhere) const;
    QString currentNumber() const;
    void updateButtons();
    QueryPage* page_;
};
