// The Excel line imports of the purchase receipt and the purchase order: every workbook row
// staged with its status, the acceptable rows of the operator written as entry lines of the
// document window, the counts reported.
#include "common/ui/data_grid.h"
#include "platform/excel/workbook_writer.h"
#include "purchase_test_support.h"
#include "purchasing/purchase_import_template.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_order_line_import_form.h"
#include "purchasing/purchase_receipt_import_form.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QFile>

namespace {

// SetUp registers both codes as goods, so any other code in a workbook, such as 99999999, counts
// as unknown. The two document numbers carry 240315, the date the tests give to TestDocHost. The
// number that follows kReceipt is CJ24031510002, which the test with a second operator expects.
const QString kApple = QStringLiteral("10000001");
const QString kBanana = QStringLiteral("10000002");
const QString kReceipt = QStringLiteral("CJ24031510001");
const QString kOrder = QStringLiteral("CD24031510001");

// A receipt row: code, name, production date, price, quantity (columns 1, 2, 5, 6, 7).
QVariantList receiptRow(const QString& code, const QString& name, const QVariant& date, const QVariant& price,
                        const QVariant& qty) {
    // The two null cells fill columns 3 and 4, so that the date lands in column 5. Dropping them
    // would shift date, price and quantity to the left.
    return {code, name, QVariant(), QVariant(), date, price, qty};
}

// An order row: code, name, price, quantity, remark (columns 1 to 5).
QVariantList orderRow(const QString& code, const QString& name, const QVariant& price, const QVariant& qty,
                      const QString& remark = {}) {
    // An omitted remark still gives a fifth cell with an empty string, so an order row has the
    // same width with or without one.
    return {code, name, price, qty, remark};
}

// One staged row as the tests compare it. Status 0 is importable, 1 is importable with a warning
// because the name differs from the goods record, and 2 is refused. The note is the text of the
// verdict, and the date is kept as text so that an unparsable one can be compared as typed.
struct Staged {
    int status;
    QString note;
    QString date;
    bool operator==(const Staged&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Staged. Without it a failed comparison would print the raw bytes of the struct instead of
// status, note and date.
void PrintTo(const Staged& s, std::ostream* os) {
    *os << s.status << " " << s.note.toStdString() << " " << s.date.toStdString();
}

// The tests follow one path: workbook() writes a file, ReadWorkbook() or the dialog's btnOpen
// stages its rows, and btnImport turns the acceptable ones into document lines. staged() and
// lines() read the tables after the two steps, so a failure shows which half went wrong.
class LineImportTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        fx::addGoods(kApple, QStringLiteral("苹果"));
        fx::addGoods(kBanana, QStringLiteral("香蕉"));
        // With the goods receipt stage off, an imported line counts as received at once, so the
        // expected lines carry jh_rksl equal to jh_sl. The last test switches the stage on and
        // expects 0 there.
        ParamSprk = QStringLiteral("False");
    }

    // Calls that keep the default name write to the same path, so a later workbook replaces an
    // earlier one. A test that needs two files at the same time must pass a name.
    QString workbook(const QList<QVariantList>& rows, const QString& file = QStringLiteral("lines.xlsx")) {
        const QString path = dir() + file;
        // Order workbooks get the same captions as receipt workbooks although their columns
        // differ: price is column 3 in one and column 6 in the other. The importers therefore have
        // to go by column position, not by heading.
        excel::WriteWorkbook(path,
                             {{QStringLiteral("Sheet1"), PurchaseImportTemplateCaptions(), rows, {}, {}}});
        return path;
    }

    // Reads back the staged rows of admin, the operator the tests run as. Ordering by id gives
    // them in workbook order, which lets the tests compare them with a plain list.
    static std::vector<Staged> staged(const QString& table) {
        std::vector<Staged> out;
        db::Query q(&Db());
        // The production date is read from jxc_tempspxf; for another table an empty literal takes
        // its place, so the result keeps three columns and the cell indexes below hold.
        q.Open(
            QStringLiteral("select ts_dzl,ts_note,%1 from %2 where a_name='admin' order by id")
                .arg(table == QLatin1String("jxc_tempspxf") ? QStringLiteral("t_scrq") : QStringLiteral("''"),
                     table));
        for (int r = 0; r < q.RecordCount(); ++r)
            out.push_back({q.Cell(r, 0).toInt(), q.CellText(r, 1), q.CellText(r, 2)});
        return out;
    }

    // The lines of a number, "goods/qty/price/total/amount/tax price/tax/tax amount/received/base qty/
    // discount/batch/remark/unit/barcode/operator".
    static QStringList lines(const QString& table, const QString& key, const QString& number) {
        // Table and key column are identifiers and have to be spliced into the text, while the
        // number is bound as a parameter. Receipts are looked up by j_sn in jxc_jhsp, orders by
        // gl_djh in jxc_cgsp.
        return RowTexts(
            QStringLiteral("select g_sn,jh_sl,jh_dj,jh_zje,jh_je,jh_taxdj,jh_tax,jh_taxje,jh_rksl,jh_zsl,"
                           "jh_dzl,t_scrq,jh_bz,dw_name,g_sptm,a_name from %1 where %2=? order by id")
                .arg(table, key),
            {number});
    }
};

// Runs the whole dialog with one row of each outcome: a match, a differing name, a quantity that
// is text, and a missing date. The first two become lines and the last two are counted as failed,
// hence 4 read, 2 imported, 2 failed.
TEST_F(LineImportTest, ReceiptImportAddsTheAcceptableRowsAndCountsTheRest) {
    const QString path = workbook({
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, 4),
        receiptRow(kBanana, QStringLiteral("梨"), QStringLiteral("2024-03-02"), 3,
                   2),  // name differs: imported
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, QStringLiteral("十")),
        receiptRow(kApple, QStringLiteral("苹果"), QVariant(), 2.5, 1),
    });
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    ScriptedUi ui;
    // The file choice and the dialog script must be in place before ShowModalForm, because that
    // call does not return until the dialog has closed.
    ui.ChooseFile(path);
    ui.Drive(QStringLiteral("TF_Cgjh_Import"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("采购单据导入"));
        Screenshot(&d, QStringLiteral("line_import_step1"));
        Click(&d, QStringLiteral("btnOpen"));
        Click(&d, QStringLiteral("btnNext"));
        auto* grid = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        // Refused rows are listed too, so the grid shows 4 rows and not 2. The marks follow the
        // status: √ for 0, ! for 1 and × for 2.
        ASSERT_EQ(grid->RowCount(), 4);
        EXPECT_EQ(grid->Text(0, QStringLiteral("mark")), QStringLiteral("√"));
        EXPECT_EQ(grid->Text(1, QStringLiteral("mark")), QStringLiteral("!"));
        EXPECT_EQ(grid->Text(2, QStringLiteral("mark")), QStringLiteral("×"));
        Screenshot(&d, QStringLiteral("line_import_step2"));
        Click(&d, QStringLiteral("btnImport"));
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Cgjh_Import));

    EXPECT_EQ(ui.Texts(),
              QStringList{QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条")});
    // First line: 4 at 2.5 gives 10 as total and as amount, the tax price equals the price because
    // the tax is 0, and received and base quantity are both 4. The second line carries 梨 in the
    // workbook but is stored under the code 10000002, so the code decides which goods are meant.
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), kReceipt),
              (QStringList{"10000001/4/2.5/10/10/2.5/0/0/4/4/1/2024-03-01//个/10000001/admin",
                           "10000002/2/3/6/6/3/0/0/2/2/1/2024-03-02//个/10000002/admin"}));
    // The import has to tell the document window which number it wrote to, and that its lines
    // changed, exactly once.
    EXPECT_EQ(host.opened, QStringList{kReceipt});
    EXPECT_EQ(host.changed, 1);
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf"), 0);
}

// Findings overwrite one another, so a row with several faults reports the last one found. The
// final row has an unknown code, a zero quantity and a bad date, and ends with the date text; 青苹果
// without a date moves from status 1 to status 2 in the same way.
TEST_F(LineImportTest, EachRowGetsTheStatusAndTextOfItsLastFinding) {
    const QString path = workbook({
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, 4),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-3-5"), QVariant(), 4),
        receiptRow(kApple, QStringLiteral("青苹果"), QStringLiteral("2024-03-01"), 2.5, 4),
        receiptRow(QStringLiteral("99999999"), QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, 4),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, QVariant()),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, 0),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, -1),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.5, QStringLiteral("两箱")),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), QStringLiteral("一元"), 4),
        receiptRow(kApple, QStringLiteral("青苹果"), QString(), 2.5, 4),
        receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-02-30"), 2.5, 4),
        receiptRow(QStringLiteral("99999999"), QStringLiteral("x"), QStringLiteral("03/01/2024"), 2.5, 0),
    });
    TF_Cgjh_Import* form = Form(F_Cgjh_Import);
    ASSERT_TRUE(form->ReadWorkbook(path));
    EXPECT_EQ(form->RowsRead(), 12);
    // Status 1 is not a failure: of the 12 rows two have status 0 and one has status 1, which
    // leaves 9.
    EXPECT_EQ(form->RowsFailed(), 9);
    // A valid date is stored in padded form, so 2024-3-5 becomes 2024-03-05. A refused one stays
    // as typed, as with 2024-02-30, which has the right form but is no calendar day.
    const std::vector<Staged> expected{
        {0, "可顺利导入", "2024-03-01"},
        {0, "可顺利导入", "2024-03-05"},  // written as the batches compare
        {1, "商品名称和编号不一致", "2024-03-01"},
        {2, "商品不存在", "2024-03-01"},
        {2, "数量不能为空", "2024-03-01"},
        {2, "数量不能为零或负数", "2024-03-01"},
        {2, "数量不能为零或负数", "2024-03-01"},
        {2, "数量格式不正确", "2024-03-01"},
        {2, "单价格式不正确", "2024-03-01"},
        {2, "生产日期不能为空", ""},
        {2, "日期格式不正确", "2024-02-30"},
        {2, "日期格式不正确", "03/01/2024"},
    };
    EXPECT_EQ(staged(QStringLiteral("jxc_tempspxf")), expected);
    // An empty price stages as 0, a price with a quantity as their total.
    EXPECT_EQ(RowTexts(QStringLiteral("select ts_dj,ts_sl,ts_zje from jxc_tempspxf order by id limit 2")),
              (QStringList{"2.5/4/10", "0/4/0"}));
}

// Whatever a price or quantity cell holds that is no finite number fails its row and leaves
// no line: only the plain number imports.
TEST_F(LineImportTest, ACellThatIsNoFiniteNumberFailsItsRowAndStoresNothing) {
    // Some of these are accepted by common text-to-double conversions: inf and NaN parse without
    // an error. The others cover overflow, full-width digits and a thousands separator.
    const QList<QVariant> bad{QStringLiteral("inf"),   QStringLiteral("-inf"), QStringLiteral("NaN"),
                              QStringLiteral("1e309"), QStringLiteral("１２"), QStringLiteral("1,234.5")};
    struct Column {
        const char* name;
        bool price;
        const char* verdict;
    };
    // Each pass puts the bad cells into one column and keeps the other at a good number, price 2
    // or quantity 4, so the verdict can come from the column under test alone.
    for (const Column& column :
         {Column{"price", true, "单价格式不正确"}, Column{"quantity", false, "数量格式不正确"}}) {
        SCOPED_TRACE(column.name);
        QList<QVariantList> rows;
        std::vector<Staged> expected;
        for (const QVariant& cell : bad) {
            rows << receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"),
                               column.price ? cell : QVariant(2.0), column.price ? QVariant(4.0) : cell);
            expected.push_back({2, QString::fromUtf8(column.verdict), QStringLiteral("2024-03-01")});
        }
        // A quantity is required: an empty one fails too.
        if (!column.price) {
            rows << receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2.0, QString());
            expected.push_back({2, QStringLiteral("数量不能为空"), QStringLiteral("2024-03-01")});
        }
        // The one good row comes last and holds its number as the text 12.5, which shows that text
        // cells are not refused as such and that the bad rows before it do not stop the import.
        rows << receiptRow(kBanana, QStringLiteral("香蕉"), QStringLiteral("2024-03-01"),
                           column.price ? QVariant(QStringLiteral("12.5")) : QVariant(2.0),
                           column.price ? QVariant(4.0) : QVariant(QStringLiteral("12.5")));
        expected.push_back({0, QStringLiteral("可顺利导入"), QStringLiteral("2024-03-01")});

        // The line imported by the price pass would otherwise still stand under kReceipt and
        // appear in the result of the quantity pass.
        Db().exec(QStringLiteral("delete from jxc_jhsp"));
        TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
        TF_Cgjh_Import* form = Form(F_Cgjh_Import);
        ASSERT_TRUE(form->ReadWorkbook(workbook(rows)));
        EXPECT_EQ(staged(QStringLiteral("jxc_tempspxf")), expected);
        // Only the closing good row passes: 6 of 7 rows fail in the price pass, and 7 of 8 in the
        // quantity pass, which has the extra empty cell.
        EXPECT_EQ(form->RowsFailed(), int(expected.size()) - 1);
        ScriptedUi ui;
        form->btnImportClick();
        // The price pass gives 4 at 12.5, total 50; the quantity pass gives 12.5 at 2, total 25.
        EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), kReceipt),
                  QStringList{column.price
                                  ? "10000002/4/12.5/50/50/12.5/0/0/4/4/1/2024-03-01//个/10000002/admin"
                                  : "10000002/12.5/2/25/25/2/0/0/12.5/12.5/1/2024-03-01//个/10000002/admin"});
        // Null needs its own test because a comparison with null is not true in SQL. Infinity is
        // caught by the bound of 1e308.
        EXPECT_EQ(
            fx::num("select count(*) from jxc_jhsp where jh_sl is null or jh_dj is null or jh_zje is null or "
                    "abs(jh_sl)>1e308 or abs(jh_dj)>1e308 or abs(jh_zje)>1e308"),
            0);
    }
}

// The amount columns are numeric(28,6): every magnitude from 1e22 up is beyond them, in a cell
// or in the total of a row whose cells each fit. Such a row fails with its text and leaves no
// line; 1e21 is still a number the columns hold.
TEST_F(LineImportTest, NumbersBeyondTheirColumnsFailTheirRowAndStoreNothing) {
    // Six of the 28 digits are decimals, which leaves 22 before the point: 1e21 has 22 digits and
    // fits, 1e22 has 23 and does not. In the last two cases price and quantity fit but the total
    // does not: 1e11 x 1e11 is 1e22 and 9e21 x 2 is 1.8e22.
    const struct {
        const char* what;
        QVariant price, qty;
        int status;
        const char* verdict;
    } cases[] = {
        {"1e21 quantity", 1.0, 1e21, 0, "可顺利导入"},
        {"1e21 price, as text", QStringLiteral("1e21"), 1.0, 0, "可顺利导入"},
        {"1e22 quantity", 1.0, 1e22, 2, "数量格式不正确"},
        {"1e23 quantity, as text", 1.0, QStringLiteral("1e23"), 2, "数量格式不正确"},
        {"1e300 quantity", 1.0, 1e300, 2, "数量格式不正确"},
        {"1e22 price", 1e22, 1.0, 2, "单价格式不正确"},
        {"1e23 price", 1e23, 1.0, 2, "单价格式不正确"},
        {"-1e300 price, as text", QStringLiteral("-1e300"), 1.0, 2, "单价格式不正确"},
        {"1e11 x 1e11", 1e11, 1e11, 2, "金额超出允许的范围"},
        {"9e21 x 2", 9e21, 2.0, 2, "金额超出允许的范围"},
    };
    QList<QVariantList> rows;
    std::vector<Staged> expected;
    for (const auto& c : cases) {
        rows << receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), c.price, c.qty);
        expected.push_back({c.status, QString::fromUtf8(c.verdict), QStringLiteral("2024-03-01")});
    }
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    TF_Cgjh_Import* form = Form(F_Cgjh_Import);
    ASSERT_TRUE(form->ReadWorkbook(workbook(rows)));
    EXPECT_EQ(staged(QStringLiteral("jxc_tempspxf")), expected);
    EXPECT_EQ(form->RowsFailed(), int(std::size(cases)) - 2);
    // Nothing beyond the columns is staged either.
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf where abs(ts_dj)>=1e22 or abs(ts_sl)>=1e22 or "
                      "abs(ts_zje)>=1e22"),
              0);
    ScriptedUi ui;
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入2条\r\n\r\n失败8条"));
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), kReceipt),
              (QStringList{"10000001/1000000000000000000000/1/1000000000000000000000/1000000000000000000000/1/0/0/"
                           "1000000000000000000000/1000000000000000000000/1/2024-03-01//个/10000001/admin",
                           "10000001/1/1000000000000000000000/1000000000000000000000/1000000000000000000000/"
                           "1000000000000000000000/0/0/1/1/1/2024-03-01//个/10000001/admin"}));
}

// The total is computed while staging, so both parameters must be set before ReadWorkbook. 1.005 x
// 3 is 3.015, which becomes 3.02 with two decimals. The binary value of 1.005 lies slightly below
// it, so the expectation also requires the half to be rounded as a decimal.
TEST_F(LineImportTest, TotalsAreRoundedWhenDocumentTotalsAre) {
    ParamZjews = QStringLiteral("True");
    ParamJews = QStringLiteral("2");
    TF_Cgjh_Import* form = Form(F_Cgjh_Import);
    ASSERT_TRUE(form->ReadWorkbook(
        workbook({receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 1.005, 3)})));
    EXPECT_DOUBLE_EQ(fx::num("select ts_zje from jxc_tempspxf"), 3.02);
}

TEST_F(LineImportTest, AnotherOperatorsStagedRowsAreNeverImported) {
    // Bob's row has status 0 and the importable text, so nothing but a_name sets it apart from the
    // rows of admin.
    Db().exec(
        QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,a_name,t_scrq) "
                       "values (?,1,7,7,0,'可顺利导入','bob','2024-03-01')"),
        {kBanana});
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    TF_Cgjh_Import* form = Form(F_Cgjh_Import);
    ASSERT_TRUE(form->ReadWorkbook(
        workbook({receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2, 1)})));
    ScriptedUi ui;
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入1条\r\n\r\n失败0条"));
    EXPECT_EQ(fx::text("select group_concat(g_sn||'/'||a_name) from jxc_jhsp"),
              kApple + QStringLiteral("/admin"));
    // Admin's staged row is gone after the import and bob's is still there: clearing has to filter
    // by operator just as reading and importing do.
    EXPECT_EQ(fx::text("select group_concat(g_sn||'/'||a_name) from jxc_tempspxf"),
              kBanana + QStringLiteral("/bob"));
}

TEST_F(LineImportTest, LinesGoUnderAFreshNumberWhenAnotherOperatorHoldsTheShownOne) {
    // A line of bob under the shown number is what marks it as taken. The import must then move to
    // the next free number and have the window open that one, or two operators' lines would mix in
    // one document.
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,?,1,'bob')"),
              {kReceipt, kBanana});
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    TF_Cgjh_Import* form = Form(F_Cgjh_Import);
    ASSERT_TRUE(form->ReadWorkbook(
        workbook({receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2, 1)})));
    ScriptedUi ui;
    form->btnImportClick();
    EXPECT_EQ(host.opened, QStringList{QStringLiteral("CJ24031510002")});
    EXPECT_EQ(
        lines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("CJ24031510002")).size(), 1);
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), kReceipt).size(),
              1);  // bob's, untouched
}

TEST_F(LineImportTest, AWorkbookThatCannotBeReadStagesNothingAndKeepsWhatWasRead) {
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    TF_Cgjh_Import* form = Form(F_Cgjh_Import);
    ScriptedUi ui;
    // Nothing has been read yet, so the import must refuse with a message instead of reporting
    // zero rows.
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("模板中没有数据，不能进行导入操作！"));

    ASSERT_TRUE(form->ReadWorkbook(
        workbook({receiptRow(kApple, QStringLiteral("苹果"), QStringLiteral("2024-03-01"), 2, 1),
                  receiptRow(kBanana, QStringLiteral("香蕉"), QStringLiteral("2024-03-01"), 2, 1)})));
    // The name ends in .xlsx but the content is plain text, so the refusal has to come from
    // reading the file, not from its extension. Closing it flushes the text to disk before the
    // form opens it.
    QFile text(dir() + QStringLiteral("notes.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    EXPECT_FALSE(form->ReadWorkbook(text.fileName()));
    EXPECT_EQ(ui.LastText(), QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));

    // The failed read must leave both the staged rows and the counts of the earlier one alone, so
    // the import still reports and writes 2 rows. Clearing the staging table before the new file
    // has proved readable would break this.
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条"));
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), kReceipt).size(), 2);
}

// Orders stage in jxc_tempspxf2 and end in jxc_cgsp. An empty price is accepted and makes a line
// with price and total 0, whereas the quantity 五 fails its row.
TEST_F(LineImportTest, OrderImportWritesOrderLinesWithTheRemark) {
    const QString path = workbook({
        orderRow(kApple, QStringLiteral("苹果"), 3, 5, QStringLiteral("加急")),
        orderRow(kBanana, QStringLiteral("香蕉"), QVariant(), 2),
        orderRow(kBanana, QStringLiteral("香蕉"), 1, QStringLiteral("五")),
    });
    TestDocHost host(PurchaseOrderKind(), kOrder, QDate(2024, 3, 15));
    ScriptedUi ui;
    ui.ChooseFile(path);
    ui.Drive(QStringLiteral("TF_Cgd_Import"), [](QDialog& d) {
        Click(&d, QStringLiteral("btnOpen"));
        Click(&d, QStringLiteral("btnNext"));
        // The unit and barcode come with the staged rows.
        EXPECT_EQ(fx::text("select group_concat(dw_name||'/'||g_sptm||'/'||t_ph) from jxc_tempspxf2"),
                  QStringLiteral("个/10000001/加急,个/10000002/,个/10000002/"));
        Screenshot(&d, QStringLiteral("order_line_import_step2"));
        Click(&d, QStringLiteral("btnImport"));
    });
    ShowModalForm(Form(F_Cgd_Import));

    EXPECT_EQ(ui.Texts(),
              QStringList{QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条")});
    EXPECT_EQ(lines(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh"), kOrder),
              (QStringList{"10000001/5/3/15/15/3/0/0/5/5/1//加急/个/10000001/admin",
                           "10000002/2/0/0/0/0/0/0/2/2/1///个/10000002/admin"}));
    EXPECT_EQ(host.opened, QStringList{kOrder});
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf2"), 0);
}

TEST_F(LineImportTest, OrderImportClearsItsStagedRowsWhenGoingBackOrClosing) {
    TestDocHost host(PurchaseOrderKind(), kOrder, QDate(2024, 3, 15));
    ScriptedUi ui;
    ui.ChooseFile(workbook({orderRow(kApple, QStringLiteral("苹果"), 3, 5)}));
    // The count is 1 right after the second btnOpen, without btnNext, so opening the file is what
    // stages its rows. The script ends with that row still staged, which leaves it to the closing
    // of the dialog to remove it.
    ui.Drive(QStringLiteral("TF_Cgd_Import"), [](QDialog& d) {
        Click(&d, QStringLiteral("btnOpen"));
        Click(&d, QStringLiteral("btnNext"));
        Click(&d, QStringLiteral("btnPrior"));
        EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf2"), 0);
        Click(&d, QStringLiteral("btnOpen"));
        EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf2"), 1);
    });
    // There is one choice for each of the two btnOpen clicks, and both name the file that
    // workbook() wrote under its default name.
    ui.ChooseFile(dir() + QStringLiteral("lines.xlsx"));
    ShowModalForm(Form(F_Cgd_Import));
    EXPECT_EQ(fx::num("select count(*) from jxc_tempspxf2"), 0);
    EXPECT_EQ(fx::num("select count(*) from jxc_cgsp"), 0);
}

TEST_F(LineImportTest, WithTheGoodsReceiptStageImportedLinesStartUnreceived) {
    // Replaces the value from SetUp and has to be set before the import, which decides the
    // received quantity of the new lines.
    ParamSprk = QStringLiteral("True");
    for (const bool order : {false, true}) {
        SCOPED_TRACE(order ? "order" : "receipt");
        TestDocHost host(order ? PurchaseOrderKind() : PurchaseReceiptKind(), order ? kOrder : kReceipt,
                         QDate(2024, 3, 15));
        // The two form types are unrelated pointers to the conditional operator, so one branch is
        // cast to their common base, LineImportForm, and the other converts to it.
        LineImportForm* form = order ? static_cast<LineImportForm*>(Form(F_Cgd_Import)) : Form(F_Cgjh_Import);
        ASSERT_TRUE(form->ReadWorkbook(order ? workbook({orderRow(kApple, QStringLiteral("苹果"), 3, 5)})
                                             : workbook({receiptRow(kApple, QStringLiteral("苹果"),
                                                                    QStringLiteral("2024-03-01"), 3, 5)})));
        ScriptedUi ui;
        form->btnImportClick();
        EXPECT_EQ(fx::num(order ? "select jh_rksl from jxc_cgsp" : "select jh_rksl from jxc_jhsp"), 0);
        // The quantity of 5 shows that the received quantity of 0 belongs to a line that was
        // really written.
        EXPECT_EQ(fx::num(order ? "select jh_sl from jxc_cgsp" : "select jh_sl from jxc_jhsp"), 5);
    }
}

}  // namespace
