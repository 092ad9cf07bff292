#pragma once

#include <QString>

class DataGrid;

// The running ledger's balance (jxc_ysyfk.k_ljje) of one partner ("ghs" or "kh") after its last
// row up to the end of the day (its last row of that day by id); of every partner of the kind
// summed when party is "". Rows stamped with a time of that day count.
double PartyClosingBalance(const QString& type, const QString& party, const QString& date);

// An accounts list's colours: a collected amount (hkje) blue, an owed one (wfje) red, each once
// it rounds to something (binary residues are not owed).
void ColourOwedAndCollected(DataGrid* list);
