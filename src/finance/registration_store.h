#pragma once

#include <QString>

struct RegistrationKind;

// What the entry dialogs and the settlement write into jxc_ysyfk_dj. Every operation here
// is one transaction; a number is drawn inside its save.
struct RegistrationValues {
    QString date;     // "yyyy-MM-dd"
    QString party;    // k_ghskh
    QString handler;  // u_sn
    QString account;  // k_fkfs of collections and payments
    QString note;     // already sanitised
    double amount = 0;
    QString linked = {};  // gl_djh2: the settled document
    QString djtxt = {};   // k_djtxt when not the kind's own
};

// Appends a pending registration under a fresh number of its date and logs it; the number.
QString SaveNewRegistration(const RegistrationKind& kind, const RegistrationValues& values);
// Rewrites a pending registration (number, party, kind and link stay); a collection or
// payment linked to a document moves the document's settled amount by the difference.
// False when it is no longer pending.
bool ModifyRegistration(const RegistrationKind& kind, const QString& number, const RegistrationValues& values);
// Deletes a pending registration; a linked one lowers its document's settled amount by its
// own. False when it is checked or gone.
bool DeleteRegistration(const QString& number);
// Posts a pending registration with its kind's posting; false when it is checked already.
bool CheckRegistration(const QString& number);
// Removes the post of a checked registration; false when it is pending.
bool UncheckRegistration(const QString& number);
// True when the registration is checked.
bool RegistrationChecked(const QString& number);

// The settled amount (ls_hkje, th_hkje, j_hkje) of a sale, customer return, purchase
// receipt or purchase return raised by delta (lowered when negative); other numbers are
// left alone.
void AddSettledAmount(const QString& document, double delta);
