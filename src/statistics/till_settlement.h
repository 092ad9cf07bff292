#pragma once

#include <QString>

// The till's daily settlement, without widgets. A till document (jxc_posxsd, and the till
// return tables jxc_posthd) is unsettled while its pos_rjid is empty or null; held sales
// (pos_note "gd") are not takings and wait until they are recalled and paid.

// The condition of an unsettled, not held till header under the alias ("a.").
QString UnsettledTillCondition(const QString& alias = {});

// True when a paid till sale or return waits for its settlement.
bool HasUnsettledTillSales();

// Gathers every unsettled till document into the settlement `number` (drawn again when it is
// taken meanwhile) in one transaction: a line per sale day and goods, the header with their
// sums, and the settlement number stamped on the till headers and on their sale and return
// documents. Returns the number used, or "" when nothing was left to settle.
QString SettleTillSales(const QString& number);

// Called between the lines and the header (tests make the header fail).
void SetSettlementStepHook(void (*hook)());
