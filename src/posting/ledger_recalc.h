#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// Collects what a posting or cancel touches in the running-balance ledgers and recomputes
// each goods-and-warehouse pair, party, invoice party and account once, from the earliest
// (date, id) touched. Touch after writing a row, or before deleting one; run once every
// row of the posting is written or deleted, inside the posting's transaction.
class LedgerRecalc {
public:
    // A goods-ledger row at (date, id); its flag decides whether the walk sets kc_cbj.
    void touchGoods(const QString& goods, const QString& warehouse, const QString& date, qint64 id,
                    const QString& flag);
    // The same, read from the row (which must still exist).
    void touchGoodsRow(qint64 rowId);
    // Every goods-ledger row of a document number.
    void touchDocumentGoods(const QString& number);
    // Party ledger rows of type "kh" or "ghs"; id 0 means the start of the date.
    void touchParty(const QString& party, const QString& type, const QString& date, qint64 id = 0);
    void touchInvoice(const QString& party, const QString& type, const QString& date, qint64 id = 0);
    void touchCash(const QString& account, const QString& date, qint64 id = 0);

    // Recomputes everything touched and forgets it.
    void run();
    bool isEmpty() const;

private:
    struct Position {
        QString date;
        qint64 id = 0;
        bool setsCost = false;
    };
    using Key = QPair<QString, QString>;
    static void keep(QMap<Key, Position>& map, const Key& key, const QString& date, qint64 id,
                     bool setsCost = false);

    QMap<Key, Position> goods_;
    QMap<Key, Position> parties_;
    QMap<Key, Position> invoices_;
    QMap<Key, Position> cash_;
};
