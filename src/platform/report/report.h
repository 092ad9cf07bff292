#pragma once

#include "platform/report/prepared_report.h"
#include "platform/report/renderer.h"
#include "platform/report/report_template.h"

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace db {
class Query;
}

namespace report {

// A report: a template loaded from its file, the variables and data sets a print fills in,
// and the ways out: preview, printer, PDF.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads a template. A file that does not exist leaves the report empty and is no error
    // (true); a file that is not a template leaves it empty and returns false (ErrorString()).
    // Either way FileName() is the given file, so that the designer saves there.
    bool Load(const QString& fileName);
    // Writes the template to FileName() (or the given file), creating its folder.
    bool Save(const QString& fileName = {});
    void Clear();
    QString FileName() const { return fileName_; }
    bool IsEmpty() const { return tpl_->isEmpty(); }

    const Template& Definition() const { return *tpl_; }
    // Replaces the template (the designer's save, or a report built in code).
    void SetDefinition(const Template& t);

    // A variable's value is an expression: SetVariable("comName", "'" + name + "'").
    void SetVariable(const QString& name, const QString& expression);
    // Sets a variable to a text as it stands (quotes and all).
    void SetTextVariable(const QString& name, const QString& text);
    QString Variable(const QString& name) const;
    // Empties the variable list, the template's own variables included.
    void ClearVariables();

    // Binds a data set name of the template to a query; the query must stay alive while printing.
    void AddDataSet(const QString& name, db::Query* query);
    void RemoveDataSet(const QString& name);
    void ClearDataSets();
    const std::vector<BoundDataSet>& DataSets() const { return data_.dataSets; }
    const ReportData& Data() const { return data_; }

    // Lays the report out over the current data.
    PreparedReport Prepare() const;

    // Shows the preview window (modal) with zoom, page navigation, print and PDF export.
    void Preview(QWidget* parent = nullptr, const QString& caption = {});
    // Prints to the named printer (the default printer when empty). With showDialog the
    // operator first confirms printer and copies; false when cancelled or printing failed.
    bool Print(const QString& printerName = {}, int copies = 1, bool showDialog = false,
               QWidget* parent = nullptr);
    // Prints to a printer the caller has set up (e.g. after its own printer dialog).
    bool Print(QPrinter& printer, int copies = 1);
    bool ExportPdf(const QString& fileName);
    // Opens the template designer on this report (modal); true when the template was saved.
    bool Design(QWidget* parent = nullptr);

    QString ErrorString() const { return error_; }

private:
    QString fileName_;
    std::shared_ptr<Template> tpl_;
    ReportData data_;
    QString error_;
};

// The file of a template the system names: the program folder's report/ + "spxs.fr3".
QString TemplatePath(const QString& fileName);

// The printer dialog on a printer (printer, copies, print to file …); false when cancelled.
// A form that asks before it fills the report prints afterwards with Print(printer, printer.copyCount()).
bool AskPrinter(QPrinter& printer, QWidget* parent = nullptr);

// Output used by Report and the preview window.
bool PrintPrepared(const PreparedReport& prepared, QPrinter& printer, int copies, QString* error);
bool ExportPreparedPdf(const PreparedReport& prepared, const QString& fileName, QString* error);

}  // namespace report
