// Adding and modifying goods through the goods list and its dialogs: classes, codes,
// auxiliary units, extra barcodes, the checks and what a save writes.
#include "goods_fixture.h"

#include "common/ui/goods_class_tree.h"
#include "common/ui/number_edit.h"
#include "masterdata/aux_unit_form.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_list_form.h"
#include "masterdata/goods_modify_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>

namespace {

// The tests pass add() or modify() a function that works the open dialog, and afterwards check the
// collected messages and the stored rows. One item is in the goods table from the start, which is
// why the counts over the whole table are one higher than the goods a test puts in.
class GoodsEditTest : public GoodsTest {
protected:
    TF_Spxxgl* openList() { return OpenWindow(F_Spxxgl); }
    // Runs the add dialog from the list's "增加" with the driver.
    void add(const std::function<void(TF_Spxxgl_Add*)>& fn) {
        TF_Spxxgl* list = openList();
        ScriptedUi ui;
        // The driver has to be registered before the click that opens the dialog. Holding fn by
        // reference is enough, because it is used only while that click runs.
        ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [&](QDialog& d) { fn(static_cast<TF_Spxxgl_Add*>(&d)); });
        Click(list, QStringLiteral("btnSpAdd"));
        // Replaces the messages of the run before, so texts must be checked before the next add()
        // or modify().
        texts = ui.Texts();
    }
    // Runs the modify dialog on the list's row of the code.
    void modify(const QString& code, const std::function<void(TF_Spxxgl_Modi*)>& fn) {
        TF_Spxxgl* list = openList();
        // Makes the item the current row, which is the one btnSpModi opens.
        ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), code));
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxxgl_Modi"), [&](QDialog& d) { fn(static_cast<TF_Spxxgl_Modi*>(&d)); });
        Click(list, QStringLiteral("btnSpModi"));
        texts = ui.Texts();
    }
    // Confirms the class of that name in the dialog's class panel.
    static void chooseClass(GoodsEditForm* f, const QString& name) {
        // Opens the class panel, picks the node and confirms it. With automatic numbering on,
        // confirming also writes a proposed code into g_sn, so a test that wants its own code
        // types it after this call.
        Click(f, QStringLiteral("btnClass"));
        QTreeWidgetItem* node = f->DBTreeView->FindNodeByName(name);
        ASSERT_NE(node, nullptr);
        f->DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
        // Selecting by key is followed by the signal of a click, so the form is told of the choice
        // as if the user had made it.
        emit f->DBTreeView->NodeClicked(GoodsClassTree::KeyOf(node));
        Click(f, QStringLiteral("btnClassOK"));
    }
    // Fills in the name and the unit, which a save requires besides the class and the code.
    static void fill(GoodsEditForm* f, const QString& name, const QString& unit = QStringLiteral("盒")) {
        SetText(f, QStringLiteral("g_name"), name);
        SetText(f, QStringLiteral("ComDw"), unit);
    }
    // The page of auxiliary units and extra barcodes.
    static void pageTwo(GoodsEditForm* f) { f->PageControl->setCurrentIndex(1); }
    // Gives the drivers access to the ScriptedUi that add() or modify() holds as a local variable,
    // so that they can script further dialogs. It may be called only while one is installed, and
    // the cast relies on the current hook being a ScriptedUi.
    static ScriptedUi& scripted() { return *static_cast<ScriptedUi*>(CurrentUiHook()); }

    // The messages shown during the last add() or modify().
    QStringList texts;
};

// Goes once through the whole add dialog: a class and a unit created on the way, auxiliary units
// and an extra barcode kept in scratch tables, then the save that moves them to the item.
TEST_F(GoodsEditTest, AnItemInANewClassWithTwoUnitsAndAnExtraBarcode) {
    add([&](TF_Spxxgl_Add* f) {
        EXPECT_TRUE(f->PageControl->isTabVisible(1));
        // A new class in the panel, then confirmed.
        Click(f, QStringLiteral("btnClass"));
        EXPECT_TRUE(f->PanelClass->isVisible());
        f->DBTreeView->SelectRoot();
        Click(f, QStringLiteral("btnAdd"));
        // The class just created is the current node of the panel, so it can be confirmed without
        // selecting it first.
        Click(f, QStringLiteral("btnClassOK"));
        EXPECT_FALSE(f->PanelClass->isVisible());
        EXPECT_EQ(Text(f, QStringLiteral("gc_name")), QStringLiteral("新类别"));
        // The proposed code begins with the class key, here 3, and this is the first item of the
        // class.
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QStringLiteral("30000001"));

        SetText(f, QStringLiteral("g_name"), QStringLiteral("可口可乐"));
        SetText(f, QStringLiteral("g_sptm"), QStringLiteral("6901234567890"));
        SetText(f, QStringLiteral("gg_name"), QStringLiteral("1.5L"));
        SetText(f, QStringLiteral("g_jj"), QStringLiteral("2.5"));
        SetText(f, QStringLiteral("g_sj"), QStringLiteral("3"));
        SetText(f, QStringLiteral("g_sj1"), QStringLiteral("2.8"));
        // A new unit through the unit list: it becomes the main unit.
        scripted().Drive(QStringLiteral("TF_Dwgl"), [](QDialog& units) {
            // The inner driver is registered while the unit list is already open but before its
            // btnAdd is clicked, since that click opens the next dialog.
            scripted().Drive(QStringLiteral("TF_Dwgl_Add"), [](QDialog& a) {
                SetText(&a, QStringLiteral("dw_name"), QStringLiteral("瓶"));
                Click(&a, QStringLiteral("btnSave"));
            });
            Click(&units, QStringLiteral("btnAdd"));
        });
        // Choosing this entry opens the unit list instead of setting a unit, so the driver for
        // that list had to be registered first.
        SetText(f, QStringLiteral("ComDw"), QString::fromUtf8(kNewUnitItem));
        EXPECT_EQ(Text(f, QStringLiteral("ComDw")), QStringLiteral("瓶"));

        // Two auxiliary units; factor 12 proposes twelve times the item's prices.
        pageTwo(f);
        scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [](QDialog& w) {
            SetText(&w, QStringLiteral("ComDw"), QStringLiteral("盒"));
            SetText(&w, QStringLiteral("g_zhxs"), QStringLiteral("12"));
            // The item's prices were typed before the unit dialog opened, and the factor
            // multiplies each of them: 2.5, 3 and 2.8 times 12 give 30, 36 and 33.6.
            EXPECT_DOUBLE_EQ(Child<NumberEdit>(&w, QStringLiteral("g_jj"))->Value(), 30);
            EXPECT_DOUBLE_EQ(Child<NumberEdit>(&w, QStringLiteral("g_sj"))->Value(), 36);
            EXPECT_DOUBLE_EQ(Child<NumberEdit>(&w, QStringLiteral("g_sj1"))->Value(), 33.6);
            SetText(&w, QStringLiteral("g_sptm"), QStringLiteral("16901234567890"));
            Screenshot(&w, QStringLiteral("goods_aux_unit"));
            Click(&w, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btn_Adddw"));
        // The second unit gets no barcode and keeps the proposed prices, so the stored rows below
        // show 15, which is 6 times 2.5.
        scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [](QDialog& w) {
            SetText(&w, QStringLiteral("ComDw"), QStringLiteral("袋"));
            SetText(&w, QStringLiteral("g_zhxs"), QStringLiteral("6"));
            Click(&w, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btn_Adddw"));
        EXPECT_EQ(f->cxGridDw->RowCount(), 2);
        scripted().Drive(QStringLiteral("TF_Spxxgl_Tm"), [](QDialog& w) {
            SetText(&w, QStringLiteral("g_sptm"), QStringLiteral("6901234567999"));
            Click(&w, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btn_Addtm"));
        EXPECT_EQ(f->cxGridTm->RowCount(), 1);
        // For a new item DialogMode is empty. The modify dialog has the item's code in it at this
        // point.
        EXPECT_EQ(DialogMode, QString());
        Screenshot(f, QStringLiteral("goods_add_units"));
        f->PageControl->setCurrentIndex(0);
        Screenshot(f, QStringLiteral("goods_add"));

        Click(f, QStringLiteral("btnSave"));
        // Ready for the next item of the same class.
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Text(f, QStringLiteral("g_name")), QString());
        // The saved item took number 1, so the class now proposes 30000002.
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QStringLiteral("30000002"));
        // The units went to the saved item and must not show up again for the next one.
        EXPECT_EQ(f->cxGridDw->RowCount(), 0);
    });
    // Neither the save nor the dialogs opened on the way may have shown a message.
    EXPECT_EQ(texts, QStringList());

    // The initials, the class code 1001 with class id 3, and 360 for g_bzq were never typed; they
    // come from the name, the class and a default.
    EXPECT_EQ(
        RowsText(QStringLiteral("select g_name,g_jm,g_sptm,gc_sn,gc_cid,dw_name,gg_name,g_bzq from jxc_goods "
                            "where g_sn='30000001'")),
        QStringLiteral("可口可乐/KKKL/6901234567890/1001/3/瓶/1.5L/360"));
    // Cost price, last purchase price and average cost all start at the preset purchase price.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select g_jj,g_cbj,g_scjj,g_pjjj,g_sj1 from jxc_goods where g_sn='30000001'")),
              QStringLiteral("2.5/2.5/2.5/2.5/2.8"));
    // Ordered by id, the units come out as they were entered. The slash at the end belongs to the
    // empty barcode of 袋.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select dw_name,g_zhxs,g_jj,g_sptm from jxc_goodsdw where g_sn='30000001' order by id")),
              QStringLiteral("盒/12/30/16901234567890 袋/6/15/"));
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goodstm where g_sn='30000001'")),
              QStringLiteral("6901234567999"));
    // The save must leave nothing in the scratch tables; otherwise the same rows could be taken
    // for the next new item.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdwtmp")) +
                  count(QStringLiteral("select count(*) from jxc_goodstmp")),
              0);
    // The list shows the new item.
    EXPECT_TRUE(F_Spxxgl->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("30000001")));
}

TEST_F(GoodsEditTest, ADuplicateCodeIsRefusedAndNothingIsWritten) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("火柴"));
    add([&](TF_Spxxgl_Add* f) {
        chooseClass(f, QStringLiteral("默认类别"));
        // The proposal already steps over 20000001. The duplicate arises only because the test
        // types that code over it.
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QStringLiteral("20000002"));
        SetText(f, QStringLiteral("g_sn"), QStringLiteral("20000001"));
        fill(f, QStringLiteral("蜡烛"));
        Click(f, QStringLiteral("btnSave"));
    });
    EXPECT_EQ(texts, QStringList{QStringLiteral("商品编号已经存在，请重新输入！")});
    // The item from the start and 火柴; 蜡烛 did not get in.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods")), 2);
}

TEST_F(GoodsEditTest, RequiredFieldsAreCheckedInOrder) {
    struct Case {
        bool chooseClass;
        const char* code;
        const char* name;
        const char* unit;
        const char* message;
    };
    // Each case passes the checks before its own, which fixes the order: class, code, name, unit.
    // The first case fails all of them and still gets only the class message. It also has to run
    // first, because the dialog keeps a chosen class when it is opened again. A single blank
    // counts as empty.
    const Case cases[] = {
        {false, "", "", "", "类别名称必须填写！"},
        {true, " ", "可乐", "盒", "商品编号必须填写！"},
        {true, "20000009", " ", "盒", "商品名称必须填写！"},
        {true, "20000009", "可乐", "", "商品单位必须填写！"},
    };
    for (const Case& c : cases) {
        add([&](TF_Spxxgl_Add* f) {
            // The class comes before the code, since confirming it fills g_sn and would overwrite
            // what the case wants there.
            if (c.chooseClass) chooseClass(f, QStringLiteral("默认类别"));
            SetText(f, QStringLiteral("g_sn"), QString::fromUtf8(c.code));
            SetText(f, QStringLiteral("g_name"), QString::fromUtf8(c.name));
            // With an empty unit the field is left alone, as the dialog opens without one.
            if (*c.unit) SetText(f, QStringLiteral("ComDw"), QString::fromUtf8(c.unit));
            Click(f, QStringLiteral("btnSave"));
        });
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods")), 1);
}

TEST_F(GoodsEditTest, ANameInUseIsAskedAboutOnlyWithTheReminderTicked) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"));
    // The unticked round runs first and must save without a question. The ticked one then meets
    // the name and is answered with No.
    for (bool ticked : {false, true}) {
        TF_Spxxgl* list = openList();
        ScriptedUi ui;
        if (ticked) ui.Answer(QStringLiteral("商品名称已经存在，确认输入吗？"), false);
        ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [&](QDialog& d) {
            auto* f = static_cast<TF_Spxxgl_Add*>(&d);
            // The tick is set in each round, so the test does not depend on how the dialog starts
            // or what the round before left.
            SetText(f, QStringLiteral("chkCmtx"), ticked ? QStringLiteral("1") : QStringLiteral("0"));
            chooseClass(f, QStringLiteral("默认类别"));
            fill(f, QStringLiteral("可乐"));
            Click(f, QStringLiteral("btnSave"));
        });
        Click(list, QStringLiteral("btnSpAdd"));
    }
    // Unticked the second 可乐 went in; ticked the answer No kept the third out.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_name='可乐'")), 2);
}

TEST_F(GoodsEditTest, ScratchBarcodesAreRefusedTwiceAndClashesWithStoredOnesAreDropped) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("火柴"), QStringLiteral("111"));
    add([&](TF_Spxxgl_Add* f) {
        chooseClass(f, QStringLiteral("默认类别"));
        fill(f, QStringLiteral("蜡烛"));
        SetText(f, QStringLiteral("g_sptm"), QStringLiteral("222"));
        pageTwo(f);
        // Only the second 333 is refused on entry, because it is already among the scratch
        // barcodes. 111 belongs to 火柴 and 222 is the new item's own main barcode; both get into
        // the scratch table and are sorted out at the save.
        for (const char* tm : {"111", "222", "333", "333"}) {
            scripted().Drive(QStringLiteral("TF_Spxxgl_Tm"), [tm](QDialog& w) {
                SetText(&w, QStringLiteral("g_sptm"), QString::fromLatin1(tm));
                Click(&w, QStringLiteral("btnSave"));
            });
            Click(f, QStringLiteral("btn_Addtm"));
        }
        // A scratch unit without barcode named like the main unit, and one whose barcode is taken.
        Db().exec(
            QStringLiteral("insert into jxc_goodsdwtmp (g_sn,dw_name,g_sptm,g_zhxs,a_name) values "
                           "('-1','盒','',2,'admin'),('-1','袋','111',3,'admin'),('-1','箱','',24,'admin')"));
        // The save takes over the scratch rows but silently leaves out those that clash. 盒 is the
        // main unit and the barcode 111 of 袋 is taken, which leaves 箱; its empty barcode clashes
        // with nothing.
        Click(f, QStringLiteral("btnSave"));
    });
    // The one message comes from the second 333. Rows dropped at the save are not reported.
    EXPECT_EQ(texts, QStringList{QStringLiteral("您添加的商品条码已经存在，不能重复添加！")});
    // group_concat would list any further barcode after a comma, so this also proves that 111 and
    // 222 were not stored.
    EXPECT_EQ(value(QStringLiteral("select group_concat(g_sptm) from jxc_goodstm where g_sn='20000002'")),
              QStringLiteral("333"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(dw_name) from jxc_goodsdw where g_sn='20000002'")),
              QStringLiteral("箱"));
}

TEST_F(GoodsEditTest, OpeningTheAddDialogLeavesOtherOperatorsScratchRows) {
    // Scratch rows all carry the code -1 because a new item has none yet; a_name is what tells the
    // operators apart.
    Db().exec(QStringLiteral(
        "insert into jxc_goodstmp (g_sn,g_sptm,a_name) values ('-1','999','张三'),('-1','888','admin')"));
    Db().exec(QStringLiteral(
        "insert into jxc_goodsdwtmp (g_sn,dw_name,g_zhxs,a_name) values ('-1','箱',6,'张三')"));
    // The dialog starts empty: it does not show the other operator's row, and the test operator's
    // own leftover 888 is deleted.
    add([](TF_Spxxgl_Add* f) { EXPECT_EQ(f->cxGridTm->RowCount(), 0); });
    EXPECT_EQ(value(QStringLiteral("select group_concat(a_name) from jxc_goodstmp")), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdwtmp")), 1);
}

TEST_F(GoodsEditTest, AuxiliaryUnitChecksOfANewItem) {
    add([&](TF_Spxxgl_Add* f) {
        // The main unit becomes 盒 here, which the fourth case below needs for its clash. No class
        // is chosen, as the unit dialog does not ask for one.
        fill(f, QStringLiteral("可乐"));
        pageTwo(f);
        struct Case {
            const char* unit;
            const char* factor;
            const char* barcode;
            const char* message;  // "" = stored
        };
        // The order matters: the fifth case stores 袋, and the sixth is refused because 袋 is then
        // there. Zero and negative factors are both refused.
        const Case cases[] = {
            {"", "1", "", "商品单位必须填写！"},
            {"袋", "0", "", "转换系数必须大于0！"},
            {"袋", "-2", "", "转换系数必须大于0！"},
            {"盒", "6", "", "辅助单位不能与主单位重复！"},
            {"袋", "6", "555", ""},
            {"袋", "12", "", "您添加的单位已经存在，不能重复添加！"},
        };
        for (const Case& c : cases) {
            // Drops the message of the case before. Without this the stored case, which expects
            // none, would still see the last refusal.
            scripted().Clear();
            scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [&c](QDialog& w) {
                if (*c.unit) SetText(&w, QStringLiteral("ComDw"), QString::fromUtf8(c.unit));
                SetText(&w, QStringLiteral("g_zhxs"), QString::fromUtf8(c.factor));
                SetText(&w, QStringLiteral("g_sptm"), QString::fromUtf8(c.barcode));
                Click(&w, QStringLiteral("btnSave"));
            });
            Click(f, QStringLiteral("btn_Adddw"));
            EXPECT_EQ(scripted().LastText(), QString::fromUtf8(c.message)) << c.unit << c.factor;
        }
        // Changing the unit's factor without changing its barcode is accepted.
        scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [](QDialog& w) {
            EXPECT_EQ(Text(&w, QStringLiteral("ComDw")), QStringLiteral("袋"));
            EXPECT_EQ(Text(&w, QStringLiteral("g_sptm")), QStringLiteral("555"));
            SetText(&w, QStringLiteral("g_zhxs"), QStringLiteral("8"));
            Click(&w, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btn_Modidw"));
    });
    // The goods dialog was left without a save, so the unit is still in the scratch table, with
    // the factor changed from 6 to 8.
    EXPECT_EQ(RowsText(QStringLiteral("select dw_name,g_zhxs from jxc_goodsdwtmp")), QStringLiteral("袋/8"));
}

TEST_F(GoodsEditTest, AddingFromAPurchaseFormHandsTheCodeBack) {
    // With a document kind set, the dialog serves a purchase form: after a save it closes and
    // hands over the code, where it would otherwise stay open for the next item.
    DocKind = QStringLiteral("cgjh");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [](QDialog& d) {
        auto* f = static_cast<TF_Spxxgl_Add*>(&d);
        chooseClass(f, QStringLiteral("默认类别"));
        fill(f, QStringLiteral("可乐"));
        Click(f, QStringLiteral("btnSave"));
        EXPECT_FALSE(f->isVisible());
    });
    // The dialog is opened by its class name instead of through the goods list, as the calling
    // form needs only the result and SelectedKey.
    EXPECT_EQ(ShowModalForm(WindowInstance(QStringLiteral("TF_Spxxgl_Add"))), QDialog::Accepted);
    EXPECT_EQ(SelectedKey, QStringLiteral("20000001"));

    // Closed without saving: nothing comes back.
    ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [](QDialog&) {});
    ShowModalForm(WindowInstance(QStringLiteral("TF_Spxxgl_Add")));
    EXPECT_EQ(SelectedKey, QString());
}

TEST_F(GoodsEditTest, BarcodeProposalFollowsTheSettings) {
    struct Case {
        const char* tmzdsc;
        const char* tmscff;
        const char* barcode;
    };
    // With the first setting on, method 0 proposes the code itself and method 1 puts a 2 in front:
    // 20000001 becomes 220000001. With the setting off, or with method 2, the field stays empty.
    const Case cases[] = {
        {"True", "0", "20000001"}, {"True", "1", "220000001"}, {"False", "0", ""}, {"True", "2", ""}};
    for (const Case& c : cases) {
        // The settings have to be in place before the class is confirmed, since that is when code
        // and barcode are proposed. Nothing is saved, so the code is 20000001 in each round.
        ParamTmzdsc = QString::fromLatin1(c.tmzdsc);
        ParamTmscff = QString::fromLatin1(c.tmscff);
        add([&](TF_Spxxgl_Add* f) {
            chooseClass(f, QStringLiteral("默认类别"));
            EXPECT_EQ(Text(f, QStringLiteral("g_sptm")), QString::fromLatin1(c.barcode))
                << c.tmzdsc << c.tmscff;
        });
    }
}

TEST_F(GoodsEditTest, TheRootIsNoClassAndAutomaticNumberingCanBeOff) {
    ParamSpbh = QStringLiteral("False");
    add([](TF_Spxxgl_Add* f) {
        Click(f, QStringLiteral("btnClass"));
        f->DBTreeView->SelectRoot();
        // Confirming the root is not accepted: the panel stays open and no class is taken over.
        Click(f, QStringLiteral("btnClassOK"));
        EXPECT_TRUE(f->PanelClass->isVisible());
        EXPECT_EQ(Text(f, QStringLiteral("gc_name")), QString());
        chooseClass(f, QStringLiteral("默认类别"));
        EXPECT_EQ(Text(f, QStringLiteral("gc_name")), QStringLiteral("默认类别"));
        // With this setting off, confirming a class sets only its name and the code has to be
        // typed.
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QString());
    });
}

TEST_F(GoodsEditTest, PasteProposesACopyWithAFreshCodeOfItsClass) {
    // Automatic numbering is off here, yet the pasted copy still gets a code.
    ParamSpbh = QStringLiteral("False");
    Db().exec(QStringLiteral(
        "insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name) values (3,1,3,'1001','饮料')"));
    addGoods(QStringLiteral("30000001"), QStringLiteral("可乐"), QStringLiteral("690"),
             QStringLiteral("1001"), 3);
    // Gives the item values that differ from those of a new one, so that a field that was not
    // copied shows up. g_sj1 is set to 9 because it is expected not to be copied.
    Db().exec(QStringLiteral(
        "update jxc_goods set gg_name='听',g_bz='冷藏',g_bzq=180,g_sj1=9 where g_sn='30000001'"));
    TF_Spxxgl* list = openList();
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("30000001")));
    // Copying works on the current row, so the item had to be located first.
    Click(list, QStringLiteral("btnRCopy"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("gc_name")), QStringLiteral("饮料"));
        // The next number of class 3 after the original 30000001.
        EXPECT_EQ(Text(&d, QStringLiteral("g_sn")), QStringLiteral("30000002"));
        EXPECT_EQ(Text(&d, QStringLiteral("g_name")), QStringLiteral("可乐"));
        EXPECT_EQ(Text(&d, QStringLiteral("gg_name")), QStringLiteral("听"));
        EXPECT_EQ(Text(&d, QStringLiteral("ComDw")), QStringLiteral("盒"));
        EXPECT_EQ(Text(&d, QStringLiteral("g_bz")), QStringLiteral("冷藏"));
        EXPECT_EQ(Text(&d, QStringLiteral("g_bzq")), QStringLiteral("180"));
        EXPECT_EQ(Text(&d, QStringLiteral("g_sptm")), QString());  // not copied
        EXPECT_DOUBLE_EQ(Child<NumberEdit>(&d, QStringLiteral("g_sj1"))->Value(), 0);
        Click(&d, QStringLiteral("btnSave"));
    });
    // The add dialog opens from here and not from btnSpAdd, which is why this test does not use
    // add().
    Click(list, QStringLiteral("btnRPaste"));
    EXPECT_EQ(RowsText(QStringLiteral("select gc_sn,g_name from jxc_goods where g_sn='30000002'")),
              QStringLiteral("1001/可乐"));
    // The mode set for pasting must be cleared afterwards, or the next add dialog could open as a
    // copy.
    EXPECT_EQ(RunMode, QString());
}

// ---------------------------------------------------------------- modify

TEST_F(GoodsEditTest, ModifyingKeepsTheCostsThatPostingKeeps) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"));
    // Three different values for the costs, none equal to the purchase price typed below, so that
    // an overwritten field can be told by its value.
    Db().exec(
        QStringLiteral("update jxc_goods set g_scjj=7.7,g_pjjj=8.8,g_cbj=6.6,g_kc=5 where g_sn='20000001'"));
    modify(QStringLiteral("20000001"), [](TF_Spxxgl_Modi* f) {
        EXPECT_EQ(Text(f, QStringLiteral("g_name")), QStringLiteral("可乐"));
        EXPECT_EQ(Text(f, QStringLiteral("gc_name")), QStringLiteral("默认类别"));
        SetText(f, QStringLiteral("g_name"), QStringLiteral("百事可乐"));
        SetText(f, QStringLiteral("g_jj"), QStringLiteral("3"));
        SetText(f, QStringLiteral("comTcbl"), QStringLiteral("按件数提成"));
        // The caption follows the kind of commission chosen in comTcbl. This kind is stored as 1
        // in g_tclb, with the 0.5 in g_tc.
        EXPECT_EQ(Text(f, QStringLiteral("lTcbl")), QStringLiteral("每件提成："));
        SetText(f, QStringLiteral("tTcbl"), QStringLiteral("0.5"));
        Screenshot(f, QStringLiteral("goods_modify"));
        Click(f, QStringLiteral("btnSave"));
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_EQ(texts, QStringList());
    // Only g_jj takes the new price of 3. A new item has its costs filled from that price, but
    // here 7.7, 8.8 and 6.6 and the stock of 5 must stay.
    EXPECT_EQ(
        RowsText(QStringLiteral("select g_name,g_jm,g_jj,g_scjj,g_pjjj,g_cbj,g_kc,g_tclb,g_tc from jxc_goods "
                            "where g_sn='20000001'")),
        QStringLiteral("百事可乐/BSKL/3/7.7/8.8/6.6/5/1/0.5"));
    // The list stands on the item again.
    EXPECT_EQ(F_Spxxgl->cxGrid->CurrentText(QStringLiteral("g_sn")), QStringLiteral("20000001"));
}

// Saves three times in the same dialog: with another item's code, with a blank one and with its
// own. The last must pass, so the duplicate check may not count the item being edited.
TEST_F(GoodsEditTest, ModifyRefusesAnotherItemsCodeButKeepsItsOwn) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"));
    addGoods(QStringLiteral("20000002"), QStringLiteral("雪碧"));
    modify(QStringLiteral("20000002"), [](TF_Spxxgl_Modi* f) {
        SetText(f, QStringLiteral("g_sn"), QStringLiteral("20000001"));
        Click(f, QStringLiteral("btnSave"));
        EXPECT_TRUE(f->isVisible());
        SetText(f, QStringLiteral("g_sn"), QStringLiteral(" "));
        Click(f, QStringLiteral("btnSave"));
        SetText(f, QStringLiteral("g_sn"), QStringLiteral("20000002"));
        Click(f, QStringLiteral("btnSave"));
    });
    // The brackets around the list are needed because the commas inside the braces would otherwise
    // split it into several macro arguments.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("商品编号已存在！"), QStringLiteral("商品编号必须填写！")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn='20000002'")), 1);
}

TEST_F(GoodsEditTest, ACodeChangeTakesTheUnitsBarcodesAndPictureAlong) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"), QStringLiteral("690"));
    Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values ('20000001','箱',24)"));
    Db().exec(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm) values ('20000001','691')"));
    // The pictures lie in a folder below dir() and are named after the item's code, so a new code
    // means a new file name.
    QDir().mkpath(dir() + QStringLiteral("picture"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir() + QStringLiteral("picture/20000001.jpg")));
    modify(QStringLiteral("20000001"), [](TF_Spxxgl_Modi* f) {
        // The code can be edited because the item has no stock row; compare the next test.
        EXPECT_TRUE(f->g_sn->isEnabled());
        EXPECT_EQ(f->cxGridDw->RowCount(), 1);
        EXPECT_EQ(f->cxGridTm->RowCount(), 1);
        SetText(f, QStringLiteral("g_sn"), QStringLiteral("20000009"));
        Click(f, QStringLiteral("btnSave"));
    });
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goodsdw")), QStringLiteral("20000009"));
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goodstm")), QStringLiteral("20000009"));
    EXPECT_TRUE(QFile::exists(dir() + QStringLiteral("picture/20000009.jpg")));
    // The picture is renamed and not copied, so nothing is left under the old code.
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("picture/20000001.jpg")));
}

TEST_F(GoodsEditTest, AnItemInStockKeepsItsCode) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"));
    // A single stock row for the item is enough to lock its code.
    Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('20000001','100001',3)"));
    modify(QStringLiteral("20000001"), [](TF_Spxxgl_Modi* f) { EXPECT_FALSE(f->g_sn->isEnabled()); });
}

// A barcode can be in use in three places: as an item's main barcode, on an auxiliary unit or as
// an extra barcode. For a stored item the row dialogs check all of them at once, where a new item
// has clashes with stored barcodes sorted out at its save.
TEST_F(GoodsEditTest, StoredUnitsAndBarcodesOfAnItemAreCheckedAgainstEveryBarcode) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"), QStringLiteral("690"));
    addGoods(QStringLiteral("20000002"), QStringLiteral("雪碧"), QStringLiteral("700"));
    Db().exec(QStringLiteral(
        "insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs) values ('20000002','箱','701',24)"));
    Db().exec(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm) values ('20000002','702')"));
    modify(QStringLiteral("20000001"), [](TF_Spxxgl_Modi* f) {
        pageTwo(f);
        // 690 is the item's own barcode, 700, 701 and 702 belong to the other item in the three
        // places, and 703 is free.
        for (const char* tm : {"690", "700", "701", "702", "703"}) {
            scripted().Drive(QStringLiteral("TF_Spxxgl_Tm"), [tm](QDialog& w) {
                SetText(&w, QStringLiteral("g_sptm"), QString::fromLatin1(tm));
                Click(&w, QStringLiteral("btnSave"));
            });
            Click(f, QStringLiteral("btn_Addtm"));
        }
        struct Unit {
            const char* name;
            const char* barcode;
        };
        // 盒 is the main unit of the item and 702 is taken, so only 袋 with 704 is stored. The clash
        // with the main unit gives the general message about an existing unit here, not the one a
        // new item gets.
        for (const Unit u : {Unit{"盒", ""}, Unit{"袋", "702"}, Unit{"袋", "704"}}) {
            scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [u](QDialog& w) {
                SetText(&w, QStringLiteral("ComDw"), QString::fromUtf8(u.name));
                SetText(&w, QStringLiteral("g_zhxs"), QStringLiteral("6"));
                SetText(&w, QStringLiteral("g_sptm"), QString::fromLatin1(u.barcode));
                Click(&w, QStringLiteral("btnSave"));
            });
            Click(f, QStringLiteral("btn_Adddw"));
        }
        // The list code stays handed over while the row dialogs run.
        EXPECT_EQ(DialogMode, QStringLiteral("20000001"));
        // Stored at once: leaving without saving keeps them.
        Click(f, QStringLiteral("btnExit"));
    });
    const QString used = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
    // Four refused barcodes, then 盒, then the barcode 702 on 袋. 703 and 704 give no message.
    EXPECT_EQ(texts, (QStringList{used, used, used, used,
                                  QStringLiteral("您添加的单位已经存在，不能重复添加！"), used}));
    EXPECT_EQ(value(QStringLiteral("select group_concat(g_sptm) from jxc_goodstm where g_sn='20000001'")),
              QStringLiteral("703"));
    EXPECT_EQ(RowsText(QStringLiteral("select dw_name,g_sptm from jxc_goodsdw where g_sn='20000001'")),
              QStringLiteral("袋/704"));
    EXPECT_EQ(F_Spxxgl->cxGrid->CurrentText(QStringLiteral("g_sn")), QStringLiteral("20000001"));
}

// ---------------------------------------------------------------- texts, codes and units as stored

TEST_F(GoodsEditTest, TextsAreStoredAsTypedByBothDialogs) {
    // Numbering is off because the test types a code of its own, with letters and a hyphen.
    ParamSpbh = QStringLiteral("False");
    add([&](TF_Spxxgl_Add* f) {
        chooseClass(f, QStringLiteral("默认类别"));
        // The blanks around the code are cut off, so the item is stored as A-01. The other texts
        // must arrive unchanged, with brackets, &, +, / and commas.
        SetText(f, QStringLiteral("g_sn"), QStringLiteral(" A-01 "));
        SetText(f, QStringLiteral("g_name"), QStringLiteral("可乐1.25L(瓶)-A"));
        SetText(f, QStringLiteral("g_sptm"), QStringLiteral("690-1"));
        SetText(f, QStringLiteral("gg_name"), QStringLiteral("1.25L(瓶)"));
        SetText(f, QStringLiteral("ComDw"), QStringLiteral("盒"));
        SetText(f, QStringLiteral("g_sccs"), QStringLiteral("P&G"));
        SetText(f, QStringLiteral("g_bz"), QStringLiteral("冷藏+避光/2℃, 勿压!"));
        pageTwo(f);
        // The hyphens in the scratch barcodes have to survive two steps, first into the scratch
        // table and then from there to the item.
        scripted().Drive(QStringLiteral("TF_Spxxgl_Tm"), [](QDialog& w) {
            SetText(&w, QStringLiteral("g_sptm"), QStringLiteral("691-2"));
            Click(&w, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btn_Addtm"));
        scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [](QDialog& w) {
            SetText(&w, QStringLiteral("ComDw"), QStringLiteral("袋"));
            SetText(&w, QStringLiteral("g_zhxs"), QStringLiteral("6"));
            SetText(&w, QStringLiteral("g_sptm"), QStringLiteral("692-3"));
            Click(&w, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btn_Adddw"));
        Click(f, QStringLiteral("btnSave"));
    });
    EXPECT_EQ(texts, QStringList());
    // Used twice, after adding and after modifying, so that only g_sccs may differ between the two
    // results.
    const QString stored =
        QStringLiteral("select g_name,g_sptm,gg_name,g_sccs,g_bz from jxc_goods where g_sn='A-01'");
    EXPECT_EQ(RowsText(stored), QStringLiteral("可乐1.25L(瓶)-A/690-1/1.25L(瓶)/P&G/冷藏+避光/2℃, 勿压!"));
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goodstm where g_sn='A-01'")),
              QStringLiteral("691-2"));
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goodsdw where g_sn='A-01'")),
              QStringLiteral("692-3"));

    // The modify dialog stores its texts the same way and finds the item's own barcode taken.
    modify(QStringLiteral("A-01"), [](TF_Spxxgl_Modi* f) {
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QStringLiteral("A-01"));
        SetText(f, QStringLiteral("g_sccs"), QStringLiteral("P&G (中国)"));
        pageTwo(f);
        scripted().Drive(QStringLiteral("TF_Spxxgl_Tm"), [](QDialog& w) {
            SetText(&w, QStringLiteral("g_sptm"), QStringLiteral("690-1"));
            Click(&w, QStringLiteral("btnSave"));
        });
        // 690-1 is the main barcode of this same item, and that is enough for it to be refused as
        // an extra one. The save after it still goes through.
        Click(f, QStringLiteral("btn_Addtm"));
        Click(f, QStringLiteral("btnSave"));
    });
    EXPECT_EQ(texts, QStringList{QStringLiteral("您添加的商品条码已经存在，不能重复添加！")});
    EXPECT_EQ(RowsText(stored), QStringLiteral("可乐1.25L(瓶)-A/690-1/1.25L(瓶)/P&G (中国)/冷藏+避光/2℃, 勿压!"));
    // Saving the modified item must not write its unit a second time.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdw where g_sn='A-01'")), 1);
}

// A save that keeps the code leaves the code, the rows under it and the picture alone; a
// locked code does not change even when its field says otherwise.
TEST_F(GoodsEditTest, ASaveThatKeepsTheCodeTouchesNothingUnderIt) {
    QDir().mkpath(dir() + QStringLiteral("picture"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    struct Case {
        const char* code;
        bool inStock;
        const char* typed;  // what the code field holds at the save
    };
    // JD-001 is locked by its stock, so the other code in the field is ignored. JD-002 is
    // unchanged. JD-003 differs only by blanks, which must not count as a change of code.
    const Case cases[] = {
        {"JD-001", true, "JD-009"}, {"JD-002", false, "JD-002"}, {"JD-003", false, " JD-003 "}};
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        addGoods(code, QStringLiteral("京东") + code);
        Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values (?,'箱',24)"), {code});
        if (c.inStock)
            Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?,'100001',3)"),
                      {code});
        // The picture carries the code in its name. If the save treated the code as changed, the
        // file would be moved or lost.
        ASSERT_TRUE(img.save(dir() + QStringLiteral("picture/") + code + QStringLiteral(".jpg")));
        modify(code, [&](TF_Spxxgl_Modi* f) {
            EXPECT_EQ(f->g_sn->isEnabled(), !c.inStock) << c.code;
            SetText(f, QStringLiteral("g_sj"), QStringLiteral("9"));
            // The text is set on the widget directly, which works on a disabled field too, as in
            // the case of JD-001.
            f->g_sn->setText(QString::fromUtf8(c.typed));
            Click(f, QStringLiteral("btnSave"));
        });
        EXPECT_EQ(texts, QStringList()) << c.code;
        // The changed price shows that the save really ran and was not just refused without a
        // message.
        EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='%1'").arg(code)),
                  QStringLiteral("9"))
            << c.code;
        EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goodsdw where g_sn='%1'").arg(code)), code);
        EXPECT_TRUE(QFile::exists(dir() + QStringLiteral("picture/") + code + QStringLiteral(".jpg")))
            << c.code;
        // Closes the list so that the next round opens it afresh, with the item just added.
        F_Spxxgl->close();
    }
    // No item was added or lost by a changed code; JD-009, for one, would show in the checks for
    // JD-001 above.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn like 'JD%'")), 3);
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_kcsp")), QStringLiteral("JD-001"));
}

// An item whose unit is no longer in the unit list, or is there only in other letters, opens
// and saves with its own unit; so does its auxiliary unit.
TEST_F(GoodsEditTest, AStoredUnitMissingFromTheUnitListIsKept) {
    // The unit list has KG, so kg differs from it only in case, while 件 is not there at all.
    Db().exec(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100004','KG')"));
    for (const char* unit : {"件", "kg"}) {
        const QString u = QString::fromUtf8(unit);
        // Both rounds use the same code, so the item and the units of the round before are removed
        // first.
        Db().exec(QStringLiteral("delete from jxc_goods where g_sn='20000001'"));
        Db().exec(QStringLiteral("delete from jxc_goodsdw"));
        addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"));
        Db().exec(QStringLiteral("update jxc_goods set dw_name=? where g_sn='20000001'"), {u});
        // The auxiliary unit gets a name that is missing from the unit list as well, 件箱 or kg箱.
        Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values ('20000001',?,6)"),
                  {u + QStringLiteral("箱")});
        modify(QStringLiteral("20000001"), [&](TF_Spxxgl_Modi* f) {
            // The field must show the stored spelling. A match that ignores case would turn kg
            // into KG, and the save would then store that.
            EXPECT_EQ(Text(f, QStringLiteral("ComDw")), u);
            pageTwo(f);
            scripted().Drive(QStringLiteral("TF_Spxxgl_Dw"), [&](QDialog& w) {
                EXPECT_EQ(Text(&w, QStringLiteral("ComDw")), u + QStringLiteral("箱"));
                SetText(&w, QStringLiteral("g_zhxs"), QStringLiteral("12"));
                Click(&w, QStringLiteral("btnSave"));
            });
            // Only the factor was changed in the unit dialog; the name must come back as it was.
            Click(f, QStringLiteral("btn_Modidw"));
            SetText(f, QStringLiteral("g_sj"), QStringLiteral("5"));
            Click(f, QStringLiteral("btnSave"));
        });
        EXPECT_EQ(texts, QStringList()) << unit;
        // The new price proves the save, the unit before it that nothing was replaced.
        EXPECT_EQ(RowsText(QStringLiteral("select dw_name,g_sj from jxc_goods where g_sn='20000001'")),
                  u + QStringLiteral("/5"));
        EXPECT_EQ(RowsText(QStringLiteral("select dw_name,g_zhxs from jxc_goodsdw")),
                  u + QStringLiteral("箱/12"));
        F_Spxxgl->close();
    }
}

// Opened again the dialog keeps the class but starts with an empty code: a save asks for the
// code, confirming the class draws its next one.
TEST_F(GoodsEditTest, OpenedAgainTheClassStaysAndTheCodeIsEmpty) {
    add([&](TF_Spxxgl_Add* f) {
        chooseClass(f, QStringLiteral("默认类别"));
        fill(f, QStringLiteral("可乐"));
        Click(f, QStringLiteral("btnSave"));
        // After a save the cursor stands in the name, ready for the next item of the class.
        EXPECT_EQ(f->focusWidget(), f->g_name);
    });
    // Opens the dialog a second time. The first save has used up 20000001.
    add([&](TF_Spxxgl_Add* f) {
        EXPECT_EQ(Text(f, QStringLiteral("gc_name")), QStringLiteral("默认类别"));
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QString());
        fill(f, QStringLiteral("雪碧"));
        // Refused because of the empty code, although the class is shown. The name and unit typed
        // before stay in the form and are saved by the second click.
        Click(f, QStringLiteral("btnSave"));
        chooseClass(f, QStringLiteral("默认类别"));
        // Confirming the same class again is enough to draw a code, and it is the one after the
        // saved item.
        EXPECT_EQ(Text(f, QStringLiteral("g_sn")), QStringLiteral("20000002"));
        Click(f, QStringLiteral("btnSave"));
        EXPECT_EQ(f->focusWidget(), f->g_name);
    });
    // These are the messages of the second run only, as add() replaces the list.
    EXPECT_EQ(texts, QStringList{QStringLiteral("商品编号必须填写！")});
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where g_sn='20000002'")),
              QStringLiteral("雪碧"));
}

// A specification is stored whole or refused, never cut.
TEST_F(GoodsEditTest, ASpecificationLongerThanItsColumnIsRefused) {
    // Exactly 64 characters, the most that is accepted. They are Chinese characters, so the limit
    // counts characters and not bytes.
    const QString fits(64, QChar(u'规'));
    add([&](TF_Spxxgl_Add* f) {
        chooseClass(f, QStringLiteral("默认类别"));
        fill(f, QStringLiteral("可乐"));
        SetText(f, QStringLiteral("gg_name"), fits + QStringLiteral("格"));
        Click(f, QStringLiteral("btnSave"));
        // The refused text is still in the field with its 65 characters, so neither the editor nor
        // the save has shortened it.
        EXPECT_EQ(Text(f, QStringLiteral("gg_name")), fits + QStringLiteral("格"));
        SetText(f, QStringLiteral("gg_name"), fits);
        Click(f, QStringLiteral("btnSave"));
    });
    // One message for two saves: 65 characters are refused and 64 pass.
    EXPECT_EQ(texts, QStringList{QStringLiteral("规格型号不能超过64个字符！")});
    EXPECT_EQ(value(QStringLiteral("select gg_name from jxc_goods where g_name='可乐'")), fits);
    // The item got the first code of 默认类别. The modify dialog has the same limit, tested here with
    // 128 characters.
    modify(QStringLiteral("20000001"), [&](TF_Spxxgl_Modi* f) {
        SetText(f, QStringLiteral("gg_name"), fits + fits);
        Click(f, QStringLiteral("btnSave"));
        EXPECT_TRUE(f->isVisible());
    });
    EXPECT_EQ(texts, QStringList{QStringLiteral("规格型号不能超过64个字符！")});
    // The refused change has left the stored specification as it was.
    EXPECT_EQ(value(QStringLiteral("select gg_name from jxc_goods where g_name='可乐'")), fits);
}

}  // namespace

namespace {

// The unit and barcode dialogs opened by their class names, with no goods dialog behind
// them, say so on saving and write nothing.
TEST_F(GoodsEditTest, TheUnitAndBarcodeDialogsOpenedAloneWriteNothing) {
    for (const char* name : {"TF_Spxxgl_Tm", "TF_Spxxgl_Dw"}) {
        // Adds up the rows of the scratch tables and of the stored units and barcodes, so one
        // number shows a write to any of the four.
        const int before = count(QStringLiteral("select (select count(*) from jxc_goodstmp)+(select count(*) from "
                                                "jxc_goodsdwtmp)+(select count(*) from jxc_goodstm)+(select count(*) "
                                                "from jxc_goodsdw)"));
        ScriptedUi ui;
        ui.Drive(QLatin1String(name), [](QDialog& d) {
            // Only the barcode is filled in. The unit dialog still gives this message and not the
            // one about a missing unit, so the goods dialog is checked for first.
            SetText(&d, QStringLiteral("g_sptm"), QStringLiteral("6901234567890"));
            Click(&d, QStringLiteral("btnSave"));
        });
        // Opened by class name, there is no add or modify dialog that could say which item the row
        // belongs to.
        ShowModalForm(WindowInstance(QLatin1String(name)));
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("请在商品信息的增加或修改窗口中使用此功能！")}) << name;
        EXPECT_EQ(count(QStringLiteral("select (select count(*) from jxc_goodstmp)+(select count(*) from "
                                       "jxc_goodsdwtmp)+(select count(*) from jxc_goodstm)+(select count(*) from "
                                       "jxc_goodsdw)")),
                  before);
    }
}

}  // namespace
