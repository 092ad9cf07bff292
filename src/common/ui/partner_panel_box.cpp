/*
 * Lets the operator pick a customer or supplier from a grid that drops below a text field. Typing
 * or the button opens the panel over one of the data module's two partner queries, and TakeCurrent
 * copies the current row into the field, the kept code and the global for that kind of partner.
 * Taken then tells the owner. The flag suppliers_ selects the query, the column prefix and the
 * global, so these three must stay in step.
 */
#include "common/ui/partner_panel_box.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Only a pointer to the shared query is kept, so F_DataModule must exist before the box is built
// and stay alive while it is used.
PartnerPanelBox::PartnerPanelBox(bool suppliers, const QString& editName, QWidget* parent)
    : QWidget(parent),
      suppliers_(suppliers),
      list_(suppliers ? &F_DataModule->Q_Ghsxx : &F_DataModule->Q_Khxx) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(this);
    edit->setObjectName(editName);
    SetNameFieldFilter(edit);
    button = new QToolButton(this);
    button->setObjectName(editName + QStringLiteral("Btn"));
    button->setText(QStringLiteral("…"));
    row->addWidget(edit, 1);
    row->addWidget(button);
    lay->addLayout(row);
    panel = new QWidget(this);
    panel->setObjectName(editName + QStringLiteral("Panel"));
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    grid = new DataGrid(panel);
    grid->setObjectName(editName + QStringLiteral("Grid"));
    const QString p = suppliers ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    grid->AddColumn(p + QStringLiteral("sn"), QStringLiteral("编号"), 80);
    grid->AddColumn(p + QStringLiteral("name"), QStringLiteral("名称"), 160);
    grid->AddColumn(p + QStringLiteral("jm"), QStringLiteral("简码"), 70);
    grid->setMinimumHeight(140);
    pl->addWidget(grid);
    auto* b = new QHBoxLayout;
    btnOK = NewButton(panel, editName + QStringLiteral("OK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(panel, editName + QStringLiteral("Exit"), QStringLiteral("退出(Esc)"));
    b->addStretch(1);
    b->addWidget(btnOK);
    b->addWidget(btnExit);
    pl->addLayout(b);
    lay->addWidget(panel);
    panel->hide();
    // textEdited fires for the operator's typing but not for setText, so taking a partner or
    // calling SetText does not open the panel again.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        ShowPanel();
        filter();
    });
    // The button drops the filter first: it offers the whole list even when the field holds text.
    connect(button, &QToolButton::clicked, this, [this] {
        grid->ClearFilter();
        ShowPanel();
    });
    connect(grid, &DataGrid::doubleClicked, this, [this] { TakeCurrent(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { TakeCurrent(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { HidePanel(); });
    // While the panel has the focus, F5 takes the partner and Esc hides the panel. The keys
    // are claimed before the window's own F5 and Esc see them: a second shortcut of the same
    // key would leave both silent.
    for (QWidget* w : std::initializer_list<QWidget*>{grid, btnOK, btnExit}) w->installEventFilter(this);
}

// Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of firing a
// shortcut; the action runs only on that second event, so once per press. Keys with a modifier,
// such as Shift+F5, pass through.
bool PartnerPanelBox::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_F5 || k->key() == Qt::Key_Escape) && k->modifiers() == Qt::NoModifier) {
            e->accept();
            if (e->type() == QEvent::KeyPress) {
                if (k->key() == Qt::Key_F5)
                    TakeCurrent();
                else
                    HidePanel();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void PartnerPanelBox::Reset() {
    if (suppliers_)
        OpenGhsListByCk();
    else
        OpenKhListByCk();
    grid->SetQuery(list_);
    grid->ClearFilter();
    edit->clear();
    code_.clear();
    pickedName_.clear();
    panel->hide();
}

// Asks relative to the window, so the answer is right even while the window itself is not shown
// yet.
bool PartnerPanelBox::PanelShown() const {
    return panel->isVisibleTo(window());
}

void PartnerPanelBox::ShowPanel() {
    if (!list_->Active()) Reset();
    grid->SetQuery(list_);
    panel->show();
}

void PartnerPanelBox::HidePanel() {
    panel->hide();
}

void PartnerPanelBox::filter() {
    const QString t = edit->text().trimmed();
    const QString p = suppliers_ ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    if (t.isEmpty())
        grid->ClearFilter();
    else
        grid->SetQuickFilter(
            t, {p + QStringLiteral("name"), p + QStringLiteral("jm"), p + QStringLiteral("sn")});
}

bool PartnerPanelBox::TakeCurrent() {
    // An empty list or no current row leaves the field, the code and the global untouched, and
    // Taken is not emitted.
    if (grid->RowCount() == 0 || grid->CurrentRow() < 0) return false;
    const QString p = suppliers_ ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    pickedName_ = grid->CurrentText(p + QStringLiteral("name"));
    code_ = grid->CurrentText(p + QStringLiteral("sn"));
    edit->setText(pickedName_);
    (suppliers_ ? CurGhsSn : CurKhSn) = code_;
    panel->hide();
    // Emitted last, so a slot already finds the new code, name and global and the panel hidden.
    emit Taken();
    return true;
}

QString PartnerPanelBox::Text() const {
    return edit->text();
}

// Changes the visible text only: Code() and PickedName() keep the last partner taken until Reset
// or the next take.
void PartnerPanelBox::SetText(const QString& text) {
    edit->setText(text);
}
