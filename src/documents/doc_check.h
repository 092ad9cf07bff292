#pragma once

#include <QString>

struct DocWindowKind;

// checkDj: checks one pending header of the kind without asking (the pending tab's "审核全部"
// and the save when documents are checked on save), through the check sequence by the
// header's id. The caller has asked the stocktake guard. A settlement by the amount paid
// books the difference between due and paid as the discount (kinds that book it); kinds
// whose lines are linked at the check get their own id in the link column. True when it
// was checked now; a header already checked under its number posts nothing and only loses
// its pending duplicates.
bool checkDj(const DocWindowKind& kind, qint64 headerId);

// The stocktake guard before a check, with its refusal shown; kinds that move no stock
// (orders) pass it without a question.
bool KindStocktakeAllows(const DocWindowKind& kind, const QString& number, const QString& date);
