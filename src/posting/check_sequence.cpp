#include "posting/check_sequence.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "posting/doc_kinds.h"
#include "posting/guards.h"

namespace {

QString headerCondition(const DocumentKind& k) {
    QString where = QStringLiteral("%1=?1").arg(k.key);
    if (!k.kindFilter.isEmpty()) where += QStringLiteral(" and ") + k.kindFilter;
    return where;
}

const DocumentKind& sequenceKind(const QString& prefixOrNumber) {
    const DocumentKind& k = DocumentKindOf(prefixOrNumber);
    // Goods documents only: journals and registrations are checked by their own windows.
    if (!k.hasStatus() || k.lines.isEmpty())
        throw std::runtime_error(QStringLiteral("%1没有单据审核流程").arg(k.title).toStdString());
    return k;
}

struct HeaderRow {
    bool found = false;
    QString number;
    QString date;
    QString warehouse;
    QString operatorName;
    int status = 0;
};

QString headerColumns(const DocumentKind& k, const QString& alias = {}) {
    return QStringLiteral("%5%1,%5%2,%5%3,%5a_name,%5%4")
        .arg(k.key, k.dateColumn, k.warehouseColumn, k.statusColumn, alias);
}

void fillHeader(HeaderRow& h, const db::Statement& st) {
    h.found = true;
    h.number = db::ValueToText(st.value(0));
    h.date = db::ValueToText(st.value(1)).left(10);
    h.warehouse = db::ValueToText(st.value(2));
    h.operatorName = db::ValueToText(st.value(3));
    h.status = st.value(4).toInt();
}

HeaderRow readHeader(const DocumentKind& k, qint64 id) {
    HeaderRow h;
    db::Statement st(Db(), QStringLiteral("select %1 from %2 where id=?1").arg(headerColumns(k), k.header));
    st.keepPlan();
    st.bind(1, id);
    if (st.step()) fillHeader(h, st);
    return h;
}

// The number's lowest header, and how many headers of any kind hold the number: one read where
// the lowest header and then the header itself took a round trip each.
struct LowestHeader {
    qint64 id = 0;
    HeaderRow header;
    qint64 holders = 0;
};

// The header columns, the header's id and its number's holders, as the statement reads them.
LowestHeader readHeaderAndHolders(const QString& sql, const QVariant& value) {
    LowestHeader l;
    db::Statement st(Db(), sql);
    st.keepPlan();
    st.bind(1, value);
    if (!st.step()) return l;
    fillHeader(l.header, st);
    l.id = st.value(5).toLongLong();
    l.holders = st.value(6).toLongLong();
    return l;
}

LowestHeader readLowestHeader(const DocumentKind& k, const QString& number) {
    return readHeaderAndHolders(
        QStringLiteral(
            "select %1,id,(select count(*) from %2 where %3=?1) from %2 where %4 order by id limit 1")
            .arg(headerColumns(k), k.header, k.key, headerCondition(k)),
        number);
}

// A header by its id, and how many headers hold its number, in one read.
LowestHeader readOwnHeader(const DocumentKind& k, qint64 id) {
    return readHeaderAndHolders(
        QStringLiteral("select %1,a.id,(select count(*) from %2 b where b.%3=a.%3) from %2 a where a.id=?1")
            .arg(headerColumns(k, QStringLiteral("a.")), k.header, k.key),
        id);
}

// The guards, asked before anything is written; false when the check must not go on.
bool passGuards(const DocumentKind& k, const QString& number, const HeaderRow& header) {
    // A document naming a missing record is refused before any question.
    if (k.refusal) {
        const QString refusal = k.refusal(number);
        if (!refusal.isEmpty()) {
            MsgInfo(refusal);
            return false;
        }
    }
    // Orders move no stock and pass no guard.
    if (k.direction == StockDirection::None) return true;
    if (k.checkGuard) {
        const QString refusal = k.checkGuard(number, header.date);
        if (!refusal.isEmpty()) {
            MsgInfo(refusal);
            return false;
        }
        return !k.batchGuardOnCheck() || BatchStockAllows(number, header.warehouse, k.prefix);
    }
    if (k.batchGuardOnCheck()) return StocktakeLockAndBatchStockAllow(number, header.date, header.warehouse);
    return StocktakeLockAllows(number, header.date);
}

// The written part of the sequence, in the caller's transaction. headerId 0 checks the header
// that holds the number after the repair; any other id is followed to the number it holds then.
bool markAndPost(const DocumentKind& k, const QString& number, qint64 headerId, const CheckSteps& steps) {
    db::Database& d = Db();
    qint64 id = headerId;
    HeaderRow header;
    // Usually the number has one header: then there is no clash to repair, and no other header
    // of the number can be checked.
    bool alone = false;
    if (headerId == 0) {
        const LowestHeader lowest = readLowestHeader(k, number);
        alone = lowest.holders <= 1;
        if (alone) {
            id = lowest.id;
            header = lowest.header;
        }
    } else {
        // The header followed still holds the number it was asked for, and alone.
        const LowestHeader own = readOwnHeader(k, headerId);
        alone = own.header.found && own.header.number == number && own.holders <= 1;
        if (alone) header = own.header;
    }
    if (!alone) {
        // A duplicate of the operator's own header may go in the repair; his lowest one carries
        // the document on.
        qint64 sameOperator = 0;
        if (headerId > 0) {
            sameOperator =
                d.scalar(
                     QStringLiteral("select min(id) from %1 where %2=0 and %3=?1 and a_name=(select a_name "
                                    "from %1 where id=?2)")
                         .arg(k.header, k.statusColumn, k.key),
                     {number, headerId})
                    .toLongLong();
        }
        if (k.resolvesNumberClash) ResolveDjhConflict(number, k.prefix);
        // The repair may have renumbered the lowest header.
        if (id == 0) id = readLowestHeader(k, number).id;
        header = readHeader(k, id);
        if (!header.found && sameOperator > 0 && sameOperator != id) {
            id = sameOperator;
            header = readHeader(k, id);
        }
    }
    if (!header.found) return false;  // deleted meanwhile: nothing to check
    const QString current = header.number;

    const QString where = headerCondition(k);
    const QString deletePending =
        QStringLiteral("delete from %1 where %2=0 and %3").arg(k.header, k.statusColumn, where);
    const bool checkedUnderNumber =
        header.status == 1 || (!alone && d.scalar(QStringLiteral("select count(*) from %1 where %2=1 and %3")
                                                      .arg(k.header, k.statusColumn, where),
                                                  {current})
                                                 .toLongLong() > 0);
    if (checkedUnderNumber) {
        // Posted before: only the pending duplicates of the number go.
        d.exec(deletePending, {current});
        return false;
    }

    QString set = QStringLiteral("%1=1").arg(k.statusColumn);
    QVariantList values;
    if (!k.checkerColumn.isEmpty()) {
        set += QStringLiteral(",%1=?%2").arg(k.checkerColumn).arg(values.size() + 1);
        values << CurOperatorName;
    }
    if (!k.checkDateColumn.isEmpty()) {
        set += QStringLiteral(",%1=?%2").arg(k.checkDateColumn).arg(values.size() + 1);
        values << Today().toString(QStringLiteral("yyyy-MM-dd"));
    }
    values << id;
    // Nothing waits for these writes' answers: they go with the posting's next read.
    d.execLater(QStringLiteral("update %1 set %2 where id=?%3").arg(k.header, set).arg(values.size()),
                values);
    if (steps.onMarked) steps.onMarked(id);
    d.execLater(deletePending, {current});

    if (steps.post)
        steps.post(current);
    else if (k.post)
        k.post(current);
    return true;
}

}  // namespace

bool CheckDocument(const QString& number, const CheckSteps& steps) {
    const DocumentKind& k = sequenceKind(number);
    const LowestHeader lowest = readLowestHeader(k, number);
    if (!passGuards(k, number, lowest.header)) return false;
    if (steps.confirm && !steps.confirm(lowest.id)) return false;
    db::Transaction tx(Db());
    const bool checked = markAndPost(k, number, 0, steps);
    tx.commit();
    return checked;
}

bool CheckDocumentById(const QString& prefix, qint64 headerId, const CheckSteps& steps) {
    const DocumentKind& k = sequenceKind(prefix);
    const HeaderRow header = readHeader(k, headerId);
    if (!header.found) return false;
    if (!passGuards(k, header.number, header)) return false;
    if (steps.confirm && !steps.confirm(headerId)) return false;
    db::Transaction tx(Db());
    const bool checked = markAndPost(k, header.number, headerId, steps);
    tx.commit();
    return checked;
}
