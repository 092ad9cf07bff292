#pragma once

#include <QString>

class QComboBox;
class QWidget;

// What the back office's till windows share.

// "查看单据" of a till document: a sale or return in the till copy (jxc_posxsd) previews the
// till reprint with its moment in kdrq; a return only in the till return tables previews
// report/posthd.fr3. Nothing for other numbers.
void ShowTillDocument(const QString& number, QWidget* parent);

// The all-item of the cashier lists.
QString AllCashiersText();
// The chosen cashier's name, "" for the all-item or no choice.
QString ChosenCashier(const QComboBox* list);
// " and column='name'" for a chosen cashier: a cashier picked from a list matches exactly.
QString CashierExactly(const QComboBox* list, const QString& column);
