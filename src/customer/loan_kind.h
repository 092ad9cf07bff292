#pragma once

#include <QString>

struct DocWindowKind;
struct DocParty;
class QWidget;

// The customer loan (JH) as a kind of the document-window family: entry of the loan, its
// pending tab and the query tab of loans and returns; lines carry rent, deposit and account.
const DocWindowKind& LoanKind();

// The customers, as the loan and quotation windows choose them.
DocParty LoanCustomerParty();

// Days a loan of that date has been out at the moment: whole days since its start, plus one.
int LoanDays(const QString& loanDate);

// What the loan query hands to the return and conversion windows: the loan chosen (whole
// loan, RunMode "djb") or the loan line chosen (RunMode "mxb", and the conversion).
struct LoanPick {
    QString number;
    qint64 line = 0;
};
extern LoanPick CurLoanPick;
