#pragma once

#include "platform/db/database.h"
#include "platform/db/key_stream.h"
#include "platform/db/large_allocator.h"
#include "platform/db/portion_pace.h"
#include "platform/db/side_read.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <vector>

namespace db {

class Query;

// Values appended by the million in chunks that never move: a long list growing costs the same
// at every portion, where one array would copy and map all of it again each time it doubled.
// Every chunk but the last is full; the first grows as a short list needs.
class ChunkedValues {
public:
    QVariant& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
    const QVariant& operator[](size_t i) const { return chunks_[i >> kShift][i & kMask]; }
    size_t size() const { return size_; }
    void push_back(QVariant v) {
        if (chunks_.empty() || chunks_.back().size() == kChunk) {
            chunks_.emplace_back();
            if (chunks_.size() > 1) chunks_.back().reserve(kChunk);
        }
        chunks_.back().push_back(std::move(v));
        ++size_;
    }
    void resize(size_t n) {
        while (size_ < n) push_back(QVariant());
        if (n == size_) return;
        chunks_.resize((n + kChunk - 1) >> kShift);
        if (!chunks_.empty()) chunks_.back().resize(n - ((chunks_.size() - 1) << kShift));
        size_ = n;
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }

private:
    static constexpr size_t kShift = 17;  // 4 MB a chunk, mapped in large pages
    static constexpr size_t kChunk = size_t(1) << kShift;
    static constexpr size_t kMask = kChunk - 1;
    std::vector<std::vector<QVariant, LargeAllocator<QVariant>>> chunks_;
    size_t size_ = 0;
};

// Told when a query's rows change, so that a view over Rows() (a grid) stays in step
// without copying them.
enum class QueryChange {
    Reset,        // opened, closed or reopened
    RowInserted,  // Append added the row
    RowRemoved,   // Delete or Cancel removed the row
    RowChanged,   // Post or Cancel changed the row
    CursorMoved,  // Locate or SetRecNo moved the cursor to the row
    Destroyed,
    RowsAppended,  // a list read in portions read its next rows, from the row on
    TotalsKnown,   // the whole count and sums asked of a list read in portions came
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

// A long list read in parts (Query::SetSql with it): opening runs only the key statement, the
// list's rows in its order with the columns every row needs at once; the other columns are read
// by id, part by part, when first asked for. The rows, their order and every value are the
// statement's own; a row gone from the database by then reads NULL in what was not read yet.
struct DeferredRead {
    // The id (an integer) first, then the columns read at opening, in the list's order.
    QString keySql;
    // Each part's statement up to its condition on the id, its first column the id, e.g.
    // "select a.id,a.g_name from jxc_goods a where ": the query adds "<idColumn> in (...)", or
    // "1=1" when it reads the rest of the part at once.
    QStringList parts;
    QString idColumn;  // as the parts name it: "a.id"
    // The statement's columns in its order, each found in the key statement or in one part.
    QStringList columns;

    // A list of hundreds of thousands of rows reads its key statement in portions too, so that
    // its first rows show at once: keySql then ends in "where " and keyWhere holds its
    // conditions, and `order` gives its order term by term (an expression of its tables, and
    // the key statement's column reading it), the last term unique (the id). Opening reads the
    // first portion; ReadMore() the rows after the last one read; whatever needs every row
    // reads the rest first. A key column that is no column of the list is read for the order
    // only and not kept. Each portion seeks to where the last one stopped, through the index
    // that gives the order's leading terms.
    struct OrderTerm {
        QString expr;
        QString column;
        bool descending = false;
        // The same value in another table of the list, held equal to it by an inner join
        // ("n.gl_djh" beside "m.gl_djh"): the server bounds it too, so that a join of the two
        // tables in their order walks neither from its start (its planner carries equalities
        // across a join, not bounds).
        QString same = {};
        // The server bounds it apart from the terms before it, not in one row bound with them:
        // its planner estimates a row bound by the bound's first term alone, and a first term
        // of few values (a shop's one or two goods classes) then looks like no rows left.
        bool apart = false;
    };
    std::vector<OrderTerm> order;
    // On the server, the terms a portion seeks by range by range (0: all); the rows equal to
    // the last one read in them (the few a join repeats for one goods item) are one range,
    // filtered by the later terms. Each range is planned anew at every portion.
    size_t seekTerms = 0;
    QString keyWhere;
    // The conditions as one statement over every row reads them (the footer's count and sums);
    // empty: keyWhere.
    QString wholeKeyWhere;
    // The key statement up to its conditions as one statement over every row reads it (the
    // footer's count and sums): its tables joined as a whole where a portion looks each row's
    // rows up one by one; empty: keySql.
    QString wholeKeySql;
    // A list of sums: the key statement's grouping, after its conditions ("a.x,a.y"); the
    // order's terms are among its terms, so a portion's bounds on them pick whole groups.
    QString keyGroup;
    // A list of sums, for the footer's count and sums over every group: the key statement's
    // columns ("expr as name") and its tables over every row up to its conditions
    // (" from … where "). The server groups them by keys compared as bytes (Database::caseKey),
    // where grouping the codes case-blind lowered them again at every comparison.
    QStringList groupColumns;
    QString groupTables;
    // The most rows of a portion. Portions are sized by the time they take, so that each step
    // of reading on holds the window a few tens of milliseconds: the first ones small, larger
    // while they come fast, smaller when they come slow.
    int portion = 20000;
    // On the server the rows of a long list after its first streamAfter come by themselves, read on
    // a connection of their own (KeyStream); below 0: each portion as the list asks for it. A list
    // of a few portions ends before a connection of its own would have opened (a good fraction of
    // a second under a linguistic collation).
    int streamAfter = 20000;
    // Block reads of a part before the rest of it is read at once; 0: by blocks only, as
    // shown (a list too long to read a part whole for a glance at a few rows).
    int blockReadsBeforeRest = 3;

    // A list read whole whose key statement leaves its first order term to the program: the
    // key column (a number) it orders the rows by first, the statement's order kept among equal
    // values. Sorting every group of a long list of sums by its sum was a third of the engine's
    // time to the first rows, where the statement's own order of the groups came without a sort.
    QString programOrder;
    bool programOrderDescending = false;

    // A list read whole whose order sums every group before its first row (a ranking over
    // years): its first headRows rows read by themselves, the key statement with a limit (the
    // engine keeps only the leading rows as it sorts, where sorting and sending every group took
    // half the time to the first rows); the whole key statement meanwhile on a connection of its
    // own (SideRead), its later rows coming as the list reads on. Should the shop change between
    // the two, the list becomes the whole statement's. 0: read whole at opening.
    int headRows = 0;

    // A list made of several sources (a union of tables whose ids may meet): the key
    // statement's column naming each row's source (0, 1, …) and, per part, the source whose
    // rows it reads by their ids (a part beyond the list reads every row). Each column not in
    // the key statement then comes from one part of every source.
    QString sourceColumn;
    std::vector<int> partSources;
    // Per part, the id as its statement names it when not idColumn ("" or beyond the list: idColumn).
    QStringList partIds;

    // A list of several sources read in portions: per source, its key rows up to the conditions
    // a portion adds ("select * from (…) docs where "), all of them bearing the columns `order`
    // names (its terms are columns of theirs). A portion reads as many rows of each source along
    // the index of its order, and the engine merges them; keySql is the first source's. The
    // terms a source holds at one value are no part of its own order.
    struct Arm {
        QString sql;
        std::vector<bool> fixed;  // per order term
        // The arm as a statement over every row reads it (see wholeKeySql); empty: sql.
        QString wholeSql = {};
    };
    std::vector<Arm> arms;
    // With arms, one statement over the rows of every arm up to its conditions (the footer's count
    // and sums), the arms' conditions as one: each arm's own walks the whole table again where no
    // index leads by its condition; empty: the arms' union.
    QString wholeArmsSql;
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
    // The same statement, read in parts; a later SetSql without them ends the parts.
    void SetSql(const QString& sql, const DeferredRead& parts);
    QString Sql() const { return sql_; }

    void Open();
    void Open(const QString& sql);
    // Opens rows the program made itself (sums of rows read before) under these names, as a
    // statement without a base table would give them.
    void OpenRows(const QStringList& names, std::vector<std::vector<QVariant>> rows);
    // Runs the SQL text as a statement without rows.
    void ExecSQL();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // A list read in portions counts the rows read so far (ReadAll reads the rest).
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
    int FieldIndex(const QString& name) const;  // -1 when missing (the last name asked is kept)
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

    // Direct access for models and reports. A value once read stays where it is until Close.
    const QVariant& Cell(int row, int col) const {
        return deferred_ ? deferredCell(row, col) : rows_[row][col];
    }
    QString CellText(int row, int col) const;
    // Every value (a list read in parts reads the rest first).
    const std::deque<std::vector<QVariant>>& Rows() const;
    // Parts of the rows are still unread.
    bool Deferred() const { return deferred_; }
    // Reads what is still unread of a list read in parts.
    void ReadAll() const;
    // A list read in portions whose key statement has rows still unread.
    bool Incomplete() const { return deferred_ && !keysDone_; }
    // Its rows still unread come by themselves (DeferredRead::headRows, or read on a connection
    // of their own): ReadMore would wait.
    bool Waiting() const {
        return Incomplete() && ((rest_.pending && rest_.read && !rest_.failed) || stream_.read);
    }
    // Reads its next portion (RowsAppended); false once every row is read.
    bool ReadMore();

    // The whole list's count and sums while it is still read in portions: one aggregate statement
    // over the list's own selection (its key statement without the order and the seek), run on
    // a connection of its own beside the portions; TotalsKnown tells when they came. False where
    // some cannot come so: every row read already, a private in-memory database, a column not
    // read by the key statement (the others' sums still come). The columns asked before stay
    // asked.
    bool AskTotals(const QStringList& columns);
    bool TotalsKnown() const { return totals_.known; }
    qint64 TotalCount() const { return totals_.count; }
    // The column's sum, when asked and known (else false).
    bool TotalSum(const QString& column, double* sum) const;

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
    void openDeferred();
    const QVariant& deferredCell(int row, int col) const;
    void readBlock(int part, int row) const;
    void readRest(int part) const;
    QVariant* partRow(int part, int row) const;
    void copyMet(int part, int row, const QHash<qint64, int>& met) const;
    void markRead(int part, int row) const;
    void readFirstPortion();
    int readKeyPortion(int limit) const;
    void orderKeysInProgram(int column, bool descending, int rowCount);
    void readAllKeys() const;
    void startRest();
    void startStream();
    void takeStream() const;
    void takeRest(SideRead::Rows rows, const QString& error) const;
    void waitRest() const;
    int takeRestKeys(int limit) const;
    void appendRest(int limit) const;
    void makeRoom(int before, int kept) const;
    // The rows the footer's aggregate counts and sums (a list read in portions), with the
    // columns `wanted`.
    QString totalsSelection(const QStringList& wanted) const;
    int rowSource(int row) const;
    int partSource(int part) const;

    Database* db_;
    QString name_;
    QString sql_;
    State state_ = State::Inactive;
    std::vector<QString> names_;
    std::vector<QString> declTypes_;
    std::vector<bool> isBit_;
    QString baseTable_;
    // The last FieldIndex asked: a grid's row rules ask for one field on every row.
    mutable QString lastField_;
    mutable int lastFieldIndex_ = -1;
    mutable bool hasLastField_ = false;
    // A list read in parts keeps its rows empty until everything is read (ReadAll). A deque: a
    // list of a million rows grows portion by portion without moving the rows it holds.
    mutable std::deque<std::vector<QVariant>> rows_;
    std::vector<QVariant> saved_;  // row before Edit
    std::vector<bool> modified_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    // ---- a list read in parts
    // Rows read by id at a time; after the plan's number of such reads of a part the rest of it
    // comes at once (a search or a sort goes over every row).
    static constexpr int kBlockRows = 200;
    struct Part {
        std::vector<int> cols;    // the query's columns read by the part
        std::vector<int> places;  // their columns in the part's statement
        // The values by blocks of rows, each made once, when its first row is read.
        std::vector<std::vector<QVariant>> blocks;
        int blockReads = 0;
        int rowsRead = 0;
        bool done = false;
    };
    bool hasParts_ = false;
    DeferredRead partsSql_;
    mutable bool deferred_ = false;
    mutable std::vector<Part> parts_;
    // Per column and source (column * sourceCount_ + source): its part, -1 for the key
    // statement's, and its place in a row of keyValues_ or of its part's block.
    std::vector<int> colPart_;
    std::vector<int> colSlot_;
    int sourceCount_ = 1;
    int sourceSlot_ = -1;  // the source column's place in a row of keyValues_
    int keyCount_ = 0;
    // The key statement's rows (its kept columns): a long list's run to millions of values.
    mutable ChunkedValues keyValues_;
    mutable std::vector<quint8> partsRead_;    // per row, a bit per part read
    std::vector<int> keyKept_;                 // the kept columns of the key statement
    // ---- a key statement read in portions
    std::vector<int> orderCols_;                // per order term: its column in the key statement
    mutable KeyCursor cursor_;                  // where the portions stand
    mutable bool keysDone_ = true;
    int nextPortion_ = 0;  // rows of the next portion ReadMore reads
    PortionPace pace_;
    // The portions after the first read on a connection of their own (KeyStream). A copy reads
    // on by itself from the rows it holds.
    struct Streamed {
        std::unique_ptr<KeyStream> read;
        Streamed() = default;
        Streamed(const Streamed&) {}
        Streamed& operator=(const Streamed&) {
            read.reset();
            return *this;
        }
    };
    mutable Streamed stream_;

    // The rest of a list whose first rows were read by themselves (DeferredRead::headRows). A
    // copy reads it on the program's connection when it needs it.
    struct Rest {
        std::unique_ptr<SideRead> read;
        bool pending = false;
        bool failed = false;  // its own connection failed: the program's reads it
        // Its rows come, those from `next` not yet in the list.
        SideRead::Rows rows;
        size_t next = 0;
        Rest() = default;
        Rest(const Rest& o) : pending(o.pending), rows(o.rows), next(o.next) {}
        Rest& operator=(const Rest& o) {
            read.reset();
            pending = o.pending;
            failed = false;
            rows = o.rows;
            next = o.next;
            return *this;
        }
        void reset() {
            read.reset();
            pending = failed = false;
            SideRead::Rows().swap(rows);
            next = 0;
        }
    };
    mutable Rest rest_;

    // The whole list's count and sums, asked while it reads in portions. A copy starts without.
    struct Totals {
        std::unique_ptr<SideRead> read;
        QStringList columns;  // asked, as the key statement names them
        bool known = false;
        qint64 count = 0;
        std::vector<double> sums;  // per column asked
        Totals() = default;
        Totals(const Totals&) {}
        Totals& operator=(const Totals&) {
            reset();
            return *this;
        }
        void reset() {
            read.reset();
            columns.clear();
            known = false;
            count = 0;
            sums.clear();
        }
    } totals_;

    // Listeners belong to one query: a copy starts without them.
    struct Listeners {
        std::vector<QueryListener*> list;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    } listeners_;
};

}  // namespace db
