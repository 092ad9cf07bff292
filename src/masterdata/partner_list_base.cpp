/*
 * Builds the widgets that the list windows have in common and leaves the actual searching to the
 * derived class. The constructor stacks a button row, a search row and the grid from top to
 * bottom, then prepares an empty context menu. Derived constructors fill the row and the menu
 * through addButton and addMenuItem, whose callbacks run on a click.
 */
#include "masterdata/partner_list_base.h"

#include "common/ui/data_grid.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

MasterListForm::MasterListForm(const QString& name, const QString& caption, const QString& searchCaption,
                               const QString& note)
    : FormBase(name, caption) {
    auto* main = new QVBoxLayout(this);
    buttons_ = new QHBoxLayout;
    // This stretch has to stay the last item of the row: addButton places its buttons relative to
    // it.
    buttons_->addStretch();
    main->addLayout(buttons_);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(searchCaption, this));
    tkey_ = MakeEdit(this, QStringLiteral("tkey"), 64);
    SetNameFieldFilter(tkey_);
    search->addWidget(tkey_, 1);
    QAbstractButton* find = MakeButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    connect(find, &QAbstractButton::clicked, this, [this] { searchKeys(); });
    BindKey(Qt::Key_F2, find);
    search->addWidget(find);
    note_ = new QLabel(note, this);
    note_->setObjectName(QStringLiteral("lNote"));
    note_->setStyleSheet(QStringLiteral("color: red"));
    search->addWidget(note_);
    main->addLayout(search);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    main->addWidget(grid_, 1);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The custom policy leaves opening the menu to this handler, so beforePopup can set check
    // marks from the current row before the menu is drawn.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        beforePopup();
        popup_->popup(grid_->viewport()->mapToGlobal(pos));
    });
    resize(900, 560);
}

QAbstractButton* MasterListForm::addButton(const QString& name, const QString& caption,
                                           std::function<void()> action) {
    QAbstractButton* b = MakeButton(this, name, caption);
    connect(b, &QAbstractButton::clicked, this, [action] { action(); });
    // The index count() - 1 is that of the trailing stretch, so buttons line up on the left in
    // call order. With the stretch alone count is 1 and the first button goes to index 0, the
    // second to index 1.
    buttons_->insertWidget(buttons_->count() - 1, b);
    return b;
}

QAction* MasterListForm::addMenuItem(const QString& name, const QString& text, std::function<void()> action,
                                     bool checkable) {
    QAction* a = popup_->addAction(text);
    a->setObjectName(name);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [action] { action(); });
    return a;
}
