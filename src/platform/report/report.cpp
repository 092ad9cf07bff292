/*
 * Keeps one template together with the variables and data sets of a print, and turns them into
 * pages for the preview, a printer or a PDF. Load or SetDefinition supplies the template, while
 * SetVariable and AddDataSet collect the data in data_. The output methods then call Prepare,
 * which lays the pages out afresh, and pass the result to PreviewWindow, PrintPrepared or
 * ExportPreparedPdf. Load, Save, Print and ExportPdf clear error_ first, so that ErrorString()
 * speaks of the latest of these calls.
 */
#include "platform/report/report.h"

#include "platform/report/designer_window.h"
#include "platform/report/preview_window.h"
#include "platform/report/ui_hooks.h"
#include "platform/sys/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>

namespace report {

// tpl_ is never null: this constructor, Load, Clear and SetDefinition each put a new Template
// there, so the other methods dereference it unchecked.
Report::Report() : tpl_(std::make_shared<Template>()) {}
Report::~Report() = default;

// Variables and data sets set earlier survive a load; the template's own variables count again
// even after ClearVariables().
bool Report::Load(const QString& fileName) {
    fileName_ = fileName;
    tpl_ = std::make_shared<Template>();
    data_.useTemplateVariables = true;
    error_.clear();
    QFile f(fileName);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取报表模板：%1").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    QString why;
    // fromXml empties the template when it fails, so nothing half read stays behind.
    if (!tpl_->fromXml(f.readAll(), &why)) {
        error_ = QStringLiteral("报表模板 %1 无法识别：%2").arg(QFileInfo(fileName).fileName(), why);
        return false;
    }
    return true;
}

bool Report::Save(const QString& fileName) {
    const QString target = fileName.isEmpty() ? fileName_ : fileName;
    error_.clear();
    if (target.isEmpty()) {
        error_ = QStringLiteral("报表模板没有文件名");
        return false;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written aside and renamed, so that a failed save never leaves half a template.
    QSaveFile f(target);
    // The chain stops at the first step that fails. Without commit() the QSaveFile drops its
    // temporary file and the old template stays in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(tpl_->toXml()) < 0 || !f.commit()) {
        error_ = QStringLiteral("保存报表模板失败：%1").arg(QDir::toNativeSeparators(target));
        return false;
    }
    // Taken over after success, so a failed save under a new name keeps the old one.
    fileName_ = target;
    return true;
}

void Report::Clear() {
    tpl_ = std::make_shared<Template>();
    // A fresh ReportData also turns useTemplateVariables back on, unlike ClearVariables().
    data_ = ReportData();
    fileName_.clear();
    error_.clear();
}

void Report::SetDefinition(const Template& t) {
    // Makes a copy, so later changes to t do not reach the report. File name, variables and data
    // sets stay as they are.
    tpl_ = std::make_shared<Template>(t);
}

void Report::SetVariable(const QString& name, const QString& expression) {
    // The type needs its namespace here, because inside the class the plain name means the method
    // Variable().
    for (report::Variable& v : data_.variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = expression;
            return;
        }
    data_.variables.push_back({name, expression});
}

// Makes a quoted literal and doubles the quotes inside it: O'Neil is stored as 'O''Neil'.
void Report::SetTextVariable(const QString& name, const QString& text) {
    SetVariable(name, QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
                          QLatin1Char('\''));
}

// Looks in the caller's variables first, then in the template's unless the list was cleared.
// Returns the expression, not its result, and an empty string for an unknown name.
QString Report::Variable(const QString& name) const {
    for (const report::Variable& v : data_.variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return v.value;
    if (data_.useTemplateVariables)
        for (const report::Variable& v : tpl_->variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) return v.value;
    return {};
}

void Report::ClearVariables() {
    data_.variables.clear();
    data_.useTemplateVariables = false;
}

void Report::AddDataSet(const QString& name, db::Query* query) {
    // Removing first keeps names unique whatever their case, so binding a name again replaces its
    // query.
    RemoveDataSet(name);
    // A list read in portions prints every row.
    if (query) query->ReadAll();
    data_.dataSets.push_back({name, query});
}

void Report::RemoveDataSet(const QString& name) {
    auto& v = data_.dataSets;
    v.erase(
        std::remove_if(v.begin(), v.end(),
                       [&](const BoundDataSet& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; }),
        v.end());
}

void Report::ClearDataSets() {
    data_.dataSets.clear();
}

PreparedReport Report::Prepare() const {
    // The prepared pages keep their own copy, so that the designer may go on editing.
    return PrepareReport(std::make_shared<const Template>(*tpl_), data_);
}

void Report::Preview(QWidget* parent, const QString& caption) {
    PreviewWindow w(Prepare(), parent);
    if (!caption.isEmpty()) w.setWindowTitle(caption);
    RunModal(w);
}

// With 3 copies, a printer that can repeat pages gets a copy count of 3 and one pass; another gets
// a count of 1 and three passes.
bool PrintPrepared(const PreparedReport& prepared, QPrinter& printer, int copies, QString* error) {
    copies = std::max(1, copies);
    // Coordinates start at the edge of the paper, not at the printable area.
    printer.setFullPage(true);
    printer.setDocName(prepared.tpl && !prepared.tpl->title.isEmpty() ? prepared.tpl->title
                                                                      : QStringLiteral("报表"));
    int passes = copies;
    if (copies > 1 && printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        passes = 1;
    } else {
        // A count already set on the printer, as by the dialog, would otherwise multiply with the
        // passes.
        printer.setCopyCount(1);
    }
    if (!PaintDocument(printer, prepared, passes)) {
        if (error) *error = QStringLiteral("打印失败：%1").arg(printer.printerName());
        return false;
    }
    return true;
}

QString TemplatePath(const QString& fileName) {
    return sys::ProgramPath(QStringLiteral("report/") + fileName);
}

bool AskPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印"));
    return RunModal(dlg) == QDialog::Accepted;
}

bool Report::Print(QPrinter& printer, int copies) {
    error_.clear();
    return PrintPrepared(Prepare(), printer, copies, &error_);
}

bool Report::Print(const QString& printerName, int copies, bool showDialog, QWidget* parent) {
    error_.clear();
    copies = std::max(1, copies);
    if (showDialog) {
        QPrinter printer(QPrinter::HighResolution);
        if (!printerName.isEmpty()) printer.setPrinterName(printerName);
        printer.setCopyCount(copies);
        // Cancelling leaves error_ empty, which tells it apart from a failed print. The layout is
        // made after the operator confirms.
        if (!AskPrinter(printer, parent)) return false;
        // The operator may have changed the count in the dialog, so it is read back from the
        // printer.
        return PrintPrepared(Prepare(), printer, printer.copyCount(), &error_);
    }
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    // Checked before a QPrinter is made, so that an unknown name or a missing default printer gets
    // its own message.
    if (info.isNull()) {
        error_ = printerName.isEmpty() ? QStringLiteral("没有安装打印机，无法打印！")
                                       : QStringLiteral("找不到打印机“%1”，无法打印！").arg(printerName);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return PrintPrepared(Prepare(), printer, copies, &error_);
}

bool ExportPreparedPdf(const PreparedReport& prepared, const QString& fileName, QString* error) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("report"));
    if (prepared.tpl && !prepared.tpl->title.isEmpty()) writer.setTitle(prepared.tpl->title);
    if (!PaintDocument(writer, prepared, 1)) {
        if (error) *error = QStringLiteral("导出PDF文件失败：%1").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    return true;
}

bool Report::ExportPdf(const QString& fileName) {
    error_.clear();
    return ExportPreparedPdf(Prepare(), fileName, &error_);
}

bool Report::Design(QWidget* parent) {
    DesignerWindow w(this, parent);
    RunModal(w);
    return w.savedOnce();
}

}  // namespace report
