#pragma once

#include "platform/db/parted_list.h"

#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QMenu;
class QPushButton;
class QWidget;
struct QueryFilter;

// One kind of checked document on an accounts page: its header table, the prefix its amount
// columns share (yfje, sfje, hkje, yhje, note, checker, chkrq, status and the freight's yf,
// bzf, yffs), its number and date columns and the number's prefix.
struct PartyDocumentKind {
    QString table;    // "jxc_jhd"
    QString prefix;   // "j_"
    QString number;   // "j_sn"
    QString date;     // "j_jhrq"
    QString payment;  // the list's payment type: "进货支付"
    QString numberPrefix;  // "CJ"
    // Only the documents, not their returns, carry a discount and freight.
    bool discountAndFreight = false;
};

// A partner's statement: its query, template, data set and title; the running ledger's k_type.
struct PartyStatement {
    QString query, templateName, dataSet, title, ledgerType;
};

// What tells the supplier accounts from the customer accounts: the window's names, the
// partners' table, the two kinds of checked document its documents page unites, the lines
// whose quantities the freight summary counts, the statement printed from it and the window
// that settles one document.
struct PartyAccountsSide {
    QString className;           // "TF_WlzwGhs"
    QString caption;             // "往来账务(供货商)"
    QString choosePartyMessage;  // "请选择供货商！"
    QString partyTable;          // "jxc_ghsxx"
    QString party;               // its columns' stem: "ghs" for ghs_sn, ghs_name, ghs_jm
    QString paymentColumn;       // the name of the payment type's column: "zflx"
    PartyDocumentKind documents, returns;
    QString linesTable, linesQty;  // the documents' lines and their quantity: "jxc_jhsp", "jh_sl"
    PartyStatement statement;
    QString settleWindow;  // pays or collects one document
};

// The two sides: the suppliers' receipts and returns, their statement and payments; the
// customers' sales and returns, their statement and receipts.
const PartyAccountsSide& SupplierAccountsSide();
const PartyAccountsSide& CustomerAccountsSide();

// A source of documents " from T a,<partyTable> b,jxc_user c,jxc_ckxx d" whose conditions begin
// with its joins ("a.<code>=b.<code> and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and …"), and whose
// warehouse binding on d is left out of them, made to be read in parts: the key rows from the
// documents alone, the partner, handler and warehouse (with the binding) only asked whether they
// exist, so that a document is one key row without a distinct, which the server sorts whole at
// every portion instead of walking the index of the order; the rest of a row comes through the
// joins by its id.
void KeyFromDocumentsAlone(db::UnitedList::Source& s, const QString& partyTable, const QString& partyCode,
                           const QString& binding);

// The checked documents and returns of the period, of one partner (its code) or of all ("");
// filter "" every document, the documents' or the returns' prefix, "qk" owing, "yh" with a
// discount.
QString PartyDocumentsSql(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                          const QString& filter);
// The same list, to be read in parts: its order, footer sums and filters at opening.
db::UnitedList PartyDocumentsList(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                                  const QString& filter);
// How the list is read in parts: the key rows from the documents alone, the names by the rows' ids.
db::DeferredRead PartyDocumentsReading(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                                       const QString& filter);
// Opens the list in parts: a busy shop's years of documents show their first rows at once.
void OpenPartyDocuments(db::Query& q, const PartyAccountsSide& side, const QueryFilter& f,
                        const QString& party, const QString& filter);
// Per partner and freight payer, the checked documents of the period that carried freight or
// packing, of one partner (its code) or of all ("").
QString PartyFreightSql(const PartyAccountsSide& side, const QueryFilter& f, const QString& party);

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
