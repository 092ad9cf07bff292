// The pending tab's commands on documents (view, delete, change the date, check one or all,
// print and export the list) and on their lines (add, change, delete), with the pending
// header's amounts written again from its lines.
#include "documents/pending_tab.h"

#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/modi_date_form.h"
#include "common/ui/progress_form.h"
#include "common/ui/window_registry.h"
#include "documents/doc_check.h"
#include "documents/doc_host.h"
#include "documents/doc_print.h"
#include "documents/doc_window_kind.h"
#include "posting/doc_kinds.h"
#include "posting/guards.h"

#include <QPushButton>

#include <memory>
#include <vector>

namespace {

// The amounts of one pending header from its lines (the caller's transaction).
void writePendingAmounts(const DocWindowKind& kind, qint64 headerId, const QString& number,
                         const QString& settleMode) {
    // A kind with its own pendingTotals does the whole job there, by number. The header id, the
    // settle mode and the sums below are not used for it.
    if (kind.pendingTotals) {
        kind.pendingTotals(number);
        return;
    }
    if (kind.header.due.isEmpty()) return;  // stock documents keep no amounts in the header
    const DocLineMap& l = kind.line;
    db::Database& d = Db();
    // The lines are found by document number, the header by id. With sign 1, goods lines of 100
    // and 50 and a discount line of -10, paid becomes 140 and due 150. For a kind without a
    // discount column in the header both are 140.
    const double paid =
        kind.amountSign() *
        d.scalar(QStringLiteral("select sum(%1) from %2 where %3=?1").arg(l.total, kind.lineTable, kind.key),
                 {number})
            .toDouble();
    // The discount line stays out of the due only where the header keeps the discount.
    const double due =
        kind.header.discount.isEmpty()
            ? paid
            : kind.amountSign() * d.scalar(QStringLiteral("select sum(%1) from %2 where g_sn<>?1 and %3=?2")
                                               .arg(l.total, kind.lineTable, kind.key),
                                           {kDiscountGoods, number})
                                      .toDouble();
    // On account, with paid amounts starting at zero, what the operator paid stays.
    const bool keepPaid =
        settleMode == QLatin1String("1") && kind.paidFollowsDue && StrIsTrue(*kind.paidFollowsDue);
    // Only the due is written when the kind has no paid column, or when the paid amount the header
    // already holds must stay. In the other cases both change in one statement, so they cannot
    // drift apart.
    if (keepPaid || kind.header.paid.isEmpty())
        d.exec(QStringLiteral("update %1 set %2=?1 where id=?2").arg(kind.headerTable, kind.header.due),
               {due, headerId});
    else
        d.exec(QStringLiteral("update %1 set %2=?1,%3=?2 where id=?3")
                   .arg(kind.headerTable, kind.header.due, kind.header.paid),
               {due, paid, headerId});
}

// True only while the header row exists with status 0, so a document deleted or checked by another
// operator gives false. The delete commands ask this inside their own transaction, not from the
// list on screen, which may be out of date.
bool stillPending(const DocWindowKind& kind, qint64 headerId) {
    return Db().scalar(QStringLiteral("select count(*) from %1 where id=?1 and %2=0")
                           .arg(kind.headerTable, kind.status),
                       {headerId})
               .toLongLong() > 0;
}

}  // namespace

// Writes the amounts of the list's current header again from its lines, then rereads the list. The
// id, number and settle mode are taken first, because reopening the query loses the current row. A
// closed or empty list is left alone.
void updateCheckShdjYfje(const DocWindowKind& kind, db::Query& pendingHeaders) {
    if (!pendingHeaders.Active() || pendingHeaders.IsEmpty()) return;
    const qint64 id = pendingHeaders.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString number = pendingHeaders.FieldByName(kind.key).AsString();
    // A kind without a settle mode passes an empty text, which never equals "1", so its paid
    // amount follows the lines.
    const QString mode = kind.header.settleMode.isEmpty()
                             ? QString()
                             : pendingHeaders.FieldByName(kind.header.settleMode).AsString();
    {
        // The commit comes before the list is reopened below, so the list reads the new amounts.
        db::Transaction tx(Db());
        writePendingAmounts(kind, id, number, mode);
        tx.commit();
    }
    pendingHeaders.Open(pendingHeaders.Sql());
    pendingHeaders.Locate(QStringLiteral("id"), id);
}

// Holds searching_ while the free function of the same name reopens the headers and moves back to
// the row, as reopenHeaders does. The lines are not reread here.
void PendingTab::updateCheckShdjYfje() {
    searching_ = true;
    ::updateCheckShdjYfje(kind_, host_.PendingHeaders());
    searching_ = false;
}

// ---------------------------------------------------------------- documents

void PendingTab::btn_ChaKanClick() {
    if (!hasRows()) return;
    PreviewDocument(kind_, currentText(kind_.key), QStringLiteral("2"), nullptr, window());
}

// Deletes the selected pending document after a question: header, lines, log entry, contract and
// whatever is held under its number, in the scope of one transaction. The status is read again
// inside it, so a document that was checked while the question stood open is left as it is.
void PendingTab::btn_DeleClick() {
    if (!hasRows() || !btn_Dele->isEnabled()) return;
    if (MsgAsk(QStringLiteral("您确定要删除“待审核”单据吗！"))) {
        // The row's own kind is used, not the tab's, and all values are copied from the row before
        // anything is deleted.
        const DocWindowKind& kind = rowKind();
        const qint64 id = currentHeaderId();
        QString number = currentText(kind.key);
        const QString contract = currentText(kind.header.contract);
        const QString op = currentText(kind.header.operatorName);
        db::Database& d = Db();
        db::Transaction tx(d);
        // The pending test comes before the number is settled, so a document already checked is
        // not given another number here.
        if (kind.deleteSeparatesNumber && stillPending(kind, id)) {
            // Another operator's document under the number keeps it or gets its own: only this
            // document goes, and what it holds is released by the number it has then.
            ResolveDjhConflict(number, kind.prefix);
            number = db::ValueToText(
                d.scalar(QStringLiteral("select %1 from %2 where id=?1").arg(kind.key, kind.headerTable), {id}));
        }
        // Checked by someone meanwhile: a posted document is never deleted from here.
        if (stillPending(kind, id)) {
            d.exec(QStringLiteral("delete from %1 where id=?1").arg(kind.headerTable), {id});
            // Counts the headers left under the number, with an optional further condition.
            // Suppose A and B each have a document under one number and A's header has just gone:
            // the plain count is 1, the count for A is 0, so only A's lines are deleted. If A had
            // a second document there, no lines would be deleted, since they could belong to it.
            auto headers = [&](const QString& extra, const QVariantList& values) {
                return d
                    .scalar(QStringLiteral("select count(*) from %1 where %2=?1%3")
                                .arg(kind.headerTable, kind.key, extra),
                            values)
                    .toLongLong();
            };
            // The lines go with their header; another operator's document under the same number
            // keeps his own lines.
            if (headers({}, {number}) == 0)
                d.exec(QStringLiteral("delete from %1 where %2=?1").arg(kind.lineTable, kind.key),
                       {number});
            else if (headers(QStringLiteral(" and a_name=?2"), {number, op}) == 0)
                d.exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2")
                           .arg(kind.lineTable, kind.key),
                       {number, op});
            // Logged only when the delete took place, with the number the document had at that
            // moment.
            WriteLog(kind.deletedLog + number);
            if (!contract.isEmpty()) DeleteContract(contract);
            // What is held goes by number, so it is released only when no other header still
            // carries that number.
            if (headers({}, {number}) == 0) releaseDeleted(number);
        }
        tx.commit();
    }
    // Runs after a refusal too, and when the document turned out to be checked already, so the
    // list shows the present state.
    btnSearch2Click();
}

// Changes the date in one of two ways. Kinds with dateDialogRenames use the shared dialog, and the
// renaming is done here from its answer; the others open their own dialog class, which finds the
// document through the active host.
void PendingTab::btn_DateClick() {
    if (!hasRows() || !btn_Date->isEnabled()) return;
    if (kind_.dateDialogRenames) {
        const DocWindowKind& kind = rowKind();
        const QString number = currentText(kind_.key);
        TF_ModiDate* dialog = Form(F_ModiDate);
        // FormParam9 brings back the answer: it is emptied first, and any text in it after the
        // dialog closes means the change was confirmed. An old value left in it would be taken for
        // a yes.
        FormParam9.clear();
        // The first ten characters are the day; a time after them would make fromString return an
        // invalid date.
        dialog->SetDocument(number, QDate::fromString(currentText(kind_.header.date).left(10), QStringLiteral("yyyy-MM-dd")));
        ShowModalForm(dialog);
        QString renamed = number;
        if (!FormParam9.isEmpty())
            renamed = RenamePendingDocument(kind.headerTable, kind.header.date, kind.lineTable, number, dialog->Number(),
                                            dialog->Date());
        FormParam9.clear();
        btnSearch2Click();
        // The search above built the list anew, so the row is found by the number it has now, or
        // by the old one if nothing was changed.
        host_.PendingHeaders().Locate(kind_.key, renamed);
        setShspList();
        return;
    }
    FormBase* dialog = WindowInstance(kind_.dateDialogClass);
    if (!dialog) return;
    const qint64 id = currentHeaderId();
    SetActiveDocHost(&host_);
    // Here FormParam9 goes the other way and tells the dialog the document kind; it is emptied
    // afterwards so that no later dialog reads it.
    FormParam9 = kind_.docKind;
    ShowModalForm(dialog);
    FormParam9.clear();
    // The number may have changed with the date: the row is found again by its id.
    reopenHeaders(id);
    setShspList();
}

void PendingTab::btnCkHtClick() {
    if (!hasRows()) return;
    // RunMode carries the contract to the viewer. An empty one opens nothing, and in both cases
    // RunMode is set back to "0" at the end.
    RunMode = currentText(kind_.header.contract);
    if (!RunMode.isEmpty()) {
        if (FormBase* viewer = WindowInstance(QStringLiteral("TF_Htgl_Chakan"))) ShowModalForm(viewer);
    }
    RunMode = QStringLiteral("0");
}

// Checks the listed documents one after another. A refused document does not stop the rest: the
// reasons from pendingCheckGuard are collected and shown together at the end.
void PendingTab::btn_CheckClick() {
    if (!hasRows() || !btn_Check->isEnabled()) return;
    if (!MsgAsk(kind_.askCheckAll)) return;
    struct Listed {
        qint64 id;
        QString number;
        QString date;
    };
    // Id, number and day are copied out of the grid first, so the loop does not depend on the
    // grid's rows while documents are being checked.
    std::vector<Listed> listed;
    for (int row : cxGrid2->Rows())
        listed.push_back({cxGrid2->Cell(row, QStringLiteral("id")).toLongLong(),
                          cxGrid2->Text(row, kind_.key), cxGrid2->Text(row, kind_.header.date).left(10)});
    // A long list shows how far the check is and can be stopped between documents.
    std::unique_ptr<ProgressForm> progress;
    if (listed.size() > 1) progress = std::make_unique<ProgressForm>(QStringLiteral("审核全部"), int(listed.size()), window());
    QStringList refusals;
    for (const Listed& doc : listed) {
        // Stopping skips only the documents not yet reached. The refusals so far are still shown
        // and the lists still reread.
        if (progress && !progress->Step(QStringLiteral("正在审核单据：") + doc.number)) break;
        // The kind is looked up for each number, because one list can hold documents of several
        // kinds with different rules.
        const DocWindowKind& kind = kind_.kindOf(doc.number);
        // The guard answers with the reason for refusal, and an empty text means the check may go
        // on. Only kinds without a guard are tested with KindStocktakeAllows here.
        if (kind.pendingCheckGuard) {
            const QString refusal = kind.pendingCheckGuard(doc.number, doc.date);
            if (refusal.isEmpty())
                checkDj(kind, doc.id);
            else
                refusals << refusal;
        } else if (KindStocktakeAllows(kind, doc.number, doc.date)) {
            checkDj(kind, doc.id);
        }
    }
    // The progress window is closed before the message, so the two do not stand on the screen
    // together.
    progress.reset();
    if (!refusals.isEmpty()) MsgInfo(refusals.join(QStringLiteral("\r\n\r\n")));
    // An id of 0 asks for no row to be found again, as a checked document leaves the pending list.
    reopenHeaders(0);
    setShspList();
}

// Checks the selected document. Without a checkClass a question is enough and checkDj is called
// here; with one, the confirmation dialog takes over and this method only tests the stocktake rule
// beforehand.
void PendingTab::btnRChkClick() {
    if (!hasRows() || !N_Check->isEnabled()) return;
    if (kind_.checkClass.isEmpty()) {
        if (!MsgAsk(!kind_.checkOneQuestion.isEmpty() ? kind_.checkOneQuestion
                                                       : QStringLiteral("您确定要审核当前选中的单据吗！")))
            return;
        const DocWindowKind& kind = rowKind();
        const QString number = currentText(kind_.key), date = currentText(kind_.header.date).left(10);
        if (kind.pendingCheckGuard) {
            const QString refusal = kind.pendingCheckGuard(number, date);
            if (refusal.isEmpty())
                checkDj(kind, currentHeaderId());
            else
                MsgInfo(refusal);
        } else if (KindStocktakeAllows(kind, number, date)) {
            checkDj(kind, currentHeaderId());
        }
        reopenHeaders(0);
        setShspList();
        return;
    }
    if (!KindStocktakeAllows(kind_, currentText(kind_.key), currentText(kind_.header.date).left(10))) return;
    // A new confirmation for each check, freed when it closes.
    std::unique_ptr<FormBase> dialog(WindowInstance(kind_.checkClass));
    if (!dialog) return;
    SetActiveDocHost(&host_);
    ShowModalForm(dialog.get());
    // The dialog is destroyed before the lists are reread, not at the end of the method.
    dialog.reset();
    reopenHeaders(0);
    setShspList();
}

// Prints the list from the grid. Kinds with their own pendingColumns print those and return; the
// rest get a standard set built from the header's column names.
void PendingTab::btn_PrinClick() {
    if (!kind_.pendingListPrint) return;
    const DocHeaderMap& h = kind_.header;
    ListReport list;
    list.title = kind_.pendingListTitle.isEmpty() ? kind_.pendingTab : kind_.pendingListTitle;
    list.countRows = true;
    list.landscape = true;
    // A column 120 pixels wide on screen is given a width of 30 in the report.
    if (!kind_.pendingColumns.empty()) {
        // The kind's own list prints as it shows (columns about a quarter of their pixels wide).
        for (const DocListColumn& c : kind_.pendingColumns) list.columns.push_back({c.caption, c.field, c.width / 4.0});
        PreviewGridList(cxGrid2, list, window());
        return;
    }
    list.columns = {{QStringLiteral("单据号"), kind_.key, 32},
                    {QStringLiteral("开单日期"), h.date, 22},
                    {QStringLiteral("仓库名称"), QStringLiteral("ck_name"), 28}};
    // Position 2 puts the partner after number and date and before the warehouse.
    if (kind_.hasParty()) list.columns.insert(list.columns.begin() + 2, {kind_.party.caption, kind_.party.name, 45});
    // A kind without a paid column prints its due in any case; one with it prints due and paid
    // only if prices may be shown. chopped(1) drops the last character of the label.
    if (h.paid.isEmpty()) {
        list.columns.push_back({kind_.dueLabel.chopped(1), h.due, 26, 2, true});
    } else if (kind_.PricesShown()) {
        list.columns.push_back({kind_.dueLabel.chopped(1), h.due, 26, 2, true});
        list.columns.push_back({kind_.paidLabel.chopped(1), h.paid, 26, 2, true});
    }
    list.columns.push_back({QStringLiteral("经办人"), QStringLiteral("u_name"), 22});
    list.columns.push_back({QStringLiteral("操作员"), h.operatorName, 22});
    if (!h.external.isEmpty()) list.columns.push_back({QStringLiteral("原始单号"), h.external, 32});
    PreviewGridList(cxGrid2, list, window());
}

void PendingTab::btn_ExportClick() {
    cxGrid2->ExportToExcel();
}

// ---------------------------------------------------------------- lines

void PendingTab::btnAddClick() {
    if (!hasRows() || !btnAdd->isEnabled()) return;
    addLinesWith(kind_.pickerClass);
}

void PendingTab::btnZpClick() {
    if (!hasRows() || !btnZp->isEnabled()) return;
    addLinesWith(kind_.giftPickerClass);
}

// Chooses the editor for the current line: the gift editor only if the kind has one and the line's
// t_zp equals the kind's gift mark. HasField is asked first, since a kind's own lines query need
// not return that column.
QString PendingTab::lineEditorClass(db::Query& lines) const {
    if (!kind_.giftEditorClass.isEmpty() && lines.HasField(QStringLiteral("t_zp")) &&
        lines.FieldByName(QStringLiteral("t_zp")).AsString() == kind_.giftMark)
        return kind_.giftEditorClass;
    return kind_.editorClass;
}

// Shared by the goods and the gift button, which differ only in the picker class. The picker finds
// the document through the active host, and the lines are reread once it closes.
void PendingTab::addLinesWith(const QString& pickerClass) {
    FormBase* picker = WindowInstance(pickerClass);
    if (!picker) return;
    const qint64 id = currentHeaderId();
    SetActiveDocHost(&host_);
    // DocKind is a global the picker reads while it is open; it must be set back afterwards, or
    // later windows would work with the pending value.
    DocKind = kind_.pendingDocKind;
    ShowModalForm(picker);
    DocKind = kind_.docKind;
    // The picker may have moved or closed the header list. The row is restored before setShspList,
    // which loads the lines of whichever header is current.
    if (host_.PendingHeaders().Active()) host_.PendingHeaders().Locate(QStringLiteral("id"), id);
    setShspList();
}

// Opens the editor for the selected line. Header and line ids are taken before the dialog, because
// both queries may be reopened while it is shown.
void PendingTab::btnTab2ModiClick() {
    db::Query& lines = host_.PendingLines();
    if (!hasRows() || !lines.Active() || lines.IsEmpty() || !btnTab2Modi->isEnabled()) return;
    FormBase* editor = WindowInstance(lineEditorClass(lines));
    if (!editor) return;
    const qint64 headerId = currentHeaderId();
    const qint64 lineId = lines.FieldByName(QStringLiteral("id")).AsLargeInt();
    SetActiveDocHost(&host_);
    // The editor gets its mode, document kind and line key through these globals. All three are
    // reset after the lists are restored, so the next window does not inherit them.
    DialogMode = kind_.pendingDialogMode();
    DocKind = kind_.pendingDocKind;
    SelectedKey = lines.FieldByName(kind_.editorKeyColumn).AsString();
    ShowModalForm(editor);
    if (host_.PendingHeaders().Active()) host_.PendingHeaders().Locate(QStringLiteral("id"), headerId);
    reopenLines(lineId);
    DocKind = kind_.docKind;
    DialogMode.clear();
    SelectedKey.clear();
}

// Deletes the selected line. With two lines, the first delete leaves one and the header amounts
// are rewritten; the second leaves none and the header goes as well.
void PendingTab::btnDeleClick() {
    db::Query& lines = host_.PendingLines();
    if (!hasRows() || !lines.Active() || lines.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    const DocWindowKind& kind = rowKind();
    const qint64 headerId = currentHeaderId();
    const qint64 lineId = lines.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString number = currentText(kind_.key);
    const QString mode = currentText(kind_.header.settleMode);
    db::Database& d = Db();
    bool headerGone = false;
    {
        db::Transaction tx(d);
        // If the document was checked meanwhile nothing is deleted, and the lists are only read
        // again.
        if (stillPending(kind, headerId)) {
            d.exec(QStringLiteral("delete from %1 where id=?1").arg(kind.lineTable), {lineId});
            // Counted after the delete in the same transaction, so the line just removed is no
            // longer included.
            const bool linesLeft =
                d.scalar(
                     QStringLiteral("select count(*) from %1 where %2=?1").arg(kind.lineTable, kind_.key),
                     {number})
                    .toLongLong() > 0;
            if (linesLeft) {
                writePendingAmounts(kind, headerId, number, mode);
            } else {
                // The header goes with its last line, and with it what it held.
                d.exec(QStringLiteral("delete from %1 where id=?1").arg(kind.headerTable), {headerId});
                headerGone = true;
                // Another document may share the number; what is held under it is released only
                // when no header is left.
                if (d.scalar(QStringLiteral("select count(*) from %1 where %2=?1")
                                 .arg(kind.headerTable, kind_.key),
                             {number})
                        .toLongLong() == 0)
                    releaseDeleted(number);
            }
        }
        tx.commit();
    }
    // A deleted header cannot be found again, so 0 is passed for it; otherwise the same document
    // stays selected.
    reopenHeaders(headerGone ? 0 : headerId);
    setShspList();
}
