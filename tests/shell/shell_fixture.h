#pragma once

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "shell/program_entry.h"
#include "shell/shell_windows.h"
#include "shell/splash_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QStyle>

// A program folder with the skins beside it, the shell's windows registered and the brand
// texts set, as after the splash. What a test changes of the program (the skin, a request
// to end, the registry) is put back afterwards.
class ShellTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ClearWindowRegistry();
        RegisterShellWindows();
        SetMakerInfo();
        copySkins();
    }
    void TearDown() override {
        ClearProgramEnd();
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    // An operator with a stored password (already in its stored form).
    void AddOperator(const QString& sn, const QString& name, const QString& roleSn,
                     const QString& storedPwd = {}) {
        Db().exec(
            QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?1,?2,?3,0,?4)"),
            {sn, name, roleSn, storedPwd});
    }
    // A role holding the listed rights positions of one group and nothing else.
    void AddRole(const QString& sn, const QString& group, std::initializer_list<int> positions) {
        QString rights(64, QLatin1Char('0'));
        for (int p : positions) rights[p - 1] = QLatin1Char('1');
        const QString none(64, QLatin1Char('0'));
        QVariantList values{sn, QStringLiteral("角色") + sn};
        for (const char* g : {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"})
            values << (group == QLatin1String(g) ? rights : none);
        Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                                 "values (?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                  values);
    }
    void LogInAs(const QString& sn, const QString& name, const QString& roleSn) {
        CurOperatorSn = sn;
        CurOperatorName = name;
        CurRoleSn = roleSn;
    }
    int LogRows(const QString& note) {
        return Db().scalar(QStringLiteral("select count(*) from jxc_log where log_note=?1"), {note}).toInt();
    }
    // A window standing for one another folder builds, registered under its class name.
    FormBase* RegisterProbe(const QString& className) {
        RegisterWindow(className, [className] {
            static QHash<QString, QPointer<FormBase>> kept;
            QPointer<FormBase>& f = kept[className];
            if (!f) {
                f = new FormBase(className, className);
                RegisterForm(f);
            }
            return f.data();
        });
        return WindowInstance(className);
    }

private:
    // The skins the build puts beside the programs; a bare sheet per name when missing.
    void copySkins() {
        QDir().mkpath(dir() + QStringLiteral("skinfiles"));
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/skinfiles"));
        for (const char* name : {"iMaginary", "Blue", "DarkRoom", "Black"}) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".qss");
            const QString to = dir() + QStringLiteral("skinfiles/") + file;
            if (QFile::copy(shipped.filePath(file), to)) continue;
            QFile f(to);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("/* %1: test */\nQWidget { }\n").arg(QLatin1String(name)).toUtf8());
        }
    }
};
