#include "documents/doc_check.h"

#include "common/data_module.h"
#include "documents/doc_window_kind.h"
#include "posting/check_sequence.h"

bool checkDj(const DocWindowKind& kind, qint64 headerId) {
    CheckSteps steps;
    const DocHeaderMap& h = kind.header;
    if (!h.settleMode.isEmpty() && !h.discount.isEmpty()) {
        steps.onMarked = [&kind, &h](qint64 id) {
            Db().exec(QStringLiteral("update %1 set %2=%3-%4 where id=?1 and %5=0")
                          .arg(kind.headerTable, h.discount, h.due, h.paid, h.settleMode),
                      {id});
        };
    }
    return CheckDocumentById(kind.prefix, headerId, steps);
}
