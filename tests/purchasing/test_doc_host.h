/*
 * Stands in for a document window by answering the DocHost calls from plain public fields and
 * three open queries. A test sets the number, date, warehouse and party, opens the entry or
 * pending queries, and then hands the object to the code under test. Table and column names come
 * from the DocWindowKind, so the same class can serve different kinds of document.
 */
#pragma once

// A document window as the line dialogs see it, without its widgets: the entry tab's
// number, date, warehouse and supplier with the operator's entry lines, and the pending
// documents with the selected one's lines.

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>

class TestDocHost : public DocHost {
public:
    explicit TestDocHost(const DocWindowKind& kind) : kind_(kind) {}

    const DocWindowKind& Kind() const override { return kind_; }
    QWidget* HostWidget() override { return nullptr; }

    QString EntryNumber() const override { return number; }
    // Keeps the number while no line uses it; otherwise a new one is made from the kind's prefix
    // and the date, and stored so that EntryNumber() agrees afterwards.
    QString ClaimEntryNumber() override {
        if (IsDjhUsed(kind_.lineTable, kind_.key, number))
            number = GetNewDjh(kind_.lineTable, kind_.key, kind_.prefix,
                               date.toString(QStringLiteral("yyyy-MM-dd")));
        return number;
    }
    QDate EntryDate() const override { return date; }
    QString EntryWarehouse() const override { return warehouse; }
    QString EntryParty() const override { return party; }
    db::Query& EntryLines() override { return entry; }
    // Also makes n the current number. Lines are limited to the operator logged in at this moment,
    // and the join drops lines whose goods are not in jxc_goods.
    void OpenEntryLines(const QString& n) override {
        number = n;
        entry.Open(
            QStringLiteral("select b.*,b.jh_dj*b.jh_dzl as dj,a.g_name,a.gg_name from jxc_goods a,%1 b "
                           "where a.g_sn=b.g_sn and b.%2=%3 and b.a_name=%4 order by b.id")
                .arg(kind_.lineTable, kind_.key, SqlQuote(n), SqlQuote(CurOperatorName)));
    }
    void EntryLinesChanged() override {}
    void SetEntryHeader(const EntryHeaderValues&) override {}

    db::Query& PendingHeaders() override { return headers; }
    db::Query& PendingLines() override { return lines; }
    // Needs OpenPending() first. The document's key is read before the headers are reopened,
    // because reopening loses the current row; Locate then restores it.
    void UpdatePendingAmounts() override {
        ++amountUpdates;
        const QString doc = headers.FieldByName(kind_.key).AsString();
        Db().exec(QStringLiteral("update %1 set %2=(select sum(%3) from %4 where %5=?1) where %5=?1")
                      .arg(kind_.headerTable, kind_.header.due, kind_.line.total, kind_.lineTable, kind_.key),
                  {doc});
        headers.Close();
        headers.Open();
        headers.Locate(kind_.key, doc);
    }

    // The pending tab: every pending document, the first one selected with its lines.
    void OpenPending() {
        headers.Open(
            QStringLiteral("select * from %1 where %2=0 order by id").arg(kind_.headerTable, kind_.status));
        // Loads the lines of the header current now; they do not follow a later move in headers.
        lines.Open(QStringLiteral("select a.*,a.jh_dj*a.jh_dzl as dj,b.g_name from %1 a,jxc_goods b "
                                  "where a.g_sn=b.g_sn and a.%2=%3 order by a.id")
                       .arg(kind_.lineTable, kind_.key, SqlQuote(headers.FieldByName(kind_.key).AsString())));
    }

    QString number;
    QDate date;
    QString warehouse;
    QString party;
    // Counts the calls of UpdatePendingAmounts, so a test can check that a dialog asked for it.
    int amountUpdates = 0;
    db::Query entry{&Db(), QStringLiteral("Q_Jhsp")};
    db::Query headers{&Db(), QStringLiteral("Q_Shdj")};
    db::Query lines{&Db(), QStringLiteral("Q_Shsp")};

private:
    // Held by reference, so the kind must outlive the host.
    const DocWindowKind& kind_;
};
