// The document window's partner box and the panel that lists the partners to choose from,
// add or change.
#include "documents/document_form.h"
#include "common/ui/form_fields.h"

#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// ------------------------------------------------------------------ partner box and panel

void DocumentForm::showPartnerPanel(bool show) {
    if (show) {
        // The panel opens 2 pixels under the box, and the last argument is the height 2 pixels
        // above it. For a box at 100 that is 24 high, at.y() is 124, the panel goes to 126 and the
        // last argument is 98.
        const QPoint at = tghs->mapTo(cxTab1, QPoint(0, tghs->height()));
        PlaceFloatingPanel(RzPanelGhs, QPoint(at.x(), at.y() + 2), QSize(720, 340), at.y() - tghs->height() - 2);
        RzPanelGhs->raise();
    }
    RzPanelGhs->setVisible(show);
}

void DocumentForm::tghsKeyUp() {
    showPartnerPanel(true);
    ghsFilter(tghs->text().trimmed());
}

void DocumentForm::ghsFilter(const QString& text) {
    const DocParty& p = kind_->party;
    // The contact column is searched only for kinds that ask for it.
    if (p.filterByContact)
        ghsGrid->SetQuickFilter(text, {p.name, p.pinyin, p.code, p.phone, p.contact, p.address});
    else
        ghsGrid->SetQuickFilter(text, {p.name, p.pinyin, p.code, p.phone, p.address});
}

void DocumentForm::tkeyChange() {
    ghsFilter(tkey->text().trimmed());
}

void DocumentForm::btnSeleGhsClick() {
    hideAccountPanel();
    ghsGrid->ClearFilter();
    tkey->clear();
    showPartnerPanel(true);
    tkey->setFocus();
}

// Typing in the box only filters the list; the partner's code is set here, and saveDocument
// refuses a partner name without a code.
void DocumentForm::btnGhsOKClick() {
    const int row = ghsGrid->CurrentRow();
    if (row < 0) return;
    partyCode_ = ghsGrid->Text(row, kind_->party.code);
    *kind_->party.current = partyCode_;
    // The name is filled in silently, since a change signal could otherwise start handlers meant
    // for typing.
    tghs->blockSignals(true);
    tghs->setText(ghsGrid->Text(row, kind_->party.name));
    tghs->blockSignals(false);
    showPartnerPanel(false);
    if (handlersFollowParty()) fillHandlers();
}

// The setting is read through its pointer at each call, so a change takes effect at once; a kind
// without the pointer counts as no.
bool DocumentForm::handlersFollowParty() const {
    return kind_->handlerByParty && *kind_->handlerByParty == QLatin1String("1");
}

void DocumentForm::fillHandlers() {
    if (handlersFollowParty()) {
        FillSalesmanCombo(comUser, QStringLiteral("u_name"), QStringLiteral("u_sn"), QString());
    } else {
        // The first user is preselected, or -1 for an empty list, which saveDocument refuses as no
        // handler chosen.
        FillUserCombo(comUser, kind_->handlerFlag, QString());
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    }
}

void DocumentForm::btnGhsAddClick() {
    if (btnGhsAdd->isHidden()) return;
    // Set before the window is obtained and cleared once the modal form returns, so that the mode
    // does not reach windows opened later.
    RunMode = kind_->party.addRunMode;
    if (FormBase* f = WindowInstance(kind_->party.addWindow)) ShowModalForm(f);
    RunMode.clear();
    if (kind_->party.openList) kind_->party.openList();
}

void DocumentForm::btnGhsModiClick() {
    if (btnGhsModi->isHidden() || ghsGrid->CurrentRow() < 0) return;
    if (FormBase* f = WindowInstance(kind_->party.modifyWindow)) ShowModalForm(f);
    // The list is reopened however the window was closed, even if nothing was changed.
    if (kind_->party.openList) kind_->party.openList();
}

void DocumentForm::btnGhsExitClick() {
    showPartnerPanel(false);
}
