/*
 * Carries workbook rows into a document in two transactions: reading empties the operator's
 * staging rows and refills them through StageRows, and importing has WriteLines turn them into
 * lines of the active document. The counts rowsRead_ and failed_ link the two steps and are zeroed
 * by stepping back or importing.
 */
#include "inventory/staged_import_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/import_sheet.h"
#include "common/login_state.h"
#include "common/posted_lines.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/line_import.h"

StagedImportForm::StagedImportForm(const QString& name, const QString& caption, const TwoStepImportText& text,
                                   const QString& queryName)
    : TwoStepImportForm(name, caption, text), rows_(&Db(), queryName) {}

QString StagedImportForm::CellText(const std::vector<QVariant>& cells, int column) {
    if (column < 0 || column >= int(cells.size())) return {};
    return db::ValueToText(cells[column]).trimmed();
}

void StagedImportForm::FormClose() {
    rows_.Close();
}

void StagedImportForm::btnPriorClick() {
    rowsRead_ = 0;
    failed_ = 0;
    rows_.Close();
    TwoStepImportForm::btnPriorClick();
}

void StagedImportForm::btnOpenClick() {
    const QString path = AskImportWorkbook();
    if (path.isEmpty()) return;
    ReadWorkbook(path);
}

bool StagedImportForm::ReadWorkbook(const QString& path) {
    ImportSheet sheet;
    if (!ReadImportSheet(path, &sheet)) {
        MsgInfo(QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
        return false;
    }
    // Clearing and staging share one transaction, and the counts change only after its commit. A
    // negative result returns before both, so earlier counts stay.
    db::Transaction tx(Db());
    ClearTempLines();
    int rows = 0;
    const int failed = StageRows(sheet, &rows);
    if (failed < 0) {
        MsgInfo(QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
        return false;
    }
    tx.commit();
    rowsRead_ = rows;
    failed_ = failed;
    WorkbookRead();
    return true;
}

void StagedImportForm::btnImportClick() {
    if (rowsRead_ == 0) {
        MsgInfo(QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return;
    }
    DocHost* host = ActiveDocHost();
    if (!host) return;
    QString number;
    {
        db::Database& d = Db();
        db::Transaction tx(d);
        // The shown number is read before claiming, since claiming may yield another. If 7 was
        // shown and 8 is taken, the unposted lines move from 7 to 8 before the new ones are
        // written under 8.
        const QString shown = host->EntryNumber();
        number = host->ClaimEntryNumber();
        const DocWindowKind& kind = host->Kind();
        // Lines entered before under the number shown follow it to the number taken.
        if (number != shown) MoveUnpostedLines(kind.lineTable, kind.key, shown, number, CurOperatorName);
        WriteLines(number);
        ClearTempLines();
        tx.commit();
    }
    // The counts are copied for the report before being zeroed; after that a second import needs a
    // new reading.
    const int read = rowsRead_, failed = failed_;
    rowsRead_ = 0;
    failed_ = 0;
    rows_.Close();
    MsgInfo(LineImportReport(read, failed));
    // The grid follows the number the lines went to.
    host->OpenEntryLines(number);
    host->EntryLinesChanged();
    close();
}
