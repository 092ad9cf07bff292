#pragma once

#include <QString>

// Settling one sale, customer return, purchase receipt or purchase return after it was saved.
struct SettledDocument {
    QString number;
    QString table;   // jxc_lsxsd, jxc_xsthd, jxc_jhd, jxc_thd
    QString key;     // gl_djh or j_sn
    QString column;  // column prefix: "ls_", "th_", "j_"
    bool customer = true;
    bool found = false;
    QString party, partyName, handlerName, account, note;
    double due = 0, paid = 0, discount = 0, settled = 0;

    // What is still owed: due less paid, discount and what was settled since.
    double outstanding() const { return due - paid - discount - settled; }
};

// The document of a number: "XT" a customer return, another customer prefix a sale; for
// suppliers "CT" a purchase return, else a purchase receipt.
SettledDocument ReadSettledDocument(const QString& number, bool customer);

struct SettlementValues {
    QString date;     // "yyyy-MM-dd"
    QString handler;  // u_sn
    QString account;  // the account's name
    QString note;     // sanitised
    double amount = 0;
    bool clearOnly = false;  // only clear the document's debt, no collection or payment
};

// One transaction: unless clearOnly, a pending collection (payment) linked to the document
// (checked at once with ParamShdj); the document's settled amount raised by the amount and
// the settlement's text appended to its note. Returns the collection's number ("" for
// clearOnly).
QString SaveSettlement(const SettledDocument& doc, const SettlementValues& values);
