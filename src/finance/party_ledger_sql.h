#pragma once

#include <QString>

struct PartySide;
namespace db {
struct UnitedList;
}

// The statements of the receivable and payable ledger windows.
struct LedgerFilter {
    QString from;              // "yyyy-MM-dd"
    QString to;                // "yyyy-MM-dd"
    QString party;             // "" for every party
    QString handler = "-1";    // u_sn, "-1" for every handler
    QString key;               // sanitised; matched in the number and the note
    bool hideZero = false;     // leave out parties whose closing balance is 0
    bool allParties = false;   // summary: also parties with no row in the period
};

// Per party an opening row (the balance before the period, only for every handler) and the
// period's rows with their running balances, ordered by party, date, opening first, id.
QString LedgerDetailSql(const PartySide& side, const LedgerFilter& f);
// The same list to be read in parts: its order and the opening rows' figures at opening.
db::UnitedList LedgerDetailList(const PartySide& side, const LedgerFilter& f);
// One row per party: qcje (opening), yfje, sfje (the period's due and settled) and wfje, the
// closing balance, which also counts the period's opening amounts (k_qcje).
QString LedgerSummarySql(const PartySide& side, const LedgerFilter& f);
