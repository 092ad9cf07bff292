/*
 * Describes the goods list joined to its classes as a PartedList; no goods rows are read here,
 * that is left to whoever opens the list.
 */
#include "common/goods_with_class.h"

#include "common/data_module.h"
#include "platform/db/database.h"

db::PartedList GoodsWithClassList(const QString& condition, const std::vector<QStringList>& together) {
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_goods"))) l.columns << QStringLiteral("a.") + c;
    l.columns << QStringLiteral("b.gc_name");
    l.tables = QStringLiteral(" from jxc_goods a,jxc_goodsclass b");
    // The condition is appended bare, so it must not be empty, and an "or" in it needs its own
    // parentheses.
    l.where = QStringLiteral("a.gc_sn=b.gc_sn and ") + condition;
    l.id = QStringLiteral("a.id");
    l.order = {{QStringLiteral("a.id")}};
    // A few narrow columns of every row are a short read; the whole rows are not.
    for (const QStringList& names : together) l.parts.push_back({QStringLiteral(" from jxc_goods a where "), names});
    l.rowPart = QStringLiteral(" from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and ");
    l.portions = true;
    return l;
}
