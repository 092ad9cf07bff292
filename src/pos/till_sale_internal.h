#pragma once

#include "platform/db/database.h"
#include "pos/till_sale.h"

#include <QVariant>

// What the files of the till sale share among themselves; nothing outside them includes this.
namespace till_internal {

inline double dbl(const QVariant& v) {
    return v.isNull() ? 0 : v.toDouble();
}

inline QString txt(const QVariant& v) {
    return db::ValueToText(v);
}

// A renumbering inside a transaction that then fails is rolled back: the sale keeps the
// number its lines still carry.
class KeptNumber {
public:
    explicit KeptNumber(TillSale& sale) : sale_(sale), before_(sale.number), claimed_(sale.claimed) {}
    ~KeptNumber() {
        if (committed_) return;
        sale_.number = before_;
        sale_.claimed = claimed_;
    }
    KeptNumber(const KeptNumber&) = delete;
    KeptNumber& operator=(const KeptNumber&) = delete;
    void committed() { committed_ = true; }

private:
    TillSale& sale_;
    QString before_;
    QString claimed_;
    bool committed_ = false;
};

// A kind's four tables by name: till header and lines, document header and lines.
struct KindTables {
    QString th, tl, dh, dl;
};

inline KindTables TablesOf(const TillDocumentKind& k) {
    return {QString::fromLatin1(k.tillHeader), QString::fromLatin1(k.tillLines), QString::fromLatin1(k.docHeader),
            QString::fromLatin1(k.docLines)};
}

// The return's writes, inside the transaction WriteTillDocument holds (which also puts the
// number back when they fail); returns the number the return was stored under.
QString WriteTillReturn(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p);

}  // namespace till_internal
