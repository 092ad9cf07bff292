// The dialogs the document windows share: print style, handler and remark.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/print_style_form.h"
#include "common/ui/remark_edit_form.h"
#include "common/ui/remark_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class DocumentDialogsTest : public ProgramFolderTest {
protected:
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
    const Row rows[] = {
        {"spxs", "", "rPrin1", "", "spxs.fr3"},
        {"spxs", "spxs.fr3", "rPrin1", "rPrin3", "spxs2.fr3"},
        {"spxs", "spxs4.fr3", "rPrin2", "rPrin1", "spxs.fr3"},
        {"spxs", "spxs2.fr3", "rPrin3", "rPrin2", "spxs4.fr3"},
        {"spxs", "spxs3.fr3", "", "", "spxs3.fr3"},
        {"cgjh", "", "rPrin1", "rPrin2", "cgjh2.fr3"},
        {"cgjh", "cgjh2.fr3", "rPrin2", "rPrin1", "cgjh.fr3"},
    };
    ParamCs010 = "True";
    ParamCs011 = "True";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.before + " " + row.click);
        const bool sales = QString(row.kind) == "spxs";
        (sales ? SalesTemplate : PurchaseTemplate) = row.before;
        // Nothing of ours checked before: an unknown template must leave the buttons alone.
        if (F_PrinSele)
            for (auto* r : F_PrinSele->findChildren<QRadioButton*>()) {
                r->group()->setExclusive(false);
                r->setChecked(false);
                r->group()->setExclusive(true);
            }
        ui.Drive("TF_PrinSele", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "选择打印单据样式");
            EXPECT_EQ(Child<QRadioButton>(&d, "rPrin3")->isVisibleTo(&d), sales);
            for (const char* name : {"rPrin1", "rPrin2", "rPrin3"})
                EXPECT_EQ(Child<QRadioButton>(&d, name)->isChecked(), QString(name) == row.checked) << name;
            if (*row.click) Click(&d, row.click);
            PressKey(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(ChoosePrintTemplate(row.kind), row.after);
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
    EXPECT_EQ(ChoosePrintTemplate("cgjh"), PurchaseTemplate);
    ParamCs010 = "True";
    ui.Drive("TF_PrinSele", [&](QDialog& d) {
        EXPECT_EQ(Child<QRadioButton>(&d, "rPrin3")->text(), "销售单(含零售价)");
        PressKey(&d, Qt::Key_F5);
        EXPECT_FALSE(d.isVisible());
    });
    ChoosePrintTemplate("spxs");
}

TEST_F(DocumentDialogsTest, PrintStyleIsNotAskedWhenTheSettingsSayNo) {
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

        ui.Drive("TF_Djbz_Add", [](QDialog& e) {
            EXPECT_EQ(e.windowTitle(), "增加常用备注信息");
            EXPECT_EQ(Text(&e, "tname"), "");
            PressKey(&e, Qt::Key_F5);
            EXPECT_TRUE(e.isVisible());  // refused: the editor stays open
            SetText(&e, "tname", "  货到付款  ");
            Click(&e, "btnSave");
        });
        Click(&d, "btnAdd");
        EditPreset("月底结清");
        Click(&d, "btnAdd");
        EditPreset("货到付款");  // refused as a repeat, then closed by the script
        Click(&d, "btnAdd");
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
        EXPECT_EQ(f.gridDjbz->DisplayText(1, "dj_name"), "月底结清（现金）");

        f.gridDjbz->SetCurrentRow(1);
        Click(&d, "btnOK");
    });
    ShowRemarkDialog("jh", &tnote);
    EXPECT_EQ(ui.Texts(), QStringList({"备注信息必须填写！", "备注信息不能重复！"}));
    // Stored sanitised: the full-width brackets are what SafeSqlText keeps.
    EXPECT_EQ(presets(), QStringList({"100001:货到付款", "100002:月底结清（现金）"}));
    EXPECT_EQ(tnote.text(), "月底结清（现金）");
    EXPECT_EQ(CallerTag, "");
}

TEST_F(DocumentDialogsTest, RepeatOfASanitisedPresetIsFound) {
    ui.Drive("TF_Djbz", [&](QDialog& d) {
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
        EXPECT_FALSE(d.isVisible());
    });
    ShowRemarkDialog("spck", &tnote);
    EXPECT_EQ(presets(), QStringList({"100002:乙"}));
    EXPECT_EQ(tnote.text(), "乙");
}

TEST_F(DocumentDialogsTest, HistoryPageOffersTheFirstTenReceiptRemarks) {
    for (int i = 1; i <= 12; ++i)
        Db().exec("insert into jxc_jhd (j_sn, j_note) values (?1, ?2)",
                  {QString("JH%1").arg(i), i == 3 ? QString() : QString("备注%1").arg(i)});
    ui.Drive("TF_Djbz", [&](QDialog& d) {
        auto& f = static_cast<TF_Djbz&>(d);
        f.pcDjbz->setCurrentIndex(1);
        ASSERT_EQ(f.gridDjbzLs->RowCount(), 10);
        EXPECT_EQ(f.gridDjbzLs->DisplayText(9, "j_note"), "备注11");
        EXPECT_EQ(f.gridDjbzLs->model()->headerData(9, Qt::Vertical).toInt(), 10);
        f.gridDjbzLs->SetCurrentRow(2);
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

}  // namespace
