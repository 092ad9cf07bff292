// The document window's keys, routed to the tab and panel on show, and its closing: the
// question about unsaved lines and what the window lets go of.
#include "documents/document_form.h"

#include "documents/pending_tab.h"

#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/posted_lines.h"
#include "common/ui/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// ------------------------------------------------------------------ keys and closing

template <class Panel, class Entry>
void DocumentForm::routeKey(int key, Panel onPanel, Entry onEntry) {
    if (cxPage->currentWidget() == cxTab2 && pendingTab_->handleKey(key)) return;
    if (cxTab3 && kind_->queryTabKey && cxPage->currentWidget() == cxTab3 && kind_->queryTabKey(cxTab3, key))
        return;
    if (RzPanelGhs->isVisible())
        onPanel();
    else
        onEntry();
}

void DocumentForm::onEntryTab(void (DocumentForm::*command)()) {
    if (cxPage->currentWidget() == cxTab1) (this->*command)();
}

void DocumentForm::KeyF5() {
    routeKey(
        Qt::Key_F5, [this] { btnGhsOKClick(); }, [this] { onEntryTab(&DocumentForm::btnOKClick); });
}

void DocumentForm::KeyF2() {
    // On the checked documents' query F2 searches.
    if (cxTab3 && cxPage->currentWidget() == cxTab3) {
        if (auto* search = cxTab3->findChild<QPushButton*>(QStringLiteral("btnSearch"))) search->click();
        return;
    }
    routeKey(
        Qt::Key_F2, [this] { tkey->setFocus(); }, [this] { onEntryTab(&DocumentForm::btnAddOldClick); });
}

void DocumentForm::KeyF9() {
    routeKey(
        Qt::Key_F9, [this] { btnGhsModiClick(); }, [this] { onEntryTab(&DocumentForm::btnAddNewClick); });
}

void DocumentForm::KeyEsc() {
    routeKey(
        Qt::Key_Escape, [this] { showPartnerPanel(false); }, [this] { close(); });
}

bool DocumentForm::FormCloseQuery() {
    if (Q_Lines.IsEmpty() || closingSave_) return true;
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            // A refused save closes the window all the same; the lines stay for next time.
            closingSave_ = true;
            {
                const bool saved = saveDocument();
                closingSave_ = false;
                // A refused save keeps the partner-less documents open, their lines on show.
                if (!saved && (!kind_->hasParty() || kind_->refusedSaveKeepsOpen)) {
                    CloseConfirmed = false;
                    return false;
                }
            }
            return true;
        case AskResult::No: {
            // An import left unsaved closes no order when another document is saved later.
            ImportedOrderDjh.clear();
            // Lines that a posting under the number took in are that document's, whoever entered them.
            db::Transaction tx(Db());
            DeleteUnpostedLines(kind_->lineTable, kind_->key, jsn->text(), CurOperatorName);
            ReleaseUnusedEntryNumber(*kind_, jsn->text());
            tx.commit();
            return true;
        }
        case AskResult::Cancel:
            CloseConfirmed = false;
            return false;
    }
    return true;
}

void DocumentForm::FormClose() {
    try {
        if (F_DataModule && Db().isOpen()) ReleaseUnusedEntryNumber(*kind_, jsn->text());
    } catch (const db::DbError&) {
        // The hold lapses with the program.
    }
    if (kind_->party.listQuery) kind_->party.listQuery().Close();
    Q_Lines.Close();
    F_DataModule->Q_GoodsPrin.Close();
    PendingHeaders().Close();
    PendingLines().Close();
    if (!contract_.isEmpty()) {
        db::Transaction tx(Db());
        DeleteContract(contract_);
        tx.commit();
        contract_.clear();
        LHtMsg->clear();
    }
    if (ActiveDocHost() == this) SetActiveDocHost(nullptr);
}
