#pragma once

#include <QString>

// Cash and bank entries (XJ deposit, XC withdrawal, XZ transfer: rows of jxc_xjyh under one
// number) and expense and income items (FY, SR: rows of jxc_yyfy) checked into the running
// balances of the accounts, and the renaming of an account. Each runs in one transaction.

// The account "not booked to any account" of expense and income items.
inline const QString kNoCashAccount = QStringLiteral("不记入账户");

// Checks every pending row of the number and recomputes each account it touches from the
// row on. Rows already checked are left alone, so checking twice books nothing twice.
void CheckCashEntry(const QString& number);
// Returns every row of the number to pending and recomputes each account it touches.
void UncheckCashEntry(const QString& number);

// Checks a pending item: its rows are marked checked and, unless its account is
// "不记入账户", its cash row ("费用付款" or "收入收款", the department as partner) is written
// and the account recomputed. An item already checked, or one whose handler or department
// no longer exists, is left as it is.
void CheckExpenseItem(const QString& number);
// Returns a checked item to pending and removes the cash row its check wrote (only that
// row: other rows under the same number stay), recomputing the account.
void UncheckExpenseItem(const QString& number);

// True when anything besides its opening row names the account: a journal row, a pending
// expense or income item, or a receipt or payment registration.
bool CashAccountHasBusiness(const QString& account);
// Every stored name of the account follows a rename: the journal, the expense and income
// items, the registrations and the party ledger, and the documents' account columns.
// The account row itself is the caller's.
void RenameCashAccountEverywhere(const QString& oldName, const QString& newName);
