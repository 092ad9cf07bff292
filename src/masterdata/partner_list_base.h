#pragma once

#include "common/ui/form_base.h"

#include <functional>

class DataGrid;
class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;

// The frame of the master-data list windows (suppliers, customers, staff, warehouses):
// a row of buttons, the quick-search box with its "查询(F2)" button and note, the grid
// and its right-button menu.
class MasterListForm : public FormBase {
    Q_OBJECT
public:
    MasterListForm(const QString& name, const QString& caption, const QString& searchCaption,
                   const QString& note = {});

    DataGrid* grid() const { return grid_; }
    QLineEdit* searchBox() const { return tkey_; }
    QMenu* popupMenu() const { return popup_; }

    // The quick search of the box (F2, "查询(F2)").
    virtual void searchKeys() = 0;

protected:
    QAbstractButton* addButton(const QString& name, const QString& caption, std::function<void()> action);
    QAction* addMenuItem(const QString& name, const QString& text, std::function<void()> action,
                         bool checkable = false);
    // Runs before the right-button menu opens (to set a check item from the row).
    virtual void beforePopup() {}

    DataGrid* grid_;
    QLineEdit* tkey_;
    QLabel* note_;
    QMenu* popup_;

private:
    QBoxLayout* buttons_;
};
