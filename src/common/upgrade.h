#pragma once

#include <QString>
#include <QStringList>

// Brings a database made by an older release up to the current structure. The version
// in jxc_xtcs.cs_employdate is read once; every dated step newer than it runs, oldest
// first, each in one transaction together with the write of its date, so a step that
// fails leaves the database as it was before the step and runs again at the next login.
// The error of a failing step leaves this function.
void UpgradeDatabase();

// Copies each goods item's unit name and barcode into the lines of a table.
void SyncGoodsUnitAndBarcode(const QString& table);

// The dates of the steps, oldest first.
QStringList UpgradeStepDates();

// The date of the last step: the version of a database of the current structure.
QString CurrentStructureVersion();
