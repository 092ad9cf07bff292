// Suppliers through their windows: opening payable, zones, renames, deletion, defaults.
#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_list_form.h"
#include "partner_test_support.h"
#include "platform/report/preview_window.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QFileInfo>

#include <QDateTime>

namespace {

// Drives the supplier windows from list to editor, copy, short-code and preview dialogs, and
// checks what they write. Much of it concerns one amount kept in three places: the opening payable
// in the ledger jxc_ysyfk, its registration in jxc_ysyfk_dj and the balance on the supplier's own
// row, which have to agree. Ledger rows are told apart by k_type as well as by code, because
// customers and suppliers use the same code numbers. Handlers are registered before the list is
// opened, as its buttons start the dialogs they serve.
class SupplierTest : public ProgramFolderTest {
protected:
    // Adds a supplier through the add dialog; returns its code.
    QString addSupplier(const QString& name, const QString& amount = {}, const QString& zone = {}) {
        ScriptedUi ui;
        Show(ui, Form(F_Ghsgl_Add), [&](QDialog& d) {
            SetText(&d, QStringLiteral("ghs_name"), name);
            // An empty argument leaves the field as the dialog opened it. "0" is not empty and is
            // typed in, which the test of a zero opening relies on.
            if (!amount.isEmpty()) SetText(&d, QStringLiteral("ghs_lwje"), amount);
            if (!zone.isEmpty()) SetText(&d, QStringLiteral("tZone"), zone);
            Click(&d, QStringLiteral("btnOK"));
        });
        // Found by name, so a test that needs the right code must not add two suppliers with the
        // same name.
        return Value(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_name=") + SqlQuote(name));
    }

    // Scripts the list: the supplier's row is made current, then fn runs in the list.
    // Windows fn opens are scripted after this call; ShowModalForm(Form(F_Ghsgl)) starts it.
    void driveList(ScriptedUi& ui, const QString& code, std::function<void(QDialog&)> fn) {
        // code and fn are copied into the handler because it runs later, when the list is opened.
        ui.Drive(QStringLiteral("TF_Ghsgl"), [code, fn](QDialog& d) {
            // If the row is missing, the ASSERT ends the handler before fn can press buttons on
            // some other supplier.
            ASSERT_TRUE(
                Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("ghs_sn"), code));
            fn(d);
        });
    }
};

TEST_F(SupplierTest, OpeningPayableWritesItsRegistrationLedgerRowAndBalance) {
    // Fixed before the save, as both the ledger date and the document number come from the clock.
    SetFixedNow(QDateTime(QDate(2019, 4, 6), QTime(9, 30)));
    const QString code = addSupplier(QStringLiteral("华联食品"), QStringLiteral("1500"));
    EXPECT_EQ(code, QStringLiteral("100002"));
    const QString row = QStringLiteral(" from jxc_ysyfk where k_type='ghs' and k_ghskh='100002'");
    EXPECT_EQ(Count(QStringLiteral("jxc_ysyfk where k_type='ghs' and k_ghskh='100002'")), 1);
    // YF for a payable, then the date 190406, then 10001.
    EXPECT_EQ(Value(QStringLiteral("select gl_djh") + row), QStringLiteral("YF19040610001"));
    EXPECT_EQ(Value(QStringLiteral("select k_yfje") + row), QStringLiteral("1500"));
    EXPECT_EQ(Value(QStringLiteral("select k_ljje") + row), QStringLiteral("1500"));
    // The balance before this row is 0, and 0 plus 1500 gives the running balance of 1500.
    EXPECT_EQ(Value(QStringLiteral("select k_qcje") + row), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("select k_djtxt") + row), QStringLiteral("期初应付款"));
    EXPECT_EQ(Value(QStringLiteral("select k_rq") + row), QStringLiteral("2019-04-06"));
    EXPECT_EQ(Value(QStringLiteral("select u_sn") + row), QStringLiteral("100001"));
    EXPECT_EQ(Value(QStringLiteral("select k_note") + row), QStringLiteral("供货商的期初应付款"));
    // The registration carries the same document number as the ledger row, which ties the two
    // together.
    const QString reg = QStringLiteral(" from jxc_ysyfk_dj where gl_djh='YF19040610001'");
    EXPECT_EQ(Value(QStringLiteral("select k_ljje") + reg), QStringLiteral("1500"));
    // The opening amount is registered as already checked, with the current login as the checker.
    EXPECT_EQ(Value(QStringLiteral("select k_check") + reg), QStringLiteral("True"));
    EXPECT_EQ(Value(QStringLiteral("select k_checker") + reg), QStringLiteral("admin"));
    // The supplier's own row repeats the ledger's latest running balance.
    EXPECT_EQ(Value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("1500"));
}

TEST_F(SupplierTest, ZeroOpeningWritesNothingANegativeOneIsBooked) {
    const struct {
        const char* amount;
        int rows;
        const char* balance;
    } cases[] = {{"0", 0, ""}, {"-150", 1, "-150"}};
    for (const auto& c : cases) {
        const QString code =
            addSupplier(QStringLiteral("供货商") + QLatin1String(c.amount), QLatin1String(c.amount));
        const QString where = QStringLiteral(" where k_type='ghs' and k_ghskh=") + SqlQuote(code);
        EXPECT_EQ(Count(QStringLiteral("jxc_ysyfk") + where), c.rows) << c.amount;
        EXPECT_EQ(Count(QStringLiteral("jxc_ysyfk_dj") + where), c.rows) << c.amount;
        EXPECT_EQ(Value(QStringLiteral("select k_ljje from jxc_ysyfk") + where), QLatin1String(c.balance));
    }
}

TEST_F(SupplierTest, ATypedZoneIsAddedToTheZones) {
    const QString code = addSupplier(QStringLiteral("东方粮油"), {}, QStringLiteral("华东区域"));
    // The supplier row holds the zone's name, while the zone itself becomes a row of jxc_zone with
    // its own code.
    EXPECT_EQ(Value(QStringLiteral("select z_name from jxc_ghsxx where ghs_sn=") + SqlQuote(code)),
              QStringLiteral("华东区域"));
    EXPECT_EQ(Value(QStringLiteral("select z_sn from jxc_zone where z_name='华东区域'")),
              QStringLiteral("100004"));
    // Short code from the pinyin initials: Hua Dong Qu Yu gives HDQY.
    EXPECT_EQ(Value(QStringLiteral("select z_jm from jxc_zone where z_name='华东区域'")),
              QStringLiteral("HDQY"));
    EXPECT_EQ(Value(QStringLiteral("select z_default from jxc_zone where z_name='华东区域'")),
              QStringLiteral("False"));
    // A zone that exists is not added again.
    addSupplier(QStringLiteral("西部粮油"), {}, QStringLiteral("华东区域"));
    EXPECT_EQ(Count(QStringLiteral("jxc_zone where z_name='华东区域'")), 1);
}

TEST_F(SupplierTest, ARenameShowsInTheLedgersAndDocumentsOfThatSupplierOnly) {
    const QString code = addSupplier(QStringLiteral("老字号"));
    // Both rows show the same supplier name, but CJ2 belongs to code 100009. The rename has to go
    // by code, or CJ2 would change too.
    Exec(QStringLiteral("insert into jxc_goodslist (gl_djh,ghs_sn,ghs_name) values ('CJ1','%1','老字号'),"
                        "('CJ2','100009','老字号')")
             .arg(code));
    Exec(QStringLiteral("insert into jxc_xjyh (gl_djh,ghs_sn,ghs_name) values ('FK1','%1','老字号')")
             .arg(code));
    // This document stores the supplier's code without the name, so it has to show the new name
    // through the join checked at the end.
    Exec(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn) values ('CJ1','%1')").arg(code));
    ScriptedUi ui;
    driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_Ghsgl_Modi"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("ghs_name")), QStringLiteral("老字号"));
        SetText(&d, QStringLiteral("ghs_name"), QStringLiteral("新字号"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Ghsgl));
    EXPECT_EQ(Value(QStringLiteral("select ghs_name from jxc_goodslist where gl_djh='CJ1'")),
              QStringLiteral("新字号"));
    EXPECT_EQ(Value(QStringLiteral("select ghs_name from jxc_goodslist where gl_djh='CJ2'")),
              QStringLiteral("老字号"));
    EXPECT_EQ(Value(QStringLiteral("select ghs_name from jxc_xjyh where gl_djh='FK1'")),
              QStringLiteral("新字号"));
    EXPECT_EQ(Value(QStringLiteral("select b.ghs_name from jxc_jhd a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and "
                                   "a.j_sn='CJ1'")),
              QStringLiteral("新字号"));
}

TEST_F(SupplierTest, AReferencedSupplierIsNotDeleted) {
    // Each kind of row that names a supplier keeps it.
    const char* references[] = {
        "insert into jxc_ysyfk (k_type,k_ghskh,k_djtxt,k_yfje,k_ljje) values ('ghs','%1','期初应付款',10,10)",
        "insert into jxc_ysyfk_dj (k_type,k_ghskh,k_djtxt,k_sfje) values ('ghs','%1','付款',5)",
        "insert into jxc_jhd (j_sn,ghs_sn,j_status) values ('CJ1','%1',0)",
        "insert into jxc_cgd (gl_djh,ghs_sn) values ('CD1','%1')",
        "insert into jxc_thd (gl_djh,ghs_sn) values ('CT1','%1')",
        "insert into jxc_ghsbj (g_sn,ghs_sn) values ('00000001','%1')",
        "insert into jxc_htgl (ht_sn,ht_type,ghs_sn) values ('1','ghs','%1')",
    };
    int n = 0;
    // The rows hold little more than the supplier's code, and unposted documents with j_status 0
    // are among them: being named is enough to block the deletion.
    for (const char* ref : references) {
        // A new supplier per round keeps the rows of earlier rounds from causing the refusal. The
        // number makes the names distinct for the lookup.
        const QString code = addSupplier(QStringLiteral("有业务的") + QString::number(++n));
        Exec(QString::fromUtf8(ref).arg(code));
        ScriptedUi ui;
        driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_Ghsgl));
        EXPECT_EQ(ui.LastText(), QStringLiteral("该供货商已发生过业务，不能删除！")) << ref;
        // The message and the surviving row are checked separately, as a window could report a
        // refusal and still delete.
        EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx where ghs_sn=") + SqlQuote(code)), 1) << ref;
    }
}

TEST_F(SupplierTest, AnUnusedSupplierIsDeletedAfterTheQuestionTheBuiltInOneNever) {
    const QString code = addSupplier(QStringLiteral("无业务"));
    // A customer's rows under the same code are not the supplier's business.
    Exec(QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_yfje) values ('kh','%1',3)").arg(code));
    {
        ScriptedUi ui;
        // No comes first, while the supplier still exists; the same supplier is then deleted with
        // Yes.
        ui.Answer(QStringLiteral("您确定要删除当前供货商吗！"), false);
        driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_Ghsgl));
        EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx where ghs_sn=") + SqlQuote(code)), 1);
    }
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除当前供货商吗！"), true);
        driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_Ghsgl));
        EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx where ghs_sn=") + SqlQuote(code)), 0);
    }
    ScriptedUi ui;
    // The built-in supplier is refused with a message of its own, so no answer is scripted here.
    driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
    ShowModalForm(Form(F_Ghsgl));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该供货商为系统内置供货商，不能删除！"));
}

TEST_F(SupplierTest, OpeningPayableChangesWhileItIsTheNewestLedgerRow) {
    const QString code = addSupplier(QStringLiteral("可改期初"), QStringLiteral("1500"));
    // A pending payment registration keeps its amounts.
    Exec(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_type,k_ghskh,k_djtxt,k_sfje,k_ljje) values "
                        "('FK1','ghs','%1','付款',40,40)")
             .arg(code));
    ScriptedUi ui;
    driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_Ghsgl_Modi"), [](QDialog& d) {
        // ASSERT rather than EXPECT: with the field locked, typing and saving would say nothing
        // about changing the amount.
        ASSERT_TRUE(Child(&d, QStringLiteral("ghs_lwje"))->isEnabled());
        SetText(&d, QStringLiteral("ghs_lwje"), QStringLiteral("2000"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Ghsgl));
    // The text 期初应付款 limits both tables to the opening rows, leaving out the payment FK1 and the
    // purchase added later.
    const QString where =
        QStringLiteral(" where k_type='ghs' and k_djtxt='期初应付款' and k_ghskh=") + SqlQuote(code);
    // The edit replaces the opening amount instead of adding a row for the difference: 1500
    // becomes 2000 in the amount and in the running balance.
    EXPECT_EQ(Value(QStringLiteral("select k_yfje from jxc_ysyfk") + where), QStringLiteral("2000"));
    EXPECT_EQ(Value(QStringLiteral("select k_ljje from jxc_ysyfk") + where), QStringLiteral("2000"));
    // The registration has to follow the ledger, or the two would disagree about the same
    // document.
    EXPECT_EQ(Value(QStringLiteral("select k_ljje from jxc_ysyfk_dj") + where), QStringLiteral("2000"));
    EXPECT_EQ(Value(QStringLiteral("select k_sfje from jxc_ysyfk_dj where gl_djh='FK1'")),
              QStringLiteral("40"));
    EXPECT_EQ(Value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=") + SqlQuote(code)),
              QStringLiteral("2000"));

    // After a posted purchase the editor only shows the balance, and saving leaves it alone.
    Exec(QStringLiteral("insert into jxc_ysyfk (k_rq,k_type,k_ghskh,k_djtxt,k_yfje,k_ljje) values "
                        "('2099-01-01','ghs','%1','采购进货',500,2500)")
             .arg(code));
    // Brings the supplier's balance in line with the purchase just inserted: 2000 plus 500 is
    // 2500. That row is dated 2099 so that it is newer than the opening row, which carries the day
    // of the test run.
    Exec(QStringLiteral("update jxc_ghsxx set ghs_lwje=2500 where ghs_sn='%1'").arg(code));
    ScriptedUi again;
    driveList(again, code, [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    again.Drive(QStringLiteral("TF_Ghsgl_Modi"), [](QDialog& d) {
        EXPECT_FALSE(Child(&d, QStringLiteral("ghs_lwje"))->isEnabled());
        // The editor was opened with 2500 on show. If saving wrote that value back, the 2600 set
        // here would be lost.
        Exec(QStringLiteral("update jxc_ghsxx set ghs_lwje=2600"));  // a posting meanwhile
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Ghsgl));
    EXPECT_EQ(Value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=") + SqlQuote(code)),
              QStringLiteral("2600"));
    // The opening row also keeps its 2000, since the amount could no longer be edited.
    EXPECT_EQ(Value(QStringLiteral("select k_yfje from jxc_ysyfk") + where), QStringLiteral("2000"));
}

TEST_F(SupplierTest, RefusalsDefaultsAndTheNote) {
    ScriptedUi ui;
    Show(ui, Form(F_Ghsgl_Add), [](QDialog& d) {
        SetText(&d, QStringLiteral("ghs_name"), QStringLiteral("   "));
        Click(&d, QStringLiteral("btnOK"));
        // After a refusal the dialog stays open, so the user can correct the name without typing
        // the rest again.
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(ui.LastText(), QStringLiteral("供货商名称必须填写！"));
    // The one supplier left is the built-in one; a name of blanks counts as empty.
    EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx")), 1);

    Show(ui, Form(F_Ghsgl_Add), [](QDialog& d) {
        SetText(&d, QStringLiteral("ghs_name"), QStringLiteral("默认的"));
        SetText(&d, QStringLiteral("chkDefault"), QStringLiteral("1"));
        // Longer than the 64 characters kept: the note is cut on saving instead of being refused.
        SetText(&d, QStringLiteral("ghs_note"), QString(80, QLatin1Char('x')));
        Click(&d, QStringLiteral("btnOK"));
    });
    // Lists the code of every default supplier, so a second one still marked would show as a
    // longer text. A new default has to take the mark from any earlier one.
    EXPECT_EQ(Value(QStringLiteral("select group_concat(ghs_sn) from jxc_ghsxx where ghs_default<>0")),
              QStringLiteral("100002"));
    EXPECT_EQ(Value(QStringLiteral("select length(ghs_note) from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("64"));
    // The name 默认的, Mo Ren De, gives MRD.
    EXPECT_EQ(Value(QStringLiteral("select ghs_jm from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("MRD"));
    EXPECT_EQ(Value(QStringLiteral("select ck_sn||ck_name from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("-1所有仓库"));

    // A repeated name is asked about; No saves nothing.
    ui.Answer(QStringLiteral("供货商名称已经存在，确认重复添加吗？"), false);
    Show(ui, Form(F_Ghsgl_Add), [](QDialog& d) {
        // The spaces are ignored when names are compared. Unlike a staff name, a repeated supplier
        // name is not forbidden, just asked about.
        SetText(&d, QStringLiteral("ghs_name"), QStringLiteral(" 默认的 "));
        Click(&d, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx where ghs_name='默认的'")), 1);
}

TEST_F(SupplierTest, ACustomerCopiedIntoTheSuppliersOnce) {
    // Inserted by SQL without a short code, which is why the search for lyh in the copy window
    // finds nothing.
    Exec(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,kh_lxr,kh_tele,kt_sn,kt_name,z_name,ck_sn,ck_name,kh_forbid) "
        "values ('100002','两用户','老李','888','1001','一级','其他区域','-1','所有仓库',0)"));
    // The first round makes the copy; the second finds the supplier already there and must be
    // refused.
    for (int round = 0; round < 2; ++round) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Ghsgl"), [](QDialog& d) { Click(&d, QStringLiteral("btnCopy")); });
        ui.Drive(QStringLiteral("TF_Ghsgl_Copy"), [](QDialog& d) {
            auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
            TypeText(&d, QStringLiteral("tkey"), QStringLiteral("lyh"));
            ASSERT_EQ(g->RowCount(), 0);  // the customers' short codes are empty here
            // Part of the name is enough to find the customer, even though the short code is
            // missing.
            SetText(&d, QStringLiteral("tkey"), QStringLiteral("两用"));
            ASSERT_EQ(g->RowCount(), 1);
            // F5 copies the current row, so the row has to be made current first.
            g->SetCurrentRow(g->Rows()[0]);
            PressKey(&d, Qt::Key_F5);
        });
        ShowModalForm(Form(F_Ghsgl));
        if (round == 1) {
            EXPECT_EQ(ui.LastText(), QStringLiteral("供货商已经存在！"));
        }
    }
    // One supplier after two rounds. The joined text checked next reads as code 100002, short code
    // LYH made from the name, contact 老李, telephone 888, an empty type and the zone 其他区域.
    EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx where ghs_name='两用户'")), 1);
    // A customer's price level is no supplier type: the copy gets no type.
    EXPECT_EQ(Value(QStringLiteral("select ghs_sn||ghs_jm||ghs_lxr||ghs_tele||gt_name||z_name from jxc_ghsxx "
                                   "where ghs_name='两用户'")),
              QStringLiteral("100002LYH老李888其他区域"));
    EXPECT_EQ(Value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_name='两用户'")),
              QStringLiteral("0"));
    // Copying books no opening payable, so the ledger stays empty.
    EXPECT_EQ(Count(QStringLiteral("jxc_ysyfk")), 0);
}

// With a default supplier type, the copied customer gets that type.
TEST_F(SupplierTest, ACopiedCustomerTakesTheDefaultSupplierType) {
    // Marked before the copy window is used, as the type is taken at the moment of copying.
    Exec(QStringLiteral("update jxc_ghstype set gt_default=1 where gt_name='B级供货商'"));
    Exec(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kt_sn,kt_name,ck_sn,ck_name,kh_forbid) "
                        "values ('100002','零售店','1000','零售客户','-1','所有仓库',0)"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ghsgl"), [](QDialog& d) { Click(&d, QStringLiteral("btnCopy")); });
    ui.Drive(QStringLiteral("TF_Ghsgl_Copy"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tkey"), QStringLiteral("零售店"));
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        ASSERT_EQ(g->RowCount(), 1);
        g->SetCurrentRow(g->Rows()[0]);
        PressKey(&d, Qt::Key_F5);
    });
    ShowModalForm(Form(F_Ghsgl));
    // The customer's level 零售客户 is not carried over; the supplier type comes from the default
    // alone.
    EXPECT_EQ(Value(QStringLiteral("select gt_name from jxc_ghsxx where ghs_name='零售店'")), QStringLiteral("B级供货商"));
}

// The duplicate-name question is answered No by a plain Enter: nothing is added twice by accident.
TEST_F(SupplierTest, EnterOnTheDuplicateQuestionAddsNothing) {
    addSupplier(QStringLiteral("华联"));
    ScriptedUi ui;
    Show(ui, Form(F_Ghsgl_Add), [](QDialog& d) {
        SetText(&d, QStringLiteral("ghs_name"), QStringLiteral("华联"));
        QString asked;
        // The timer is queued before the click, because Click does not return while the question
        // is open. It fires inside the message box's own event loop, when that box is the active
        // modal window.
        QTimer::singleShot(0, [&asked] {
            // If some other window or none is active, nothing is pressed and asked stays empty,
            // which the check below reports.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                // Return presses the box's default button, so this shows that the default is No.
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        // With the scripted hook in place no message box would appear and the key press would have
        // no target.
        UiHook* previous = SetUiHook(nullptr);  // the real question box
        Click(&d, QStringLiteral("btnOK"));
        // Put back straight after the click, so that later messages go to the scripted interface
        // again.
        SetUiHook(previous);
        EXPECT_EQ(asked, QStringLiteral("供货商名称已经存在，确认重复添加吗？"));
    });
    EXPECT_EQ(Count(QStringLiteral("jxc_ghsxx where ghs_name='华联'")), 1);
}

TEST_F(SupplierTest, ShortCodeForbidPrintAndExport) {
    const QString code = addSupplier(QStringLiteral("甲供货商"));
    addSupplier(QStringLiteral("乙供货商"));
    QString printed;
    const QString file = dir() + QStringLiteral("供货商.xlsx");
    ScriptedUi ui;
    driveList(ui, code, [](QDialog& d) {
        // Opens the short-code dialog, scripted below, and returns when it has closed, so the
        // later search already uses the stored code.
        Click(&d, QStringLiteral("N8"));  // 修改简码(&W)
        auto* forbid = Child<QAction>(&d, QStringLiteral("N4"));
        // Starting from unchecked makes trigger switch the action on, whatever state the menu had.
        forbid->setChecked(false);
        forbid->trigger();
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        // JGHS belongs to 甲供货商 alone; 乙供货商 has YGHS. The list is narrowed before printing and
        // exporting so that the output can be checked for the missing row.
        TypeText(&d, QStringLiteral("tkey"), QStringLiteral("JGHS"));
        PressKey(&d, Qt::Key_F2);
        ASSERT_EQ(g->RowCount(), 1);
        Click(&d, QStringLiteral("btnPrin"));
        Click(&d, QStringLiteral("btnExport"));
    });
    ui.Drive(QStringLiteral("TF_Ghsgl_Jm"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lName")), QStringLiteral("甲供货商"));
        // The dialog opens with the code made when the supplier was added: Jia Gong Huo Shang.
        EXPECT_EQ(Text(&d, QStringLiteral("tjm")), QStringLiteral("JGHS"));
        // Typed in lower case with spaces around it; the row must still hold JGHS afterwards.
        SetText(&d, QStringLiteral("tjm"), QStringLiteral(" jghs "));
        PressKey(&d, Qt::Key_F5);
    });
    ui.Drive(QStringLiteral("PreviewWindow"), [&printed](QDialog& d) {
        // The cast gives null for a window of another class, and the ASSERT stops before it is
        // used.
        auto* w = qobject_cast<report::PreviewWindow*>(&d);
        ASSERT_NE(w, nullptr);
        // The text of the pages is gathered while the preview is open and checked after the list
        // has closed.
        for (const report::PreparedPage& p : w->preview()->report().pages) printed += p.text();
    });
    ui.ChooseFile(file);
    ShowModalForm(Form(F_Ghsgl));
    // The export proposes the window's caption and the date as the file name, and says when it is done.
    EXPECT_EQ(ui.Proposed(),
              QStringList{QStringLiteral("供货商信息") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral(".xlsx")});
    EXPECT_EQ(ui.LastText(), QStringLiteral("导出成功！"));
    EXPECT_EQ(Value(QStringLiteral("select ghs_jm from jxc_ghsxx where ghs_sn=") + SqlQuote(code)),
              QStringLiteral("JGHS"));
    // The key passed to the short-code dialog must not linger once the windows are closed.
    EXPECT_EQ(SelectedKey, QString());
    EXPECT_TRUE(printed.contains(QStringLiteral("供货商信息")));
    EXPECT_TRUE(printed.contains(QStringLiteral("甲供货商")));
    // Printing follows the narrowed list, so the supplier filtered out must not appear on paper.
    EXPECT_FALSE(printed.contains(QStringLiteral("乙供货商")));
    EXPECT_TRUE(QFileInfo::exists(file));
    // Forbidden: still listed here, left out of the purchase forms' list.
    EXPECT_EQ(Value(QStringLiteral("select ghs_forbid from jxc_ghsxx where ghs_sn=") + SqlQuote(code)),
              QStringLiteral("True"));
    // Reloads Q_Ghsxx the way the purchase forms do, so the search that follows sees the flag just
    // stored.
    OpenGhsListByCk();
    EXPECT_FALSE(F_DataModule->Q_Ghsxx.Locate(QStringLiteral("ghs_sn"), code));
}

}  // namespace
