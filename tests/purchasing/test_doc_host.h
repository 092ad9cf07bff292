#pragma once

// A document window as the dialogs of the family see it: the entry tab's number, date,
// warehouse and partner set by the test, the pending tab's lists opened by the test, and a
// record of what the dialogs asked the window to refresh.

#include "common/data_module.h"
#include "common/numbering.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"

#include <QDate>
#include <QStringList>

class TestDocHost : public DocHost {
public:
    explicit TestDocHost(const DocWindowKind& kind) : kind_(kind) {}

    const DocWindowKind& Kind() const override { return kind_; }
    QWidget* HostWidget() override { return nullptr; }

    QString EntryNumber() const override { return number; }
    // As the document windows do: another operator's lines under the number take it away.
    QString ClaimEntryNumber() override {
        if (IsDjhUsed(kind_.lineTable, kind_.key, number))
            number = GetNewDjh(kind_.lineTable, kind_.key, kind_.prefix, date.toString(QStringLiteral("yyyy-MM-dd")));
        return number;
    }
    QDate EntryDate() const override { return date; }
    QString EntryWarehouse() const override { return warehouse; }
    QString EntryParty() const override { return party; }
    db::Query& EntryLines() override { return entryLines; }
    void OpenEntryLines(const QString& n) override {
        opened << n;
        entryLines.Open(QStringLiteral("select * from %1 where %2=%3 order by id")
                            .arg(kind_.lineTable, kind_.key, SqlQuote(n)));
    }
    void EntryLinesChanged() override { ++entryChanges; }
    void SetEntryHeader(const EntryHeaderValues&) override {}

    db::Query& PendingHeaders() override { return pendingHeaders; }
    db::Query& PendingLines() override { return pendingLines; }
    void UpdatePendingAmounts() override { ++pendingUpdates; }

    QString number;
    QDate date{2024, 3, 15};
    QString warehouse = QStringLiteral("100001");
    QString party = QStringLiteral("100001");
    db::Query entryLines{&Db(), QStringLiteral("Q_Jhsp")};
    db::Query pendingHeaders{&Db(), QStringLiteral("Q_Shdj")};
    db::Query pendingLines{&Db(), QStringLiteral("Q_Shsp")};
    QStringList opened;
    int entryChanges = 0;
    int pendingUpdates = 0;

private:
    const DocWindowKind& kind_;
};
