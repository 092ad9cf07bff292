#pragma once

#include "common/ui/form_base.h"
#include "documents/query_page.h"

#include <functional>

class AdvancedSearchDialog;
class DataGrid;
class QAction;
class QMenu;
class QPushButton;

// The window that shows a contract, opened with its number in RunMode.
inline const QString kContractWindowName = QStringLiteral("TF_Htgl_Chakan");

// One side of the checked-documents query: its forward kind (receipts, sales) and the kind
// that takes it back (returns), their tables, list fields, cancels and printed titles.
struct DocumentQuerySide {
    QString forwardPrefix;  // "CJ": the kind a whole return takes back
    QString backPrefix;     // "CT"
    QString forwardFlag;    // the ledger flags of the two kinds, the data filter's keys too
    QString backFlag;
    QString forwardType;   // the list's "gtype" text of the forward kind
    QString forwardTable;  // the forward kind's header table, its number and whole-return flag
    QString forwardKey;
    QString wholeReturnField;
    QString numberField;  // the document list's number column
    QString partyTable;   // the partner table and its code, name and short name
    QString partyKey;
    QString partyName;
    QString partyShort;
    void (*cancelForward)(const QString& number) = nullptr;
    void (*cancelBack)(const QString& number) = nullptr;
    // The ledger condition of documents still owed on under "qk"; none keeps both kinds.
    std::function<QString(const QString& alias)> owedLedger = {};
    // Printing the lists.
    bool printNeedsSalePrice = false;
    QString partyCaption;
    QString documentTitle;
    QString summaryTitle;
    QString detailTitle;
    QString detailTemplate;
    QString detailDataSet;
};

// The amount columns of ledger rows: before tax, rate, taxed price, tax and total.
std::vector<QueryColumn> LedgerAmountColumns();
// The column lists one after another.
std::vector<QueryColumn> JoinColumns(std::initializer_list<std::vector<QueryColumn>> parts);

// What the statements of the views are built from.
struct DocQueryConditions {
    const DocumentQuerySide* side = nullptr;
    QueryFilter f;
    QString kind;          // "", the forward or back flag, "qk"
    QString warehouse;     // advanced search; "" for none
    QString operatorName;  // advanced search; "" for none
    QString goodsClass;    // advanced search; "" for none
    bool bound = false;    // the operator sees only his own warehouses

    bool byCheckDate() const { return f.dateBasis == 1; }
    bool descending() const { return f.sortOrder == 0; }
    // The last day is taken whole, whatever time a stored date carries.
    QString from() const;
    QString to() const;
    QString key() const { return f.likeKey(); }
    QString binding(const QString& alias) const;
    // The ledger rows of the filtered kind.
    QString flag(const QString& a) const;
    QString ledgerPeriod(const QString& a) const;
    QString ledgerAdvanced(const QString& a, const QString& goods) const;
    QString ledgerOrder(const QString& a) const;
    // The document list's outer filters and order, over its union "docs".
    QString listTail(const QString& keyColumns) const;
    // Per-goods totals of the ledger rows, the two kinds netted as stored.
    QString summaryStatement() const;
};

// The checked-documents query of one side on the family's QueryPage: the shared steps of
// its commands (cancel one or all listed, the whole-return guards, list printing, the data
// filter, colours). Each side adds its views, its own commands and their controls.
class DocumentQueryForm : public FormBase {
    Q_OBJECT
public:
    QueryPage* Page() const { return page_; }

protected:
    enum BaseView { DocumentList = 0, SummaryList = 1, DetailList = 2 };

    DocumentQueryForm(const QString& name, const QString& caption, DocumentQuerySide side);

    DocQueryConditions conditions() const;
    void setFilterKind(const QString& kind);
    // Clears the advanced search's filters.
    void clearAdvanced();
    // Opens the side's advanced search dialog and, when confirmed, searches with what it chose.
    void runAdvancedSearch(const QString& tag, const std::function<AdvancedSearchDialog*()>& open);
    // Takes what the advanced search dialog chose and searches.
    void takeAdvancedSearch(const QDate& from, const QDate& to, const QString& key,
                            const QString& warehouseCode, const QString& operatorChoice,
                            const QString& goodsClass);
    // "数据过滤" with its four choices; the menu items carry the given objectNames.
    QPushButton* addDataFilter(const QString& buttonName, QMenu*& menu, const char* forwardItem,
                               const QString& forwardCaption, const char* backItem);
    // The chosen row of the document list; -1 when none.
    int currentDocument() const;
    // The document number of the current view's chosen row ("" when none or on a further view).
    QString currentNumber() const;
    // Cancels the check of one listed document of either kind; true when done.
    bool cancelDocument(const QString& number) const;
    void cancelCurrentDocument();
    void cancelAllListed();
    // The guards of a whole return: the forward kind only, and only once.
    bool mayReturnWhole(const QString& number) const;
    void previewList();
    // A right-click menu item carrying its objectName.
    static QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption);
    // Opens the menu on a right click of the grid; withRowsOnly: only over a filled list.
    void popupOn(DataGrid* grid, QMenu* menu, bool withRowsOnly);
    // Hands the document to the payment window; searches again when it booked a payment.
    void payDocument(const QString& number, const QString& window);
    // Shows the contract of the chosen document, when it has one.
    void showContract();
    // Red: a document returned whole, an amount owed; blue: a payment booked against it.
    void colourDocumentList();

    const DocumentQuerySide side_;
    QueryPage* page_ = nullptr;
    QString filterKind_;
    QString advWarehouse_;
    QString advOperator_;
    QString advClass_;
    bool pickMode_ = false;
};
