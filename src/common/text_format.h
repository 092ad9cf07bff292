#pragma once

#include <QString>
#include <QStringList>

// ---- sanitisers: what an operator types, made harmless before it stands between quotes

// Names, codes, search keys and the login password: ' ? . % ! $ & , ( ) + - / @ ~ " become
// their full-width forms, ^ and ` are deleted, * and # stay.
QString SafeSqlText(const QString& text);
// Remarks and notes: as SafeSqlText but . ( ) + - / stay.
QString SafeNoteText(const QString& text);
// A search text as the operator typed it and as either sanitiser would have stored it
// (earlier versions stored some typed texts sanitised): a search matches any of them.
QStringList SearchTextForms(const QString& typed);

// ---- display formats
// Patterns in the float-format syntax: "0" digit, "#" optional digit, "," grouping,
// "." decimal point, ";" separates the pattern of negative values (and of zero).

// Renders a value by such a pattern; the number is rounded half away from zero
// (sys::FormatFloat, which the report engine and the grids use as well).
QString FormatFloat(const QString& format, double value);

// The patterns for d decimals (0 to 6); an empty text for any other d, meaning "leave the
// column's format as it is".
QString AmountDisplayFormat(int decimals, bool noCurrencySign);  // "￥,0.00;-￥,0.00"
QString AmountSummaryDisplayFormat(int decimals);                // "#,0.00;-#,0.00"
QString QtyDisplayFormat(int decimals);                          // "#0.00;-#.00", d=0: "#;-#"

// What an amount or quantity entry field gets.
struct EditFormat {
    int decimals = 0;
    int maxLength = 0;      // decimals + 13
    QString displayFormat;  // empty: leave unchanged
};

// The same, from the current decimals (AmountDecimals, QtyDecimals) and ParamCs003; forms
// ask on activation, so a change of settings shows at the next activation.
EditFormat AmountEditFormat();
EditFormat QtyEditFormat();
QString AmountColumnFormat();
QString QtyColumnFormat();
QString AmountSummaryFormat();
QString QtySummaryFormat();
QString FormatAmount(double value);
QString FormatQty(double value);
// An amount as plain text with the amount decimals and grouping, for prints and for figures
// followed by "元": "1,234.50".
QString FormatAmountText(double value);

// A grid column with an amount or quantity format is a currency-edit column of this kind.
inline constexpr const char* kCurrencyColumnKind = "TcxCurrencyEditProperties";

// ---- rounding: add 0.000000001, then round half away from zero to the decimals
double RoundHalfUp(double value, int decimals);
double RoundAmount(double value);  // AmountDecimals
double RoundQty(double value);     // QtyDecimals
// Document totals: rounded to ParamJews decimals when ParamZjews is on, else unchanged.
double RoundTotal(double value);

// ---- amounts in capital money words
// "1234.56" -> "壹仟贰佰叁拾肆元伍角陆分"; "" for a text with other characters than digits
// and one point after an optional "-"; the fraction is cut (not rounded) to fen.
QString MoneyToCapital(const QString& amount);
QString DigitToCapital(const QString& digit);  // "." gives ""
QString PlaceToCapital(int place);             // place 1 is fen

// Today's weekday, "星期日 " … "星期六 " (with a trailing blank).
QString GetWeekdayName();
