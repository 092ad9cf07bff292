#pragma once

#include <QString>

class DataGrid;
class QAction;
class QMenu;

// "1" after the operator confirmed the layout hint; cleared by saving, by loading
// and by each showing of the hint.
extern QString GridMsgConfirmed;

// The file of a list's layout: program folder + "Layout/" + name + ".ini".
QString GridLayoutPath(const QString& name);

// Shows the layout hint modally, then lets the operator size the columns.
void ShowGridMsg(DataGrid* grid);
// Stores the grid's column order, widths and visibility under the list's name.
void SaveGridLayout(const QString& name, DataGrid* grid);
// Restores the stored layout when there is one; otherwise the grid stays as designed.
void LoadGridLayout(const QString& name, DataGrid* grid);

// The pop-up menu item of the list windows: "定义列表布局(&B)" until the hint is
// confirmed, then "保存当前列表布局(&B)"; choosing it shows the hint or saves.
QAction* AddGridLayoutAction(QMenu* menu, const QString& name, DataGrid* grid);
