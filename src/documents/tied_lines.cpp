#include "documents/tied_lines.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "documents/doc_window_kind.h"
#include "posting/posting_rows.h"

#include <vector>

const QString kTiedDuplicate =
    QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

namespace {

// "b.jh_sl>b.jh_rksl+b.jh_qxsl" for the source lines under the alias.
QString tiedOpenCondition(const TiedLineSource& s, const QString& alias) {
    return QStringLiteral("%1%2>%1%3+%1%4").arg(alias, s.ordered, s.done, s.cancelled);
}

}  // namespace

QString TiedOpenLinesSql(const DocWindowKind& kind, const QString& warehouse, const QString& party,
                         bool byClass, const QString& goodsClass) {
    const TiedLineSource& s = kind.tied;
    QString sql =
        QStringLiteral(
            "select "
            "b.id,b.id2,b.%1,b.g_sn,b.dw_name,b.%2,b.%3,b.%4,b.g_sptm,b.t_scrq,g.g_name,g.g_jm,g.gg_name,"
            "g.color_name,g.g_sccs,g.gc_sn from %5 b,%6 c,jxc_goods g where b.%1=c.%1 and b.g_sn=g.g_sn and "
            "c.%7=1 and c.%8=%9 and c.%10=%11 and %12 and g.g_jy=0 and b.g_sn<>'00000000'")
            .arg(s.key, s.ordered, s.done, s.cancelled, s.lineTable, s.headerTable, s.status, s.warehouse,
                 SqlQuote(warehouse))
            .arg(s.party, SqlQuote(party), tiedOpenCondition(s, QStringLiteral("b.")));
    if (byClass) sql += QStringLiteral(" and g.gc_sn=") + SqlQuote(goodsClass);
    return sql;
}

TiedSourceLine ReadTiedSourceLine(const DocWindowKind& kind, qint64 link) {
    const TiedLineSource& s = kind.tied;
    TiedSourceLine l;
    db::Statement st(
        Db(), QStringLiteral("select b.%1,b.g_sn,g.g_name,g.gg_name,g.color_name,g.g_sccs,g.g_bz,b.dw_name,"
                             "b.g_sptm,b.t_scrq,b.%2,b.%3,b.%4 from %5 b,jxc_goods g where b.g_sn=g.g_sn and "
                             "g.g_jy=0 and b.g_sn<>'00000000' and b.id2=?1 limit 1")
                  .arg(s.key, s.ordered, s.done, s.cancelled, s.lineTable));
    st.bind(1, link);
    if (!st.step()) return l;
    auto text = [&st](int i) { return db::ValueToText(st.value(i)); };
    l.found = true;
    l.link = link;
    l.number = text(0);
    l.goods = text(1);
    l.name = text(2);
    l.size = text(3);
    l.colour = text(4);
    l.maker = text(5);
    l.remark = text(6);
    l.unit = text(7);
    l.barcode = text(8);
    l.batchDate = text(9);
    l.ordered = st.value(10).toDouble();
    l.done = st.value(11).toDouble();
    l.cancelled = st.value(12).toDouble();
    return l;
}

bool TiedLineTaken(const DocWindowKind& kind, qint64 link, const QString& source, const QString& number) {
    const bool staged =
        !Db().scalar(QStringLiteral("select id from jxc_tempspxf2 where a_name=?1 and ghs_sn=?2 and t_zp=?3 "
                                    "limit 1"),
                     {CurOperatorName, QString::number(link), source})
             .isNull();
    if (staged || number.isEmpty()) return staged;
    return !Db().scalar(QStringLiteral("select id from %1 where %2=?1 and id2=?2 limit 1")
                            .arg(kind.lineTable, kind.key),
                        {number, link})
                .isNull();
}

void StageTiedLine(const TiedSourceLine& line, double qty, const QString& delivery) {
    InsertRow(QStringLiteral("jxc_tempspxf2"), {{"g_sn", line.goods},
                                                {"ts_sl", qty},
                                                {"ts_zsl", qty * GetUnitFactor(line.goods, line.unit)},
                                                {"a_name", CurOperatorName},
                                                {"ghs_sn", QString::number(line.link)},
                                                {"t_zp", line.number},
                                                {"t_scrq", line.batchDate},
                                                {"dw_name", line.unit},
                                                {"g_sptm", line.barcode},
                                                {"t_jhrq", delivery}});
}

QString TiedStagedColumns(const DocWindowKind& kind) {
    QString cols = QStringLiteral("%1,%2,g_sn,a_name,%3,id2,t_scrq,%4,dw_name,g_sptm")
                       .arg(kind.key, kind.line.qty, kind.tied.numberColumn, kind.line.baseQty);
    if (!kind.tied.deliveryColumn.isEmpty()) cols += QLatin1Char(',') + kind.tied.deliveryColumn;
    return cols;
}

QString TiedStagedValues(const DocWindowKind& kind) {
    QString from =
        QStringLiteral("?1,ts_sl,g_sn,a_name,t_zp,cast(ghs_sn as integer),t_scrq,ts_zsl,dw_name,g_sptm");
    if (!kind.tied.deliveryColumn.isEmpty()) from += QStringLiteral(",t_jhrq");
    return from;
}

int CopyOpenSourceLines(const DocWindowKind& kind, const QString& source, const QString& number) {
    const TiedLineSource& s = kind.tied;
    struct Open {
        QVariant link;
        QString goods, unit, barcode, batchDate;
        double qty = 0, factor = 1;
    };
    std::vector<Open> lines;
    {
        db::Statement st(
            Db(), QStringLiteral("select id2,g_sn,dw_name,g_sptm,t_scrq,%1-%2-%3,iif(%1<>0,%4/%1,1) from %5 "
                                 "where %6=?1 and g_sn<>'00000000' and %7 order by id")
                      .arg(s.ordered, s.done, s.cancelled, s.baseQty, s.lineTable, s.key,
                           tiedOpenCondition(s, QString())));
        st.bind(1, source);
        while (st.step()) {
            Open l;
            l.link = st.value(0);
            l.goods = st.value(1).toString();
            l.unit = db::ValueToText(st.value(2));
            l.barcode = db::ValueToText(st.value(3));
            l.batchDate = db::ValueToText(st.value(4));
            l.qty = st.value(5).toDouble();
            l.factor = st.value(6).isNull() ? 1 : st.value(6).toDouble();
            lines.push_back(l);
        }
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    d.exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2").arg(kind.lineTable, kind.key),
           {number, CurOperatorName});
    const QString day = TodayText();
    for (const Open& l : lines) {
        RowValues row{{kind.key, number},
                      {kind.line.qty, l.qty},
                      {QStringLiteral("g_sn"), l.goods},
                      {QStringLiteral("a_name"), CurOperatorName},
                      {s.numberColumn, source},
                      {QStringLiteral("id2"), l.link},
                      {QStringLiteral("t_scrq"), l.batchDate},
                      {kind.line.baseQty, l.qty * l.factor},
                      {QStringLiteral("dw_name"), l.unit},
                      {QStringLiteral("g_sptm"), l.barcode}};
        if (!s.deliveryColumn.isEmpty()) row.push_back({s.deliveryColumn, day});
        InsertRow(kind.lineTable, row);
    }
    tx.commit();
    return int(lines.size());
}
