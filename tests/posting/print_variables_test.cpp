/*
 * Checks the variables a document print hands to its report template: names, dates, amounts in
 * words and the partner's balance before and after the document. SetPrintParams reads them from
 * the saved document, SetEntryPrintParams takes them from values passed in, and
 * PrepareDocumentPrint combines the variables with the detail lines, the template and the log row.
 * The balance cases depend on the ledger, so they set it up with owe before filling the report.
 * Values are stored as quoted strings: two single quotes mean a variable set to nothing, while an
 * empty result means it has no value at all.
 */
#include "posting/print_variables.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/report/report.h"
#include "posting/balances.h"
#include "posting/ledger_recalc.h"
#include "posting/print_lines.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

class PrintVariablesTest : public PostingTest {
protected:
    // The company data are globals that the prints read directly; the address and phone are set
    // along with the name.
    void SetUp() override {
        PostingTest::SetUp();
        addGoods("G1");
        CompanyName = "本公司";
        CompanyTele = "0571-1234";
        CompanyAddress = "中山路1号";
    }
    // The customer's receivable balance as the ledger keeps it.
    static void owe(double amount, const QString& date = "2024-03-01", const QString& number = {}) {
        addPartyRow(kCustomer, "kh", date, amount, 0, 0, number);
        RecalcLedger(kCustomer, "kh", date);
    }
    static QString value(const report::Report& r, const char* name) {
        return r.Variable(QString::fromLatin1(name));
    }
    static QString quoted(const QString& s) { return "'" + s + "'"; }
    static int logRows(const QString& note) {
        return static_cast<int>(num("select count(*) from jxc_log where log_note=?1", {note}));
    }
};

// The sale adds 100 due less 30 paid, so 500 becomes 570. Settlement 1 is the credit case; the
// next test uses 0 and expects the balance to stay as it is.
TEST_F(PrintVariablesTest, PendingCreditSaleShowsTheBalanceBeforeAndAfter) {
    owe(500);
    const QString n = saveSale("2024-03-15", {{"G1", 10, 10}}, {.paid = 30, .settlement = 1});
    report::Report r;
    SetPrintParams(r, n, "spxs");
    EXPECT_EQ(value(r, "khqk"), "'500'");
    EXPECT_EQ(value(r, "ljqkje"), "'570'");
    EXPECT_EQ(value(r, "yf"), "'壹佰元整'");
    EXPECT_EQ(value(r, "sf"), "'叁拾元整'");
    EXPECT_EQ(value(r, "xxyf"), "'100'");
    EXPECT_EQ(value(r, "comName"), "'本公司'");
    EXPECT_EQ(value(r, "khName"), quoted(text("select kh_name from jxc_khxx where kh_sn=?1", {kCustomer})));
    EXPECT_EQ(value(r, "ckName"), quoted(text("select ck_name from jxc_ckxx where ck_sn=?1", {kWarehouse})));
    EXPECT_EQ(value(r, "uName"), quoted(text("select u_name from jxc_user where u_sn=?1", {kHandler})));
    EXPECT_EQ(value(r, "jhDate"), "'2024-03-15'");
    EXPECT_EQ(value(r, "checker"), "''");

    // Checked: the balance now holds the sale, the print shows the same two figures.
    Db().exec("update jxc_lsxsd set ls_status=1,ls_checker='admin' where gl_djh=?1", {n});
    // Stands in for posting: the ledger now holds the sale's 70 under its number. The print has to
    // take that 70 off again for the balance before, or it would show 570 and 640.
    owe(70, "2024-03-15", n);
    ASSERT_EQ(GetLastLedgerBalance(kCustomer, "kh"), "570");
    SetPrintParams(r, n, "spxs");
    EXPECT_EQ(value(r, "khqk"), "'500'");
    EXPECT_EQ(value(r, "ljqkje"), "'570'");
    EXPECT_EQ(value(r, "checker"), "'admin'");
}

TEST_F(PrintVariablesTest, SettledSaleAndSalesOrderShowTheLatestBalance) {
    owe(500);
    const QString settled = saveSale("2024-03-15", {{"G1", 10, 10}}, {.paid = 30, .settlement = 0});
    Db().exec(
        "insert into jxc_xsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_status) "
        "values ('XD2403150001',?1,?2,'2024-03-15',100,30,?3,0)",
        {kCustomer, kWarehouse, kHandler});
    // Whether the document is pending or checked must make no difference here. Neither the settled
    // sale nor the order moves the receivable, so both figures stay at 500 although 100 is due and
    // only 30 is paid.
    for (const char* status : {"0", "1"}) {
        Db().exec("update jxc_lsxsd set ls_status=?1 where gl_djh=?2", {status, settled});
        Db().exec("update jxc_xsd set ls_status=?1", {status});
        // Braced pairs put both documents through the same checks; the order exists only as the
        // header row inserted above, without lines.
        for (auto [number, kind] : {std::pair{settled, "spxs"}, {QString("XD2403150001"), "spdd"}}) {
            report::Report r;
            SetPrintParams(r, number, kind);
            EXPECT_EQ(value(r, "khqk"), "'500'") << kind << status;
            EXPECT_EQ(value(r, "ljqkje"), "'500'") << kind << status;
        }
    }
}

TEST_F(PrintVariablesTest, CustomerReturnPrintsItsAmountsPositive) {
    owe(500);
    const QString n = saveSalesReturn("2024-03-15", {{"G1", 8, 10}});
    // The header stores the return as a negative amount; this guards the premise of the test, that
    // the print has to turn the sign round.
    ASSERT_EQ(num("select th_yfje from jxc_xsthd where gl_djh=?1", {n}), -80);
    report::Report r;
    SetPrintParams(r, n, "xsth");
    EXPECT_EQ(value(r, "yf"), "'捌拾元整'");
    EXPECT_EQ(value(r, "sf"), "'捌拾元整'");
    // Pending and owed back: the balance after takes the return off.
    EXPECT_EQ(value(r, "khqk"), "'500'");
    // The refund was paid in full, so the return leaves the balance at 500. Once the paid amount
    // is set to 0 below, the 80 is owed to the customer and the balance after becomes 500 - 80 =
    // 420.
    EXPECT_EQ(value(r, "ljqkje"), "'500'");
    Db().exec("update jxc_xsthd set th_sfje=0 where gl_djh=?1", {n});
    SetPrintParams(r, n, "xsth");
    EXPECT_EQ(value(r, "ljqkje"), "'420'");
}

TEST_F(PrintVariablesTest, PurchaseReceiptAndOrderNameTheSupplier) {
    const QString n = savePurchase("2024-03-15", {{"G1", 3, 7}}, {.note = "it's"});
    report::Report r;
    SetPrintParams(r, n, "cgjh");
    EXPECT_EQ(value(r, "ghsName"),
              quoted(text("select ghs_name from jxc_ghsxx where ghs_sn=?1", {kSupplier})));
    // 3 pieces at 7 make 21.
    EXPECT_EQ(value(r, "yf"), "'贰拾壹元整'");
    EXPECT_EQ(value(r, "xxyh"), "'0'");
    // The value ends up inside a quoted expression, so an embedded quote has to be doubled or it
    // would end the string early.
    EXPECT_EQ(value(r, "Note"), "'it''s'") << "a quote in a value stays text";
    EXPECT_EQ(value(r, "khqk"), "") << "no balance for a purchase";
}

TEST_F(PrintVariablesTest, StockKindsKeepTheTemplatesVariablesPartnerKindsClearThem) {
    report::Template t;
    // One variable no print sets and one that it does: the first shows whether the list was
    // cleared, the second whether a value is overwritten.
    t.variables = {{"keep", "'模板'"}, {"jhDate", "'old'"}};
    const QString stocktake = addStocktake("2024-03-15", {"G1"}, false);
    Db().exec("update jxc_kcpd set pd_note='年底' where gl_djh=?1", {stocktake});
    report::Report r;
    r.SetDefinition(t);
    SetPrintParams(r, stocktake, "kcpd");
    EXPECT_EQ(value(r, "keep"), "'模板'");
    EXPECT_EQ(value(r, "jhDate"), "'2024-03-15'");
    EXPECT_EQ(value(r, "Note"), "'年底'");
    EXPECT_EQ(value(r, "comName"), "") << "a stocktake sets no company";

    const QString sale = saveSale("2024-03-15", {{"G1", 1, 1}});
    SetPrintParams(r, sale, "spxs");
    // The sale print has emptied the list before filling it, so the template's own variable is
    // gone, and the stocktake's note is replaced by the sale's empty one.
    EXPECT_EQ(value(r, "keep"), "");
    EXPECT_EQ(value(r, "Note"), "''");

    // A kind outside the thirteen changes nothing.
    const auto before = r.Data().variables.size();
    SetPrintParams(r, sale, "xshh");
    // Kinds are case-sensitive: "SPXS" is no kind, and the report keeps the values of the sale
    // printed before.
    SetPrintParams(r, sale, "SPXS");
    EXPECT_EQ(r.Data().variables.size(), before);
    EXPECT_EQ(value(r, "jhDate"), "'2024-03-15'");
}

TEST_F(PrintVariablesTest, LoansTransfersLossesSplits) {
    addWarehouse("W2", "二号库");
    // Loans and returned loans share one table. The flag is cut from the number, so JH2403150001
    // gets jh and HH2403150001 gets hh, and the print title must follow.
    for (const char* number : {"JH2403150001", "HH2403150001"})
        Db().exec(
            "insert into jxc_khjh (kh_sn,jh_rq,gl_djh,ck_sn,u_sn,jh_status,jh_flag,jh_note) "
            "values (?1,'2024-03-15',?2,?3,?4,0,lower(substr(?2,1,2)),'借')",
            {kCustomer, QString::fromLatin1(number), kWarehouse, kHandler});
    report::Report r;
    SetPrintParams(r, "JH2403150001", "khjh");
    EXPECT_EQ(value(r, "djName"), "'借货'");
    EXPECT_EQ(value(r, "khName"), quoted(text("select kh_name from jxc_khxx where kh_sn=?1", {kCustomer})));
    EXPECT_EQ(value(r, "ckName"), quoted(text("select ck_name from jxc_ckxx where ck_sn=?1", {kWarehouse})));
    SetPrintParams(r, "HH2403150001", "khjh");
    EXPECT_EQ(value(r, "djName"), "'还货'");

    // A transfer's value is at the goods' sale prices, whatever its lines carry.
    addGoods("G2");
    // There is no where clause, so this sets a price for each row in jxc_goods: 12 for G1 and 3.5
    // for the others.
    Db().exec("update jxc_goods set g_sj=case g_sn when 'G1' then 12 else 3.5 end");
    Db().exec(
        "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,db_note) "
        "values ('DB2403150001',?1,'W2','2024-03-15',0,?2,'')",
        {kWarehouse, kHandler});
    Db().exec(
        "insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj) values ('DB2403150001','G1',2,1),"
        "('DB2403150001','G2',4,1)");
    SetPrintParams(r, "DB2403150001", "kcdb");
    // 2 * 12 + 4 * 3.5 = 38 at sale prices; the lines' own price of 1 would have given 6.
    EXPECT_EQ(value(r, "yf"), "'叁拾捌元整'");
    EXPECT_EQ(value(r, "ckIn"), "'二号库'");

    // Dated a day before the other documents, so the jhDate check below shows that the loss's own
    // date was read and not one left from the transfer.
    Db().exec(
        "insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,bs_note,a_name) "
        "values ('BS2403150001',?1,'2024-03-14',0,?2,'破损','admin')",
        {kWarehouse, kHandler});
    SetPrintParams(r, "BS2403150001", "spbs");
    EXPECT_EQ(value(r, "title"), "'商品报损单'");
    EXPECT_EQ(value(r, "dNote"), "'破损'");
    EXPECT_EQ(value(r, "jhDate"), "'2024-03-14'");
    EXPECT_EQ(value(r, "aName"), "'admin'");

    Db().exec(
        "insert into jxc_cfd (gl_djh,ck_sn,cf_cfrq,g_sn,cf_cbj,cf_sl,cf_status,u_sn,a_name,cf_note,t_scrq) "
        "values ('CF2403150001',?1,'2024-03-15','G1',2.5,4,0,?2,'admin','拆','2024-01-01')",
        {kWarehouse, kHandler});
    SetPrintParams(r, "CF2403150001", "spcf");
    EXPECT_EQ(value(r, "gSn"), "'G1'");
    // The value is cost times quantity, 2.5 * 4.
    EXPECT_EQ(value(r, "cfZje"), "'10'");
    EXPECT_EQ(value(r, "cfNote"), "'拆'");
    EXPECT_EQ(value(r, "tScrq"), "'2024-01-01'");
}

TEST_F(PrintVariablesTest, MissingDocumentGivesEmptyValues) {
    report::Report r;
    // A number that is not found raises no error: names come out as empty strings and the balance
    // as 0, while the company name, which does not depend on the document, is still set.
    SetPrintParams(r, "XS2499999999", "spxs");
    EXPECT_EQ(value(r, "ckName"), "''");
    EXPECT_EQ(value(r, "khName"), "''");
    EXPECT_EQ(value(r, "khqk"), "'0'");
    EXPECT_EQ(value(r, "comName"), "'本公司'");
}

TEST_F(PrintVariablesTest, EntryValuesFillTheSameNames) {
    owe(500);
    CurKhSn = kCustomer;
    // None of these values is saved to a document; only the balance of 500 comes from the ledger.
    // The blanks around the name and the note are there to show that both are trimmed.
    EntryPrintValues e{.partner = kCustomer,
                       .partnerName = " 张三 ",
                       .warehouse = "一号库",
                       .date = "2024-03-15",
                       .note = " 备注 ",
                       .handler = "小李",
                       .account = "现金",
                       .freight = 5,
                       .due = 100,
                       .paid = 30};
    report::Report r;
    SetEntryPrintParams(r, "XS2403150001", "spxs", e);
    EXPECT_EQ(value(r, "khName"), "'张三'");
    EXPECT_EQ(value(r, "Note"), "'备注'");
    EXPECT_EQ(value(r, "yunfei"), "'5'");
    // A document still being entered has no checker yet, so the variable is set but empty.
    EXPECT_EQ(value(r, "checker"), "''");
    EXPECT_EQ(value(r, "xxsf"), "'30'");
    EXPECT_EQ(value(r, "yf"), "'壹佰元整'");
    EXPECT_EQ(value(r, "khqk"), "'500'");
    // 500 + 100 - 30. The same values as a customer return, further down, count the other way: 500
    // - 100 + 30 = 430. As a sales order they leave the 500 unchanged.
    EXPECT_EQ(value(r, "ljqkje"), "'570'");
    SetEntryPrintParams(r, "XT2403150001", "xsth", e);
    EXPECT_EQ(value(r, "ljqkje"), "'430'");
    SetEntryPrintParams(r, "XD2403150001", "spdd", e);
    EXPECT_EQ(value(r, "ljqkje"), "'500'");
    SetEntryPrintParams(r, "HH2403150001", "khjh", e);
    // The word comes from the number's prefix, since the entry values carry no field for lending
    // or returning.
    EXPECT_EQ(value(r, "djName"), "'还货'");
    // A split cannot be printed from entry values and is refused rather than filled halfway.
    EXPECT_THROW(SetEntryPrintParams(r, "CF2403150001", "spcf", e), std::exception);
}

TEST_F(PrintVariablesTest, DocumentPrintOpensTheLinesAndLogsOnce) {
    const QString n = saveSale("2024-03-15", {{"G1", 2, 5}});
    report::Report r;
    const int before = logRows("打印商品销售单");
    // Source "2" reads the saved document. Source "1", tried below, expects entry values and
    // throws when none are passed.
    PrepareDocumentPrint(r, n, "spxs", "2");
    EXPECT_EQ(logRows("打印商品销售单"), before + 1);
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 1);
    // Asserted before the element is read, because indexing an empty list would be undefined.
    ASSERT_EQ(r.DataSets().size(), 1u);
    EXPECT_EQ(r.DataSets()[0].name, kPrintDataSet);
    EXPECT_EQ(value(r, "xxyf"), "'10'");
    EXPECT_EQ(r.FileName(), report::TemplatePath(SalesTemplate));
    ClosePrintLines();
    EXPECT_FALSE(F_DataModule->Q_GoodsPrin.Active());
    EXPECT_THROW(PrepareDocumentPrint(r, n, "spxs", "1"), std::exception) << "entry values are needed";
    EXPECT_THROW(PrepareDocumentPrint(r, n, "xshh", "2"), std::exception);
    // The two refused calls above must fail before the print is logged, so the count is still one
    // higher than at the start.
    EXPECT_EQ(logRows("打印商品销售单"), before + 1);
}

// The rights are globals read at the moment of the call. With both off, the names with a 2 are
// chosen; turning on cost alone is enough for the split to get cfd.fr3.
TEST_F(PrintVariablesTest, TemplatesFollowTheRights) {
    RightShowCost = false;
    RightShowSalePrice = false;
    EXPECT_EQ(PrintTemplate("cgth"), "cgth2.fr3");
    EXPECT_EQ(PrintTemplate("spdd"), "xsd2.fr3");
    EXPECT_EQ(PrintTemplate("spby"), "bsby2.fr3");
    RightShowCost = true;
    EXPECT_EQ(PrintTemplate("spcf"), "cfd.fr3");
    EXPECT_EQ(PrintTemplate("kcpd"), "kcpdd.fr3");
    // An unknown kind gives an empty name instead of an exception, so a caller has to test for it
    // or ask IsPrintKind first.
    EXPECT_EQ(PrintTemplate("xshh"), "");
    // The line prefix normally is the two letters that start the number, as XD for an order.
    // Customer loans use khjh itself, because their numbers start with either JH or HH.
    EXPECT_EQ(PrintLinePrefix("khjh"), "khjh");
    EXPECT_EQ(PrintLinePrefix("spdd"), "XD");
    EXPECT_TRUE(IsPrintKind("spkb"));
    EXPECT_FALSE(IsPrintKind("xshh"));
}

}  // namespace
