#pragma once

// Registers the receivable and payable windows by class name: the registration lists and
// their entry dialogs, the party ledgers with their recalculation and settlement dialogs,
// and the financial reports.
void RegisterFinanceWindows();
