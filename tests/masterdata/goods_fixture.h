#pragma once

// The goods windows over a fresh database: the master-data windows registered, the
// auxiliary units on, report previews recorded (by their captions) instead of shown.

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/pinyin.h"
#include "common/ui/data_grid.h"
#include "common/ui/window_registry.h"
#include "masterdata/register_windows.h"
#include "platform/report/ui_hooks.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QDialog>

class GoodsTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        RegisterMasterdataWindows();
        ParamFzdw = QStringLiteral("True");
        routedModal_ = report::Hooks().runModal;
        report::Hooks().runModal = [this](QDialog& d) {
            previews << d.windowTitle();
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override {
        report::Hooks().runModal = routedModal_;
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    // A window shown as the program shows it (modal), left open for the test to drive.
    template <class T>
    static T* OpenWindow(T*& instance) {
        T* w = Form(instance);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        ProcessEvents();
        return w;
    }

    static QString value(const QString& sql) { return GetSqlValue(sql); }
    static int count(const QString& sql) { return GetSqlValue(sql).toInt(); }

    // Classes under the root: drinks (1001) with soft drinks (1001100), alcohol (1002) with beer (1002100).
    static void addDrinkClasses() {
        Db().exec(
            QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name,gc_jm) values "
                           "(3,1,3,'1001','饮料','YL'),(4,3,4,'1001100','碳酸饮料','TSYL'),"
                           "(5,1,5,'1002','酒类','JL'),(6,5,6,'1002100','啤酒','PJ')"));
    }

    // A goods item as the add dialog stores it, in class "1000" (id 2) unless told.
    static void addGoods(const QString& code, const QString& name, const QString& barcode = {},
                         const QString& classCode = QStringLiteral("1000"), int classId = 2) {
        Db().exec(QStringLiteral(
                      "insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,gc_sn,gc_cid,dw_name,g_jy,g_jj,g_sj,"
                      "g_kc,g_scjj,g_cbj,g_pjjj,g_dzll,g_iszp,g_tjsp,g_clxs,g_tclb,g_tc) values "
                      "(?,?,?,?,?,?,'盒',0,1,2,0,0,1,0,1,0,0,0,0,0)"),
                  {code, name, GetPyJm(name), barcode, classCode, classId});
    }

    QStringList previews;

private:
    std::function<int(QDialog&)> routedModal_;
};
