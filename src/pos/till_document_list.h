#pragma once

#include "documents/query_page.h"

// Till documents above and the lines of the current one below: the held sales to recall,
// the sales to take back and the day's receipts to reprint share this list.
struct TillDocumentListDef {
    QueryPageOptions options;
    QString gridName = QStringLiteral("cxGrid1");
    QString queryName;
    std::vector<QueryColumn> documents;
    std::function<QString(const QueryFilter&)> statement;
    // Opens the documents itself instead (a list read in parts), as `statement` gives them.
    std::function<void(db::Query&, const QueryFilter&)> openMaster;
    QString linesGridName = QStringLiteral("cxGrid2");
    QString linesQueryName;
    std::vector<QueryColumn> lines;
    QString linesLabelName = QStringLiteral("lblDetail");
    std::function<void()> documentDoubleClicked;
    bool exportable = false;  // "导出" writes the documents
};

// The lines of a till sale as the lists show them.
std::vector<QueryColumn> TillSaleLineColumns();

class TillDocumentList : public QueryPage {
    Q_OBJECT
public:
    explicit TillDocumentList(TillDocumentListDef def, QWidget* parent = nullptr);
    // The number of the current document; "" when the list is empty.
    QString CurrentNumber() const;
    db::Query& Documents() { return MasterQuery(0); }
    db::Query& Lines() { return DetailQuery(0); }
};
