/*
 * Brings workbook rows into a table through a column mapping, a preview and a run.
 * MapImportColumns stores which caption feeds which field, StageImportRows writes a preview line
 * for each row with a name, and RunImport hands the ticked ones to the ImportTarget. The run needs
 * the same sheet and the previewRows that the staging filled, because it reads the workbook again
 * and finds each preview line by its row position. An ImportRow gives the target one row's cells
 * by field name and keeps the first fault. RowRanges and ImportReportText turn the counts into the
 * closing message.
 */
#include "masterdata/import_engine.h"

#include "common/data_module.h"
#include "common/number_reader.h"
#include "common/numbering.h"
#include "common/schema.h"

#include <QRegularExpression>

#include <algorithm>

// The table holds one mapping at a time, so each call empties it first. A caption without a known
// field is stored as well, but with i_sele 0, which ReadImportMapping leaves out.
void MapImportColumns(const QStringList& columns, const QString& table) {
    db::Database& d = Db();
    db::Transaction tx(d);
    d.exec(QStringLiteral("delete from jxc_importchk"));
    for (const QString& caption : columns) {
        const QString field = GetImportFieldId(caption, table);
        d.exec(QStringLiteral("insert into jxc_importchk (i_fieldid,i_excelfield,i_sele,i_image) values (?,?,?,0)"),
               {field, caption, field.isEmpty() ? 0 : 1});
    }
    tx.commit();
}

// When two selected captions point to the same field, the one with the higher id wins, since
// insert replaces the earlier entry.
QHash<QString, QString> ReadImportMapping(const QString& table) {
    QHash<QString, QString> mapping;
    db::Query q(&Db());
    q.Open(QStringLiteral("select a.i_fieldid,a.i_excelfield from jxc_importchk a where a.i_sele<>0 and "
                          "a.i_fieldid in (select i_fieldid from jxc_import where i_tablename=%1) order by a.id")
               .arg(SqlQuote(table)));
    for (int r = 0; r < q.RecordCount(); ++r) mapping.insert(q.CellText(r, 0), q.CellText(r, 1));
    return mapping;
}

// Turns field-to-caption into field-to-column-index: with columns A, B, C a field mapped to C gets
// 2. A caption the workbook lacks is dropped, so its field counts as unmapped, and of equal
// captions the first is used.
QHash<QString, int> MappedColumns(const QHash<QString, QString>& mapping, const QStringList& columns) {
    QHash<QString, int> out;
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        const int c = columns.indexOf(it.value());
        if (c >= 0) out.insert(it.key(), c);
    }
    return out;
}

// ---------------------------------------------------------------- ImportRow

ImportRow::ImportRow(const QHash<QString, int>& fieldColumns, const QStringList& captions,
                     const std::vector<QVariant>& cells, int sheetRow)
    : fieldColumns_(fieldColumns), captions_(captions), cells_(cells), sheetRow_(sheetRow) {}

// An unmapped field and a row too short to reach its column both give empty text, so the result
// alone does not tell them apart.
QString ImportRow::Raw(const QString& field) const {
    const auto it = fieldColumns_.constFind(field);
    if (it == fieldColumns_.cend() || *it >= int(cells_.size())) return {};
    return db::ValueToText(cells_[*it]);
}

QString ImportRow::caption(const QString& field) const {
    const auto it = fieldColumns_.constFind(field);
    return it == fieldColumns_.cend() ? field : captions_.value(*it, field);
}

// An unmapped field gives an invalid QVariant, an empty cell a valid empty text. The cut comes
// before the quote check: with maxLength 3, "abc'd" becomes "abc" and passes. A fault is only
// recorded, and the text is still returned.
QVariant ImportRow::Text(const QString& field, int maxLength, bool trim) {
    if (!Mapped(field)) return {};
    QString t = trim ? Trimmed(field) : Raw(field);
    if (maxLength > 0) t = t.left(maxLength);
    if (t.contains(QLatin1Char('\'')))
        Fail(QStringLiteral("导入失败,") + caption(field) + QStringLiteral("不能含有单引号!"));
    return t;
}

// Passes 0 as the length so that nothing is cut: text that is too long becomes a fault instead of
// being shortened unseen. A column without a known length is not checked.
QVariant ImportRow::ColumnText(const QString& field, const QString& table, bool trim) {
    const QVariant t = Text(field, 0, trim);
    const int length = TextColumnLength(table, field);
    if (length > 0 && t.toString().size() > length) Fail(TooLongVerdict(caption(field), length));
    return t;
}

// 0 means no limit is known: the table or column is not in the schema, or its type is not a sized
// varchar. "varchar(50)" gives 50 and "NVARCHAR (20)" gives 20, while "int" gives 0.
int TextColumnLength(const QString& table, const QString& column) {
    const TableDef* def = FindTableDef(table);
    const SchemaColumn* c = def ? def->column(column) : nullptr;
    if (!c) return 0;
    static const QRegularExpression sized(QStringLiteral(R"(^n?varchar\s*\((\d+)\)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = sized.match(QString::fromLatin1(c->type).trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString TooLongVerdict(const QString& caption, int length) {
    return QStringLiteral("导入失败,") + caption + QStringLiteral("不能超过%1个字!").arg(length);
}

CellNumber ImportRow::cellNumber(const QString& field) const {
    const auto it = fieldColumns_.constFind(field);
    if (it == fieldColumns_.cend() || *it >= int(cells_.size())) return {};
    return ReadCellNumber(cells_[*it]);
}

// An empty cell is no fault; only content that cannot be read as a number is. The value is
// returned in either case, so the fault has to be looked at separately.
double ImportRow::Number(const QString& field) {
    const CellNumber n = cellNumber(field);
    if (!n.empty && !n.valid)
        Fail(QStringLiteral("导入失败,") + caption(field) + QStringLiteral("不是有效的数字!"));
    return n.value;
}

double ImportRow::NumberOrZero(const QString& field) const {
    return cellNumber(field).value;
}

// Later faults are dropped, so the verdict names the first problem in the order in which the
// fields were read.
void ImportRow::Fail(const QString& verdict) {
    if (fault_.isEmpty()) fault_ = verdict;
}

// ---------------------------------------------------------------- preview and run

QString ReplaceQuote(const QString& text) {
    return QString(text).replace(QLatin1Char('\''), QChar(0x2018));
}

namespace {

QString nextNumber(const QString& code) {
    bool ok = false;
    const qint64 n = code.toLongLong(&ok);
    return ok ? QString::number(n + 1) : code;
}

}  // namespace

// Returns the number of preview lines, or -1 when the sheet cannot be read. previewRows runs
// parallel to the stored lines: its entry k belongs to the k-th line by id, which RunImport counts
// on.
int StageImportRows(const ImportTarget& target, const ImportSheet& sheet, const ImportOptions& options,
                    std::vector<int>* previewRows) {
    const QHash<QString, int> columns = MappedColumns(ReadImportMapping(target.table), sheet.columns);
    QString running = options.autoNumber ? target.FirstRunningCode(options) : QString();
    previewRows->clear();
    db::Database& d = Db();
    db::Transaction tx(d);
    d.exec(QStringLiteral("delete from jxc_importdata"));
    db::Statement insert(d, QStringLiteral("insert into jxc_importdata (id_exceldata,id_sele,id_image) values (?,?,1)"));
    const int tick = options.tickAll ? 1 : 0;
    const bool read = ForEachImportRow(sheet, [&](const std::vector<QVariant>& cells, int sheetRow) {
        const ImportRow row(columns, sheet.columns, cells, sheetRow);
        QString code;
        if (!target.codeField.isEmpty()) {
            // The running code takes precedence over the workbook's own, and a row with neither
            // shows dashes.
            code = !running.isEmpty() ? running : row.Raw(target.codeField);
            if (code.isEmpty()) code = QStringLiteral("------");
        }
        if (!running.isEmpty()) running = nextNumber(running);
        QString name = row.Raw(target.nameField);
        if (target.previewNameLength > 0) name = name.left(target.previewNameLength);
        // A row without a name gets neither a line nor a position, and that gap is how RunImport
        // recognises it as skipped.
        if (name.isEmpty()) return;
        const QString text = target.codeField.isEmpty()
                                 ? name
                                 : QLatin1Char('[') + ReplaceQuote(code) + QLatin1Char(']') + ReplaceQuote(name);
        insert.execute({text, tick});
        // Positions count from 0 at sheet row 2, so sheet row 5 is stored as 3. RunImport
        // subtracts the same 2, and the two must change together.
        previewRows->push_back(sheetRow - 2);
    });
    if (!read) {
        previewRows->clear();
        return -1;
    }
    tx.commit();
    return int(previewRows->size());
}

// Gives no counts when the workbook cannot be read again, and then commits nothing. A row the
// target rejects does not stop the run: it is listed as failed and the next one follows.
std::optional<ImportCounts> RunImport(ImportTarget& target, const ImportSheet& sheet,
                                      const std::vector<int>& previewRows, const ImportOptions& options) {
    ImportCounts counts;
    const QHash<QString, int> columns = MappedColumns(ReadImportMapping(target.table), sheet.columns);
    db::Database& d = Db();
    // The preview's rows and ticks, read whole before the run's transaction begins.
    std::vector<std::pair<qint64, bool>> preview;
    {
        db::Statement rows(d, QStringLiteral("select id,id_sele from jxc_importdata order by id"));
        while (rows.step()) preview.emplace_back(rows.value(0).toLongLong(), rows.value(1).toInt() != 0);
    }
    // The preview belongs to this workbook only while it has the rows staged from it.
    const int n = std::min(int(preview.size()), int(previewRows.size()));
    db::Transaction tx(d);
    // Calls End on every way out, also when Begin or a row throws. Being declared after tx it is
    // destroyed before it, so End still runs within the lifetime of the transaction object.
    struct EndRun {
        ImportTarget& target;
        ~EndRun() { target.End(); }
    } end{target};
    target.Begin(options);
    db::Statement status(d, QStringLiteral("update jxc_importdata set id_image=?,id_status=? where id=?"));
    // The workbook is read again as it is imported; the preview's rows are found by their row
    // in the workbook. Lines without a name are no record and count nowhere, but none goes
    // unannounced: the report names them.
    size_t next = 0;
    const bool read = ForEachImportRow(sheet, [&](const std::vector<QVariant>& cells, int sheetRow) {
        const int at = sheetRow - 2;
        while (next < previewRows.size() && previewRows[next] < at) ++next;
        if (next >= previewRows.size() || previewRows[next] != at) {
            counts.skippedRows.push_back(sheetRow);
            return;
        }
        const int p = int(next++);
        // Without a stored preview line there is no tick to go by, so the row is neither imported
        // nor counted.
        if (p >= n) return;
        ++counts.total;
        // An unticked row is part of the total but never reaches the target, and its preview line
        // keeps its old status.
        if (!preview[size_t(p)].second) {
            ++counts.cancelled;
            return;
        }
        ImportRow row(columns, sheet.columns, cells, sheetRow);
        const ImportVerdict v = target.Import(row, options);
        if (v.imported())
            ++counts.imported;
        else
            counts.failedRows.push_back(sheetRow);
        // Written for failures too, so that the preview can show the verdict beside each line.
        status.execute({v.image, v.status, preview[size_t(p)].first});
    });
    if (!read) return std::nullopt;
    tx.commit();
    return counts;
}

// Joins neighbouring numbers: 3, 4, 5, 9 becomes "3-5、9". It looks only at the next entry, so the
// rows must come in ascending order, as the import loops collect them.
QString RowRanges(const std::vector<int>& rows) {
    QStringList parts;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        parts << (j == i ? QString::number(rows[i])
                         : QString::number(rows[i]) + QLatin1Char('-') + QString::number(rows[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral("、"));
}

QString ImportReportText(const ImportCounts& counts, bool withCancelled) {
    const QString gap = QStringLiteral("\r\n\r\n");
    QString text = QStringLiteral("导入完毕") + gap + QStringLiteral("共") + QString::number(counts.total) +
                   QStringLiteral("条记录") + gap + QStringLiteral("成功导入") + QString::number(counts.imported) +
                   QStringLiteral("条") + gap + QStringLiteral("失败") + QString::number(counts.failed()) +
                   QStringLiteral("条");
    if (withCancelled) text += gap + QStringLiteral("取消导入") + QString::number(counts.cancelled) + QStringLiteral("条");
    // Each list of rows appears only when it has entries, so a clean run ends with the counts.
    if (!counts.failedRows.empty())
        text += gap + QStringLiteral("失败的行（Excel中的行号）：") + RowRanges(counts.failedRows);
    if (!counts.skippedRows.empty())
        text += gap + QStringLiteral("跳过没有名称的行（Excel中的行号）：") + RowRanges(counts.skippedRows);
    return text;
}
