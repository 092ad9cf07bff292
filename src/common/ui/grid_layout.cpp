/*
 * Stores a list's column arrangement in an ini file and drives the menu item that changes it in
 * two steps. The first choice shows the hint; confirming it sets GridMsgConfirmed to "1", and the
 * next choice saves and clears it. The flag is one global for all grids, so loading another list's
 * layout also returns the item to its first step.
 */
#include "common/ui/grid_layout.h"

#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/grid_layout_hint_form.h"
#include "common/ui/messages.h"
#include "platform/sys/program_dir.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>

QString GridMsgConfirmed;

QString GridLayoutPath(const QString& name) {
    return sys::ProgramPath(QStringLiteral("Layout/") + name + QStringLiteral(".ini"));
}

void ShowGridMsg(DataGrid* grid) {
    ShowModalForm(Form(F_GridMsg));
    grid->SetAutoColumnWidth(false);
}

void SaveGridLayout(const QString& name, DataGrid* grid) {
    const QString path = GridLayoutPath(name);
    QDir().mkpath(sys::ProgramPath(QStringLiteral("Layout")));
    // An old file would keep its surplus entries: after 8 columns and then 5, entries 6 to 8 would
    // still be there.
    QFile::remove(path);
    {
        // The inner block destroys the QSettings object, which writes the file before the message
        // box waits for the operator.
        QSettings ini(path, QSettings::IniFormat);
        const std::vector<GridColumnLayout> layout = grid->ColumnLayout();
        ini.beginWriteArray(QStringLiteral("Columns"), int(layout.size()));
        for (int i = 0; i < int(layout.size()); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("field"), layout[i].field);
            ini.setValue(QStringLiteral("width"), layout[i].width);
            ini.setValue(QStringLiteral("visible"), layout[i].visible);
        }
        ini.endArray();
    }
    MsgInfo(QStringLiteral("布局调整成功！"));
    GridMsgConfirmed.clear();
}

void LoadGridLayout(const QString& name, DataGrid* grid) {
    GridMsgConfirmed.clear();
    const QString path = GridLayoutPath(name);
    if (!QFile::exists(path)) return;
    grid->SetAutoColumnWidth(false);
    QSettings ini(path, QSettings::IniFormat);
    std::vector<GridColumnLayout> layout;
    const int n = ini.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < n; ++i) {
        ini.setArrayIndex(i);
        const QString field = ini.value(QStringLiteral("field")).toString();
        if (field.isEmpty()) continue;  // a damaged entry is skipped
        // Entries keep their stored sequence, which is the column order. A missing width reads as
        // 0 and a missing visibility as shown.
        layout.push_back({field, ini.value(QStringLiteral("width")).toInt(),
                          ini.value(QStringLiteral("visible"), true).toBool()});
    }
    ini.endArray();
    grid->ApplyColumnLayout(layout);
}

QAction* AddGridLayoutAction(QMenu* menu, const QString& name, DataGrid* grid) {
    QAction* a = menu->addAction(QStringLiteral("定义列表布局(&B)"));
    auto caption = [a] {
        a->setText(GridMsgConfirmed == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                          : QStringLiteral("定义列表布局(&B)"));
    };
    // The caption is refreshed at each opening because the flag can change outside this menu.
    QObject::connect(menu, &QMenu::aboutToShow, a, caption);
    // The grid is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(a, &QAction::triggered, grid, [name, grid, caption] {
        if (GridMsgConfirmed == QLatin1String("1"))
            SaveGridLayout(name, grid);
        else
            ShowGridMsg(grid);
        caption();
    });
    return a;
}
