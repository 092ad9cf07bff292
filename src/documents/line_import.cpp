#include "documents/line_import.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/import_sheet.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"

#include <QDate>

namespace {

struct Verdict {
    LineImportStatus status = LineImportStatus::Correct;
    QString note = QStringLiteral("可顺利导入");
    void set(LineImportStatus s, const QString& n) {
        status = s;
        note = n;
    }
};

QString cellText(const std::vector<QVariant>& cells, int column) {
    if (column < 0 || column >= int(cells.size())) return {};
    return db::ValueToText(cells[column]).trimmed();
}

// A number as the cell holds it; ok is false for a text that is no number.
double cellNumber(const std::vector<QVariant>& cells, int column, bool* ok) {
    *ok = true;
    if (column < 0 || column >= int(cells.size())) return 0;
    const QVariant& v = cells[column];
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    const QString t = cellText(cells, column);
    if (t.isEmpty()) return 0;
    const double n = t.toDouble(ok);
    return *ok ? n : 0;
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
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
        .arg(rowsRead)
        .arg(rowsRead - failed)
        .arg(failed);
}

LineImportForm::LineImportForm(const QString& name, const QString& caption, const LineImportLayout& layout)
    : TwoStepImportForm(name, caption, importText(layout)), layout_(layout) {
    DataGrid* grid = RowsGrid();
    grid->AddColumn(QStringLiteral("mark"), QString(), 30);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    grid->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    grid->AddColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), 70);
    grid->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 70);
    grid->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("金额"), 80);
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
    resetCounters();
    if (layout_.clearsStaging) ClearTempLines();
    TwoStepImportForm::btnPriorClick();
}

void LineImportForm::btnOpenClick() {
    const QString path = AskImportWorkbook();
    if (path.isEmpty()) return;
    ReadWorkbook(path);
}

bool LineImportForm::ReadWorkbook(const QString& path) {
    ImportSheet sheet;
    if (!ReadImportSheet(path, true, &sheet)) {
        MsgInfo(kNotExcelMessage);
        return false;
    }

    // The staged rows and the counters change together, so that an import never counts
    // rows of an earlier workbook that are no longer staged.
    QStringList columns{QStringLiteral("g_sn"),   QStringLiteral("ts_dj"),  QStringLiteral("ts_sl"),
                        QStringLiteral("ts_zje"), QStringLiteral("ts_dzl"), QStringLiteral("ts_note"),
                        QStringLiteral("a_name")};
    if (layout_.dateColumn >= 0) columns << QStringLiteral("t_scrq");
    if (layout_.stagesUnit) columns << QStringLiteral("dw_name") << QStringLiteral("g_sptm");
    if (layout_.remarkColumn >= 0) columns << QStringLiteral("t_ph");
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");

    db::Database& d = Db();
    db::Transaction tx(d);
    ClearTempLines();
    db::Statement stage(
        d, QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(layout_.stagingTable, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    db::Statement goods(d,
                        QStringLiteral("select g_name,dw_name,gg_name,g_sptm from jxc_goods where g_sn=?"));
    int failed = 0;
    for (const std::vector<QVariant>& cells : sheet.rows) {
        const QString code = cellText(cells, 0);
        const QString name = cellText(cells, 1);
        const QString qtyText = cellText(cells, layout_.qtyColumn);
        bool priceOk = true, qtyOk = true;
        const double price = cellNumber(cells, layout_.priceColumn, &priceOk);
        const double qty = cellNumber(cells, layout_.qtyColumn, &qtyOk);
        QString date = layout_.dateColumn >= 0 ? cellText(cells, layout_.dateColumn) : QString();

        goods.reset();
        goods.bindAll({code});
        const bool exists = goods.step();
        const QString goodsName = exists ? goods.value(0).toString() : QString();
        const QString unit = exists ? goods.value(1).toString() : QString();
        const QString barcode = exists ? goods.value(3).toString() : QString();

        // Each finding replaces the one before.
        Verdict v;
        if (name != goodsName) v.set(LineImportStatus::Doubtful, QStringLiteral("商品名称和编号不一致"));
        if (!exists) v.set(LineImportStatus::Refused, QStringLiteral("商品不存在"));
        if (qtyText.isEmpty())
            v.set(LineImportStatus::Refused, QStringLiteral("数量不能为空"));
        else if (!qtyOk)
            v.set(LineImportStatus::Refused, QStringLiteral("数量格式不正确"));
        else if (qty <= 0)
            v.set(LineImportStatus::Refused, QStringLiteral("数量不能为零或负数"));
        if (!priceOk) v.set(LineImportStatus::Refused, QStringLiteral("单价格式不正确"));
        if (layout_.dateColumn >= 0) {
            const QDate day = QDate::fromString(date, QStringLiteral("yyyy-M-d"));
            if (date.isEmpty())
                v.set(LineImportStatus::Refused, QStringLiteral("生产日期不能为空"));
            else if (!day.isValid())
                v.set(LineImportStatus::Refused, QStringLiteral("日期格式不正确"));
            else
                date = day.toString(QStringLiteral("yyyy-MM-dd"));  // batches compare as text
        }
        if (v.status == LineImportStatus::Refused) ++failed;

        QVariantList values{code,   price,          qty, RoundTotal(price * qty), int(v.status),
                            v.note, CurOperatorName};
        if (layout_.dateColumn >= 0) values << date;
        if (layout_.stagesUnit) values << unit << barcode;
        if (layout_.remarkColumn >= 0) values << cellText(cells, layout_.remarkColumn);
        stage.execute(values);
    }
    tx.commit();
    rowsRead_ = int(sheet.rows.size());
    failed_ = failed;
    WorkbookRead();
    return true;
}

void LineImportForm::OpenRows() {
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
    QStringList source{QStringLiteral("?1"),        QStringLiteral("a.ts_dj"), QStringLiteral("a.ts_sl"),
                       QStringLiteral("a.ts_zje"),  QStringLiteral("a.g_sn"),  QStringLiteral("?2"),
                       QStringLiteral("a.ts_zje"),  QStringLiteral("0"),       QStringLiteral("a.ts_dj"),
                       QStringLiteral("0"),         QStringLiteral("a.ts_sl"), QStringLiteral("1"),
                       QStringLiteral("b.dw_name"), QStringLiteral("b.g_sptm")};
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
    const QString insert =
        QStringLiteral(
            "insert into %1 (%2) select %3 from %4 a,jxc_goods b where a.g_sn=b.g_sn and a.a_name=?2 "
            "and (a.ts_dzl=0 or a.ts_dzl=1) order by a.id")
            .arg(kind.lineTable, target.join(QLatin1Char(',')), source.join(QLatin1Char(',')),
                 layout_.stagingTable);

    QString number;
    {
        db::Transaction tx(Db());
        number = host->ClaimEntryNumber();
        Db().exec(insert, {number, CurOperatorName});
        ClearTempLines();
        tx.commit();
    }
    const int read = rowsRead_, failed = failed_;
    resetCounters();
    F_DataModule->Q_JhImport.Close();
    MsgInfo(LineImportReport(read, failed));
    host->OpenEntryLines(number);
    host->EntryLinesChanged();
    close();
}
