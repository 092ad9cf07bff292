#include "documents/doc_print.h"

#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/print_style_form.h"
#include "documents/doc_window_kind.h"
#include "platform/report/report.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"

#include <QPrinter>

namespace {

// Q_GoodsPrin is shared: whatever happens, it does not stay open after the print.
struct ClosePrintLinesAfter {
    ~ClosePrintLinesAfter() { ClosePrintLines(); }
};

}  // namespace

void setPrinPara(report::Report& report, const DocWindowKind& kind, const QString& number,
                 const QString& mode, const EntryPrintValues* entry) {
    if (kind.printStyleParam && !kind.printStyleKind.isEmpty() && StrIsTrue(*kind.printStyleParam)) {
        PrintStyleDocKind = kind.printStyleKind;
        ShowModalForm(Form(F_PrinSele));
        PrintStyleDocKind.clear();
    }
    PrepareDocumentPrint(report, number, kind.printKind, mode, entry);
}

void PreviewDocument(const DocWindowKind& kind, const QString& number, const QString& mode,
                     const EntryPrintValues* entry, QWidget* parent) {
    if (kind.ownPrint) {
        kind.ownPrint(number, mode, entry, nullptr, parent);
        return;
    }
    ClosePrintLinesAfter close;
    report::Report r;
    setPrinPara(r, kind, number, mode, entry);
    r.Preview(parent, kind.title);
}

bool PrintDocument(const DocWindowKind& kind, const QString& number, const QString& mode,
                   const EntryPrintValues* entry, QPrinter* printer) {
    if (kind.ownPrint) {
        QPrinter fallback;
        return kind.ownPrint(number, mode, entry, printer ? printer : &fallback, nullptr);
    }
    ClosePrintLinesAfter close;
    report::Report r;
    setPrinPara(r, kind, number, mode, entry);
    return printer ? r.Print(*printer, printer->copyCount()) : r.Print();
}
