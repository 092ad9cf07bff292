#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

namespace db {
class Statement;
}

// The goods movement ledger (jxc_goodslist) and the moving-average cost it carries.
// The rows of one goods item and warehouse in (gl_kdrq, id) order form its ledger; each
// row holds the stock quantity and value before it (gl_sqsl, gl_sqje) and the quantity,
// average cost and value after it (gl_kc, gl_pjjj, gl_kczje). A ledger opens at no stock
// and the average its first row holds (the goods' g_pjjj when that row was posted, else the
// goods' g_pjjj now), so a walk from the first row gives what earlier walks gave.

// Running state of one goods item in one warehouse.
struct GoodsBalance {
    double qty = 0;    // Q
    double avg = 0;    // A
    double value = 0;  // V
};

// Decimals of the walk: quantities, averages and values.
struct GoodsWalkDecimals {
    int qty = 2;
    int amount = 2;
    int value = 2;
    // From the current parameters: QtyDecimals, AmountDecimals, and ParamJews when
    // ParamZjews is on (else AmountDecimals) for values.
    static GoodsWalkDecimals current();
};

// The balance after one ledger row of the given flag, quantity gl_sl and price gl_dj.
GoodsBalance NextGoodsBalance(const GoodsBalance& before, const QString& flag, double qty, double price,
                              const GoodsWalkDecimals& decimals);

// The day tails a GoodsLedgerAppend reads, asked of the server before the posting's first read so
// that they travel in its round trip (db::Statement::sendAhead). `source` is a select of one row
// per goods item: its code g, the warehouse w and the day d, from the document as stored; the
// file reads the tails when they are computed.
class DayTailsAhead {
public:
    DayTailsAhead(const QString& source, const QVariantList& params);
    ~DayTailsAhead();

private:
    friend class GoodsLedgerAppend;
    std::unique_ptr<db::Statement> st_;
};

// Ledger rows about to be appended to one warehouse at a day, after every row its ledgers have
// on that day: their running figures are worked out before they are written, so that each row
// is written once. The server rewrites every index of a row it updates, and a walk after the
// insert updated every row it had just written. Rows of later days are walked on as usual.
class GoodsLedgerAppend {
public:
    using Figures = std::array<double, 5>;  // gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje

    GoodsLedgerAppend(const QString& warehouse, const QString& date, const QString& flag);
    // The rows in the order they will be inserted; opening is the g_pjjj the row is written with.
    void add(const QString& goods, double qty, double price, const QVariant& opening);
    // Reads the ledgers and works the figures out. False, with nothing read, when two goods
    // codes differ in case alone: such rows share a ledger, and are walked after their insert.
    // With `ahead`, its rows are the tails of the goods added, at this warehouse and day.
    bool compute(DayTailsAhead* ahead = nullptr);
    const Figures& figures(int row) const { return figures_[static_cast<size_t>(row)]; }
    // Queues the later days' changed rows; call once the rows are written.
    void finish() const;
    // The warehouse costs (kc_cbj) the walks set: each goods item's last average, where a priced
    // row was walked; none when the cost is fixed (ParamCs009).
    std::vector<std::pair<QString, double>> warehouseCosts() const;

private:
    struct Row {
        int ledger;
        double qty, price;
    };
    struct Ledger {
        QString goods;
        QVariant opening;
        std::vector<std::pair<qint64, Figures>> laterUpdates;
        bool setsCost = false;
        double lastAvg = 0;
    };
    QString warehouse_, date_, flag_;
    std::vector<Row> rows_;
    std::vector<Ledger> ledgers_;
    std::vector<Figures> figures_;
};

// Recomputes the ledger of the row's goods and warehouse from the row on. With exclude
// the row itself is left out (it is about to be deleted). A walk started from a row whose
// flag prices stock, or that passed a priced row, also writes the final average into
// kc_cbj, unless cost is fixed (ParamCs009).
void RecalcGoodsLedger(qint64 rowId, bool exclude = false);

// Recomputes the ledger of a goods item and warehouse from the position (date, id) on,
// starting from the last row before it; id 0 means the start of the date. Rows before the
// position keep their values. setWarehouseCost writes the final average into kc_cbj, as
// does a walk that passed a priced row (unless ParamCs009). zeroStart opens a ledger that
// has no row before the position at no stock and average 0 (the repair's walk), instead
// of the average its first row holds.
void RecalcGoodsLedgerFrom(const QString& goods, const QString& warehouse, const QString& date, qint64 id,
                           bool setWarehouseCost, bool zeroStart = false);

// The cost of the goods in the warehouse at a date, rounded to AmountDecimals: the average
// of the ledger's last row on or before the date (else of the first row after it), else
// kc_cbj, else the goods' g_pjjj, else 0. With ParamCs009 on the warehouse's kc_cbj is
// the cost and the ledger is not read.
double GetAvgCost(const QString& goods, const QString& warehouse, const QString& date);
// The same, always reading the ledger first whatever ParamCs009 says.
double GetLedgerAvgCost(const QString& goods, const QString& warehouse, const QString& date);
