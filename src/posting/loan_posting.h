#pragma once

#include <QString>

// Posting of customer loans (JH) and of their returns and conversions into sales (HH),
// which share jxc_khjh / jxc_khjhsp; and the delete of one points-redemption line. Each
// runs in one transaction; a document naming a missing record is refused (PostingRefused).

// Why a loan or return cannot be posted ("" when it can): its header is missing, or the
// customer, handler, warehouse or a line's goods it names.
QString LoanPostingRefusal(const QString& number);

// The JH kind's post: a header already marked checked gets its lines linked (id2), one
// "jh" ledger row per line, stock, batch and month taken down, the ledger walked.
void CheckLoan(const QString& number);

// The loans' returns and conversions made from a loan, "" when none (for the cancel).
QString LoanReturnNumbers(const QString& loanNumber);

// A return saved from the operator's scratch rows (jxc_khjhsptmp), checked at once.
struct LoanReturnInput {
    QString customer;
    QString warehouse;
    QString handler;
    QString date;  // "yyyy-MM-dd"
    QString note;  // trimmed remark
};
// Returns the return's number.
QString SaveLoanReturn(const LoanReturnInput& in);

// One open loan line sold to the customer: a return line "销售" that brings it back and a
// checked sale that takes it out again, in one transaction.
struct LoanSaleInput {
    qint64 loanLine = 0;
    QString date;  // "yyyy-MM-dd"
    QString handler;
    QString batchDate;
    double qty = 0;
    double days = 0;
    double rentPerUnit = 0;
    double rent = 0;  // rent charged (0 waived)
    double price = 0;
    double retail = 0;
    double due = 0;
    double paid = 0;
    int settle = 0;  // 0 by the amount paid, 1 the rest receivable
    QString account;
    QString note = {};  // trimmed remark
};
struct LoanSaleResult {
    QString returnNumber;
    QString saleNumber;
};
LoanSaleResult ConvertLoanToSale(const LoanSaleInput& in);

// Deletes one line of a points redemption: points back to the member, pieces back to stock,
// the header lowered (deleted with no pieces left), the line's ledger row gone with the
// ledger walked, its expense row lowered by the row's cost (deleted at 0), the month row
// refreshed.
void DeleteRedemptionLine(qint64 lineId);
