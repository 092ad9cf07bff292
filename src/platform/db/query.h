#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {

class Query;

// Told when a query's rows change, so that a view over Rows() (a grid) stays in step
// without copying them.
enum class QueryChange {
    Reset,        // opened, closed or reopened
    RowInserted,  // Append added the row
    RowRemoved,   // Delete or Cancel removed the row
    RowChanged,   // Post or Cancel changed the row
    CursorMoved,  // Locate or SetRecNo moved the cursor to the row
    Destroyed,
};

class QueryListener {
public:
    virtual ~QueryListener() = default;
    virtual void queryChanged(Query* q, QueryChange change, int row) = 0;
};

// A column of the current row of a Query, read and written as the original data sets were.
class Field {
public:
    Field(Query* q, int col) : q_(q), col_(col) {}

    QString FieldName() const;
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    bool AsBoolean() const;

    void SetValue(const QVariant& v);
    void SetAsString(const QString& v);
    void SetAsFloat(double v);
    void SetAsInteger(qint64 v);
    void SetAsBoolean(bool v);
    void Clear();

private:
    Query* q_;
    int col_;
};

// A static client-side cursor: opening runs the statement and keeps every row,
// so RecordCount, First, Next, Eof and FieldByName behave like the original data sets.
// "select * from T where 1>2" opens an empty set of T's columns for Append/Post.
class Query {
public:
    enum class State { Inactive, Browse, Insert, Edit };

    explicit Query(Database* db = nullptr, const QString& name = {});
    ~Query();

    void setDatabase(Database* db) { db_ = db; }
    Database* database() const { return db_; }
    QString name() const { return name_; }

    // SQL text
    void SetSql(const QString& sql);
    QString Sql() const { return sql_; }

    void Open();
    void Open(const QString& sql);
    // Runs the SQL text as a statement without rows.
    void ExecSQL();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Next();
    void Prior();
    void Last();
    int RecNo() const { return cur_ + 1; }  // 1-based, 0 when empty
    void SetRecNo(int recNo);
    // Moves to the first row whose column equals the value (text compare, case-insensitive).
    bool Locate(const QString& field, const QVariant& value);

    int FieldCount() const { return static_cast<int>(names_.size()); }
    QString FieldName(int col) const { return names_.at(col); }
    int FieldIndex(const QString& name) const;  // -1 when missing
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    Field FieldByName(const QString& name);
    Field Fields(int col) { return Field(this, col); }
    QString DeclType(int col) const { return declTypes_.at(col); }
    bool IsBitColumn(int col) const { return isBit_.at(col); }
    QString BaseTable() const { return baseTable_; }

    // Append and edit through the result's base table.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    // Deletes the current row from the base table (by id) and from the result.
    void Delete();

    // Direct access for models and reports.
    const QVariant& Cell(int row, int col) const { return rows_[row][col]; }
    QString CellText(int row, int col) const;
    const std::vector<std::vector<QVariant>>& Rows() const { return rows_; }

    // Used by Field.
    const QVariant& currentValue(int col) const;
    void setCurrentValue(int col, const QVariant& v);

    // Views over the rows.
    void addListener(QueryListener* l);
    void removeListener(QueryListener* l);

private:
    void requireRow() const;
    void requireEditing() const;
    QVariant coerce(int col, const QVariant& v) const;
    void notify(QueryChange change, int row = -1);

    Database* db_;
    QString name_;
    QString sql_;
    State state_ = State::Inactive;
    std::vector<QString> names_;
    std::vector<QString> declTypes_;
    std::vector<bool> isBit_;
    QString baseTable_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<QVariant> saved_;  // row before Edit
    std::vector<bool> modified_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    // Listeners belong to one query: a copy starts without them.
    struct Listeners {
        std::vector<QueryListener*> list;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    } listeners_;
};

}  // namespace db
