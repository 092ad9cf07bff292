// The save (F5): the entry checked, then the header written, the lines renumbered where
// another document holds the number, the orders and the contract linked, in one transaction;
// then the check or the print the settings ask for.
#include "documents/document_form.h"

#include "documents/column_values.h"
#include "documents/doc_check.h"
#include "documents/doc_print.h"
#include "documents/kind_parts.h"

#include "common/clock.h"
#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "posting/guards.h"
#include "posting/stock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

// ------------------------------------------------------------------ save

void DocumentForm::btnOKClick() {
    saveDocument();
}

bool DocumentForm::saveDocument() {
    if (Q_Lines.IsEmpty()) {
        MsgInfo(kind_->noLinesRefusal);
        return false;
    }
    if (kind_->hasParty() && (tghs->text().trimmed().isEmpty() || partyCode_.isEmpty())) {
        MsgInfo(QStringLiteral("请选择%1！").arg(kind_->party.caption));
        return false;
    }
    if (comUser->currentText().isEmpty() || comUser->currentIndex() < 0 ||
        comUser->findText(comUser->currentText(), Qt::MatchFixedString) < 0) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return false;
    }
    if (comCk->currentText().isEmpty() || comCk->currentIndex() < 0 ||
        comCk->findText(comCk->currentText(), Qt::MatchFixedString) < 0) {
        MsgInfo(kind_->warehouseRefusal);
        return false;
    }
    QString inWarehouse;
    if (comCk2) {
        if (comCk2->currentText().isEmpty() || comCk2->currentIndex() < 0) {
            MsgInfo(kind_->inWarehouseRefusal);
            return false;
        }
        if (comCk2->currentText() == comCk->currentText()) {
            MsgInfo(kind_->sameWarehouseRefusal);
            return false;
        }
        inWarehouse = GetComboCode(comCk2, comCk2->currentIndex());
    }
    const QString warehouse = GetComboCode(comCk, comCk->currentIndex());
    const QString handler = GetComboCode(comUser, comUser->currentIndex());
    const int chosenMode = kind_->fixedSettleMode >= 0   ? kind_->fixedSettleMode
                           : comJsfs->currentIndex() < 0 ? 0
                                                         : comJsfs->currentIndex();
    if (kind_->saveGuard) {
        if (!kind_->saveGuard(
                {jsn->text(), warehouse, partyCode_, chosenMode, tyfje->Value(), tsfje->Value()}))
            return false;
    } else if (kind_->takesStock && kind_->holdsStock &&
               !BatchStockAllows(jsn->text(), warehouse, kind_->prefix)) {
        return false;
    }
    const bool checkOnSave = !KindFlagOff(ParamShdj);
    if (!MsgAsk(checkOnSave ? kind_->askSaveChecked : kind_->askSavePending)) return false;
    btnOK->setEnabled(false);

    double paid = tsfje->Value();
    if (StrIsTrue(ParamZjews)) {
        paid = RoundHalfUp(paid, ParamJews.toInt());
        tsfje->SetValue(paid);
    }
    const double due = tyfje->Value();
    const int mode = chosenMode;
    const double sign = kind_->amountSign();
    const int lineCount = Q_Lines.RecordCount();
    const DocHeaderMap& h = kind_->header;

    QString number;
    qint64 headerId = 0;
    // A failure rolls the save back whole; the operator may save again.
    struct EnableAgain {
        QPushButton* button;
        bool done = false;
        ~EnableAgain() {
            if (!done) button->setEnabled(true);
        }
    } enableAgain{btnOK};
    // Thrown out of the save's transaction, so that the message waits without the write lock.
    struct Refused {
        QString text;
    };
    try {
        // A login lost to another workstation saves nothing under the operator.
        if (const QString lost = LostLoginRefusal(); !lost.isEmpty()) throw Refused{lost};
        db::Transaction tx(Db());
        number = jsn->text();
        // The operator's lines under a number he saved already, or that a check posted, belong
        // to that document: moving them would take them from it (and from its ledger rows).
        const QString held = EntryLinesHeldRefusal(*kind_, number);
        if (!held.isEmpty()) throw Refused{held};
        // The lines under a number another running program holds are that program's.
        if (DjhHeldElsewhere(kind_->lineTable, number))
            throw Refused{QStringLiteral("单号%1正由其他程序录入，不能保存！").arg(number)};
        const QString shown = number;
        // Another operator's lines or a saved header under the number: the document takes a
        // fresh one, so that no two pending documents share a number.
        const auto headerHolds = [this](const QString& n) {
            return !Db().scalar(QStringLiteral("select id from %1 where %2=?1 limit 1")
                                    .arg(kind_->headerTable, kind_->key),
                                {n})
                        .isNull();
        };
        const bool othersHold =
            !Db().scalar(QStringLiteral("select id from %1 where %2=?1 and a_name<>?2 limit 1")
                             .arg(kind_->lineTable, kind_->key),
                         {number, CurOperatorName})
                 .isNull();
        if (othersHold || IsDjhUsed(kind_->lineTable, kind_->key, number) || headerHolds(number)) {
            QString fresh = GetNewDjh(kind_->lineTable, kind_->key, kind_->prefix, DateText(dateCg->date()));
            const QString byHeader =
                GetNewDjh(kind_->headerTable, kind_->key, kind_->prefix, DateText(dateCg->date()));
            if (byHeader > fresh) fresh = byHeader;
            // The lines move whole or the save stops: a posting under the number keeps them.
            const int own = Db().scalar(QStringLiteral("select count(*) from %1 where %2=?1 and a_name=?2")
                                            .arg(kind_->lineTable, kind_->key),
                                        {number, CurOperatorName})
                                .toInt();
            if (MoveUnpostedLines(kind_->lineTable, kind_->key, number, fresh, CurOperatorName) != own)
                throw Refused{PostedLinesRefusal()};
            number = fresh;
        }
        ColumnValues row;
        row.add(kind_->key, number);
        row.add(h.party, partyCode_);
        row.add(h.warehouse, warehouse);
        row.add(kind_->inWarehouse, inWarehouse);
        row.add(h.date, entryDateText());
        // Settled by the amount paid and spread over the lines: the header owes what was paid.
        row.add(h.due, sign * (mode == 0 && ParamXsjgts == QLatin1String("0") ? paid : due));
        row.add(h.paid, sign * paid);
        row.add(h.handler, handler);
        row.add(h.note, kind_->hasParty() ? tnote->text().trimmed() : SafeNoteText(tnote->text().trimmed()));
        if (tsn2->isVisible() || !tsn2->text().trimmed().isEmpty()) row.add(h.external, tsn2->text().trimmed());
        row.add(h.operatorName, CurOperatorName);
        row.add(kind_->status, 0);
        row.add(kind_->checker, QString());
        row.add(kind_->checkDate, QString());
        row.add(h.discount, 0);
        row.add(h.invoiceNo, tfpno->text().trimmed());
        row.add(h.invoiceAmount, sign * tfpje->Value());
        row.add(h.freight, tyf->Value());
        row.add(h.packing, tbzf->Value());
        row.add(h.settleMode, mode);
        row.add(h.account, comYhzh->currentText());
        row.add(h.settledLater, 0);
        row.add(h.returned, 0);
        const bool direct = chkZj->isVisibleTo(this) && chkZj->isChecked();
        row.add(h.direct, direct ? 1 : 0);
        row.add(h.closed, 0);
        QString payer;
        if (tyf->Value() > 0 || tbzf->Value() > 0)
            payer = chkYf->isChecked() ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
        row.add(h.payer, payer);
        row.add(h.contract, contract_);
        for (const QString& flag : h.zeroed) row.add(flag, 0);
        Db().exec(row.insert(kind_->headerTable), row.vals);
        headerId = Db().lastInsertRowId();

        // Orders close by the lines actually saved: an abandoned import closes nothing.
        if (!kind_->ordersTable.isEmpty() && !kind_->line.orderLink.isEmpty())
            Db().exec(
                QStringLiteral("update %1 set %2=1 where %3 in (select distinct %4 from %5 where %6=?1 and "
                               "%4<>'' and %4 is not null)")
                    .arg(kind_->ordersTable, kind_->orderImportedColumn, kind_->ordersKey,
                         kind_->line.orderLink, kind_->lineTable, kind_->key),
                {number});
        if (!kind_->ordersLineTable.isEmpty() && !ImportedOrderDjh.isEmpty())
            Db().exec(QStringLiteral("update %1 set %2=1 where %3=?1 and exists (select 1 from %4 s,%5 o where "
                                     "s.%6=?2 and o.%3=?1 and s.%7=o.%8 and s.%7 is not null)")
                          .arg(kind_->ordersTable, kind_->orderImportedColumn, kind_->ordersKey, kind_->lineTable,
                               kind_->ordersLineTable, kind_->key, kind_->line.orderLineLink, kind_->ordersLineId),
                      {ImportedOrderDjh, number});
        if (direct && !kind_->line.received.isEmpty())
            Db().exec(QStringLiteral("update %1 set %2=%3 where %4=?1")
                          .arg(kind_->lineTable, kind_->line.received, kind_->line.qty, kind_->key),
                      {number});
        if (!contract_.isEmpty()) LinkContract(contract_, partyCode_, number);
        AfterHeaderAppended(number, headerId);
        if (mode == 0 && kind_->setDiscountLine && std::abs(due - paid) > 1e-9)
            kind_->setDiscountLine(number, paid, due);
        if (!checkOnSave)
            WriteLog(QStringLiteral("%1%2，共%3种商品").arg(kind_->savedLog, number).arg(lineCount));
        // Saved: the number is the document's now, no longer a provisional one of this run.
        ReleaseDjh(kind_->lineTable, shown);
        ReleaseDjh(kind_->lineTable, number);
        tx.commit();
        // Only once saved: a save that failed (a full disk, say) is repeated with them.
        ImportedOrderDjh.clear();
        contract_.clear();
        FormParam6.clear();
    } catch (const Refused& r) {
        MsgInfo(r.text);
        return false;
    }
    enableAgain.done = true;
    jsn->setText(number);

    if (checkOnSave && KindStocktakeAllows(*kind_, number, DateText(dateCg->date())))
        checkDj(*kind_, headerId);
    if (kind_->printsOnSave && StrIsTrue(ParamDjzddy)) {
        skipNext_ = QStringLiteral("1");
        PrintDocument(*kind_, number, QStringLiteral("2"));
        skipNext_ = QStringLiteral("0");
    }
    initTab();
    return true;
}

void DocumentForm::AfterHeaderAppended(const QString&, qint64) {}
