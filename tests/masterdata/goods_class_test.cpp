// The goods class tree: codes and keys of new classes, deletion, level moves and the move
// with renumbering, through the goods list's tree and its move dialog.
#include "goods_fixture.h"

#include "common/ui/goods_class_tree.h"
#include "masterdata/goods_class_menu.h"
#include "masterdata/goods_class_move_form.h"
#include "masterdata/goods_class_ops.h"
#include "masterdata/goods_list_form.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The helpers write class rows straight into the table and read them back from there, so a test
// checks what was stored and not only what the tree shows. The tests rely on two rows that are
// there from the start: the root with key 1 and 默认类别 with key 2 and code 1000.
class GoodsClassTest : public GoodsTest {
protected:
    // A class row with the given key, parent, code and name.
    static void addClass(int key, int pid, const QString& sn, const QString& name) {
        // The key goes in twice, as gc_key and as gc_cid, because a class made by the program also
        // starts with both equal. Six columns take five parameters, since gc_jm is a literal empty
        // text.
        Db().exec(
            QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name,gc_jm) values "
                           "(?,?,?,?,?,'')"),
            {key, pid, key, sn, name});
    }
    // Reads by key, for classes whose name is not the point of the check. Keys can change in a
    // move with renumbering, so the move tests look classes up by name instead.
    static QString codeOfKey(int key) {
        return value(QStringLiteral("select gc_sn from jxc_goodsclass where gc_key=%1").arg(key));
    }
    // The name is put between quotes in the statement, so it must hold no quote itself, and it
    // must be unique within a test. A class that is gone gives a result equal to QString(), which
    // the deletion test uses.
    static QString keyOfName(const QString& name) {
        return value(QStringLiteral("select gc_key from jxc_goodsclass where gc_name='%1'").arg(name));
    }
    static QString pidOfName(const QString& name) {
        return value(QStringLiteral("select gc_pid from jxc_goodsclass where gc_name='%1'").arg(name));
    }
    static QString codeOfName(const QString& name) {
        return value(QStringLiteral("select gc_sn from jxc_goodsclass where gc_name='%1'").arg(name));
    }

    TF_Spxxgl* openList() { return OpenWindow(F_Spxxgl); }
    // Selects by key after finding the node by name. The assertion leaves the helper before KeyOf
    // could be given a null node, and it is the reason why the helper returns void.
    static void selectClass(TF_Spxxgl* list, const QString& name) {
        QTreeWidgetItem* node = list->DBTreeView->FindNodeByName(name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        list->DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
    }
};

// A class below the root gets the next four-digit code, here 1001 after 1000. A class further down
// gets its parent's code plus three digits that start at 100.
TEST_F(GoodsClassTest, NewClassesDrawTheirCodesFromTheParent) {
    TF_Spxxgl* list = openList();
    list->DBTreeView->SelectRoot();
    Click(list, QStringLiteral("btnAdd"));  // the tree's "创建类别(&W)"
    EXPECT_EQ(codeOfKey(3), QStringLiteral("1001"));
    // The row holds the proposed name, its initials XLB, the class id equal to the new key, and
    // the root as parent.
    EXPECT_EQ(RowsText(QStringLiteral("select gc_name,gc_jm,gc_cid,gc_pid from jxc_goodsclass where gc_key=3")),
              QStringLiteral("新类别/XLB/3/1"));
    // The new class becomes the current one, so the next btnAdd would create its child. That is
    // why 默认类别 is selected again below.
    EXPECT_EQ(list->DBTreeView->CurrentKey(), 3);

    selectClass(list, QStringLiteral("默认类别"));
    Click(list, QStringLiteral("btnAdd"));
    // 1000 followed by 100, as 默认类别 has no child yet.
    EXPECT_EQ(codeOfKey(4), QStringLiteral("1000100"));
    EXPECT_EQ(GoodsClassTree::ParentKeyOf(list->DBTreeView->currentItem()), 2);
}

// The next key is the largest one plus 1, and one more if that gives a multiple of ten above 10:
// 19 gives 21 and not 20, 29 gives 31, but 9 gives 10.
TEST_F(GoodsClassTest, NewKeysSkipMultiplesOfTenAboveTen) {
    struct Case {
        int largest, expected;
    };
    for (const Case c : {Case{19, 21}, Case{9, 10}, Case{29, 31}}) {
        // Removes the rows of the round before. If 19 and 21 stayed, the round for 9 would find 21
        // as the largest key and could not expect 10.
        Db().exec(QStringLiteral("delete from jxc_goodsclass where gc_key>2"));
        addClass(c.largest, 2, QStringLiteral("1000100"), QStringLiteral("甲"));
        int key = 0;
        // An empty text means success; the new key comes back through the pointer.
        EXPECT_EQ(CreateGoodsClass(2, &key), QString());
        EXPECT_EQ(key, c.expected) << c.largest;
        EXPECT_EQ(value(QStringLiteral("select gc_cid from jxc_goodsclass where gc_key=%1").arg(key)),
                  QString::number(c.expected));
        // Looks in the table for largest + 1 itself: no row 20 after 19, but one row 10 after 9.
        // This catches a class stored under a key other than the one reported.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from jxc_goodsclass where gc_key=%1").arg(c.largest + 1)),
            c.expected == c.largest + 1 ? 1 : 0);
    }
}

// The root does not count as a level. The codes grow from 4 characters at level one by 3 per
// level, to 16 at level five.
TEST_F(GoodsClassTest, ClassesStopAtFiveLevels) {
    addClass(3, 2, QStringLiteral("1000100"), QStringLiteral("二级"));
    addClass(4, 3, QStringLiteral("1000100100"), QStringLiteral("三级"));
    addClass(5, 4, QStringLiteral("1000100100100"), QStringLiteral("四级"));
    addClass(6, 5, QStringLiteral("1000100100100100"), QStringLiteral("五级"));
    TF_Spxxgl* list = openList();
    ScriptedUi ui;
    selectClass(list, QStringLiteral("五级"));
    Click(list, QStringLiteral("btnAdd"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该类别层数已到底层，不能添加下级类别！"));
    // The root, 默认类别 and the four classes added above; the refused click added none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsclass")), 6);

    selectClass(list, QStringLiteral("四级"));
    Click(list, QStringLiteral("btnAdd"));
    // A parent on level four still takes children. 五级 already ends in 100, so its new sibling gets
    // 101, and the key follows 6.
    EXPECT_EQ(codeOfKey(7), QStringLiteral("1000100100100101"));
}

// 饮料 has no goods of its own, only its sub-class 4 has, so the refusal must look at the whole
// branch. 空类别 has a sub-class but no goods anywhere below it and may go.
TEST_F(GoodsClassTest, DeletionRefusesBuiltInClassesAndClassesWithGoods) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("饮料"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("碳酸饮料"));
    addClass(5, 1, QStringLiteral("1002"), QStringLiteral("空类别"));
    addClass(6, 5, QStringLiteral("1002100"), QStringLiteral("空子类"));
    addGoods(QStringLiteral("40000001"), QStringLiteral("可乐"), {}, QStringLiteral("1001100"), 4);
    TF_Spxxgl* list = openList();
    ScriptedUi ui;
    selectClass(list, QStringLiteral("默认类别"));
    Click(list, QStringLiteral("btnDel"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该类别是系统内置类别，不能删除！"));
    list->DBTreeView->SelectRoot();
    EXPECT_FALSE(list->classMenu->btnDel->isEnabled());  // the root offers only "create"
    EXPECT_TRUE(list->classMenu->btnAdd->isEnabled());

    selectClass(list, QStringLiteral("饮料"));
    Click(list, QStringLiteral("btnDel"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该类别下有商品信息，不能删除！"));

    // The answer has to be ready before the click, because the question comes up while btnDel is
    // being handled.
    ui.Answer(QStringLiteral("您确定要删除当前类别吗?"), true);
    selectClass(list, QStringLiteral("空类别"));
    Click(list, QStringLiteral("btnDel"));
    EXPECT_EQ(keyOfName(QStringLiteral("空类别")), QString());
    EXPECT_EQ(keyOfName(QStringLiteral("空子类")), QString());  // the sub-class goes with it
    // The tree must lose the node too, not just the table its row.
    EXPECT_EQ(list->DBTreeView->FindNodeByName(QStringLiteral("空类别")), nullptr);
}

// After the move key 4 hangs below 3 but keeps code 1000100, which does not begin with 1001. Goods
// looked up by the code of 饮料 alone would be missed, so the check has to follow gc_pid.
TEST_F(GoodsClassTest, ASubClassMovedBelowWithoutNewCodesStillGuardsItsGoods) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("饮料"));
    addClass(4, 2, QStringLiteral("1000100"), QStringLiteral("杂货"));
    addGoods(QStringLiteral("40000001"), QStringLiteral("火柴"), {}, QStringLiteral("1000100"), 4);
    ASSERT_TRUE(SetGoodsClassParent(4, 3));  // dragged: parent changes, code stays
    EXPECT_EQ(GoodsClassDeleteRefusal(3), QStringLiteral("该类别下有商品信息，不能删除！"));
}

TEST_F(GoodsClassTest, RenamingStoresNameAndShortCode) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("新类别"));
    // One item in the class gives the list a row on which the new class name can be seen.
    addGoods(QStringLiteral("30000001"), QStringLiteral("可乐"), {}, QStringLiteral("1001"), 3);
    TF_Spxxgl* list = openList();
    selectClass(list, QStringLiteral("新类别"));
    Click(list, QStringLiteral("btnRename"));
    // The inline editor is a child of the tree and exists only while a node is being renamed, so
    // it is looked up after the click.
    auto* editor = list->DBTreeView->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("饮料'"));  // the quote does not get in
    PressKey(editor, Qt::Key_Return);
    ProcessEvents();
    // The initials follow the new name (饮料 gives YL), while the code 1001 stays as it was.
    EXPECT_EQ(RowsText(QStringLiteral("select gc_name,gc_jm,gc_sn from jxc_goodsclass where gc_key=3")),
              QStringLiteral("饮料/YL/1001"));
    // The list shows the new class name at once.
    ASSERT_EQ(list->cxGrid->RowCount(), 1);
    EXPECT_EQ(list->cxGrid->Text(list->cxGrid->Rows()[0], QStringLiteral("gc_name")), QStringLiteral("饮料"));
}

TEST_F(GoodsClassTest, LevelCommandsChangeOnlyTheParent) {
    addClass(3, 2, QStringLiteral("1000100"), QStringLiteral("甲"));
    addClass(4, 2, QStringLiteral("1000101"), QStringLiteral("乙"));
    TF_Spxxgl* list = openList();
    selectClass(list, QStringLiteral("默认类别"));
    Click(list, QStringLiteral("btnUpLevel"));  // directly below the root: nothing
    EXPECT_EQ(pidOfName(QStringLiteral("默认类别")), QStringLiteral("1"));

    selectClass(list, QStringLiteral("甲"));
    Click(list, QStringLiteral("btnDownLevel"));  // under its next sibling
    // Of the two siblings 甲 comes first, so it goes below 乙, key 4.
    EXPECT_EQ(pidOfName(QStringLiteral("甲")), QStringLiteral("4"));
    // The code still reads like a child of 1000 although the parent is now 1000101. Only the move
    // dialog gives new codes.
    EXPECT_EQ(codeOfName(QStringLiteral("甲")), QStringLiteral("1000100"));
    selectClass(list, QStringLiteral("甲"));
    Click(list, QStringLiteral("btnUpLevel"));
    // One level up means the parent of the old parent: from 4 to 2.
    EXPECT_EQ(pidOfName(QStringLiteral("甲")), QStringLiteral("2"));
    selectClass(list, QStringLiteral("乙"));
    Click(list, QStringLiteral("btnDownLevel"));  // no next sibling: the previous one
    // 乙 is the last child of 默认类别, so it goes below 甲, key 3.
    EXPECT_EQ(pidOfName(QStringLiteral("乙")), QStringLiteral("3"));

    // A drop is taken only on a node of a higher level.
    emit list->DBTreeView->NodeDropped(4, 1);
    // The signal carries the dragged key first and the target second: 乙, which sat below 甲, lands
    // directly under the root.
    EXPECT_EQ(pidOfName(QStringLiteral("乙")), QStringLiteral("1"));
}

// The move dialog opened from the list on its current class.
class GoodsClassMoveTest : public GoodsClassTest {
protected:
    // Runs one move from selecting the source to closing the dialog and returns the messages
    // shown. The mode is the index in comLb: 0 puts the class below the target, 1 after it, 2
    // before it.
    QStringList move(const QString& source, const QString& target, int mode) {
        TF_Spxxgl* list = openList();
        selectClass(list, source);
        ScriptedUi ui;
        // The driver must be registered before btnMoveLevel is clicked, as it works the dialog
        // while that click is still running.
        ui.Drive(QStringLiteral("TF_Spxxgl_Move"), [&](QDialog& d) {
            auto* m = static_cast<TF_Spxxgl_Move*>(&d);
            EXPECT_EQ(Text(m, QStringLiteral("lSource")), source);
            QTreeWidgetItem* node = m->DBTreeView->FindNodeByName(target);
            ASSERT_NE(node, nullptr);
            m->DBTreeView->setCurrentItem(node);
            m->comLb->setCurrentIndex(mode);
            Screenshot(m, QStringLiteral("goods_class_move"));
            Click(m, QStringLiteral("btnMove"));
        });
        Click(list, QStringLiteral("btnMoveLevel"));
        return ui.Texts();
    }
};

// The code of 饮料 changes from 1001 to 1000100, and everything that began with 1001 gets the new
// beginning: 1001100 becomes 1000100100. The goods carry a copy of their class code, which has to
// change along with it.
TEST_F(GoodsClassMoveTest, MovingBelowAnotherClassRewritesTheCodesOfItsClassesAndGoods) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("饮料"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("碳酸饮料"));
    addGoods(QStringLiteral("30000001"), QStringLiteral("矿泉水"), {}, QStringLiteral("1001"), 3);
    addGoods(QStringLiteral("40000001"), QStringLiteral("可乐"), {}, QStringLiteral("1001100"), 4);
    // An item already in the target class; its class code must stay 1000.
    addGoods(QStringLiteral("20000001"), QStringLiteral("火柴"), {}, QStringLiteral("1000"), 2);

    EXPECT_EQ(move(QStringLiteral("饮料"), QStringLiteral("默认类别"), 0),
              QStringList{QStringLiteral("类别移动成功！")});
    EXPECT_EQ(pidOfName(QStringLiteral("饮料")), QStringLiteral("2"));
    EXPECT_EQ(codeOfName(QStringLiteral("饮料")), QStringLiteral("1000100"));
    EXPECT_EQ(codeOfName(QStringLiteral("碳酸饮料")), QStringLiteral("1000100100"));
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goods where g_sn='30000001'")),
              QStringLiteral("1000100"));
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goods where g_sn='40000001'")),
              QStringLiteral("1000100100"));
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goods where g_sn='20000001'")),
              QStringLiteral("1000"));
    // Class ids stay, so the goods keep drawing codes from the same range.
    EXPECT_EQ(value(QStringLiteral("select gc_cid from jxc_goods where g_sn='40000001'")),
              QStringLiteral("4"));
    // The list shows the moved goods under the new parent.
    TF_Spxxgl* list = F_Spxxgl;
    selectClass(list, QStringLiteral("默认类别"));
    list->DBTreeViewClick();
    // The item of 默认类别 itself and the two that came in with 饮料 and its sub-class.
    EXPECT_EQ(list->cxGrid->RowCount(), 3);
}

TEST_F(GoodsClassMoveTest, MovingAfterAClassShiftsTheKeysBetween) {
    // Keys 3..8 under the root; 5 has a child 9, 7 a child 10.
    for (int k = 3; k <= 8; ++k)
        addClass(k, 1, QStringLiteral("10%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("类%1").arg(k));
    // The children show whether gc_pid is carried along when the key of a parent changes.
    addClass(9, 5, QStringLiteral("1005100"), QStringLiteral("类5子"));
    addClass(10, 7, QStringLiteral("1007100"), QStringLiteral("类7子"));
    // 类5 takes key 8, and 类6 to 类8 each move down by one to fill the gap, so the order of the
    // siblings lies in their keys.
    EXPECT_EQ(move(QStringLiteral("类5"), QStringLiteral("类8"), 1),
              QStringList{QStringLiteral("类别移动成功！")});
    EXPECT_EQ(keyOfName(QStringLiteral("类5")), QStringLiteral("8"));
    for (int k = 6; k <= 8; ++k) EXPECT_EQ(keyOfName(QStringLiteral("类%1").arg(k)), QString::number(k - 1));
    EXPECT_EQ(pidOfName(QStringLiteral("类5子")), QStringLiteral("8"));  // follows its parent
    // 类7 was only shifted, from key 7 to 6, yet its child must follow as well.
    EXPECT_EQ(pidOfName(QStringLiteral("类7子")), QStringLiteral("6"));
    EXPECT_EQ(codeOfName(QStringLiteral("类5")), QStringLiteral("1005"));  // same depth: codes stay

    // And back before 类6 (now key 5): S from key 8 to key 5, 类6 … 类8 up by one.
    EXPECT_EQ(move(QStringLiteral("类5"), QStringLiteral("类6"), 2),
              QStringList{QStringLiteral("类别移动成功！")});
    // The second move undoes the first, so each class from 类5 to 类8 has its number as key again.
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(keyOfName(QStringLiteral("类%1").arg(k)), QString::number(k));
    EXPECT_EQ(pidOfName(QStringLiteral("类5子")), QStringLiteral("5"));
    EXPECT_EQ(pidOfName(QStringLiteral("类7子")), QStringLiteral("7"));
}

// The source is on level one and the target on level two. Going after 杂货 makes 饮料 a child of 默认类别,
// and as 1000100 is taken there, it gets 1000101.
TEST_F(GoodsClassMoveTest, MovingBesideAClassOfAnotherDepthTakesItsLevelsCode) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("饮料"));
    addClass(4, 2, QStringLiteral("1000100"), QStringLiteral("杂货"));
    addGoods(QStringLiteral("30000001"), QStringLiteral("矿泉水"), {}, QStringLiteral("1001"), 3);
    EXPECT_EQ(move(QStringLiteral("饮料"), QStringLiteral("杂货"), 1),
              QStringList{QStringLiteral("类别移动成功！")});
    EXPECT_EQ(pidOfName(QStringLiteral("饮料")), QStringLiteral("2"));
    EXPECT_EQ(codeOfName(QStringLiteral("饮料")), QStringLiteral("1000101"));
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goods where g_sn='30000001'")),
              QStringLiteral("1000101"));
}

TEST_F(GoodsClassMoveTest, RefusedMovesChangeNothing) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("饮料"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("碳酸饮料"));
    addClass(5, 2, QStringLiteral("1000100"), QStringLiteral("二级"));
    addClass(6, 5, QStringLiteral("1000100100"), QStringLiteral("三级"));
    addClass(7, 6, QStringLiteral("1000100100100"), QStringLiteral("四级"));
    struct Case {
        const char* source;
        const char* target;
        int mode;
        const char* message;
    };
    const Case cases[] = {
        {"饮料", "饮料", 0, "移动的类别不能与目标类别相同，请选择其他类别！"},
        {"饮料", "所有类别", 1, "当前类别是最高级类别，不能出现同级别的类别！"},
        {"饮料", "所有类别", 2, "当前类别是最高级类别，不能出现同级别的类别！"},
        {"饮料", "碳酸饮料", 0, "目标类别是所移动类别的下级类别，不能移动！"},
        {"饮料", "碳酸饮料", 1, "目标类别是所移动类别的下级类别，不能移动！"},
        // 碳酸饮料 would get a 19-character code.
        {"饮料", "四级", 0, "类别‘碳酸饮料’ 层数移动之后超过底层，不能移动到下级类别！"},
        // Its 7 characters and the target's 10 are more than 15.
        {"饮料", "三级", 0, "类别‘碳酸饮料’ 层数移动之后超过底层，不能移动到下级类别！"},
    };
    // The cases share one database, so each relies on the refusals before it having left the tree
    // alone.
    for (const Case& c : cases) {
        const QStringList texts = move(QString::fromUtf8(c.source), QString::fromUtf8(c.target), c.mode);
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.message)}) << c.target << " " << c.mode;
        EXPECT_EQ(codeOfName(QStringLiteral("饮料")), QStringLiteral("1001"));
        EXPECT_EQ(pidOfName(QStringLiteral("饮料")), QStringLiteral("1"));
        // The key is checked too, since modes 1 and 2 can renumber classes.
        EXPECT_EQ(keyOfName(QStringLiteral("饮料")), QStringLiteral("3"));
    }
    // Two levels less fit: 7 and 7 characters.
    EXPECT_EQ(move(QStringLiteral("饮料"), QStringLiteral("二级"), 0),
              QStringList{QStringLiteral("类别移动成功！")});
    // 三级 already holds 1000100100, so 饮料 becomes 1000100101 and its sub-class gets 100 appended to
    // that.
    EXPECT_EQ(codeOfName(QStringLiteral("碳酸饮料")), QStringLiteral("1000100101100"));
}

TEST_F(GoodsClassMoveTest, TheRootIsNotMovedAndAMissingSelectionIsSaid) {
    TF_Spxxgl* list = openList();
    list->DBTreeView->SelectRoot();
    EXPECT_FALSE(list->classMenu->btnMoveLevel->isEnabled());
    ScriptedUi ui;
    list->DBTreeView->setCurrentItem(nullptr);
    // The handler is called directly, which works whether or not the button is enabled, so the
    // message itself can be checked.
    list->classMenu->btnMoveLevelClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("请选择类别！"));
}

}  // namespace
