// The pending tab of the document windows, on the purchase receipt kind.
#include "documents/pending_tab.h"

#include "common/contracts.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "documents/doc_check.h"
#include "documents/doc_host.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "support/pending_host.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace fx;

namespace {

// A window registered under a name the tab opens (picker, editor, date dialog, contract viewer).
class StandIn : public FormBase {
public:
    StandIn() : FormBase(QStringLiteral("TF_StandIn")) {}
};

// Each value of N is a separate instantiation with its own static pointer, so standIn<1> and
// standIn<2> can be registered under two names without sharing a window.
template <int N>
FormBase* standIn() {
    static StandIn* window = nullptr;
    return Form(window);
}

// The templates the build puts beside the programs.
void copyTemplate(const QString& programDir, const QString& name) {
    // QFile::copy does not create directories, so the target folder has to exist before the copy.
    QDir().mkpath(programDir + "report");
    QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/report/" + name,
                programDir + "report/" + name);
}

// Fixture that calls the tab's handlers directly, such as btnSearch2Click and btnDeleClick,
// instead of simulating clicks on its buttons. The tab is built before a test saves its documents,
// so a test has to query before it reads the grid.
class PendingTabTest : public PostingTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the host and torn down after it, so the host and its
        // tab live entirely inside the base fixture's lifetime.
        PostingTest::SetUp();
        addGoods("G1", "苹果");
        addGoods("G2", "香蕉");
        addSupplier("S2", "甲供货商");
        ParamXsjgts = "1";
        host = std::make_unique<PendingHost>();
        // Borrowed from the host, which owns it; the pointer is dead once TearDown has reset the
        // host.
        tab = host->tab;
    }
    void TearDown() override {
        host.reset();
        // Names registered by one test must not reach the next:
        // RightsAndSettingsDecideButtonsAndColumns expects the date button to be disabled until it
        // registers the dialog itself.
        ClearWindowRegistry();
        PostingTest::TearDown();
    }
    db::Query& headers() { return F_DataModule->Q_Shdj; }
    // The lines dataset is reached through the shared data module, not through the tab, so
    // assertions read whatever the tab's last load left in it.
    db::Query& lines() { return F_DataModule->Q_Shsp; }
    // Returns the numbers in the order Rows() yields them, so comparing with a QStringList checks
    // sorting and duplicates as well as filtering.
    QStringList listed() {
        QStringList numbers;
        for (int row : tab->cxGrid2->Rows()) numbers << tab->cxGrid2->Text(row, "j_sn");
        return numbers;
    }
    // Makes the document current and loads its lines. A failed ASSERT leaves only this helper, so
    // the calling test goes on. Where two operators share a number, the tests locate by id
    // instead, because the number alone does not tell the headers apart.
    void select(const QString& number) {
        ASSERT_TRUE(tab->cxGrid2->Locate("j_sn", number)) << number.toStdString();
        tab->setShspList();
    }
    // Headers of different operators may carry the same number, so the operator is part of the
    // lookup.
    static qint64 idOf(const QString& number, const QString& op = "admin") {
        return static_cast<qint64>(num("select id from jxc_jhd where j_sn=?1 and a_name=?2", {number, op}));
    }

    std::unique_ptr<PendingHost> host;
    PendingTab* tab = nullptr;
};

TEST_F(PendingTabTest, QueryFiltersSortsAndCountsEveryOperatorsPendingDocuments) {
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}}, {.note = "早班"});
    const QString b = savePurchase("2024-03-12", {{"G2", 1, 8}}, {.party = "S2", .operatorName = "bob"});
    // Saved in the order a, b, c but dated the 10th, 12th and 11th, so the expected a, c, b cannot
    // come from insertion order.
    const QString c = savePurchase("2024-03-11", {{"G1", 1, 3}}, {.paid = 1});
    postPurchase("2024-03-09", {{"G1", 1, 1}});  // checked: never listed
    tab->btnSearch2Click();
    EXPECT_EQ(listed(), (QStringList{a, c, b}));
    EXPECT_EQ(tab->cxGrid2->FooterText("j_sn"), "记录数：3");
    // Row 1 is document c: one piece at 3 makes 3 due, 1 is paid, and 2 stays open.
    EXPECT_EQ(tab->cxGrid2->Text(1, "wfje"), "2");
    EXPECT_EQ(tab->cxGrid2->Text(2, "ghs_name"), "甲供货商");

    // A changed order queries again by itself.
    tab->comSort->setCurrentIndex(1);
    EXPECT_EQ(listed(), (QStringList{b, c, a}));

    struct Case {
        const char* supplier;
        const char* key;
        QStringList expected;
    };
    // The reversed order chosen above stays in force, which is why the full list reads b, c, a.
    // Each case writes both boxes, so no filter carries over from the case before.
    const Case cases[] = {
        {"甲", "", {b}},
        {"s2", "", {b}},                // code, whatever the case
        {"全部供货商", "", {b, c, a}},  // the panel's "all" entry is no filter
        {"", "早班", {a}},              // remark
        {"", "主仓库", {b, c, a}},      // warehouse name
        {"", "240310", {a}},            // number
        {"", "无此单", {}},
        {"", "主仓库' or '1'='1", {}},  // typed SQL stays text
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.supplier) + "|" + k.key);
        tab->tGhsName->setText(k.supplier);
        tab->tchkKey->setText(k.key);
        tab->btnSearch2Click();
        EXPECT_EQ(listed(), k.expected);
    }

    // Operators bound to warehouses see the pending documents of their own warehouses only.
    tab->tGhsName->clear();
    // The last case leaves a key that matches nothing, which would hide the new document as well.
    tab->tchkKey->clear();
    addWarehouse("W2");
    // The binding is stored on the warehouse row: ck_asn receives the code that CurOperatorSn
    // takes below, followed by a comma.
    Db().exec("update jxc_ckxx set ck_asn='100002,' where ck_sn='W2'");
    const QString w2 = savePurchase("2024-03-13", {{"G1", 1, 1}}, {.warehouse = "W2"});
    ParamCgyh = "1";
    CurRoleSn = "100002";
    CurOperatorSn = "100002";
    tab->btnSearch2Click();
    // Documents a, b and c were found above under the main warehouse's name, so they drop out and
    // the one in W2 is left.
    EXPECT_EQ(listed(), QStringList{w2});
}

TEST_F(PendingTabTest, TheSelectedDocumentShowsItsLinesAndTheLineButtons) {
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}, {"G2", 1, 8}}, {.party = "S2"});
    // Bob's receipt reuses the number of the first one and has one line of its own, which gives
    // that number two headers and three lines.
    savePurchase("2024-03-10", {{"G1", 9, 1}}, {.operatorName = "bob", .number = a});
    const QString b = savePurchase("2024-03-11", {{"G2", 3, 2}});
    // The creators may return null because nothing here opens the windows; the test needs the two
    // names registered before applyRightsAndColumns looks at the buttons.
    RegisterWindow(PurchaseReceiptKind().pickerClass, [] { return nullptr; });
    RegisterWindow(PurchaseReceiptKind().editorClass, [] { return nullptr; });
    tab->applyRightsAndColumns();
    tab->btnSearch2Click();
    EXPECT_EQ(tab->ghsname->text(), "甲供货商");
    // Every operator's lines of the number.
    EXPECT_EQ(lines().RecordCount(), 3);
    // Two lines by admin and one by bob are counted together, although the supplier shown belongs
    // to the selected header alone.
    EXPECT_EQ(tab->cxGrid3->FooterText("j_sn"), "记录数：3");
    EXPECT_EQ(tab->cxGrid3->Text(0, "g_name"), "苹果");
    EXPECT_TRUE(tab->btnAdd->isEnabled());
    EXPECT_TRUE(tab->btnTab2Modi->isEnabled());
    EXPECT_TRUE(tab->btnDele->isEnabled());
    select(b);
    // Receipt b was saved without a party, so it shows the default supplier of the fixtures.
    EXPECT_EQ(tab->ghsname->text(), "普通供货商");
    EXPECT_EQ(lines().RecordCount(), 1);

    // Without the right to add goods to a pending document.
    Db().exec("update jxc_role set cggl='111111111111111011' where r_sn='100001'");
    // The sixteenth character of cggl is now 0 and the rest are 1. Adding is lost on both the
    // button and the menu item, while editing a line stays possible.
    tab->applyRightsAndColumns();
    tab->setShspList();
    EXPECT_FALSE(tab->btnAdd->isEnabled());
    EXPECT_FALSE(tab->N_Add->isEnabled());
    EXPECT_TRUE(tab->N_Modi->isEnabled());

    // An empty list: no lines, no supplier, no line buttons.
    tab->tchkKey->setText("无此单");
    tab->btnSearch2Click();
    // With no current document the lines dataset is closed, not merely empty, so code reading
    // lines() must check Active() first.
    EXPECT_FALSE(lines().Active());
    EXPECT_EQ(tab->ghsname->text(), "");
    // The right to edit was still there a moment ago, so it is the missing selection that disables
    // the button here.
    EXPECT_FALSE(tab->btnTab2Modi->isEnabled());
    EXPECT_FALSE(tab->btnDele->isEnabled());
}

TEST_F(PendingTabTest, RightsAndSettingsDecideButtonsAndColumns) {
    // The test saves no document, so the button states below come from rights, settings and
    // registered windows, not from a selected row.
    tab->btnSearch2Click();
    EXPECT_TRUE(tab->btn_Check->isEnabled());
    EXPECT_TRUE(tab->btn_Dele->isEnabled());
    // The date dialog is not there yet.
    EXPECT_FALSE(tab->btn_Date->isEnabled());
    EXPECT_FALSE(tab->N_Date->isEnabled());
    RegisterWindow("TF_ModiDateJh", [] { return nullptr; });
    tab->applyRightsAndColumns();
    EXPECT_TRUE(tab->btn_Date->isEnabled());

    Db().exec("update jxc_role set cggl='111110111111111101',qtcz='111111000' where r_sn='100001'");
    LoadSystemParams();
    // Assigned after LoadSystemParams so that the reload cannot replace them, and before
    // applyRightsAndColumns so that the columns follow them.
    ParamKddy = "False";
    ParamHt = "True";
    tab->applyRightsAndColumns();
    EXPECT_FALSE(tab->btn_Check->isEnabled());
    EXPECT_FALSE(tab->N_Check->isEnabled());
    EXPECT_FALSE(tab->btn_Dele->isEnabled());
    // The dialog is still registered at this point: the button needs both the registered window
    // and the right, and losing either disables it.
    EXPECT_FALSE(tab->btn_Date->isEnabled());
    // isHidden reports the widget's own hide state, so the check works while the host window has
    // not been shown; isVisible would be false then.
    EXPECT_FALSE(tab->btnCkHt->isHidden());
    // Without the right to see purchase amounts, the money columns disappear from the header list
    // here and from the line list below.
    for (const char* f : {"j_yfje", "j_sfje", "wfje", "j_yhje", "j_yf", "j_bzf", "j_yffs"})
        EXPECT_FALSE(tab->cxGrid2->ColumnVisible(f)) << f;
    EXPECT_TRUE(tab->cxGrid2->ColumnVisible("ht_sn"));
    for (const char* f : {"jh_dj", "jh_zje", "jh_je", "jh_taxdj"})
        EXPECT_FALSE(tab->cxGrid3->ColumnVisible(f)) << f;
}

TEST_F(PendingTabTest, DeletingTheOnlyLineRemovesItsHeaderAlone) {
    // With this setting the paid amount is recalculated from the lines, which the expected 8.0,8.0
    // at the end depends on.
    ParamCgje = "0";
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}});
    // Another operator's document under the same number, lines of his own.
    savePurchase("2024-03-10", {}, {.operatorName = "bob", .number = a});
    const QString b = savePurchase("2024-03-11", {{"G1", 2, 5}, {"G2", 1, 8}});
    tab->btnSearch2Click();
    // Two headers carry this number, so the row is found by id to make sure that admin's is the
    // current one.
    ASSERT_TRUE(tab->cxGrid2->Locate("id", idOf(a)));
    tab->setShspList();
    {
        // Each script sits in its own block, so its answers are gone before the next one starts.
        ScriptedUi ui;
        ui.Answer("您确定要删除当前选中的商品吗！", false);
        tab->btnDeleClick();
    }
    // A refused question must leave the line in place.
    EXPECT_EQ(num("select count(*) from jxc_jhsp where j_sn=?1", {a}), 1);
    {
        ScriptedUi ui;
        ui.Answer("您确定要删除当前选中的商品吗！", true);
        tab->btnDeleClick();
    }
    EXPECT_EQ(num("select count(*) from jxc_jhd where id=?1", {idOf(a)}), 0);
    // Admin's header went with its last line, but bob's header of the same number has no lines and
    // still stays, so the number remains in the list.
    EXPECT_EQ(text("select a_name from jxc_jhd where j_sn=?1", {a}), "bob");
    EXPECT_EQ(listed(), (QStringList{a, b}));

    // A line of several: the header stays and its amounts follow the lines.
    select(b);
    ASSERT_TRUE(tab->cxGrid3->Locate("g_sn", "G1"));
    {
        ScriptedUi ui;
        ui.Answer(true);
        tab->btnDeleClick();
    }
    // The lines were 2*5 + 1*8 = 18; without G1 the remaining 8 becomes both due and paid.
    EXPECT_EQ(text("select j_yfje||','||j_sfje from jxc_jhd where j_sn=?1", {b}), "8.0,8.0");
    // The list is refreshed after the deletion and must come back to the same document, or the
    // lines shown would belong to another one.
    EXPECT_EQ(tab->cxGrid2->CurrentText("j_sn"), b);
    EXPECT_EQ(lines().RecordCount(), 1);
}

TEST_F(PendingTabTest, PendingAmountsFollowTheLinesUnlessPaidStartsAtZero) {
    struct Case {
        // Passed to the receipt as its settlement.
        int mode;
        // Becomes ParamCgje. The saved paid amount of 3 survives only when this is 1 and the
        // settlement is 1 as well.
        const char* paidStartsAtZero;
        const char* amounts;  // due, paid after the recalculation
    };
    // The discount line counts in paid, not in due.
    const Case cases[] = {
        {1, "1", "18.0,3.0"},
        {1, "0", "18.0,13.0"},
        {0, "1", "18.0,13.0"},
    };
    // Each receipt has lines worth 2*5 + 1*8 = 18 and a discount line of -5. Due is 18 in the
    // three cases; paid is either the saved 3 or the recalculated 18 - 5 = 13.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ParamCgje = c.paidStartsAtZero;
        const QString n =
            savePurchase("2024-03-10", {{"G1", 2, 5}, {"G2", 1, 8}}, {.paid = 3, .settlement = c.mode});
        // The discount is a line under the goods code 00000000 with a negative total. It is
        // written straight to the table, so the header amounts are stale until
        // UpdatePendingAmounts runs.
        Db().exec("insert into jxc_jhsp (j_sn,g_sn,jh_zje,a_name) values (?1,'00000000',-5,'admin')", {n});
        tab->btnSearch2Click();
        select(n);
        host->UpdatePendingAmounts();
        EXPECT_EQ(text("select j_yfje||','||j_sfje from jxc_jhd where j_sn=?1", {n}), c.amounts);
        EXPECT_EQ(tab->cxGrid2->CurrentText("j_sn"), n);
        // Removes the header so that the next case lists its own receipt only.
        Db().exec("delete from jxc_jhd");
    }
}

TEST_F(PendingTabTest, DeletingADocumentTakesItsLinesLogAndContract) {
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}});
    savePurchase("2024-03-10", {{"G2", 1, 1}}, {.operatorName = "bob", .number = a});
    // The file stays empty, since the test looks only at whether it exists.
    const QString attachment = dir() + "ht.txt";
    QFile f(attachment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // ht_path and ht_fujian together give the attachment's path on disk, while ht_fjname holds a
    // different, readable name.
    Db().exec("insert into jxc_htgl (ht_sn,ht_path,ht_fjname,ht_fujian) values ('100007',?1,'合同.txt','ht.txt')",
              {dir()});
    // Only admin's header refers to the contract, so deleting that header is what must remove the
    // contract row and its file.
    Db().exec("update jxc_jhd set ht_sn='100007' where a_name='admin'");
    tab->btnSearch2Click();
    ASSERT_TRUE(tab->cxGrid2->Locate("id", idOf(a)));
    {
        ScriptedUi ui;
        ui.Answer("您确定要删除“待审核”单据吗！", false);
        tab->btn_DeleClick();
    }
    // After the refusal both headers of the number are still listed.
    EXPECT_EQ(listed().size(), 2);
    {
        ScriptedUi ui;
        ui.Answer(true);
        tab->btn_DeleClick();
    }
    // Bob's document of the same number keeps its header and lines.
    EXPECT_EQ(text("select group_concat(a_name) from jxc_jhd"), "bob");
    EXPECT_EQ(text("select group_concat(a_name) from jxc_jhsp"), "bob");
    // The log text contains the document number, so the exact match also proves that the right
    // document was logged, and only once.
    EXPECT_EQ(num("select count(*) from jxc_log where log_note=?1", {"删除采购进货单：" + a}), 1);
    EXPECT_EQ(num("select count(*) from jxc_htgl"), 0);
    EXPECT_FALSE(QFile::exists(attachment));
    EXPECT_EQ(listed(), QStringList{a});

    // The last header of the number goes with every line left.
    {
        // No row is selected again: the refresh left bob's header as the one row in the list.
        ScriptedUi ui;
        ui.Answer(true);
        tab->btn_DeleClick();
    }
    EXPECT_EQ(num("select count(*) from jxc_jhsp"), 0);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(PendingTabTest, CheckAllSkipsTheDocumentsAStocktakeBlocks) {
    addGoods("G3");
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}});
    const QString b = savePurchase("2024-03-11", {{"G3", 1, 4}});
    // Four pieces at 5 make 20 and 15 is paid; with settlement 0 the check has to book the missing
    // 5 as a discount.
    const QString c = savePurchase("2024-03-12", {{"G2", 4, 5}}, {.paid = 15, .settlement = 0});
    // The false leaves the stocktake unchecked, and G3 occurs in document b alone.
    addStocktake("2024-03-11", {"G3"}, false);
    tab->btnSearch2Click();
    {
        ScriptedUi ui;
        ui.Answer(PurchaseReceiptKind().askCheckAll, true);
        tab->btn_CheckClick();
        // Comparing the full list of texts shows that the question came once and the warning once,
        // so a and c raised no dialog of their own.
        EXPECT_EQ(ui.Texts(),
                  (QStringList{PurchaseReceiptKind().askCheckAll,
                               "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之"
                               "前不能审核任何单据！"}));
    }
    // The inner query fixes the order, because group_concat alone promises none. The blocked
    // document stands in the middle, so the final 1 shows that the run went on after it.
    EXPECT_EQ(text("select group_concat(j_status) from (select j_status from jxc_jhd order by j_sn)"),
              "1,0,1");
    // Settled by the amount paid: the difference is the discount; the stored paid amount stays.
    EXPECT_EQ(text("select j_yhje||','||j_sfje from jxc_jhd where j_sn=?1", {c}), "5.0,15.0");
    // Documents a and c have one line each, which gives two stock movements.
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh in (?1,?2)", {a, c}), 2);
    EXPECT_EQ(listed(), QStringList{b});
    EXPECT_EQ(lines().RecordCount(), 1);
}

TEST_F(PendingTabTest, CheckingACheckedNumberPostsNothingAndDropsItsPendingCopies) {
    const QString a = postPurchase("2024-03-10", {{"G1", 2, 5}});
    savePurchase("2024-03-10", {{"G1", 1, 5}}, {.number = a});
    // The posted receipt has status 1, so the pending copy is the one header with status 0.
    const qint64 copy = static_cast<qint64>(num("select id from jxc_jhd where j_status=0"));
    const Dump before = dumpTables();
    EXPECT_FALSE(checkDj(PurchaseReceiptKind(), copy));
    // The whole difference is compared: the copy's header disappears, and a further change in the
    // dumped tables would fail the test.
    EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{"-jxc_jhd#" + QString::number(copy)});
}

TEST_F(PendingTabTest, LineChangesGoThroughThePickerAndTheEditorOfTheKind) {
    const DocWindowKind& k = PurchaseReceiptKind();
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}, {"G2", 1, 8}});
    QStringList seen;
    // Stand-ins for the kind's picker and editor: they write as the real ones do.
    RegisterWindow(k.pickerClass, &standIn<1>);
    RegisterWindow(k.editorClass, &standIn<2>);
    tab->applyRightsAndColumns();
    tab->btnSearch2Click();
    {
        ScriptedUi ui;
        ui.Drive([&](QDialog&) {
            seen << DocKind << DialogMode;
            DocHost* h = ActiveDocHost();
            ASSERT_EQ(h, host.get());
            const QString number = h->PendingHeaders().FieldByName("j_sn").AsString();
            Db().exec(
                "insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_zje,jh_dzl,a_name) values "
                "(?1,'G1',1,3,3,1,'x')",
                {number});
            h->UpdatePendingAmounts();
        });
        tab->btnAddClick();
    }
    EXPECT_EQ(seen, (QStringList{"cgjhsh", ""}));
    EXPECT_EQ(DocKind, "cgjh");
    EXPECT_EQ(lines().RecordCount(), 3);
    // The first two lines make 18 and the new one adds 1*3, giving 21.
    EXPECT_EQ(text("select j_yfje from jxc_jhd where j_sn=?1", {a}), "21");

    ASSERT_TRUE(tab->cxGrid3->Locate("g_sn", "G2"));
    // Kept to prove later that the cursor returns to the same line after the reload, whatever its
    // new quantity.
    const qint64 line = lines().FieldByName("id").AsLargeInt();
    seen.clear();
    {
        ScriptedUi ui;
        ui.Drive([&](QDialog&) {
            seen << DocKind << DialogMode << SelectedKey;
            Db().exec("update jxc_jhsp set jh_sl=2,jh_zje=16 where id=?1", {line});
            ActiveDocHost()->UpdatePendingAmounts();
        });
        tab->btnTab2ModiClick();
    }
    EXPECT_EQ(seen, (QStringList{"cgjhsh", "cgjh_modish", "G2"}));
    EXPECT_EQ(lines().FieldByName("id").AsLargeInt(), line);
    EXPECT_EQ(lines().FieldByName("jh_sl").AsString(), "2");
    // The G2 line rises from 8 to 2*8 = 16, so the total is 10 + 16 + 3 = 29.
    EXPECT_EQ(text("select j_yfje from jxc_jhd where j_sn=?1", {a}), "29");
    EXPECT_EQ(DocKind, "cgjh");
    // DialogMode and SelectedKey are global, so a value left behind would reach the next dialog
    // opened.
    EXPECT_EQ(DialogMode, "");
    EXPECT_EQ(SelectedKey, "");
}

TEST_F(PendingTabTest, TheDateDialogAndTheContractViewerAreOpenedByName) {
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}});
    Db().exec("update jxc_jhd set ht_sn='100003'");
    RegisterWindow("TF_ModiDateJh", &standIn<3>);
    RegisterWindow("TF_Htgl_Chakan", &standIn<4>);
    tab->applyRightsAndColumns();
    tab->btnSearch2Click();
    // The number is about to change, so the id is the one handle that still finds the document
    // afterwards.
    const qint64 id = idOf(a);
    QStringList seen;
    {
        ScriptedUi ui;
        ui.Drive([&](QDialog&) {
            seen << FormParam9;
            // The dialog moves the document to another day, and with it its number.
            Db().exec("update jxc_jhd set j_sn='CJ24031210001',j_jhrq='2024-03-12'");
            // Lines are tied to their header by number, so both tables have to change together or
            // the receipt would lose its lines.
            Db().exec("update jxc_jhsp set j_sn='CJ24031210001'");
        });
        tab->btn_DateClick();
    }
    EXPECT_EQ(seen, QStringList{"cgjh"});
    EXPECT_EQ(FormParam9, "");
    EXPECT_EQ(tab->cxGrid2->CurrentText("id"), QString::number(id));
    EXPECT_EQ(tab->cxGrid2->CurrentText("j_jhrq"), "2024-03-12");
    // The line is found again under the new number, so the header was read anew before its lines.
    EXPECT_EQ(lines().RecordCount(), 1);
    {
        ScriptedUi ui;
        // RunMode carries the contract number into the viewer and is back to 0 once the viewer
        // closes.
        ui.Drive([&](QDialog&) { seen << RunMode; });
        tab->btnCkHtClick();
    }
    EXPECT_EQ(seen.last(), "100003");
    EXPECT_EQ(RunMode, "0");
}

TEST_F(PendingTabTest, ViewingAsksTheStyleFirstThenPreviewsTheSavedDocument) {
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}});
    copyTemplate(dir(), "cgjh2.fr3");
    ParamCs011 = "True";
    tab->btnSearch2Click();
    QString shown;
    {
        ScriptedUi ui;
        // Scripts are bound to window names, so one click can be driven through the style dialog
        // first and the preview after it.
        ui.Drive("TF_PrinSele", [](QDialog& d) {
            Click(&d, "rPrin2");
            Click(&d, "btnOK");
        });
        ui.Drive("PreviewWindow", [&](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            ASSERT_NE(w, nullptr);
            for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
        });
        tab->btn_ChaKanClick();
    }
    EXPECT_EQ(PurchaseTemplate, "cgjh2.fr3");
    // The print dataset is shared through the data module and must be closed again once the
    // preview is done.
    EXPECT_FALSE(F_DataModule->Q_GoodsPrin.Active());
    EXPECT_EQ(num("select count(*) from jxc_log where log_note='打印采购进货单'"), 1);
    EXPECT_TRUE(shown.contains(a)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("苹果"));
    EXPECT_FALSE(shown.contains("实付金额"));  // the style without cost prices
}

TEST_F(PendingTabTest, TheListPrintsAndExportsAsTheOperatorSeesIt) {
    const QString a = savePurchase("2024-03-10", {{"G1", 2, 5}});
    const QString b = savePurchase("2024-03-11", {{"G2", 1, 8}}, {.party = "S2"});
    tab->btnSearch2Click();
    // A quick filter hides rows in the grid without a new query: of the two suppliers only S2's
    // name contains the typed character.
    tab->cxGrid2->SetQuickFilter("甲", {"ghs_name"});
    QString shown;
    {
        ScriptedUi ui;
        ui.Drive("PreviewWindow", [&](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            ASSERT_NE(w, nullptr);
            for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
        });
        tab->btn_PrinClick();
    }
    EXPECT_TRUE(shown.contains("待审核采购单")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(b));
    // Document a is still in the dataset, so its absence shows that the print takes the grid's
    // filtered rows.
    EXPECT_FALSE(shown.contains(a));
    EXPECT_TRUE(shown.contains("记录数：1"));
    const QString file = dir() + "pending.xlsx";
    {
        ScriptedUi ui;
        ui.ChooseFile(file);
        tab->btn_ExportClick();
    }
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(PendingTabTest, ThePartnerPanelPicksTheSupplierToQueryBy) {
    savePurchase("2024-03-10", {{"G1", 2, 5}});
    const QString b = savePurchase("2024-03-11", {{"G2", 1, 8}}, {.party = "S2"});
    host->window.show();
    TypeText(tab, "tGhsName", "S2");
    EXPECT_TRUE(tab->partnerPanelOpen());
    EXPECT_EQ(tab->ghsGrid2->RowCount(), 1);
    // F5 with the panel open takes the matching supplier, closes the panel and queries, all in one
    // key.
    EXPECT_TRUE(tab->handleKey(Qt::Key_F5));
    EXPECT_FALSE(tab->partnerPanelOpen());
    EXPECT_EQ(tab->tGhsName->text(), "甲供货商");
    EXPECT_EQ(listed(), QStringList{b});

    tab->btnSearchGhsClick();
    // The button lists the default supplier and S2, without the typed text as a filter.
    EXPECT_EQ(tab->ghsGrid2->RowCount(), 2);
    Click(tab, "chkGhsAll");
    EXPECT_EQ(tab->tGhsName->text(), "全部供货商");
    EXPECT_EQ(listed().size(), 2);
    tab->btnSearchGhsClick();
    EXPECT_TRUE(tab->handleKey(Qt::Key_Escape));
    EXPECT_FALSE(tab->partnerPanelOpen());
    // The first Escape closes the panel and is consumed; the second is reported as not handled,
    // leaving it to the caller.
    EXPECT_FALSE(tab->handleKey(Qt::Key_Escape));
}

TEST_F(PendingTabTest, Screenshot) {
    addSupplier("S3", "乙食品批发有限公司");
    savePurchase("2024-03-10", {{"G1", 20, 5.5}, {"G2", 12, 8.25}}, {.note = "月初补货"});
    savePurchase("2024-03-11", {{"G2", 100, 8.2}}, {.party = "S3", .paid = 500, .operatorName = "bob"});
    ParamKddy = "True";
    tab->applyRightsAndColumns();
    host->window.show();
    tab->btnSearch2Click();
    // Lets Qt finish pending layout and paint events, or the picture could show a half-built
    // window.
    ProcessEvents();
    Screenshot(&host->window, "pending_tab");
    EXPECT_EQ(tab->cxGrid2->RowCount(), 2);
}

}  // namespace
