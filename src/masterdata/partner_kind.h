#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

// What tells a supplier from a customer in the windows they share: the table and its
// column prefix, the ledger kind of the opening entry, captions and messages.
struct PartnerKind {
    bool customer = false;
    QString table;        // jxc_ghsxx
    QString prefix;       // "ghs": ghs_sn, ghs_name …
    QString tag;          // hand-over tag of the dialogs: "ghsgl" ("ghsgl_add", "ghsgl_modi")
    QString noun;         // 供货商
    QString ledgerType;   // k_type of its ledger rows: "ghs"
    QString entryPrefix;  // number prefix of the opening entry: "YF"
    QString openingText;  // k_djtxt of the opening entry: "期初应付款"
    QString openingNote;  // k_note of the opening entry
    QString typeField;    // the list's type column: gt_name, or ktname for customers
    // Windows.
    QString listClass, listCaption, addClass, addCaption, modiClass, modiCaption, searchClass, searchCaption;
    QString openingCaption, amountCaption, defaultCaption, typeCaption, nameCaption, searchNote, forbidNote,
        explanation;
    // Messages.
    QString msgEmpty, msgDupAdd, msgDupModi, msgInUse, msgBuiltIn, msgAskDelete;
    // Conditions ("table where …%1…", %1 the quoted code) of every table whose rows name a
    // partner of this kind: documents, ledgers, registrations, quotations, contracts.
    QStringList references;

    QString col(const QString& suffix) const { return prefix + QLatin1Char('_') + suffix; }
    // The shared list query of the kind: Q_Ghsxx or Q_Khxx.
    db::Query& list() const;
};

const PartnerKind& SupplierKind();
const PartnerKind& CustomerKind();

// The list window's statement: every partner (forbidden ones too), with the warehouse
// binding for a bound operator; customers carry their type's name as ktname.
QString PartnerListSql(const PartnerKind& kind);

// True when any document, ledger row or registration names the partner.
bool PartnerHasBusiness(const PartnerKind& kind, const QString& code);

// k_djtxt of the partner's newest ledger row ("" without one).
QString LastLedgerText(const PartnerKind& kind, const QString& code);

// Writes the opening entry of a new partner: its registration (checked) and its ledger
// row with the amount due, then the running balances (the row is the partner's first, so
// its balance is the amount). Inside the caller's transaction.
void WriteOpeningEntry(const PartnerKind& kind, const QString& code, double amount);

// Sets the amount of the partner's opening entry (registration and ledger row), while
// that entry is still its newest ledger row, and recomputes the balances from it.
void UpdateOpeningEntry(const PartnerKind& kind, const QString& code, double amount);

// Carries a new name into the ledgers that keep the partner's name beside its code.
void RenamePartnerInLedgers(const QString& code, const QString& oldName, const QString& newName);
