/*
 * Readies a document as a report and previews or prints it. With a kind descriptor at hand, the
 * kind's own print takes over if it has one; otherwise setPrinPara fills a local report and leaves
 * the shared line query open while that report is shown or printed. The preview by number alone
 * uses its own prefix table and calls PrepareDocumentPrint directly.
 */
#include "documents/doc_print.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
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
        // The global tells the style dialog which kind it serves, so it is set before the form
        // opens and cleared once it returns.
        PrintStyleDocKind = kind.printStyleKind;
        ShowModalForm(Form(F_PrinSele));
        PrintStyleDocKind.clear();
    }
    // Declared outside the block because entry may point to it until PrepareDocumentPrint returns.
    // A return stored with due -50 has amountSign -1 and prints 50; the caller's values stay
    // unchanged.
    EntryPrintValues positive;
    if (entry && kind.entryPrintPositive) {
        positive = *entry;
        // The entry's amounts come as stored.
        positive.due = kind.amountSign() * entry->due;
        positive.paid = kind.amountSign() * entry->paid;
        entry = &positive;
    }
    PrepareDocumentPrint(report, number, kind.printKind, mode, entry);
    if (kind.entryPrintOwnLines && mode == QLatin1String("1")) {
        // Another operator may hold lines under the provisional number: they are not his.
        db::Query& lines = F_DataModule->Q_GoodsPrin;
        // Wraps the statement the query already holds, so its own conditions stay and only the
        // operator filter is added. This must follow PrepareDocumentPrint, which sets that
        // statement.
        OpenQuery(lines, QStringLiteral("select * from (%1) p where p.a_name=%2 order by p.id")
                             .arg(lines.Sql(), SqlQuote(CurOperatorName)));
    }
}

void PreviewDocument(const DocWindowKind& kind, const QString& number, const QString& mode,
                     const EntryPrintValues* entry, QWidget* parent) {
    if (kind.ownPrint) {
        kind.ownPrint(number, mode, entry, nullptr, parent);
        return;
    }
    // Declared before the report, so it is destroyed after it: the lines close only once the
    // report is gone.
    ClosePrintLinesAfter close;
    report::Report r;
    setPrinPara(r, kind, number, mode, entry);
    r.Preview(parent, kind.title);
}

bool PreviewDocument(const QString& number, QWidget* parent) {
    static const struct {
        const char* prefix;
        const char* kind;
    } kinds[] = {{"XS", "spxs"}, {"XT", "xsth"}, {"CJ", "cgjh"}, {"CT", "cgth"}, {"DB", "kcdb"},
                 {"BS", "spbs"}, {"BY", "spby"}, {"CF", "spcf"}, {"KB", "spkb"}};
    const QString prefix = number.left(2).toUpper();
    QString kind;
    for (const auto& k : kinds)
        if (prefix == QLatin1String(k.prefix)) kind = QLatin1String(k.kind);
    // An empty or one-character number matches no prefix and ends here too.
    if (kind.isEmpty()) return false;
    if (prefix == QLatin1String("XS") || prefix == QLatin1String("XT")) {
        // Till documents share the XS and XT prefixes, so only a row in jxc_posxsd tells them
        // apart.
        if (!GetSqlValue(QStringLiteral("select id from jxc_posxsd where gl_djh=") + SqlQuote(number)).isEmpty()) {
            report::Report r;
            PrintPosReceipt(r, number, parent);
            return true;
        }
    }
    const QString* styleParam = prefix == QLatin1String("XS")   ? &ParamCs010
                                : prefix == QLatin1String("CJ") ? &ParamCs011
                                                                : nullptr;
    if (styleParam && StrIsTrue(*styleParam)) {
        PrintStyleDocKind = kind;
        ShowModalForm(Form(F_PrinSele));
        PrintStyleDocKind.clear();
    }
    ClosePrintLinesAfter close;
    report::Report r;
    PrepareDocumentPrint(r, number, kind, QStringLiteral("2"));
    r.Preview(parent);
    return true;
}

bool PrintDocument(const DocWindowKind& kind, const QString& number, const QString& mode,
                   const EntryPrintValues* entry, QPrinter* printer) {
    if (kind.ownPrint) {
        // A null printer would make ownPrint preview, so a default-constructed printer stands in.
        QPrinter fallback;
        return kind.ownPrint(number, mode, entry, printer ? printer : &fallback, nullptr);
    }
    ClosePrintLinesAfter close;
    report::Report r;
    setPrinPara(r, kind, number, mode, entry);
    return printer ? r.Print(*printer, printer->copyCount()) : r.Print();
}
