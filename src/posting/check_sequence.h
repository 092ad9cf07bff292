#pragma once

#include <QString>
#include <functional>

// What a document window adds to the common check sequence.
struct CheckSteps {
    // The posting operation; when empty the kind's own (DocumentKind::post) runs, if it has one.
    std::function<void(const QString& number)> post;
    // The window's own edits of the header row while it is marked checked (given its id).
    std::function<void(qint64 headerId)> onMarked;
    // A question of the window's own, asked after the guards and before anything is written
    // (given the header's id); false stops the check.
    std::function<bool(qint64 headerId)> confirm;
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
// Returns true when the document was checked now. The header checked is the one that holds
// the number after the repair.
bool CheckDocument(const QString& number, const CheckSteps& steps = {});

// The same sequence for exactly one header, the one a window shows: the repair may give it a
// fresh number, and the check follows the row to that number, marks that row and posts that
// number (a duplicate of the operator's own that the repair removes is followed to the
// header that carries his document on). The kind is named by its prefix ("CJ").
bool CheckDocumentById(const QString& prefix, qint64 headerId, const CheckSteps& steps = {});
