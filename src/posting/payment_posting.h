#pragma once

#include <QString>

// Collections from customers (SK), payments to suppliers (FK), receivable (YS) and payable
// (YF) entries: a registration of
// jxc_ysyfk_dj posted into the party's ledger jxc_ysyfk and the cash and bank journal.

// Why the registration cannot be posted, "" when it can: it is missing, or the customer or
// supplier or the handler it names.
QString RegistrationRefusal(const QString& number);

// Post a registration: its party row, the mark as checked (checker and today), the cash row
// (collections in, payments out), the log row and both running balances, in one transaction.
// They do not test whether it is checked already; a refusal raises PostingRefused.
void CheckSk(const QString& number);
void CheckFk(const QString& number);

// Remove the post of a checked registration: its party and cash rows go, both balances are
// recomputed, the registration is pending again and the log says so. A pending or missing
// registration is left as it is. One transaction; the registration windows ask first.
void UncheckSk(const QString& number);
void UncheckFk(const QString& number);

// Receivable (YS) and payable (YF) entries: the same without a cash row; the party row's
// balance is the balance at its date plus k_yfje.
void CheckYs(const QString& number);
void CheckYf(const QString& number);
// The cancels set UncheckResult to "ok" when they removed a post.
void UncheckYs(const QString& number);
void UncheckYf(const QString& number);
