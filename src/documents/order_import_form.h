#pragma once

#include "common/ui/form_base.h"
#include "documents/query_page.h"

#include <QSize>

class QCheckBox;
struct DocWindowKind;

// What an order import dialog of a kind is made of; the rest is the family's.
struct OrderImportSetup {
    QString className;  // "TF_Cgjh_ImportDD"
    QString caption;    // "导入采购订单"
    // The order kind: its header columns fill the entry's boxes, its party the partner.
    const DocWindowKind* orderKind = nullptr;
    QueryPageOptions options;
    // The orders (with their lines as detail); its statement and double click are the dialog's.
    QueryView view;
    QString okName;
    QString exitName;
    QString exitCaption;
    QSize size;
    // The checked orders ("... where ... and a.j_status=1 ", the header aliased "a"), the date
    // column, the condition that hides imported orders, the key's columns and the order.
    QString selectFrom;
    QString dateColumn;
    QString openCondition;
    QString keyColumns;
    QString orderBy;
    // The order number goes to the entry's external number box.
    bool orderIsExternal = false;
    // The insert that copies the order's lines into the entry kind's lines; ?1 the entry
    // number, ?2 the operator, ?3 the order. received: what the line has received (or issued)
    // at once.
    std::function<QString(const DocWindowKind& entry, const QString& received)> linesInsert;
    // The received-at-once quantity column of the order's lines.
    QString orderQty;
};

// A checked order (by default one not yet imported) copied into the document being entered:
// its lines replace the operator's own entry lines, its header values fill the entry's boxes.
// The entry's save marks the order imported.
class OrderImportForm : public FormBase {
    Q_OBJECT
public:
    explicit OrderImportForm(OrderImportSetup setup);

    void FormActivate() override;
    void FormClose() override;

    QueryPage* Page() const { return page_; }
    QCheckBox* chkImported() const { return chkImported_; }

protected:
    void searchOrders();
    void importOrder();

private:
    QString statement() const;

    OrderImportSetup setup_;
    QueryPage* page_;
    QCheckBox* chkImported_;
};
