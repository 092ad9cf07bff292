#pragma once

#include "documents/doc_window_kind.h"

// The sales documents as kinds of the document-window family.
const DocWindowKind& SaleKind();            // XS: TF_Spxs
// XT: TF_Xsth, goods a customer brings back; its check confirmation TF_Xsth_Check.
const DocWindowKind& CustomerReturnKind();
// The goods issue against open sale lines (CK: TF_Spck), in goods_issue_kind.cpp.
const DocWindowKind& GoodsIssueKind();

// The selling rules the sales kinds share.

// The customers as the partner of a document.
DocParty CustomerParty();
// What every kind sold to a customer sets alike: the customer as partner, the sale prices,
// the paid amount and handler switches, the warehouse binding and the settlement side.
void SetCustomerSelling(DocWindowKind& k);
// The goods' last ten sale lines (of the customer unless ParamActivate is off), dated j_jhrq,
// in the given line columns; the customer's last ten quotes of the goods in the given order.
QString CustomerSaleHistorySql(const QString& columns, const QString& goods, const QString& customer);
QString CustomerQuotesSql(const QString& order, const QString& goods, const QString& customer);
// The save's stock rows, batch sums (the operator's lines of the number) and prepayment.
bool SaleSaveGuard(const SaveGuardContext& c);
// The prepayment question of a header settled on account, for the amount received.
bool SalePrepaymentAllows(qint64 headerId, double received);
// One line of one unit for a scanned barcode, priced for the document's customer.
ScanOutcome ScanSaleLine(DocHost& host, const QString& barcode, bool refuseDuplicate);
// The condition that the goods item (goods: its code's column) is on the customer's checked
// sales, from the warehouse where one is given.
QString CustomerGoodsCondition(const QString& goods, const QString& customer, const QString& warehouse);
// The sales goods picker's list by its warehouse and customer boxes, with the stock row's id
// (kc_id, 0 where there is none).
QString SalePickerGoodsSql(const QString& warehouse, const QString& customer, bool byWarehouse, bool byCustomer);

// The return picker's goods: with ParamXt on, the goods the customer bought from the
// warehouse on checked sales that have a stock row there (kc_sl that row's stock, kc_id its id),
// else every goods item in use (kc_sl its total stock, kc_id 0).
QString ReturnPickerGoodsSql(const QString& warehouse, const QString& customer);
// The return picker's quick pick: one main unit at the customer's price, tax 0, the oldest
// batch with stock (none: today), the average cost of the document date.
void StageReturnQuickPick(const QString& goods, const QString& warehouse, const QString& customer,
                          const QString& date);
