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

}  // namespace

bool CheckDocument(const QString& number, const CheckSteps& steps) {
    const DocumentKind& k = DocumentKindOf(number);
    // Goods documents only: journals and registrations are checked by their own windows.
    if (!k.hasStatus() || k.lines.isEmpty())
        throw std::runtime_error(QStringLiteral("%1没有单据审核流程").arg(k.title).toStdString());
    db::Database& d = Db();
    const QString where = headerCondition(k);

    // Every question first: nothing is written before the operator has answered.
    // A document naming a missing record is refused before any question.
    if (k.refusal) {
        const QString refusal = k.refusal(number);
        if (!refusal.isEmpty()) {
            MsgInfo(refusal);
            return false;
        }
    }
    // Orders move no stock and pass no guard.
    if (k.direction != StockDirection::None) {
        QString date, warehouse;
        {
            db::Statement header(d, QStringLiteral("select %1,%2 from %3 where %4 order by id limit 1")
                                        .arg(k.dateColumn, k.warehouseColumn, k.header, where));
            header.bind(1, number);
            if (header.step()) {
                date = db::ValueToText(header.value(0)).left(10);
                warehouse = db::ValueToText(header.value(1));
            }
        }
        const QString lock = CheckStocktakeLock(number, date);
        if (lock != QLatin1String("ok")) {
            MsgInfo(lock);
            return false;
        }
        if (k.batchGuardOnCheck()) {
            const QString shortage = CheckBatchStock(number, warehouse, k.prefix);
            if (!shortage.isEmpty()) {
                if (!StrIsTrue(ParamKc)) {
                    MsgInfo(shortage);
                    return false;
                }
                if (!MsgAsk(shortage)) return false;
            }
        }
    }

    db::Transaction tx(d);
    if (k.resolvesNumberClash) ResolveDjhConflict(number, k.prefix);

    qint64 headerId = 0;
    bool alreadyChecked = false;
    {
        db::Statement header(d, QStringLiteral("select id,%1 from %2 where %3 order by id limit 1")
                                    .arg(k.statusColumn, k.header, where));
        header.bind(1, number);
        if (!header.step()) return false;  // deleted meanwhile: nothing to check
        headerId = header.value(0).toLongLong();
        alreadyChecked = header.value(1).toInt() == 1;
    }
    const QString deletePending =
        QStringLiteral("delete from %1 where %2=0 and %3").arg(k.header, k.statusColumn, where);
    if (alreadyChecked) {
        // Posted before: only the pending duplicates of the number go.
        d.exec(deletePending, {number});
        tx.commit();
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
    values << headerId;
    d.exec(QStringLiteral("update %1 set %2 where id=?%3").arg(k.header, set).arg(values.size()), values);
    if (steps.onMarked) steps.onMarked(headerId);
    d.exec(deletePending, {number});

    if (steps.post)
        steps.post(number);
    else if (k.post)
        k.post(number);
    tx.commit();
    return true;
}
