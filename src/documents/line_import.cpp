/*
 * Turns an Excel workbook into entry lines of the open document in two steps. ReadWorkbook judges
 * each row and stages it with a status and a text, refused rows included; OpenRows then shows the
 * operator's staged rows beside the goods data, and btnImportClick copies the rows with status 0
 * or 1 into the document's line table under a number claimed from the host. The layout decides
 * which columns are read, staged and written, so the lists of columns and of values must grow
 * under the same conditions. The counters are set after a committed read, and btnImportClick does
 * nothing while they are zero.
 */
#include "documents/line_import.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/import_sheet.h"
#include "common/login_state.h"
#include "common/number_reader.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "posting/goods_ledger.h"

#include <QDate>

namespace {

struct Verdict {
    LineImportStatus status = LineImportStatus::Correct;
    QString note = QStringLiteral("可顺利导入");
    // Status and text are replaced together and without comparing severity, so a later Doubtful
    // would lower an earlier Refused. The one check that sets Doubtful therefore has to run first.
    void set(LineImportStatus s, const QString& n) {
        status = s;
        note = n;
    }
};

// A column of -1 and a column past the end of a short row both read as empty text, so callers need
// no range test of their own.
QString cellText(const std::vector<QVariant>& cells, int column) {
    if (column < 0 || column >= int(cells.size())) return {};
    return db::ValueToText(cells[column]).trimmed();
}

CellNumber cellNumber(const std::vector<QVariant>& cells, int column) {
    if (column < 0 || column >= int(cells.size())) return {};
    return ReadCellNumber(cells[column]);
}

// Where a read finds each cell of a row.
struct ImportColumns {
    // Code 0 and name 1 stand for layouts read by position; the layout has no fields for them. The
    // other positions are overwritten from the layout.
    int code = 0, name = 1, price = 0, qty = 0, discount = -1, remark = -1;
};

ImportColumns importColumns(const LineImportLayout& layout, const QStringList& captions) {
    ImportColumns c;
    c.price = layout.priceColumn;
    c.qty = layout.qtyColumn;
    c.discount = layout.discountColumn;
    c.remark = layout.remarkColumn;
    if (!layout.byCaptions) return c;
    // The match is exact apart from surrounding blanks, and the leftmost of two equal captions
    // wins.
    auto at = [&captions](const char* caption) {
        const QString wanted = QString::fromUtf8(caption);
        for (int i = 0; i < captions.size(); ++i)
            if (captions[i].trimmed() == wanted) return i;
        return -1;
    };
    const int code = at("商品编号"), name = at("商品名称"), price = at("单价"), discount = at("打折率"),
              qty = at("数量"), remark = at("备注");
    // One known caption is enough to leave the positions behind. A heading with only 商品编号 in
    // column 0 and 数量 in column 3 gives code 0 and qty 3, while name and price become -1 and read
    // as empty.
    if (code < 0 && name < 0 && price < 0 && discount < 0 && qty < 0 && remark < 0) return c;
    c.code = code;
    c.name = name;
    c.price = price;
    c.qty = qty;
    // A caption can move the discount or remark column but can't switch it on: without the
    // layout's consent no staging column has been listed for it.
    if (layout.discountColumn >= 0) c.discount = discount;
    if (layout.remarkColumn >= 0) c.remark = remark;
    return c;
}

TwoStepImportText importText(const LineImportLayout& layout) {
    TwoStepImportText t;
    t.firstHeading = QStringLiteral("第一步：准备导入数据");
    t.directions =
        QStringLiteral(
            "1、请按软件提供的Excel模板整理要导入的数据，Excel表格的第一行为标题信息，从第二行开始为数据；\n"
            "2、") +
        layout.columnsText +
        QStringLiteral("；\n3、模板中标题为红色的列，要求必须输入，数量必须大于零；\n"
                       "4、点击“打开文件”选择整理好的Excel文件，检查无误后点击“下一步”。");
    t.templateFile = layout.templateFile;
    t.linkRedUnderMouse = true;
    t.secondHeading = QStringLiteral("选择要导入的 商品");
    return t;
}

}  // namespace

QString LineImportReport(int rowsRead, int failed) {
    // Doubtful rows count as imported, since only refused ones are in failed: 10 rows read with 3
    // failed reports 10, 7 and 3.
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
        .arg(rowsRead)
        .arg(rowsRead - failed)
        .arg(failed);
}

LineImportForm::LineImportForm(const QString& name, const QString& caption, const LineImportLayout& layout)
    : TwoStepImportForm(name, caption, importText(layout)), layout_(layout) {
    // The base class gets its texts from the layout parameter, because layout_ is not yet built at
    // that point. From here on layout_ can be used.
    DataGrid* grid = RowsGrid();
    grid->AddColumn(QStringLiteral("mark"), QString(), 30);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    grid->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    grid->AddColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), 70);
    grid->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 70);
    grid->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("金额"), 80);
    // Shown under the same condition that stages the field, so the grid has no column which the
    // query can't fill.
    if (layout_.dateColumn >= 0) grid->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90);
    if (layout_.remarkColumn >= 0) grid->AddColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 100);
    grid->AddColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 160);
    grid->SetRowNumbers(true);
    grid->SetQuery(&F_DataModule->Q_JhImport);
    // Wide enough for every column, the status text included.
    resize(1000, 480);
}

void LineImportForm::resetCounters() {
    rowsRead_ = 0;
    failed_ = 0;
}

void LineImportForm::FormClose() {
    F_DataModule->Q_JhImport.Close();
    if (layout_.clearsStaging) ClearTempLines();
}

// Back to the start: the rows read count no more; a workbook must be read again.
void LineImportForm::btnPriorClick() {
    // With the count at zero btnImportClick stops at its no-data message, even where the layout
    // leaves the staged rows in place.
    resetCounters();
    if (layout_.clearsStaging) ClearTempLines();
    TwoStepImportForm::btnPriorClick();
}

void LineImportForm::btnOpenClick() {
    const QString path = AskImportWorkbook();
    // A cancelled choice leaves the staged rows and the counters of the previous workbook as they
    // were.
    if (path.isEmpty()) return;
    ReadWorkbook(path);
}

bool LineImportForm::ReadWorkbook(const QString& path) {
    ImportSheet sheet;
    if (!ReadImportSheet(path, &sheet)) {
        MsgInfo(kNotExcelMessage);
        return false;
    }

    // The staged rows and the counters change together, so that an import never counts
    // rows of an earlier workbook that are no longer staged.
    QStringList columns{QStringLiteral("g_sn"),   QStringLiteral("ts_dj"),  QStringLiteral("ts_sl"),
                        QStringLiteral("ts_zje"), QStringLiteral("ts_dzl"), QStringLiteral("ts_note"),
                        QStringLiteral("a_name")};
    // The optional columns are added in the order date, unit and barcode, remark, discount, retail
    // price and cost. The values of each row below follow the same order, so a change here needs
    // the same change there.
    if (layout_.dateColumn >= 0) columns << QStringLiteral("t_scrq");
    if (layout_.stagesUnit) columns << QStringLiteral("dw_name") << QStringLiteral("g_sptm");
    if (layout_.remarkColumn >= 0) columns << QStringLiteral("t_ph");
    if (layout_.discountColumn >= 0) columns << layout_.discountStaged;
    if (layout_.goodsInWarehouse || layout_.wholeSaleLines) columns << QStringLiteral("ts_lsj") << QStringLiteral("ts_cbj");
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");

    const ImportColumns at = importColumns(layout_, sheet.columns);
    DocHost* host = ActiveDocHost();
    // Without a host there is no warehouse, and the cost of each row then stays 0.
    const QString warehouse = host ? host->EntryWarehouse() : QString();
    const QString docDate = (host ? host->EntryDate() : QDate()).toString(QStringLiteral("yyyy-MM-dd"));
    const bool priced = layout_.goodsInWarehouse || layout_.wholeSaleLines;

    db::Database& d = Db();
    // Clearing the old rows and inserting the new ones share one transaction, which is committed
    // only after the whole sheet has been read.
    db::Transaction tx(d);
    ClearTempLines();
    db::Statement stage(
        d, QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(layout_.stagingTable, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    // Both forms select the same five fields in the same order, so the reads by index below fit
    // either. Only the warehouse form takes a second parameter.
    db::Statement goods(
        d, layout_.goodsInWarehouse
               ? QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.g_sptm,a.g_lsj from jxc_goods a,jxc_kcsp b "
                                "where a.g_sn=b.g_sn and a.g_sn=?1 and b.ck_sn=?2")
               : QStringLiteral("select g_name,dw_name,gg_name,g_sptm,g_lsj from jxc_goods where g_sn=?1"));
    // Counted in locals and copied to the members after the commit, so a failed read leaves the
    // earlier counts alone.
    int failed = 0, rows = 0;
    const bool read = ForEachImportRow(sheet, [&](const std::vector<QVariant>& cells, int) {
        ++rows;
        const QString code = cellText(cells, at.code);
        const QString name = cellText(cells, at.name);
        const CellNumber priceCell = cellNumber(cells, at.price);
        const CellNumber qtyCell = cellNumber(cells, at.qty);
        const CellNumber discountCell = cellNumber(cells, at.discount);
        const double price = priceCell.value;
        const double qty = qtyCell.value;
        // A factor of 1 leaves the total unchanged: price 10 and quantity 3 with an unreadable
        // discount still give 30.
        const double discount = discountCell.valid ? discountCell.value : 1;
        QString date = layout_.dateColumn >= 0 ? cellText(cells, layout_.dateColumn) : QString();

        // One prepared statement serves all rows and has to be reset before the next code is
        // bound.
        goods.reset();
        if (layout_.goodsInWarehouse)
            goods.bindAll({code, warehouse});
        else
            goods.bindAll({code});
        const bool exists = goods.step();
        const QString goodsName = exists ? goods.value(0).toString() : QString();
        const QString unit = exists ? goods.value(1).toString() : QString();
        const QString barcode = exists ? goods.value(3).toString() : QString();
        const double retail = exists ? goods.value(4).toDouble() : 0;

        // Each finding replaces the one before.
        Verdict v;
        // A workbook without a name column gives an empty name here, so its rows become doubtful
        // wherever the goods has a name. They are still imported.
        if (name != goodsName) v.set(LineImportStatus::Doubtful, QStringLiteral("商品名称和编号不一致"));
        // An unknown code has an empty goodsName, so a row that names its goods is first marked
        // doubtful and then refused here.
        if (!exists) v.set(LineImportStatus::Refused, QStringLiteral("商品不存在"));
        if (qtyCell.empty)
            v.set(LineImportStatus::Refused, QStringLiteral("数量不能为空"));
        else if (!qtyCell.valid)
            v.set(LineImportStatus::Refused, QStringLiteral("数量格式不正确"));
        else if (qty <= 0)
            v.set(LineImportStatus::Refused, QStringLiteral("数量不能为零或负数"));
        // For the other imports an empty, zero or negative price is no reason to refuse the row;
        // only a price that is no number is, in the check further down.
        if (layout_.discountColumn >= 0 || layout_.wholeSaleLines) {
            // The sales imports also hold the price to its presence and sign.
            if (priceCell.empty)
                v.set(LineImportStatus::Refused, QStringLiteral("单价不能为空"));
            else if (priceCell.valid && price <= 0)
                v.set(LineImportStatus::Refused, QStringLiteral("单价不能为零或负数"));
        }
        if (!priceCell.empty && !priceCell.valid)
            v.set(LineImportStatus::Refused, QStringLiteral("单价格式不正确"));
        if (layout_.dateColumn >= 0) {
            // Reads 2024-3-5 and rewrites it as 2024-03-05. Unpadded, 2024-10-1 would sort before
            // 2024-3-5 as text. A date that can't be read is staged as it was typed, next to its
            // refusal.
            const QDate day = QDate::fromString(date, QStringLiteral("yyyy-M-d"));
            if (date.isEmpty())
                v.set(LineImportStatus::Refused, QStringLiteral("生产日期不能为空"));
            else if (!day.isValid())
                v.set(LineImportStatus::Refused, QStringLiteral("日期格式不正确"));
            else
                date = day.toString(QStringLiteral("yyyy-MM-dd"));  // batches compare as text
        }
        // Cells each within their columns may still make a total (or a cost total) beyond them.
        double total = RoundTotal(price * qty * discount);
        // The cost is looked up only for rows still acceptable here, so all other checks have to
        // come before it.
        const bool costed = priced && v.status != LineImportStatus::Refused && !warehouse.isEmpty();
        const double cost = costed ? GetAvgCost(code, warehouse, docDate) : 0.0;
        if (!FitsNumberColumn(total) || !FitsNumberColumn(cost * qty)) {
            v.set(LineImportStatus::Refused, QStringLiteral("金额超出允许的范围"));
            // The row is still staged to show its refusal, so the oversized total must not go into
            // the number column with it.
            total = 0;
        }
        // Counted after the last check, so a row with several findings adds one.
        if (v.status == LineImportStatus::Refused) ++failed;

        // The status is stored as its number, which the queries on ts_dzl compare with 0 and 1;
        // the enum values must not change.
        QVariantList values{code, price, qty, total, int(v.status), v.note, CurOperatorName};
        if (layout_.dateColumn >= 0) values << date;
        if (layout_.stagesUnit) values << unit << barcode;
        if (layout_.remarkColumn >= 0) values << cellText(cells, at.remark);
        if (layout_.discountColumn >= 0) values << discount;
        // The range check may refuse a row after its cost was found, so the cost is tested again
        // and staged as 0 for such a row.
        if (priced) values << retail << (v.status != LineImportStatus::Refused ? cost : 0.0);
        stage.execute(values);
    });
    // Returns before the commit and before the counters are touched.
    if (!read) {
        MsgInfo(kNotExcelMessage);
        return false;
    }
    tx.commit();
    rowsRead_ = rows;
    failed_ = failed;
    // Called last, so whatever the base form does in response meets committed rows and the new
    // counts.
    WorkbookRead();
    return true;
}

void LineImportForm::OpenRows() {
    // The outer join keeps rows whose code is not in jxc_goods; an inner join would hide the very
    // rows refused as unknown. Table and operator go in with a single arg call, so a % in the
    // operator's name is not taken for a placeholder.
    OpenQuery(F_DataModule->Q_JhImport,
              QStringLiteral(
                  "select a.*,case when a.ts_dzl=0 then '√' when a.ts_dzl=1 then '!' else '×' end as mark,"
                  "b.g_name,b.gg_name,b.color_name from %1 a left outer join jxc_goods b on a.g_sn=b.g_sn "
                  "where a.a_name=%2 order by a.id")
                  .arg(layout_.stagingTable, SqlQuote(CurOperatorName)));
}

void LineImportForm::btnImportClick() {
    if (rowsRead_ == 0) {
        MsgInfo(kNoDataMessage);
        return;
    }
    DocHost* host = ActiveDocHost();
    // Without a document window nothing is written, and the staged rows and counters stay for
    // another try.
    if (!host) return;
    const DocWindowKind& kind = host->Kind();
    const DocLineMap& l = kind.line;

    // Written as the other paths write entry lines: in the goods' main unit, no tax, no discount.
    QStringList target{kind.key,
                       l.price,
                       l.qty,
                       l.total,
                       QStringLiteral("g_sn"),
                       QStringLiteral("a_name"),
                       l.amount,
                       l.taxRate,
                       l.taxPrice,
                       l.taxAmount,
                       l.baseQty,
                       l.discount,
                       l.unit,
                       l.barcode};
    // Each expression fills the target column at the same position, and the additions below extend
    // both lists together. Price 10 and quantity 3 give total and amount 30, tax price 10, base
    // quantity 3 and tax 0.
    QStringList source{QStringLiteral("?1"),        QStringLiteral("a.ts_dj"), QStringLiteral("a.ts_sl"),
                       QStringLiteral("a.ts_zje"),  QStringLiteral("a.g_sn"),  QStringLiteral("?2"),
                       QStringLiteral("a.ts_zje"),  QStringLiteral("0"),       QStringLiteral("a.ts_dj"),
                       QStringLiteral("0"),         QStringLiteral("a.ts_sl"), QStringLiteral("1"),
                       QStringLiteral("b.dw_name"), QStringLiteral("b.g_sptm")};
    // An empty name means that the kind has no such column. Where lines are not received at once
    // they start with 0 received.
    if (!l.received.isEmpty()) {
        target << l.received;
        source << (kind.linesReceivedAtOnce() ? QStringLiteral("a.ts_sl") : QStringLiteral("0"));
    }
    if (layout_.dateColumn >= 0) {
        target << l.batchDate;
        source << QStringLiteral("a.t_scrq");
    }
    if (layout_.remarkColumn >= 0) {
        target << l.remark;
        source << QStringLiteral("a.t_ph");
    }
    // The numbered parameters let the operator, ?2, serve both as a written value and as the
    // filter, so two bound values are enough.
    const QString insert =
        QStringLiteral(
            "insert into %1 (%2) select %3 from %4 a,jxc_goods b where a.g_sn=b.g_sn and a.a_name=?2 "
            "and (a.ts_dzl=0 or a.ts_dzl=1) order by a.id")
            .arg(kind.lineTable, target.join(QLatin1Char(',')), source.join(QLatin1Char(',')),
                 layout_.stagingTable);

    // Declared outside the block because the host needs the number after the transaction has
    // ended.
    QString number;
    {
        db::Transaction tx(Db());
        number = host->ClaimEntryNumber();
        if (layout_.wholeSaleLines)
            appendSaleLines(*host, number);
        else
            Db().exec(insert, {number, CurOperatorName});
        // Cleared in the same transaction as the insert, so rows that have become entry lines are
        // not left staged for a second import.
        ClearTempLines();
        tx.commit();
    }
    // Copied first, because the report needs the counts that resetCounters sets to zero.
    const int read = rowsRead_, failed = failed_;
    resetCounters();
    F_DataModule->Q_JhImport.Close();
    MsgInfo(LineImportReport(read, failed));
    host->OpenEntryLines(number);
    host->EntryLinesChanged();
    close();
}

// Opens no transaction of its own and relies on the one btnImportClick holds. Rows are written one
// at a time because each needs its own batch lookup and cost total.
void LineImportForm::appendSaleLines(DocHost& host, const QString& number) {
    const DocWindowKind& kind = host.Kind();
    const DocLineMap& l = kind.line;
    const QString warehouse = host.EntryWarehouse();
    const bool issuedAll = layout_.receivesAll || kind.linesReceivedAtOnce();
    const bool round = StrIsTrue(ParamZjews);
    // A literal takes the place of a column that is not staged, here and for the remark, so the
    // select list keeps ten fields and the indexes used in the loop stay right.
    const QString discount = layout_.discountColumn >= 0 ? QStringLiteral("a.") + layout_.discountStaged
                                                         : QStringLiteral("1");
    const QString remark = layout_.remarkColumn >= 0 ? QStringLiteral("a.t_ph") : QStringLiteral("''");
    db::Statement rows(Db(), QStringLiteral("select a.g_sn,a.ts_dj,a.ts_sl,a.ts_zje,%1,b.dw_name,b.g_sptm,b.g_lsj,"
                                            "a.ts_cbj,%2 from %3 a,jxc_goods b where a.g_sn=b.g_sn and a.a_name=?1 "
                                            "and (a.ts_dzl=0 or a.ts_dzl=1) order by a.id")
                                 .arg(discount, remark, layout_.stagingTable));
    rows.bindAll({CurOperatorName});
    // Batches with the same date are settled by the lower id.
    db::Statement batch(Db(), QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 order "
                                             "by t_scrq,id limit 1"));
    // Runs parallel to the list of values in the loop, 24 entries each. A column added to one
    // needs its value at the same position in the other.
    const QStringList columns{kind.key,     QStringLiteral("g_sn"), QStringLiteral("a_name"), l.price,
                              l.qty,        l.total,                l.discount,               l.discountedTotal,
                              l.amount,     l.taxRate,              l.taxPrice,               l.taxAmount,
                              l.baseQty,    l.unit,                 l.barcode,                l.retail,
                              l.received,   l.cost,                 l.costTotal,              l.baseCost,
                              l.factor,     l.remark,               l.batchDate,              QStringLiteral("t_zp")};
    QStringList used, marks;
    for (const QString& c : columns) {
        // A kind leaves the name empty for a column its table lacks. The loop below skips the
        // value at the same position, so names, marks and values stay equal in number.
        if (c.isEmpty()) continue;
        used << c;
        marks << QStringLiteral("?");
    }
    db::Statement insert(Db(), QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(kind.lineTable, used.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    while (rows.step()) {
        const QString goods = db::ValueToText(rows.value(0));
        const double price = rows.value(1).toDouble();
        const double qty = rows.value(2).toDouble();
        const double total = rows.value(3).toDouble();
        const double cost = rows.value(8).toDouble();
        double costTotal = cost * qty;
        // With rounding on, cost 1.234 and quantity 3 give 3.70 instead of 3.702; the unit cost
        // itself is written unrounded.
        if (round) costTotal = RoundHalfUp(costTotal, 2);
        batch.reset();
        batch.bindAll({goods, warehouse});
        // Goods without a stocked batch in the warehouse still get their line, with an empty batch
        // date.
        const QString batchDate = batch.step() ? db::ValueToText(batch.value(0)) : QString();
        // The total already contains the discount and fills the discounted total and the amount as
        // well, while the price stays undiscounted: price 10, quantity 3 and discount 0.9 write
        // price 10 and 27 in all three.
        const QVariantList all{number, goods, CurOperatorName, price, qty, total, rows.value(4), total, total, 0, price,
                               0, qty, rows.value(5), rows.value(6), rows.value(7), issuedAll ? qty : 0.0, cost,
                               costTotal, cost, 1, rows.value(9), batchDate, QString()};
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            if (!columns[i].isEmpty()) values << all[i];
        insert.execute(values);
    }
}
