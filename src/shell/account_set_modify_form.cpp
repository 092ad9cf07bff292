/*
 * Loads the register row focused in the list into the shared fields and writes the edited values
 * back by its id. The query must stay on that row in between; after the update it is reopened so
 * the list shows the stored values.
 */
#include "shell/account_set_modify_form.h"

#include "common/data_module.h"
#include "shell/account_sets.h"

#include <QRadioButton>

TF_Ztgl_Modi* F_Ztgl_Modi = nullptr;

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent)
    : AccountSetEditForm(QStringLiteral("TF_Ztgl_Modi"), QStringLiteral("修改帐套"), parent) {}

void TF_Ztgl_Modi::FormActivate() {
    db::Query& q = F_DataModule->QueryXtzt;
    setValues(q.FieldByName(QStringLiteral("zt_name")).AsString(),
              q.FieldByName(QStringLiteral("zt_note")).AsString(),
              q.FieldByName(QStringLiteral("zt_default")).AsBoolean(),
              q.FieldByName(QStringLiteral("zt_forbid")).AsBoolean());
    // The built-in set cannot be forbidden: its choice is disabled here, and saveValue stores
    // false for a disabled choice even if it is checked.
    rForbid->setEnabled(q.FieldByName(QStringLiteral("zt_sn")).AsString() !=
                        QLatin1String(kBuiltInAccountSet));
}

bool TF_Ztgl_Modi::saveValue() {
    if (!nameGiven()) return false;
    db::Query& q = F_DataModule->QueryXtzt;
    ModifyAccountSet(q.FieldByName(QStringLiteral("id")).AsLargeInt(), nameValue(), noteValue(),
                     rDefault->isChecked(), rForbid->isChecked() && rForbid->isEnabled());
    q.Close();
    q.Open();
    accept();
    return true;
}
