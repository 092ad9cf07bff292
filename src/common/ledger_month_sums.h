#pragma once

// Each month's net purchases and net sales per warehouse, kept in jxc_jxhz by triggers on the
// goods ledger, so that a year of monthly figures need not read a year of ledger rows.
// Every month with purchase or sales rows has a row per warehouse from the moment the table
// and its triggers are made (summed once from the whole ledger); from then on every insert,
// change and delete of a ledger row, by whichever program, moves its month's row.

#include "common/upgrade.h"

#include <QString>

#include <optional>

// Its figures are derived from the ledger, and are made again from it when in doubt.
inline constexpr char kLedgerMonthSumsTable[] = "jxc_jxhz";
// The ledger's triggers that keep it, one per kind of change, on either engine. Every kept sum
// stays at its columns' scale (six decimals), so that what a change adds and what its undoing
// takes away cancel exactly. The names tell the sums kept so: a database whose triggers bear
// other names is summed afresh at the start.
inline constexpr const char* kLedgerMonthSumsTriggers[] = {"jxc_goodslist_yf_i", "jxc_goodslist_yf_u",
                                                           "jxc_goodslist_yf_d"};

// (Re)creates the triggers and sums every month afresh from the ledger, in one transaction.
// Called when the ledger's table or the sums' table is made anew.
void ResetLedgerMonthSums(const StructureProgress& progress = {});
// At start: a database without the table or its triggers (or with the triggers of an older
// release, which kept the sums as reals drifting by a sum's residue) gets them, summed from its
// ledger, in one transaction.
void EnsureLedgerMonthSums(const StructureProgress& progress = {});
// Whether the kept sums follow the ledger (their triggers are in place).
bool LedgerMonthSumsKept();

// The month sums of the months fromMonth..toMonth ("yyyy-MM"), of one warehouse or of all
// (empty): a statement of yf, cgsl, cgje, cgje3, cgtaxje3, xssl, xsje, xslr, xscb, xsje3,
// xstaxje3, each NULL for a month without rows of its kind, as sum() over the ledger gives, at
// the columns' scale (each row's figure and the sum rounded to six decimals).
// From the kept sums while their triggers are in place; from the ledger itself otherwise.
// `warehouses`: when given, the rows are met with the warehouses' rows y by their code under that
// condition on y (" and y.ck_asn like …", or empty for all), each row counted once per warehouse
// row of its code; a row of no warehouse then counts nowhere.
QString LedgerMonthSumsSql(const QString& fromMonth, const QString& toMonth, const QString& warehouse,
                           const std::optional<QString>& warehouses = std::nullopt);

// The sales (xs, xt) of the period start..end (ledger date texts, both ends counted, the end
// a day's last second), of one warehouse or of all (empty): a source of rows lr, cb, zje whose
// sums are the period's sums of gl_lr, gl_zcb and gl_zje. The months the period holds whole
// are read from the kept sums, the days before and after them from the ledger. Empty while the
// kept sums do not follow the ledger.
QString KeptPeriodSalesSql(const QString& start, const QString& end, const QString& warehouse);
