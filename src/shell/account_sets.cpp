/*
 * Keeps the register rows and the set databases in step over two connections: Register() holds the
 * rows, while the main connection is lent to a new database until its tables are built.
 * OpenAccountSetRegister must run before the functions that read or write rows, as it connects the
 * register and makes its table. Creating and modifying write their rows in a transaction, but the
 * databases lie outside it, so a new one is built before its row is written, and a deleted set
 * loses its row first.
 */
#include "shell/account_sets.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/schema.h"
#include "common/server_connection.h"
#include "platform/db/whole_database.h"

#include <QStringList>

namespace {

db::Database& Register() {
    return F_DataModule->ADOConnZT;
}

}  // namespace

QString AccountSetPath(const QString& dbName) {
    return AccountSetLocation(dbName).text();
}

void OpenAccountSetRegister() {
    ConnectAccountSets();
    if (Register().tableExists(QStringLiteral("jxc_xtzt"))) return;
    const std::pair<const char*, const char*> columns[] = {
        {"zt_sn", "varchar (8)"},    {"zt_name", "nvarchar (32)"}, {"zt_default", "bit"},
        {"zt_forbid", "bit"},        {"zt_note", "nvarchar (64)"}, {"zt_dbname", "varchar (64)"},
        {"zt_dbpwd", "varchar (32)"}};
    QStringList defs{QStringLiteral("[id] integer primary key autoincrement")};
    for (const auto& [name, type] : columns)
        defs << ColumnSqlDefinition(QString::fromLatin1(name), QString::fromLatin1(type));
    // The table and its built-in row are committed together. If the table stayed without the row,
    // the check above would return early the next time and the row would not be added.
    db::Transaction tx(Register());
    Register().exec(QStringLiteral("create table jxc_xtzt (") + defs.join(QLatin1Char(',')) +
                    QStringLiteral(")"));
    Register().exec(
        QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,"
                       "zt_dbpwd) values (?,?,1,0,'',?,?)"),
        {QString::fromLatin1(kBuiltInAccountSet),
         ProductWord.isEmpty() ? QStringLiteral("食品进销存") : ProductWord, QStringLiteral("jxc.mdb"),
         QString::fromLatin1(kAccountSetPassword)});
    tx.commit();
}

QString CreateAccountSet(const QString& name, const QString& note, bool isDefault, bool forbid) {
    const QString code = GetNewSnZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    // A code of 100002, for example, gives jxc_100002.mdb.
    const QString fileName = QStringLiteral("jxc_") + code + QStringLiteral(".mdb");
    // Taken before the main connection moves to the new file, so that both the normal and the
    // failing path can return to it.
    const QString mainFile = F_DataModule->DatabaseFileName;
    // A database of that name left behind by a deleted set is replaced.
    db::DropDatabase(AccountSetLocation(fileName));
    try {
        ConnectDatabase(fileName);
        if (!Db().tableExists(QStringLiteral("jxc_xtcs"))) CreateAllTables();
        ConnectDatabase(mainFile);
    } catch (...) {
        // Goes back to the main file first, so the half-made database is no longer the connected
        // one when it is dropped; the error then goes on to the caller.
        ConnectDatabase(mainFile);
        db::DropDatabase(AccountSetLocation(fileName));
        throw;
    }
    db::Transaction tx(Register());
    // Must come before the insert, or it would also clear the flag of the new row.
    if (isDefault) Register().exec(QStringLiteral("update jxc_xtzt set zt_default=0"));
    Register().exec(
        QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                       "values (?,?,?,?,?,?,?)"),
        {code, name, int(isDefault), int(forbid), note, fileName, QString::fromLatin1(kAccountSetPassword)});
    tx.commit();
    return code;
}

void ModifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault, bool forbid) {
    db::Transaction tx(Register());
    Register().exec(
        QStringLiteral("update jxc_xtzt set zt_name=?,zt_note=?,zt_default=?,zt_forbid=? where id=?"),
        {name, note, int(isDefault), int(forbid), id});
    // Leaves out this id, so the flag just given survives while the other sets lose theirs.
    if (isDefault) Register().exec(QStringLiteral("update jxc_xtzt set zt_default=0 where id<>?"), {id});
    tx.commit();
}

void SetDefaultAccountSet() {
    if (!GetSqlValueZT(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")).isEmpty()) return;
    Register().exec(QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn=?"),
                    {QString::fromLatin1(kBuiltInAccountSet)});
}

bool DeleteAccountSet(qint64 id, const QString& dbName) {
    Register().exec(QStringLiteral("delete from jxc_xtzt where id=?"), {id});
    // The row must be gone first, or a deleted default set would still count as the default.
    SetDefaultAccountSet();
    // Never the file the program works on.
    if (dbName.trimmed().isEmpty() ||
        dbName.compare(F_DataModule->DatabaseFileName, Qt::CaseInsensitive) == 0)
        return true;
    return db::DropDatabase(AccountSetLocation(dbName));
}
