/*
 * Turns expression text into a tree of shared, constant nodes and computes values from it. A
 * recursive descent parser has one method per precedence level, each calling the next tighter one,
 * and reports failure by a null node plus the first message recorded. Evaluation walks the tree
 * and asks an EvalContext for variables, fields and aggregates, so one parsed tree can serve many
 * rows. Text with bracketed expressions is split into literal and parsed pieces on top of the same
 * parser.
 */
#include "platform/report/expression.h"

#include "platform/db/database.h"
#include "platform/db/functions.h"

#include <QVariant>
#include <cmath>

namespace report {

// asText keeps the original spelling for toText(), so a stored "1.50" can print as "1.50". Results
// computed in this file leave it empty and get formatted.
Value Value::Number(double v, const QString& asText) {
    Value r;
    r.type = Type::Number;
    r.number = v;
    r.text = asText;
    return r;
}

Value Value::Text(const QString& s) {
    Value r;
    r.type = Type::Text;
    r.text = s;
    return r;
}

// Text is converted by db::ValOf, and Null counts as 0, so arithmetic needs no separate test for
// missing values.
double Value::toNumber() const {
    switch (type) {
        case Type::Number:
            return number;
        case Type::Text:
            return db::ValOf(text);
        case Type::Null:
            break;
    }
    return 0;
}

QString Value::toText() const {
    if (type == Type::Number) return text.isEmpty() ? db::FormatReal(number) : text;
    return text;
}

// Null has empty text and is therefore false. Text is false when blank, "0" or "False" in any
// case; other text is true, even "0.0", because it is not converted to a number first.
bool Value::toBool() const {
    if (type == Type::Number) return number != 0;
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("0") &&
           t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

namespace {

// Holds the text by reference, so the string must outlive the parser. pos_ moves forward only, and
// there is no backtracking: each choice is made from the characters at pos_.
class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}

    ExprPtr parseAll(QString* error) {
        ExprPtr e = parseOr();
        skipSpace();
        // A valid beginning is not enough: "1 2" parses as 1 and is rejected here for the rest.
        // The result of fail() can be dropped because the error_ test below decides the outcome.
        if (e && pos_ < s_.size()) fail(QStringLiteral("多余的字符"));
        if (!error_.isEmpty()) {
            if (error) *error = error_;
            return nullptr;
        }
        return e;
    }

private:
    void skipSpace() {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }
    // Skips white space first and gives a null QChar at the end of the text, so callers can
    // compare without a bounds check.
    QChar peek() {
        skipSpace();
        return pos_ < s_.size() ? s_[pos_] : QChar();
    }
    bool eat(QChar c) {
        if (peek() == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool eatWord(const char* word) {
        skipSpace();
        const QLatin1String w(word);
        if (QStringView(s_).mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const int end = pos_ + static_cast<int>(w.size());
        // The word must end here, otherwise "order" would be read as the operator "or" followed by
        // "der". pos_ has not moved past the word yet, so the caller can try something else.
        if (end < s_.size() && isIdentChar(s_[end])) return false;
        pos_ = end;
        return true;
    }
    ExprPtr fail(const QString& msg) {
        // The first message wins, since it is the one nearest to the cause.
        if (error_.isEmpty()) error_ = msg;
        return nullptr;
    }
    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentChar(QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
    }

    static ExprPtr binary(const QString& op, ExprPtr l, ExprPtr r) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Kind::Binary;
        e->op = op;
        e->args = {std::move(l), std::move(r)};
        return e;
    }

    // The right operand may come back null and still be put into a binary node. The error_ test on
    // return discards such a node, so a tree with a null operand does not get out; parseAnd()
    // relies on the same test.
    ExprPtr parseOr() {
        ExprPtr l = parseAnd();
        while (l && eatWord("or")) l = binary(QStringLiteral("or"), l, parseAnd());
        return error_.isEmpty() ? l : nullptr;
    }
    ExprPtr parseAnd() {
        ExprPtr l = parseNot();
        while (l && eatWord("and")) l = binary(QStringLiteral("and"), l, parseNot());
        return error_.isEmpty() ? l : nullptr;
    }
    // Stands above comparison, so "not a = b" negates the whole comparison. Recursion allows "not
    // not a".
    ExprPtr parseNot() {
        if (eatWord("not")) {
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Kind::Unary;
            e->op = QStringLiteral("not");
            ExprPtr inner = parseNot();
            if (!inner) return nullptr;
            e->args = {inner};
            return e;
        }
        return parseCompare();
    }
    // Takes at most one comparison: in "a = b = c" the second "=" is left over and parseAll()
    // rejects it.
    ExprPtr parseCompare() {
        ExprPtr l = parseAdditive();
        if (!l) return nullptr;
        skipSpace();
        // The two-character operators come first, or "<=" would match as "<" and leave "=" where
        // an operand is expected.
        static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (QStringView(s_).mid(pos_, o.size()) == o) {
                pos_ += static_cast<int>(o.size());
                ExprPtr r = parseAdditive();
                if (!r) return nullptr;
                return binary(o, l, r);
            }
        }
        return l;
    }
    // Left-associative levels: + - over * / over unary.
    ExprPtr parseAdditive() { return parseLevel(QStringLiteral("+-"), &Parser::parseTerm); }
    ExprPtr parseTerm() { return parseLevel(QStringLiteral("*/"), &Parser::parseUnary); }
    // The loop folds each new operand into the left side, so 10 - 4 - 3 becomes (10 - 4) - 3 = 3
    // and not 9.
    ExprPtr parseLevel(const QString& ops, ExprPtr (Parser::*next)()) {
        ExprPtr l = (this->*next)();
        while (l) {
            const QChar c = peek();
            if (c.isNull() || !ops.contains(c)) break;
            ++pos_;
            ExprPtr r = (this->*next)();
            if (!r) return nullptr;
            l = binary(QString(c), l, r);
        }
        return l;
    }
    // A minus binds tighter than * and /, and may repeat. A leading plus is dropped without a
    // node, but only a primary may follow it, so "+-2" is an error while "-+2" is accepted.
    ExprPtr parseUnary() {
        if (eat(QLatin1Char('-'))) {
            ExprPtr inner = parseUnary();
            if (!inner) return nullptr;
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Kind::Unary;
            e->op = QStringLiteral("-");
            e->args = {inner};
            return e;
        }
        eat(QLatin1Char('+'));
        return parsePrimary();
    }
    ExprPtr parsePrimary() {
        const QChar c = peek();
        if (c.isNull()) return fail(QStringLiteral("表达式不完整"));
        if (c == QLatin1Char('(')) {
            ++pos_;
            ExprPtr e = parseOr();
            if (!e) return nullptr;
            if (!eat(QLatin1Char(')'))) return fail(QStringLiteral("缺少右括号"));
            return e;
        }
        // At the start of an operand "<" opens a bracketed reference; after an operand
        // parseCompare() has it as an operator. Only a primary is read inside, so the closing ">"
        // is not mistaken for a comparison, as in <A."x"> > 5.
        if (c == QLatin1Char('<')) {
            ++pos_;
            ExprPtr e = parsePrimary();
            if (!e) return nullptr;
            if (!eat(QLatin1Char('>'))) return fail(QStringLiteral("缺少 >"));
            return e;
        }
        if (c == QLatin1Char('\'')) return parseString();
        if (c.isDigit() || c == QLatin1Char('.')) return parseNumber();
        if (isIdentStart(c)) return parseName();
        return fail(QStringLiteral("无法识别的字符 %1").arg(c));
    }
    ExprPtr parseString() {
        ++pos_;
        QString out;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_++];
            if (c == QLatin1Char('\'')) {
                // Two quotes in a row stand for one: 'it''s' gives it's. A single quote ends the
                // text.
                if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'')) {
                    out += c;
                    ++pos_;
                    continue;
                }
                auto e = std::make_shared<Expr>();
                e->literal = Value::Text(out);
                return e;
            }
            out += c;
        }
        return fail(QStringLiteral("文字缺少结束的引号"));
    }
    ExprPtr parseNumber() {
        const int start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.'))) ++pos_;
        bool ok = false;
        const double v = QStringView(s_).mid(start, pos_ - start).toDouble(&ok);
        if (!ok) return fail(QStringLiteral("数字格式错误"));
        auto e = std::make_shared<Expr>();
        e->literal = Value::Number(v);
        return e;
    }
    QString readIdent() {
        skipSpace();
        const int start = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
        return s_.mid(start, pos_ - start);
    }
    // What follows the name decides the node: a dot makes it a field, a parenthesis a call,
    // anything else a variable. The dot must touch the name, whereas white space may precede the
    // parenthesis.
    ExprPtr parseName() {
        const QString name = readIdent();
        auto e = std::make_shared<Expr>();
        e->name = name;
        // DataSet."field" or DataSet.field
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.')) {
            ++pos_;
            e->kind = Expr::Kind::Field;
            if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"')) {
                // A quoted field name runs to the next double quote and may hold spaces or other
                // signs that readIdent() would stop at. There is no escape for a quote inside it.
                const int close = s_.indexOf(QLatin1Char('"'), pos_ + 1);
                if (close < 0) return fail(QStringLiteral("字段名缺少结束的引号"));
                e->field = s_.mid(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else {
                e->field = readIdent();
            }
            if (e->field.isEmpty()) return fail(QStringLiteral("缺少字段名"));
            return e;
        }
        if (peek() == QLatin1Char('(')) {
            ++pos_;
            e->kind = Expr::Kind::Call;
            if (!eat(QLatin1Char(')'))) {
                for (;;) {
                    ExprPtr a = parseOr();
                    if (!a) return nullptr;
                    e->args.push_back(a);
                    if (eat(QLatin1Char(')'))) break;
                    if (!eat(QLatin1Char(','))) return fail(QStringLiteral("函数参数之间缺少逗号"));
                }
            }
            return e;
        }
        e->kind = Expr::Kind::Variable;
        return e;
    }

    const QString& s_;
    int pos_ = 0;
    QString error_;
};

bool isAggregate(const QString& name) {
    static const char* const names[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Searches operands and call arguments too, so a variable nested in IIF(...) is found.
bool usesVariable(const Expr& e, const QString& name) {
    if (e.kind == Expr::Kind::Variable && e.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    for (const ExprPtr& a : e.args)
        if (a && usesVariable(*a, name)) return true;
    return false;
}

// Truth values are the numbers 1 and 0, so a comparison can be used in arithmetic or printed.
Value boolValue(bool b) {
    return Value::Number(b ? 1 : 0);
}

// Arguments are evaluated only when arg() is called; a missing one is Null and reads as 0 or empty
// text. An unknown function also gives Null instead of an error.
Value callFunction(const Expr& e, EvalContext& ctx) {
    const QString& f = e.name;
    auto arg = [&](int i) {
        return i < static_cast<int>(e.args.size()) ? Evaluate(*e.args[i], ctx) : Value();
    };
    auto is = [&](const char* n) { return f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // The arguments go over as expressions, not values, so the context can evaluate them for each
    // row it covers.
    if (isAggregate(f)) return ctx.aggregate(f.toUpper(), e.args);
    // Only the chosen branch is evaluated.
    if (is("IIF")) return arg(0).toBool() ? arg(1) : arg(2);
    if (is("FormatFloat")) return Value::Text(db::FormatValue(arg(1).toNumber(), arg(0).toText()));
    if (is("FormatDateTime")) return Value::Text(db::FormatValue(arg(1).toText(), arg(0).toText()));
    if (is("Trim")) return Value::Text(arg(0).toText().trimmed());
    if (is("Length")) return Value::Number(arg(0).toText().size());
    if (is("Copy")) {
        // Positions count from 1 here and from 0 in mid(): Copy('abcdef', 2, 3) becomes mid(1, 3),
        // "bcd". A start below 1 is taken as 1.
        const int from = static_cast<int>(arg(1).toNumber());
        return Value::Text(arg(0).toText().mid(std::max(0, from - 1), static_cast<int>(arg(2).toNumber())));
    }
    if (is("Round")) {
        const double scale = std::pow(10.0, static_cast<int>(arg(1).toNumber()));
        const double v = arg(0).toNumber();
        // The small nudge away from zero makes up for binary fractions. For Round(1.005, 2), v *
        // scale is about 100.49999999999999 and would round to 100; with the nudge it gives 101,
        // hence 1.01.
        return Value::Number(std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale);
    }
    return Value();
}

}  // namespace

// Blank text counts as an error. On success *error is left untouched, so callers should test the
// returned pointer and not the message.
ExprPtr ParseExpression(const QString& text, QString* error) {
    if (text.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("表达式为空");
        return nullptr;
    }
    return Parser(text).parseAll(error);
}

// Depth first and left to right: A."x" + B."y" gives "A". Fields inside aggregate arguments count
// as well.
QString FirstDataSet(const Expr& e) {
    if (e.kind == Expr::Kind::Field) return e.name;
    for (const ExprPtr& a : e.args)
        if (a) {
            const QString ds = FirstDataSet(*a);
            if (!ds.isEmpty()) return ds;
        }
    return {};
}

// Needs a tree as the parser builds it, with one operand for unary nodes and two for binary ones,
// because they are dereferenced unchecked.
Value Evaluate(const Expr& e, EvalContext& ctx) {
    switch (e.kind) {
        case Expr::Kind::Literal:
            return e.literal;
        case Expr::Kind::Variable:
            return ctx.variable(e.name);
        case Expr::Kind::Field:
            return ctx.field(e.name, e.field);
        case Expr::Kind::Call:
            return callFunction(e, ctx);
        case Expr::Kind::Unary: {
            const Value v = Evaluate(*e.args[0], ctx);
            if (e.op == QLatin1String("not")) return boolValue(!v.toBool());
            return Value::Number(-v.toNumber());
        }
        case Expr::Kind::Binary:
            break;
    }
    const QString& op = e.op;
    // "and" and "or" are handled before the operands are evaluated below, so the right side is
    // skipped when the left one settles the result.
    if (op == QLatin1String("and"))
        return boolValue(Evaluate(*e.args[0], ctx).toBool() && Evaluate(*e.args[1], ctx).toBool());
    if (op == QLatin1String("or"))
        return boolValue(Evaluate(*e.args[0], ctx).toBool() || Evaluate(*e.args[1], ctx).toBool());
    const Value l = Evaluate(*e.args[0], ctx);
    const Value r = Evaluate(*e.args[1], ctx);
    const QChar c = op[0];
    if (op.size() == 1 && QStringLiteral("+-*/").contains(c)) {
        // Plus adds only when both sides are numbers; otherwise it joins texts, so '1' + '2' gives
        // "12". The other operators convert text to numbers.
        if (c == QLatin1Char('+') && !(l.isNumber() && r.isNumber()))
            return Value::Text(l.toText() + r.toText());
        const double a = l.toNumber();
        const double b = r.toNumber();
        if (c == QLatin1Char('+')) return Value::Number(a + b);
        if (c == QLatin1Char('-')) return Value::Number(a - b);
        if (c == QLatin1Char('*')) return Value::Number(a * b);
        return Value::Number(b == 0 ? 0 : a / b);  // a zero divisor prints 0 rather than "inf"
    }
    int cmp;
    // Numeric order needs numbers on both sides. Otherwise the texts are compared with regard to
    // case, so '10' < '9' is true.
    if (l.isNumber() && r.isNumber())
        cmp = l.number < r.number ? -1 : l.number > r.number ? 1 : 0;
    else
        cmp = l.toText().compare(r.toText());
    if (op == QLatin1String("=")) return boolValue(cmp == 0);
    if (op == QLatin1String("<>")) return boolValue(cmp != 0);
    if (op == QLatin1String("<")) return boolValue(cmp < 0);
    if (op == QLatin1String(">")) return boolValue(cmp > 0);
    if (op == QLatin1String("<=")) return boolValue(cmp <= 0);
    return boolValue(cmp >= 0);
}

// "Page [Page#] of [TotalPages#]" gives four pieces: "Page ", an expression, " of ", an
// expression, and sets usesTotalPages. Empty text gives no pieces.
TextTemplate TextTemplate::Parse(const QString& text) {
    TextTemplate t;
    QString literal;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quotes.
        int depth = 0;
        int j = i;
        // While a quote is open, brackets do not count, so a ']' inside quoted text does not end
        // the expression. A doubled quote closes and reopens at once, which leaves the state
        // right.
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        // Without a matching bracket the whole rest stays literal, including complete brackets
        // further on.
        if (j >= n) {
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        ExprPtr e = ParseExpression(inner);
        if (!e) {
            // Goes into the pending literal rather than a piece of its own, so text without any
            // valid expression stays one piece and isConstant() holds.
            literal += text.mid(i, j - i + 1);
        } else {
            if (!literal.isEmpty()) t.pieces.push_back({literal, nullptr});
            literal.clear();
            t.pieces.push_back({QString(), e});
            if (usesVariable(*e, QStringLiteral("TotalPages#"))) t.usesTotalPages = true;
        }
        i = j + 1;
    }
    if (!literal.isEmpty()) t.pieces.push_back({literal, nullptr});
    return t;
}

}  // namespace report
