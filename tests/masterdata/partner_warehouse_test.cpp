// Warehouses through their windows: bound operators, flags, the month row, deletion, renames.
#include "common/clock.h"
#include "common/ui/data_grid.h"
#include "masterdata/partner_check_tree.h"
#include "masterdata/warehouse_edit_form.h"
#include "masterdata/warehouse_list_form.h"
#include "partner_test_support.h"

namespace {

// Warehouses are added, edited, deleted and searched through the list window and the dialogs it
// opens, with the tables checked afterwards. Bound operators are stored as two parallel
// comma-terminated lists, codes in ck_asn and names in ck_aname, and the check tree turns them
// into ticks and back. Most tests register a list script through driveList, add a script for the
// dialog if one opens, and then show the list, which runs them nested. SetUp adds two operators
// whose tree order is the reverse of their code order, so a mix-up of the two orders shows.
class WarehouseTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the inserts below need its database.
        ProgramFolderTest::SetUp();
        // The tree lists operators by role: admin (100001), 小王 (100002), 小李 (100003).
        AddOperator(QStringLiteral("100002"), QStringLiteral("小李"), QStringLiteral("100003"));
        // The higher code gets the lower role, so the tree puts 小王 (100003) before 小李 (100002).
        AddOperator(QStringLiteral("100003"), QStringLiteral("小王"), QStringLiteral("100002"));
    }

    // Registers a script without showing anything; the caller still has to show the list. The code
    // and fn are captured by value because the script runs after this method has returned. A
    // failed ASSERT leaves just the lambda, so fn is skipped when the row is not found.
    void driveList(ScriptedUi& ui, const QString& code, std::function<void(QDialog&)> fn) {
        ui.Drive(QStringLiteral("TF_Ckgl"), [code, fn](QDialog& d) {
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("ck_sn"), code));
            fn(d);
        });
    }

    static CodeCheckTree* tree(QDialog& d) { return Child<CodeCheckTree>(&d, QStringLiteral("chkTree")); }
};

TEST_F(WarehouseTest, BoundOperatorsReopenTickedInAnyStoredOrderAndStayBound) {
    // The same two operators in both possible orders, with codes and names always listed in step.
    const char* orders[][2] = {{"100002,100003,", "小李,小王,"}, {"100003,100002,", "小王,小李,"}};
    for (const auto& o : orders) {
        // Removes the row of the previous round so that the insert does not add a second 100002;
        // in the first round there is nothing to delete.
        Exec(QStringLiteral("delete from jxc_ckxx where ck_sn='100002'"));
        AddWarehouse(QStringLiteral("100002"), QStringLiteral("分店"), QLatin1String(o[0]),
                     QString::fromUtf8(o[1]));
        ScriptedUi ui;
        driveList(ui, QStringLiteral("100002"), [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
        ui.Drive(QStringLiteral("TF_Ckgl_Modi"), [](QDialog& d) {
            EXPECT_TRUE(tree(d)->IsTicked(QStringLiteral("小王")));
            EXPECT_TRUE(tree(d)->IsTicked(QStringLiteral("小李")));
            EXPECT_FALSE(tree(d)->IsTicked(QStringLiteral("admin")));
            // Saving rebuilds both lists from the ticks. For the first pair this turns
            // 100002,100003, into 100003,100002, and the names must turn round with the codes.
            Click(&d, QStringLiteral("btnSave"));
        });
        ShowModalForm(Form(F_Ckgl));
        // Saved unchanged: the same two, in tree order, names beside their codes.
        EXPECT_EQ(Value(QStringLiteral("select ck_asn from jxc_ckxx where ck_sn='100002'")),
                  QStringLiteral("100003,100002,"));
        EXPECT_EQ(Value(QStringLiteral("select ck_aname from jxc_ckxx where ck_sn='100002'")),
                  QStringLiteral("小王,小李,"));
    }
}

TEST_F(WarehouseTest, AddingADefaultWarehouseWithItsMonthRow) {
    // The month row takes its month from the clock, so a fixed date makes 2025-05 predictable.
    SetFixedNow(QDateTime(QDate(2025, 5, 20), QTime(10, 0)));
    ScriptedUi ui;
    Show(ui, Form(F_Ckgl_Add), [](QDialog& d) {
        // The spaces around the name must be gone when it is stored, as the joined value below
        // shows.
        SetText(&d, QStringLiteral("ck_name"), QStringLiteral(" 城南店 "));
        SetText(&d, QStringLiteral("chkDefault"), QStringLiteral("1"));
        tree(d)->SetTicked(QStringLiteral("小王"), true);
        Click(&d, QStringLiteral("btnSave"));
    });
    // Selecting by the flag checks that the new warehouse is the default. The joined value is code
    // 100002, the trimmed name and the short code CND.
    EXPECT_EQ(Value(QStringLiteral("select ck_sn||ck_name||ck_jm from jxc_ckxx where ck_default<>0")),
              QStringLiteral("100002城南店CND"));
    // The POS box was not ticked for the new warehouse, so the main one keeps that flag even
    // though it lost the default.
    EXPECT_EQ(Value(QStringLiteral("select ck_pos from jxc_ckxx where ck_sn='100001'")),
              QStringLiteral("True"));
    EXPECT_EQ(Value(QStringLiteral("select ck_asn||ck_aname from jxc_ckxx where ck_sn='100002'")),
              QStringLiteral("100003,小王,"));
    EXPECT_EQ(Count(QStringLiteral("jxc_kcjs where ck_sn='100002'")), 1);
    EXPECT_EQ(Value(QStringLiteral("select js_rq from jxc_kcjs where ck_sn='100002'")),
              QStringLiteral("2025-05"));
    // In SQL a null in any of the three columns would make the whole sum null, so 0 also shows
    // that all of them were filled.
    EXPECT_EQ(Value(QStringLiteral("select js_zje+js_sl+js_xsje from jxc_kcjs where ck_sn='100002'")),
              QStringLiteral("0"));
}

TEST_F(WarehouseTest, RefusedSavesChangeNoRow) {
    // Each case leaves out one of the two required inputs and expects the message for it.
    const struct {
        bool name, op;
        const char* message;
    } cases[] = {{false, true, "仓库名称必须填写！"}, {true, false, "必须选择操作员！"}};
    for (const auto& c : cases) {
        ScriptedUi ui;
        Show(ui, Form(F_Ckgl_Add), [&c](QDialog& d) {
            if (c.name) SetText(&d, QStringLiteral("ck_name"), QStringLiteral("新仓"));
            if (c.op) tree(d)->SetTicked(QStringLiteral("admin"), true);
            // Both flags are ticked on purpose. If the save cleared them on the other warehouses
            // before checking its input, the main warehouse would lose them and the 11 below would
            // change.
            SetText(&d, QStringLiteral("chkDefault"), QStringLiteral("1"));
            SetText(&d, QStringLiteral("chkPos"), QStringLiteral("1"));
            Click(&d, QStringLiteral("btnSave"));
        });
        EXPECT_EQ(ui.LastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(Count(QStringLiteral("jxc_ckxx")), 1);
        EXPECT_EQ(Value(QStringLiteral("select ck_default||ck_pos from jxc_ckxx")), QStringLiteral("11"));
    }
    ScriptedUi ui;
    // The edit dialog has its own check and wording. Unticking admin leaves the main warehouse
    // with no operator at all.
    driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_Ckgl_Modi"), [](QDialog& d) {
        tree(d)->SetTicked(QStringLiteral("admin"), false);
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Ckgl));
    EXPECT_EQ(ui.LastText(), QStringLiteral("必须选择负责人！"));
    // The stored list is still the old one, so the refusal came before the update.
    EXPECT_EQ(Value(QStringLiteral("select ck_asn from jxc_ckxx")), QStringLiteral("100001,"));
}

TEST_F(WarehouseTest, DeletingTheMainWarehouse) {
    {
        ScriptedUi ui;
        // With no goods in it, the main warehouse is refused for being built in.
        driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_Ckgl));
        EXPECT_EQ(ui.LastText(), QStringLiteral("该仓库为系统内置仓库，不能删除！"));
    }
    // One ledger row for the same warehouse changes the message below, which shows that the check
    // for business comes before the check for the built-in warehouse.
    Exec(QStringLiteral("insert into jxc_goodslist (gl_djh,ck_sn,ck_name) values ('CJ1','100001','主仓库')"));
    ScriptedUi ui;
    driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
    ShowModalForm(Form(F_Ckgl));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));

    // This warehouse is neither built in nor used in a ledger, so its deletion reaches the
    // question answered below.
    AddWarehouse(QStringLiteral("100002"), QStringLiteral("空仓"), QStringLiteral("100001,"));
    ScriptedUi del;
    del.Answer(QStringLiteral("您确定要删除该仓库信息吗！"), true);
    driveList(del, QStringLiteral("100002"), [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
    ShowModalForm(Form(F_Ckgl));
    // The main warehouse is the one left over from all three attempts.
    EXPECT_EQ(Count(QStringLiteral("jxc_ckxx")), 1);
}

TEST_F(WarehouseTest, ARenameReachesTheLedgersOfThatWarehouse) {
    // A second warehouse with the same name as the main one, so that the name alone cannot tell
    // their ledger rows apart.
    AddWarehouse(QStringLiteral("100002"), QStringLiteral("主仓库"), QStringLiteral("100001,"),
                 QStringLiteral("admin,"));
    Exec(
        QStringLiteral("insert into jxc_goodslist (gl_djh,ck_sn,ck_name) values ('CJ1','100001','主仓库'),"
                       "('CJ2','100002','主仓库')"));
    // This row is given a warehouse name but no code, so the rename can reach it just by the old
    // name.
    Exec(QStringLiteral("insert into jxc_xjyh (gl_djh,ck_name) values ('FK1','主仓库')"));
    ScriptedUi ui;
    driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_Ckgl_Modi"), [](QDialog& d) {
        // In Qt captions an ampersand marks a shortcut key, so this name also checks that the text
        // is stored exactly as typed.
        SetText(&d, QStringLiteral("ck_name"), QStringLiteral("总仓(A&B)"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Ckgl));
    EXPECT_EQ(Value(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'")),
              QStringLiteral("总仓(A&B)"));
    EXPECT_EQ(Value(QStringLiteral("select ck_name from jxc_goodslist where gl_djh='CJ1'")),
              QStringLiteral("总仓(A&B)"));
    // CJ2 had the same old name but belongs to 100002; a rename that went by name alone would have
    // changed it too.
    EXPECT_EQ(Value(QStringLiteral("select ck_name from jxc_goodslist where gl_djh='CJ2'")),
              QStringLiteral("主仓库"));
    EXPECT_EQ(Value(QStringLiteral("select ck_name from jxc_xjyh where gl_djh='FK1'")),
              QStringLiteral("总仓(A&B)"));
}

// The list shows the bound operators as a plain list, without the stored trailing comma.
TEST_F(WarehouseTest, TheListShowsBoundOperatorsWithoutTheTrailingComma) {
    AddWarehouse(QStringLiteral("100002"), QStringLiteral("城北店"), QStringLiteral("100001,100002,"),
                 QStringLiteral("admin,小李,"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ckgl"), [](QDialog& d) {
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        ASSERT_TRUE(g->Locate(QStringLiteral("ck_sn"), QStringLiteral("100001")));
        // DisplayText gives the text as the grid shows it. The stored value ends in a comma even
        // for a single operator.
        EXPECT_EQ(g->DisplayText(g->CurrentRow(), QStringLiteral("ck_aname")), QStringLiteral("admin"));
        ASSERT_TRUE(g->Locate(QStringLiteral("ck_sn"), QStringLiteral("100002")));
        // The comma between two names stays; just the one at the end is dropped.
        EXPECT_EQ(g->DisplayText(g->CurrentRow(), QStringLiteral("ck_aname")), QStringLiteral("admin,小李"));
    });
    ShowModalForm(Form(F_Ckgl));
}

TEST_F(WarehouseTest, QuickSearchAndFind) {
    AddWarehouse(QStringLiteral("100002"), QStringLiteral("城北店"), QStringLiteral("100001,"));
    // AddWarehouse leaves the short code empty and sets no telephone number, and the two searches
    // below need both.
    Exec(QStringLiteral("update jxc_ckxx set ck_jm='CBD', ck_tele='555' where ck_sn='100002'"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ckgl"), [](QDialog& d) {
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        EXPECT_EQ(g->RowCount(), 2);
        // The quote and the percent sign have a meaning in SQL text and patterns. The field drops
        // them while they are typed, so cbd remains.
        TypeText(&d, QStringLiteral("tkey"), QStringLiteral("'%cbd"));
        EXPECT_EQ(Text(&d, QStringLiteral("tkey")), QStringLiteral("cbd"));
        Click(&d, QStringLiteral("btnSearch"));
        EXPECT_EQ(g->RowCount(), 1);
        // Opens the search dialog, whose script is registered below, and returns once that has
        // been confirmed.
        Click(&d, QStringLiteral("btnFind"));
        EXPECT_EQ(g->RowCount(), 1);
        EXPECT_EQ(g->CurrentText(QStringLiteral("ck_name")), QStringLiteral("城北店"));
        // The find replaces the quick search instead of narrowing it further, so the key field is
        // emptied.
        EXPECT_EQ(Text(&d, QStringLiteral("tkey")), QString());
    });
    ui.Drive(QStringLiteral("TF_Ckgl_Search"), [](QDialog& d) {
        // Part of the number is enough: 55 matches 555.
        SetText(&d, QStringLiteral("ttele"), QStringLiteral("55"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Ckgl));
}

}  // namespace
