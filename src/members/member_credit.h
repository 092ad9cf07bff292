#pragma once

#include <QString>

#include <optional>

// Stored value put on member cards: the scheme's bonus, the stored-value row (XF), the
// cash journal row, the points a top-up earns and the level they reach. One credit is one
// transaction; the cash balance is recomputed forward from the new row. Windows of both
// programs (the charge window, the top-up, the batch top-up and the member add dialog)
// credit through here.

// A discount scheme (jxc_hyyh): kind hh_zl and coefficient hh_yh1.
struct MemberScheme {
    int kind = -1;  // -1: no such scheme; credits the payment alone
    double coefficient = 1;
};
MemberScheme ReadMemberScheme(const QString& scheme);

// The bonus of a payment: kind 0 the payment times the coefficient less the payment (or
// the actual amount less the payment when the operator set one), kind 2 the gift of the
// recharge rule of exactly that amount, otherwise 0.
double SchemeBonus(const MemberScheme& scheme, double amount, std::optional<double> actual = std::nullopt);

// Points a top-up of the amount earns: only under the rule "储值时积分", the amount per
// point truncated towards zero; 0 when no amount per point is set.
int TopUpPoints(double amount);

struct Tenders {
    double cash = 0;
    double card = 0;
    double wechat = 0;
    double alipay = 0;
    double change = 0;
};

struct CreditRequest {
    QString member;
    double amount = 0;             // A, what the member paid in
    std::optional<double> actual;  // "实际续费" as the operator left it (kind 0)
    Tenders tenders;               // how it was paid
    QString note;                  // remark of the XF row and the cash row
    bool opening = false;          // the deposit of a new member
};

struct CreditResult {
    QString number;  // the XF number
    double bonus = 0;
    int points = 0;  // earned by this credit
    double balance = 0;
    double pointsAfter = 0;
};

// Credits the member in its own transaction (nested in the caller's when there is one).
CreditResult CreditMember(const CreditRequest& request);

// Texts of a top-up SMS for the member as he stands now (after the credit).
QString RechargeSmsText(const QString& member, double amount, int points);

// Moves stored value from one member to another, in one transaction: two XF rows under one
// number, both balances. Returns the XF number. The caller has checked the amount.
QString TransferBalance(const QString& source, const QString& target, double amount);

// A typed member password against the stored one: as typed (trimmed, the import keeps it
// so) or in the form the member editor stores.
bool MemberPasswordMatches(const QString& stored, const QString& typed);
// The member code of another member holding the card number (typed, or as the editor
// stores it); "" when none.
QString CardHolder(const QString& typedCard, const QString& exceptMember = {});
