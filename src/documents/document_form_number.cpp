// The provisional number of the document being entered and its date: drawn for the date and
// held by this run, and moved with the operator's lines when the date changes.
#include "documents/document_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/ui/messages.h"

#include <QDateEdit>
#include <QLabel>

// Asks the header table for a number first and turns to the line table only when that number
// already has lines. A date change runs through AcceptEntryDate and then RenumberEntryLines, which
// draws a number, holds it, moves the operator's unposted lines and gives up the old one in one
// transaction before the form shows the result. drawHeldNumber gives the form a number without
// moving lines, while ClaimEntryNumber keeps the number shown or replaces it. Holds are taken and
// released against the line table, even when the number was drawn from the header table.
QString DrawEntryNumber(const DocWindowKind& kind, const QDate& date) {
    const QString d = DateText(date);
    QString number = GetNewDjh(kind.headerTable, kind.key, kind.prefix, d);
    if (IsDjhUsed(kind.lineTable, kind.key, number)) number = GetNewDjh(kind.lineTable, kind.key, kind.prefix, d);
    return number;
}

// A future date needs a yes, which is kept as "2" in answer so that later future dates pass
// unasked. A no is kept as "1" and does not stop the next question. Without answer, every future
// date is asked about.
bool AcceptEntryDate(QDateEdit* edit, const QString& lastDate, QString* answer) {
    if (edit->date() <= Today() || (answer && *answer == QLatin1String("2"))) return true;
    if (MsgAsk(QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：%2，\r\n\r\n确认继续吗？")
                   .arg(DateText(edit->date()), DateText(Today())))) {
        if (answer) *answer = QStringLiteral("2");
        return true;
    }
    if (answer) *answer = QStringLiteral("1");
    // With signals blocked, putting the last date back does not run the date's change handlers
    // again.
    edit->blockSignals(true);
    edit->setDate(QDate::fromString(lastDate, QStringLiteral("yyyy-MM-dd")));
    edit->blockSignals(false);
    return false;
}

QString EntryLinesHeldRefusal(const DocWindowKind& kind, const QString& number) {
    // Without a status column the literal 0 stands in, so the test reads 0<>0 and only the
    // operator's own header can refuse.
    const QString status = kind.status.isEmpty() ? QStringLiteral("0") : kind.status;
    // Another operator's header with status 0 does not refuse here; saveDocument answers that case
    // with a fresh number.
    const bool held =
        !Db().scalar(QStringLiteral("select id from %1 where %2=?1 and (a_name=?2 or %3<>0) limit 1")
                         .arg(kind.headerTable, kind.key, status),
                     {number, CurOperatorName})
             .isNull();
    return held ? QStringLiteral("单据%1已经保存，不能重复保存！").arg(number) : QString();
}

bool RenumberEntryLines(const DocWindowKind& kind, const QString& old, const QDate& date, QString* number) {
    try {
        db::Transaction tx(Db());
        const QString refusal = EntryLinesHeldRefusal(kind, old);
        if (!refusal.isEmpty()) {
            // Ended before the message, so that no transaction stays open while the operator reads
            // it.
            tx.rollback();
            MsgInfo(refusal);
            return false;
        }
        const QString fresh = DrawEntryNumber(kind, date);
        HoldDjh(kind.lineTable, fresh);
        MoveUnpostedLines(kind.lineTable, kind.key, old, fresh, CurOperatorName);
        ReleaseDjh(kind.lineTable, old);
        // The caller's number is written only after the commit, so a false return leaves it as it
        // was.
        tx.commit();
        *number = fresh;
        return true;
    } catch (const db::DbError& e) {
        MsgError(QString::fromUtf8(e.what()));
        return false;
    }
}

void ReleaseUnusedEntryNumber(const DocWindowKind& kind, const QString& number) {
    if (number.isEmpty()) return;
    // A number with the operator's lines stays this run's: they are shown again under it.
    if (!DjhHeldElsewhere(kind.lineTable, number) &&
        !Db().scalar(QStringLiteral("select 1 from %1 where %2=?1 and a_name=?2 limit 1").arg(kind.lineTable, kind.key),
                     {number, CurOperatorName})
             .isNull())
        return;
    ReleaseDjh(kind.lineTable, number);
}

void DocumentForm::drawHeldNumber() {
    const QString old = jsn->text();
    const QString date = DateText(dateCg->date());
    QString number;
    try {
        db::Transaction tx(Db());
        // Drawn and held under one write lock: another program's draw passes over it.
        number = GetNewDjh(kind_->headerTable, kind_->key, kind_->prefix, date);
        // The header table knows nothing of lines not yet saved, so its number can still be taken;
        // the line table then gives the next one.
        if (DjhLeftByOtherProgram(kind_->lineTable, number) || !HoldDjh(kind_->lineTable, number)) {
            number = GetNewDjh(kind_->lineTable, kind_->key, kind_->prefix, date);
            HoldDjh(kind_->lineTable, number);
        }
        // When the draw returns the same number, releasing it would drop the hold just taken.
        if (number != old) ReleaseUnusedEntryNumber(*kind_, old);
        tx.commit();
    } catch (const db::DbError&) {
        // A database that cannot be written now: the number is held with the first line.
        if (number.isEmpty()) number = GetNewDjh(kind_->headerTable, kind_->key, kind_->prefix, date);
    }
    jsn->setText(number);
}

// Opens no transaction and catches no database error: both are left to the caller. HoldDjh is
// tested last because it takes the hold, which must not happen for a number that is already used.
QString DocumentForm::ClaimEntryNumber() {
    const QString shown = jsn->text();
    if (!IsDjhUsed(kind_->lineTable, kind_->key, shown) && !DjhLeftByOtherProgram(kind_->lineTable, shown) &&
        HoldDjh(kind_->lineTable, shown))
        return shown;
    const QString fresh = GetNewDjh(kind_->lineTable, kind_->key, kind_->prefix, DateText(dateCg->date()));
    HoldDjh(kind_->lineTable, fresh);
    // The operator's own lines come along (never those under another program's number).
    MoveUnpostedLines(kind_->lineTable, kind_->key, shown, fresh, CurOperatorName);
    ReleaseDjh(kind_->lineTable, shown);
    jsn->setText(fresh);
    return fresh;
}

QString DocumentForm::DrawNumber(const QDate& date) const {
    return DrawEntryNumber(*kind_, date);
}

void DocumentForm::dateCgChange() {
    if (!AcceptEntryDate(dateCg, lastDate_)) return;
    const QString d = DateText(dateCg->date());
    // The same day again keeps its number and lines.
    if (d == lastDate_) return;
    lastDate_ = d;
    QString number;
    if (!RenumberEntryLines(*kind_, jsn->text(), dateCg->date(), &number)) return;
    jsn->setText(number);
    openGridViewData(number);
}
