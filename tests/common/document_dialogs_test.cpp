// The dialogs the document windows share: print style, handler and remark.
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/handler_picker_form.h"
#include "common/ui/print_style_form.h"
#include "common/ui/remark_edit_form.h"
#include "common/ui/remark_form.h"
#include "common/ui/window_registry.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Shared base for the dialog tests. A dialog's script is queued with ui.Drive before the call that
// opens it, because that call returns only once the dialog has closed; checks on the caller's side
// follow the call.
class DocumentDialogsTest : public ProgramFolderTest {
protected:
    // Reads the stored presets straight from the table as number:text, in order of insertion, so a
    // test sees what was saved and not what the grid displays.
    QStringList presets() {
        QStringList names;
        db::Query q(&Db());
        q.Open("select dj_sn, dj_name from jxc_djbz order by id");
        for (q.First(); !q.Eof(); q.Next())
            names << q.FieldByName("dj_sn").AsString() + ":" + q.FieldByName("dj_name").AsString();
        return names;
    }
    // Drives the preset editor: types the text and saves with F5.
    void EditPreset(const QString& text) {
        // Only queues the script; the editor opens when the test clicks btnAdd afterwards. The
        // text is captured by value because the lambda runs after this method has returned.
        ui.Drive("TF_Djbz_Add", [text](QDialog& e) {
            SetText(&e, "tname", text);
            PressKey(&e, Qt::Key_F5);
        });
    }
    ScriptedUi ui;
    QLineEdit tnote;  // the caller's remark field
};

TEST_F(DocumentDialogsTest, PrintStyleChosenReachesTheNextPrint) {
    struct Row {
        const char* kind;
        const char* before;   // the template before the chooser opens
        const char* checked;  // the button checked on opening ("" none of ours)
        const char* click;    // the button clicked ("" none)
        const char* after;    // the template the caller prints with
    };
    // The button numbers do not follow the file numbers: for sales, rPrin1 is spxs.fr3, rPrin2 is
    // spxs4.fr3 and rPrin3 is spxs2.fr3. An empty template becomes the first style even without a
    // click, while spxs3.fr3 matches no button and is kept as it is.
    const Row rows[] = {
        {"spxs", "", "rPrin1", "", "spxs.fr3"},
        {"spxs", "spxs.fr3", "rPrin1", "rPrin3", "spxs2.fr3"},
        {"spxs", "spxs4.fr3", "rPrin2", "rPrin1", "spxs.fr3"},
        {"spxs", "spxs2.fr3", "rPrin3", "rPrin2", "spxs4.fr3"},
        {"spxs", "spxs3.fr3", "", "", "spxs3.fr3"},
        {"cgjh", "", "rPrin1", "rPrin2", "cgjh2.fr3"},
        {"cgjh", "cgjh2.fr3", "rPrin2", "rPrin1", "cgjh.fr3"},
    };
    // Both questions have to be switched on, or the chooser would not open and the queued scripts
    // would not run.
    ParamCs010 = "True";
    ParamCs011 = "True";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.before + " " + row.click);
        const bool sales = QString(row.kind) == "spxs";
        (sales ? SalesTemplate : PurchaseTemplate) = row.before;
        // Nothing of ours checked before: an unknown template must leave the buttons alone.
        if (F_PrinSele)
            for (auto* r : F_PrinSele->findChildren<QRadioButton*>()) {
                // An exclusive group does not let its checked button be unchecked, so exclusivity
                // is lifted for the moment. The form outlives a single call, and a button left
                // over from the previous row would otherwise look like one checked on opening.
                r->group()->setExclusive(false);
                r->setChecked(false);
                r->group()->setExclusive(true);
            }
        ui.Drive("TF_PrinSele", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "选择打印单据样式");
            // The third style exists for sales only. isVisibleTo asks whether the button would
            // show together with the dialog, without depending on the dialog's own state.
            EXPECT_EQ(Child<QRadioButton>(&d, "rPrin3")->isVisibleTo(&d), sales);
            for (const char* name : {"rPrin1", "rPrin2", "rPrin3"})
                EXPECT_EQ(Child<QRadioButton>(&d, name)->isChecked(), QString(name) == row.checked) << name;
            // The click alone settles the template: Escape closes the dialog afterwards, and the
            // new choice is still what the caller gets.
            if (*row.click) Click(&d, row.click);
            PressKey(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(ChoosePrintTemplate(row.kind), row.after);
        // The document kind is handed to the dialog through a global, which must be empty again
        // once the call is over.
        EXPECT_EQ(PrintStyleDocKind, "");
    }
}

TEST_F(DocumentDialogsTest, PrintStyleCaptionsFollowTheKind) {
    ParamCs011 = "True";
    ui.Drive("TF_PrinSele", [&](QDialog& d) {
        EXPECT_EQ(Child<QRadioButton>(&d, "rPrin1")->text(), "采购进货单");
        EXPECT_EQ(Child<QRadioButton>(&d, "rPrin2")->text(), "采购进货单(无进价)");
        Click(&d, "btnOK");
    });
    // Nothing was clicked but OK, so the returned name has to be the stored purchase template
    // itself.
    EXPECT_EQ(ChoosePrintTemplate("cgjh"), PurchaseTemplate);
    ParamCs010 = "True";
    ui.Drive("TF_PrinSele", [&](QDialog& d) {
        EXPECT_EQ(Child<QRadioButton>(&d, "rPrin3")->text(), "销售单(含零售价)");
        PressKey(&d, Qt::Key_F5);
        // F5 confirms and closes, the same as the OK button.
        EXPECT_FALSE(d.isVisible());
    });
    ChoosePrintTemplate("spxs");
}

TEST_F(DocumentDialogsTest, PrintStyleIsNotAskedWhenTheSettingsSayNo) {
    // Any value but "True" tried here, be it "False" or empty, skips the question, and the stored
    // template is returned directly.
    ParamCs010 = "False";
    ParamCs011 = "";
    SalesTemplate = "spxs4.fr3";
    PurchaseTemplate = "cgjh2.fr3";
    // No window is scripted: one opening would fail the test.
    EXPECT_EQ(ChoosePrintTemplate("spxs"), "spxs4.fr3");
    EXPECT_EQ(ChoosePrintTemplate("cgjh"), "cgjh2.fr3");
}

TEST_F(DocumentDialogsTest, PresetRemarksAreKeptAndTheChosenOneReachesTheCaller) {
    tnote.setText("旧备注");
    ui.Drive("TF_Djbz", [&](QDialog& d) {
        auto& f = static_cast<TF_Djbz&>(d);
        EXPECT_EQ(f.pcDjbz->currentIndex(), 0);
        EXPECT_EQ(f.gridDjbz->RowCount(), 0);

        // Queued from inside the outer script, since the editor opens on top of the remark dialog
        // while that script is still running.
        ui.Drive("TF_Djbz_Add", [](QDialog& e) {
            EXPECT_EQ(e.windowTitle(), "增加常用备注信息");
            EXPECT_EQ(Text(&e, "tname"), "");
            PressKey(&e, Qt::Key_F5);
            EXPECT_TRUE(e.isVisible());  // refused: the editor stays open
            // The surrounding spaces are trimmed on saving; the stored preset is listed below
            // without them.
            SetText(&e, "tname", "  货到付款  ");
            Click(&e, "btnSave");
        });
        Click(&d, "btnAdd");
        EditPreset("月底结清");
        Click(&d, "btnAdd");
        EditPreset("货到付款");  // refused as a repeat, then closed by the script
        Click(&d, "btnAdd");
        // Three additions were tried and the repeat was refused, which leaves two.
        EXPECT_EQ(f.gridDjbz->RowCount(), 2);

        // Modify the second preset; its own text is no repeat of itself.
        f.gridDjbz->SetCurrentRow(1);
        ui.Drive("TF_Djbz_Add", [](QDialog& e) {
            EXPECT_EQ(e.windowTitle(), "修改常用备注信息");
            EXPECT_EQ(Text(&e, "tname"), "月底结清");
            SetText(&e, "tname", "月底结清(现金)");
            PressKey(&e, Qt::Key_F5);
        });
        Click(&d, "btnModi");
        // The brackets were typed half-width and come back full-width, so the grid shows the
        // stored text and not the typed one.
        EXPECT_EQ(f.gridDjbz->DisplayText(1, "dj_name"), "月底结清（现金）");

        // The row is selected again so that OK takes the second preset wherever the modification
        // left the cursor.
        f.gridDjbz->SetCurrentRow(1);
        Click(&d, "btnOK");
    });
    ShowRemarkDialog("jh", &tnote);
    // One message for the empty text and one for the repeat, in that order; saving the modified
    // preset added none.
    EXPECT_EQ(ui.Texts(), QStringList({"备注信息必须填写！", "备注信息不能重复！"}));
    // Stored sanitised: the full-width brackets are what SafeSqlText keeps.
    EXPECT_EQ(presets(), QStringList({"100001:货到付款", "100002:月底结清（现金）"}));
    EXPECT_EQ(tnote.text(), "月底结清（现金）");
    // The tag that tells the dialog who called it must not remain set after the call, as with the
    // print style.
    EXPECT_EQ(CallerTag, "");
}

TEST_F(DocumentDialogsTest, RepeatOfASanitisedPresetIsFound) {
    ui.Drive("TF_Djbz", [&](QDialog& d) {
        // The text is stored with full-width brackets, so a comparison with the raw input would
        // miss the repeat. The second attempt is refused only if the input is sanitised before it
        // is compared.
        EditPreset("满100元(含)");
        Click(&d, "btnAdd");
        EditPreset("满100元(含)");
        Click(&d, "btnAdd");
    });
    ShowRemarkDialog("xs", &tnote);
    EXPECT_EQ(ui.Texts(), QStringList({"备注信息不能重复！"}));
    EXPECT_EQ(presets().size(), 1);
}

TEST_F(DocumentDialogsTest, DeletingAPresetAsksFirst) {
    Db().exec("insert into jxc_djbz (dj_sn, dj_name, dj_pl) values ('100001','甲',0), ('100002','乙',0)");
    ui.Drive("TF_Djbz", [&](QDialog& d) {
        auto& f = static_cast<TF_Djbz&>(d);
        f.gridDjbz->SetCurrentRow(0);
        // The answer is queued before the click that raises the question. The first round declines
        // and the second agrees, so the single row left at the end shows that only the second
        // deleted anything.
        ui.Answer("您确定要删除当前备注信息吗！", false);
        Click(&d, "btnDel");
        ui.Answer("您确定要删除当前备注信息吗！", true);
        Click(&d, "btnDel");
        EXPECT_EQ(f.gridDjbz->RowCount(), 1);
        // A double click on a preset chooses it.
        const QRect cell = f.gridDjbz->visualRect(f.gridDjbz->model()->index(0, 1));
        // As the operator does it: the first click presses the row, the second double-clicks.
        QTest::mouseClick(f.gridDjbz->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(f.gridDjbz->viewport(), Qt::LeftButton, {}, cell.center());
        // The double click both takes the preset and closes the dialog, with no need for OK.
        EXPECT_FALSE(d.isVisible());
    });
    ShowRemarkDialog("spck", &tnote);
    EXPECT_EQ(presets(), QStringList({"100002:乙"}));
    EXPECT_EQ(tnote.text(), "乙");
}

TEST_F(DocumentDialogsTest, HistoryPageOffersTheFirstTenReceiptRemarks) {
    // Receipt 3 has a null remark and is passed over, so the ten rows are 1, 2 and 4 to 11. That
    // is why the last row reads 备注11 and row index 2 gives 备注4.
    for (int i = 1; i <= 12; ++i)
        Db().exec("insert into jxc_jhd (j_sn, j_note) values (?1, ?2)",
                  {QString("JH%1").arg(i), i == 3 ? QString() : QString("备注%1").arg(i)});
    ui.Drive("TF_Djbz", [&](QDialog& d) {
        auto& f = static_cast<TF_Djbz&>(d);
        f.pcDjbz->setCurrentIndex(1);
        ASSERT_EQ(f.gridDjbzLs->RowCount(), 10);
        EXPECT_EQ(f.gridDjbzLs->DisplayText(9, "j_note"), "备注11");
        // Row headers count from 1, so index 9 shows 10.
        EXPECT_EQ(f.gridDjbzLs->model()->headerData(9, Qt::Vertical).toInt(), 10);
        f.gridDjbzLs->SetCurrentRow(2);
        // OK takes the remark from the page in front, here the history, and not from the preset
        // list.
        Click(&d, "btnOK");
    });
    ShowRemarkDialog("cgrk", &tnote);
    EXPECT_EQ(tnote.text(), "备注4");

    // Opened again: the first page is shown.
    ui.Drive("TF_Djbz", [&](QDialog& d) { EXPECT_EQ(static_cast<TF_Djbz&>(d).pcDjbz->currentIndex(), 0); });
    ShowRemarkDialog("cgrk", &tnote);
}

TEST_F(DocumentDialogsTest, EmptyHistoryEmptiesTheCallersRemark) {
    tnote.setText("旧备注");
    ui.Drive("TF_Djbz", [&](QDialog& d) {
        static_cast<TF_Djbz&>(d).pcDjbz->setCurrentIndex(1);
        // With no row to take, OK still writes to the caller: the old remark is replaced by an
        // empty one. Only cancelling preserves it.
        Click(&d, "btnOK");
    });
    ShowRemarkDialog("cgd", &tnote);
    EXPECT_EQ(tnote.text(), "");

    // Cancel leaves the field alone.
    tnote.setText("旧备注");
    ui.Drive("TF_Djbz", [&](QDialog& d) { PressKey(&d, Qt::Key_Escape); });
    ShowRemarkDialog("cgd", &tnote);
    EXPECT_EQ(tnote.text(), "旧备注");
}

// The staff add dialog as the staff window registers it; the test's script fills it in.
class TestStaffAdd : public FormBase {
public:
    TestStaffAdd() : FormBase("TF_User_Add", "增加员工") {}
};
// A global, so that the window factory registered further down can reach it without capturing
// anything.
TestStaffAdd* F_TestStaffAdd = nullptr;

class HandlerPickerTest : public DocumentDialogsTest {
protected:
    // The staff are chosen to tell the rules apart: 张三 has only the purchasing flag, 李四 only the
    // sales flag and 赵六 only the stock flag. 王五 has all three but is disabled by u_jy, so he must
    // not turn up in a list.
    void SetUp() override {
        DocumentDialogsTest::SetUp();
        // 默认员工 (100001) is seeded with every flag.
        Db().exec(
            "insert into jxc_user (u_sn, u_name, u_jm, u_duty, u_tele, u_address, u_tc, u_cg, u_xs, u_kc, "
            "u_jy, ck_sn)"
            " values ('100002','张三','ZS','采购经理','13800','北街',5,1,0,0,0,'-1'),"
            " ('100003','李四','LS','业务员','13900','南街',2.5,0,1,0,0,'002'),"
            " ('100004','王五','WW','仓管','13700','东街',0,1,1,1,1,'-1'),"
            " ('100005','赵六','ZL','仓管','13600','西街',0,0,0,1,0,'003')");
    }
    void TearDown() override {
        // Registered windows are kept globally; without clearing them, a staff window registered
        // by one test would make the add button appear in the next.
        ClearWindowRegistry();
        DocumentDialogsTest::TearDown();
    }
    QStringList items() {
        QStringList l;
        for (int i = 0; i < comUser.count(); ++i) l << comUser.itemText(i);
        return l;
    }
    // Picks the staff member of that name in the open picker and confirms with F5.
    static void Pick(QDialog& d, const QString& name) {
        // A failed assertion leaves only this helper, not the test, and F5 is then not pressed. It
        // is static because it needs nothing from the fixture but the dialog passed in.
        auto& f = static_cast<TF_User2&>(d);
        ASSERT_TRUE(f.gridUser->Locate("u_name", name));
        PressKey(&d, Qt::Key_F5);
    }
    CodedCombo comUser;
};

TEST_F(HandlerPickerTest, PickedStaffReachesTheCallersHandlerList) {
    struct Row {
        const char* tag;
        const char* picked;
        QStringList listed;
        const char* selected;  // "" none
    };
    // The tag decides which flag counts: jh and cgd list purchasing staff, xs and spck sales
    // staff, kcpd stock staff. The picker itself offers everybody active, so 李四 can be picked for
    // cgd, but he is not in the refilled list and nothing is selected.
    const Row rows[] = {
        {"jh", "张三", {"默认员工", "张三"}, "张三"},
        {"cgd", "李四", {"默认员工", "张三"}, ""},  // lacks the purchasing flag
        {"xs", "李四", {"默认员工", "李四"}, "李四"},
        {"spck", "李四", {"默认员工", "李四"}, "李四"},
        {"kcpd", "赵六", {"默认员工", "赵六"}, "赵六"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        // Emptied for each row, so the names found afterwards can only come from this call.
        comUser.clear();
        ui.Drive("TF_User2", [&](QDialog& d) {
            // The tag is set while the picker is open and cleared when the call returns, which is
            // checked after it.
            EXPECT_EQ(CallerTag, row.tag);
            Pick(d, row.picked);
        });
        ShowHandlerPicker(row.tag, &comUser);
        EXPECT_EQ(items(), row.listed);
        EXPECT_EQ(comUser.currentText(), row.selected);
        EXPECT_EQ(CallerTag, "");
    }
}

TEST_F(HandlerPickerTest, ListsActiveStaffAndSearchesAsTyped) {
    ui.Drive("TF_User2", [&](QDialog& d) {
        auto& f = static_cast<TF_User2&>(d);
        EXPECT_EQ(d.windowTitle(), "选择经办人");
        EXPECT_EQ(f.gridUser->RowCount(), 4);  // 王五 is disabled
        EXPECT_EQ(f.gridUser->FooterText("u_name"), "合计人数：4");
        EXPECT_EQ(f.gridUser->DisplayText(1, "u_tc"), "5.00%");
        struct Search {
            const char* typed;
            int rows;
        };
        // The key is trimmed and matched without regard to case against several columns: zs finds
        // 张三 by u_jm, 仓管 finds 赵六 by duty, 街 finds three addresses and 139 finds 李四 by telephone.
        // An empty key brings back all four.
        for (const Search& s : {Search{"zs", 1}, Search{"仓管", 1}, Search{"街", 3}, Search{" 139 ", 1},
                                Search{"无此人", 0}, Search{"", 4}}) {
            SetText(&d, "tkey", s.typed);
            EXPECT_EQ(f.gridUser->RowCount(), s.rows) << s.typed;
        }
        TypeText(&d, "tkey", "l'i");  // the quote is refused as it is typed
        EXPECT_EQ(Text(&d, "tkey"), "li");
        SetText(&d, "tkey", "没有");
        Click(&d, "btnSearch");
        EXPECT_EQ(f.gridUser->RowCount(), 0);
        PressKey(&d, Qt::Key_F5);  // nobody shown: the list is refilled and nothing chosen
    });
    // A leftover entry shows that the caller's list really is rebuilt, even though nobody was
    // picked.
    comUser.addItem("旧的");
    ShowHandlerPicker("th", &comUser);
    EXPECT_EQ(items(), QStringList({"默认员工", "张三"}));
    EXPECT_EQ(comUser.currentIndex(), -1);
}

TEST_F(HandlerPickerTest, SalesmenBoundToCustomersComeFirstAndNothingIsPicked) {
    ParamXsyh = "1";
    // kh_usn holds staff numbers, each followed by a comma; here it binds 李四 to the customer.
    Db().exec("insert into jxc_khxx (kh_sn, kh_name, kh_usn) values ('200001','客户甲','100003,')");
    CurKhSn = "200001";
    ui.Drive("TF_User2", [&](QDialog& d) { Pick(d, "默认员工"); });
    ShowHandlerPicker("spdd", &comUser);
    // 李四 leads as the customer's salesman and is not repeated among the sales staff after him. He
    // is also the one shown, although 默认员工 was picked.
    EXPECT_EQ(items(), QStringList({"李四", "默认员工"}));
    EXPECT_EQ(comUser.currentText(), "李四");
}

TEST_F(HandlerPickerTest, StaffBoundToWarehousesShowOnlyTheOperatorsOwn) {
    Db().exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('002','二号库','100009,')");
    // These settings make the operator 100009 see a limited list. Warehouse 002 names that
    // operator, so 李四, bound to 002, stays, while 赵六, bound to 003, drops out. 张三 has -1 and is
    // shown regardless.
    ParamShtc = "True";
    CurRoleSn = "100002";
    CurOperatorSn = "100009";
    ui.Drive("TF_User2", [&](QDialog& d) {
        auto& f = static_cast<TF_User2&>(d);
        QStringList names;
        for (int row : f.gridUser->Rows()) names << f.gridUser->Text(row, "u_name");
        EXPECT_EQ(names, QStringList({"默认员工", "张三", "李四"}));
        PressKey(&d, Qt::Key_Escape);
    });
    ShowHandlerPicker("xs", &comUser);
    EXPECT_EQ(comUser.count(), 0);  // cancelled: the caller's list is left alone
}

TEST_F(HandlerPickerTest, AddingStaffFromThePickerReloadsItsList) {
    ui.Drive("TF_User2", [&](QDialog& d) {
        auto& f = static_cast<TF_User2&>(d);
        // Without the staff window in this program, there is nothing to add with.
        EXPECT_FALSE(f.btnAdd->isVisibleTo(&d));
        EXPECT_FALSE(f.btnModi->isVisibleTo(&d));
    });
    ShowHandlerPicker("jh", &comUser);

    // The picker looks for the staff window by this name, and registering it is enough to make the
    // add button appear the next time it opens.
    RegisterWindow("TF_User_Add", [] { return Form(F_TestStaffAdd); });
    ui.Drive("TF_User2", [&](QDialog& d) {
        auto& f = static_cast<TF_User2&>(d);
        EXPECT_TRUE(f.btnAdd->isVisibleTo(&d));
        // Stands in for a save in the staff window by inserting the row directly. It must be
        // queued before F8, which opens that window and comes back only when it has closed.
        ui.Drive("TF_User_Add", [](QDialog&) {
            Db().exec(
                "insert into jxc_user (u_sn, u_name, u_cg, u_xs, u_kc, u_jy, ck_sn)"
                " values ('100006','孙七',1,0,0,0,'-1')");
        });
        PressKey(&d, Qt::Key_F8);
        // The four active staff plus the new one, without any search or refresh by the operator.
        EXPECT_EQ(f.gridUser->RowCount(), 5);
        // A double click on the new row picks it.
        ASSERT_TRUE(f.gridUser->Locate("u_name", "孙七"));
        // Emits the grid's signal directly, so the test does not depend on where the new row is
        // drawn.
        emit f.gridUser->RowDoubleClicked(f.gridUser->CurrentRow());
    });
    ShowHandlerPicker("jh", &comUser);
    // 孙七 was inserted with the purchasing flag, so the list for jh contains her and the pick can
    // be selected.
    EXPECT_EQ(comUser.currentText(), "孙七");
}

}  // namespace
