#pragma once

#include <QString>

// What a till sale or return does to the member it was made for: points earned or taken
// back, spending, visits, the stored value paid from the card, the cash-back of the
// member's discount scheme, and the level that follows the accumulated points.

// Applies (mode "XS" sale, "XT" return) or takes back ("unXS", "unXT", when the check of
// the till document is cancelled) the member effects of one till document, read from its
// jxc_posxsd header and lines, in one transaction. Applying writes the points, the member's
// points after it and the cash-back into the header (pos_bcjf, pos_zjf, pos_jfye); when the
// document earns nothing (no amount left for points) only the visit, the spending and the
// stored value paid from the card are booked, and pos_jfye is left NULL to say so, so that
// taking back undoes exactly that. A till return's card refund is booked by the till; taking
// a return back takes that refund off the card again. Any other mode is refused.
void ApplyPosMember(const QString& number, const QString& member, const QString& mode);

// Recomputes the member's spending remainder hy_ye (the whole accumulated spending modulo
// the amount per point, which may have decimals) when remainders are carried forward.
void RefreshMemberBalance(const QString& member);

// The level whose range of accumulated points holds the total; "100001" when none does.
QString GetMemberLevel(const QString& points);

// The level for the member's accumulated points plus the given points when the member
// upgrades by points; "" when he does not or no level holds the total. Writes nothing.
QString UpdateMemberLevel(const QString& member, int points);

// The next six-digit card number of the column in the table: the largest six-digit numeric
// card number plus one, "100001" when there is none.
QString GetNewMemberNo(const QString& table, const QString& column);
