#pragma once

#include <QString>

struct QueryFilter;
namespace db {
struct UnitedList;
}

// What tells the two sides of the invoice register (jxc_fpdjb) apart: the suppliers' rows
// (fp_type 'ghs', manual entries CP) and the customers' (fp_type 'kh', manual entries XP).
struct InvoiceParty {
    QString type;         // "ghs", "kh"
    QString table;        // "jxc_ghsxx"
    QString code;         // "ghs_sn"
    QString name;         // "ghs_name"
    QString forbidden;    // "ghs_forbid"
    QString word;         // "供货商", "客户": the log's and the messages' word
    QString entryPrefix;  // "CP", "XP"
};
const InvoiceParty& SupplierInvoiceParty();
const InvoiceParty& CustomerInvoiceParty();

// The invoice register of one side: what partners still have to invoice (suppliers) or be
// invoiced (customers). Only checked rows count in a partner's running balance (fp_ljje).
// Every change here is one transaction that ends with the partner's register recalculated
// from the changed row's date. Rows are named by their id.

// The lists of the register window. party "" for every partner; the key (already passed
// through SafeSqlText) matches the number or the remark. The partner's code and name come
// under the side's own column names.
QString InvoiceWaitingSql(const InvoiceParty& side, const QueryFilter& f,
                          const QString& party);  // unchecked rows
QString InvoiceWaitingSummarySql(const InvoiceParty& side, const QueryFilter& f,
                                 const QString& party);  // 未开票金额 per partner
QString InvoiceStatisticsSql(const InvoiceParty& side, const QueryFilter& f,
                             const QString& party);  // opening rows + checked rows
// The same list, read in portions.
db::UnitedList InvoiceStatisticsList(const InvoiceParty& side, const QueryFilter& f, const QString& party);
QString InvoiceStatisticsSummarySql(const InvoiceParty& side, const QueryFilter& f, const QString& party);

struct InvoiceEntry {
    QString party;
    QString handler;
    double amount = 0;
    QString invoiceNo;
    QString note;
    QString date;  // "yyyy-MM-dd"
};

// A manual invoice entry of the partner: checked at once when documents check on save
// (ParamShdj on), else waiting. Its number is drawn inside the save. Returns its number. The
// log row "增加开票，<word>：…，金额：…".
QString AddInvoiceEntry(const InvoiceParty& side, const InvoiceEntry& e);
// Changes a manual row's handler, amount, invoice number, remark and date. Log "修改开票，…".
void ModifyInvoiceEntry(const InvoiceParty& side, qint64 id, const InvoiceEntry& e);
// Deletes a manual row (any other row is left alone); false when it was not one.
bool DeleteInvoiceEntry(const InvoiceParty& side, qint64 id);
// Checks a waiting row into the register.
void CheckInvoiceRow(const InvoiceParty& side, qint64 id);
// Takes a checked row out of the register; it waits to be checked again.
void ExcludeInvoiceRow(const InvoiceParty& side, qint64 id);
// Registers the invoice against a document's row: its invoiced amount (replacing any before),
// number, remark and invoice date; the register recalculates from the earlier of the row's
// date and the invoice date. Log "发票登记，<word>：…，金额：…".
void RegisterInvoice(const InvoiceParty& side, qint64 id, const InvoiceEntry& e);
// Recalculates the register from the date: of one partner, or of every partner ("").
void RecalcInvoices(const InvoiceParty& side, const QString& party, const QString& date);
// A partner's latest checked balance, "" when it has none.
QString InvoiceLatestBalance(const InvoiceParty& side, const QString& party);
