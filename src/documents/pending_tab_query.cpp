// The pending tab's query: the pending documents by partner and key, the lines of the
// selected one, and the partner panel that chooses the partner to query by.
#include "documents/pending_tab.h"
#include "common/ui/form_fields.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

// ---------------------------------------------------------------- query

void PendingTab::btnSearch2Click() {
    // A kind with its own pendingSql gets only the search key: the partner box and the sort order
    // have no part in that query.
    if (kind_.pendingSql) {
        searching_ = true;
        OpenQuery(host_.PendingHeaders(), kind_.pendingSql(SafeSqlText(tchkKey->text().trimmed())));
        searching_ = false;
        setShspList();
        // A hidden tab is refreshed without asking for the keyboard focus.
        if (isVisible()) cxGrid2->setFocus();
        return;
    }
    const DocHeaderMap& h = kind_.header;
    const DocParty& p = kind_.party;
    QString s = SafeSqlText(tGhsName->text().trimmed());
    // These two captions stand in the box for a choice of partners, not for a name, so they must
    // not become a name filter.
    if (s == allPartiesText() || s == currentPartiesText()) s.clear();
    const QString k = SafeSqlText(tchkKey->text().trimmed());
    // Builds the expression for the open amount. With due 100, paid 60 and a header discount of 5
    // it gives 35; without a discount column 40, and without a paid column a plain 0.
    const QString discount = h.discount.isEmpty() ? QString() : QStringLiteral("-a.") + h.discount;
    const QString owed =
        h.paid.isEmpty() ? QStringLiteral("0") : QStringLiteral("a.%1-a.%2%3").arg(h.due, h.paid, discount);
    // Partner, warehouse and handler are joined by equality, so a document for which one of them
    // has no matching row does not appear in the list.
    QString sql =
        QStringLiteral(
            "select a.*,%1 as wfje,b.%2,c.ck_name,d.u_name from %3 a,%4 b,jxc_ckxx c,jxc_user d "
            "where a.%5=b.%6 and a.%7=c.ck_sn and a.%8=d.u_sn and a.%9=0 ")
            .arg(owed, p.name, kind_.headerTable, p.table, h.party, p.code, h.warehouse, h.handler, kind_.status);
    for (const QString& flag : h.zeroed) sql += QStringLiteral(" and a.%1=0").arg(flag);
    if (KindWarehouseBound(kind_)) sql += QStringLiteral(" and c.ck_asn like %1 ").arg(SqlQuoteContains(CurOperatorSn));
    if (!s.isEmpty())
        sql += QStringLiteral("and (b.%1 like %4 or b.%2 like %4 or b.%3 like %4)")
                   .arg(p.name, p.pinyin, p.code, SqlQuoteContains(s));
    if (!k.isEmpty()) {
        QString keys =
            QStringLiteral("a.%1 like %2 or c.ck_name like %2 or c.ck_sn like %2").arg(kind_.key, SqlQuoteContains(k));
        if (!h.note.isEmpty()) keys += QStringLiteral(" or a.%1 like %2").arg(h.note, SqlQuoteContains(k));
        // The brackets keep the "or" terms together; without them a match on the warehouse name
        // would bypass the pending status and the joins.
        sql += QStringLiteral(" and (%1)").arg(keys);
    }
    // The id comes last to give documents with the same date and number a fixed order from one
    // search to the next.
    if (comSort->currentIndex() == 1)
        sql += QStringLiteral(" order by a.%1 desc,a.%2 desc,a.id desc").arg(h.date, kind_.key);
    else
        sql += QStringLiteral(" order by a.%1,a.%2,a.id").arg(h.date, kind_.key);
    searching_ = true;
    OpenQuery(host_.PendingHeaders(), sql);
    searching_ = false;
    setShspList();
    if (isVisible()) cxGrid2->setFocus();
}

// Runs the last statement again, so text typed since the last search has no effect. The lines are
// not reread, so callers follow with setShspList. If the list was never opened, a full search runs
// instead and keepId is not used.
void PendingTab::reopenHeaders(qint64 keepId) {
    db::Query& q = host_.PendingHeaders();
    if (!q.Active()) return btnSearch2Click();
    searching_ = true;
    q.Open(q.Sql());
    if (keepId > 0) q.Locate(QStringLiteral("id"), keepId);
    searching_ = false;
}

// Loads the lines of the current header and sets the label and line buttons to match. Without a
// header the old lines are closed, so they cannot be taken for another document's.
void PendingTab::setShspList() {
    db::Query& lines = host_.PendingLines();
    if (!hasRows()) {
        lines.Close();
        ghsname->clear();
        applyLineButtons(false);
        return;
    }
    const QString number = currentText(kind_.key);
    if (kind_.pendingLabelWithNumber)
        ghsname->setText(currentText(kind_.party.name) + QLatin1Char(' ') + number);
    if (kind_.pendingLinesSql) {
        if (!kind_.pendingLabelWithNumber) ghsname->setText(number);
        OpenQuery(lines, kind_.pendingLinesSql(number));
        applyLineButtons(true);
        return;
    }
    if (!kind_.pendingLabelWithNumber) ghsname->setText(currentText(kind_.party.name));
    // The unit price after discount: price 20 with discount 0.9 shows 18. Kinds without a price
    // column show 0.
    const QString discounted = kind_.line.price.isEmpty()
                                   ? QStringLiteral("0")
                                   : QStringLiteral("a.%1*a.%2").arg(kind_.line.price, kind_.line.discount);
    // The gift mark is appended to the goods name. coalesce is needed because joining a null to a
    // text makes the whole name null.
    const QString name = kind_.giftMark.isEmpty() ? QStringLiteral("b.g_name")
                                                  : QStringLiteral("b.g_name||coalesce(a.t_zp,'') as g_name");
    OpenQuery(lines,
              QStringLiteral("select a.*,%1 as dj,%5,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                             "b.g_bz from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.%3=%4 order by a.id ")
                  .arg(discounted, kind_.lineTable, kind_.key, SqlQuote(number), name));
    applyLineButtons(true);
}

// The header must already be on the right row, since setShspList goes by it. That call may also
// close the lines, hence the Active test.
void PendingTab::reopenLines(qint64 keepLineId) {
    setShspList();
    if (keepLineId > 0 && host_.PendingLines().Active())
        host_.PendingLines().Locate(QStringLiteral("id"), keepLineId);
}

// ---------------------------------------------------------------- partner panel

void PendingTab::placePartnerPanel() {
    // The point is the lower left corner of the partner box. For a box at 40 with height 24, the
    // panel is placed at 64 and 40 is passed as the box's top edge.
    const QPoint at = tGhsName->mapTo(this, QPoint(0, tGhsName->height()));
    PlaceFloatingPanel(RzPanel_Ghs2, at, QSize(640, 320), at.y() - tGhsName->height());
}

void PendingTab::showPartnerPanel(bool show) {
    if (!show) {
        RzPanel_Ghs2->hide();
        return;
    }
    // The partner list is read when the panel is first needed and kept while it stays open.
    if (kind_.party.listQuery && !kind_.party.listQuery().Active() && kind_.party.openList)
        kind_.party.openList();
    placePartnerPanel();
    RzPanel_Ghs2->show();
    RzPanel_Ghs2->raise();
}

void PendingTab::ghsFilter(const QString& text) {
    const DocParty& p = kind_.party;
    QString t = text.trimmed();
    // The captions for all partners would match no row as a filter, so they count as empty.
    if (t == allPartiesText() || t == currentPartiesText()) t.clear();
    ghsGrid2->SetQuickFilter(t, {p.name, p.pinyin, p.code, p.phone, p.address});
    // F5 takes the first supplier found when the operator has not moved in the list.
    if (ghsGrid2->CurrentRow() < 0 && ghsGrid2->RowCount() > 0)
        ghsGrid2->SetCurrentRow(ghsGrid2->Rows().front());
}

void PendingTab::tGhsNameChange() {
    chkGhsAll->setChecked(false);
    showPartnerPanel(true);
    ghsFilter(tGhsName->text());
}

void PendingTab::btnSearchGhsClick() {
    chkGhsAll->setChecked(false);
    ghsFilter(QString());
    showPartnerPanel(true);
}

void PendingTab::btnGhsOK2Click() {
    const QString name = ghsGrid2->CurrentText(kind_.party.name);
    // Without a selected row the box keeps what was typed, and the search runs with that text.
    if (ghsGrid2->CurrentRow() >= 0) tGhsName->setText(name);
    showPartnerPanel(false);
    btnSearch2Click();
}

void PendingTab::chkGhsAllClick() {
    // Only ticking acts. Clearing the box, as typing a partner does, must not start a search.
    if (!chkGhsAll->isChecked()) return;
    tGhsName->setText(allPartiesText());
    showPartnerPanel(false);
    btnSearch2Click();
}

void PendingTab::btnGhsExit2Click() {
    showPartnerPanel(false);
}
