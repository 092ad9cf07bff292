#pragma once

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/operator_password.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

// Small helpers of the operator, role, maintenance and reminder window tests.

inline QString Value(const QString& sql) {
    return GetSqlValue(sql);
}

inline int Count(const QString& sqlFrom) {
    return GetSqlValue(QStringLiteral("select count(*) from ") + sqlFrom).toInt();
}

// Shows the window modally, driven by fn (the script must be alive).
inline void Show(ScriptedUi& ui, FormBase* form, std::function<void(QDialog&)> fn) {
    ui.Drive(form->objectName(), std::move(fn));
    ShowModalForm(form);
}

// What the login does for an operator found by name and password.
inline void LoginAs(const QString& name, const QString& password) {
    ASSERT_TRUE(OperatorPasswordMatches(name, password)) << "no operator " << name.toStdString();
    const QString where = QStringLiteral(" from jxc_admin where a_name=%1").arg(SqlQuote(name));
    CurOperatorSn = GetSqlValue(QStringLiteral("select a_sn") + where);
    CurRoleSn = GetSqlValue(QStringLiteral("select r_sn") + where);
    CurOperatorName = name;
    LoadSystemParams();
}

// A plain window registered under a class name that another part of the program provides.
inline void RegisterStandIn(const QString& className) {
    auto kept = std::make_shared<QPointer<FormBase>>();
    RegisterWindow(className, [className, kept]() -> FormBase* {
        if (!*kept) {
            *kept = new FormBase(className);
            RegisterForm(kept->data());
        }
        return kept->data();
    });
}
