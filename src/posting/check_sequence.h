#pragma once

#include <QString>
#include <functional>

// What a document window adds to the common check sequence.
struct CheckSteps {
    // The posting operation; when empty the kind's own (DocumentKind::post) runs, if it has one.
    std::function<void(const QString& number)> post;
    // The window's own edits of the header row while it is marked checked (given its id).
    std::function<void(qint64 headerId)> onMarked;
};

// Checks a pending goods document the way every document window does:
// 0. a document its posting would refuse (a missing supplier, customer, handler, warehouse
//    or goods record) is refused with the reason;
// 1. for kinds that move stock, the stocktake guard and, for those that take stock out,
//    the batch guard (a question when negative stock is allowed, else a refusal), all
//    asked before anything is written;
// 2. then in one transaction: the repair of a number saved by several operators (CJ, CT,
//    XS, XT); a header already checked only loses its pending duplicates; otherwise the
//    header gets status 1, checker and check date, the other pending headers of the number
//    are deleted, and the posting runs.
// Returns true when the document was checked now.
bool CheckDocument(const QString& number, const CheckSteps& steps = {});
