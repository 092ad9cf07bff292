#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The server's spelling of a statement written in the embedded engine's dialect:
// ?N parameters become $N, [names] quoted identifiers, iif/ifnull/instr/group_concat and
// two-argument min/max their server forms, LIKE compares without regard to case as the
// embedded engine's does, the dialect functions whose names the server already uses get
// their own names, column types of create/alter table the server's types, and a
// sub-select in FROM an alias. `parameterCount` receives the highest parameter number,
// `repeated` the numbers of the parameters used more than once.
QString RewriteForServer(const QString& sql, int* parameterCount = nullptr, QList<int>* repeated = nullptr);

// Splits a text of several statements at the semicolons outside literals.
QStringList SplitStatements(const QString& sql);

// The server's type for a column type as the table definitions declare it.
QString ServerColumnType(const QString& declaredType);

}  // namespace db
