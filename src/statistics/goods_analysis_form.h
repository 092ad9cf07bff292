#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <memory>

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class StatChart;
class GoodsAnalysisBuild;

// "单品分析": one goods item's sales of this year, month and day against all goods and its
// class (BuildGoodsAnalysis), and its sold quantity per day or per month as a line chart.
// The opener sets SelectedKey and the label spmc first. The goods' own figures show at once;
// its shares of all goods and of its class follow, the year read a part an event.
class TF_Spxstj_Fx : public FormBase {
    Q_OBJECT
    Q_PROPERTY(bool filling READ Filling)
public:
    TF_Spxstj_Fx();
    ~TF_Spxstj_Fx() override;

    void FormActivate() override;
    void FormClose() override;
    // The shares still to come.
    bool Filling() const;

    // "按日分析" and its "查询"; "按月分析" and its "查询".
    void rbDayClick();
    void btnDaySearchClick();
    void rbMonthClick();
    void btnMonthSearchClick();

    QLabel* spmc;
    QTabWidget* pages;
    DataGrid* gridTjfx;
    QRadioButton* rbDay;
    QRadioButton* rbMonth;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QSpinBox* nian1;
    QLineEdit* yue1;
    QSpinBox* nian2;
    QLineEdit* yue2;
    StatChart* chart;
    QPushButton* btnExit;

    db::Query Q_Tjfx;
    db::Query Q_ChartDpfx1;
    db::Query Q_ChartDpfx2;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showRows();
    void fillNextAfterShow();

    QWidget* dayPanel_;
    QWidget* monthPanel_;
    std::unique_ptr<GoodsAnalysisBuild> build_;  // while the shares are still to come
    int fillRound_ = 0;
    bool fillAfterPaint_ = false;  // the shares start once the own figures have painted
};

extern TF_Spxstj_Fx* F_Spxstj_Fx;
