/*
 * Decides whether a goods item may be deleted and carries the deletion out. Callers need an empty
 * answer from GoodsDeleteRefusal before DeleteGoodsRows, because the delete itself checks nothing.
 */
#include "masterdata/goods_delete.h"

#include "common/data_module.h"
#include "common/picture_files.h"
#include "masterdata/goods_queries.h"

#include <QFile>

QString GoodsUseDocument(const QString& code) {
    const QString c = SqlQuote(code);
    // Purchases are asked first, then sales, then the ledger; each query takes the line with the
    // lowest id, and the first number found ends the search.
    for (const QString& sql :
         {QStringLiteral("select j_sn from jxc_jhsp where g_sn=%1 order by id limit 1"),
          QStringLiteral("select gl_djh from jxc_lsxssp where g_sn=%1 order by id limit 1"),
          QStringLiteral(
              "select gl_djh from jxc_goodslist where gl_flag<>'qc' and g_sn=%1 order by id limit 1")}) {
        const QString number = GetSqlValue(sql.arg(c));
        if (!number.isEmpty()) return number;
    }
    return {};
}

QString GoodsDeleteRefusal(const QString& code, const QString& name, bool withName) {
    const QString who = withName ? QStringLiteral("商品编号：%1 商品名称：%2  ").arg(code, name) : QString();
    if (code == QLatin1String(kBuiltInGoods))
        return withName ? who + QStringLiteral("为系统内置商品，不能删除！")
                        : QStringLiteral("该商品为系统内置商品，不能删除！");
    const QString number = GoodsUseDocument(code);
    if (number.isEmpty()) return {};
    return (withName ? who + QStringLiteral("已发生过业务") : QStringLiteral("该商品已发生过业务")) +
           QStringLiteral("，单据号：") + number + QStringLiteral(" 不能删除！");
}

void DeleteGoodsRows(const QString& code) {
    // Only the table name, from this fixed list, goes into the statement text; the item's code is
    // bound.
    for (const char* table :
         {"jxc_goods", "jxc_goodstm", "jxc_goodsdw", "jxc_goodslist", "jxc_kcsp", "jxc_tkc"})
        Db().exec(QStringLiteral("delete from %1 where g_sn=?").arg(QLatin1String(table)), {code});
}

void RemoveGoodsPicture(const QString& code) {
    // A failed removal, as when the item has no picture, is ignored.
    QFile::remove(PicturePath(code + QStringLiteral(".jpg")));
}
