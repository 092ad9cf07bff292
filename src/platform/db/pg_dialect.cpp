/*
 * Turns one SQL statement written for the embedded engine into the text PostgreSQL accepts, and
 * reports the facts a caller needs to bind and document it. The text is cut into tokens, some
 * tokens are edited in place, and a recursive emitter then prints ranges of them, replacing
 * functions, operators and column types on the way. Parameter numbers, repeated parameters,
 * sub-select aliases and declared column types build up in the rewriter as a side effect of
 * printing, so they can be read only after run(). Type mapping for columns stands apart from the
 * token work, so that table definitions and sort terms share one notion of which columns hold
 * dates.
 */
#include "platform/db/pg_dialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace db {

namespace {

// The text is already normalised per kind: Str keeps its quotes, Ident is lower case in double
// quotes, Param holds the bare number or nothing for a plain "?", and Space is a single blank.
// Later edits may leave a Space or Word with empty text, which prints as nothing.
struct Tok {
    enum Kind { Space, Str, Ident, Word, Num, Param, Punct };
    Kind kind;
    QString text;
};

// Digits count too, so tokenize has to test for a number before it tests for a word, or 12 would
// come out as a Word.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The branches are tried in order and each one moves i forward, so the loop ends on any input.
// Text that fits no branch comes out as one-character Punct tokens and is printed back unchanged.
std::vector<Tok> tokenize(const QString& s) {
    std::vector<Tok> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace()) ++j;
            out.push_back({Tok::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            int j = i;
            while (j < n && s[j] != QLatin1Char('\n')) ++j;
            // A line comment has to go: newlines turn into blanks here, so a comment carried over
            // would swallow the rest of the statement. The blank left in its place keeps the words
            // on both sides apart.
            out.push_back({Tok::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    // A doubled quote is a quote inside the literal, so 'it''s' stays one token
                    // and the scan goes on behind the pair.
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For a literal without its closing quote j equals n; the min keeps the token within
            // the text, and i then lands past n and ends the loop.
            out.push_back({Tok::Str, s.mid(i, std::min(j + 1, n) - i)});
            i = j + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // The three quoting styles differ only in the closing character, and they all come out
            // as a double-quoted name: [State] and `State` both give "state".
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n && s[j] != close) ++j;
            // Names fold to lower case on the server, as the embedded engine ignores their case.
            QString name = s.mid(i + 1, j - i - 1).toLower();
            // A double quote within a bracketed name is doubled, as the name now stands in double
            // quotes: [a"b] gives "a""b".
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out.push_back({Tok::Ident, QLatin1Char('"') + name + QLatin1Char('"')});
            i = j + 1;
        } else if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && s[j].isDigit()) ++j;
            // "?3" is kept as 3 and a plain "?" as an empty text; the plain one gets its number
            // only when it is printed.
            out.push_back({Tok::Param, s.mid(i + 1, j - i - 1)});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
            // The exponent is taken only when a digit or a sign follows the e: 1.5e-3 is one
            // number, while 12e gives the number 12 and the word e.
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E')) && j + 1 < n &&
                (s[j + 1].isDigit() || s[j + 1] == QLatin1Char('-') || s[j + 1] == QLatin1Char('+'))) {
                j += 2;
                while (j < n && s[j].isDigit()) ++j;
            }
            out.push_back({Tok::Num, s.mid(i, j - i)});
            i = j;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(s[j])) ++j;
            out.push_back({Tok::Word, s.mid(i, j - i)});
            i = j;
        } else {
            // Two-character operators stay together.
            static const QStringList two = {QStringLiteral("||"), QStringLiteral("<>"), QStringLiteral("<="),
                                            QStringLiteral(">="), QStringLiteral("!="), QStringLiteral("=="),
                                            QStringLiteral("::")};
            // At the last character mid() returns a single character, which matches no pair and
            // falls through to the one-character case.
            const QString pair = s.mid(i, 2);
            if (two.contains(pair)) {
                // The pairs must be single tokens because later steps look for "||", "<>" or "<="
                // as one operator. "==" becomes "=" here, so nothing after the tokenizer has to
                // know the second spelling.
                out.push_back({Tok::Punct, pair == QLatin1String("==") ? QStringLiteral("=") : pair});
                i += 2;
            } else {
                out.push_back({Tok::Punct, QString(c)});
                ++i;
            }
        }
    }
    return out;
}

// Only unquoted words can be keywords. A column written [left] or "left" is an Ident and never
// matches, which keeps quoted names out of all the rewrites below.
bool isWord(const Tok& t, const char* w) {
    return t.kind == Tok::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Tok& t, const char* p) { return t.kind == Tok::Punct && t.text == QLatin1String(p); }

// The dialect functions live under their own names on the server: several of their names
// are the server's own functions or types with other meanings (format, left, date, int).
const QSet<QString>& dialectFunctions() {
    // The names are in lower case because the emitter looks up the lowered word. A match followed
    // by "(" gets the prefix: left(a,2) prints as jxc_left(a,2).
    static const QSet<QString> s = {
        QStringLiteral("left"),    QStringLiteral("right"),    QStringLiteral("mid"),
        QStringLiteral("len"),     QStringLiteral("val"),
        QStringLiteral("isnumeric"), QStringLiteral("cstr"),   QStringLiteral("cdbl"),
        QStringLiteral("clng"),    QStringLiteral("cint"),     QStringLiteral("int"),
        QStringLiteral("ucase"),   QStringLiteral("lcase"),    QStringLiteral("format"),
        QStringLiteral("datediff"), QStringLiteral("dateadd"), QStringLiteral("year"),
        QStringLiteral("month"),   QStringLiteral("day"),      QStringLiteral("now"),
        QStringLiteral("date"),    QStringLiteral("round"),    QStringLiteral("typeof"),
    };
    return s;
}

// Words that cannot be an alias or a column where they stand. They tell whether a sub-select is
// followed by its alias, stop the backward search for ORDER BY, and keep keywords from being taken
// for columns. "as" is absent because it introduces an alias.
const QSet<QString>& clauseWords() {
    static const QSet<QString> s = {
        QStringLiteral("where"), QStringLiteral("group"),  QStringLiteral("order"),  QStringLiteral("limit"),
        QStringLiteral("union"), QStringLiteral("join"),   QStringLiteral("left"),   QStringLiteral("right"),
        QStringLiteral("inner"), QStringLiteral("outer"),  QStringLiteral("cross"),  QStringLiteral("on"),
        QStringLiteral("having"), QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("full"),
        QStringLiteral("natural"), QStringLiteral("offset"),
    };
    return s;
}

// Holds one statement and serves one run: run() overwrites tokens and moves the counters, so a
// second call would start from changed tokens and go on numbering from the first.
class Rewriter {
public:
    Rewriter(const QString& sql, const std::function<QStringList(const QString&)>& columnsOf)
        : t_(tokenize(sql)), columnsOf_(columnsOf) {}

    QString run() {
        // This comes before any printing, because it replaces tokens in place and the emitter must
        // see the final ones.
        filterOnlyConditions();
        // Statement kind, for the DDL type mapping.
        const int a = next(-1), b = next(a), c = next(b);
        const bool createTable = a >= 0 && b >= 0 && isWord(t_[a], "create") &&
                                 (isWord(t_[b], "table") || (isWord(t_[b], "temp") || isWord(t_[b], "temporary")));
        if (createTable) {
            // create table T ( defs )  versus  create table T as select ...
            int p = c;
            // Whichever comes first decides: a "(" opens column definitions, while an "as" means
            // the columns come from a select, which is then printed like an ordinary statement.
            while (p >= 0 && !(t_[p].kind == Tok::Punct && t_[p].text == QLatin1String("(")) && !isWord(t_[p], "as"))
                p = next(p);
            if (p >= 0 && isPunct(t_[p], "(")) {
                // Taking the token just before the "(" finds the table name whatever stands in
                // front of it, such as "temp" or "if not exists".
                table_ = prev(p);
                return emitRange(0, p) + QLatin1Char('(') + tableDefs(p);
            }
        }
        if (a >= 0 && b >= 0 && isWord(t_[a], "alter") && isWord(t_[b], "table")) {
            // alter table T add [column] name type ...
            int p = c;
            while (p >= 0 && !isWord(t_[p], "add")) p = next(p);
            if (p >= 0) {
                int q = next(p);
                if (q >= 0 && isWord(t_[q], "column")) q = next(q);
                if (q >= 0) {
                    // The table is the token right after "table"; q is the new column's name, with
                    // the optional word "column" skipped. Everything from q to the end goes
                    // through columnDef, so an added column gets the same type mapping as one in a
                    // create table.
                    table_ = c;
                    return emitRange(0, q) + columnDef(q, static_cast<int>(t_.size()));
                }
            }
        }
        bool orIgnore = false;
        if (a >= 0 && b >= 0 && c >= 0 && isWord(t_[a], "insert") && isWord(t_[b], "or") &&
            isWord(t_[c], "ignore")) {
            // The words are emptied and not removed, so token indices already taken stay valid; an
            // empty word prints nothing.
            t_[b].text.clear();
            t_[c].text.clear();
            orIgnore = true;
        }
        // insert or replace: the only key of the tables is id, so a row with a taken id replaces
        // the one there; without id in the column list nothing can collide.
        QString onConflict;
        if (a >= 0 && b >= 0 && c >= 0 &&
            ((isWord(t_[a], "insert") && isWord(t_[b], "or") && isWord(t_[c], "replace")) || isWord(t_[a], "replace"))) {
            // Both spellings are brought to a plain insert first. In "replace into T" the word
            // "into" is the second token, in "insert or replace into T" the fourth.
            const int into = isWord(t_[a], "replace") ? b : next(c);
            if (isWord(t_[a], "replace")) {
                t_[a].text = QStringLiteral("insert");
            } else {
                t_[b].text.clear();
                t_[c].text.clear();
            }
            // Two tokens after "into" comes the column list, if there is one. The conflict clause
            // is built from the names in it, so without a "(" at this place the statement remains
            // a plain insert.
            const int open = into >= 0 ? next(next(into)) : -1;
            if (open >= 0 && isPunct(t_[open], "(")) {
                QStringList set;
                bool hasId = false;
                // Each named column other than id takes the value of the rejected row: for (id, a)
                // the set becomes a=excluded.a. The id itself is the conflict key and is not
                // assigned.
                for (const auto& [from, to] : arguments(open, closing(open))) {
                    const QString name = emitRange(from, to).trimmed();
                    const QString bare = QString(name).remove(QLatin1Char('"')).toLower();
                    if (bare == QLatin1String("id"))
                        hasId = true;
                    else
                        set << name + QStringLiteral("=excluded.") + name;
                }
                if (hasId) {
                    // The replaced row keeps nothing of the old one: the columns not named go back to
                    // their default (NULL).
                    if (columnsOf_) {
                        const QString table = emitRange(next(into), next(into) + 1).remove(QLatin1Char('"'));
                        QStringList named;
                        // Entries in set have the shape name=excluded.name, so the part before the
                        // first "=" is the column. It is unquoted and lowered because the names
                        // from columnsOf_ are compared in lower case.
                        for (const QString& x : set) named << x.section(QLatin1Char('='), 0, 0).remove(QLatin1Char('"')).toLower();
                        for (const QString& col : columnsOf_(table)) {
                            const QString lc = col.toLower();
                            if (lc != QLatin1String("id") && !named.contains(lc))
                                set << QLatin1Char('"') + lc + QStringLiteral("\"=default");
                        }
                    }
                    // An example: "insert or replace into T(id,a) values(1,2)" on a table with id,
                    // a and b ends in: on conflict (id) do update set a=excluded.a,"b"=default.
                    // With id alone and no other column known there is nothing to assign, and an
                    // empty set list would be a syntax error.
                    onConflict = set.isEmpty() ? QStringLiteral(" on conflict (id) do nothing")
                                               : QStringLiteral(" on conflict (id) do update set ") + set.join(QLatin1Char(','));
                }
            }
        }
        // The conflict clauses are added after the whole statement is printed, because the server
        // expects them behind the values or the select.
        QString out = emitRange(0, static_cast<int>(t_.size()));
        if (orIgnore) out += QStringLiteral(" on conflict do nothing");
        return out + onConflict;
    }

    // The declared type of each column a create or alter table names, kept as the column's
    // comment: the server's types are fewer, the catalogue reports the types as declared.
    QStringList declarations() {
        // Needs run() first, which sets table_ and fills declared_. For any statement other than a
        // create table with definitions or an alter table adding a column, the list is empty.
        QStringList out;
        if (table_ < 0) return out;
        const QString table = emitRange(table_, table_ + 1);
        // The three values go into one arg() call, which substitutes in a single pass, so a "%1"
        // inside a declared type is not taken for a placeholder.
        for (const auto& [column, type] : declared_)
            out << QStringLiteral("comment on column %1.%2 is %3")
                       .arg(table, column, QLatin1Char('\'') + QString(type).replace(QLatin1Char('\''), QLatin1String("''")) +
                                               QLatin1Char('\''));
        return out;
    }

    // The highest parameter number used, not the count of places: a statement with only ?2 gives
    // 2.
    int parameters() const { return maxParam_; }
    // Numbers printed at more than one place, each listed once, in the order of their second use.
    QList<int> repeated() const { return repeated_; }

private:
    // "(case when X then 1 end)=1" holds a condition out of the embedded engine's choice of
    // index (it has no statistics). The server has them: the same truth as "((X) or null)",
    // which its planner estimates as X, instead of taking nearly every row for a rare one
    // and sorting them all for each portion of a list.
    void filterOnlyConditions() {
        // The length is taken once because the rewrite swaps tokens one for one. The scan goes on
        // inside a rewritten condition, so the same form nested in X is found as well.
        const int n = static_cast<int>(t_.size());
        for (int o = 0; o < n; ++o) {
            if (!isPunct(t_[o], "(")) continue;
            // A condition of its own, not an operand of arithmetic.
            const int before = prev(o);
            if (before >= 0 && !isPunct(t_[before], "(") && !isPunct(t_[before], ",") &&
                !(t_[before].kind == Tok::Word &&
                  QStringList{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("where"),
                              QStringLiteral("on"), QStringLiteral("having"), QStringLiteral("when"),
                              QStringLiteral("then"), QStringLiteral("else")}
                      .contains(t_[before].text.toLower())))
                continue;
            const int cs = next(o), wh = next(cs);
            if (wh < 0 || !isWord(t_[cs], "case") || !isWord(t_[wh], "when")) continue;
            const int c = closing(o);
            if (c >= n) continue;
            // The form is matched from both ends: "case when" forward from the "(", and "end",
            // "1", "then" backward from its ")". Whatever lies between is X, however long it is.
            const int end = prev(c), one = prev(end), th = prev(one);
            const int eq = next(c), one2 = eq >= 0 ? next(eq) : -1;
            // The test of th against wh comes first because the others depend on it: if th lies
            // after wh, then one and end lie after th and are valid indices.
            if (th <= wh || !isWord(t_[end], "end") || !isNum(t_[one], "1") || !isWord(t_[th], "then") ||
                eq < 0 || !isPunct(t_[eq], "=") || one2 < 0 || !isNum(t_[one2], "1"))
                continue;
            // The 1 compared stands alone, and the case has one branch and no other.
            const int after = next(one2);
            // A word such as "and", a ")" , a "," or the end of the text may follow. In "=1+x" the
            // 1 is part of a larger term, and dropping it would change the meaning.
            if (after >= 0 && t_[after].kind == Tok::Punct && !isPunct(t_[after], ")") && !isPunct(t_[after], ","))
                continue;
            bool single = true;
            int depth = 0;
            // Only words at depth 0 belong to this case. A second "when" or an "else" there gives
            // the case a result the short form cannot express, while a complete case inside
            // parentheses in X does no harm.
            for (int j = next(wh); j < th && single; j = next(j)) {
                if (isPunct(t_[j], "(")) ++depth;
                if (isPunct(t_[j], ")")) --depth;
                if (depth == 0 && (isWord(t_[j], "case") || isWord(t_[j], "when") || isWord(t_[j], "then") ||
                                   isWord(t_[j], "else") || isWord(t_[j], "end")))
                    single = false;
            }
            if (!single || depth != 0) continue;
            textComparisons(next(wh), th);
            // The replacements one by one: "(case when a=1 then 1 end)=1" prints as "(( a=1 ) or
            // null)". A true X gives true; a false or null X gives null, just as null=1 did. The
            // dropped tokens become empty Spaces, which next() and prev() step over.
            t_[cs] = {Tok::Punct, QStringLiteral("(")};
            t_[wh] = {Tok::Space, QString()};
            t_[th] = {Tok::Punct, QStringLiteral(")")};
            t_[one] = {Tok::Word, QStringLiteral("or")};
            t_[end] = {Tok::Word, QStringLiteral("null")};
            t_[eq] = {Tok::Space, QString()};
            t_[one2] = {Tok::Space, QString()};
        }
    }
    // Compares the spelling and not the value, so 1.0 does not count as 1.
    static bool isNum(const Tok& t, const char* text) { return t.kind == Tok::Num && t.text == QLatin1String(text); }

    // How a case-blind text column compares with a literal as plain text, with the same truth:
    // 0 not at all; 1 as it stands (no letter, and below 'A' throughout, so that no case mapping
    // moves a value across it); 2 as any of the literal's ASCII case variants (an equality with
    // up to three lower ASCII letters that only an ASCII letter maps to: not i or k).
    static int literalForm(const Tok& t, bool equality) {
        if (t.kind != Tok::Str || t.text.size() < 2) return 0;
        const QString v = t.text.mid(1, t.text.size() - 2);
        int letters = 0;
        for (const QChar c : v) {
            const ushort u = c.unicode();
            // A quote in here is half of a doubled one. Refusing it lets caseVariants work through
            // the raw text one character at a time without splitting a pair.
            if (u == '\'' || u < 0x20) return 0;
            if (u < 'A') continue;
            // For ordering operators any letter rules the literal out, since case changes where a
            // text sorts. Capitals are refused even for equality: 'new' gives 2, 'New' gives 0. As
            // for k, the Kelvin sign also lowercases to it, so the ASCII variants would miss a
            // match.
            if (!equality || u < 'a' || u > 'z' || u == 'i' || u == 'k') return 0;
            ++letters;
        }
        // Each letter doubles the variants, so three letters make at most eight texts.
        // '2024-01-01' has no letters and gives 1.
        return letters > 3 ? 0 : letters > 0 ? 2 : 1;
    }
    // The literal in every case of its letters, quoted and joined by commas.
    static QString caseVariants(const QString& literal) {
        // Starts from one empty text and extends every text by each character, twice when it is a
        // letter. For 'ab' the list grows from a, A to ab, aB, Ab, AB. Only the capital is added,
        // so the literal must be in lower case, which literalForm ensures.
        QStringList out{QString()};
        for (const QChar c : literal.mid(1, literal.size() - 2)) {
            QStringList grown;
            for (const QString& s : out) {
                grown << s + c;
                if (c.isLetter()) grown << s + c.toUpper();
            }
            out = grown;
        }
        for (QString& s : out) s = QLatin1Char('\'') + s + QLatin1Char('\'');
        return out.join(QLatin1Char(','));
    }

    // Inside a condition held out of the index choice, the comparisons of a column with a text
    // literal compare plain texts: a case-blind comparison lowercases every row under the
    // database's collation, many times the cost, and the condition leads no index anyway.
    void textComparisons(int from, int to) {
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                        QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                        QStringLiteral(">=")};
        static const QStringList before = {QStringLiteral("("), QStringLiteral("and"), QStringLiteral("or"),
                                           QStringLiteral("not"), QStringLiteral("when")};
        static const QStringList after = {QStringLiteral(")"), QStringLiteral("and"), QStringLiteral("or"),
                                          QStringLiteral("then")};
        // A literal counts only when the comparison ends right behind it. In a = 'x' || b the
        // literal is part of a longer expression, and the comparison is left alone.
        auto ends = [&](int j) { return j < 0 || j >= to || after.contains(t_[j].text.toLower()); };
        // The walk runs over operators and looks both ways from each. Any doubt leads to continue,
        // which leaves that comparison as written and correct, only slower.
        for (int p = from; p >= 0 && p < to; p = next(p)) {
            const bool op = t_[p].kind == Tok::Punct && ops.contains(t_[p].text);
            const bool in = isWord(t_[p], "in");
            if (!op && !in) continue;
            // The column: a name, perhaps qualified, standing alone before the operator.
            const int last = prev(p);
            if (last < from || (t_[last].kind != Tok::Word && t_[last].kind != Tok::Ident)) continue;
            int first = last;
            const int dot = prev(last);
            if (dot >= from && isPunct(t_[dot], ".")) {
                first = prev(dot);
                if (first < from || (t_[first].kind != Tok::Word && t_[first].kind != Tok::Ident)) continue;
            }
            const int lead = prev(first);
            // What stands before the column must open a condition. In b || a = 'x' the left side
            // is more than the column. "a not in (...)" stops here too: "not" is taken for the
            // name, and the a before it opens nothing.
            if (lead >= from && !before.contains(t_[lead].text.toLower())) continue;
            static const QStringList notColumns = {QStringLiteral("end"), QStringLiteral("null"),
                                                   QStringLiteral("true"), QStringLiteral("false")};
            if (t_[first].kind == Tok::Word && (clauseWords().contains(t_[first].text.toLower()) ||
                                                notColumns.contains(t_[first].text.toLower())))
                continue;
            // The literals: one after an operator, a list after "in".
            std::vector<int> literals;
            int end = -1;
            if (op) {
                literals.push_back(next(p));
                end = next(literals.back());
            } else {
                int j = next(p);
                if (j < 0 || !isPunct(t_[j], "(")) continue;
                // Each round takes one element and then expects a comma, so j stops behind the
                // last element, which must be the ")". An element of several tokens breaks off
                // early and the list is rejected; a single token that is no literal is collected
                // and gets form 0 below.
                for (j = next(j); j >= 0 && j < to; j = next(j)) {
                    literals.push_back(j);
                    j = next(j);
                    if (j < 0 || !isPunct(t_[j], ",")) break;
                }
                if (j < 0 || j >= to || !isPunct(t_[j], ")")) continue;
                end = next(j);
            }
            if (!ends(end)) continue;
            const bool equality = in || t_[p].text == QLatin1String("=") || t_[p].text == QLatin1String("<>") ||
                                  t_[p].text == QLatin1String("!=");
            int form = 1;
            for (int l : literals) {
                const int f = l >= 0 && l < to ? literalForm(t_[l], equality) : 0;
                // One unsuitable literal rejects the whole comparison; otherwise the strongest
                // need wins. In a in ('1','ab') the result is 2, and '1' then expands to itself
                // alone.
                form = f == 0 ? 0 : std::max(form, f);
                if (form == 0) break;
            }
            if (form == 0) continue;
            // A binary-compatible cast: the planner still estimates by the column's statistics.
            t_[last].text += QStringLiteral("::text");
            if (form == 2) {
                for (int l : literals) t_[l].text = caseVariants(t_[l].text);
                // An equality with several variants becomes a list: a='ab' prints as a::text in
                // ('ab','aB','Ab','AB'), and "<>" becomes "not in". The blanks belong to the new
                // word, as the operator may have stood without any. An "in" already has its
                // parentheses.
                if (op) {
                    t_[p] = {Tok::Word, t_[p].text == QLatin1String("=") ? QStringLiteral(" in ")
                                                                         : QStringLiteral(" not in ")};
                    t_[literals.front()].text = QLatin1Char('(') + t_[literals.front()].text + QLatin1Char(')');
                }
            }
        }
    }

    // Gives the next token that is not a Space, or -1 at the end. From -1 it starts at the first
    // token, as run() does, so a -1 passed back in does not stay -1.
    int next(int i) const {
        for (int j = i + 1; j < static_cast<int>(t_.size()); ++j)
            if (t_[j].kind != Tok::Space) return j;
        return -1;
    }
    int prev(int i) const {
        for (int j = i - 1; j >= 0; --j)
            if (t_[j].kind != Tok::Space) return j;
        return -1;
    }
    // Walks back from the token at i over the words at its own depth, up to the '(' that
    // encloses it: `decide` answers at a word, or gives nothing to walk on. False when no word
    // answers.
    template <class Decide>
    bool backOverWords(int i, Decide decide) const {
        int depth = 0;
        // Going backward, a ")" opens a nested group and its "(" closes it, so words inside
        // neighbouring parentheses are passed over. A "(" at depth 0 is the one around i, and
        // nothing beyond it belongs to the same list.
        for (int j = i - 1; j >= 0; --j) {
            if (isPunct(t_[j], ")")) ++depth;
            if (isPunct(t_[j], "(")) {
                if (depth == 0) return false;
                --depth;
            }
            if (depth != 0 || t_[j].kind != Tok::Word) continue;
            if (const std::optional<bool> answer = decide(j)) return *answer;
        }
        return false;
    }
    // True when the token at i stands in a FROM list: the nearest clause word before it at its
    // own depth is "from" (a comma there also separates select items, values and arguments).
    bool inFromList(int i) const {
        // The words that start a list other than FROM. Join words and "on" are not among them, so
        // in "from a join b on a.x=b.x, (select ...)" the walk passes over the join and still
        // reaches "from".
        static const QSet<QString> notFrom = {
            QStringLiteral("select"), QStringLiteral("values"), QStringLiteral("set"),
            QStringLiteral("where"),  QStringLiteral("group"),  QStringLiteral("order"),
            QStringLiteral("having"), QStringLiteral("limit"),  QStringLiteral("offset"),
            QStringLiteral("union"),  QStringLiteral("except"), QStringLiteral("intersect"),
            QStringLiteral("into"),   QStringLiteral("returning"),
        };
        return backOverWords(i, [this](int j) -> std::optional<bool> {
            if (isWord(t_[j], "from")) return true;
            if (notFrom.contains(t_[j].text.toLower())) return false;
            return std::nullopt;
        });
    }
    // True when the token at i is a term of ORDER BY at its own depth.
    bool inOrderBy(int i) const {
        return backOverWords(i, [this](int j) -> std::optional<bool> {
            // The word before "by" decides, so "group by" and "partition by" answer false. "by" is
            // met before "order" on the way back, which is why "order" among the clause words does
            // not get in the way.
            if (isWord(t_[j], "by")) {
                const int o = prev(j);
                return o >= 0 && isWord(t_[o], "order");
            }
            if (clauseWords().contains(t_[j].text.toLower()) || isWord(t_[j], "select") || isWord(t_[j], "from"))
                return false;
            return std::nullopt;
        });
    }
    // The index of the ')' that closes the '(' at `open`.
    int closing(int open) const {
        int depth = 0;
        for (int j = open; j < static_cast<int>(t_.size()); ++j) {
            if (isPunct(t_[j], "(")) ++depth;
            if (isPunct(t_[j], ")") && --depth == 0) return j;
        }
        // With no matching ")" the end of the tokens stands in for it. Ranges built on it then run
        // to the end of the statement, and emitRange stops there.
        return static_cast<int>(t_.size());
    }
    // The top-level argument ranges between '(' at open and ')' at close.
    std::vector<std::pair<int, int>> arguments(int open, int close) const {
        // Commas inside nested parentheses do not split: f(a,g(b,c)) gives two ranges. The ranges
        // keep the blanks around an argument, so a caller that looks at the first token has to
        // skip them.
        std::vector<std::pair<int, int>> out;
        int depth = 0, start = open + 1;
        for (int j = open + 1; j < close; ++j) {
            if (isPunct(t_[j], "(")) ++depth;
            if (isPunct(t_[j], ")")) --depth;
            if (depth == 0 && isPunct(t_[j], ",")) {
                out.push_back({start, j});
                start = j + 1;
            }
        }
        // "()" gives no argument at all, while a trailing comma still gives an empty last one,
        // because out then already holds an entry.
        if (start < close || !out.empty()) out.push_back({start, close});
        return out;
    }

    // True when the token is an operand of ||.
    bool joined(int i) const {
        const int p = prev(i), n = next(i);
        return (p >= 0 && isPunct(t_[p], "||")) || (n >= 0 && isPunct(t_[n], "||"));
    }

    // True when the range holds one text literal.
    bool isLiteral(const std::pair<int, int>& range) const {
        int found = -1;
        for (int j = range.first; j < range.second; ++j) {
            if (t_[j].kind == Tok::Space) continue;
            if (found >= 0 || t_[j].kind != Tok::Str) return false;
            found = j;
        }
        return found >= 0;
    }

    // One operand after '/': a name, number, parameter, call or parenthesised expression.
    int operandEnd(int i) const {
        // Returns the index just past the operand, or -1 when none starts here. The caller
        // compares it with the start, so -1 simply leaves the division as written.
        if (i < 0) return -1;
        int j = i;
        if (isPunct(t_[j], "-") || isPunct(t_[j], "+")) j = next(j);
        if (j < 0) return -1;
        if (isPunct(t_[j], "(")) return closing(j) + 1;
        if (t_[j].kind == Tok::Num || t_[j].kind == Tok::Param || t_[j].kind == Tok::Str) return j + 1;
        if (t_[j].kind == Tok::Word || t_[j].kind == Tok::Ident) {
            int k = next(j);
            // Follows a qualified name to its last part, so t.a is one operand and s.f(x) is
            // recognised as a call, which extends to its ")".
            while (k >= 0 && isPunct(t_[k], ".")) {
                const int m = next(k);
                if (m < 0) break;
                j = m;
                k = next(j);
            }
            if (k >= 0 && isPunct(t_[k], "(")) return closing(k) + 1;
            return j + 1;
        }
        return -1;
    }

    // Prints the tokens from `from` up to but not including `to`. Printing counts parameters and
    // aliases, so a range that may hold a parameter must be printed only once; plain names can be
    // printed again. A case that consumed further tokens sets i to the last of them, and the loop
    // steps past it.
    QString emitRange(int from, int to) {
        QString out;
        for (int i = from; i < to && i < static_cast<int>(t_.size()); ++i) {
            const Tok& t = t_[i];
            switch (t.kind) {
                case Tok::Param: {
                    // A plain "?" takes the number after the highest one seen so far, and a
                    // numbered one raises that mark: "?3, ?" prints as $3, $4.
                    const int n = t.text.isEmpty() ? ++seqParam_ : t.text.toInt();
                    if (!t.text.isEmpty()) seqParam_ = std::max(seqParam_, n);
                    maxParam_ = std::max(maxParam_, n);
                    if (++uses_[n] == 2) repeated_ << n;
                    out += QLatin1Char('$') + QString::number(n);
                    // A bare parameter has no type of its own and the server would infer one from
                    // the other side of ||; the cast makes it a text.
                    if (joined(i)) out += QStringLiteral("::text");
                    break;
                }
                case Tok::Str:
                    out += t.text;
                    // A text joined to a number stays a text (the server would read it as that number).
                    if (joined(i)) out += QStringLiteral("::text");
                    break;
                case Tok::Word: {
                    const QString lw = t.text.toLower();
                    const int nx = next(i);
                    const bool call = nx >= 0 && isPunct(t_[nx], "(");
                    const int pv = prev(i);
                    const bool qualified = pv >= 0 && isPunct(t_[pv], ".");
                    // Only an unqualified name directly followed by "(" is treated as a function.
                    // A column called date, or a call like s.format(x), keeps its name.
                    if (call && !qualified) {
                        const int close = closing(nx);
                        const auto args = arguments(nx, close);
                        if (lw == QLatin1String("iif") && args.size() == 3) {
                            // All parts are filled in by one arg() call. With chained calls a "%2"
                            // inside an already inserted text, such as a LIKE pattern, would be
                            // replaced as well.
                            out += QStringLiteral("(case when %1 then %2 else %3 end)")
                                       .arg(emitRange(args[0].first, args[0].second),
                                            emitRange(args[1].first, args[1].second),
                                            emitRange(args[2].first, args[2].second));
                            i = close;
                            break;
                        }
                        if (lw == QLatin1String("group_concat") && !args.empty()) {
                            // "distinct" has to stand before the cast and not inside it, so it is
                            // cut off the argument first: group_concat(distinct a) becomes
                            // string_agg over "distinct cast( a as text)". The cast is needed
                            // because string_agg does not take numbers, and the comma is the
                            // separator when none is given.
                            int s = args[0].first;
                            while (s < args[0].second && t_[s].kind == Tok::Space) ++s;
                            QString distinct;
                            if (s < args[0].second && isWord(t_[s], "distinct")) {
                                distinct = QStringLiteral("distinct ");
                                ++s;
                            }
                            const QString sep = args.size() > 1 ? emitRange(args[1].first, args[1].second)
                                                                : QStringLiteral("','");
                            out += QStringLiteral("string_agg(%1cast(%2 as text),%3)")
                                       .arg(distinct, emitRange(s, args[0].second), sep);
                            i = close;
                            break;
                        }
                        // With two or more arguments these are row functions and need the server's
                        // other names; with one they are aggregates and stay. Only the name is
                        // printed here, so the loop goes on through the parentheses and rewrites
                        // the arguments as usual.
                        if ((lw == QLatin1String("max") || lw == QLatin1String("min")) && args.size() >= 2) {
                            out += lw == QLatin1String("max") ? QStringLiteral("greatest") : QStringLiteral("least");
                            break;
                        }
                        // A sum over no rows is null on the server; the 0.0 keeps the result a
                        // real number.
                        if (lw == QLatin1String("total") && args.size() == 1) {
                            out += QStringLiteral("coalesce(sum(%1),0.0)").arg(emitRange(args[0].first, args[0].second));
                            i = close;
                            break;
                        }
                        // With a single argument the replacement for null is 0. This stands before
                        // the two-argument forms, since their plain rename would leave coalesce
                        // with no fallback.
                        if (lw == QLatin1String("nz") && args.size() == 1) {
                            out += QStringLiteral("coalesce(%1,0)").arg(emitRange(args[0].first, args[0].second));
                            i = close;
                            break;
                        }
                        if ((lw == QLatin1String("ifnull") || lw == QLatin1String("nz") ||
                             lw == QLatin1String("coalesce")) &&
                            args.size() == 2 && isLiteral(args[1])) {
                            // A number or a text: the server wants one type. Joined to a text, a
                            // real reads as the embedded engine joins it (15.0).
                            const int after = next(close);
                            const bool joined = (prev(i) >= 0 && isPunct(t_[prev(i)], "||")) ||
                                                (after >= 0 && isPunct(t_[after], "||"));
                            // Has to come before the plain rename to coalesce below, which would
                            // otherwise take ifnull and nz. For example, ifnull(a,'-')||'x' prints
                            // as jxc_ifnull_cat(a,'-')||'x'::text. A coalesce with three
                            // arguments, or a fallback that is not a text literal, does not come
                            // here.
                            out += QStringLiteral("%1(%2,%3)")
                                       .arg(joined ? QStringLiteral("jxc_ifnull_cat") : QStringLiteral("jxc_ifnull"),
                                            emitRange(args[0].first, args[0].second),
                                            emitRange(args[1].first, args[1].second));
                            i = close;
                            break;
                        }
                        if (lw == QLatin1String("ifnull") || lw == QLatin1String("nz")) {
                            out += QStringLiteral("coalesce");
                            break;
                        }
                        // strpos takes the searched text first and the part second, as instr does,
                        // so changing the name is enough.
                        if (lw == QLatin1String("instr")) {
                            out += QStringLiteral("strpos");
                            break;
                        }
                        if (dialectFunctions().contains(lw)) {
                            out += QStringLiteral("jxc_") + lw;
                            break;
                        }
                    }
                    if (lw == QLatin1String("is") && nx >= 0) {
                        // "a is b" compares with NULLs equal on the embedded engine.
                        int k = nx;
                        const bool negated = isWord(t_[k], "not");
                        if (negated) k = next(k);
                        if (k >= 0 && !isWord(t_[k], "null") && !isWord(t_[k], "true") && !isWord(t_[k], "false") &&
                            !isWord(t_[k], "distinct")) {
                            // "a is b" prints as "a is not distinct from b", and "a is not b" as
                            // "a is distinct from b". In the second case i moves onto "not", so
                            // that word is not printed again.
                            out += negated ? QStringLiteral("is distinct from") : QStringLiteral("is not distinct from");
                            i = negated ? nx : i;
                            break;
                        }
                    }
                    if ((lw == QLatin1String("true") || lw == QLatin1String("false")) && !call) {
                        // Flags are 1 and 0, as the embedded engine stores true and false.
                        out += lw == QLatin1String("true") ? QStringLiteral("1") : QStringLiteral("0");
                        break;
                    }
                    // ilike ignores case by itself, so the match does not depend on whether the
                    // column is citext or plain text.
                    if (lw == QLatin1String("like")) {
                        out += QStringLiteral("ilike");
                        break;
                    }
                    if (lw == QLatin1String("collate") && nx >= 0 && isWord(t_[nx], "nocase")) {
                        // A sort term of a name: each row's key lowercased once, in the order
                        // a case-blind comparison gives, not lowercased again at every comparison.
                        const int last = prev(i), dot = last >= 0 ? prev(last) : -1;
                        // The name before "collate" may be qualified: for t.a the term starts at
                        // t, for a it starts at a. The token in front of that start then shows
                        // whether the name is the whole sort term.
                        const int first = dot >= 0 && isPunct(t_[dot], ".") ? prev(dot) : last;
                        const bool name = last >= 0 && (t_[last].kind == Tok::Word || t_[last].kind == Tok::Ident) &&
                                          first >= 0 && (t_[first].kind == Tok::Word || t_[first].kind == Tok::Ident);
                        const int lead = name ? prev(first) : -1;
                        // A date has no letters: its bytes are its case-blind order.
                        if (name && DateTextColumn(t_[last].text)) {
                            // The name is already printed, so the cast only has to follow it. The
                            // cast is what takes a citext value out of case-blind comparison.
                            out += QStringLiteral("::text collate \"C\"");
                            i = nx;
                            break;
                        }
                        if (name && lead >= 0 && (isWord(t_[lead], "by") || isPunct(t_[lead], ",")) && inOrderBy(i)) {
                            // The name is already in out, so its printed length is measured to
                            // find where "lower(" belongs. For "order by name collate nocase", out
                            // holds 14 characters and "name " has 5, so the insertion is at 9.
                            const int at = out.size() - emitRange(first, i).size();
                            // When printing began inside the name, out does not end in the whole
                            // of it; inserting there would break the text, and the citext form
                            // below is used.
                            if (at >= 0 && out.mid(at) == emitRange(first, i)) {
                                out.insert(at, QStringLiteral("lower("));
                                out += QStringLiteral("::text collate \"default\") collate \"C\"");
                                i = nx;
                                break;
                            }
                        }
                        // The general form for any other expression and for a name outside ORDER
                        // BY: a cast to citext keeps the comparison case-blind.
                        out += QStringLiteral("::citext collate \"C\"");
                        i = nx;
                        break;
                    }
                    if (lw == QLatin1String("as") && nx >= 0 && isWord(t_[nx], "real")) {
                        // The server's real is single precision.
                        out += QStringLiteral("as double precision");
                        i = nx;
                        break;
                    }
                    // The server refuses a negative limit, which here stands for no limit: "limit
                    // -1 offset 5" prints as "limit all offset 5". A limit given as a parameter is
                    // passed on as it is.
                    if (lw == QLatin1String("limit") && nx >= 0 && isPunct(t_[nx], "-")) {
                        const int num = next(nx);
                        if (num >= 0 && t_[num].kind == Tok::Num) {
                            out += QStringLiteral("limit all");
                            i = num;
                            break;
                        }
                    }
                    out += t.text;
                    break;
                }
                case Tok::Punct: {
                    if (t.text == QLatin1String("/")) {
                        // The embedded engine divides by zero to NULL; the server would fail.
                        const int s = next(i);
                        const int e = operandEnd(s);
                        // A lone parameter gets a type, because beside the integer 0 the server
                        // would take it for an integer and a value like 0.5 would not fit. So a/?1
                        // prints as a/nullif(cast($1 as double precision),0).
                        if (e > s && t_[s].kind == Tok::Param && e == s + 1) {
                            out += QStringLiteral("/nullif(cast(%1 as double precision),0)").arg(emitRange(s, e));
                            i = e - 1;
                            break;
                        }
                        if (e > s) {
                            // Only the one operand after the slash is wrapped, so a/b*c prints as
                            // a/nullif(b,0)*c and keeps its order of evaluation.
                            out += QStringLiteral("/nullif(%1,0)").arg(emitRange(s, e));
                            i = e - 1;
                            break;
                        }
                    }
                    if (t.text == QLatin1String("(")) {
                        const int pv = prev(i);
                        const int nx = next(i);
                        // A sub-select after "in", "=" or "exists", or among the select items,
                        // must not get an alias, so the word or comma in front of the "(" is
                        // checked as well as the "select" inside.
                        if (pv >= 0 && nx >= 0 && (isWord(t_[pv], "from") || isWord(t_[pv], "join") || (isPunct(t_[pv], ",") && inFromList(pv))) &&
                            (isWord(t_[nx], "select") || isWord(t_[nx], "with"))) {
                            // A sub-select in FROM needs an alias on the server.
                            const int close = closing(i);
                            // The inner part is printed before the alias is numbered, so nested
                            // sub-selects get the lower numbers: "from (select * from (select 1))"
                            // names the inner one q_1 and the outer one q_2.
                            out += QLatin1Char('(') + emitRange(i + 1, close) + QLatin1Char(')');
                            const int after = next(close);
                            // Any quoted name counts as an alias, and so does a word that starts
                            // no clause, including "as". In "from (select 1) where" the next word
                            // is a clause word, and an alias is added.
                            const bool aliased = after >= 0 && (t_[after].kind == Tok::Ident ||
                                                                (t_[after].kind == Tok::Word &&
                                                                 !clauseWords().contains(t_[after].text.toLower())));
                            if (!aliased) out += QStringLiteral(" as q_%1").arg(++aliases_);
                            i = close;
                            break;
                        }
                    }
                    out += t.text;
                    break;
                }
                default:
                    // Blanks, quoted names and numbers already have their final form from the
                    // tokenizer.
                    out += t.text;
            }
        }
        return out;
    }

    // The column definitions of create table, from the '(' at open.
    QString tableDefs(int open) {
        const int close = closing(open);
        QStringList defs;
        // Splitting by arguments() keeps the comma of a type such as numeric(10,2) inside its
        // column, since it lies one level deeper.
        for (const auto& [s, e] : arguments(open, close)) {
            int first = s;
            while (first < e && t_[first].kind == Tok::Space) ++first;
            // These start a table constraint and not a column. They are printed as they are,
            // because columnDef would read the first word as a column name and the next as its
            // type.
            if (first < e && (isWord(t_[first], "constraint") || isWord(t_[first], "primary") ||
                              isWord(t_[first], "unique")))
                defs << emitRange(first, e);
            else
                defs << columnDef(first, e);
        }
        // The caller has printed the "(", so this adds the matching ")" and then whatever follows
        // it, such as table options.
        return defs.join(QStringLiteral(", ")) + QLatin1Char(')') + emitRange(close + 1, static_cast<int>(t_.size()));
    }

    // "name type [collate nocase] [null] [primary key autoincrement]" with the server's type.
    QString columnDef(int from, int to) {
        int i = from;
        while (i < to && t_[i].kind == Tok::Space) ++i;
        if (i >= to) return {};
        const QString name = emitRange(i, i + 1);
        QStringList typeWords, tail;
        QString typeText;  // as written, spaces kept
        // Turns true at the first word that can follow a type and stays true. All tokens before it
        // make up the type, parentheses and sizes included, and the rest is the tail.
        bool inTail = false;
        for (int j = i + 1; j < to; ++j) {
            if (t_[j].kind == Tok::Space) {
                if (!inTail && !typeText.isEmpty()) typeText += QLatin1Char(' ');
                continue;
            }
            const QString w = t_[j].text.toLower();
            if (!inTail && t_[j].kind == Tok::Word &&
                (w == QLatin1String("null") || w == QLatin1String("not") || w == QLatin1String("default") ||
                 w == QLatin1String("primary") || w == QLatin1String("unique") || w == QLatin1String("collate") ||
                 w == QLatin1String("constraint") || w == QLatin1String("check")))
                inTail = true;
            (inTail ? tail : typeWords) << t_[j].text;
            if (!inTail) typeText += t_[j].text;
        }
        typeText = typeText.trimmed();
        // Recorded before the mapping, so the comment on the column keeps the type as declared,
        // for example nvarchar(50) where the server gets citext. A column without a type gets no
        // entry and so no comment.
        if (!typeText.isEmpty()) declared_.append({name, typeText});
        QString tailText = tail.join(QLatin1Char(' '));
        // The case-blind comparison now comes from the column type, and the server has no
        // collation called nocase, so the words are dropped.
        tailText.replace(QRegularExpression(QStringLiteral("collate\\s+nocase"),
                                            QRegularExpression::CaseInsensitiveOption),
                         QString());
        static const QRegularExpression autoinc(QStringLiteral("primary\\s+key\\s+autoincrement"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (tailText.contains(autoinc)) {
            tailText.replace(autoinc, QStringLiteral("primary key"));
            // The declared type gives way to bigint here. "By default" and not "always" matters:
            // it lets a statement supply its own id, which "insert or replace" with an id relies
            // on.
            return name + QStringLiteral(" bigint generated by default as identity ") + tailText.simplified();
        }
        // Constraint names of the original DDL ("Constraint StatePrimary Primary key ([id])") stay out.
        return (name + QLatin1Char(' ') + ServerColumnDefType(typeWords.join(QLatin1Char(' ')), name) + QLatin1Char(' ') +
                tailText.simplified())
            .trimmed();
    }

    // Keeps its length after construction; edits replace or empty tokens, because indices into it
    // are held across steps, among them table_.
    std::vector<Tok> t_;
    std::function<QStringList(const QString&)> columnsOf_;
    int table_ = -1;  // the token naming the table of a create or alter table
    QList<std::pair<QString, QString>> declared_;
    int maxParam_ = 0;
    // How often each parameter number has been printed; the step from one to two puts it into
    // repeated_.
    QHash<int, int> uses_;
    QList<int> repeated_;
    int seqParam_ = 0;
    // Runs through the whole statement, nested ranges included, so no two added aliases are the
    // same.
    int aliases_ = 0;
};

}  // namespace

bool DateTextColumn(const QString& column) {
    // Judges by the name alone: an ending in rq with at most one digit, in time or in date, or a
    // start of time_. So [Create_Date] and rq1 match, rq12 does not. The column type and the sort
    // rewrite both ask here and must agree, or a sort would not fit how the column is stored.
    static const QRegularExpression date(QStringLiteral("(rq\\d?|time|date)$|^time_"));
    QString name = column.trimmed().toLower();
    // Strips one pair of quotes or brackets, so names can be passed as written or as printed. The
    // name must come without its table.
    if (name.size() > 2 && (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('['))))
        name = name.mid(1, name.size() - 2);
    return !name.isEmpty() && date.match(name).hasMatch();
}

QString ServerColumnType(const QString& declaredType, const QString& column) {
    const QString t = declaredType.trimmed().toLower();
    // Dates compared as bytes order and equal exactly as lowered: they have no letters.
    const QString text = DateTextColumn(column) ? QStringLiteral("text") : QStringLiteral("citext");
    // A column declared without a type holds text, and as everywhere below the name decides
    // between case-blind and plain.
    if (t.isEmpty()) return text;
    // The order of the tests matters, since most look only at the start. "char" is sought
    // anywhere, which covers varchar, nvarchar(50) and the like, and declared dates are stored as
    // texts too.
    if (t.contains(QLatin1String("char")) || t.startsWith(QLatin1String("text")) || t.startsWith(QLatin1String("date")) ||
        t.startsWith(QLatin1String("memo")) || t.startsWith(QLatin1String("citext")))
        return text;
    // Sizes are dropped with the rest of the declaration: numeric(10,2) becomes double precision,
    // which does not round to two places.
    if (t.startsWith(QLatin1String("numeric")) || t.startsWith(QLatin1String("real")) ||
        t.startsWith(QLatin1String("double")) || t.startsWith(QLatin1String("float")) ||
        t.startsWith(QLatin1String("decimal")) || t.startsWith(QLatin1String("money")))
        return QStringLiteral("double precision");
    if (t == QLatin1String("bit") || t == QLatin1String("bit_flag") || t == QLatin1String("boolean"))
        return QStringLiteral("bit_flag");
    if (t == QLatin1String("int") || t == QLatin1String("smallint") || t == QLatin1String("tinyint"))
        return QStringLiteral("integer");
    // Reached only by what the exact names above did not take: "int" is a 32-bit integer, but
    // "integer" starts with int and becomes a bigint.
    if (t.startsWith(QLatin1String("int")) || t == QLatin1String("bigint") || t == QLatin1String("counter"))
        return QStringLiteral("bigint");
    if (t == QLatin1String("blob") || t == QLatin1String("image") || t == QLatin1String("bytea"))
        return QStringLiteral("bytea");
    // A type not known here goes to the server as declared, in its original case.
    return declaredType.trimmed();
}

QString ServerColumnDefType(const QString& declaredType, const QString& column) {
    // The plain type suits casts and comparisons of types; the collation is added only here, for
    // the definition of a column.
    const QString type = ServerColumnType(declaredType, column);
    // Texts compare as the embedded engine's nocase does, whatever the database's collation:
    // a linguistic one sorts ':' before the digits and breaks every range on numbers and dates.
    if (type == QLatin1String("citext") || type == QLatin1String("text"))
        return type + QStringLiteral(" collate \"C\"");
    return type;
}

ServerStatement RewriteStatement(const QString& sql, const std::function<QStringList(const QString&)>& columnsOf) {
    Rewriter r(sql, columnsOf);
    ServerStatement out;
    // run() comes first because the three values after it are collected while the statement is
    // printed; read earlier they would be empty.
    out.sql = r.run();
    out.parameters = r.parameters();
    out.repeated = r.repeated();
    out.declarations = r.declarations();
    return out;
}

// A shorter form for callers that need only the text and, if the pointer is not null, the highest
// parameter number.
QString RewriteForServer(const QString& sql, int* parameterCount) {
    const ServerStatement st = RewriteStatement(sql);
    if (parameterCount) *parameterCount = st.parameters;
    return st.sql;
}

QStringList SplitStatements(const QString& sql) {
    QStringList out;
    QString cur;
    bool inStr = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Flipping at each quote also handles doubled ones: 'a;''b' flips off and on again at the
        // pair, so the ";" inside stays part of the statement.
        if (c == QLatin1Char('\'')) inStr = !inStr;
        if (c == QLatin1Char(';') && !inStr) {
            // Pieces with nothing but blanks are dropped, so ";;" or a newline after the last ";"
            // gives no empty statement. The others keep their blanks but lose the ";".
            if (!cur.trimmed().isEmpty()) out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last statement needs no ";" behind it.
    if (!cur.trimmed().isEmpty()) out << cur;
    return out;
}

}  // namespace db
