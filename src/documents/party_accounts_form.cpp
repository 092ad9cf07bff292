/*
 * Holds what the accounts windows of both sides share: the tab widget, the filter and goods key in
 * force, and the calls that pass them on to the statement and the goods key dialog.
 */
#include "documents/party_accounts_form.h"

#include "common/ui/messages.h"
#include "documents/goods_key_dialog.h"
#include "documents/query_page.h"

#include <QTabWidget>
#include <QVBoxLayout>

PartyAccountsForm::PartyAccountsForm(const PartyAccountsSide& side)
    : FormBase(side.className, side.caption), side_(side) {
    resize(1180, 720);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);
}

// The filter is stored before the search so that the derived window's searchDocuments can read it
// from docFilter_.
void PartyAccountsForm::SetDocumentFilter(const QString& filter) {
    docFilter_ = filter;
    searchDocuments();
}

void PartyAccountsForm::previewStatement(const QueryFilter& f, const QString& party, const QString& who) {
    PreviewPartyStatement(side_, f, party, who, docFilter_, this);
}

bool PartyAccountsForm::askGoodsKey(GoodsKeyDialog* dialog, const QueryFilter& period,
                                    const QString& partyText) {
    if (partyText.isEmpty()) {
        MsgInfo(side_.choosePartyMessage);
        return false;
    }
    return AskGoodsKey(dialog, period, partyText, goodsKey_);
}
