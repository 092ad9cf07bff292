#pragma once

#include "posting/posting_rows.h"

#include <QString>

// Running balances stored on every row: the receivable and payable ledger of parties
// (jxc_ysyfk), the invoice register (jxc_fpdjb) and the cash and bank journal (jxc_xjyh).
// Rows are ordered by date text, then id. A recalculation from a position (date, id)
// starts from the balance of the last row before it and rewrites every row from it on;
// id 0 means the start of the date. Balances are stored unrounded.

// Party ledger, type "kh" (customer: what he owes) or "ghs" (supplier: what is owed to him).
// k_ljje of the party's last row dated on or before the date ("9999-12-31" for the current
// balance), below rowId unless rowId is "0" or empty; "0" when there is none.
QString GetLedgerBalance(const QString& party, const QString& type, const QString& rowId,
                         const QString& date);
// The party's current balance rounded to two decimals by the database, "0" when none.
QString GetLastLedgerBalance(const QString& party, const QString& type);
// Balance of each row: previous + k_qcje + k_yfje - k_sfje (k_yhje is not used); the final
// balance is copied to kh_lwje or ghs_lwje.
void RecalcLedger(const QString& party, const QString& type, const QString& date);
void RecalcLedgerFrom(const QString& party, const QString& type, const QString& date, qint64 id);

// Invoice register, checked rows only (fp_check not 0): previous + fp_qcje + fp_yfje - fp_kpje.
QString GetInvoiceBalance(const QString& party, const QString& type, const QString& rowId,
                          const QString& date);
void RecalcInvoiceLedger(const QString& party, const QString& type, const QString& date);
void RecalcInvoiceLedgerFrom(const QString& party, const QString& type, const QString& date, qint64 id);

// Cash and bank journal, checked rows only (xj_chk "1"): previous + xj_je.
// GetCashBalance is the balance of the account's latest checked row whatever its date.
QString GetCashBalance(const QString& account);
void RecalcCashAccount(const QString& account, const QString& date);
void RecalcCashAccountFrom(const QString& account, const QString& date, qint64 id);

// Appending a row to one of the ledgers above: its balance and those of the rows dated after it
// are written with it (the party's final balance too), in statements that go to the server with
// the next one. The row must count in its ledger (a checked invoice or cash row); its own
// balance column, if given, is replaced.
void AppendPartyRow(const RowValues& values);
void AppendInvoiceRow(const RowValues& values);
void AppendCashRow(const RowValues& values);
