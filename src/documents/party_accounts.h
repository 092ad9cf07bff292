#pragma once

#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QMenu;
class QPushButton;
class QWidget;
struct QueryFilter;

// One kind of checked document on an accounts page: its select (djh, rq, the amounts, dsort
// …), its date and number column, and the number's prefix.
struct PartyDocumentKind {
    QString select, date, number, prefix;
};

// A partner's statement: its query, template, data set and title; the running ledger's k_type.
struct PartyStatement {
    QString query, templateName, dataSet, title, ledgerType;
};

// What tells the supplier accounts from the customer accounts: the window's names, the two
// kinds of checked document its documents page unites, the statement printed from it and
// the window that settles one document.
struct PartyAccountsSide {
    QString className;           // "TF_WlzwGhs"
    QString caption;             // "往来账务(供货商)"
    QString choosePartyMessage;  // "请选择供货商！"
    PartyDocumentKind documents, returns;
    QString partyColumn;  // the partner's code column: "b.ghs_sn"
    PartyStatement statement;
    QString settleWindow;  // pays or collects one document
};

// The checked documents and returns of the period, of one partner (its code) or of all ("");
// filter "" every document, the documents' or the returns' prefix, "qk" owing, "yh" with a
// discount.
QString PartyDocumentsSql(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                          const QString& filter);

// Previews the statement of one partner (or of all: party "") over the page's period; who
// is the partner's name as the box shows it.
void PreviewPartyStatement(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                           const QString& who, const QString& filter, QWidget* parent);

// Opens the settle window for the list's current document; true when it settled something.
bool SettlePartyDocument(const PartyAccountsSide& side, DataGrid* docs);

// One choice of the documents page's filter menu.
struct DocumentFilterItem {
    const char* name;
    const char* caption;
    const char* filter;
};

// The "数据过滤" menu of a documents page on its button; choosing an item calls apply with
// its filter.
QMenu* NewDocumentFilterMenu(QPushButton* button, const std::vector<DocumentFilterItem>& items,
                             const std::function<void(const QString&)>& apply);
