#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The single-goods analysis table: the current operator's rows of jxc_tempspxf (ts_dzl 1 to
// 13; ts_dj this year, ts_sl this month, ts_zje today, each net of customer returns) for one
// goods against all goods and its class (the class and its subclasses), with the shares, the
// cost at the goods' average cost of its first stock row (its preset cost g_cbj without one)
// and the margin. Replaces the operator's earlier rows; one transaction.
void BuildGoodsAnalysis(const QString& goods, const QDate& today);
void BuildGoodsAnalysis(const QString& goods);  // today's date

// The same table built in steps, so that a window shows the goods' own figures at once: the
// constructor writes every row, those of all goods and of the class (items 1 to 4 and the
// shares 7 to 10) empty; each later step sums the sales of all goods and of the class over a
// part of the year (a month; the rest of the year after today's month in one), and the last
// step fills those rows in (a transaction of its own). Reading a busy shop's year of sales at
// once held the window still for up to a second and a half.
class GoodsAnalysisBuild {
public:
    GoodsAnalysisBuild(const QString& goods, const QDate& today);

    bool Done() const { return !scopes_.empty() && next_ >= parts_.size(); }
    // The first step takes the scopes (whether any goods code is on two rows: a walk of the
    // goods), each later one a part of the year.
    void Step();

    struct Sums {
        double qty = 0;
        double amount = 0;
    };
    // A scope of the sums: the join and the condition it adds to a line x of a header y.
    struct Scope {
        QString join;
        QString condition;   // "" for every line
        bool ofLine = true;  // the condition reads the line alone, not the joined row
    };

private:
    void writeShares();

    QString goods_;
    QString periods_[3];  // the year, the month, the day, each a prefix of the next
    // Per part: the condition it adds on a header's date (as an expression of "%1", the column).
    std::vector<QString> parts_;
    size_t next_ = 0;
    // All goods and the class, taken at the first step; the join both share, if they do.
    std::vector<Scope> scopes_;
    QString perCode_;
    Sums all_[3], class_[3];  // per period
    Sums own_[3];
    double cost_ = 0;
};
