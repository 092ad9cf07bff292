/*
 * Reads and changes the class tree, in which gc_pid holds the gc_key of the parent and gc_sn a
 * code that normally begins with the parent's code. The two can differ, because the level commands
 * change only gc_pid, while MoveGoodsClass also rewrites codes where needed. For this reason
 * subtreeKeys follows parent keys to find what lies below a class, and goods are found by code
 * prefix. Checks come before the writes, which run inside a transaction.
 */
#include "masterdata/goods_class_ops.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"

#include <algorithm>
#include <set>

namespace {

const QString kNewClass = QStringLiteral("新类别");
// The first level below the root has 4 characters and each further level adds 3, so the lengths
// are 4, 7, 10, 13 and 16: five levels at most.
constexpr int kMaxCodeLength = 16;

// The condition may carry its own order and limit, as only the first row is read. Without a match
// the default row comes back with id 0, so callers test valid() before using it.
GoodsClassRow readRow(const QString& where) {
    db::Query q(&Db());
    q.Open(QStringLiteral("select id,gc_key,gc_pid,gc_cid,gc_sn,gc_name from jxc_goodsclass where ") + where);
    GoodsClassRow r;
    if (q.IsEmpty()) return r;
    r.id = q.FieldByName(QStringLiteral("id")).AsLargeInt();
    r.key = q.FieldByName(QStringLiteral("gc_key")).AsInteger();
    r.pid = q.FieldByName(QStringLiteral("gc_pid")).AsInteger();
    r.cid = q.FieldByName(QStringLiteral("gc_cid")).AsInteger();
    r.sn = q.FieldByName(QStringLiteral("gc_sn")).AsString();
    r.name = q.FieldByName(QStringLiteral("gc_name")).AsString();
    return r;
}

// The keys of the class and every class below it (by parent key, not by code).
std::set<int> subtreeKeys(int key) {
    std::set<int> keys{key};
    std::vector<int> pending{key};
    db::Query q(&Db());
    while (!pending.empty()) {
        const int k = pending.back();
        pending.pop_back();
        q.Open(QStringLiteral("select gc_key from jxc_goodsclass where gc_pid=%1").arg(k));
        for (int r = 0; r < q.RecordCount(); ++r) {
            const int child = q.Cell(r, 0).toInt();
            // Only a key not seen before is queued, so the walk ends even if parent keys form a
            // loop.
            if (keys.insert(child).second) pending.push_back(child);
        }
    }
    return keys;
}

// Builds the text for an SQL "in" list: 3 and 12 become "3,12". Sets from subtreeKeys hold at
// least the starting key, so the list is not empty.
QString keyList(const std::set<int>& keys) {
    QStringList parts;
    for (int k : keys) parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}

// The longest code that begins with the prefix, and the name of its class.
GoodsClassRow longestCodeUnder(const QString& prefix) {
    return readRow(QStringLiteral("gc_sn like %1 order by length(gc_sn) desc limit 1")
                       .arg(SqlQuote(prefix + QLatin1Char('%'))));
}

// Codes of the class and of every class and goods item whose code begins with the old code.
void rewriteCodes(const QString& oldSn, const QString& newSn) {
    // An empty old code would match every row that has a code, so it must stop here.
    if (oldSn.isEmpty() || oldSn == newSn) return;
    // substr counts from 1, so starting one past the old length keeps the tail. Old code 1001002
    // and new code 1003 turn 1001002005 into 1003005: the start is 8 and the tail 005.
    const QVariantList args{newSn, oldSn.size() + 1, oldSn + QLatin1Char('%')};
    Db().exec(QStringLiteral("update jxc_goodsclass set gc_sn=?1||substr(gc_sn,?2) where gc_sn like ?3"),
              args);
    Db().exec(QStringLiteral("update jxc_goods set gc_sn=?1||substr(gc_sn,?2) where gc_sn like ?3"), args);
}

}  // namespace

GoodsClassRow ReadGoodsClassByKey(int key) {
    return readRow(QStringLiteral("gc_key=%1 order by id limit 1").arg(key));
}

GoodsClassRow ReadGoodsClassById(qint64 id) {
    return readRow(QStringLiteral("id=%1").arg(id));
}

QString CreateGoodsClass(int parentKey, int* newKey) {
    const GoodsClassRow parent = ReadGoodsClassByKey(parentKey);
    if (!parent.valid()) return {};
    // A parent with 16 characters is on the last level. The root's empty code passes this test.
    if (parent.sn.size() >= kMaxCodeLength) return QString::fromUtf8(kClassTooDeep);
    db::Transaction t(Db());
    int key = Db().scalar(QStringLiteral("select coalesce(max(gc_key),0)+1 from jxc_goodsclass")).toInt();
    // With 19 as the largest key, 20 becomes 21; with 9 as the largest, 10 is kept.
    if (key > 10 && key % 10 == 0) ++key;
    Db().exec(QStringLiteral("insert into jxc_goodsclass (gc_pid,gc_name,gc_key) values (?,?,?)"),
              {parentKey, kNewClass, key});
    // SetClassCodes works on an open query, so the bare row is read back first. Both steps share
    // the transaction, so the class is not committed before its codes are set.
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_goodsclass where id=%1").arg(Db().lastInsertRowId()));
    SetClassCodes(q);
    t.commit();
    if (newKey) *newKey = key;
    return {};
}

QString GoodsClassDeleteRefusal(int key) {
    const GoodsClassRow c = ReadGoodsClassByKey(key);
    if (!c.valid()) return {};
    // Parent key 0 marks the root; the class with code 1000 is protected as well.
    if (c.pid == 0 || c.sn == QLatin1String("1000")) return QString::fromUtf8(kClassBuiltIn);
    // Every class that would go, also one moved under this class without new codes.
    db::Query q(&Db());
    q.Open(QStringLiteral("select gc_sn from jxc_goodsclass where gc_key in (%1)")
               .arg(keyList(subtreeKeys(key))));
    for (int r = 0; r < q.RecordCount(); ++r) {
        const QString sn = q.CellText(r, 0);
        // An empty code would turn the pattern into a bare "%" and match goods of other classes.
        if (sn.isEmpty()) continue;
        // The prefix also finds goods of a class that was moved elsewhere by parent only, since it
        // kept its code; such goods still block the deletion.
        if (!GetSqlValue(QStringLiteral("select g_sn from jxc_goods where gc_sn like %1 limit 1")
                             .arg(SqlQuote(sn + QLatin1Char('%'))))
                 .isEmpty())
            return QString::fromUtf8(kClassHasGoods);
    }
    return {};
}

// Makes no check of its own, so GoodsClassDeleteRefusal has to be asked first, as the menu does.
// The keys below the class are collected before the delete runs, while the parent links are still
// there.
void DeleteGoodsClass(int key) {
    db::Transaction t(Db());
    Db().exec(
        QStringLiteral("delete from jxc_goodsclass where gc_key in (%1)").arg(keyList(subtreeKeys(key))));
    t.commit();
}

void RenameGoodsClass(int key, const QString& name) {
    db::Transaction t(Db());
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_goodsclass where gc_key=%1").arg(key));
    if (!q.IsEmpty()) SetClassName(q, name);
    t.commit();
}

bool SetGoodsClassParent(int key, int parentKey) {
    const GoodsClassRow c = ReadGoodsClassByKey(key);
    // False means that nothing was written, which callers use to skip the reload.
    if (!c.valid() || c.pid == 0 || c.pid == parentKey || key == parentKey) return false;
    // A class never goes below itself.
    if (subtreeKeys(key).count(parentKey)) return false;
    db::Transaction t(Db());
    Db().exec(QStringLiteral("update jxc_goodsclass set gc_pid=? where gc_key=?"), {parentKey, key});
    t.commit();
    return true;
}

bool MoveGoodsClassUp(int key) {
    const GoodsClassRow c = ReadGoodsClassByKey(key);
    if (!c.valid() || c.pid == 0) return false;
    const GoodsClassRow parent = ReadGoodsClassByKey(c.pid);
    // A parent whose own parent key is 0 is the root, so a class directly below it cannot rise. If
    // 8 lies under 5 and 5 under the root 1, then 8 goes under 1 but 5 stays.
    if (!parent.valid() || parent.pid == 0) return false;
    return SetGoodsClassParent(key, parent.pid);
}

bool MoveGoodsClassDown(int key) {
    const GoodsClassRow c = ReadGoodsClassByKey(key);
    if (!c.valid() || c.pid == 0) return false;
    // Siblings are ordered by key. Among 4, 7 and 9, class 7 goes under 9, and 9, having no next
    // one, goes under 7. An only child stays where it is.
    QString sibling = GetSqlValue(
        QStringLiteral(
            "select gc_key from jxc_goodsclass where gc_pid=%1 and gc_key>%2 order by gc_key limit 1")
            .arg(c.pid)
            .arg(key));
    if (sibling.isEmpty())
        sibling =
            GetSqlValue(QStringLiteral("select gc_key from jxc_goodsclass where gc_pid=%1 and gc_key<%2 "
                                       "order by gc_key desc limit 1")
                            .arg(c.pid)
                            .arg(key));
    if (sibling.isEmpty()) return false;
    return SetGoodsClassParent(key, sibling.toInt());
}

// Every refusal is decided before the transaction starts, so a refused move writes nothing. Then
// come the parent, the keys and last the codes.
QString MoveGoodsClass(qint64 sourceId, qint64 targetId, ClassMoveMode mode) {
    const GoodsClassRow s = ReadGoodsClassById(sourceId);
    const GoodsClassRow t = ReadGoodsClassById(targetId);
    if (!s.valid() || !t.valid()) return {};
    if (t.sn == s.sn) return QString::fromUtf8(kClassMoveSame);
    // A target without a code is treated as the root, which can take sub-classes but has no place
    // beside it.
    if (t.sn.isEmpty() && mode != ClassMoveMode::Child) return QString::fromUtf8(kClassMoveBesideRoot);
    if (subtreeKeys(s.key).count(t.key)) return QString::fromUtf8(kClassMoveIntoItself);

    // Below the target no class of S may have a code that, with the target's added, passes
    // 15 characters; the deepest one is named.
    if (mode == ClassMoveMode::Child) {
        const QString tooDeep = db::ValueToText(
            Db().scalar(QStringLiteral("select gc_name from jxc_goodsclass where length(gc_sn)+?1>15 "
                                       "and gc_sn like ?2 order by length(gc_sn) desc,id limit 1"),
                        {int(t.sn.size()), s.sn + QLatin1Char('%')}));
        if (!tooDeep.isEmpty())
            return QStringLiteral("类别‘%1’ 层数移动之后超过底层，不能移动到下级类别！").arg(tooDeep);
    }

    // The length the codes of S get, when they change, and the deepest code that must fit.
    const bool newCodes = mode == ClassMoveMode::Child || t.sn.size() != s.sn.size();
    if (newCodes) {
        // Codes below S keep their tails, so the deepest one grows by the same amount as S.
        // Placing S with 4 characters and a deepest code of 10 beside a target of 10 gives
        // 10+10-4=16, which fits; beside a target of 13 it gives 19 and is refused.
        const int newLength =
            mode == ClassMoveMode::Child ? (t.sn.isEmpty() ? 4 : int(t.sn.size()) + 3) : int(t.sn.size());
        const GoodsClassRow deepest = longestCodeUnder(s.sn);
        if (deepest.valid() && newLength + deepest.sn.size() - s.sn.size() > kMaxCodeLength)
            return QStringLiteral("类别‘%1’ 层数移动之后超过底层，").arg(deepest.name) +
                   (mode == ClassMoveMode::Child ? QStringLiteral("不能移动到下级类别！")
                                                 : QStringLiteral("不能移动！"));
    }

    db::Transaction tx(Db());
    int newKey = s.key;
    if (mode == ClassMoveMode::Child) {
        // S keeps its key here, so no other key has to shift.
        Db().exec(QStringLiteral("update jxc_goodsclass set gc_pid=? where id=?"), {t.key, s.id});
    } else {
        // S takes T's parent key before the shift, so that this value is renumbered along with the
        // others if it lies in the range.
        if (s.pid != t.pid)
            Db().exec(QStringLiteral("update jxc_goodsclass set gc_pid=? where id=?"), {t.pid, s.id});
        // The keys between S and T close the gap S leaves and open one beside T; children
        // follow their parents' keys. One statement, so every row is mapped from its old key.
        int lo, hi, shift;  // keys in [lo, hi] move by shift
        const bool after = mode == ClassMoveMode::After;
        // S=3 and T=6: After gives range 4 to 6 and new key 6, so T becomes 5. Before gives range
        // 4 to 5 and new key 5, and T stays 6. If T directly follows S, Before leaves an empty
        // range and the old key.
        if (s.key < t.key) {
            lo = s.key + 1;
            hi = after ? t.key : t.key - 1;
            shift = -1;
            newKey = after ? t.key : t.key - 1;
        } else {
            // S=6 and T=3: After moves 4 and 5 up by one and gives S key 4. Before moves 3 to 5 up
            // and gives S key 3.
            lo = after ? t.key + 1 : t.key;
            hi = s.key - 1;
            shift = 1;
            newKey = after ? t.key + 1 : t.key;
        }
        // S is picked by row id and its children by its old key, which lies outside the shifted
        // range.
        Db().exec(
            QStringLiteral("update jxc_goodsclass set "
                           "gc_key=case when id=?1 then ?2 when gc_key between ?3 and ?4 then gc_key+?5 "
                           "else gc_key end, "
                           "gc_pid=case when gc_pid=?6 then ?2 when gc_pid between ?3 and ?4 then gc_pid+?5 "
                           "else gc_pid end"),
            {s.id, newKey, lo, hi, shift, s.key});
    }
    // The new code is requested with the new key, which S holds only after the updates above.
    // Beside a target of equal code length the codes stay, even though keys have moved.
    if (newCodes) rewriteCodes(s.sn, GetNewClassSn(QString::number(newKey)));
    tx.commit();
    return {};
}
