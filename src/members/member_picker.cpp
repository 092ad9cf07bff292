/*
 * Puts a search line over a grid fed by the caller's query and keeps the two in step. Typing, Load
 * and Reload all end in Filter, which hands the grid the trimmed text and does not open the query
 * itself. Load comes before Reload, because Reload's Open() passes no statement of its own.
 */
#include "members/member_picker.h"

#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <QLineEdit>
#include <QVBoxLayout>

MemberPicker::MemberPicker(QWidget* parent, db::Query* query, const QString& searchName) : QWidget(parent) {
    setObjectName(QStringLiteral("MemberPicker"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tSearch = new QLineEdit(this);
    tSearch->setObjectName(searchName);
    SetNameFieldFilter(tSearch);
    lay->addWidget(tSearch);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("gridMembers"));
    grid->SetQuery(query);
    lay->addWidget(grid, 1);
    connect(tSearch, &QLineEdit::textChanged, this, &MemberPicker::Filter);
}

void MemberPicker::Load(const QString& sql) {
    grid->Query()->Open(sql);
    Filter(tSearch->text());
}

void MemberPicker::Reload() {
    // Taken before Close, while the grid still has its rows; Locate follows Filter so that the
    // narrowed list is in place first.
    const QString code = CurrentCode();
    grid->Query()->Close();
    grid->Query()->Open();
    Filter(tSearch->text());
    if (!code.isEmpty()) grid->Locate(QStringLiteral("hy_sn"), code);
}

void MemberPicker::Filter(const QString& text) {
    QStringList fields;
    // The caller's SQL may select only some of these columns, so absent ones are left out.
    for (const char* f : {"hy_bh", "hy_name", "hy_sn", "hy_jm", "hy_mobile", "hy_address"})
        if (grid->Query()->HasField(QLatin1String(f))) fields << QLatin1String(f);
    grid->SetQuickFilter(text.trimmed(), fields);
}

QString MemberPicker::CurrentCode() const {
    const int row = grid->CurrentRow();
    return row < 0 ? QString() : grid->Text(row, QStringLiteral("hy_sn"));
}

QStringList MemberPicker::SelectedCodes() const {
    QStringList codes;
    for (int row : grid->SelectedRows()) codes << grid->Text(row, QStringLiteral("hy_sn"));
    return codes;
}
