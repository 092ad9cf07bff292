#pragma once

#include "platform/report/prepared_report.h"
#include "platform/report/report_template.h"

#include <QString>
#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace report {

struct BoundDataSet {
    QString name;
    db::Query* query = nullptr;
};

// What a print fills into a template.
struct ReportData {
    std::vector<Variable> variables;   // values are expressions: '文字', 12.5
    bool useTemplateVariables = true;  // the template's own variables stand unless the list was cleared
    std::vector<BoundDataSet> dataSets;
};

// Lays the template out over the data into pages. Texts that show [TotalPages#] get a second pass.
PreparedReport PrepareReport(std::shared_ptr<const Template> tpl, const ReportData& data);

// Text lines of a text object as printed at the given width (word wrap and line breaks applied),
// and the height those lines need.
QStringList BreakLines(const ReportObject& o, const QString& text, double widthMm);
double TextHeight(const ReportObject& o, int lineCount);

}  // namespace report
