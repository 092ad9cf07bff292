/*
 * Previews a single till document by its number and turns a cashier list's selection into a piece
 * of SQL. The preview looks in the till copy first and falls back to the return tables only for XT
 * numbers. The cashier helpers build on one another, so an empty name means no filter throughout.
 */
#include "statistics/till_views.h"

#include "common/data_module.h"
#include "common/text_format.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "posting/print_lines.h"

#include <QComboBox>

void ShowTillDocument(const QString& number, QWidget* parent) {
    if (number.isEmpty()) return;
    const QString prefix = number.left(2);
    if (prefix != QLatin1String("XS") && prefix != QLatin1String("XT")) return;
    const QString moment =
        Db().scalar(QStringLiteral("select pos_xsrq from jxc_posxsd where gl_djh=?1"), {number}).toString();
    // An empty pos_xsrq counts the same as a missing row, so an XS number ends without a preview
    // and an XT number goes on to the return tables.
    if (!moment.isEmpty()) {
        report::Report r;
        // Declared after r, so it closes the print lines once Preview has returned or thrown, but
        // before r is destroyed.
        struct CloseAfter {
            ~CloseAfter() { ClosePrintLines(); }
        } closeAfter;
        PreparePosReceipt(r, number);
        r.SetTextVariable(QStringLiteral("kdrq"), moment);
        r.Preview(parent);
        return;
    }
    if (prefix != QLatin1String("XT")) return;
    db::Query head(&Db());
    head.Open(QStringLiteral("select pos_xsrq,pos_yfje,pos_sfje from jxc_posthd where gl_djh=%1")
                  .arg(SqlQuote(number)));
    if (head.RecordCount() == 0) return;
    // Declared before the report, which is given its address, so the query outlives it.
    db::Query lines(&Db());
    lines.Open(QStringLiteral(
                   "select a.*,b.g_name from jxc_posthsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 "
                   "order by a.id")
                   .arg(SqlQuote(number)));
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("posthd.fr3")));
    r.SetTextVariable(QStringLiteral("kdrq"), head.FieldByName(QStringLiteral("pos_xsrq")).AsString());
    r.SetTextVariable(QStringLiteral("yf"),
                      MoneyToCapital(head.FieldByName(QStringLiteral("pos_yfje")).AsString()));
    r.SetTextVariable(QStringLiteral("sf"),
                      MoneyToCapital(head.FieldByName(QStringLiteral("pos_sfje")).AsString()));
    r.AddDataSet(kPrintDataSet, &lines);
    r.Preview(parent);
}

QString AllCashiersText() {
    return QStringLiteral("所有收银员");
}

QString ChosenCashier(const QComboBox* list) {
    if (!list || list->currentIndex() < 0 || list->currentText() == AllCashiersText()) return {};
    return list->currentText();
}

QString CashierExactly(const QComboBox* list, const QString& column) {
    const QString name = ChosenCashier(list);
    if (name.isEmpty()) return {};
    // Two-argument arg fills both places in one pass, so a "%1" inside a name stays as it is. The
    // leading " and " needs a condition before it.
    return QStringLiteral(" and %1=%2").arg(column, SqlQuote(name));
}
