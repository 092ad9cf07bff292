#pragma once

#include <QtGlobal>

struct DocWindowKind;

// Checks one saved pending header without the confirmation dialog (check on save, check
// all): with settlement by the amount paid the header's discount becomes due − paid, then
// the kind's posting runs. The caller has asked the stocktake guard. True when checked now.
bool CheckSavedDocument(const DocWindowKind& kind, qint64 headerId);
