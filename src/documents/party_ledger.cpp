/*
 * Reads closing balances from the running ledger, one scalar query a call, and sets a colour rule
 * on an accounts grid; the two functions share no state.
 */
#include "documents/party_ledger.h"

#include "common/data_module.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"

#include <QColor>

double PartyClosingBalance(const QString& type, const QString& party, const QString& date) {
    const QString end = date + QStringLiteral(" 23:59:59");
    if (!party.isEmpty())
        return Db()
            .scalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=?1 and k_ghskh=?2 and k_rq<=?3 "
                                   "order by k_rq desc,id desc limit 1"),
                    {type, party, end})
            .toDouble();
    // The inner select finds the last row of each partner on its own, whatever its day: with last
    // balances of 100 (today) and 40 (a month ago) the sum is 140. A partner without a row by then
    // adds nothing.
    return Db()
        .scalar(
            QStringLiteral("select sum(a.k_ljje) from jxc_ysyfk a where a.k_type=?1 and a.id=(select b.id "
                           "from jxc_ysyfk b where b.k_type=?1 and b.k_ghskh=a.k_ghskh and b.k_rq<=?2 "
                           "order by b.k_rq desc,b.id desc limit 1)"),
            {type, end})
        .toDouble();
}

void ColourOwedAndCollected(DataGrid* list) {
    list->SetCellColor([list](int row, const QString& field) -> QColor {
        if (field != QLatin1String("hkje") && field != QLatin1String("wfje")) return QColor();
        if (RoundAmount(list->Cell(row, field).toDouble()) == 0) return QColor();
        return field == QLatin1String("hkje") ? QColor(Qt::blue) : QColor(Qt::red);
    });
}
