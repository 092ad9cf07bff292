#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Brings a database made by an older release up to the current structure. The version
// in jxc_xtcs.cs_employdate is read once; every dated step newer than it runs, oldest
// first, each in one transaction together with the write of its date, so a step that
// fails leaves the database as it was before the step and runs again at the next login.
// Told at each step of bringing a file's structure up to date: what the step is, and how many
// of how many are done (a file of years builds its indexes for minutes: it is no hung program).
using StructureProgress = std::function<void(const QString& step, int done, int total)>;

// The indexes an older database lacks (EnsureTableIndexes), each told to the progress.
void EnsureTableIndexes(const StructureProgress& progress);

// The error of a failing step leaves this function. Each step and each index built is told to
// the progress, where one is given.
void UpgradeDatabase(const StructureProgress& progress = {});

// Copies each goods item's unit name and barcode into the lines of a table.
void SyncGoodsUnitAndBarcode(const QString& table);

// The dates of the steps, oldest first.
QStringList UpgradeStepDates();

// The date of the last step: the version of a database of the current structure.
QString CurrentStructureVersion();
