#include "documents/party_accounts.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/party_ledger.h"
#include "documents/query_page.h"
#include "platform/report/report.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

QString PartyDocumentsSql(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                          const QString& filter) {
    QString extra = OperatorWarehouseBinding(QStringLiteral("d"));
    if (!party.isEmpty()) extra += QStringLiteral(" and ") + side.partyColumn + QLatin1Char('=') + SqlQuote(party);
    QString documents = side.documents.select + f.period(side.documents.date) + extra;
    QString returns = side.returns.select + f.period(side.returns.date) + extra;
    if (!f.key.isEmpty()) {
        documents += QStringLiteral(" and ") + side.documents.number + QStringLiteral(" like ") + f.likeKey();
        returns += QStringLiteral(" and ") + side.returns.number + QStringLiteral(" like ") + f.likeKey();
    }
    QString where;
    if (filter == side.documents.prefix || filter == side.returns.prefix)
        where = QStringLiteral(" where djh like ") + SqlQuoteContains(filter);
    else if (filter == QLatin1String("qk"))
        where = QStringLiteral(" where round(wfje,6)<>0");
    else if (filter == QLatin1String("yh"))
        where = QStringLiteral(" where round(yhje,6)<>0");
    const QString order = f.sortOrder == 1 ? QStringLiteral(" order by rq desc,dsort,djh desc")
                                           : QStringLiteral(" order by rq,dsort,djh");
    return QStringLiteral("select * from (%1 union %2) DERIVEDTBL%3%4").arg(documents, returns, where, order);
}

void PreviewPartyStatement(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                           const QString& who, const QString& filter, QWidget* parent) {
    // What the list shows: its statement with the filter in force.
    db::Query rows(&Db(), side.statement.query);
    OpenQuery(rows, PartyDocumentsSql(side, f, party, filter));
    report::Report r;
    r.Load(report::TemplatePath(side.statement.templateName));
    r.AddDataSet(side.statement.dataSet, &rows);
    r.SetTextVariable(QStringLiteral("bTitle"),
                      (party.isEmpty() ? QStringLiteral("所有") : who) + side.statement.title);
    r.SetTextVariable(QStringLiteral("date1"), f.fromText);
    r.SetTextVariable(QStringLiteral("date2"), f.toText);
    r.SetTextVariable(
        QStringLiteral("sLjjeAll"),
        QString::number(RoundAmount(PartyClosingBalance(side.statement.ledgerType, party, f.toText)), 'g', 15));
    r.Preview(parent, side.statement.title);
}

bool SettlePartyDocument(const PartyAccountsSide& side, DataGrid* docs) {
    SelectedKey = docs->CurrentText(QStringLiteral("djh"));
    FormParam8.clear();
    ShowModalForm(WindowInstance(side.settleWindow));
    SelectedKey.clear();
    return !FormParam8.isEmpty();
}

QMenu* NewDocumentFilterMenu(QPushButton* button, const std::vector<DocumentFilterItem>& items,
                             const std::function<void(const QString&)>& apply) {
    auto* menu = new QMenu(button);
    for (const DocumentFilterItem& item : items) {
        QAction* a = menu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        const QString filter = QLatin1String(item.filter);
        QObject::connect(a, &QAction::triggered, button, [apply, filter] { apply(filter); });
    }
    button->setMenu(menu);
    return menu;
}
