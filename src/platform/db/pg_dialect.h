#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// The server's spelling of a statement written in the embedded engine's dialect:
// ?N parameters become $N, [names] quoted identifiers, iif/ifnull/instr/group_concat and
// two-argument min/max their server forms, LIKE compares without regard to case as the
// embedded engine's does, the dialect functions whose names the server already uses get
// their own names, column types of create/alter table the server's types, texts joined with
// || stay texts, insert or replace an upsert on id, and a sub-select in FROM an alias.
struct ServerStatement {
    QString sql;
    int parameters = 0;         // the highest parameter number
    QList<int> repeated;        // the numbers of the parameters used more than once
    QStringList declarations;   // to run after a create or alter table: the declared types of its columns
};
// `columnsOf` gives a table's columns, for an insert or replace (the columns it does not name
// go back to their default, as in a new row).
ServerStatement RewriteStatement(const QString& sql,
                                 const std::function<QStringList(const QString& table)>& columnsOf = {});
QString RewriteForServer(const QString& sql, int* parameterCount = nullptr);

// Splits a text of several statements at the semicolons outside literals.
QStringList SplitStatements(const QString& sql);

// A text column holding dates or times ("...rq", "...time", "...date"): its texts have no letters'
// case, so the server compares them byte by byte, never lowering them as its case-blind texts do.
bool DateTextColumn(const QString& column);

// The server's type for a column type as the table definitions declare it (of the column named:
// a date column's text is plain text).
QString ServerColumnType(const QString& declaredType, const QString& column = {});
// The type with its collation, as a column is defined: texts compare in the C collation.
QString ServerColumnDefType(const QString& declaredType, const QString& column = {});

}  // namespace db
