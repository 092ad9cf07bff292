#pragma once

#include "common/data_module.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

// Small helpers of the partner, staff and warehouse window tests.

inline QString Value(const QString& sql) {
    return GetSqlValue(sql);
}

inline int Count(const QString& sqlFrom) {
    return GetSqlValue(QStringLiteral("select count(*) from ") + sqlFrom).toInt();
}

inline void Exec(const QString& sql) {
    Db().exec(sql);
}

// Shows the window modally, driven by fn (the script must be alive).
inline void Show(ScriptedUi& ui, FormBase* form, std::function<void(QDialog&)> fn) {
    ui.Drive(form->objectName(), std::move(fn));
    ShowModalForm(form);
}

// An operator of a role other than the administrator's.
inline void AddOperator(const QString& sn, const QString& name,
                        const QString& role = QStringLiteral("100002")) {
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,?,0,'')"),
              {sn, name, role});
}

// A warehouse with the operator codes bound to it.
inline void AddWarehouse(const QString& sn, const QString& name, const QString& asn,
                         const QString& aname = {}) {
    Db().exec(
        QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_fzr,ck_aname,ck_asn,ck_default,ck_pos) "
                       "values (?,?,'','',?,?,0,0)"),
        {sn, name, aname, asn});
}

// Each named window is registered, opens by its class name and shows no message.
inline void ExpectWindowsOpen(const QStringList& names) {
    for (const QString& name : names) {
        ASSERT_TRUE(IsWindowRegistered(name)) << name.toStdString();
        FormBase* f = WindowInstance(name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->objectName(), name);
        ScriptedUi ui;
        Show(ui, f, [&name](QDialog& d) { Screenshot(&d, name); });
        EXPECT_TRUE(ui.Messages().empty()) << name.toStdString();
    }
}
