/*
 * Gives the administration windows their shared list checks, button rows, named edits and printed
 * list previews, mostly by combining the common form and report helpers.
 */
#include "shell/window_parts.h"

#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/form_fields.h"
#include "platform/report/report.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

bool HasCurrentRow(const DataGrid* grid) {
    // Both tests are needed: an empty list has no row to act on, and a filled one may have none
    // selected.
    return grid->RowCount() > 0 && grid->CurrentRow() >= 0;
}

void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch stands before the buttons and takes the spare width, which pushes them to the
    // right.
    row->addStretch(1);
    for (QPushButton* b : buttons) row->addWidget(b);
    layout->addLayout(row);
}

QLineEdit* NewEdit(QWidget* parent, const QString& name, int maxLength) {
    return NewLineEdit(parent, name, maxLength);
}

QLineEdit* NewSearchEdit(QWidget* parent, const QString& name) {
    QLineEdit* e = NewEdit(parent, name);
    SetNameFieldFilter(e);
    return e;
}

void PreviewListReport(const QString& templateFile, db::Query* data,
                       const std::vector<std::pair<QString, QString>>& variables, QWidget* parent) {
    report::Report r;
    r.Load(report::TemplatePath(templateFile));
    // Variables and data set are handed over before Preview, which needs both to fill the
    // template.
    for (const auto& [name, expression] : variables) r.SetVariable(name, expression);
    r.AddDataSet(QStringLiteral("frxDBDataset1"), data);
    r.Preview(parent);
}

std::vector<std::pair<QString, QString>> PeriodVariables(const QDate& from, const QDate& to) {
    auto quoted = [](const QDate& d) {
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    };
    return {{QStringLiteral("date1"), quoted(from)}, {QStringLiteral("date2"), quoted(to)}};
}
