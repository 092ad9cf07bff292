#pragma once

#include "documents/doc_window_kind.h"

#include <QString>
#include <QStringList>

// The data side of lines tied to a source kind's open lines (DocWindowKind::tied): what the
// picker lists, what the editor shows, the duplicate test and the copies into the document.
// Statements only; the callers hold the transaction.

// The tables and columns of a tied stock document, named by its prefix ("rk": jxc_rkd and
// jxc_rksp, rk_rq, rk_sl, rk_zsl …) with the partner's code column: its lines hold quantities
// only, are edited by their source line (id2) and show the source number (numberColumn) and
// the delivery date; the barcode entry takes open source lines.
void SetTiedStockColumns(DocWindowKind& kind, const QString& prefix, const QString& party,
                         const QString& numberColumn, const QString& numberCaption);

// The open lines of the checked source documents of the warehouse and partner, of goods in
// use, with the goods' name, pinyin code, model and colour; narrowed to a goods
// class when byClass; without an order.
QString TiedOpenLinesSql(const DocWindowKind& kind, const QString& warehouse, const QString& party,
                         bool byClass = false, const QString& goodsClass = QString());

// One source line by its id2 (goods in use), with its goods' details.
struct TiedSourceLine {
    bool found = false;
    qint64 link = 0;
    QString number;  // the source document
    QString goods, name, size, colour, maker, remark;
    QString unit, barcode, batchDate;
    double ordered = 0, done = 0, cancelled = 0;
    double open() const { return ordered - done - cancelled; }
};
TiedSourceLine ReadTiedSourceLine(const DocWindowKind& kind, qint64 link);

// The refusal of a source line taken twice: staged by the operator under that source, or
// already a line of the document under `number`.
extern const QString kTiedDuplicate;
bool TiedLineTaken(const DocWindowKind& kind, qint64 link, const QString& source, const QString& number);

// Stages a source line for the operator with a quantity in its unit and a delivery date.
void StageTiedLine(const TiedSourceLine& line, double qty, const QString& delivery);

// The staged rows' columns as the kind's line columns, for "insert into <lineTable> (cols)
// select <from> from jxc_tempspxf2" with ?1 the number.
QString TiedStagedColumns(const DocWindowKind& kind);
QString TiedStagedValues(const DocWindowKind& kind);

// The whole-document command: every open line of the source document becomes a line of the
// document under the number with its open rest (the operator's earlier lines under the number
// dropped; other operators' lines stay). Returns the lines written.
int CopyOpenSourceLines(const DocWindowKind& kind, const QString& source, const QString& number);

// ---- the check and its cancel of a tied kind (TiedLineSource's stage fields)

// The refusal of the first line (in line order) that would take its source line past what was
// ordered, done or cancelled; "" when every line fits.
QString TiedOverRefusal(const DocWindowKind& kind, const QString& number);

// The posting of the check inside the check sequence's transaction: the lines tested again
// (PostingRefused), then per line still tied to its source line (same id2 and goods) the
// stock kc_sl, the goods' stock g_kc and the batch moved by the main-unit quantity in the
// kind's direction and the source line's done quantity raised by the line's own; the log row
// and the month row of the document's warehouse and date.
void PostTiedLines(const DocWindowKind& kind, const QString& number);

// checkDj: the over refusal, then the check sequence with the kind's posting. Refusals are
// shown. True when the document was checked now.
bool CheckTiedDocument(const DocWindowKind& kind, const QString& number);

// Why another operator may not cancel the check (the checker rule), or why no one may yet (an
// automatic return carries one of its source lines' link); "" when it may be cancelled.
QString TiedUncheckRefusal(const DocWindowKind& kind, const QString& number);

// "ok", or the refusal when a checked stocktake of the document's warehouse, dated after it,
// counted one of its goods (the document writes no ledger row the usual guard could find).
QString TiedStocktakeLock(const DocWindowKind& kind, const QString& number);

// unCheck: the stocktake guard (its text shown), then in one transaction the reversal of the
// check with the warehouse and date of the document's own header: pending again, its source
// lines open again by what it took. True when it was cancelled.
bool UncheckTiedDocument(const DocWindowKind& kind, const QString& number);

// "全部取消" without questions: documents the checker rule or a return link refuses are passed
// over silently, the rest cancelled one by one; returns how many were cancelled.
int UncheckTiedDocuments(const DocWindowKind& kind, const QStringList& numbers);

// The barcode entry of a tied kind (DocWindowKind::scanLine): one unit of the oldest open source
// line of the barcode in the warehouse (of the partner shown with scanByParty).
ScanOutcome ScanTiedLine(DocHost& host, const QString& barcode, bool refuseDuplicate);

// ---- the automatic return of a source document's rest

// The checked source document's partner, warehouse, handler and account with their names;
// known is false when the partner, handler or warehouse record is missing.
struct TiedSourceHeader {
    bool found = false;
    bool known = false;
    QString party, partyName, warehouse, warehouseName, handler, handlerName, account;
};
TiedSourceHeader ReadTiedSourceHeader(const DocWindowKind& kind, const QString& source);

// Only what is open now is cancelled (the source lines' cancelled quantity raised to what was
// not done); an earlier cancelled rest stays with its own return.
void CancelTiedOpenRest(const DocWindowKind& kind, const QString& source);

// The header row of the checked automatic return of today under the number: the source's
// partner (in partyColumn), warehouse, handler and account, the due amount -total and no
// payment; the return's date goes in dateColumn.
void WriteReturnHeader(const QString& table, const QString& partyColumn, const QString& dateColumn,
                       const TiedSourceHeader& h, const QString& number, const QString& day, double total,
                       const QString& note);

// The money rows of a checked automatic return of today: its cash row of 0, its party ledger
// row and (invoicing on) its invoice row, each of -total, touched for the recalculation.
struct ReturnMoney {
    QString number, note, day;
    QString partyType;  // "ghs" / "kh"
    QString kind;       // "CT" / "XT"
    QString kindText;   // k_djtxt / fp_djtxt
    QString cashText;   // xj_dlx
    double total = 0;
};
class LedgerRecalc;
void WriteReturnMoney(const TiedSourceHeader& h, const ReturnMoney& m, LedgerRecalc& recalc);
