#pragma once

#include <QString>

// A points redemption (kind DH): the operator's unsaved lines under a number, confirmed
// into the header, the member's points, the gifts' cost as a checked expense, the goods
// ledger, the warehouse stock and the month's snapshot, all in one transaction. The back
// office's and the till's redemption windows confirm through here.

// Adds one piece of the gift to the operator's lines of the number (a new line, or one
// more piece on the gift's line).
void AddRedemptionGift(const QString& number, const QString& goods);

// A refusal text, or "" when the lines may be redeemed: the member (card number; ignored
// for an ordinary customer) must hold the points and, without negative stock allowed, the
// warehouse the pieces.
QString CheckRedemption(const QString& number, const QString& card, bool ordinary, const QString& warehouse);

// Checks, then posts. Returns the refusal, or "" when posted.
QString ConfirmRedemption(const QString& number, const QString& card, bool ordinary,
                          const QString& warehouse);
