#pragma once

#include <QString>

// Cancelling the check of a posted document ("取消审核"): the document is pending again and
// every effect its post wrote is removed. Each operation tests the kind's cancel right, its
// own guards and the checker rule, asks the confirmation (not while RunMode is "kcpd") and
// the batch question, and only then writes everything in one transaction; it sets
// UncheckResult to "ok" when it cancelled and leaves it as it was otherwise.
void UncheckCgjh(const QString& number);       // purchase receipt CJ
void UncheckCgth(const QString& number);       // purchase return CT
void UncheckSpxs(const QString& number);       // sale XS
void UncheckXsth(const QString& number);       // customer return XT
void UncheckKcdb(const QString& number);       // stock transfer DB
void UncheckKcpd(const QString& number);       // stocktake PD
void UncheckCf(const QString& number);         // goods split CF
void UncheckKb(const QString& number);         // goods bundle KB
void UncheckBs(const QString& number);         // stock loss BS
void UncheckBy(const QString& number);         // stock overflow BY
void UncheckLoanDoc(const QString& number);    // customer loan JH
void UncheckReturnDoc(const QString& number);  // loan return HH: deleted whole

// The cancel of the number's kind (the statistics list, the stocktake's batch cancel);
// false when the kind has none here.
bool UncheckDocument(const QString& number);

// Takes back what a till sale or return gave a member (mode "unXS" or "unXT"), inside the
// cancel's transaction: ApplyPosMember unless a test sets another. With none, a till
// document sold to a member is not cancelled.
using PosMemberReversal = void (*)(const QString& number, const QString& member, const QString& mode);
void SetPosMemberReversal(PosMemberReversal reversal);
