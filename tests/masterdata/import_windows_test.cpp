// Every registered import, price, label and branch window opens by its class name, and the
// windows of other folders that open them find them.
#include "common/ui/window_registry.h"
#include "masterdata/goods_list_form.h"
#include "masterdata/partner_list_form.h"
#include "masterdata/register_import_windows.h"
#include "common/login_state.h"
#include "partner_test_support.h"

namespace {

// Drives the real windows through their buttons after RegisterImportWindows has made them known by
// class name. One test opens the registered windows from a list of names; the other two start from
// a partner or goods list and check by the title that its buttons reach the right window.
// Registration has to come before anything is opened.
class ImportWindowsTest : public ProgramFolderTest {
protected:
    // The registry is filled by a free function and is not part of the fixture, so it is emptied
    // here before the base class takes its own state down.
    void TearDown() override {
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(ImportWindowsTest, EachRegisteredWindowOpens) {
    RegisterImportWindows();
    const QStringList names{QStringLiteral("TF_Spxxgl_Import"), QStringLiteral("TF_Ghsgl_Import"), QStringLiteral("TF_Khgl_Import"),
                            QStringLiteral("TF_Hygl_Import"), QStringLiteral("TF_Spxxgl_ImportFzdw"),
                            QStringLiteral("TF_Tmdy"), QStringLiteral("TF_Fdsz"), QStringLiteral("TF_FdExport"),
                            QStringLiteral("TF_Sptj"), QStringLiteral("TF_Spxxgl_Pfj")};
    ExpectWindowsOpen(names);
}

TEST_F(ImportWindowsTest, ThePartnerListsOpenTheirImports) {
    RegisterImportWindows();
    // Both handlers are set before ShowModalForm, because the import window opens inside the click
    // made by the first one.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Khgl"), [](QDialog& d) { Click(&d, QStringLiteral("btnImport")); });
    ui.Drive(QStringLiteral("TF_Khgl_Import"),
             [](QDialog& d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("导入客户数据")); });
    ShowModalForm(Form(F_Khgl));
}

TEST_F(ImportWindowsTest, TheGoodsListOpensItsImports) {
    RegisterImportWindows();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl"), [](QDialog& d) {
        // Each click opens a window of its own, which the matching handler below checks by its
        // title.
        Click(&d, QStringLiteral("btnSpImport"));
        Click(&d, QStringLiteral("btnSpImportFzdw"));
        Click(&d, QStringLiteral("btnRPfj"));
    });
    ui.Drive(QStringLiteral("TF_Spxxgl_Import"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("导入商品信息"));
    });
    ui.Drive(QStringLiteral("TF_Spxxgl_ImportFzdw"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品辅助单位数据导入"));
    });
    ui.Drive(QStringLiteral("TF_Spxxgl_Pfj"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("批量定义批发价"));
    });
    // The goods item and the parameter must be in place before the list is shown, since all three
    // clicks happen inside ShowModalForm.
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_jy) values ('10000001','可乐','1000',2,0)"));
    ParamFzdw = QStringLiteral("True");
    ShowModalForm(Form(F_Spxxgl));
}

}  // namespace
