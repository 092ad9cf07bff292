#pragma once

#include <QString>

struct QueryFilter;

// The purchase invoice register (jxc_fpdjb, fp_type 'ghs'): what suppliers still have to
// invoice. Only checked rows count in a supplier's running balance (fp_ljje). Every change
// here is one transaction that ends with the supplier's register recalculated from the
// changed row's date. Rows are named by their id.

// The lists of the register window. supplier "" for every supplier; the key (already passed
// through SafeSqlText) matches the number or the remark.
QString InvoiceWaitingSql(const QueryFilter& f, const QString& supplier);         // unchecked rows
QString InvoiceWaitingSummarySql(const QueryFilter& f, const QString& supplier);  // 未开票金额 per supplier
QString InvoiceStatisticsSql(const QueryFilter& f, const QString& supplier);  // opening rows + checked rows
QString InvoiceStatisticsSummarySql(const QueryFilter& f, const QString& supplier);

struct InvoiceEntry {
    QString supplier;
    QString handler;
    double amount = 0;
    QString invoiceNo;
    QString note;
    QString date;  // "yyyy-MM-dd"
};

// A manual invoice entry (CP) of the supplier: checked at once when documents check on save
// (ParamShdj on), else waiting. Returns its number. The log row "增加开票，供货商：…，金额：…".
QString AddInvoiceEntry(const InvoiceEntry& e);
// Changes a CP row's handler, amount, invoice number, remark and date. Log "修改开票，…".
void ModifyInvoiceEntry(qint64 id, const InvoiceEntry& e);
// Deletes a CP row (any other row is left alone); false when it was not one.
bool DeleteInvoiceEntry(qint64 id);
// Checks a waiting row into the register.
void CheckInvoiceRow(qint64 id);
// Takes a checked row out of the register; it waits to be checked again.
void ExcludeInvoiceRow(qint64 id);
// Registers the invoice received against a receipt's row: its invoiced amount (replacing any
// before), number, remark and invoice date; the register recalculates from the earlier of the
// row's date and the invoice date. Log "发票登记，供货商：…，金额：…".
void RegisterInvoice(qint64 id, const InvoiceEntry& e);
// Recalculates the register from the date: of one supplier, or of every supplier ("").
void RecalcInvoices(const QString& supplier, const QString& date);
// A supplier's latest checked balance, "" when it has none.
QString InvoiceLatestBalance(const QString& supplier);
