#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class CodedCombo;
class DataGrid;
class GoodsClassTree;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "商品查询": the goods list with its class tree, and the stock batches whose shelf life ends
// within a number of days (expired ones included), printed and exported.
class TF_Spcx : public FormBase {
    Q_OBJECT
public:
    TF_Spcx();

    void FormActivate() override;
    void FormClose() override;

    // The class search field as typed, and its search button: a class below the root.
    void tClassNameChanged();
    void btnClassSearchClick();
    // The goods filter field.
    void tFilterChanged();
    // "查询(F2)" of the batch tab.
    void btnSearchClick();
    void btnPrintClick();
    void btnExportClick();

    QTabWidget* tabs;
    GoodsClassTree* tree;
    DataGrid* gridGoods;
    QLineEdit* tFilter;
    QLineEdit* tClassName;
    QPushButton* btnClassSearch;
    QLineEdit* tKey;
    CodedCombo* comCk;
    QLineEdit* tDays;
    DataGrid* gridBatches;
    QPushButton* btnSearch;
    QPushButton* btnPrint;
    QPushButton* btnExport;

    db::Query ADOQueryGoodsClass;
    db::Query Q_Goods;
    db::Query Q_Spbzq;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // A class below the root whose short code or name starts with the text; "" when none.
    QString findClass(const QString& text) const;
    void showClass(const QString& name);
};

extern TF_Spcx* F_Spcx;

// The goods query's list of goods: its statement, and opening it read in parts.
QString GoodsQueryListSql();
void OpenGoodsQueryList(db::Query& q);
