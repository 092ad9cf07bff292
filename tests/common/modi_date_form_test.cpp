#include "common/ui/modi_date_form.h"

#include "common/login_state.h"
#include "posting/posting_rows.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDateEdit>
#include <QLabel>

namespace {

class ModiDateTest : public PostingTest {
protected:
    void TearDown() override {
        FreeForms();
        FormParam9.clear();
        PostingTest::TearDown();
    }
};

// Another day proposes that day's next number of the kind; the own day its own number again;
// a refused future date goes back to the document's date and keeps the number shown.
TEST_F(ModiDateTest, ADayProposesItsNextNumberAndTheOwnDayTheOwnNumber) {
    InsertRow("jxc_dbsp", {{"gl_djh", "DB24031110001"}, {"g_sn", "A"}, {"a_name", "bob"}});
    TF_ModiDate* d = Form(F_ModiDate);
    d->SetDocument("DB24031510001", QDate(2024, 3, 15));
    d->FormActivate();
    d->dateCg->setDate(QDate(2024, 3, 11));
    EXPECT_EQ(d->gldjh->text(), "DB24031110002");
    d->dateCg->setDate(QDate(2024, 3, 15));
    EXPECT_EQ(d->gldjh->text(), "DB24031510001");
    {
        ScriptedUi ui;
        ui.Answer("您选择的日期：2024-03-20，\r\n\r\n大于计算机的当前日期：2024-03-15，\r\n\r\n确认继续吗？", false);
        d->dateCg->setDate(QDate(2024, 3, 20));
    }
    EXPECT_EQ(d->dateCg->date(), QDate(2024, 3, 15));
    EXPECT_EQ(d->gldjh->text(), "DB24031510001");

    FormParam9.clear();
    d->btnExitClick();
    EXPECT_TRUE(FormParam9.isEmpty());
    d->btnSaveClick();
    EXPECT_EQ(FormParam9, "1");
}

// The caller's rename: a number another operator's lines hold is drawn again.
TEST_F(ModiDateTest, RenameDrawsAgainWhenTheNumberIsTaken) {
    InsertRow("jxc_bsd", {{"gl_djh", "BS24031510001"}, {"bs_bsrq", "2024-03-15"}, {"bs_status", 0}});
    InsertRow("jxc_bssp", {{"gl_djh", "BS24031510001"}, {"g_sn", "A"}, {"a_name", "admin"}});
    InsertRow("jxc_bssp", {{"gl_djh", "BS24031110001"}, {"g_sn", "A"}, {"a_name", "bob"}});
    EXPECT_EQ(RenamePendingDocument("jxc_bsd", "bs_bsrq", "jxc_bssp", "BS24031510001", "BS24031110001",
                                    QDate(2024, 3, 11)),
              "BS24031110002");
    EXPECT_EQ(fx::text("select gl_djh||'/'||bs_bsrq from jxc_bsd"), "BS24031110002/2024-03-11");
    EXPECT_EQ(fx::num("select count(*) from jxc_bssp where gl_djh='BS24031110002'"), 1);
}

}  // namespace
