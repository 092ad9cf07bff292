#pragma once

#include <QWidget>

class QPushButton;
class QueryPage;

// The stocktake window's query tab: the checked stocktakes of a period (单据表, with the
// lines of the one selected) and their lines (明细表); the cancel of one check and the cancel
// of every document after the last stocktake.
class StocktakeQueryTab : public QWidget {
    Q_OBJECT
public:
    explicit StocktakeQueryTab(QWidget* parent = nullptr);

    QueryPage* Page() const { return page_; }

    void btnSearchClick();    // 查询(F2)
    void btn_UnChkClick();    // 取消审核
    void btn_ChaKanClick();   // 查看单据
    void btnUnChkAllClick();  // 取消盘点之后的全部单据

    QPushButton* btn_UnChk;
    QPushButton* btn_ChaKan;
    QPushButton* btnUnChkAll;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString currentNumber() const;

    QueryPage* page_;
};
