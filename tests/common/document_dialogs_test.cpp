// The dialogs the document windows share: print style, handler and remark.
#include "common/login_state.h"
#include "common/ui/print_style_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace {

class DocumentDialogsTest : public ProgramFolderTest {
protected:
    ScriptedUi ui;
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

}  // namespace
