#include "common/import_sheet.h"

#include "platform/db/database.h"
#include "platform/excel/workbook_reader.h"

#include <exception>

const QString kNotExcelMessage = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
const QString kNoDataMessage = QStringLiteral("模板中没有数据，不能进行导入操作！");

namespace {

// The first sheet only, read as it is streamed.
class FirstSheet : public excel::RowSink {
public:
    explicit FirstSheet(const ImportRowReader* rows) : rows_(rows) {}

    bool found = false;
    QString name;
    QVariantList captions;
    int width = 1;  // the widest line, the caption row included
    std::exception_ptr failure;

    bool BeginSheet(const QString& sheetName) override {
        if (found) return false;
        found = true;
        name = sheetName;
        return true;
    }
    void Width(int columns) override { told_ = columns; }
    bool Row(int index, QVariantList& cells) override {
        width = std::max(width, int(cells.size()));
        if (index == 0) {
            captions = cells;
            // Reading the captions only: the rest need not be read when the file tells that no
            // line is wider than the caption row.
            return rows_ || told_ < 0 || told_ > width;
        }
        if (!rows_) return true;
        try {
            // The empty lines before this one, then the line itself.
            for (; next_ < index; ++next_) (*rows_)(std::vector<QVariant>(), next_ + 1);
            (*rows_)(std::vector<QVariant>(cells.begin(), cells.end()), index + 1);
            next_ = index + 1;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
        return true;
    }

private:
    const ImportRowReader* rows_;
    int next_ = 1;
    int told_ = -1;
};

}  // namespace

bool ReadImportSheet(const QString& path, ImportSheet* sheet) {
    FirstSheet first(nullptr);
    try {
        excel::StreamWorkbook(path, first);
    } catch (const db::DbError&) {
        return false;
    }
    if (!first.found) return false;
    sheet->path = path;
    sheet->table = excel::SheetTableName(first.name);
    sheet->columns = excel::ColumnNames(first.captions, first.width);
    return true;
}

bool ForEachImportRow(const ImportSheet& sheet, const ImportRowReader& row) {
    FirstSheet first(&row);
    try {
        excel::StreamWorkbook(sheet.path, first);
    } catch (const db::DbError&) {
        if (first.failure) std::rethrow_exception(first.failure);
        return false;
    }
    if (first.failure) std::rethrow_exception(first.failure);
    return first.found;
}
