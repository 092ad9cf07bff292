#pragma once

#include <QString>

// The three depths of clearing a database for real use, each one transaction.
enum class ClearDepth {
    // Every table made anew: only the built-in administrator remains, without a password.
    Everything,
    // Goods, classes, operators, staff, warehouses, members and settings kept; suppliers,
    // customers, their types and zones emptied but for the built-in rows; stock emptied.
    KeepGoods,
    // Goods, suppliers, customers, operators, staff, warehouses, members and settings kept;
    // every stock quantity set to 0 (total and per warehouse alike).
    KeepPartners,
};

// keepCompany: the company row survives Everything (the wizard has just asked for it).
void ClearData(ClearDepth depth, bool keepCompany = false);

// Copies the open database into the program folder as product word + time + ".DAT" before
// a clearing; the file's path, or "" with the reason.
QString BackupBeforeClearing(QString* error);
