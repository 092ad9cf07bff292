#pragma once

#include "common/ui/form_fields.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace db {
class Query;
}

class DataGrid;
class QBoxLayout;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

// Small builders the administration windows share (buttons: NewButton of form_base.h):
// every control gets its given name.

// The list shows a row and one is current (modify, delete and copy need one).
bool HasCurrentRow(const DataGrid* grid);
// A row of buttons, right-aligned, added to the layout.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons);
// A line edit of at most maxLength characters (0: no limit).
QLineEdit* NewEdit(QWidget* parent, const QString& name, int maxLength = 0);
// A search field: refuses the characters name fields refuse.
QLineEdit* NewSearchEdit(QWidget* parent, const QString& name);

// Previews the template of the report folder over the query (data set "frxDBDataset1"),
// with variables given as expressions ("'2024-05-01'").
void PreviewListReport(const QString& templateFile, db::Query* data,
                       const std::vector<std::pair<QString, QString>>& variables, QWidget* parent);
// The variables date1 and date2 of a printed list: the period's dates, quoted.
std::vector<std::pair<QString, QString>> PeriodVariables(const QDate& from, const QDate& to);
