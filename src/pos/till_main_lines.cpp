/*
 * Keeps the till's grid in step with the sale lines in the database. Edits go through the sale
 * functions that take sale_, then openGridViewData reads the lines back and updateBottomHjje
 * refreshes the total, so the grid is a view and not the place where a line is changed. A code
 * either adds a line at once or opens the picker, whose chosen record becomes the line. Lines are
 * followed by database id, because row numbers shift when lines are added or deleted. Focus
 * matters too: the event filter hides the picker and the panel when the code field gains focus.
 */
#include "pos/till_main_form.h"
#include "pos/till_qty_text.h"

#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/sys/program_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

// The sale's lines on the till: the grid and its columns, the goods lookup and picker, the
// quantity and price panel, gifts, deletes and the goods picture.

namespace {

// A name too long for its column is cut, never the gift marker after it.
QString shownName(const QTableWidget* g, const QString& name, const QString& marker) {
    // Without a marker the whole name is returned and the grid does its own cutting. Otherwise
    // room is measured in pixels: a 200 px column with a margin of 3 leaves 200 - 6 - 8 = 186, so
    // with a 30 px marker the base name is elided to 156.
    if (marker.isEmpty() || !name.endsWith(marker)) return name;
    const QFontMetrics m(g->font());
    const int room =
        g->columnWidth(1) - 2 * g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) - 8;
    if (m.horizontalAdvance(name) <= room) return name;
    const QString base = name.left(name.size() - marker.size());
    return m.elidedText(base, Qt::ElideRight, std::max(0, room - m.horizontalAdvance(marker))) + marker;
}

// The table owns the new item and deletes the one it replaces, along with that item's tooltip and
// data. Anything attached to a cell must therefore be set after this call.
void setCell(QTableWidget* g, int row, int col, const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, col, item);
}

}  // namespace

void TF_PosMainForm::openGridViewData(const QString& number) {
    // Read before the rows are refilled, since the id is stored in the cells about to be replaced.
    const qint64 current = CurrentLineId();
    Q_Posxs.Close();
    // The inner join leaves out a line whose goods record is gone, and the footer's sums then lack
    // it too. ifnull is needed because joining a null marker to the name would make the whole name
    // null.
    Q_Posxs.Open(QStringLiteral("select a.*,(b.g_name||ifnull(a.t_zp,'')) as g_name,b.gg_name,b.g_jj,b.g_sj,"
                                "b.g_sccs from jxc_lsxssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 and "
                                "a.a_name=%2 order by a.id")
                     .arg(db::SqlQuote(number), db::SqlQuote(CurOperatorName)));
    cxGrid->setRowCount(Q_Posxs.RecordCount());
    double qty = 0, amount = 0;
    int row = 0;
    for (Q_Posxs.First(); !Q_Posxs.Eof(); Q_Posxs.Next(), ++row) {
        auto f = [this](const char* c) { return Q_Posxs.FieldByName(QString::fromLatin1(c)); };
        setCell(cxGrid, row, 0, f("g_sn").AsString(), false);
        setCell(cxGrid, row, 1, shownName(cxGrid, f("g_name").AsString(), f("t_zp").AsString()), false);
        cxGrid->item(row, 1)->setToolTip(f("g_name").AsString());
        // The marker is kept here and the full name in the tooltip, so fitColumns can rebuild the
        // shown text after a width change.
        cxGrid->item(row, 1)->setData(Qt::UserRole, f("t_zp").AsString());
        setCell(cxGrid, row, 2, f("dw_name").AsString(), false);
        setCell(cxGrid, row, 3, f("gg_name").AsString(), false);
        setCell(cxGrid, row, 4, FormatAmount(f("ls_dj").AsFloat()), true);
        setCell(cxGrid, row, 5, f("ls_dzl").AsString(), true);
        setCell(cxGrid, row, 6, FormatAmount(f("ls_dhdj").AsFloat()), true);
        setCell(cxGrid, row, 7, TillQtyText(f("ls_sl").AsFloat(), sale_.settings.qtyDecimals), true);
        setCell(cxGrid, row, 8, FormatAmount(f("ls_zje").AsFloat()), true);
        setCell(cxGrid, row, 9, f("t_scrq").AsString(), false);
        // The hidden id that CurrentLineId and SelectLine work with; it sits on column 0 only.
        cxGrid->item(row, 0)->setData(Qt::UserRole, f("id").AsLargeInt());
        qty += f("ls_sl").AsFloat();
        amount += f("ls_zje").AsFloat();
    }
    fitColumns();
    lblFooter->setText(QStringLiteral("记录数：%1    数量：%2    金额：%3")
                           .arg(Q_Posxs.RecordCount())
                           .arg(TillQtyText(qty, sale_.settings.qtyDecimals), FormatAmount(amount)));
    // Selects the same line again, wherever it now stands. If it was deleted, SelectLine finds no
    // match and changes nothing.
    if (current) SelectLine(current);
}

// Gives 0 when no row is current or the row has no item yet; callers take 0 as "no line" and stop.
qint64 TF_PosMainForm::CurrentLineId() const {
    const int row = cxGrid->currentRow();
    if (row < 0 || row >= cxGrid->rowCount() || !cxGrid->item(row, 0)) return 0;
    return cxGrid->item(row, 0)->data(Qt::UserRole).toLongLong();
}

void TF_PosMainForm::SelectLine(qint64 id) {
    for (int r = 0; r < cxGrid->rowCount(); ++r)
        if (cxGrid->item(r, 0) && cxGrid->item(r, 0)->data(Qt::UserRole).toLongLong() == id) {
            cxGrid->setCurrentCell(r, 0);
            return;
        }
}

bool TF_PosMainForm::hasLines() const {
    return cxGrid->rowCount() > 0;
}

// The sale's columns take the widest value they show in the grid's own (large) font, at
// least that of a barcode, an amount, a date; the name takes what the window leaves beyond
// them (six characters at least), so no amount or date is ever cut.
void TF_PosMainForm::fitColumns() {
    // Setting widths can resize the viewport, for instance when a scroll bar appears, and the
    // event filter answers that resize by calling this method again. The flag stops the recursion.
    if (fitting_) return;
    fitting_ = true;
    QTableWidget* g = cxGrid;
    // A stretched last section would take the room meant for the name column.
    g->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics m(g->font());
    const QString amount = QStringLiteral("￥99,999.99");
    // One sample per column, in column order; a new or moved column needs its entry here at the
    // same index.
    const QString widest[] = {QStringLiteral("6901234567892"),
                              QString(6, QChar(0x4E2D)),
                              QString(2, QChar(0x4E2D)),
                              QString(4, QChar(0x4E2D)),
                              amount,
                              QStringLiteral("0.000"),
                              amount,
                              QStringLiteral("9,999.00"),
                              amount,
                              QStringLiteral("2024-01-10")};
    int name = 0, others = 0;
    for (int c = 0; c < int(std::size(widest)) && c < g->columnCount(); ++c) {
        int text = m.horizontalAdvance(widest[c]);
        // The name column is measured by its sample alone: a long name must not widen it, and its
        // cell text may already be cut.
        if (c != 1)
            for (int r = 0; r < g->rowCount(); ++r)
                if (const QTableWidgetItem* it = g->item(r, c))
                    text = std::max(text, m.horizontalAdvance(it->text()));
        const int w = std::max(text + 16, g->horizontalHeader()->sectionSizeHint(c));
        if (c == 1) {
            name = w;
            continue;
        }
        g->setColumnWidth(c, w);
        if (!g->isColumnHidden(c)) others += w;
    }
    // With a viewport of 1000 and 760 used by the other visible columns, the name gets 240. If
    // they use 950 and its minimum is 160, it keeps 160 and the grid becomes wider than the
    // viewport.
    g->setColumnWidth(1, std::max(name, g->viewport()->width() - others));
    // Must follow the width change, as shownName reads the column's current width. It starts from
    // the tooltip's full name, so a name cut earlier grows back when there is room.
    for (int r = 0; r < g->rowCount(); ++r)
        if (QTableWidgetItem* it = g->item(r, 1))
            it->setText(shownName(g, it->toolTip(), it->data(Qt::UserRole).toString()));
    fitting_ = false;
}

void TF_PosMainForm::setFilterGoods(const QString& key) {
    tbh->clear();
    QApplication::processEvents();
    // The lookup works on sale_, so the chosen warehouse has to be copied in first. A later pick
    // in selectGoods uses this same value.
    sale_.warehouse = comCk->CurrentCode();
    const LookupResult r = TillLookup(sale_, key, Q_PosGoods);
    if (r == LookupResult::Added) {
        gldjh->setText(sale_.number);
        openGridViewData(sale_.number);
        // The query sorts by id, so the last row is the line with the highest id.
        cxGrid->setCurrentCell(cxGrid->rowCount() - 1, 0);
        RzPanel_Goods->hide();
        updateBottomHjje();
        tbh->setFocus();
    } else if (r == LookupResult::Picker) {
        fillPicker();
        RzPanel_Goods->setGeometry(cxGrid->geometry().adjusted(20, 20, -20, -20));
        RzPanel_Goods->show();
        RzPanel_Goods->raise();
        // Enter in this grid is caught by the event filter and leads to selectGoods, which takes
        // the current row; hence a row is made current before the focus moves.
        gridGoods->setCurrentCell(0, 0);
        gridGoods->setFocus();
    }
}

void TF_PosMainForm::fillPicker() {
    gridGoods->setRowCount(Q_PosGoods.RecordCount());
    int row = 0;
    for (Q_PosGoods.First(); !Q_PosGoods.Eof(); Q_PosGoods.Next(), ++row) {
        auto f = [this](const char* c) { return Q_PosGoods.FieldByName(QString::fromLatin1(c)); };
        setCell(gridGoods, row, 0, f("g_sn").AsString(), false);
        setCell(gridGoods, row, 1, f("g_name").AsString(), false);
        setCell(gridGoods, row, 2, f("dwname").AsString(), false);
        setCell(gridGoods, row, 3, f("gg_name").AsString(), false);
        setCell(gridGoods, row, 4, f("g_sccs").AsString(), false);
        setCell(gridGoods, row, 5, FormatAmount(f("g_sj").AsFloat()), true);
        setCell(gridGoods, row, 6, f("g_tjsp").AsBoolean() ? QStringLiteral("是") : QString(), false);
        setCell(gridGoods, row, 7, f("t_scrq").AsString(), false);
        setCell(gridGoods, row, 8, FormatQty(f("t_sl").AsFloat()), true);
    }
    Q_PosGoods.First();
}

void TF_PosMainForm::selectGoods() {
    const int row = gridGoods->currentRow();
    if (row < 0 || Q_PosGoods.IsEmpty()) return;
    // Rows were filled in record order from the first, and records count from 1: row 4 is record
    // 5. Sorting the picker's grid on its own would break this match.
    Q_PosGoods.SetRecNo(row + 1);
    const qint64 id = AddPickedLine(sale_, Q_PosGoods);
    gldjh->setText(sale_.number);
    openGridViewData(sale_.number);
    RzPanel_Goods->hide();
    updateBottomHjje();
    SelectLine(id);
    tbh->setFocus();
}

void TF_PosMainForm::updateBottomHjje() {
    const QString total = TillTotal(sale_);
    hjje->setText(total.isEmpty() ? QStringLiteral("0") : total);
    const bool lines = TillLineCount(sale_) > 0;
    pos_Status->setText(lines ? QStringLiteral("销售状态") : QStringLiteral("待销售状态"));
    // The warehouse is locked while the sale has lines, because each lookup copies the box into
    // sale_ and a change halfway would mix warehouses in one sale.
    comCk->setEnabled(!lines);
    setMoneyValue(total.isEmpty() ? QStringLiteral("0.00") : total);
}

// Changes the total label alone; the status, the warehouse box and setMoneyValue are left to
// updateBottomHjje.
void TF_PosMainForm::updateBottomJe() {
    hjje->setText(TillQuickTotal(sale_));
}

void TF_PosMainForm::posYxsp(int mode) {
    const qint64 id = CurrentLineId();
    if (!id) return;
    panelMode_ = mode;
    // Saving uses this id and not the grid's current row, so the edit reaches the line the panel
    // was opened for.
    panelLine_ = id;
    Q_Posxs.Locate(QStringLiteral("id"), id);
    QWidget* anchor = findChild<QLabel*>(QStringLiteral("lblCk"));
    const QPoint at = anchor->mapTo(this, QPoint(0, 0));
    lblSpmc->setText(Q_Posxs.FieldByName(QStringLiteral("g_name")).AsString());
    spyj->SetValue(Q_Posxs.FieldByName(QStringLiteral("ls_dj")).AsFloat());
    ysl->setText(Q_Posxs.FieldByName(QStringLiteral("ls_sl")).AsString());
    xsl->SetValue(Q_Posxs.FieldByName(QStringLiteral("ls_sl")).AsFloat());
    chkDj->setChecked(false);
    spyj->setEnabled(mayChangePrice());
    chkDj->setEnabled(mayChangePrice());
    // Sized for the name it shows, and kept inside the window.
    RzPanel_Spsl->adjustSize();
    // Uses the width adjustSize has just set. In a window 1000 wide, a panel of 400 anchored at
    // 700 moves to 600; one wider than the window starts at 0. The top is capped at 600.
    RzPanel_Spsl->move(std::max(0, std::min(at.x(), width() - RzPanel_Spsl->width())),
                       std::min(at.y() + cxGrid->verticalHeader()->defaultSectionSize() + 60, 600));
    // Has to be visible before the method returns: FormKeyDown then calls focusCode, which would
    // move the focus to the code field if the panel were still hidden.
    RzPanel_Spsl->show();
    RzPanel_Spsl->raise();
    NumberEdit* focus = mode == 1 ? xsl : spyj;
    focus->setFocus();
    focus->selectAll();
    updateBottomJe();
}

void TF_PosMainForm::btnSaveClick() {
    if (!!RzPanel_Spsl->isHidden()) return;
    const QString refusal =
        SaveLinePanel(sale_, panelLine_, spyj->Value(), xsl->Value(), chkDj->isEnabled() && chkDj->isChecked());
    // On a refusal the panel stays open with the typed values, and neither the grid nor the total
    // is refreshed.
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    openGridViewData(sale_.number);
    updateBottomHjje();
    RzPanel_Spsl->hide();
    SelectLine(panelLine_);
    tbh->setFocus();
}

void TF_PosMainForm::btnExitClick() {
    RzPanel_Spsl->hide();
    // Opening the panel replaced the total label through updateBottomJe; this puts the full total
    // back.
    updateBottomHjje();
    tbh->setFocus();
}

void TF_PosMainForm::setZp() {
    const qint64 id = CurrentLineId();
    if (!id) return;
    SetGiftLine(sale_, id);
    openGridViewData(sale_.number);
    updateBottomHjje();
    SelectLine(id);
}

void TF_PosMainForm::delCurrRec() {
    const qint64 id = CurrentLineId();
    if (!id) return;
    DeleteTillLine(sale_, id);
    openGridViewData(sale_.number);
    // The deleted id cannot be selected again, so the last remaining line becomes current:
    // deleting the first of three leaves row 1 current.
    if (cxGrid->rowCount() > 0) cxGrid->setCurrentCell(cxGrid->rowCount() - 1, 0);
    updateBottomHjje();
}

void TF_PosMainForm::delAllRec() {
    if (!MsgAsk(QStringLiteral("您确定要删除所有信息吗！"))) return;
    DeleteAllTillLines(sale_);
    // The number is read again from sale_ after the delete, so label and grid both follow whatever
    // the sale now holds.
    gldjh->setText(sale_.number);
    openGridViewData(sale_.number);
    updateBottomHjje();
}

void TF_PosMainForm::showPicture() {
    // Works as a toggle: the same key that shows the picture hides it on the next press.
    if (!imgGoods->isHidden()) {
        imgGoods->hide();
        return;
    }
    // Drops the previous pixmap, so goods without a picture file do not show the last one.
    imgGoods->clear();
    const QString file = sys::ProgramPath(QStringLiteral("picture/") +
                                          Q_Posxs.FieldByName(QStringLiteral("g_sn")).AsString() +
                                          QStringLiteral(".jpg"));
    if (Q_Posxs.Locate(QStringLiteral("id"), CurrentLineId()) && QFile::exists(file))
        imgGoods->setPixmap(QPixmap(file));
    // Placed from the window's present size at each showing: 1280 by 800 gives 1040, 450.
    imgGoods->move(width() - 240, height() - 350);
    imgGoods->show();
    imgGoods->raise();
}
