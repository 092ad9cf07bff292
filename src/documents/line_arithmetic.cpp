/*
 * Keeps the figures of one line consistent while the operator edits any of them. Each event stores
 * its own value and then runs the rules that depend on it: a price or tax rate change leads to the
 * tax price and on to the total, a quantity or discount change to the total alone. Typing a tax
 * price or a total works backwards to the price or the discount. Confirm turns the held values
 * into the rounded amounts to write.
 */
#include "documents/line_arithmetic.h"

#include "common/login_state.h"
#include "common/text_format.h"

#include <cmath>

LineSettings CurrentLineSettings(const QString& priceScope) {
    LineSettings s;
    s.amountDecimals = AmountDecimals;
    s.roundTotals = StrIsTrue(ParamZjews);
    // An empty setting means 2 decimals; text that is not a number becomes 0 through toInt.
    s.totalDecimals = ParamJews.isEmpty() ? 2 : ParamJews.toInt();
    s.discountOn = StrIsTruePay(ParamJhzk, priceScope);
    return s;
}

LineArithmetic::LineArithmetic(const LineSettings& settings) : settings_(settings) {}

// Removes binary residue, so 0.1 + 0.2 is held as 0.3 and comparisons with 0 or with a shown value
// behave as expected. Infinity and NaN pass through unchanged.
double LineArithmetic::Shown(double value) {
    if (!std::isfinite(value)) return value;
    return QString::number(value, 'g', 15).toDouble();
}

void LineArithmetic::normalise() {
    for (double* x : {&v_.price, &v_.taxRate, &v_.taxPrice, &v_.discount, &v_.qty, &v_.total}) *x = Shown(*x);
}

void LineArithmetic::Load(const LineValues& values) {
    v_ = values;
    normalise();
}

// With discount 0.8, tax price 11.3 and quantity 3 the total is 27.12, or 27 when totals are
// rounded to 0 decimals.
void LineArithmetic::ApplyTotalRule() {
    double t = v_.discount * v_.taxPrice * v_.qty;
    if (settings_.roundTotals) t = RoundHalfUp(t, settings_.totalDecimals);
    v_.total = t;
    normalise();
}

void LineArithmetic::ApplyTaxPriceRule() {
    v_.taxPrice = v_.price * (1 + v_.taxRate / 100);
    normalise();
    ApplyTotalRule();
}

void LineArithmetic::QuantityChanged(double qty) {
    v_.qty = qty;
    ApplyTotalRule();
}

// During Confirm the early return keeps the typed total, which the total rule would overwrite.
void LineArithmetic::DiscountChanged(double discount) {
    v_.discount = discount;
    if (writing_) {
        normalise();
        return;
    }
    ApplyTotalRule();
}

void LineArithmetic::TaxRateChanged(double taxRate) {
    v_.taxRate = taxRate;
    if (writing_) {
        normalise();
        return;
    }
    ApplyTaxPriceRule();
}

// The skip mark is tested before the writing mark and is used up even while Confirm is writing.
void LineArithmetic::PriceChanged(double price) {
    v_.price = price;
    if (skip_) {
        skip_ = false;
        normalise();
        return;
    }
    if (writing_) {
        normalise();
        return;
    }
    ApplyTaxPriceRule();
}

void LineArithmetic::TaxPriceKeyReleased(double taxPrice) {
    // The box being typed in keeps what is typed; the price follows it.
    v_.taxPrice = taxPrice;
    // At a tax rate of 13 a typed 113 gives a price of 100. A rate of 0 or less takes the tax
    // price as the price.
    v_.price = v_.taxRate > 0 ? taxPrice / (1 + v_.taxRate / 100) : taxPrice;
    normalise();
    ApplyTotalRule();
}

void LineArithmetic::TotalKeyReleased(double total) {
    // The total stays as typed: the discount rate or the price is derived from it, and the
    // tax price follows the price. Nothing is left armed for the operator's next price edit.
    v_.total = total;
    const double factor = 1 + v_.taxRate / 100;
    // With discounts on, a total of 90 for 10 pieces at tax price 10 gives discount 0.9. With them
    // off, a total of 226 for 2 pieces at 13 % tax gives price 100. The tests for 0 prevent a
    // division by zero and leave the old value in place.
    if (settings_.discountOn) {
        if (v_.qty != 0 && v_.taxPrice != 0) v_.discount = total / (v_.taxPrice * v_.qty);
    } else if (v_.qty != 0 && factor != 0) {
        v_.price = total / v_.qty / factor;
    }
    v_.taxPrice = v_.price * factor;
    normalise();
}

// The mark armed here is consumed by the very next call, so PriceChanged only stores the price and
// the rule runs exactly once, whatever the writing mark says.
void LineArithmetic::UnitChosen(double price) {
    ArmSkip();
    PriceChanged(price);
    ApplyTaxPriceRule();
}

// The row's price is taken as free of tax, so both prices are equal and the rate is 0. The
// discount already set stays and still enters the total.
void LineArithmetic::HistoryRowTaken(double price, double qty) {
    v_.price = price;
    v_.qty = qty;
    v_.taxRate = 0;
    v_.taxPrice = price;
    normalise();
    ApplyTotalRule();
}

void LineArithmetic::QuoteRowTaken(double price) {
    v_.price = price;
    v_.taxRate = 0;
    v_.taxPrice = price;
    normalise();
    ApplyTotalRule();
}

// A total of 100 for 3 pieces without a price gives price 33.3333333333333, written as 33.33. The
// amount is then 99.99, because it is built from the rounded price, while the total stays 100.
LineAmounts LineArithmetic::Confirm() {
    if (v_.total > 0 && v_.price == 0 && v_.qty != 0) {
        // Only a total was typed: it is the price of the whole quantity, without tax or discount.
        writing_ = true;
        DiscountChanged(1);
        TaxRateChanged(0);
        PriceChanged(v_.total / v_.qty);
        v_.taxPrice = v_.price;
        writing_ = false;
    }
    LineAmounts a;
    a.qty = v_.qty;
    a.price = RoundHalfUp(v_.price, settings_.amountDecimals);
    a.taxPrice = RoundHalfUp(v_.taxPrice, settings_.amountDecimals);
    a.taxRate = v_.taxRate;
    a.discount = v_.discount;
    a.amount = v_.qty * a.price * v_.discount;
    a.taxAmount = v_.qty * (a.taxPrice - a.price) * v_.discount;
    if (settings_.roundTotals) {
        a.amount = RoundHalfUp(a.amount, settings_.totalDecimals);
        a.taxAmount = RoundHalfUp(a.taxAmount, settings_.totalDecimals);
    }
    a.amount = Shown(a.amount);
    a.taxAmount = Shown(a.taxAmount);
    a.total = v_.total;
    return a;
}
