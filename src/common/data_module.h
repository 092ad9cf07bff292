#pragma once

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QString>

// The shared data module: the connections and the shared queries every window uses,
// one statement at a time. Created once per program.
class TF_DataModule {
public:
    TF_DataModule();
    ~TF_DataModule();

    // Opens data/jxc.mdb (created when missing).
    void DataModuleCreate();

    db::Database ADOConn;    // the main database
    db::Database ADOConnZT;  // the account-set register data/codeinfo.dll
    db::Database XLSConn;    // the workbook being imported, as an in-memory database

    // Shared work queries.
    db::Query QueryTmp{&ADOConn, QStringLiteral("QueryTmp")};
    db::Query QueryTmp2{&ADOConn, QStringLiteral("QueryTmp2")};
    db::Query QuerySelect{&ADOConn, QStringLiteral("QuerySelect")};
    db::Query QueryTmpZT{&ADOConnZT, QStringLiteral("QueryTmpZT")};
    db::Query QueryXtzt{&ADOConnZT, QStringLiteral("QueryXtzt")};
    db::Query Q_Excel{&XLSConn, QStringLiteral("Q_Excel")};
    db::Query Q_GoodsPrin{&ADOConn, QStringLiteral("Q_GoodsPrin")};
    // Shared list queries.
    db::Query Q_Khxx{&ADOConn, QStringLiteral("Q_Khxx")};
    db::Query Q_Ghsxx{&ADOConn, QStringLiteral("Q_Ghsxx")};
    db::Query Q_User{&ADOConn, QStringLiteral("Q_User")};
    db::Query ADOQueryGoodsClass{&ADOConn, QStringLiteral("ADOQueryGoodsClass")};
    db::Query ADOQueryGoodsClass2{&ADOConn, QStringLiteral("ADOQueryGoodsClass2")};
    db::Query Q_GClass5{&ADOConn, QStringLiteral("Q_GClass5")};
    db::Query Q_JhImport{&ADOConn, QStringLiteral("Q_JhImport")};
    db::Query Q_Tempspxf{&ADOConn, QStringLiteral("Q_Tempspxf")};
    db::Query Q_Shdj{&ADOConn, QStringLiteral("Q_Shdj")};
    db::Query Q_Shsp{&ADOConn, QStringLiteral("Q_Shsp")};
    db::Query Q_Goods2{&ADOConn, QStringLiteral("Q_Goods2")};
    db::Query Q_Sppc2{&ADOConn, QStringLiteral("Q_Sppc2")};
    db::Query Q_GhsDJ{&ADOConn, QStringLiteral("Q_GhsDJ")};
    db::Query Q_GhsDjFk{&ADOConn, QStringLiteral("Q_GhsDjFk")};
    db::Query Q_KhQk{&ADOConn, QStringLiteral("Q_KhQk")};
    db::Query Q_Dhxssp{&ADOConn, QStringLiteral("Q_Dhxssp")};
    db::Query Q_Spbzq{&ADOConn, QStringLiteral("Q_Spbzq")};
    // Goods master data: the goods list (also read by the goods dialogs and imports), the
    // class trees of the goods dialogs and the class picker, the auxiliary units and extra
    // barcodes of the goods dialogs, the unit dictionary.
    db::Query Q_Goods{&ADOConn, QStringLiteral("Q_Goods")};
    db::Query Q_GoodsClass{&ADOConn, QStringLiteral("Q_GoodsClass")};
    db::Query Q_GClassA{&ADOConn, QStringLiteral("Q_GClassA")};
    db::Query Q_GoodsDw{&ADOConn, QStringLiteral("Q_GoodsDw")};
    db::Query Q_GoodsTmp{&ADOConn, QStringLiteral("Q_GoodsTmp")};
    db::Query Q_Dw{&ADOConn, QStringLiteral("Q_Dw")};
    // Partner, staff, warehouse and small dictionary lists.
    db::Query Q_Zone{&ADOConn, QStringLiteral("Q_Zone")};
    db::Query Q_GhsType{&ADOConn, QStringLiteral("Q_GhsType")};
    db::Query Q_Khtype{&ADOConn, QStringLiteral("Q_Khtype")};
    db::Query Q_Ckxx{&ADOConn, QStringLiteral("Q_Ckxx")};
    db::Query Q_Dept{&ADOConn, QStringLiteral("Q_Dept")};
    db::Query Q_Khhk{&ADOConn, QStringLiteral("Q_Khhk")};
    db::Query Q_Ywyrz{&ADOConn, QStringLiteral("Q_Ywyrz")};
    db::Query Q_Ghslx{&ADOConn, QStringLiteral("Q_Ghslx")};
    db::Query Q_Khlx{&ADOConn, QStringLiteral("Q_Khlx")};
    db::Query Q_Ywygl1{&ADOConn, QStringLiteral("Q_Ywygl1")};
    db::Query Q_Ywygl2{&ADOConn, QStringLiteral("Q_Ywygl2")};
    // Members: the register's lists, the member picker and the card settings' lists.
    db::Query Q_Hyxx{&ADOConn, QStringLiteral("Q_Hyxx")};
    db::Query Q_Hyxs{&ADOConn, QStringLiteral("Q_Hyxs")};
    db::Query Q_Hyxf{&ADOConn, QStringLiteral("Q_Hyxf")};
    db::Query Q_Hysr{&ADOConn, QStringLiteral("Q_Hysr")};
    db::Query Q_hyplxf{&ADOConn, QStringLiteral("Q_hyplxf")};
    db::Query Q_Hyfl{&ADOConn, QStringLiteral("Q_Hyfl")};
    db::Query Q_Hyyh{&ADOConn, QStringLiteral("Q_Hyyh")};
    db::Query Q_Hyzs{&ADOConn, QStringLiteral("Q_Hyzs")};

    // The main database's file name inside data/ ("jxc.mdb" or an account set's file).
    QString DatabaseFileName;
    // The workbook that Q_Excel reads (set by SetExcelConnection).
    QString ExcelPath;
};

extern TF_DataModule* F_DataModule;

// The default statements of the active supplier and customer lists (Q_Ghsxx, Q_Khxx).
QString DefaultGhsxxSql();
QString DefaultKhxxSql();

// Called when the main database file is missing, to fill the new file with every
// table and its seed rows (set by the schema at start-up).
using NewDatabaseHook = void (*)();
void SetNewDatabaseHook(NewDatabaseHook hook);

// The plain SQL operations on the shared data module.
void SetQuerySql(db::Query& q, const QString& sql);
void OpenQuery(db::Query& q, const QString& sql);
void OpenSelect(const QString& sql);
QString GetSqlValue(const QString& sql);
QString GetSqlValueZT(const QString& sql);
void ExecSql(const QString& sql);
void DropTableIfExists(const QString& table);
// No two rows of the table share a value of the column: a join on it meets one row at most.
bool CodesUnique(const QString& table, const QString& column);
// Opens the database of an account set (its file name in the register, "jxc.mdb" the main
// one) on the engine this run started on; an empty new one gets every table.
void ConnectDatabase(const QString& fileName);
// Where that database lives: data/<fileName>, or its database on the server that
// data/server.ini named when the main connection was made (settings saved later wait for
// ReconnectChosenDatabase or the next start).
db::Location AccountSetLocation(const QString& fileName);
// Whether data/server.ini now names another place for the main database than the one the
// main connection was made on (the settings were saved since).
bool ChosenDatabaseDiffers();
// Opens the main database where data/server.ini now points (the file data/jxc.mdb without
// it); an empty new database gets every table. A place that cannot be opened throws, and the
// connection goes back where it was. The file data/jxc.mdb that this run made and left as it
// was made (nothing written since its seed rows) is removed once the connection is elsewhere.
// Release the operator's login claim first: it belongs to the database left.
void ReconnectChosenDatabase();
// Where the main connection's data lives, for the operator: "本机数据库", or the server's
// host and database ("服务器:192.168.1.10/jxc").
QString DatabasePlaceText();
void ConnectAccountSets();
void CloseAccountSets();
// Points XLSConn at a workbook and leaves it closed: opening Q_Excel loads every sheet of
// the workbook as a table "<sheet>$" (first row as column names), read with [Sheet1$].
void SetExcelConnection(const QString& path);
// Closes XLSConn (and Q_Excel on it); the argument is not used.
void CloseExcelConnection(const QString& unused = {});

// The main connection.
db::Database& Db();

using db::SqlQuote;
using db::SqlQuoteContains;
