#pragma once

#include <QDate>
#include <QString>

class QWidget;
struct DocWindowKind;

namespace db {
class Query;
}

// What the goods picker, the line editor and the imports need of the document window they
// work for: the document being entered (entry tab) or the pending document selected on the
// pending tab, and the lists to refresh after they wrote lines. DocumentForm implements it.
// Header values an import brings into the entry tab (a purchase order into a receipt).
// Boxes are chosen by their shown names; a name the box does not offer leaves it alone.
struct EntryHeaderValues {
    QString partyCode;
    QString partyName;
    double due = 0;
    double paid = 0;
    QString note;
    int settleMode = 0;
    QString external;       // the external number box
    QString warehouseName;
    QString handlerName;
    QString accountName;
};

class DocHost {
public:
    virtual ~DocHost() = default;

    virtual const DocWindowKind& Kind() const = 0;
    virtual QWidget* HostWidget() = 0;

    // ---- the entry tab
    // The provisional number shown (label jsn).
    virtual QString EntryNumber() const = 0;
    // Redraws the provisional number when another operator already holds lines under it or
    // another running program holds it (IsDjhUsed on the line table, then GetNewDjh of the
    // entry date), holds it for this run, shows it and returns the number to write under; the
    // operator's own lines under the number shown come along. Callers run it inside the
    // transaction that writes the lines.
    virtual QString ClaimEntryNumber() = 0;
    virtual QDate EntryDate() const = 0;
    // Code of the warehouse chosen (comCk), "" when none.
    virtual QString EntryWarehouse() const = 0;
    // Code of the document's partner.
    virtual QString EntryParty() const = 0;
    // The entry lines (Q_Jhsp): the operator's lines under the number; its current row is
    // the line the operator chose.
    virtual db::Query& EntryLines() = 0;
    // Reopens the entry lines on the number (openGridViewData).
    virtual void OpenEntryLines(const QString& number) = 0;
    // After lines were added or changed: totals, the line buttons, the handler box focused.
    virtual void EntryLinesChanged() = 0;
    // Fills the entry tab's header boxes (partner, amounts, remark, settlement, external
    // number, warehouse, handler, account) and clears invoice, freight and packing.
    virtual void SetEntryHeader(const EntryHeaderValues& values) = 0;

    // ---- the pending tab
    // The pending documents (Q_Shdj); its current row is the selected document.
    virtual db::Query& PendingHeaders() = 0;
    // The selected pending document's lines (Q_Shsp).
    virtual db::Query& PendingLines() = 0;
    // Recomputes the selected pending document's due and paid amounts from its lines
    // (updateCheckShdjYfje) and keeps it selected.
    virtual void UpdatePendingAmounts() = 0;
};

// The document window whose picker, line editor or import dialog is open: a document window
// sets itself before it shows one of them. The dialogs are opened by class name through
// the window registry (the kind names them), so none of them links to another.
DocHost* ActiveDocHost();
void SetActiveDocHost(DocHost* host);
