#pragma once

#include "support/fixtures.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Master records, ledger rows and documents for posting tests, written the way the windows
// and the postings write them. The seeded records "100001" (warehouse, supplier, customer,
// handler) are the defaults.
namespace fx {

inline const QString kWarehouse = QStringLiteral("100001");
inline const QString kSupplier = QStringLiteral("100001");
inline const QString kCustomer = QStringLiteral("100001");
inline const QString kHandler = QStringLiteral("100001");
inline const QString kAccount = QStringLiteral("现金");

// ---- watching and failing writes, on either engine
// From now on every `event` ("insert", "update" or "delete") on the table fails ("injected").
void injectFailure(const QString& name, const QString& table, const QString& event);
void removeFailure(const QString& name, const QString& table);
// The ids of the rows of the table updated from now on go into the table "updated" (row_id).
void watchUpdates(const QString& table);

// ---- master records
void addGoods(const QString& code, const QString& name = {}, double avgCost = 0);
void addWarehouse(const QString& code, const QString& name = {});
void addSupplier(const QString& code, const QString& name = {});
void addCustomer(const QString& code, const QString& name = {});
void addHandler(const QString& code, const QString& name = {});

// ---- documents
// One goods line: quantity and price in the line's unit; factor converts to the main unit.
struct Line {
    QString goods;
    double qty = 0;
    double price = 0;
    QString batchDate = {};  // production date; the document date when empty
    double factor = 1;
    double taxRate = 0;
};

struct DocOptions {
    QString party = {};  // supplier or customer; the seeded one when empty
    QString warehouse = kWarehouse;
    QString handler = kHandler;
    QString account = kAccount;
    double paid = -1;           // below 0: the whole amount
    int settlement = 1;         // 0 settle by the amount paid, 1 the rest stays owed
    bool inStock = true;        // received into (or issued from) stock at once
    QString operatorName = {};  // CurOperatorName when empty
    QString number = {};        // a fresh number of the date when empty
    QString note = {};
    QString inWarehouse = {};   // a transfer's in warehouse
};

// Pending documents as the windows save them; each returns the document number.
QString savePurchase(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString savePurchaseReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString saveSale(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString saveSalesReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});

// Saved, then checked through the check sequence (guards, number repair, status and the
// kind's posting); each returns the number.
QString postPurchase(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString postPurchaseReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString postSale(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString postSalesReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});

// A collection from a customer (SK) or a payment to a supplier (FK) registered pending, as the
// registration windows save it (party, handler, account, note and number from the options);
// the post… ones then post it with CheckSk / CheckFk. Each returns the number.
QString saveCollection(const QString& date, double amount, const DocOptions& options = {});
QString savePayment(const QString& date, double amount, const DocOptions& options = {});
QString postCollection(const QString& date, double amount, const DocOptions& options = {});
QString postPayment(const QString& date, double amount, const DocOptions& options = {});

// Stock documents as their window saves them (a transfer from options.warehouse to
// options.inWarehouse; a loss or an overflow in options.warehouse), pending or checked
// through the check sequence. Each returns the number.
QString saveTransfer(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString saveLoss(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString saveOverflow(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString postTransfer(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString postLoss(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});
QString postOverflow(const QString& date, const QVector<Line>& lines, const DocOptions& options = {});

// A stocktake of a warehouse counting the given goods, pending or checked.
QString addStocktake(const QString& date, const QStringList& goods, bool checked,
                     const QString& warehouse = kWarehouse);

// ---- ledger rows as a posting writes them: running values left to the recalculation
qint64 addGoodsRow(const QString& flag, const QString& date, const QString& goods, double qty, double price,
                   const QString& warehouse = kWarehouse, const QString& number = {});
qint64 addPartyRow(const QString& party, const QString& type, const QString& date, double due, double paid,
                   double opening = 0, const QString& number = {});
qint64 addCashRow(const QString& account, const QString& date, double amount, bool checked = true,
                  const QString& number = {});
qint64 addInvoiceRow(const QString& party, const QString& type, const QString& date, double due,
                     double invoiced, bool checked = true, const QString& number = {});

// ---- reading back
// Every table's rows by rowid, each row as its columns' typed values ("NULL", "i:3",
// "r:2.5", "t:text"), sqlite's own tables left out.
using RowDump = QMap<QString, QString>;
using TableDump = QMap<qint64, RowDump>;
using Dump = QMap<QString, TableDump>;
Dump dumpTables();
// What differs, one line each: "table#rowid column: before -> after", "+table#rowid" for a
// new row, "-table#rowid" for a removed one.
QStringList diffDumps(const Dump& before, const Dump& after);

struct GoodsRow {
    double beforeQty = 0, beforeValue = 0, avg = 0, qty = 0, value = 0;
};
GoodsRow goodsRow(qint64 id);
// First value of a select with bound values, as a number or as text ("" when no row).
double num(const QString& sql, const QVariantList& params = {});
QString text(const QString& sql, const QVariantList& params = {});

}  // namespace fx

// The program folder test with two amount and two quantity decimals, negative stock allowed,
// invoices on, cost not fixed and the clock at 2024-03-15 10:00.
class PostingTest : public ProgramFolderTest {
protected:
    void SetUp() override;
};
