// The accounts lists' colours: what was collected later in blue, what is owed in red, and
// neither for an amount that rounds to nothing.
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "documents/party_ledger.h"
#include "platform/db/query.h"
#include "support/posting_fixtures.h"

#include <QBrush>

namespace {

class AccountsColoursTest : public PostingTest {};

TEST_F(AccountsColoursTest, CollectedBlueOwedRedResiduesPlain) {
    Db().exec(QStringLiteral("create table t_owed (id integer primary key, hkje float, wfje float)"));
    const double residue = 0.1 + 0.2 - 0.3;  // what a sum of payments can leave behind
    const struct {
        double hkje, wfje;
        QColor collected, owed;
    } rows[] = {
        {35, 85, Qt::blue, Qt::red},
        {0, -20, QColor(), Qt::red},
        {residue, -residue, QColor(), QColor()},
        {0.004, 0.006, QColor(), Qt::red},  // two decimals: 0.00 and 0.01
    };
    for (int i = 0; i < int(std::size(rows)); ++i)
        Db().exec(QStringLiteral("insert into t_owed (id, hkje, wfje) values (?1, ?2, ?3)"),
                  {i + 1, rows[i].hkje, rows[i].wfje});
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from t_owed order by id"));
    DataGrid g;
    g.SetQuery(&q);
    g.AddColumn(QStringLiteral("hkje"), QStringLiteral("回款金额"));
    g.AddColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"));
    ColourOwedAndCollected(&g);
    auto colour = [&g](int row, int col) {
        return g.model()->index(row, col).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        for (const auto& [col, expected] : {std::pair{0, rows[i].collected}, std::pair{1, rows[i].owed}}) {
            if (expected.isValid())
                EXPECT_EQ(colour(i, col), expected);
            else
                EXPECT_TRUE(colour(i, col) != QColor(Qt::red) && colour(i, col) != QColor(Qt::blue));
        }
    }
}

}  // namespace
