#pragma once

#include <QString>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class NumberEdit;

// Small builders the cash, expense and asset windows share.

QLineEdit* FinanceEdit(QWidget* parent, const QString& name, int maxLength);
// An amount field of up to ten characters in the amount entry format of the current settings.
NumberEdit* FinanceAmountEdit(QWidget* parent, const QString& name);
// The current amount format on such a field, keeping its ten characters.
void FormatAmountField(NumberEdit* edit);
QDateEdit* FinanceDateEdit(QWidget* parent, const QString& name);
QLabel* AddFinanceRow(QGridLayout* grid, int row, const QString& caption, QWidget* editor);

// Active staff with a name, in id order, coded with u_sn.
void FillHandlerCombo(QComboBox* combo);
// Every account in id order, coded with yh_sn; the extra text (code "-1") last when given.
void FillAccountCombo(QComboBox* combo, const QString& extraText = {});
// Selects the entry showing the text; nothing selected when none does.
void SelectComboText(QComboBox* combo, const QString& text);

// A key that clicks the button from anywhere in the window while the button is enabled and shown.
void BindWindowKey(QWidget* window, int key, QAbstractButton* button);
