#pragma once

#include "common/ui/form_base.h"
#include "documents/party_accounts.h"

#include <QString>

class GoodsKeyDialog;
class QTabWidget;

// The accounts window of one side (suppliers or customers), described by its side: the tabs,
// the documents page's filter and goods key, its statement and the settling of one document.
// Each side adds its own pages.
class PartyAccountsForm : public FormBase {
    Q_OBJECT
public:
    enum { DocumentView = 0, FreightView = 1 };

    explicit PartyAccountsForm(const PartyAccountsSide& side);

    // 数据过滤: the documents page listed again under this filter.
    void SetDocumentFilter(const QString& filter);
    QString GoodsKey() const { return goodsKey_; }
    const PartyAccountsSide& Side() const { return side_; }

    QTabWidget* cxPage;

protected:
    // Lists the documents page again, its partner checked first.
    virtual void searchDocuments() = 0;
    // The documents page's statement under the filter in force.
    void previewStatement(const QueryFilter& f, const QString& party, const QString& who);
    // 高级查询 for the partner text of a page: false (after the side's message) without one, or
    // when the operator left the dialog.
    bool askGoodsKey(GoodsKeyDialog* dialog, const QueryFilter& period, const QString& partyText);

    QString docFilter_;
    QString goodsKey_;

private:
    PartyAccountsSide side_;
};
