/*
 * Builds the shared parts of a till window that lists lines: a grid over a query, a row of buttons
 * and a quantity panel floating over the grid. The derived window supplies the click handlers and
 * openLines. The panel's life runs from openQtyPanel, which remembers the focus and the line's id,
 * to qtyPanelSaved, which loads the lines again and hides it; the Hide event then brings the focus
 * back through eventFilter.
 */
#include "pos/till_line_list_form.h"

#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/number_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QLineEdit* TillLineListForm::newCodeField(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(32);
    SetNameFieldFilter(e);
    return e;
}

DataGrid* TillLineListForm::addLineGrid(QVBoxLayout* root, db::Query* query) {
    // Every key of the window passes here first, whichever control has the focus.
    qApp->installEventFilter(this);
    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(query);
    root->addWidget(cxGrid, 1);
    return cxGrid;
}

QLabel* TillLineListForm::addLineButtons(QVBoxLayout* root, const QString& nameLabel, const QString& nameCaption,
                                         int decimals, const QString& saveCaption, const QString& exitCaption) {
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(F3)"));
    btnSl = NewButton(this, QStringLiteral("btnSl"), QStringLiteral("数量(F4)"));
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(root, {btnDel, btnSl, btnSave, btnExit});

    RzPanel_Sl = new QFrame(this);
    RzPanel_Sl->setObjectName(QStringLiteral("RzPanel_Sl"));
    RzPanel_Sl->setFrameShape(QFrame::Box);
    RzPanel_Sl->setAutoFillBackground(true);
    auto* pl = new QGridLayout(RzPanel_Sl);
    qtyPanelName_ = new QLabel(RzPanel_Sl);
    qtyPanelName_->setObjectName(nameLabel);
    lblYsl = new QLabel(RzPanel_Sl);
    lblYsl->setObjectName(QStringLiteral("lblYsl"));
    txsl = new NumberEdit(RzPanel_Sl);
    txsl->setObjectName(QStringLiteral("txsl"));
    txsl->SetDecimals(decimals);
    btnSaveSl = NewButton(RzPanel_Sl, QStringLiteral("btnSaveSl"), saveCaption);
    btnExitSl = NewButton(RzPanel_Sl, QStringLiteral("btnExitSl"), exitCaption);
    pl->addWidget(new QLabel(nameCaption, RzPanel_Sl), 0, 0);
    pl->addWidget(qtyPanelName_, 0, 1, 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("原  数  量："), RzPanel_Sl), 1, 0);
    pl->addWidget(lblYsl, 1, 1, 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("新  数  量："), RzPanel_Sl), 2, 0);
    pl->addWidget(txsl, 2, 1, 1, 2);
    pl->addWidget(btnSaveSl, 3, 1);
    pl->addWidget(btnExitSl, 3, 2);
    RzPanel_Sl->hide();
    // Catches the panel's Hide event whichever way it is closed, by btnExitSl or after saving, so
    // the focus returns in one place.
    RzPanel_Sl->installEventFilter(this);
    connect(btnExitSl, &QPushButton::clicked, RzPanel_Sl, &QWidget::hide);

    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnSl, &QPushButton::clicked, this, [this] { btnSlClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSaveSl, &QPushButton::clicked, this, [this] { btnSaveSlClick(); });
    connect(txsl, &QLineEdit::returnPressed, this, [this] { btnSaveSlClick(); });
    BindKey(Qt::Key_F5, btnSave);
    return qtyPanelName_;
}

void TillLineListForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_F3: return btnDelClick();
        case Qt::Key_F4: return btnSlClick();
        default: return FormBase::keyPressEvent(e);
    }
}

bool TillLineListForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == RzPanel_Sl && e->type() == QEvent::Hide) {
        // This object filters both the application and the panel, so the same Hide event can
        // arrive twice. beforePanel_ is emptied on the first pass, and focusBack ignores the null
        // on the second.
        focusBack(beforePanel_);
        beforePanel_ = nullptr;
        return FormBase::eventFilter(watched, e);
    }
    // While the panel is open the arrows stay with its controls. The null test covers keys that
    // arrive before addLineButtons has made the panel.
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType() || !RzPanel_Sl || !RzPanel_Sl->isHidden())
        return FormBase::eventFilter(watched, e);
    auto* w = static_cast<QWidget*>(watched);
    // Only where the key arrives, not again as it climbs to the window.
    if (w->window() != this || w != (focusWidget() ? focusWidget() : this)) return FormBase::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    // The grid and the combo boxes use Up and Down themselves, so these keys are left to them.
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || w == cxGrid || qobject_cast<QComboBox*>(w) ||
        cxGrid->RowCount() == 0)
        return FormBase::eventFilter(watched, e);
    // The step goes by place in this list, not by row number. With rows 2, 5, 7 and current row 5,
    // Up gives place 0 and so row 2; another Up would give -1 and is clamped to 0. When the
    // current row is not in the list, either key chooses the first one.
    const std::vector<int> rows = cxGrid->Rows();
    const auto at = std::find(rows.begin(), rows.end(), cxGrid->CurrentRow());
    int index = at == rows.end() ? 0 : int(at - rows.begin()) + (key == Qt::Key_Up ? -1 : 1);
    index = std::clamp(index, 0, int(rows.size()) - 1);
    cxGrid->SetCurrentRow(rows[index]);
    return true;
}

void TillLineListForm::focusBack(QWidget* w) {
    // The remembered control may have been hidden or disabled in the meantime. txsl is left out
    // because it sits in the panel that is closing.
    if (w && w->window() == this && w->isVisibleTo(this) && w->isEnabled() && w != txsl) w->setFocus();
}

void TillLineListForm::openQtyPanel(const QString& nameField, const QString& qtyField) {
    if (cxGrid->CurrentRow() < 0) return;
    // Recorded only while the panel is still hidden: when F4 is pressed again in an open panel,
    // the focus is inside the panel and the way back would be lost.
    if (RzPanel_Sl->isHidden()) beforePanel_ = focusWidget();
    panelLine_ = cxGrid->CurrentText(QStringLiteral("id")).toLongLong();
    const QString qty = cxGrid->CurrentText(qtyField);
    qtyPanelName_->setText(cxGrid->CurrentText(nameField));
    lblYsl->setText(qty);
    txsl->SetValue(qty.toDouble());
    // The panel is in no layout, so it is sized by hand once its texts are set. In a window of 900
    // by 600 a panel 300 wide lands at x 300, y 200.
    RzPanel_Sl->resize(RzPanel_Sl->sizeHint());
    RzPanel_Sl->move((width() - RzPanel_Sl->width()) / 2, height() / 3);
    RzPanel_Sl->show();
    RzPanel_Sl->raise();
    txsl->setFocus();
    txsl->selectAll();
}

bool TillLineListForm::qtyPanelOpen() const {
    // isHidden reflects the panel's own hide and show, whether or not the window is on screen. A
    // panelLine_ of 0 means no line, which is also what an id text that is not a number gives.
    return !RzPanel_Sl->isHidden() && panelLine_ != 0;
}

void TillLineListForm::qtyPanelSaved() {
    // Loading the lines can move the rows, so the line is found again by its id and not by its
    // row.
    openLines();
    cxGrid->Locate(QStringLiteral("id"), panelLine_);
    RzPanel_Sl->hide();
}
