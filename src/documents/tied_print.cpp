/*
 * Builds the printed form of one document: its goods lines come from a query, and the rest goes
 * into the report as text variables. PrintTiedDocument creates the query and the report, has
 * PrepareTiedPrint fill them, then previews or prints. The header values come from the entry
 * window or from the saved header row, and either way yield the partner code that the last lookup
 * needs.
 */
#include "documents/tied_print.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "documents/doc_window_kind.h"
#include "platform/report/report.h"
#include "posting/print_variables.h"

#include <QPrinter>

void PrepareTiedPrint(const DocWindowKind& k, const TiedPrintWords& w, report::Report& r, db::Query& lines,
                      const QString& number, const QString& mode, const EntryPrintValues* entry) {
    // Table and column names cannot be bound, so they are put into the text. The inner join drops
    // lines without a goods record as well as those with a blank code; row id fixes the printed
    // order.
    OpenQuery(lines, QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz from %1 a,jxc_goods b "
                                    "where a.g_sn=b.g_sn and a.g_sn<>'' and a.%2=%3 order by a.id")
                         .arg(k.lineTable, k.key, SqlQuote(number)));
    r.Load(report::TemplatePath(w.templateFile));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &lines);
    r.SetTextVariable(QStringLiteral("comName"), CompanyName);
    r.SetTextVariable(QStringLiteral("comTele"), CompanyTele);
    r.SetTextVariable(QStringLiteral("comAddress"), CompanyAddress);
    const QString checkerName = QStringLiteral("chkName");
    QString partner;
    QString partnerName;
    // Mode "1" without entry values falls back to the saved document.
    if (mode == QLatin1String("1") && entry) {
        r.SetTextVariable(QStringLiteral("ckName"), entry->warehouse);
        r.SetTextVariable(QStringLiteral("jhDate"), entry->date);
        r.SetTextVariable(QStringLiteral("Note"), entry->note);
        r.SetTextVariable(QStringLiteral("uName"), entry->handler);
        if (w.checker) r.SetTextVariable(checkerName, QString());
        partner = entry->partner;
        if (w.entryPartnerName) partnerName = entry->partnerName.trimmed();
    } else {
        // The left joins keep the header when its warehouse or handler record is missing. The
        // party is column 4 and the checker column 5, so a change to the select list must move the
        // reads below.
        db::Statement st(
            Db(), QStringLiteral("select b.ck_name,a.%1,a.%2,c.u_name,a.%3,a.%4 from %5 a left join "
                                 "jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on "
                                 "a.u_sn=c.u_sn where a.%6=?1 order by a.id limit 1")
                      .arg(k.header.date, k.header.note, k.header.party, k.checker, k.headerTable, k.key));
        st.bind(1, number);
        if (st.step()) {
            r.SetTextVariable(QStringLiteral("ckName"), db::ValueToText(st.value(0)));
            r.SetTextVariable(QStringLiteral("jhDate"), db::ValueToText(st.value(1)));
            r.SetTextVariable(QStringLiteral("Note"), db::ValueToText(st.value(2)));
            r.SetTextVariable(QStringLiteral("uName"), db::ValueToText(st.value(3)));
            if (w.checker) r.SetTextVariable(checkerName, db::ValueToText(st.value(5)));
            partner = db::ValueToText(st.value(4));
        }
    }
    const DocParty& p = k.party;
    db::Statement g(Db(), QStringLiteral("select %1,%2,%3,%4 from %5 where %6=?1")
                              .arg(p.name, p.contact, p.phone, p.address, p.table, p.code));
    g.bind(1, partner);
    const bool found = g.step();
    // A name taken from the entry wins; the record's name fills in when it is blank. Without a
    // partner record the other three variables are still set, to empty text.
    if (partnerName.isEmpty() && found) partnerName = db::ValueToText(g.value(0));
    r.SetTextVariable(w.partnerPrefix + QStringLiteral("Name"), partnerName);
    r.SetTextVariable(w.partnerPrefix + QStringLiteral("Lxr"),
                      found ? db::ValueToText(g.value(1)) : QString());
    r.SetTextVariable(w.partnerPrefix + QStringLiteral("Tele"),
                      found ? db::ValueToText(g.value(2)) : QString());
    r.SetTextVariable(w.partnerPrefix + QStringLiteral("Address"),
                      found ? db::ValueToText(g.value(3)) : QString());
}

bool PrintTiedDocument(const DocWindowKind& kind, const TiedPrintWords& words, const QString& number,
                       const QString& mode, const EntryPrintValues* entry, QPrinter* printer,
                       QWidget* parent) {
    // Declared before the report, so it is destroyed after it: the report holds a pointer to this
    // query.
    db::Query lines(&Db(), words.queryName);
    report::Report r;
    PrepareTiedPrint(kind, words, r, lines, number, mode, entry);
    if (!printer) {
        r.Preview(parent, words.title);
        return true;
    }
    return r.Print(*printer, printer->copyCount());
}
