#pragma once

#include <QString>

// The arithmetic of one document line as the line editor shows it: price, tax rate, tax
// price, discount rate, quantity and total, and how each follows when another changes.
// No widgets: the editor feeds it the operator's events and shows what it holds.

// The settings the arithmetic depends on, read once per opening of the editor.
struct LineSettings {
    int amountDecimals = 2;    // AmountDecimals: unit prices written
    bool roundTotals = false;  // ParamZjews: totals and amounts rounded …
    int totalDecimals = 2;     // … to ParamJews decimals
    bool discountOn = false;   // ParamJhzk: a typed total adjusts the discount rate
};

// The settings of the current login for a kind's price scope ("cj" purchases).
LineSettings CurrentLineSettings(const QString& priceScope);

struct LineValues {
    double price = 0;     // unit price without tax, before discount
    double taxRate = 0;   // percent
    double taxPrice = 0;  // unit price with tax, before discount
    double discount = 1;  // 1 = none, 0.8 = 20 % off
    double qty = 1;
    double total = 0;  // line total with tax, after discount
};

// What the confirmation writes.
struct LineAmounts {
    double qty = 0;
    double price = 0;  // dj: the price rounded to the amount decimals
    double taxRate = 0;
    double taxPrice = 0;  // taxdj: rounded the same way
    double discount = 1;
    double amount = 0;     // je = qty × dj × discount
    double taxAmount = 0;  // taxje = qty × (taxdj − dj) × discount
    double total = 0;      // zje: the total as shown, not recomputed
};

class LineArithmetic {
public:
    explicit LineArithmetic(const LineSettings& settings = {});

    void SetSettings(const LineSettings& settings) { settings_ = settings; }
    const LineSettings& Settings() const { return settings_; }
    const LineValues& Values() const { return v_; }

    // Takes values as they stand (a stored line, the preset of a new one); no rule runs.
    void Load(const LineValues& values);

    // ---- the operator's events
    void QuantityChanged(double qty);
    void DiscountChanged(double discount);
    void TaxRateChanged(double taxRate);
    void PriceChanged(double price);
    // A key released in the tax price box (the box holds taxPrice).
    void TaxPriceKeyReleased(double taxPrice);
    // A key released in the total box (the box holds total).
    void TotalKeyReleased(double total);
    // Another unit chosen, with that unit's preset price.
    void UnitChosen(double price);
    // A row of the goods' purchase history or of the supplier's quotes taken over.
    void HistoryRowTaken(double price, double qty);
    void QuoteRowTaken(double price);

    // ---- the rules
    // total = discount × tax price × quantity, rounded when totals are rounded.
    void ApplyTotalRule();
    // tax price = price × (1 + tax rate / 100), then the total rule.
    void ApplyTaxPriceRule();

    // ---- marks
    // Set while the confirmation adjusts fields: discount and tax rate changes then
    // recompute nothing.
    bool Writing() const { return writing_; }
    // One-shot: the next price change only clears it.
    bool SkipPending() const { return skip_; }
    void ArmSkip() { skip_ = true; }
    void ClearSkip() { skip_ = false; }

    // A quantity of 0 cannot be confirmed.
    bool QuantityMissing() const { return v_.qty == 0; }
    // The confirmation: a line with only a total typed gets its price from it (no discount,
    // no tax), then the amounts to write. Call only with a quantity.
    LineAmounts Confirm();

    // A value as an entry box keeps it: 15 significant digits.
    static double Shown(double value);

private:
    void normalise();

    LineSettings settings_;
    LineValues v_;
    bool writing_ = false;
    bool skip_ = false;
};
