/*
 * Exercises the report engine from end to end: the expression language, template files, page
 * layout, barcodes, PDF and printer output, the preview and the designer. A shared fixture fills
 * an in-memory database with 20 sales rows whose sums are known, points the program folder at a
 * temporary directory and replaces the message and question hooks with recorders. The usual path
 * is to load or build a template, bind a query under a data set name, prepare the pages and
 * compare their items or text with figures worked out by hand. Output tests read the text back out
 * of the written PDF. Window tests run their checks inside the hook that takes the place of the
 * modal loop, so no operator is needed.
 */
#include "platform/report/report.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/barcode.h"
#include "platform/report/designer_window.h"
#include "platform/report/expression.h"
#include "platform/report/preview_window.h"
#include "platform/report/ui_hooks.h"
#include "platform/sys/program_dir.h"
#include "support/pdf_text.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

using namespace report;

namespace {

// The templates the programs ship with, in the source tree.
QString shippedTemplate(const QString& name) {
    // __FILE__ lies in tests/platform, so two steps up reach the root of the source tree. An empty
    // name yields the folder itself, which the test over all shipped templates uses to list it.
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../resources/report/") +
           name;
}

// A sales list: title with a variable, page header, column header, groups by class with
// subtotals, a grand total and page numbers in the footer. Pages are short so that the
// rows run over several of them.
const char* const kSalesList = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="销售清单">
  <page width="150" height="100" left="10" top="10" right="10" bottom="10"/>
  <band kind="reportTitle" name="ReportTitle1" height="10">
    <text name="Memo1" left="0" top="0" width="130" height="10" size="14" bold="1" halign="center">[comName]销售清单</text>
  </band>
  <band kind="pageHeader" name="PageHeader1" height="6">
    <text name="Memo2" left="0" top="0" width="60" height="6">制表人：[maker]</text>
    <text name="Memo3" left="60" top="0" width="70" height="6" halign="right" format="number" pattern="0.00">本页金额：[SUM(&lt;sales."je"&gt;)]</text>
  </band>
  <band kind="columnHeader" name="ColumnHeader1" height="6">
    <text name="Memo4" left="0" top="0" width="10" height="6" frame="ltrb">序号</text>
    <text name="Memo5" left="10" top="0" width="60" height="6" frame="ltrb">商品名称</text>
    <text name="Memo6" left="70" top="0" width="30" height="6" frame="ltrb">数量</text>
    <text name="Memo7" left="100" top="0" width="30" height="6" frame="ltrb">金额</text>
  </band>
  <band kind="groupHeader" name="GroupHeader1" height="6" condition="[sales.&quot;cls&quot;]">
    <text name="Memo8" left="0" top="0" width="130" height="6" bold="1">类别：[sales."cls"]</text>
  </band>
  <band kind="masterData" name="MasterData1" height="6" dataset="sales">
    <text name="Memo9" left="0" top="0" width="10" height="6" frame="ltrb">[Line#]</text>
    <text name="Memo10" left="10" top="0" width="60" height="6" frame="ltrb">[sales."name"]</text>
    <text name="Memo11" left="70" top="0" width="30" height="6" frame="ltrb" halign="right">[sales."qty"]</text>
    <text name="Memo12" left="100" top="0" width="30" height="6" frame="ltrb" halign="right" format="number" pattern="0.00">[sales."je"]</text>
  </band>
  <band kind="groupFooter" name="GroupFooter1" height="6">
    <text name="Memo13" left="0" top="0" width="130" height="6" halign="right" format="number" pattern="#,##0.00">[sales."cls"]小计：[SUM(&lt;sales."je"&gt;)]</text>
  </band>
  <band kind="summary" name="Summary1" height="6">
    <text name="Memo14" left="0" top="0" width="50" height="6" format="number" pattern="#,##0.00">合计：[SUM(&lt;sales."je"&gt;)]</text>
    <text name="Memo16" left="50" top="0" width="80" height="6">笔数：[COUNT(MasterData1)] 总数量：[SUM(&lt;sales."qty"&gt;)]</text>
  </band>
  <band kind="pageFooter" name="PageFooter1" height="6">
    <text name="Memo15" left="0" top="0" width="130" height="6" halign="center">第[Page#]页 共[TotalPages#]页</text>
  </band>
</report>
)";

// Fixture for the tests that need data or windows. The members are declared in dependency order:
// the query takes the address of the database, so it must be constructed after it and destroyed
// before it, and the temporary folder outlives both.
class ReportTest : public ::testing::Test {
protected:
    // The program folder is redirected first, so that template paths resolve inside the temporary
    // directory. Both classes are inserted one after the other and read back by id, which keeps
    // the rows of a class together; the group bands break where the class changes.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        sys::SetProgramDir(tmp.path());
        d.open(QStringLiteral(":memory:"));
        // Sums that the tests rely on: the drinks have quantity and amount 1 to 12, so 78 each;
        // the snacks have quantity 2 and amount 10.5, so 16 and 84. In all that makes 20 rows,
        // quantity 94 and amount 162.
        d.exec(
            "create table sales (id integer primary key autoincrement, cls nvarchar (20), name nvarchar (40),"
            " qty real(28,6), je real(28,6), rq varchar (20))");
        // Two classes: 12 drinks at 1..12 yuan, 8 snacks at 10.5 each.
        for (int i = 1; i <= 12; ++i)
            d.exec("insert into sales (cls, name, qty, je, rq) values ('饮料', ?1, ?2, ?3, '2024-03-05')",
                   {QStringLiteral("可乐%1").arg(i), i, double(i)});
        for (int i = 1; i <= 8; ++i)
            d.exec("insert into sales (cls, name, qty, je, rq) values ('零食', ?1, 2, 10.5, '2024-03-06')",
                   {QStringLiteral("薯片%1").arg(i)});
        sales.Open("select * from sales order by id");
        // The hooks are shared by the whole process, so a copy is kept before the recorders go in.
        // The recorders capture this fixture and must not outlive it.
        saved = Hooks();
        Hooks().message = [this](const QString& m) { messages << m; };
        // Answers with the current value of the answer member, so a test can switch from yes to no
        // between two questions.
        Hooks().ask = [this](const QString& q) {
            questions << q;
            return answer;
        };
    }
    void TearDown() override {
        // Puts back the saved hooks as a whole, which also drops a runModal or fileName hook set
        // by a test body. Those capture the body's local variables, which no longer exist at this
        // point.
        Hooks() = saved;
        sys::SetProgramDir(QString());
    }

    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }

    // Creates the parent folders as needed, replaces a file of the same name and returns the full
    // path, so that the call can stand directly inside Load.
    QString write(const QString& name, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    }

    QStringList pdfPages(Report& r) {
        const QString pdf = path(QStringLiteral("out.pdf"));
        // An old file is removed first; otherwise a failed export could go unnoticed, with the
        // pages of an earlier one read in its place.
        QFile::remove(pdf);
        EXPECT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
        return PdfPageTexts(pdf);
    }

    // Blanks and line breaks do not matter to what a page says.
    static QString squeeze(const QString& s) {
        QString out = s;
        out.remove(QRegularExpression(QStringLiteral("\\s")));
        return out;
    }

    // Writes the sales list as a real file, so that the report has a file name the designer can
    // save to. An ASSERT in here leaves just this helper; the calling test goes on after it.
    void loadSales(Report& r) {
        ASSERT_TRUE(r.Load(write(QStringLiteral("report/list.fr3"), kSalesList)));
        // A variable's value is expression text, not plain text. The inner single quotes make it a
        // string literal.
        r.SetVariable(QStringLiteral("comName"), QStringLiteral("'华联超市'"));
        r.SetVariable(QStringLiteral("maker"), QStringLiteral("'张三'"));
        r.AddDataSet(QStringLiteral("sales"), &sales);
    }

    QTemporaryDir tmp;
    db::Database d;
    db::Query sales{&d, QStringLiteral("sales")};
    QStringList messages;
    QStringList questions;
    // The reply given to questions; yes unless a test changes it.
    bool answer = true;
    UiHooks saved;
};

// ---------------------------------------------------------------- expressions

class MapContext : public EvalContext {
public:
    Value variable(const QString& name) override {
        if (name == QLatin1String("n")) return Value::Number(4);
        if (name == QLatin1String("s")) return Value::Text(QStringLiteral("ab"));
        return Value();
    }
    // Joins the two parts with a dot, which shows that the quoted, bracketed and bare ways of
    // writing a field all arrive as the same two names.
    Value field(const QString& ds, const QString& f) override {
        return Value::Text(ds + QLatin1Char('.') + f);
    }
    Value aggregate(const QString& fn, const std::vector<ExprPtr>&) override { return Value::Text(fn); }
};

TEST(ReportExpression, EvaluatesTheTemplateLanguage) {
    // The results are compared as text, so true reads as 1. Points worth knowing: division by zero
    // gives 0, a doubled quote inside a string is one quote, adding a number to a text appends it,
    // and Copy counts from 1, so 3 characters from position 2 of abcdef are bcd. Round(2.675, 2)
    // must give 2.68 although the nearest double lies just below 2.675. A lower-case sum reaches
    // the context as SUM.
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"n / 8", "0.5"},
        {"n / 0", "0"},
        {"-n + 1", "-3"},
        {"'it''s'", "it's"},
        {"s + 'c' + n", "abc4"},
        {"IIF(n > 3, 'big', 'small')", "big"},
        {"IIF(n = 3 or s = 'ab', 1, 0)", "1"},
        {"not (n <> 4)", "1"},
        {"FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
        {"FormatDateTime('yyyy年m月d日', '2024-03-05')", "2024年3月5日"},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"Length(s)", "2"},
        {"Round(2.675, 2)", "2.68"},
        {"Trim('  x ')", "x"},
        {"ds.\"g_name\"", "ds.g_name"},
        {"<ds.\"g_name\">", "ds.g_name"},
        {"frxDBDataset1.g_sn", "frxDBDataset1.g_sn"},
        {"sum(<ds.\"je\">)", "SUM"},
        {"unknown", ""},
    };
    MapContext ctx;
    for (const auto& [text, expected] : cases) {
        QString error;
        const ExprPtr e = ParseExpression(QString::fromUtf8(text), &error);
        // ASSERT and not EXPECT, because the next line dereferences the parsed expression.
        ASSERT_TRUE(e) << text << ": " << error.toStdString();
        EXPECT_EQ(Evaluate(*e, ctx).toText(), QString::fromUtf8(expected)) << text;
    }
    // One sample for each way to fail: a missing operand, an open string, an open parenthesis, an
    // open quoted field name, two operands without an operator, and no text at all. The parser
    // returns a null pointer for them, and the error argument may be left out.
    for (const char* bad : {"1 +", "'open", "(1", "a.\"b", "1 2", ""})
        EXPECT_FALSE(ParseExpression(QString::fromUtf8(bad))) << bad;
}

TEST(ReportExpression, BracketsThatHoldNoExpressionStayAsWritten) {
    // Five brackets with five outcomes: 1+1 is computed, a b does not parse and stays with its
    // brackets, the unknown x and the page total are empty in this context, and the quoted [ok]
    // shows that brackets inside a string do not end the expression. The two empty values leave
    // their surrounding blanks, hence three blanks in a row in the expected text.
    const TextTemplate t = TextTemplate::Parse(QStringLiteral("[1+1] 件 [a b] [x] [TotalPages#] ['[ok]']"));
    MapContext ctx;
    QString s;
    for (const auto& p : t.pieces) s += p.expr ? Evaluate(*p.expr, ctx).toText() : p.literal;
    EXPECT_EQ(s, QStringLiteral("2 件 [a b]   [ok]"));
    // The total is known only when all pages are laid out, so the template records that it asks
    // for it.
    EXPECT_TRUE(t.usesTotalPages);
    EXPECT_TRUE(TextTemplate::Parse(QStringLiteral("plain")).isConstant());
}

// ---------------------------------------------------------------- template files

TEST_F(ReportTest, MissingTemplateGivesAnEmptyReportWithoutError) {
    Report r;
    const QString file = TemplatePath(QStringLiteral("nothere.fr3"));
    EXPECT_EQ(QFileInfo(file).absoluteFilePath(),
              QFileInfo(path(QStringLiteral("report/nothere.fr3"))).absoluteFilePath());
    EXPECT_TRUE(r.Load(file));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_TRUE(r.ErrorString().isEmpty());
    EXPECT_EQ(r.FileName(), file);
    r.AddDataSet(QStringLiteral("sales"), &sales);
    const PreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_TRUE(p.pages[0].items.empty());
    EXPECT_EQ(pdfPages(r).size(), 1);
    // Neither loading nor printing may create the missing file; that is left to saving.
    EXPECT_FALSE(QFile::exists(file));
}

// Two kinds of bad content: well-formed XML with a foreign root element, and a report element that
// is never closed. Both make Load return false, unlike a missing file.
TEST_F(ReportTest, FileThatIsNoTemplateIsReportedAndLeavesTheReportEmpty) {
    Report r;
    EXPECT_FALSE(r.Load(write(QStringLiteral("report/bad.fr3"), "<?xml version=\"1.0\"?><other/>")));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_TRUE(r.ErrorString().contains(QStringLiteral("bad.fr3")));
    EXPECT_FALSE(r.Load(write(QStringLiteral("report/broken.fr3"), "<report><band kind=\"summary\">")));
    EXPECT_TRUE(r.IsEmpty());
}

// Every template the programs ship fits its page: no object of any band reaches past the
// printable width, and a page printed with a row in each data set keeps every column on it.
TEST_F(ReportTest, EveryShippedTemplateKeepsItsColumnsOnThePage) {
    const QDir folder(shippedTemplate(QString()));
    const QStringList files = folder.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    // Guards against a wrong folder: with an empty list the loop would check nothing and the test
    // would pass.
    ASSERT_GT(files.size(), 50);
    for (const QString& file : files) {
        // Adds the template's name to any failure inside this turn of the loop.
        SCOPED_TRACE(file.toStdString());
        Report r;
        ASSERT_TRUE(r.Load(folder.filePath(file))) << r.ErrorString().toStdString();
        const Template& t = r.Definition();
        for (const Band& b : t.bands) {
            // The share of the printable width that one column gets. The lower bound of 1 keeps a
            // column count of zero from dividing by zero.
            const double room = t.page.contentWidth() / std::max(1, b.columns);
            for (const ReportObject& o : b.objects)
                EXPECT_LE(o.left + o.width, room + 0.01)
                    << "\"" << o.text.toStdString() << "\" at " << o.left << "+" << o.width << " mm of " << room;
        }
        // One row of digits in each data set, so that the data bands print too.
        std::vector<std::unique_ptr<db::Query>> rows;
        // Builds a one-row query for each data set that the template declares, with the declared
        // field names as column names, so no real tables are needed.
        for (const DataSetDecl& ds : t.dataSets) {
            QStringList columns;
            // The alias is put in double quotes so that SQL takes the field name as it is written,
            // even where it is a keyword or holds unusual characters.
            for (const QString& f : ds.fields) columns << QStringLiteral("'8888.88' as \"%1\"").arg(f);
            // A select needs at least one column, so a data set declared without fields gets a
            // dummy one.
            if (columns.isEmpty()) columns << QStringLiteral("'8' as x");
            // The vector owns the queries until the end of this turn, past the call to Prepare.
            // Holding them by unique_ptr keeps their addresses fixed while the vector grows, since
            // the report is given plain pointers.
            rows.push_back(std::make_unique<db::Query>(&d, ds.name));
            rows.back()->Open(QStringLiteral("select ") + columns.join(QLatin1Char(',')));
            r.AddDataSet(ds.name, rows.back().get());
        }
        const QStringList beyond = ItemsBeyondThePrintableWidth(r.Prepare());
        EXPECT_TRUE(beyond.isEmpty()) << beyond.join(QLatin1Char('\n')).toStdString();
    }
}

// Starts from a shipped template and changes fill, frame, variables and page flags, so that the
// round trip covers values that differ from what the file held.
TEST_F(ReportTest, TemplateSurvivesSaveAndLoad) {
    Report shipped;
    ASSERT_TRUE(shipped.Load(shippedTemplate(QStringLiteral("goodsprice.fr3"))))
        << shipped.ErrorString().toStdString();
    Template t = shipped.Definition();
    t.variables.push_back({QStringLiteral("title"), QStringLiteral("'价签'")});
    t.bands[0].objects[1].fill = QColor(Qt::yellow);
    t.bands[0].objects[1].frame = Frame{true, false, true, false, 0.5, Qt::red};
    t.page.landscape = true;
    t.page.endless = true;
    const QByteArray xml = t.toXml();
    Template back;
    QString error;
    ASSERT_TRUE(back.fromXml(xml, &error)) << error.toStdString();
    // Equal XML shows that reading loses nothing that was written. It cannot show a property that
    // toXml leaves out, since that would be absent from both strings; the checks on columns, frame
    // and fill below look at the objects themselves.
    EXPECT_EQ(back.toXml(), xml);
    EXPECT_EQ(back.bands[0].columns, 3);
    EXPECT_EQ(back.bands[0].objects[1].frame, t.bands[0].objects[1].frame);
    EXPECT_EQ(back.bands[0].objects[1].fill, QColor(Qt::yellow));

    // Saving writes the file, creating the folder.
    Report written;
    written.SetDefinition(t);
    ASSERT_TRUE(written.Save(path(QStringLiteral("new/report/x.fr3"))));
    Report reread;
    ASSERT_TRUE(reread.Load(path(QStringLiteral("new/report/x.fr3"))));
    EXPECT_EQ(reread.Definition().toXml(), xml);
}

// ---------------------------------------------------------------- rendering

TEST_F(ReportTest, ListReportFillsVariablesFieldsGroupsSumsAndPageNumbers) {
    Report r;
    loadSales(r);
    const QStringList pages = pdfPages(r);
    const PreparedReport prepared = r.Prepare();
    // At least three pages, so that there is also one that is neither the first nor the last.
    ASSERT_GE(pages.size(), 3);
    ASSERT_EQ(pages.size(), static_cast<int>(prepared.pages.size()));
    const int n = pages.size();
    double pageSums = 0;
    for (int i = 0; i < n; ++i) {
        const QString pdf = squeeze(pages[i]);
        const QString own = squeeze(prepared.pages[i].text());
        for (const QString& page : {pdf, own}) {
            EXPECT_TRUE(page.contains(QStringLiteral("第%1页共%2页").arg(i + 1).arg(n)))
                << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("制表人：张三")));
            EXPECT_TRUE(page.contains(QStringLiteral("商品名称")));
            // The title belongs to the report and not to the page: it must be on the first page
            // and on no other, while both header bands and the footer repeat.
            EXPECT_EQ(page.contains(QStringLiteral("华联超市销售清单")), i == 0);
        }
        // The amount stands in the page header, above the rows it adds up, so its value depends on
        // rows placed after it. Adding the figures of all pages checks that no row is missed or
        // counted on two pages.
        const QRegularExpression re(QStringLiteral("本页金额：([0-9.]+)"));
        const auto m = re.match(own);
        ASSERT_TRUE(m.hasMatch());
        pageSums += m.captured(1).toDouble();
    }
    // The page sums add up to the total; the groups and the total are right.
    EXPECT_DOUBLE_EQ(pageSums, 78 + 84);
    const QString all = squeeze(pages.join(QString()));
    EXPECT_TRUE(all.contains(QStringLiteral("类别：饮料"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("饮料小计：78.00")));
    EXPECT_TRUE(all.contains(QStringLiteral("零食小计：84.00")));
    // The summary covers both groups: 78 + 84 = 162 in money, 12 + 8 = 20 rows and 78 + 16 = 94
    // pieces. Just the first of its two texts carries the number format, so the count and the
    // quantity print without decimals.
    EXPECT_TRUE(all.contains(QStringLiteral("合计：162.00笔数：20总数量：94")));
    EXPECT_TRUE(all.contains(QStringLiteral("可乐12")));
    EXPECT_TRUE(all.contains(QStringLiteral("薯片8")));
    // Line numbers restart with each group; amounts take the column's format.
    EXPECT_TRUE(squeeze(prepared.pages[0].text()).contains(QStringLiteral("1可乐111.00")));
    EXPECT_TRUE(all.contains(QStringLiteral("8薯片8210.50")));
    // The grand total comes last, after the snacks' subtotal.
    EXPECT_GT(squeeze(pages.last()).indexOf(QStringLiteral("合计：")),
              squeeze(pages.last()).indexOf(QStringLiteral("零食小计")));
}

// A report without its variables and data still prints one page. The unknown names become empty
// text, no group heading appears because there are no rows, and the sums and the count show zero.
TEST_F(ReportTest, ClearedVariablesAndUnboundDataPrintEmpty) {
    Report r;
    loadSales(r);
    r.ClearVariables();
    r.RemoveDataSet(QStringLiteral("sales"));
    const PreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    const QString text = squeeze(p.pages[0].text());
    EXPECT_TRUE(text.startsWith(QStringLiteral("销售清单制表人：")));
    EXPECT_FALSE(text.contains(QStringLiteral("类别")));
    EXPECT_TRUE(text.contains(QStringLiteral("合计：0.00笔数：0总数量：0")));
}

// The first value is no valid expression, because the quote inside the name ends the string too
// early. The report then prints the text between the outer quotes. SetTextVariable takes plain
// text instead and does the quoting itself.
TEST_F(ReportTest, VariableHoldingAStrayQuotePrintsAsWritten) {
    Report r;
    loadSales(r);
    r.SetVariable(QStringLiteral("comName"), QStringLiteral("'O'Neil's'"));
    r.SetTextVariable(QStringLiteral("maker"), QStringLiteral("李'四"));
    const QString text = r.Prepare().pages[0].text();
    EXPECT_TRUE(text.contains(QStringLiteral("O'Neil's销售清单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("制表人：李'四")));
    // Shows the stored form, with outer quotes added and the inner quote doubled, and that
    // variable names are found regardless of case.
    EXPECT_EQ(r.Variable(QStringLiteral("MAKER")), QStringLiteral("'李''四'"));
}

// Builds a template of a single band with the page left at its defaults, which a test may then
// change. The data set name is empty for bands that do not run over rows.
Template oneBand(BandKind kind, const QString& dataSet, std::vector<ReportObject> objects,
                 double height = 6) {
    Template t;
    Band b;
    b.kind = kind;
    b.name = QStringLiteral("Band1");
    b.dataSet = dataSet;
    b.height = height;
    b.objects = std::move(objects);
    t.bands.push_back(b);
    return t;
}

// A text object with its position left at the default; sizes are in millimetres.
ReportObject textObject(const QString& text, double width = 60, double height = 6) {
    ReportObject o;
    o.text = text;
    o.width = width;
    o.height = height;
    return o;
}

TEST_F(ReportTest, FormatsApplyToNumbersAndDates) {
    struct Case {
        const char* text;
        FormatKind kind;
        const char* pattern;
        const char* expected;
    };
    // A title band prints once, so the fields come from the first row: 可乐1, quantity 1, amount 1.
    // A number pattern also applies to text that reads as a number, so 12.345 becomes 12.3, but it
    // leaves a name alone. Dates stored as text are parsed and rearranged by the date pattern.
    const Case cases[] = {
        {"[sales.\"je\"]", FormatKind::Number, "#,##0.00", "1.00"},
        {"[sales.\"je\"*1000]", FormatKind::Number, "#,##0.00", "1,000.00"},
        {"[sales.\"qty\"]", FormatKind::None, "", "1"},
        {"[sales.\"name\"]", FormatKind::Number, "0.00", "可乐1"},
        {"['12.345']", FormatKind::Number, "0.0", "12.3"},
        {"[sales.\"rq\"]", FormatKind::Date, "yyyy年m月d日", "2024年3月5日"},
        {"[sales.\"rq\"]", FormatKind::Date, "dd/mm/yyyy", "05/03/2024"},
    };
    for (const Case& c : cases) {
        ReportObject o = textObject(QString::fromUtf8(c.text));
        o.format = c.kind;
        o.formatPattern = QString::fromUtf8(c.pattern);
        Report r;
        Template t = oneBand(BandKind::ReportTitle, {}, {o});
        r.SetDefinition(t);
        // Bound in capitals while the expressions use lower case, so the lookup must ignore case.
        r.AddDataSet(QStringLiteral("SALES"), &sales);
        EXPECT_EQ(r.Prepare().pages[0].text(), QString::fromUtf8(c.expected)) << c.text;
    }
}

// The name of the first row needs more than two lines in 30 mm. Its box must grow, the second row
// must start where the grown box ends, and the later rows must keep their 6 mm.
TEST_F(ReportTest, StretchedTextWrapsAndPushesTheNextRowDown) {
    d.exec("update sales set name = '特别长的商品名称需要自动换行才能完整地打印出来而不被截断' where id = 1");
    sales.Open("select * from sales order by id limit 3");
    ReportObject o = textObject(QStringLiteral("[sales.\"name\"]"), 30, 6);
    o.wordWrap = true;
    o.stretch = true;
    Report r;
    r.SetDefinition(oneBand(BandKind::MasterData, QStringLiteral("sales"), {o}));
    r.AddDataSet(QStringLiteral("sales"), &sales);
    const PreparedPage page = r.Prepare().pages[0];
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_GT(page.items[0].lines.size(), 2);
    // Joining the lines gives back the whole name, so wrapping neither drops nor adds a character.
    EXPECT_EQ(page.items[0].lines.join(QString()),
              QStringLiteral("特别长的商品名称需要自动换行才能完整地打印出来而不被截断"));
    EXPECT_GT(page.items[0].rect.height(), 6);
    EXPECT_DOUBLE_EQ(page.items[1].rect.top(), page.items[0].rect.bottom());
    EXPECT_DOUBLE_EQ(page.items[2].rect.top() - page.items[1].rect.top(), 6);
}

// A list print's row: when one cell wraps, its neighbours' frames grow with it, so the row's
// boxes end at one line.
TEST_F(ReportTest, TheCellsOfARowThatGrewEndTogether) {
    d.exec("update sales set name = '特别长的商品名称需要自动换行才能完整地打印出来而不被截断' where id = 1");
    sales.Open("select * from sales order by id limit 2");
    ReportObject name = textObject(QStringLiteral("[sales.\"name\"]"), 30, 6);
    name.wordWrap = true;
    name.stretch = true;
    // This cell has a single short line and would not grow by itself. It reaches the foot of the 6
    // mm band, so it is extended along with the name.
    ReportObject qty = textObject(QStringLiteral("[sales.\"qty\"]"), 20, 6);
    qty.left = 30;
    qty.stretch = true;
    ReportObject mark = textObject(QStringLiteral("x"), 10, 5);  // short of the band's foot: keeps its size
    mark.left = 50;
    mark.stretch = true;
    Report r;
    r.SetDefinition(oneBand(BandKind::MasterData, QStringLiteral("sales"), {name, qty, mark}));
    r.AddDataSet(QStringLiteral("sales"), &sales);
    const PreparedPage page = r.Prepare().pages[0];
    // The items come row by row in the order of the objects: 0 to 2 are the name, quantity and
    // mark of the first row, 3 to 5 those of the second.
    ASSERT_EQ(page.items.size(), 6u);
    EXPECT_GT(page.items[0].rect.height(), 6);
    EXPECT_DOUBLE_EQ(page.items[1].rect.bottom(), page.items[0].rect.bottom());
    EXPECT_DOUBLE_EQ(page.items[2].rect.height(), 5);
    // The next row is of one line and keeps its height.
    EXPECT_DOUBLE_EQ(page.items[3].rect.height(), 6);
    EXPECT_DOUBLE_EQ(page.items[4].rect.height(), 6);
    EXPECT_DOUBLE_EQ(page.items[3].rect.top(), page.items[0].rect.bottom());
}

TEST_F(ReportTest, LabelsRunAcrossColumnsThenDown) {
    Report r;
    Template t = oneBand(BandKind::MasterData, QStringLiteral("sales"),
                         {textObject(QStringLiteral("[sales.\"name\"]"), 40)}, 20);
    t.page.marginLeft = 10;
    t.page.marginRight = 10;  // 190 mm: three columns of 60 mm with 5 mm between
    t.bands[0].columns = 3;
    t.bands[0].columnGap = 5;
    r.SetDefinition(t);
    sales.Open("select * from sales order by id limit 5");
    r.AddDataSet(QStringLiteral("sales"), &sales);
    const PreparedPage page = r.Prepare().pages[0];
    ASSERT_EQ(page.items.size(), 5u);
    // A column is (190 - 2 * 5) / 3 = 60 mm wide, so the next one starts 65 mm further on: 10, 75
    // and 140. The fourth label goes back to the first column, one band height of 20 mm lower,
    // from 10 to 30.
    const double xs[] = {10, 75, 140, 10, 75};
    const double ys[] = {10, 10, 10, 30, 30};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(page.items[i].rect.left(), xs[i]) << i;
        EXPECT_DOUBLE_EQ(page.items[i].rect.top(), ys[i]) << i;
    }
}

// On endless paper the height of 100 mm is no limit. Twenty rows of 5 mm take 100 mm, more than
// the 94 mm between the margins, yet they stay on one page whose height becomes 3 + 100 + 3 = 106
// mm.
TEST_F(ReportTest, RollPaperGrowsWithItsContent) {
    Template t = oneBand(BandKind::MasterData, QStringLiteral("sales"),
                         {textObject(QStringLiteral("[sales.\"name\"]"), 50, 5)}, 5);
    t.page.width = 80;
    t.page.height = 100;
    t.page.endless = true;
    t.page.marginTop = t.page.marginBottom = 3;
    Report r;
    r.SetDefinition(t);
    r.AddDataSet(QStringLiteral("sales"), &sales);
    const PreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(p.pages[0].size.height(), 3 + 20 * 5 + 3);
    EXPECT_EQ(pdfPages(r).size(), 1);
}

TEST_F(ReportTest, GroupMayStartANewPage) {
    Report r;
    loadSales(r);
    // Works on a copy and hands it back with SetDefinition. The variables and the data set bound
    // before stay in place, because they belong to the report and not to the template.
    Template t = r.Definition();
    for (Band& b : t.bands)
        if (b.kind == BandKind::GroupHeader) b.startNewPage = true;
    r.SetDefinition(t);
    const PreparedReport p = r.Prepare();
    int snacksPage = -1;
    for (size_t i = 0; i < p.pages.size(); ++i)
        if (p.pages[i].text().contains(QStringLiteral("类别：零食"))) snacksPage = static_cast<int>(i);
    // Must be greater than zero: the drinks come first, so a snacks heading on the first page
    // would mean that no new page was started.
    ASSERT_GT(snacksPage, 0);
    // Takes the part of the page above the heading. It may hold page and column headers, but no
    // row of the group before.
    const QString before = p.pages[snacksPage].text().section(QStringLiteral("类别：零食"), 0, 0);
    EXPECT_FALSE(before.contains(QStringLiteral("可乐")));
}

// ---------------------------------------------------------------- the price label

class GoodsLabelTest : public ReportTest {
protected:
    // The base version must run first, since it opens the database that the table is created in.
    void SetUp() override {
        ReportTest::SetUp();
        d.exec(
            "create table goods (g_sn varchar (32), g_name nvarchar (64), g_sptm varchar (64), g_lsj "
            "real(28,6),"
            " g_sj real(28,6), dw_name nvarchar (64), gg_name nvarchar (64), g_sccs nvarchar (200),"
            " gc_name nvarchar (64), company nvarchar (64))");
        // The three codes are chosen to need different barcodes: 13 digits with a valid check
        // digit, the letters and digits A12, and 7 digits that lack their check digit.
        d.exec(
            "insert into goods values ('01010001', '矿泉水550ml', '6901234567892', 2, 1.8, '瓶', '550ml', "
            "'广东',"
            " '饮料', '华联超市'), ('01010002', '散装饼干', 'A12', 12.5, 11, '斤', '', '本地', '零食', "
            "'华联超市'),"
            " ('01010003', '口香糖', '6901234', 3.5, 3, '盒', '40g', '上海', '零食', '华联超市')");
        goods.Open("select * from goods order by g_sn");
        // A picture for the first item.
        QDir().mkpath(path(QStringLiteral("picture")));
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::blue);
        // The picture is named after the item's number. The other two items have no file, which
        // covers the case of a picture that is missing.
        img.save(path(QStringLiteral("picture/01010001.jpg")));
    }
    db::Query goods{&d, QStringLiteral("Q_GoodsPrin")};
};

// The query is bound as frxDBDataset1, the name the template uses, although the query object has
// another name of its own. The name given to AddDataSet is the one that counts.
TEST_F(GoodsLabelTest, PriceLabelShowsEveryObjectKind) {
    Report r;
    ASSERT_TRUE(r.Load(shippedTemplate(QStringLiteral("goodsprice.fr3"))));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &goods);
    const PreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    // Counts the items by kind, with the enum value as index. The array and the loop that checks
    // it must grow if a kind is added.
    int kinds[5] = {};
    // Points into the items of the prepared report, so the entries are valid as long as that
    // report is alive and unchanged.
    const PreparedItem* barcodes[3] = {};
    int nb = 0;
    for (const PreparedItem& it : p.pages[0].items) {
        ++kinds[static_cast<int>(it.source->kind)];
        if (it.source->kind == ObjectKind::Barcode && nb < 3) barcodes[nb++] = &it;
        if (it.source->kind == ObjectKind::Picture) {
            // The labels stand side by side, so the position tells the items apart: a picture
            // beyond 60 mm belongs to the second or third item and must be empty, while the one
            // before it must be filled.
            EXPECT_EQ(it.image.isNull(), it.rect.left() > 60)
                << it.rect.left();  // only the first item has a picture
        }
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(kinds[k] > 0, true) << k;
    ASSERT_EQ(nb, 3);
    // EAN-13 and EAN-8 by their length; a code that is no EAN still prints, as Code 128.
    EXPECT_EQ(barcodes[0]->barcode->type, BarcodeType::Ean13);
    EXPECT_EQ(barcodes[1]->barcode->type, BarcodeType::Code128);
    EXPECT_EQ(barcodes[2]->barcode->type, BarcodeType::Ean8);
    // The check digit is added to the 7 digits: with weights 3 and 1 in turn, 18 + 9 + 0 + 1 + 6 +
    // 3 + 12 = 49, and 1 is missing to reach 50.
    EXPECT_EQ(barcodes[2]->barcode->text, QStringLiteral("69012341"));
    for (const PreparedItem* b : barcodes) EXPECT_GT(b->barcode->bars.size(), 10u);

    const QStringList pages = pdfPages(r);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeeze(pages[0]);
    for (const char* s : {"矿泉水550ml", "￥2.00", "￥12.50", "6901234567892", "69012341", "A12",
                          "规格：550ml", "单位：斤", "产地：上海", "编号：01010003", "华联超市"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// The type asked for is a wish and the data decides: 12 or 13 digits give EAN-13, 7 or 8 give
// EAN-8, whichever of the two was requested. A missing check digit is added. Data that fits
// neither, or has a wrong check digit, is encoded unchanged as Code 128. A QR code has no text to
// print under it.
TEST(ReportBarcode, EncodesTheFourTypes) {
    struct Case {
        BarcodeType type;
        const char* data;
        BarcodeType encoded;
        const char* text;
    };
    const Case cases[] = {
        {BarcodeType::Ean13, "690123456789", BarcodeType::Ean13, "6901234567892"},
        {BarcodeType::Ean13, "6901234567892", BarcodeType::Ean13, "6901234567892"},
        {BarcodeType::Ean13, "6901234567890", BarcodeType::Code128, "6901234567890"},  // wrong check digit
        {BarcodeType::Ean8, "6901234", BarcodeType::Ean8, "69012341"},
        {BarcodeType::Ean8, "12", BarcodeType::Code128, "12"},
        {BarcodeType::Ean13, "69012341", BarcodeType::Ean8, "69012341"},
        {BarcodeType::Ean8, "690123456789", BarcodeType::Ean13, "6901234567892"},
        {BarcodeType::Code128, "ABC-123", BarcodeType::Code128, "ABC-123"},
        {BarcodeType::Qr, "华联超市 http://x", BarcodeType::Qr, ""},
    };
    for (const Case& c : cases) {
        const BarcodeShape s = EncodeBarcode(c.type, QString::fromUtf8(c.data));
        EXPECT_TRUE(s.isValid()) << c.data << " " << s.error.toStdString();
        EXPECT_EQ(s.type, c.encoded) << c.data;
        EXPECT_EQ(s.text, QString::fromUtf8(c.text)) << c.data;
    }
    // Empty data is the one case here that gives no barcode, so callers have to ask isValid.
    EXPECT_FALSE(EncodeBarcode(BarcodeType::Code128, QString()).isValid());
}

// ---------------------------------------------------------------- output

TEST_F(ReportTest, PrintingMakesTheAskedCopies) {
    Report r;
    loadSales(r);
    const int pages = static_cast<int>(r.Prepare().pages.size());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(r.Print(printer, 2)) << r.ErrorString().toStdString();
    const QStringList printed = PdfPageTexts(path(QStringLiteral("printed.pdf")));
    ASSERT_EQ(printed.size(), 2 * pages);
    // The copies come as complete sets. With three pages the fourth one printed is page 1 again;
    // printed page by page it would be page 2, whose footer differs.
    EXPECT_EQ(squeeze(printed[0]), squeeze(printed[pages]));
}

// The name of the printer must appear in the error, so that the operator sees which one was not
// found.
TEST_F(ReportTest, PrintingToAMissingPrinterSaysSo) {
    Report r;
    loadSales(r);
    EXPECT_FALSE(r.Print(QStringLiteral("没有这台打印机"), 1, false));
    EXPECT_TRUE(r.ErrorString().contains(QStringLiteral("没有这台打印机")));
}

// Runs the same print twice, first with the dialog cancelled and then accepted. A cancel returns
// false but leaves the error text empty, which is how a caller tells it from a failure, and it
// writes nothing.
TEST_F(ReportTest, PrinterDialogDecidesWhereAndWhetherToPrint) {
    Report r;
    loadSales(r);
    const int pages = static_cast<int>(r.Prepare().pages.size());
    QStringList shown;
    bool accept = false;
    Hooks().runModal = [&](QDialog& dlg) {
        shown << dlg.windowTitle();
        auto* pd = qobject_cast<QPrintDialog*>(&dlg);
        EXPECT_TRUE(pd);
        if (!accept) return int(QDialog::Rejected);
        // The number of copies asked for is already set on the dialog's printer when it opens. The
        // hook then turns that printer to a PDF file, and the job must follow the dialog's
        // settings.
        EXPECT_EQ(pd->printer()->copyCount(), 3);
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(path(QStringLiteral("dialog.pdf")));
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(r.Print(QString(), 3, true));
    EXPECT_EQ(shown, QStringList{QStringLiteral("打印")});
    EXPECT_TRUE(r.ErrorString().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("dialog.pdf"))));
    accept = true;
    ASSERT_TRUE(r.Print(QString(), 3, true)) << r.ErrorString().toStdString();
    EXPECT_EQ(PdfPageTexts(path(QStringLiteral("dialog.pdf"))).size(), 3 * pages);
}

// Uses the preview from inside the modal hook, where the window is certain to exist. After the
// call the pointer serves just to show that the hook saw a preview; what is needed later is copied
// out.
TEST_F(ReportTest, PreviewNavigatesZoomsAndExports) {
    Report r;
    loadSales(r);
    PreviewWindow* seen = nullptr;
    int pages = 0;
    Hooks().runModal = [&](QDialog& dlg) {
        seen = qobject_cast<PreviewWindow*>(&dlg);
        // ASSERT needs a function that returns nothing, so inside this hook a plain return ends
        // the checks when the dialog is not the preview.
        if (!seen) return 0;
        PreviewWidget* w = seen->preview();
        pages = w->pageCount();
        EXPECT_EQ(w->currentPage(), 0);
        w->findChild<QPushButton*>(QStringLiteral("btnNext"))->click();
        EXPECT_EQ(w->currentPage(), 1);
        w->findChild<QPushButton*>(QStringLiteral("btnLast"))->click();
        EXPECT_EQ(w->currentPage(), pages - 1);
        // On the last page there is nothing to go forward to, so the button is disabled.
        EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnNext"))->isEnabled());
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPages"))->text(),
                  QStringLiteral("/ %1").arg(pages));
        const QSize at100 = w->pageImage().size();
        w->findChild<QPushButton*>(QStringLiteral("btnZoomIn"))->click();
        EXPECT_EQ(w->zoomPercent(), 125);
        EXPECT_GT(w->pageImage().width(), at100.width());
        // Takes the place of the file dialog and gives the target path. It is set before the click
        // on export, which asks for a name to save under.
        Hooks().fileName = [&](QWidget*, const QString&, const QString&, const QString&, bool save) {
            EXPECT_TRUE(save);
            return path(QStringLiteral("preview.pdf"));
        };
        w->findChild<QPushButton*>(QStringLiteral("btnExportPdf"))->click();
        return 0;
    };
    r.Preview(nullptr, QStringLiteral("销售清单"));
    ASSERT_TRUE(seen);
    EXPECT_GE(pages, 3);
    EXPECT_EQ(PdfPageTexts(path(QStringLiteral("preview.pdf"))).size(), pages);
    // A successful export shows no message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReportTest, PreviewReportsAFailedExport) {
    Report r;
    loadSales(r);
    PreviewWindow w(r.Prepare());
    // A folder cannot be made where a file of that name exists, so the export fails without
    // depending on access rights. The failure must reach the operator as exactly one message.
    write(QStringLiteral("blocker"), "x");  // a file where a folder should be
    EXPECT_FALSE(w.preview()->exportPdf(path(QStringLiteral("blocker/out.pdf"))));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("导出PDF文件失败")));
}

// ---------------------------------------------------------------- the designer

void mouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Goes to the target by way of the halfway point. The result must equal the whole distance, so a
// view that adds up steps wrongly is caught.
void drag(QWidget* w, const QPoint& from, const QPoint& to) {
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Follows one text through the designer: selected, reworded, moved, resized, previewed, saved, and
// then printed by a fresh report that knows just the file.
TEST_F(ReportTest, DesignerChangesATextSavesAndTheNextPrintShowsIt) {
    Report r;
    loadSales(r);
    const QString file = r.FileName();
    {
        DesignerWindow w(&r);
        w.show();
        // The field list offers the bound data set's columns.
        auto* fields = w.findChild<QTreeWidget*>(QStringLiteral("treeFields"));
        // Compares with the query itself, so the test still holds when the sales table gets more
        // columns.
        ASSERT_EQ(fields->topLevelItem(0)->text(0), QStringLiteral("sales"));
        EXPECT_EQ(fields->topLevelItem(0)->childCount(), sales.FieldCount());

        // Pick the summary's text with a click on the page, as the operator would.
        const Template& t = w.definition();
        // The search has no end check; it relies on the sales list having a summary band. The
        // definition is held by reference, so the later checks read the designer's current state
        // after each edit.
        int band = 0;
        while (t.bands[band].kind != BandKind::Summary) ++band;
        DesignView* view = w.view();
        // Rectangles of the view are in millimetres and toWidget turns them into pixels. The point
        // 20 mm right and 3 mm down lies well inside the 50 by 6 mm text, away from its corner
        // handle.
        const QRectF rect = view->objectRect(band, 0);
        const QPoint inside = view->toWidget(rect.topLeft() + QPointF(20, 3));
        mouse(view, QEvent::MouseButtonPress, inside, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, inside, Qt::NoButton);
        ASSERT_EQ(w.selection(), (DesignSelection{band, 0}));

        // New expression through the property editor, a field inserted from the list.
        auto* text = w.findChild<QPlainTextEdit*>(QStringLiteral("propText"));
        EXPECT_EQ(text->toPlainText(), t.bands[band].objects[0].text);
        text->setPlainText(QStringLiteral("总金额="));
        // Setting the text puts the cursor back at the start, and the reference is inserted at the
        // cursor. Without this step it would come before the words.
        text->moveCursor(QTextCursor::End);
        w.insertReference(QStringLiteral("[SUM(<sales.\"je\">)]"));
        EXPECT_EQ(t.bands[band].objects[0].text, QStringLiteral("总金额=[SUM(<sales.\"je\">)]"));

        // Drag it 20 mm right and 1 mm down, then shrink it by its handle.
        drag(view, inside, view->toWidget(rect.topLeft() + QPointF(40, 4)));
        // The grip went from (20, 3) to (40, 4), measured from the object's corner, and the object
        // started at (0, 0), so it ends at (20, 1).
        EXPECT_DOUBLE_EQ(t.bands[band].objects[0].left, 20);
        EXPECT_DOUBLE_EQ(t.bands[band].objects[0].top, 1);
        // The rectangle is read again because the earlier one is from before the move. Pulling the
        // corner 10 mm to the left makes the width 50 - 10 = 40, and the bottom edge at 1 + 6 = 7
        // mm sets the new band height.
        const QRectF moved = view->objectRect(band, 0);
        drag(view, view->toWidget(moved.bottomRight()), view->toWidget(moved.bottomRight() - QPointF(10, 0)));
        EXPECT_DOUBLE_EQ(t.bands[band].objects[0].width, 40);
        EXPECT_DOUBLE_EQ(t.bands[band].height, 7);  // the band grew to hold it
        EXPECT_TRUE(w.isModified());

        // The live preview shows it before saving.
        w.showPreview();
        const PreparedReport& live = w.preview()->report();
        EXPECT_TRUE(squeeze(live.pages.back().text()).contains(QStringLiteral("总金额=162.00")));

        w.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        // Saving clears the modified mark, and for that reason closing asks no question below.
        EXPECT_FALSE(w.isModified());
        EXPECT_TRUE(w.savedOnce());
        w.findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        EXPECT_TRUE(questions.isEmpty());
    }
    // A new report reads the file from disk, so nothing left in the first report's memory can make
    // the check pass.
    Report again;
    ASSERT_TRUE(again.Load(file));
    again.AddDataSet(QStringLiteral("sales"), &sales);
    const PreparedReport p = again.Prepare();
    const PreparedItem* total = nullptr;
    for (const PreparedItem& it : p.pages.back().items)
        if (it.text().startsWith(QStringLiteral("总金额="))) total = &it;
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), QStringLiteral("总金额=162.00"));
    // The left margin of the page, 10 mm, plus the 20 mm of the drag.
    EXPECT_DOUBLE_EQ(total->rect.left(), 10 + 20);
    EXPECT_DOUBLE_EQ(total->rect.width(), 40);
    // The data set's fields were kept in the template for designing without data.
    ASSERT_EQ(again.Definition().dataSets.size(), 1u);
    EXPECT_TRUE(again.Definition().dataSets[0].fields.contains(QStringLiteral("je")));
}

// Starts from a file that does not exist: Load accepts it and keeps the name, which is where the
// template is saved at the end.
TEST_F(ReportTest, DesignerBuildsATemplateFromNothing) {
    Report r;
    ASSERT_TRUE(r.Load(path(QStringLiteral("report/new.fr3"))));
    r.AddDataSet(QStringLiteral("sales"), &sales);
    DesignerWindow w(&r);
    w.addObject(ObjectKind::Text);
    ASSERT_EQ(messages.size(), 1);  // no band yet
    // The bands are added in a mixed order on purpose. The designer puts them in the order of
    // printing, so the index of a band can change when another is added; the indexes used below
    // hold for the finished set of six.
    w.addBand(BandKind::MasterData);
    w.addBand(BandKind::PageFooter);
    w.addBand(BandKind::ReportTitle);
    w.addBand(BandKind::GroupHeader);
    w.addBand(BandKind::GroupFooter);
    w.addBand(BandKind::Summary);
    const Template& t = w.definition();
    std::vector<BandKind> order;
    for (const Band& b : t.bands) order.push_back(b.kind);
    EXPECT_EQ(order,
              (std::vector<BandKind>{BandKind::ReportTitle, BandKind::GroupHeader, BandKind::MasterData,
                                     BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter}));
    // A new data band is tied to the bound data set by itself.
    EXPECT_EQ(t.bands[2].dataSet, QStringLiteral("sales"));

    // An object index of -1 means the band itself is selected. The new objects go into that band.
    w.select({2, -1});
    for (ObjectKind k : {ObjectKind::Text, ObjectKind::Line, ObjectKind::Rectangle, ObjectKind::Picture,
                         ObjectKind::Barcode})
        w.addObject(k);
    ASSERT_EQ(t.bands[2].objects.size(), 5u);
    EXPECT_EQ(t.bands[2].objects[0].name, QStringLiteral("Memo1"));
    EXPECT_GE(t.bands[2].height, 20);  // grew for the picture

    // Fields go into the selected text object.
    w.select({2, 0});
    auto* text = w.findChild<QPlainTextEdit*>(QStringLiteral("propText"));
    text->clear();
    auto* fields = w.findChild<QTreeWidget*>(QStringLiteral("treeFields"));
    QTreeWidgetItem* name = nullptr;
    for (int i = 0; i < fields->topLevelItem(0)->childCount(); ++i)
        if (fields->topLevelItem(0)->child(i)->text(0) == QLatin1String("name"))
            name = fields->topLevelItem(0)->child(i);
    ASSERT_TRUE(name);
    // Sends the signal of the list directly, in place of a double click on the item.
    emit fields->itemDoubleClicked(name, 0);
    EXPECT_EQ(t.bands[2].objects[0].text, QStringLiteral("[sales.\"name\"]"));

    // The group condition comes from the band panel.
    w.select({1, -1});
    auto* condition = w.findChild<QLineEdit*>(QStringLiteral("propCondition"));
    ASSERT_TRUE(condition->isVisibleTo(&w) || !w.isVisible());
    condition->setText(QStringLiteral("[sales.\"cls\"]"));
    // QLineEdit emits textEdited just for typing and not for setText, so the test has to send it
    // for the designer to take over the condition.
    emit condition->textEdited(condition->text());
    EXPECT_EQ(t.bands[1].condition, QStringLiteral("[sales.\"cls\"]"));

    // Deleting an object needs no question; a band does, and "no" keeps it.
    w.select({2, 1});
    w.deleteSelected();
    EXPECT_EQ(t.bands[2].objects.size(), 4u);
    // Index 5 is the page footer, the last of the six bands.
    w.select({5, -1});
    answer = false;
    w.deleteSelected();
    EXPECT_EQ(t.bands.size(), 6u);
    answer = true;
    // The band is still selected after the refusal, so the same call asks again and now deletes
    // it.
    w.deleteSelected();
    EXPECT_EQ(t.bands.size(), 5u);
    // One question for each attempt on the band and none for the object.
    ASSERT_EQ(questions.size(), 2);

    // Closing asks to save; yes writes the new file.
    questions.clear();
    w.reject();
    ASSERT_EQ(questions, QStringList{QStringLiteral("报表模板已修改，是否保存？")});
    Report back;
    ASSERT_TRUE(back.Load(path(QStringLiteral("report/new.fr3"))));
    EXPECT_EQ(back.Definition().bands.size(), 5u);
    back.AddDataSet(QStringLiteral("sales"), &sales);
    // The file alone, with data bound to it, is enough to print the first name.
    EXPECT_TRUE(squeeze(back.Prepare().pages[0].text()).contains(QStringLiteral("可乐1")));
}

// The hook closes the designer at once without a save, and Design then returns false. The window
// title must name the template file, so the operator knows what is being edited.
TEST_F(ReportTest, DesignOpensTheDesignerModally) {
    Report r;
    loadSales(r);
    DesignerWindow* seen = nullptr;
    Hooks().runModal = [&](QDialog& dlg) {
        seen = qobject_cast<DesignerWindow*>(&dlg);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(seen->windowTitle().contains(QStringLiteral("list.fr3")));
        return 0;
    };
    EXPECT_FALSE(r.Design());
    EXPECT_TRUE(seen);
}

}  // namespace
