// Supplier types and zones: codes, short codes, defaults, deletion and the hand-back.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_type_form.h"
#include "partner_test_support.h"

namespace {

// Zones and supplier types are added, refused and deleted through their own windows, and the
// results are then read back from the database. A script is registered with the ScriptedUi before
// its window is shown, because showing runs the script and returns when the window is done. Where
// one dialog opens another, both scripts are registered up front, and the inner one runs inside
// the click that opens it. CallerTag tells the inner dialog who called it, and addEntry serves
// both the zone and the type window.
class PartnerTypeTest : public ProgramFolderTest {};

// Works in either window because both use the same control names. It does not check that the save
// succeeded, so the caller has to look at the button, the field or the table afterwards.
void addEntry(QDialog& d, const QString& name, bool isDefault) {
    Click(&d, QStringLiteral("btnAdd"));
    // The add button stays disabled while an entry is being edited; the first test checks that
    // saving enables it again.
    EXPECT_FALSE(Child(&d, QStringLiteral("btnAdd"))->isEnabled());
    SetText(&d, QStringLiteral("tname"), name);
    SetText(&d, QStringLiteral("chkDefault"), isDefault ? QStringLiteral("1") : QStringLiteral("0"));
    Click(&d, QStringLiteral("btnOK"));
}

TEST_F(PartnerTypeTest, NewZonesAndTypesGetTheNextCodeTheirShortCodeAndOneDefault) {
    ScriptedUi ui;
    Show(ui, Form(F_Zone), [](QDialog& d) {
        addEntry(d, QStringLiteral("华南地区"), true);
        addEntry(d, QStringLiteral("西北地区"), true);
        EXPECT_TRUE(Child(&d, QStringLiteral("btnAdd"))->isEnabled());
    });
    // Three zones exist beforehand, so the first new one gets 100004. HNDQ is made of the pinyin
    // initials of 华南地区.
    EXPECT_EQ(Value(QStringLiteral("select z_sn||z_jm from jxc_zone where z_name='华南地区'")),
              QStringLiteral("100004HNDQ"));
    // Both entries were saved as default. group_concat would list two names if the second save had
    // not cleared the first one's flag.
    EXPECT_EQ(Value(QStringLiteral("select group_concat(z_name) from jxc_zone where z_default<>0")),
              QStringLiteral("西北地区"));
    Show(ui, Form(F_Ghsgl_Type), [](QDialog& d) { addEntry(d, QStringLiteral("D级供货商"), false); });
    EXPECT_EQ(Value(QStringLiteral("select gt_sn from jxc_ghstype where gt_name='D级供货商'")),
              QStringLiteral("100004"));

    // An empty name keeps the panel open and saves nothing.
    Show(ui, Form(F_Zone), [](QDialog& d) {
        Click(&d, QStringLiteral("btnAdd"));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_TRUE(Child(&d, QStringLiteral("RzPanel_Operate"))->isVisible());
    });
    EXPECT_EQ(ui.LastText(), QStringLiteral("地区名称必须填写！"));
    // Three zones from the start plus the two added above; the refused entry would have made it
    // six.
    EXPECT_EQ(Count(QStringLiteral("jxc_zone")), 5);
}

TEST_F(PartnerTypeTest, AnEntryAPartnerUsesIsNotDeleted) {
    // The supplier refers to its type by name and the customer to its zone by name, while the
    // deletions below pick their rows by code.
    Exec(
        QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,gt_name) values ('100002','甲','A级供货商')"));
    Exec(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,kt_sn,z_name) values ('100002','乙','1000','其他区域')"));
    ScriptedUi ui;
    Show(ui, Form(F_Ghsgl_Type), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("gt_sn"), QStringLiteral("100001")));
        Click(&d, QStringLiteral("btnDele"));
    });
    EXPECT_EQ(ui.LastText(), QStringLiteral("该类型供货商在使用，不能删除！"));
    Show(ui, Form(F_Zone), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("z_sn"), QStringLiteral("100003")));
        Click(&d, QStringLiteral("btnDele"));
    });
    EXPECT_EQ(ui.LastText(), QStringLiteral("该地区供货商在使用，不能删除！"));
    // The answer has to be queued before the window is shown, since the question comes up inside
    // the delete click. No partner uses zone 100002, so this deletion gets as far as asking.
    ui.Answer(QStringLiteral("您确定要删除当前地区吗！"), true);
    Show(ui, Form(F_Zone), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("z_sn"), QStringLiteral("100002")));
        Click(&d, QStringLiteral("btnDele"));
    });
    // Three zones less the confirmed one. The refused deletions left 100003 and all three types in
    // place.
    EXPECT_EQ(Count(QStringLiteral("jxc_zone")), 2);
    EXPECT_EQ(Count(QStringLiteral("jxc_ghstype")), 3);
}

TEST_F(PartnerTypeTest, TheTypeDialogHandsItsTypeBackToTheSupplierDialog) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ghsgl_Add"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("comType")), QString());
        // This click returns after the type dialog has closed, so its whole script below has run
        // by the next line. By then the tag must be cleared and the new type selected.
        Click(&d, QStringLiteral("btnType"));
        EXPECT_EQ(CallerTag, QString());
        EXPECT_EQ(Text(&d, QStringLiteral("comType")), QStringLiteral("E级供货商"));
        SetText(&d, QStringLiteral("ghs_name"), QStringLiteral("分类的"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ui.Drive(QStringLiteral("TF_Ghsgl_Type"), [](QDialog& d) {
        EXPECT_EQ(CallerTag, QStringLiteral("ghsgl_add"));
        addEntry(d, QStringLiteral("E级供货商"), false);
        Click(&d, QStringLiteral("btnExit"));
    });
    ShowModalForm(Form(F_Ghsgl_Add));
    EXPECT_EQ(Value(QStringLiteral("select gt_name from jxc_ghsxx where ghs_name='分类的'")),
              QStringLiteral("E级供货商"));
}

TEST_F(PartnerTypeTest, TheZonePanelFindsByShortCodeAndAddsZones) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Khgl_Add"), [](QDialog& d) {
        Click(&d, QStringLiteral("btnZone"));
        auto* g = Child<DataGrid>(&d, QStringLiteral("gridZone"));
        // Lower-case input matches the upper-case short code: sh finds 省会地区 by its initials.
        SetText(&d, QStringLiteral("tZone"), QStringLiteral("sh"));
        EXPECT_EQ(g->RowCount(), 1);
        Click(&d, QStringLiteral("btnZoneAdd"));
        // The zone window has added 海外 to the three zones, and the panel's query must have been
        // read again to count four.
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("gridZone"))->Query()->RecordCount(), 4);
        // Here the same field searches by the beginning of the name instead of the short code.
        SetText(&d, QStringLiteral("tZone"), QStringLiteral("省会"));
        PressKey(&d, Qt::Key_F5);  // takes the zone while the panel is shown
        EXPECT_FALSE(Child(&d, QStringLiteral("cxPanelZone"))->isVisible());
        // Taking the zone replaces the typed part with the full name, which is what the customer
        // row stores.
        EXPECT_EQ(Text(&d, QStringLiteral("tZone")), QStringLiteral("省会地区"));
        SetText(&d, QStringLiteral("kh_name"), QStringLiteral("省会客户"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ui.Drive(QStringLiteral("TF_Zone"), [](QDialog& d) {
        EXPECT_EQ(CallerTag, QStringLiteral("khgl_add"));
        addEntry(d, QStringLiteral("海外"), false);
    });
    ShowModalForm(Form(F_Khgl_Add));
    EXPECT_EQ(Value(QStringLiteral("select z_name from jxc_khxx where kh_name='省会客户'")),
              QStringLiteral("省会地区"));
}

}  // namespace
