#pragma once

#include "documents/doc_host.h"
#include "platform/db/query.h"

#include <QDate>
#include <QWidget>

class CodedCombo;
class DataGrid;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
struct DocWindowKind;

// One entry page of TF_Cfkb: a three-step wizard (the goods converted with warehouse,
// quantity and date; the lines; the preview of the stock before and after, with the save).
// It is the document host of its lines, of its kind's pickers and editors and of its kind's
// pending page.
class ConversionPage : public QWidget, public DocHost {
    Q_OBJECT
public:
    ConversionPage(bool bundle, QWidget* parent = nullptr);

    // ---- DocHost
    const DocWindowKind& Kind() const override;
    QWidget* HostWidget() override { return window(); }
    QString EntryNumber() const override;
    QString ClaimEntryNumber() override;
    QDate EntryDate() const override;
    QString EntryWarehouse() const override;
    QString EntryParty() const override { return {}; }
    db::Query& EntryLines() override { return Q_Lines; }
    void OpenEntryLines(const QString& number) override;
    void EntryLinesChanged() override { setButtons(); }
    void SetEntryHeader(const EntryHeaderValues&) override {}
    db::Query& PendingHeaders() override { return Q_Shdj; }
    db::Query& PendingLines() override { return Q_Shsp; }
    void UpdatePendingAmounts() override;

    bool IsBundle() const { return bundle_; }
    // The window's future-date answer, which both entry pages share.
    void ShareFutureAnswer(QString* answer) { futureAnswer_ = answer; }
    // initcxTab1 / initcxTab2: a new document; the operator's lines of its number go.
    void initPage();
    void openLines();
    void setButtons();
    void setKbdZje();
    // The goods converted.
    void btnGoodsSeleClick();
    void openGoods();
    void goodsFilter();
    void btnOkClick();
    void btnExitClick();
    void comCkChange();
    void tslChange();
    void tcbjKeyUp();
    void tzjeKeyUp();
    // Lines.
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // Steps and save.
    void btnNextClick();
    void btnPrevClick();
    bool btnSaveClick();
    void dateChange();
    void btnPrinClick();
    // Unsaved lines of the operator under the number.
    bool HasUnsavedLines() const;
    // Leaving the page with unsaved lines asks first: true when it may be left (the lines
    // discarded), false when it stays (Cancel, or Yes: the preview waits for the save).
    bool ConfirmLeave();
    bool StepThreeShown() const;
    bool GoodsPanelShown() const;

    QLabel* gldjh;
    CodedCombo* comCk;
    QDateEdit* dateCf;
    QLineEdit* tsp;
    QToolButton* btnGoodsSele;
    QLabel* gname;
    QLabel* kcsl;
    QLabel* cbj;         // split: the source cost
    NumberEdit* tcbjKb;  // bundle: the bundle cost
    QLabel* zje;         // split: the split total
    NumberEdit* tzjeKb;  // bundle: the total
    QLabel* ggname;
    QLabel* dwname;
    QLabel* gsccs;
    QLabel* gbzq;
    QLabel* scrq;       // split: the source batch's production date
    QDateEdit* scrqKb;  // bundle: the bundle batch's production date
    NumberEdit* tsl;
    DataGrid* cxGridLines;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnPrin;
    QPushButton* btnNext;
    CodedCombo* comUser;
    QLineEdit* tnote;
    DataGrid* cxGridPreview;
    QPushButton* btnPrev;
    QPushButton* btnSave;
    QWidget* goodsPanel;
    QLineEdit* tGoods;
    DataGrid* cxGridGoods;

    db::Query Q_Lines;
    db::Query Q_Preview;
    db::Query Q_Goods;
    db::Query Q_Shdj;
    db::Query Q_Shsp;

private:
    void showGoodsPanel(bool show);
    // The goods list's order: the sorted column first, then goods and batch.
    QString goodsOrder() const;
    void setStepOne(bool enabled);
    QString table(const char* split, const char* bundle) const;

    bool bundle_;
    QStackedWidget* steps_;
    QString chosen_;
    double coefficient_ = 0;
    double batchQty_ = 0;
    QString lastDate_;
    QString ownAnswer_ = QStringLiteral("0");
    QString* futureAnswer_ = &ownAnswer_;
    bool initialising_ = false;
};
