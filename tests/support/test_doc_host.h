/*
 * Answers the DocHost calls a dialog makes with real queries on the shared Db(), and records what
 * the dialog hands back in public fields a test can read. Table and column names come from the
 * DocWindowKind given, so the same class serves any kind. OpenPending has to run before a dialog
 * works on the pending queries, because UpdatePendingAmounts starts from the selected header row.
 * The kind is kept by reference and must outlive the host.
 */
#pragma once

// A document window as its dialogs see it, without its widgets: the entry tab's number,
// date, warehouse and partner with the operator's entry lines, the pending documents with
// the selected one's lines, and what the dialogs handed back (numbers reopened, header
// values taken).

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

class TestDocHost : public DocHost {
public:
    // Does not register itself as the active host, unlike the constructor below.
    explicit TestDocHost(const DocWindowKind& kind) : kind_(kind) {}
    // The active document window while it lives.
    TestDocHost(const DocWindowKind& kind, const QString& entryNumber, const QDate& entryDate)
        : number(entryNumber), date(entryDate), kind_(kind) {
        SetActiveDocHost(this);
    }
    ~TestDocHost() override {
        // Clears the registration only if it is still this host's, so a host made later stays
        // active when this one goes.
        if (ActiveDocHost() == this) SetActiveDocHost(nullptr);
    }

    const DocWindowKind& Kind() const override { return kind_; }
    QWidget* HostWidget() override { return &widget; }

    QString EntryNumber() const override { return number; }
    QString ClaimEntryNumber() override {
        // The number is kept while no saved line uses it; otherwise a new one for the entry date
        // replaces it, and later calls start from that one.
        if (IsDjhUsed(kind_.lineTable, kind_.key, number))
            number = GetNewDjh(kind_.lineTable, kind_.key, kind_.prefix, date.toString(QStringLiteral("yyyy-MM-dd")));
        return number;
    }
    QDate EntryDate() const override { return date; }
    QString EntryWarehouse() const override { return warehouse; }
    // The kind's current partner is read at the time of the call, so a change to it shows until a
    // test sets party.
    QString EntryParty() const override { return party.isEmpty() ? *kind_.party.current : party; }
    db::Query& EntryLines() override { return entry; }
    void OpenEntryLines(const QString& n) override {
        number = n;
        opened << n;
        // Only the current operator's lines are read, with dj as price times discount: 10 at 0.9
        // gives 9. The inner join leaves out lines whose goods are not in jxc_goods.
        entry.Open(QStringLiteral("select b.*,b.%1*b.%2 as dj,a.g_name,a.gg_name from jxc_goods a,%3 b "
                                  "where a.g_sn=b.g_sn and b.%4=%5 and b.a_name=%6 order by b.id")
                       .arg(kind_.line.price, kind_.line.discount, kind_.lineTable, kind_.key, SqlQuote(n),
                            SqlQuote(CurOperatorName)));
    }
    void EntryLinesChanged() override { ++changed; }
    void SetEntryHeader(const EntryHeaderValues& values) override {
        header = values;
        ++headersSet;
    }

    db::Query& PendingHeaders() override { return headers; }
    db::Query& PendingLines() override { return lines; }
    void UpdatePendingAmounts() override {
        ++amountUpdates;
        // Read before the headers are closed, since the number is needed to find the row again
        // afterwards. A document with no lines gets a null due, as SQL sums no rows to null.
        const QString doc = headers.FieldByName(kind_.key).AsString();
        Db().exec(QStringLiteral("update %1 set %2=(select sum(%3) from %4 where %5=?1) where %5=?1")
                      .arg(kind_.headerTable, kind_.header.due, kind_.line.total, kind_.lineTable, kind_.key),
                  {doc});
        // Reopening fetches the new amount but loses the selected row, so Locate goes back to the
        // document.
        headers.Close();
        headers.Open();
        headers.Locate(kind_.key, doc);
    }

    // The pending tab: every pending document, the first one selected with its lines.
    void OpenPending() {
        headers.Open(QStringLiteral("select * from %1 where %2=0 order by id").arg(kind_.headerTable, kind_.status));
        // The number is written into the query text, so these lines belong to the header selected
        // now; nothing here reopens them when the selection moves.
        lines.Open(QStringLiteral("select a.*,a.%1*a.%2 as dj,b.g_name from %3 a,jxc_goods b "
                                  "where a.g_sn=b.g_sn and a.%4=%5 order by a.id")
                       .arg(kind_.line.price, kind_.line.discount, kind_.lineTable, kind_.key,
                            SqlQuote(headers.FieldByName(kind_.key).AsString())));
    }

    QString number;
    QDate date;
    QString warehouse = QStringLiteral("100001");
    QString party;
    int amountUpdates = 0;
    QStringList opened;  // the numbers OpenEntryLines was given
    int changed = 0;     // EntryLinesChanged calls
    EntryHeaderValues header;
    int headersSet = 0;
    db::Query entry{&Db(), QStringLiteral("Q_Jhsp")};
    db::Query headers{&Db(), QStringLiteral("Q_Shdj")};
    db::Query lines{&Db(), QStringLiteral("Q_Shsp")};
    // A QWidget needs a QApplication, so a host can only be made once main has created one.
    QWidget widget;

private:
    const DocWindowKind& kind_;
};
