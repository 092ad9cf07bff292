#pragma once

#include "common/ui/form_base.h"
#include "documents/line_arithmetic.h"
#include "documents/tied_lines.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>
#include <vector>

class CodedCombo;
class DataGrid;
class DocHost;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
struct DocWindowKind;

// The line editor of a document kind (TF_Cgjh_Sele …): one goods line with its quantity,
// unit, prices, tax, discount, total, production date and note, beside the goods' details,
// its stock in the document's warehouse, its last checked lines and the partner's quotes.
//
// Kinds with tied lines (DocWindowKind::tied) edit a line tied to a source line instead:
// SelectedKey is the source line's id2, the editor shows what was ordered and what is done
// and takes the quantity, bounded by the open rest, and the delivery date only.
//
// The opener says what is edited through DialogMode (the kind's dialogMode plus "_new",
// "", "_add", "_modi" or "_modish"), DocKind and SelectedKey (the goods code), and the
// document through ActiveDocHost(). OK writes the line in one transaction and refreshes
// the list it belongs to; any other mode only lets the fields be looked at.
class LineEditor : public FormBase {
    Q_OBJECT
public:
    explicit LineEditor(const DocWindowKind& kind, QWidget* parent = nullptr);

    const DocWindowKind& Kind() const { return kind_; }
    const LineArithmetic& Arithmetic() const { return calc_; }

    void FormActivate() override;
    void FormClose() override;

    void btnOKClick();
    void btnCancelClick();
    void comDwChange();
    void tscrqChange();
    // Drops the minus sign and stops at 9 characters; true when the key was eaten.
    bool tslKeyPress(QKeyEvent* e);
    void ttaxdjKeyUp();
    void tzjeKeyUp();
    void tslPropertiesChange();
    void tgpjjjPropertiesChange();
    void ttaxPropertiesChange();
    void tdzlPropertiesChange();
    // The current row of the history (cxGridView) or quote (cxGrid1View) list taken over.
    void cxGridViewCellDblClick();
    void cxGrid1ViewCellDblClick();
    // Kinds that take stock out: the batch chosen in the batch list gives the production
    // date and the stock the quantity is held against (setSppc); an existing line finds its
    // own batch by its date (setCurrKc).
    void setSppc();
    void setCurrKc();
    // Selling kinds: the price picker beside the price (RunMode = the kind's priceRunMode).
    void btnSpsjClick();
    // The price box, which the price picker writes into.
    NumberEdit* PriceBox() const { return tgpjjj; }

    // Goods details.
    QLabel* gsn;
    QLabel* gname;
    QLabel* ggname;
    QLabel* dwname;
    QLabel* gsccs;
    QLabel* gbzq;
    QLabel* gbz;
    QLabel* gkc;
    QLabel* gscjj;
    QLabel* gcolor;  // tied lines
    // Tied lines: the source line's ordered and done quantities, its document and production
    // date, and the delivery date.
    NumberEdit* tjhsl;
    NumberEdit* trksl;
    QLabel* tjsn;
    QLabel* lscrq;
    QDateEdit* tjhrq;
    // The line.
    NumberEdit* tgpjjj;
    NumberEdit* tsl;
    QComboBox* comDw;
    NumberEdit* ttax;
    NumberEdit* ttaxdj;
    NumberEdit* tdzl;
    NumberEdit* tzje;
    QDateEdit* tscrq;
    QLabel* lgqrq;
    // The line's own warehouse, for kinds that choose it (null otherwise).
    CodedCombo* comCk = nullptr;
    void comCkPropertiesChange();
    QLineEdit* tnote;
    // Selling kinds: the price picker, the discounted price, the retail price and the cost
    // per main unit.
    QToolButton* btnSpsj;
    QLabel* lzhj;
    NumberEdit* tlsj;
    NumberEdit* tcbj;
    // History and quotes.
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* cxGridView;
    DataGrid* cxGrid1View;
    QWidget* cxTab3;     // 商品批次信息
    DataGrid* cxGridPc;  // the goods' batches with stock in the warehouse
    QPushButton* btnOK;
    QPushButton* btnCancel;

    db::Query Q_JhLs;
    db::Query Q_Zjbj;
    db::Query Q_Pc;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Mode { Other, New, Entry, Add, Staged, Pending };
    Mode modeOf(const QString& dialogMode) const;
    // The query whose current row the mode edits (nullptr for new lines).
    db::Query* editedRows(DocHost* host) const;
    void loadGoods();
    void loadLine(DocHost* host);
    void applyVisibility();
    void applyPriceVisibility();
    void applyFormats();
    // The boxes show what the arithmetic holds (all of them when forced).
    void showValues(bool force = false);
    // A box the operator changed: the arithmetic takes its number (unless it is what the
    // arithmetic already holds, or the boxes are being filled) and the boxes follow.
    void boxChanged(NumberEdit* box, void (LineArithmetic::*take)(double), const double* held = nullptr);
    void showExpiry();
    void selectFirstUnit();
    // False, with the operator told, when an amount of the line is beyond its column.
    bool writeLine(DocHost* host, const LineAmounts& confirmed);
    const DocWindowKind& documentKind(DocHost* host) const;
    struct UnitChoice {
        QString unit;
        QString barcode;
        double factor = 1;
    };
    UnitChoice unitChoice() const;
    void openBatches();
    // The quantity held against the stock; false when refused or declined.
    bool stockAllows();
    // The selling rules of the confirmation; false when refused or declined.
    bool saleRulesAllow();
    // The preset price of the goods for the partner in a unit ("" the main unit).
    double salePrice(int unitIndex, const QString& unit) const;
    QString documentDate(DocHost* host) const;
    void showDiscounted();
    void activateTied(DocHost* host);
    void confirmTied();

    const DocWindowKind& kind_;
    LineArithmetic calc_;
    Mode mode_ = Mode::Other;
    QString goods_;
    QString warehouse_;
    QString party_;
    QDate date_;              // the document's date: the price proposal's
    double salePrice_ = 0;    // the unit's sale price, for kinds that carry it
    int shelfLife_ = 0;
    qint64 rowId_ = 0;  // the edited row
    // The edited line's own unit, kept when the unit box does not offer it.
    QString storedUnit_;
    QString storedBarcode_;
    double storedFactor_ = 1;
    double stock_ = 0;  // what the quantity (in the main unit) is held against
    bool filling_ = false;
    bool pushing_ = false;

    QLabel* lblGscjj_;
    QLabel* lblPrice_;
    QLabel* lblDw_;
    QLabel* lblTax_;
    QLabel* lblPercent_;
    QLabel* lblTaxdj_;
    QLabel* lblDzl_;
    QLabel* lblDzlHint_;
    QLabel* lblZje_;
    QLabel* lblLsj_;
    QLabel* lblCbj_;
    QLabel* lblZhj_;
    QString retailText_;  // the goods' retail price in the main unit
    // The boxes of the kind's own line fields, in the order of kind.lineExtras.
    std::vector<QWidget*> extras_;
    void loadExtras(db::Query* rows, bool staged);
    // Tied lines: the source line edited.
    TiedSourceLine tied_;
    // The warehouse written with the line: the box's, or the document's.
    QString lineWarehouse() const;
};

// The line editor that opened the price picker, while it is open.
LineEditor* PriceCallerEditor();
