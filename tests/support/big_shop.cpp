/*
 * Fills an open database with a made-up but self-consistent shop and wraps it in a temporary
 * program folder for the benchmarks. The master rows are written first. Then each day in turn gets
 * its receipts, its back-office sales and its till sales, and the stock left is written at the
 * end. Balances, batches and row ids are kept in memory while rows wait in buffers for bulk
 * inserts, so the rows of one document may reach their tables at different times. The choices come
 * from fixed formulas and a seeded number stream, so one shape gives one shop. That lets a
 * finished database be kept under a name made from the shape and copied by later runs.
 */
#include "support/big_shop.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/db/database.h"
#include "posting/goods_ledger.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Raise it whenever the builder writes other rows: the cached files of older builders are
// then left alone.
constexpr int kBuilderVersion = 3;

// Receipts, suppliers, branches and the choice of goods to sell all work in whole rows of this
// size. With 3 warehouses, goods 0 to 19 belong to row 0 and have no branch, 20 to 39 go with
// warehouse 1, 40 to 59 with warehouse 2, and 60 to 79 again have none.
constexpr int kBlock = 20;          // goods in a row of codes share a warehouse and a supplier
constexpr int kSaleDocLines = 5;
constexpr int kTillDocLines = 3;
// These are users 1 to 5, created by masters() and drawn for sales. User 0 is the handler of the
// receipts.
constexpr int kSalesmen = 5;
// The whole number of receipt lines is reached only when the shop runs for at least this many
// days, see receiptsBy().
constexpr int kFirstStockDays = 30;

const QString kAccount = QStringLiteral("现金");
const QString kAdmin = QStringLiteral("admin");

// Index 0 of users, suppliers, warehouses and customers stands for the row the database already
// has. masters() inserts from index 1 and reads the names of index 0 back.
QString userCode(int u) { return QString::number(100001 + u); }
QString supplierCode(int s) { return QString::number(100001 + s); }
// Pads to seven digits: m = 0 gives H0000001.
QString memberCode(int m) { return QStringLiteral("H%1").arg(m + 1, 7, 10, QLatin1Char('0')); }

// A deterministic stream of numbers: the same shop every time.
struct Dice {
    // The state must not start at zero, since shifts and xors would then give zero for ever. From
    // any other start it never becomes zero.
    quint64 s = 0x2545F4914F6CDD1DULL;
    // Each draw moves the one shared stream on, so adding, dropping or reordering a draw changes
    // every random choice after it, and kBuilderVersion has to go up.
    quint64 next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without moving the stream on.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<quint64>(n)); }
};

// Rounds to two decimals, halves away from zero. The small nudge rescues halves that binary
// fractions store a little too low: 1.005 * 100 comes out just under 100.5 and would round to
// 1.00, but with the nudge it gives 1.01.
double round2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }

// Rows written as multi-row inserts of up to about 8,000 values each.
class BulkRows {
public:
    BulkRows(QString table, QStringList columns) : table_(std::move(table)), columns_(std::move(columns)) {
        // The 44 columns of the goods ledger give 8000 / 44 = 181 rows to a statement, or 7,964
        // values.
        perStatement_ = std::max<int>(1, 8000 / static_cast<int>(columns_.size()));
    }
    // Nothing is written on destruction: rows still pending are lost unless flush() was called.
    ~BulkRows() = default;
    // Returns the id the row will get, although it may still be waiting in the buffer. This holds
    // because rows are inserted in the order they were added and nothing else writes to the table
    // meanwhile.
    qint64 add(const QVariantList& row) {
        // Values are numbered straight through the statement, so one row of the wrong length would
        // shift all the rows after it. The check comes before anything is stored.
        if (row.size() != columns_.size())
            throw db::DbError(QStringLiteral("%1: %2 values for %3 columns").arg(table_).arg(row.size()).arg(columns_.size()));
        values_ += row;
        if (++pending_ == perStatement_) flush();
        return ++lastId_;
    }
    void flush() {
        if (pending_ == 0) return;
        // Full batches share one prepared statement, made when the first of them is due. A shorter
        // rest needs its own SQL text and is prepared for that one use.
        if (pending_ == perStatement_) {
            if (!full_) full_ = std::make_unique<db::Statement>(Db(), sql(pending_));
            full_->execute(values_);
        } else {
            db::Statement st(Db(), sql(pending_));
            st.execute(values_);
        }
        values_.clear();
        pending_ = 0;
    }
    qint64 lastId() const { return lastId_; }

private:
    QString sql(int rows) const {
        const int n = static_cast<int>(columns_.size());
        QStringList tuples;
        tuples.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QStringList marks;
            // Numbers run on from row to row: with 3 columns, row 0 takes ?1 to ?3 and row 1 takes
            // ?4 to ?6, matching the flat order of values_.
            for (int c = 1; c <= n; ++c) marks << QStringLiteral("?%1").arg(r * n + c);
            tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(table_, columns_.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
    }

    QString table_;
    QStringList columns_;
    int perStatement_ = 1;
    int pending_ = 0;
    QVariantList values_;
    std::unique_ptr<db::Statement> full_;
    qint64 lastId_ = 0;  // the tables start empty: ids are counted here
};

// A goods item's stock in one warehouse.
struct Stock {
    // The running quantity, value and average, as they stand after the last ledger row of this
    // item in this warehouse.
    GoodsBalance balance;
    // Counted per warehouse, so the two-to-a-batch rhythm of a branch does not depend on that of
    // the main warehouse.
    int receipts = 0;
    // Batches still holding stock, oldest first: production date and quantity.
    std::deque<std::pair<QString, double>> batches;
    std::vector<std::pair<QString, double>> spent;  // batches sold out
    // Set by the first ledger row. stock() uses it to leave out a branch that never received the
    // item.
    bool used = false;
};

// Every goods item is stocked in the main warehouse, where the till sells; the goods of a
// branch's rows of codes are stocked there too, from their second round of receipts on.
struct Goods {
    QString code, name, jm, barcode;
    int warehouse = 0;  // its branch (0: the main warehouse only)
    double cost = 0, price = 0;
    Stock main, branch;
    // Any w other than 0 gives the branch, so callers must pass only 0 or the item's own
    // warehouse. receiptWarehouse() and saleGoods() choose nothing else.
    Stock& in(int w) { return w == 0 ? main : branch; }
};

// Carries the shop's whole state forward in memory. Ledger, party and cash rows hold running
// values, so documents must be made in date order, and the earlier rows are never read back to
// continue from.
class Builder {
public:
    explicit Builder(const BigShopShape& s) : s_(s), decimals_(GoodsWalkDecimals::current()) {}

    // masters() must come first, as the days use its names, goods and party balances. stock() must
    // come last, as it writes the balances and batches the final day leaves behind.
    void run() {
        masters();
        for (int d = 0; d < s_.days; ++d) day(d);
        flushAll();
        stock();
        flushAll();
    }

private:
    // The share of day d is the difference of two rounded-down running totals, so the shares add
    // up exactly to total. For 200,000 lines over 1,096 days, the first three days get 182, 182
    // and 183.
    static int quota(int total, int days, int d) {
        return static_cast<int>(static_cast<qint64>(total) * (d + 1) / days - static_cast<qint64>(total) * d / days);
    }

    // The counter starts at 0 each day and the date is part of the number, so the first receipt of
    // 2022-01-01 is CJ22010110001. The counter is raised here, and callers that test it afterwards
    // see 1 for the day's first document.
    QString number(const char* prefix, const QDate& date, int& counter) {
        return QString::fromLatin1(prefix) + date.toString(QStringLiteral("yyMMdd")) + QString::number(10001 + counter++);
    }

    void masters() {
        db::Database& d = Db();
        for (int w = 1; w < s_.warehouses; ++w)
            d.exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_asn,ck_default,ck_pos) "
                                  "values (?1,?2,?3,'',0,0)"),
                   {BigShopWarehouse(w), QStringLiteral("分仓%1").arg(w), QStringLiteral("FC%1").arg(w)});
        // Reads the names back with index 0 included, so that documents repeat exactly what the
        // master rows say.
        for (int w = 0; w < s_.warehouses; ++w)
            warehouseNames_ << d.scalar(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?1"),
                                        {BigShopWarehouse(w)})
                                   .toString();
        for (int i = 1; i < s_.suppliers; ++i)
            d.exec(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_lwje,ghs_default,"
                                  "ghs_forbid,ck_sn,gt_name) values (?1,?2,?3,'','',0,0,0,'-1','')"),
                   {supplierCode(i), QStringLiteral("供货商%1").arg(i), QStringLiteral("GHS%1").arg(i)});
        for (int i = 0; i < s_.suppliers; ++i)
            supplierNames_ << d.scalar(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?1"),
                                       {supplierCode(i)})
                                  .toString();
        {
            BulkRows customers(QStringLiteral("jxc_khxx"),
                               {"kh_sn", "kh_name", "kh_jm", "kh_lxr", "kh_tele", "kh_address", "kh_lwje",
                                "kh_forbid", "kt_sn", "ck_sn", "kh_default"});
            for (int i = 1; i < s_.customers; ++i)
                customers.add({BigShopCustomer(i), QStringLiteral("客户%1").arg(i), QStringLiteral("KH%1").arg(i),
                               QStringLiteral("联系人%1").arg(i), QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("地址%1").arg(i), 0, 0, QStringLiteral("1000"), QStringLiteral("-1"), 0});
            customers.flush();
        }
        for (int i = 0; i < s_.customers; ++i)
            customerNames_ << (i == 0 ? d.scalar(QStringLiteral("select kh_name from jxc_khxx where kh_sn=?1"),
                                                 {BigShopCustomer(0)})
                                            .toString()
                                      : QStringLiteral("客户%1").arg(i));
        for (int u = 1; u <= kSalesmen; ++u)
            d.exec(QStringLiteral("insert into jxc_user (u_sn,u_name,u_cgpl,u_xspl,u_cg,u_xs,u_kc,u_jy,ck_sn,u_tcfs,u_tc) "
                                  "values (?1,?2,0,0,1,1,1,0,'-1',0,5)"),
                   {userCode(u), QStringLiteral("业务员%1").arg(u)});
        for (int u = 0; u <= kSalesmen; ++u)
            userNames_ << d.scalar(QStringLiteral("select u_name from jxc_user where u_sn=?1"), {userCode(u)}).toString();
        {
            BulkRows members(QStringLiteral("jxc_hyxx"),
                             {"hy_sn", "hy_bh", "hy_name", "hy_jm", "hy_mm", "hy_status", "hl_sn", "hy_jf", "hy_zjf",
                              "hy_zhje", "hy_ye", "hy_zje", "hy_jrrq", "hy_dqrq", "hy_sex", "hy_tele", "hy_mobile",
                              "hy_cs", "hy_note", "hy_chk"});
            // Dates are spread over the shop's days by remainder: with 1,096 days, member 1096
            // gets the first day again.
            for (int m = 0; m < s_.members; ++m)
                members.add({memberCode(m), QStringLiteral("8%1").arg(m + 1, 9, 10, QLatin1Char('0')),
                             QStringLiteral("会员%1").arg(m + 1), QStringLiteral("HY%1").arg(m + 1), QString(), 1,
                             QStringLiteral("100001"), m % 500, m % 500, 0, 0, 0,
                             DateText(s_.firstDay().addDays(m % s_.days)), QStringLiteral("2099-12-31"),
                             m % 2 ? QStringLiteral("男") : QStringLiteral("女"), QString(),
                             QStringLiteral("139%1").arg(m + 1, 8, 10, QLatin1Char('0')), 0, QString(), 1});
            members.flush();
        }
        goods_.resize(s_.goods);
        BulkRows goods(QStringLiteral("jxc_goods"),
                       {"g_sn", "g_name", "g_jm", "dw_name", "gg_name", "color_name", "g_jj", "g_sj", "g_lsj", "g_hyj",
                        "g_pjjj", "g_kc", "g_zdkc", "g_cgpl", "g_xspl", "g_jy", "g_sptm", "g_scjj", "g_bzq", "gc_sn",
                        "ghs_sn", "g_sccs", "g_tjsp", "g_iszp"});
        for (int g = 0; g < s_.goods; ++g) {
            Goods& x = goods_[g];
            x.code = BigShopGoodsCode(g);
            x.name = QStringLiteral("商品%1").arg(g + 1);
            x.jm = QStringLiteral("SP%1").arg(g + 1);
            x.barcode = QStringLiteral("69%1").arg(g + 1, 11, 10, QLatin1Char('0'));
            x.warehouse = (g / kBlock) % s_.warehouses;
            // Costs run from 2 to 50 in steps of 0.5 and repeat after 97 goods. The price is 30
            // percent above, so a cost of 2 sells at 2.60.
            x.cost = 2 + (g % 97) * 0.5;
            x.price = round2(x.cost * 1.3);
            // A third of the goods keep half a year or a year; the rest do not spoil.
            const int shelf = g % 3 == 0 ? 180 : (g % 3 == 1 ? 365 : 0);
            // Stock and average cost go in as 0 here. stock() updates them once the last day is
            // done.
            goods.add({x.code, x.name, x.jm, QStringLiteral("个"), QString(), QString(), x.cost, x.price, x.price,
                       x.price, 0, 0, g % 10 == 0 ? 50 : 0, 0, 0, 0, x.barcode, 0, shelf, QStringLiteral("1000"),
                       supplierCode((g / kBlock) % s_.suppliers), QStringLiteral("厂家%1").arg(g % 37), 0, 0});
        }
        goods.flush();
        // One balance for each customer, then one for each supplier. A supplier's index is
        // therefore its own number plus s_.customers.
        partyBalance_.assign(s_.customers + s_.suppliers, 0.0);
    }

    // The rows of codes received into the warehouse so far: the main warehouse takes every first
    // round of receipts, a branch the second round of its own rows.
    int blocksIn(int warehouse) const {
        // The division drops a row that is only partly received, so saleGoods() can pick any of
        // its 20 goods. If the number of goods is no multiple of 20, the short last row is
        // received but never sold.
        if (warehouse == 0) return std::min(s_.goods, receiptsDone_) / kBlock;
        const int blocks = std::clamp(receiptsDone_ - s_.goods, 0, s_.goods) / kBlock;
        // Counts the rows that are this branch's among the first blocks rows. With 3 warehouses
        // and 2 rows in their second round (rows 0 and 1), warehouse 1 gets (2 - 1 + 2) / 3 = 1
        // and warehouse 2 gets (2 - 2 + 2) / 3 = 0.
        return (blocks - warehouse + s_.warehouses - 1) / s_.warehouses;
    }

    // Goods of the warehouse already received, at random; -1 when there are none yet.
    int saleGoods(int warehouse) {
        const int inWarehouse = blocksIn(warehouse);
        if (inWarehouse <= 0) return -1;
        // A branch owns every s_.warehouses-th row, beginning with the row of its own number.
        // Warehouse 1 of 3 with two rows in stock picks row 1 or row 4, that is goods 20 to 39 or
        // 80 to 99.
        const int block = warehouse == 0 ? dice_.below(inWarehouse)
                                         : warehouse + s_.warehouses * dice_.below(inWarehouse);
        return block * kBlock + dice_.below(kBlock);
    }

    // The warehouse of a goods item's receipt: its second, fourth … round of receipts goes to its
    // branch, every other to the main warehouse.
    int receiptWarehouse(int first) const {
        const int home = goods_[first].warehouse;
        // Dividing by the number of goods gives the round, counted from 0, so odd values are the
        // second, fourth and later even-numbered rounds. It reads receiptsDone_, which must still
        // stand at the start of the document.
        return home != 0 && (receiptsDone_ / s_.goods) % 2 == 1 ? home : 0;
    }

    // What the rows of one document have in common. The warehouse is an index, turned into a code
    // only when a row is written; party and handler are codes already.
    struct Doc {
        QString number, date, party, partyName, handler, handlerName;
        int warehouse = 0;
    };

    // Writes the ledger row of one document line and moves the stock balance on. lineId is the id
    // that adding the receipt or sale line returned, which ties the two rows together. cost counts
    // for sales only; receipts pass 0.
    void ledger(const char* flag, const Doc& doc, Goods& x, double qty, double price, double cost, qint64 lineId,
                const QString& batch, bool till) {
        const bool sale = flag[0] == 'x';
        Stock& st = x.in(doc.warehouse);
        st.used = true;
        // Quantity is positive for receipts and sales alike, and the flag tells them apart.
        const GoodsBalance next = NextGoodsBalance(st.balance, QString::fromLatin1(flag), qty, price, decimals_);
        const double amount = round2(qty * price);
        const double totalCost = sale ? round2(qty * cost) : 0;
        ledger_.add({QString::fromLatin1(flag), doc.number, doc.date, x.code, x.name, x.jm, QStringLiteral("个"),
                     QString(), QString(), qty, price, amount, amount, 0, 0, 1, QString(), price,
                     qty, sale ? amount - totalCost : 0, sale ? x.price : 0, sale ? cost : 0, totalCost,
                     st.balance.qty, st.balance.value, next.avg, next.qty, next.value, till ? QStringLiteral("99") : QString(),
                     0, doc.handlerName, kAdmin, BigShopWarehouse(doc.warehouse), warehouseNames_[doc.warehouse],
                     doc.party, doc.partyName, batch, QString(), kAdmin, doc.date.left(10), QString(), lineId,
                     QString(), 0});
        // This must follow the row above, which records st.balance as the state before the
        // movement and next as the state after it.
        st.balance = next;
    }

    // Writes the party row and the cash row of a document. What is not paid stays on the party's
    // running balance: 100 due and 0 paid raises it by 100. A document on credit still gets a cash
    // row, with amount 0.
    void money(const char* type, const Doc& doc, int partyIndex, const char* prefix, const char* title, double due,
               double paid) {
        double& balance = partyBalance_[partyIndex];
        balance += due - paid;
        parties_.add({doc.party, kAdmin, doc.handler, kAccount, paid, 0, 0, balance, due, QString::fromLatin1(type),
                      QString::fromLatin1(prefix), QString::fromUtf8(title), QString(), 1, doc.date, doc.number});
        const bool sale = type[0] == 'k';
        // Sales bring cash in and purchases take it out. The row below records the sum after this
        // document, so it has to be updated first.
        cashBalance_ += sale ? paid : -paid;
        cash_.add({doc.date, doc.number, QString::fromUtf8(sale ? "商品销售" : "采购进货"), sale ? paid : -paid,
                   doc.handlerName, doc.partyName, doc.party, warehouseNames_[doc.warehouse], kAccount, QString(), kAdmin,
                   QStringLiteral("1"), cashBalance_});
    }

    void receipts(const QDate& date, int lines, int& counter) {
        const QString day = DateText(date);
        int i = 0;
        while (i < lines) {
            // One document per row of codes, as far as the day's lines go.
            const int first = receiptsDone_ % s_.goods;
            // A document ends with the day's lines, with the row of codes, or with the last goods
            // item. In the full shop day one ends after 3,789 lines, nine into a row, so day two
            // opens with a document of 11 lines. Staying within one row and one round gives all
            // lines the same supplier and warehouse.
            const int n = std::min({lines - i, kBlock - first % kBlock, s_.goods - first});
            const int block = first / kBlock;
            // The supplier follows from the row just as in masters(), so goods are bought from the
            // supplier named in their master row.
            Doc doc{number("CJ", date, counter), day, supplierCode(block % s_.suppliers),
                    supplierNames_[block % s_.suppliers], userCode(0), userNames_[0], receiptWarehouse(first)};
            double total = 0;
            for (int k = 0; k < n; ++k) {
                Goods& x = goods_[first + k];
                Stock& st = x.in(doc.warehouse);
                // About what is sold: old batches run out, as in a shop.
                const double qty = 2 + (receiptsDone_ + k) % 5;
                // Purchase prices move between 95 and 104 percent of the base cost, so the average
                // cost has something to average.
                const double price = round2(x.cost * (0.95 + 0.01 * ((receiptsDone_ + k) % 10)));
                // Every second receipt opens a batch produced ten days before it came.
                if (st.receipts++ % 2 == 0 || st.batches.empty())
                    st.batches.emplace_back(DateText(date.addDays(-10)), 0.0);
                st.batches.back().second += qty;
                const double amount = round2(qty * price);
                total += amount;
                // lastId() + 1 is worked out before the row is added, so it is the id of this very
                // line.
                const qint64 id = receiptLines_.add({doc.number, x.code, price, qty, qty, amount, 0, price, 0, amount,
                                                     1, QString(), receiptLines_.lastId() + 1, QStringLiteral("个"),
                                                     x.barcode, kAdmin, QString(), st.batches.back().first, qty, 0});
                ledger("cj", doc, x, qty, price, 0, id, st.batches.back().first, false);
            }
            // number() has already raised the counter, so the day's first, third and fifth
            // receipts are paid in full and those between stay owed.
            const double paid = counter % 2 ? total : 0;
            receiptHeads_.add({doc.number, doc.party, BigShopWarehouse(doc.warehouse), day, total, paid, 0, doc.handler,
                               QString(), kAdmin, 1, kAdmin, day, 1, kAccount, QString(), 0, QString(), 0, 0, 0,
                               QString(), 0, 1, QString()});
            money("ghs", doc, s_.customers + block % s_.suppliers, "CJ", "采购进货单", total, paid);
            // Moved on only when the document is complete, since its warehouse, quantities and
            // prices are all derived from the value at its start.
            receiptsDone_ += n;
            i += n;
        }
    }

    // Takes qty out of the goods' batches, oldest first; the batch of the line.
    QString issue(Stock& x, double qty) {
        QString batch = x.batches.empty() ? QString() : x.batches.front().first;
        while (qty > 0 && !x.batches.empty()) {
            auto& b = x.batches.front();
            const double take = std::min(qty, b.second);
            b.second -= take;
            qty -= take;
            if (b.second <= 0) {
                // Copied before the pop, which ends the life of the element b refers to.
                x.spent.push_back(b);
                x.batches.pop_front();
            }
        }
        return batch;
    }

    // Makes one kind of the day's sales. A till sale is written to the general sale tables as well
    // as the till tables, under the same number.
    void sales(const QDate& date, int lines, int& counter, bool till) {
        const QString day = DateText(date);
        int i = 0;
        while (i < lines) {
            // 182 back-office lines make 36 documents of five lines and one of two.
            const int n = std::min(lines - i, till ? kTillDocLines : kSaleDocLines);
            i += n;
            int w = till ? 0 : dice_.below(s_.warehouses);
            if (blocksIn(w) <= 0) w = 0;  // a branch not stocked yet
            // The till sells to customer 0. Back-office sales draw from 1 upwards, which is why a
            // shape needs at least two customers.
            const int c = till ? 0 : 1 + dice_.below(std::max(1, s_.customers - 1));
            const int u = 1 + dice_.below(kSalesmen);
            Doc doc{number("XS", date, counter), day, BigShopCustomer(c), customerNames_[c], userCode(u),
                    userNames_[u], w};
            // Hours fall between 8 and 20 and jump about rather than rise with the number: counter
            // 1 gives 15:01:13, counter 2 gives 09:02:26.
            const QString time =
                day + QStringLiteral(" %1:%2:%3")
                          .arg(8 + (counter * 7) % 13, 2, 10, QLatin1Char('0'))
                          .arg(counter % 60, 2, 10, QLatin1Char('0'))
                          .arg((counter * 13) % 60, 2, 10, QLatin1Char('0'));
            // Only every third till document names a member.
            const QString member = till && counter % 3 == 0 ? memberCode(dice_.below(s_.members)) : QString();
            double total = 0, profit = 0;
            for (int k = 0; k < n; ++k) {
                const int g = saleGoods(w);
                // Happens in small shops before the first whole row of codes has arrived. The line
                // is skipped, but the document's head, party and cash rows are still written, with
                // a total of 0 if no line is left.
                if (g < 0) continue;
                Goods& x = goods_[g];
                Stock& st = x.in(w);
                const double qty = 1 + dice_.below(till ? 3 : 10);
                // The average before this sale, so it must be read before ledger() moves the
                // balance on. The base cost stands in when there is no positive average.
                const double cost = st.balance.avg > 0 ? st.balance.avg : x.cost;
                const QString batch = issue(st, qty);
                const double amount = round2(qty * x.price);
                total += amount;
                profit += amount - round2(qty * cost);
                const qint64 id = saleLines_.add({doc.number, x.code, x.price, qty, qty, amount, 0, x.price, 0, amount, 1,
                                                  QString(), saleLines_.lastId() + 1, QStringLiteral("个"), x.barcode,
                                                  kAdmin, QString(), batch, 1, x.price, cost, round2(qty * cost), cost,
                                                  qty, 0, amount, QString(), QString()});
                if (till)
                    tillLines_.add({doc.number, x.code, x.price, qty, amount, 1, amount, kAdmin, batch, cost,
                                    round2(qty * cost), x.price, qty, QStringLiteral("个"), x.barcode, 1, QString()});
                // Goes by the id of the general sale line for till sales too.
                ledger("xs", doc, x, qty, x.price, cost, id, batch, till);
            }
            // The till is always paid in full. In the back office every third document of the day
            // is left owing.
            const double paid = till || counter % 3 ? total : 0;
            saleHeads_.add({doc.number, doc.party, BigShopWarehouse(w), day, total, paid, 0, doc.handler, QString(), kAdmin,
                            QString(), 0, 0, 0, QString(), 1, kAdmin, day, till ? 0 : 1, kAccount, 0, 0,
                            QString(), 0, member, round2(profit), till ? 5 : 0, till ? paid : 0});
            if (till)
                tillHeads_.add({doc.number, member, time, doc.party, BigShopWarehouse(w), total, total, 0, 0, 0, kAdmin,
                                doc.handler, QString(), 5, total, 0, 0, 0, 0, 0, 0, QString(), 0, 0, 0});
            money("kh", doc, c, "XS", "商品销售单", total, paid);
        }
    }

    // Receipts so far by the end of day d: every goods item once in the first month (the
    // shop's first stock), the rest evenly over the years.
    qint64 receiptsBy(int d) const {
        const qint64 first = std::min(s_.goods, s_.receiptLines);
        // In the full shop the first day ends at 3,333 + 456 = 3,789 lines and the last at 100,000
        // + 500,000. Both parts run side by side, so the first round is complete on day 27 and the
        // branches start to receive then.
        return first * std::min(d + 1, kFirstStockDays) / kFirstStockDays +
               (s_.receiptLines - first) * static_cast<qint64>(d + 1) / s_.days;
    }

    void day(int d) {
        const QDate date = s_.firstDay().addDays(d);
        int receiptCounter = 0, saleCounter = 0;
        // Receipts come before the sales so that goods arriving today can be sold today. Both
        // kinds of sale share one counter, because both use the prefix XS and would otherwise
        // repeat numbers.
        receipts(date, static_cast<int>(receiptsBy(d) - (d > 0 ? receiptsBy(d - 1) : 0)), receiptCounter);
        sales(date, quota(s_.saleLines, s_.days, d), saleCounter, false);
        sales(date, quota(s_.tillLines, s_.days, d), saleCounter, true);
    }

    // Writes the final state of each item: one stock row per warehouse, its batches, and the
    // totals in its master row.
    void stock() {
        BulkRows stock(QStringLiteral("jxc_kcsp"), {"g_sn", "ck_sn", "kc_sl", "kc_zsl", "kc_cbj", "kc_xssl"});
        BulkRows batches(QStringLiteral("jxc_tkc"), {"g_sn", "ck_sn", "t_scrq", "t_sl", "t_jhrq", "t_ph"});
        db::Statement goods(Db(), QStringLiteral("update jxc_goods set g_kc=?2,g_pjjj=?3 where g_sn=?1"));
        for (const Goods& x : goods_) {
            double qty = 0, value = 0;
            auto write = [&](int at, const Stock& st) {
                const QString w = BigShopWarehouse(at);
                stock.add({x.code, w, st.balance.qty, st.balance.qty, st.balance.avg, 0});
                // Sold-out batches go first, keeping the oldest-first order, and are written with
                // quantity 0. The deque is copied to a vector because both lists in the braces
                // must have one type.
                for (const auto& list :
                     {std::vector<std::pair<QString, double>>(st.spent.begin(), st.spent.end()),
                      std::vector<std::pair<QString, double>>(st.batches.begin(), st.batches.end())})
                    for (const auto& [date, n] : list) batches.add({x.code, w, date, n, date, QString()});
                qty += st.balance.qty;
                value += st.balance.value;
            };
            write(0, x.main);
            // The main warehouse gets a row even when nothing is left there; a branch only when it
            // has had a movement.
            if (x.warehouse != 0 && x.branch.used) write(x.warehouse, x.branch);
            // The average is weighted over both warehouses: 10 pieces worth 20 and 5 worth 13 give
            // 33 / 15 = 2.20. With nothing left, the main warehouse's average is kept, which also
            // avoids dividing by zero.
            goods.execute({x.code, qty, qty != 0 ? value / qty : x.main.balance.avg});
        }
        stock.flush();
        batches.flush();
    }

    void flushAll() {
        // Any new buffer held as a member must be listed here, or its last rows are never written.
        for (BulkRows* b : {&ledger_, &receiptHeads_, &receiptLines_, &saleHeads_, &saleLines_, &tillHeads_,
                            &tillLines_, &parties_, &cash_})
            b->flush();
    }

    const BigShopShape s_;
    // Taken once on construction, so all balances of a run are worked out with the same decimals.
    const GoodsWalkDecimals decimals_;
    Dice dice_;
    std::vector<Goods> goods_;
    QStringList warehouseNames_, supplierNames_, customerNames_, userNames_;
    std::vector<double> partyBalance_;  // customers, then suppliers
    double cashBalance_ = 0;
    int receiptsDone_ = 0;

    // Values meet these columns by position and add() checks only their number, so a change of
    // order here must be made in the matching add() call as well.
    BulkRows ledger_{QStringLiteral("jxc_goodslist"),
                     {"gl_flag",  "gl_djh",  "gl_kdrq", "g_sn",    "g_name",     "g_jm",       "dw_name",  "gg_name",
                      "color_name", "gl_sl", "gl_dj",   "gl_zje",  "gl_je",      "gl_taxje",   "gl_tax",   "gl_dzl",
                      "gl_bz",    "gl_taxdj", "gl_sysl", "gl_lr",  "gl_lsj",     "gl_cbj",     "gl_zcb",   "gl_sqsl",
                      "gl_sqje",  "gl_pjjj", "gl_kc",   "gl_kczje", "gl_fdmc",   "gl_dqkc",    "u_name",   "a_name",
                      "ck_sn",    "ck_name", "ghs_sn",  "ghs_name", "t_scrq",    "t_ph",       "gl_checker", "gl_chkrq",
                      "gl_note",  "id2",     "gl_djh2", "gl_qxsl"}};
    BulkRows receiptHeads_{QStringLiteral("jxc_jhd"),
                           {"j_sn", "ghs_sn", "ck_sn", "j_jhrq", "j_yfje", "j_sfje", "j_hkje", "u_sn", "j_note",
                            "a_name", "j_status", "j_checker", "j_chkrq", "j_jsfs", "j_kmmc", "j_fpno", "j_fpje",
                            "j_sn2", "j_yhje", "j_yf", "j_bzf", "j_yffs", "j_th", "j_qk", "ht_sn"}};
    BulkRows receiptLines_{QStringLiteral("jxc_jhsp"),
                           {"j_sn", "g_sn", "jh_dj", "jh_sl", "jh_zsl", "jh_je", "jh_tax", "jh_taxdj", "jh_taxje",
                            "jh_zje", "jh_dzl", "jh_bz", "id2", "dw_name", "g_sptm", "a_name", "t_ph", "t_scrq",
                            "jh_rksl", "jh_qxsl"}};
    BulkRows saleHeads_{QStringLiteral("jxc_lsxsd"),
                        {"gl_djh", "kh_sn", "ck_sn", "ls_xsrq", "ls_yfje", "ls_sfje", "ls_hkje", "u_sn", "ls_note",
                         "a_name", "gl_djh2", "ls_yhje", "ls_yf", "ls_bzf", "ls_yffs", "ls_status", "ls_checker",
                         "ls_chkrq", "ls_jsfs", "ls_kmmc", "ls_th", "ls_qk", "ls_fpno", "ls_fpje", "hy_sn", "ls_lr",
                         "pos_zffs", "pos_xj"}};
    BulkRows saleLines_{QStringLiteral("jxc_lsxssp"),
                        {"gl_djh", "g_sn", "ls_dj", "ls_sl", "ls_zsl", "ls_je", "ls_tax", "ls_taxdj", "ls_taxje",
                         "ls_zje", "ls_dzl", "ls_bz", "id2", "dw_name", "g_sptm", "a_name", "t_ph", "t_scrq", "g_zhxs",
                         "ls_lsj", "ls_cbj", "ls_zcb", "ls_cbj2", "ls_cksl", "ls_qxsl", "ls_zhje", "t_zp", "ghs_sn"}};
    BulkRows tillHeads_{QStringLiteral("jxc_posxsd"),
                        {"gl_djh", "hy_sn", "pos_xsrq", "kh_sn", "ck_sn", "pos_yfje", "pos_sfje", "pos_mlje",
                         "pos_yhje", "pos_yhzkje", "a_name", "u_sn", "pos_note", "pos_zffs", "pos_xj", "pos_czk",
                         "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje", "pos_zlje", "pos_rjid", "pos_bcjf", "pos_zjf",
                         "pos_jfye"}};
    BulkRows tillLines_{QStringLiteral("jxc_posxssp"),
                        {"gl_djh", "g_sn", "pos_dj", "pos_sl", "pos_zje", "pos_dzl", "pos_zhje", "a_name", "t_scrq",
                         "pos_cbj", "pos_zcb", "pos_lsj", "pos_zsl", "dw_name", "g_sptm", "g_zhxs", "t_zp"}};
    BulkRows parties_{QStringLiteral("jxc_ysyfk"),
                      {"k_ghskh", "a_name", "u_sn", "k_fkfs", "k_sfje", "k_yhje", "k_qcje", "k_ljje", "k_yfje",
                       "k_type", "k_djlx", "k_djtxt", "k_note", "k_flag", "k_rq", "gl_djh"}};
    BulkRows cash_{QStringLiteral("jxc_xjyh"),
                   {"xj_rq", "gl_djh", "xj_dlx", "xj_je", "u_name", "ghs_name", "ghs_sn", "ck_name", "xj_kmmc",
                    "xj_note", "a_name", "xj_chk", "xj_ljje"}};
};

}  // namespace

BigShopShape BigShopShape::ofSize(double size) {
    // Sizes outside 0.001 to 1 are pulled to the nearer end. At 0.001 there are 100 goods, 5
    // members and 600 receipt lines, while suppliers and customers stop at their least value of 2.
    size = std::clamp(size, 0.001, 1.0);
    auto scaled = [size](int n, int least) { return std::max(least, static_cast<int>(std::lround(n * size))); };
    BigShopShape s;
    // At least one row of codes for each warehouse, so that every branch has goods of its own.
    s.goods = scaled(s.goods, kBlock * s.warehouses);
    s.suppliers = scaled(s.suppliers, 2);
    s.customers = scaled(s.customers, 2);
    s.members = scaled(s.members, 1);
    s.receiptLines = scaled(s.receiptLines, 1);
    s.saleLines = scaled(s.saleLines, 1);
    s.tillLines = scaled(s.tillLines, 1);
    return s;
}

// The full shop gives
// big-shop-v3-g100000-s50-c2000-m5000-w3-r600000-x200000-t300000-d1096-20241231. A new field of
// the shape that changes the rows must be added here, or a file built for another shape would be
// taken for this one.
QString BigShopShape::key() const {
    return QStringLiteral("big-shop-v%1-g%2-s%3-c%4-m%5-w%6-r%7-x%8-t%9")
               .arg(kBuilderVersion)
               .arg(goods)
               .arg(suppliers)
               .arg(customers)
               .arg(members)
               .arg(warehouses)
               .arg(receiptLines)
               .arg(saleLines)
               .arg(tillLines) +
           QStringLiteral("-d%1-%2").arg(days).arg(lastDay.toString(QStringLiteral("yyyyMMdd")));
}

QString BigShopGoodsCode(int g) { return QString::number(10000001 + g); }
QString BigShopWarehouse(int w) { return QString::number(100001 + w); }
QString BigShopCustomer(int c) { return QString::number(100001 + c); }

void FillBigShop(const BigShopShape& shape) {
    db::Database& d = Db();
    d.setSyncCommits(false);
    db::Transaction tx(d);
    // The builder is a temporary, so its prepared statements are gone before the commit.
    Builder(shape).run();
    tx.commit();
    d.setSyncCommits(true);
}

namespace {

// Sets the program's global login state and clock for the database now open. It runs after the
// folder is made and, for a new shop, before it is filled.
void logIn(const BigShopShape& shape) {
    CurOperatorSn = QStringLiteral("100001");
    CurOperatorName = kAdmin;
    CurRoleSn = QStringLiteral("100001");
    LoadSystemParams();
    SetFixedNow(QDateTime(shape.lastDay, QTime(17, 0)));
}

}  // namespace

// Takes the first source that fits: a copy of the shop kept on the server, a new build, or a copy
// of the cached file. Without BIG_SHOP_SERVER_KEEP=1 a server run always builds.
BigShopFolder::BigShopFolder(const BigShopShape& shape_, const QString& cacheDir) : shape(shape_) {
    const QString cached = QDir(cacheDir).filePath(shape.key() + QStringLiteral(".mdb"));
    // On a kept cluster (BIG_SHOP_SERVER_KEEP=1) the built shop stays on the server as a database
    // of its own, and later runs work on a copy of it: building it takes many minutes.
    const bool keepOnServer = TestsRunOnServer() && qEnvironmentVariableIntValue("BIG_SHOP_SERVER_KEEP") == 1;
    // The server cuts names at 63 bytes, the shape's key is longer.
    const QString kept =
        QStringLiteral("jxc_keep_") +
        QString::fromLatin1(QCryptographicHash::hash(shape.key().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    if (keepOnServer && ServerDatabaseExists(kept)) {
        folder_ = std::make_unique<BenchProgramFolder>(true, QString(), kept);
        logIn(shape);
        return;
    }
    if (TestsRunOnServer() || !QFile::exists(cached)) {
        builtNow = true;
        QElapsedTimer t;
        t.start();
        folder_ = std::make_unique<BenchProgramFolder>(true);
        logIn(shape);
        FillBigShop(shape);
        Db().afterBulkLoad();
        if (keepOnServer) {
            // The connection is closed for the copy, then reopened on the folder's own database.
            // The kept one is therefore not touched by the tests that follow.
            Db().close();
            CopyServerDatabase(folder_->serverDatabase, kept);
            Db().openServer(TestServer(folder_->serverDatabase));
        }
        if (!TestsRunOnServer()) {
            // A compact copy without its log, written under a passing name and renamed when whole.
            QDir().mkpath(cacheDir);
            const QString part = cached + QStringLiteral(".part");
            // SQLite's vacuum into fails when the target already holds data, so a part file left
            // by a broken run must go first.
            QFile::remove(part);
            // SQLite cannot vacuum inside a transaction; FillBigShop() has committed its own by
            // now. This run goes on with the database it built, and the copy serves later ones.
            Db().exec(QStringLiteral("vacuum into ?1"), {part});
            QFile::rename(part, cached);
        }
        std::fprintf(stderr, "big shop %s built in %.1f s\n", qPrintable(shape.key()), t.elapsed() / 1000.0);
        return;
    }
    folder_ = std::make_unique<BenchProgramFolder>(true, cached);
    logIn(shape);
}

BigShopFolder::~BigShopFolder() {
    // Members are destroyed only after this body, so the folder is dropped by hand to have it gone
    // while the clock still stands at the shop's last day.
    folder_.reset();
    SetFixedNow(QDateTime());
}

QString BigShopFolder::path() const { return folder_->path(); }

// An empty variable counts as unset. The fallback asks Qt for the program's folder, which needs a
// QCoreApplication to exist.
QString BigShopCacheDir() {
    const QString dir = qEnvironmentVariable("BIG_SHOP_CACHE");
    if (!dir.isEmpty()) return dir;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/big-shop");
}
