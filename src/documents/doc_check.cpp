/*
 * Turns what a DocWindowKind describes into the steps of one document check. checkDj fills a
 * CheckSteps with lambdas for the discount, the question and the posting, then passes it with the
 * prefix and header id to CheckDocumentById. Table and column names come from the kind, so an
 * empty column name switches its step off. KindStocktakeAllows stands apart: checkDj does not call
 * it, so callers ask it first.
 */
#include "documents/doc_check.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "documents/doc_window_kind.h"
#include "posting/check_sequence.h"
#include "posting/document_posting.h"
#include "posting/guards.h"

bool checkDj(const DocWindowKind& kind, qint64 headerId) {
    CheckSteps steps;
    const DocHeaderMap& h = kind.header;
    // Due 100 and paid 95 with settlement mode 0 book a discount of 5; other modes match no row
    // and keep theirs.
    if (kind.checkBooksDiscount && !h.settleMode.isEmpty() && !h.discount.isEmpty()) {
        steps.onMarked = [&kind, &h](qint64 id) {
            // Rounded: the difference of two amounts carries float residue.
            Db().exec(QStringLiteral("update %1 set %2=round(%3-%4,%6) where id=?1 and %5=0")
                          .arg(kind.headerTable, h.discount, h.due, h.paid, h.settleMode)
                          .arg(AmountDecimals),
                      {id});
        };
    }
    if (kind.checkPost) steps.post = kind.checkPost;
    if (!kind.line.checkLink.isEmpty()) {
        steps.post = [&kind](const QString& number) {
            if (kind.doc && kind.doc->post) kind.doc->post(number);
            Db().exec(QStringLiteral("update %1 set %2=id where %3=?1").arg(kind.lineTable, kind.line.checkLink, kind.key),
                      {number});
        };
    }
    if (kind.checkQuestion && !h.paid.isEmpty()) {
        steps.confirm = [&kind, &h](qint64 id) {
            const double paid =
                Db().scalar(QStringLiteral("select %1 from %2 where id=?1").arg(h.paid, kind.headerTable), {id})
                    .toDouble();
            // With a sign of -1, a stored -80 is asked about as 80.
            return kind.checkQuestion(id, kind.amountSign() * paid);
        };
    }
    // Asked before the sequence starts, so a refusal leaves the document untouched.
    if (kind.checkRefusal) {
        const QString number = db::ValueToText(
            Db().scalar(QStringLiteral("select %1 from %2 where id=?1").arg(kind.key, kind.headerTable), {headerId}));
        const QString refusal = kind.checkRefusal(number);
        if (!refusal.isEmpty()) {
            MsgInfo(refusal);
            return false;
        }
    }
    if (!kind.checkPost) return CheckDocumentById(kind.prefix, headerId, steps);
    // The kind's posting tests again inside the transaction: what changed since the question
    // is refused there, and nothing of the check stays.
    try {
        return CheckDocumentById(kind.prefix, headerId, steps);
    } catch (const PostingRefused& e) {
        MsgInfo(e.message());
        return false;
    }
}

bool KindStocktakeAllows(const DocWindowKind& kind, const QString& number, const QString& date) {
    if (kind.doc && kind.doc->direction == StockDirection::None) return true;
    // A kind's own guard replaces the general stocktake lock; an empty refusal means yes.
    if (kind.doc && kind.doc->checkGuard) {
        const QString refusal = kind.doc->checkGuard(number, date);
        if (refusal.isEmpty()) return true;
        MsgInfo(refusal);
        return false;
    }
    return StocktakeLockAllows(number, date);
}
