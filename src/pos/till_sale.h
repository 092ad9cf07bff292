#pragma once

#include <QString>
#include <QVariant>

#include <exception>

namespace db {
class Query;
}

// The sale being entered at the till is nothing but rows of jxc_lsxssp under the sale's
// number and the cashier's name; every statement here filters by both, so that two tills
// never touch each other's lines. This module holds the rules of those lines: the lookup,
// the scale barcodes, the moment's price, the total, the quantity and price panel, gifts and
// deletes, and the writer that turns them into a posted till document.
// The definitions live by subject: till_sale.cpp (the lines, totals and panel), till_lookup.cpp,
// till_pricing.cpp (settings, scale barcodes, prices), till_numbering.cpp, till_sale_save.cpp
// and till_return_save.cpp (the writer), till_members.cpp and held_sales.cpp.

// The till settings, the one row of jxc_poscs.
struct TillSettings {
    int drawerPort = 0;     // pos_qxjk: 0 none, 1 the receipt printer, 2 "LPT1"
    int displayPort = 0;    // pos_kxjk: 0 none, 1 … 8 "COM1" … "COM8"
    bool drawerOnPay = true;  // pos_dkqx
    int scaleLayout = 0;    // pos_tmlx 0 … 6
    QString weighedPrefix = QStringLiteral("24");  // pos_jzqz
    QString countedPrefix = QStringLiteral("25");  // pos_jsqz
    int amountDecimals = 2;  // pos_jews
    int priceDecimals = 2;   // pos_djws
    int qtyDecimals = 2;     // pos_zlws
};
TillSettings ReadTillSettings();

// The digits as a number with a point before the last `decimals` digits; 0 when empty.
double getSubStr(const QString& digits, int decimals);

// A line read from a scale barcode: quantity, amount and price by the layout.
struct ScaleValues {
    double qty = 0;
    double amount = 0;
    double price = 0;
    double discount = 1;
};
// Layouts 1 … 6 over the key (13 or 18 characters), at price p and discount d.
ScaleValues ScaleLineValues(const QString& key, const TillSettings& s, double price, double discount);

// The sale being entered.
struct TillSale {
    QString number;         // gl_djh
    // The number this window's lines stand under once it wrote one there: lines under any
    // other number are not this window's, whoever's name they carry.
    QString claimed;
    QString cashier;        // a_name
    QString warehouse;      // ck_sn
    QString memberCard;     // the chosen member's card number, "" without
    QString levelDiscount;  // the member's level discount hl_zk as shown, "" without
    TillSettings settings;
};

struct TillPrice {
    double price = 0;
    double discount = 1;
};
// The moment's price of a goods item at the given base price: the member day's discount,
// else the special price in force, the member's level discount, the goods' own rate and
// the per-goods discount of the level.
// Repricing the lines already entered when a member is chosen or removed differs only in
// that the per-goods discount of the level counts when the goods has one (g_dxdz on).
TillPrice MomentPrice(const TillSale& sale, const QString& goods, double basePrice, bool repricing = false);

// The values of a new line; the amounts in the line's unit, the cost per main unit.
struct TillLineValues {
    QString goods, unit, barcode, batch;
    double price = 0, discount = 1, qty = 1, amount = 0, retail = 0, factor = 1, cost = 0;
    QString gift;
};
// Writes one line of the sale, the number checked first, in one transaction; returns its id.
qint64 AddTillLine(TillSale& sale, const TillLineValues& line);

enum class LookupResult { Added, Picker, Absent, NoWarehouse };
// What the cashier typed or scanned, turned into a line (or picker rows). The messages
// are shown here.
LookupResult TillLookup(TillSale& sale, const QString& key, db::Query& picker);
// Adds the picker's current row as a line; returns the new line's id.
qint64 AddPickedLine(TillSale& sale, db::Query& picker);
// A scale barcode's line; 0 when its item is not in stock (the message was shown).
qint64 AddScaleLine(TillSale& sale, const QString& key);

// The number a new sale starts with: one more than any sale saved, held or being entered, so
// that two tills starting at once are told apart by their first line at the latest.
QString NewTillSaleNumber();
// Starts a sale under a freshly drawn number held for this run (numbering.h), giving up the
// sale's number before.
void DrawTillSaleNumber(TillSale& sale);
// Takes a fresh number when the sale's number is not this window's alone (lines it did not
// write, a stored till copy, a held sale, a sale document, or another running program holds
// it); the window's own unposted lines move along. Runs inside the caller's transaction.
// True when the number changed.
bool KeepNumberFree(TillSale& sale);
// The sales the cashier had open when a till of this machine stopped without saving them:
// the cashier's lines alone under a number without a sale, a held sale or a posting, held by
// no program running and by no other program than a till of this machine (lines written
// before numbers were held: those of the last month's numbers held by nobody), newest first.
QStringList LeftOpenTillSales(const QString& cashier);
// Takes one of them up again as the sale being entered, in one transaction; false when it is
// no longer left open.
bool TakeLeftOpenSale(TillSale& sale, const QString& number);

// The sale's total rounded to two decimals as text ("" without lines), after the amount
// rounding of the lines when that is on.
QString TillTotal(const TillSale& sale);
// The quick total shown while the panel opens (the discount line left out).
QString TillQuickTotal(const TillSale& sale);
int TillLineCount(const TillSale& sale);

// The quantity and price panel's save of one line: "" when saved, else the refusal (the line
// unchanged). A permanent price change is written only with the rest.
QString SaveLinePanel(TillSale& sale, qint64 lineId, double price, double qty, bool permanentPrice);
void SetGiftLine(const TillSale& sale, qint64 lineId);
void DeleteTillLine(const TillSale& sale, qint64 lineId);
// Clears the sale: a line that a posting under the sale's number took in stays with that
// document, and the sale goes on under a fresh number.
void DeleteAllTillLines(TillSale& sale);

// Updates the special prices whose period ended before today.
void ClearExpiredSpecialPrices();
// Deletes the held sales of earlier days when only today's are kept (ParamPoshooktoday).
void PurgeHeldSales();

// ---- writing the till document

// A till document's tables and its posting: the sale (XS) here, the return reuses the writer.
struct TillDocumentKind {
    const char* prefix;       // "XS"
    const char* tillHeader;   // jxc_posxsd
    const char* tillLines;    // jxc_posxssp
    const char* docHeader;    // jxc_lsxsd
    const char* docLines;     // jxc_lsxssp
    const char* memberMode;   // ApplyPosMember's mode
    void (*post)(const QString& number);
    bool refund = false;      // a return: the lines of docLines go out negative, money goes back
};
const TillDocumentKind& TillSaleKind();
// The return (XT): the lines prepared in jxc_xsthsp, the customer return document posted.
const TillDocumentKind& TillReturnKind();

struct TillPayment {
    double payable = 0;   // the total cut to the checkout decimals
    double rounding = 0;  // rounding-off given to the customer
    double cash = 0, storedValue = 0, bankCard = 0, voucher = 0, wechat = 0, alipay = 0;
    double change = 0;
    QString note;      // as stored (the balance question's text first when it was confirmed)
    QString salesman;  // u_sn, "" for none
    // A return: the sale taken back, its customer and member codes, who authorised it.
    QString returnedSale, customer, member, authoriser;
};

// The payment's writes in one transaction: the number checked again, the till copy, the
// sale document stored as checked, the member effects, the discount line, the posting and
// the till mark on the ledger rows. Throws (PostingRefused, DbError or a refusal) and
// writes nothing when any step fails. Returns the number the sale was stored under.
QString WriteTillDocument(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p);
// A return writes the till copy with negative lines and amounts, the checked customer return,
// the member effects, the stored-value refund, the posting, the till mark and the mark on the
// sale taken back (refused when that sale was taken back meanwhile).
// The refusal raised when the stored value exceeds the balance read in the transaction.
QString StoredValueShortText();
// The refusals of a sale whose lines a posting under its number took in (so they cannot
// follow it to a fresh number), and of a sale without lines.
QString TillLinesPostedText(const QString& number);
QString TillSaleEmptyText();

// Holding: the lines copied to the till tables marked "gd" and removed, in one transaction.
void HoldTillSale(const TillSale& sale, double total, const QString& salesman);

// The member code of a card number; "" when none.
QString MemberOfCard(const QString& card);

// ---- members at the counter

struct TillMember {
    QString sn, card, name, points, level, levelName, levelDiscount, balance;
};
// The active member whose card, telephone or mobile number is the key as typed (or in its
// stored form) and whose password matches. "" and the member filled, else the refusal.
QString FindTillMember(const QString& key, const QString& password, TillMember& member);
// The member's values by card number; false when the card is unknown.
bool ReadTillMember(const QString& card, TillMember& member);
// Reprices the sale's lines for the member chosen (sale.memberCard, sale.levelDiscount) or
// for a walk-in customer, in one transaction.
void RepriceTillLines(const TillSale& sale);

// ---- held sales

// The refusal when a held sale was recalled or deleted elsewhere meanwhile.
QString HeldSaleGoneText();
// Moves a held sale's lines back under the recalling cashier and removes the held copy, in
// one transaction; "" and the held member's code, else the refusal.
QString RecallHeldSale(const QString& number, const QString& cashier, QString& member);
// Deletes a held sale in one transaction; "" or the refusal.
QString DeleteHeldSale(const QString& number);

// The refusal for a sale that was already taken back.
QString TillSaleReturnedText();

// What the cashier is told when a till step failed in the database (each step writes in one
// transaction, so nothing of it was saved and the step may be tried again): a busy or lost
// database in its own words, anything else without the engine's text.
QString TillFailureText(const std::exception& e);
