#pragma once

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

// The rows of a select with bound values, each row's columns as the program reads them
// (12.0 as "12", NULL as "") joined with "/".
inline QStringList RowTexts(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    db::Statement s(Db(), sql);
    s.bindAll(params);
    while (s.step()) {
        QStringList cells;
        for (int c = 0; c < s.columnCount(); ++c) cells << db::ValueToText(s.value(c));
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

// The document window as the import dialogs see it: a number and a date on the entry tab,
// the lines reopened and the header values taken as the dialogs hand them over. It is the
// active document window while it lives.
class TestDocHost : public DocHost {
public:
    TestDocHost(const DocWindowKind& kind, const QString& number, const QDate& date)
        : kind_(kind), number_(number), date_(date), lines_(&Db()), pending_(&Db()) {
        SetActiveDocHost(this);
    }
    ~TestDocHost() override { SetActiveDocHost(nullptr); }

    const DocWindowKind& Kind() const override { return kind_; }
    QWidget* HostWidget() override { return &widget_; }
    QString EntryNumber() const override { return number_; }
    QString ClaimEntryNumber() override {
        if (IsDjhUsed(kind_.lineTable, kind_.key, number_))
            number_ = GetNewDjh(kind_.lineTable, kind_.key, kind_.prefix,
                                date_.toString(QStringLiteral("yyyy-MM-dd")));
        return number_;
    }
    QDate EntryDate() const override { return date_; }
    QString EntryWarehouse() const override { return QStringLiteral("100001"); }
    QString EntryParty() const override { return *kind_.party.current; }
    db::Query& EntryLines() override { return lines_; }
    void OpenEntryLines(const QString& number) override {
        opened << number;
        lines_.Open(QStringLiteral("select * from %1 where %2=%3 and a_name=%4 order by id")
                        .arg(kind_.lineTable, kind_.key, SqlQuote(number), SqlQuote(CurOperatorName)));
    }
    void EntryLinesChanged() override { ++changed; }
    void SetEntryHeader(const EntryHeaderValues& values) override {
        header = values;
        ++headersSet;
    }
    db::Query& PendingHeaders() override { return pending_; }
    db::Query& PendingLines() override { return pending_; }
    void UpdatePendingAmounts() override {}

    QStringList opened;  // the numbers OpenEntryLines was given
    int changed = 0;
    EntryHeaderValues header;
    int headersSet = 0;

private:
    const DocWindowKind& kind_;
    QString number_;
    QDate date_;
    QWidget widget_;
    db::Query lines_;
    db::Query pending_;
};
