#pragma once

#include <QString>
#include <memory>
#include <vector>

// The expressions of report texts: what stands between [ and ] in a text object, a group
// condition, and the value of a report variable. Grammar:
//   'text' (quotes doubled inside), 12.5, variable, DataSet."field", <DataSet."field">,
//   Page#, TotalPages#, Line#, Date, Time, + - * /, = <> < > <= >=, and, or, not, ( ),
//   SUM/AVG/MIN/MAX/COUNT(...), IIF(c, a, b), FormatFloat(pattern, v), FormatDateTime(pattern, v),
//   Trim(s), Copy(s, from, count), Length(s), Round(v, decimals).
// Names are compared without regard to case.
namespace report {

struct Value {
    enum class Type { Null, Number, Text };
    Type type = Type::Null;
    double number = 0;
    QString text;  // for numbers read from a data set: their text as stored

    static Value Number(double v, const QString& asText = {});
    static Value Text(const QString& s);
    bool isNumber() const { return type == Type::Number; }
    double toNumber() const;
    QString toText() const;
    bool toBool() const;
};

struct Expr {
    enum class Kind { Literal, Variable, Field, Unary, Binary, Call };
    Kind kind = Kind::Literal;
    Value literal;
    QString name;   // variable or function name, or the data set of a field
    QString field;  // field name
    QString op;     // operator of unary and binary nodes
    std::vector<std::shared_ptr<const Expr>> args;
};
using ExprPtr = std::shared_ptr<const Expr>;

// Parses a whole expression; null and a message when it is not one.
ExprPtr ParseExpression(const QString& text, QString* error = nullptr);

// The data set of the first field the expression refers to, or "".
QString FirstDataSet(const Expr& e);

// What an expression reads from the report being printed.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value variable(const QString& name) = 0;
    virtual Value field(const QString& dataSet, const QString& field) = 0;
    // SUM, AVG, MIN, MAX, COUNT over the rows the calling band covers.
    virtual Value aggregate(const QString& function, const std::vector<ExprPtr>& args) = 0;
};

Value Evaluate(const Expr& e, EvalContext& ctx);

// A text with [expressions]: literal pieces and parsed expressions. A bracketed piece that is
// not an expression stays as written, brackets included.
struct TextTemplate {
    struct Piece {
        QString literal;
        ExprPtr expr;
    };
    std::vector<Piece> pieces;
    bool usesTotalPages = false;

    static TextTemplate Parse(const QString& text);
    bool isConstant() const { return pieces.size() <= 1 && (pieces.empty() || !pieces[0].expr); }
};

}  // namespace report
