/*
 * Lets a test run the pending tab without the receipt window around it. The constructor builds the
 * tab in a bare dialog and applies its rights and columns; the tab then calls back through
 * DocHost, where the pending queries lead to the shared data module and the entry side answers
 * with empty values or does nothing. The data module must exist before the pending queries are
 * asked for.
 */
#pragma once

#include "common/data_module.h"
#include "documents/doc_host.h"
#include "documents/pending_tab.h"
#include "purchasing/purchase_kinds.h"

#include <QDialog>
#include <QVBoxLayout>

// A document window reduced to its pending tab: the purchase receipt kind over the shared
// pending list and lines (Q_Shdj, Q_Shsp), as the receipt window embeds the tab.
class PendingHost : public DocHost {
public:
    PendingHost() {
        window.setObjectName(QStringLiteral("TF_Cgjh"));
        window.resize(1280, 720);
        auto* lay = new QVBoxLayout(&window);
        lay->setContentsMargins(0, 0, 0, 0);
        tab = new PendingTab(*this, Kind(), &window);
        lay->addWidget(tab);
        tab->applyRightsAndColumns();
    }
    ~PendingHost() override {
        // The active host is a global pointer: it is cleared when it is this one, so that it does
        // not outlive the object, and another host's is left alone.
        if (ActiveDocHost() == this) SetActiveDocHost(nullptr);
    }

    const DocWindowKind& Kind() const override { return PurchaseReceiptKind(); }
    QWidget* HostWidget() override { return &window; }
    QString EntryNumber() const override { return {}; }
    QString ClaimEntryNumber() override { return {}; }
    QDate EntryDate() const override { return {}; }
    QString EntryWarehouse() const override { return {}; }
    QString EntryParty() const override { return {}; }
    db::Query& EntryLines() override { return entryLines; }
    void OpenEntryLines(const QString&) override {}
    void EntryLinesChanged() override {}
    void SetEntryHeader(const EntryHeaderValues&) override {}
    db::Query& PendingHeaders() override { return F_DataModule->Q_Shdj; }
    db::Query& PendingLines() override { return F_DataModule->Q_Shsp; }
    void UpdatePendingAmounts() override { updateCheckShdjYfje(Kind(), PendingHeaders()); }

    QDialog window;
    // A child of window, which deletes it.
    PendingTab* tab;
    db::Query entryLines{&Db()};
};
