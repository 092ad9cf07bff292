// Viewing a salesman's document from the salesman window: its print preview.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "masterdata/salesman_form.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "posting/print_variables.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

using namespace fx;

// What the preview showed and what was bound while it was open.
struct Viewed {
    // The starting values are chosen to fail: if the preview never opens, lines stays at -1, which
    // no expected count equals, and linesOpenAfter stays true, which the check for closed print
    // lines rejects.
    QString text;
    int pages = 0;
    int lines = -1;
    bool linesOpenAfter = true;
};

enum class How { Menu, DoubleClick };

// Tests write a template, post a document and hand its number to view(), which runs the whole
// window sequence and returns a Viewed. The expectations are then made on that plain record after
// the windows have gone.
class SalesmanPrintTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        addGoods(QStringLiteral("G1"), QStringLiteral("苹果"));
        addGoods(QStringLiteral("G2"), QStringLiteral("香蕉"));
    }

    // A template showing a mark and the amount in words, then the goods of each print line.
    static void writeTemplate(const QString& file, const QString& mark) {
        // The folder is created first because QFile::open does not create missing directories. The
        // file is flushed and closed when f goes out of scope, so the template is complete on
        // return. A failed ASSERT leaves just this helper, not the calling test.
        const QString path = report::TemplatePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The mark replaces %1 and ends up directly before the amount, so a sale of 20 marked
        // "spxs.fr3" would print "spxs.fr3:贰拾元整". That lets one text search prove both which
        // template was loaded and which amount was bound. The raw string keeps the quotes around
        // g_name intact.
        f.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="单据">
  <page width="210" height="297" left="10" top="10" right="10" bottom="10"/>
  <band kind="reportTitle" name="ReportTitle1" height="8">
    <text name="Memo1" left="0" top="0" width="150" height="8">%1:[yf]</text>
  </band>
  <band kind="masterData" name="MasterData1" height="6" dataset="frxDBDataset1">
    <text name="Memo2" left="0" top="0" width="150" height="6">[frxDBDataset1."g_name"]</text>
  </band>
</report>
)")
                    .arg(mark)
                    .toUtf8());
    }

    // The note has to match exactly, so callers pass the full text of the log entry.
    static int logRows(const QString& note) {
        return static_cast<int>(
            num(QStringLiteral("select count(*) from jxc_log where log_note=?1"), {note}));
    }

    // Opens the salesman window, views the document the way asked and closes the window.
    // Before the preview, the script may drive a style chooser (chooser set).
    static Viewed view(const QString& number, How how, std::function<void(QDialog&)> chooser = {}) {
        // The scripts are registered before the form is shown, because they run while it is open.
        // They fill v by reference, and v is read once the modal call has returned.
        Viewed v;
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Ywygl"), [&](QDialog& d) {
            auto* docs = Child<DataGrid>(&d, QStringLiteral("gridDoc"));
            // A failed ASSERT here leaves just the lambda. The preview is then not opened, and the
            // caller notices through the untouched starting values of Viewed.
            ASSERT_TRUE(docs->Locate(QStringLiteral("djh"), number)) << number.toStdString();
            if (how == How::Menu) {
                Click(&d, QStringLiteral("N_Ckdj"));
            } else {
                // visualRect answers in viewport coordinates, so the mouse events go to the
                // viewport and not to the grid. The row is the current one, which relies on Locate
                // having moved there. A single click comes before the double click, as with a real
                // mouse.
                const QRect cell = docs->visualRect(docs->model()->index(docs->CurrentRow(), 0));
                QTest::mouseClick(docs->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(docs->viewport(), Qt::LeftButton, {}, cell.center());
            }
            // The preview opens and closes within the click above, so at this point the state left
            // behind by a finished preview is read.
            v.linesOpenAfter = F_DataModule->Q_GoodsPrin.Active();
        });
        // Without a chooser no script is registered for the style window, so such a call expects
        // the preview to follow directly.
        if (chooser) ui.Drive(QStringLiteral("TF_PrinSele"), chooser);
        ui.Drive(QStringLiteral("PreviewWindow"), [&v](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            ASSERT_NE(w, nullptr);
            // The count has to be taken while the preview is open, since the print lines are
            // expected to be closed afterwards.
            v.lines = F_DataModule->Q_GoodsPrin.RecordCount();
            v.pages = static_cast<int>(w->preview()->report().pages.size());
            // The pages' texts are joined without a separator. A startsWith check on the result
            // therefore looks at the top of the first page.
            for (const report::PreparedPage& p : w->preview()->report().pages) v.text += p.text();
        });
        ShowModalForm(Form(F_Ywygl));
        // A message box during the viewing fails the test, whichever test called this.
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastText().toStdString();
        return v;
    }
};

TEST_F(SalesmanPrintTest, EachKindPreviewsOnItsTemplateWithItsLinesAndOneLogRow) {
    struct Case {
        const char* kind;
        QString number;
        How how;
        const char* log;
        int lines;
        const char* words;  // the amount due in words after the mark
        const char* goods;
    };
    // The documents are posted while this array is being built, so all four exist before the first
    // one is viewed. The words follow from quantity times price: 2×5 + 1×10 = 20 for the sale and
    // 3×4 = 12 for the purchase. For the two-line sale the goods name is that of the second line,
    // which shows that the band repeats beyond the first.
    const Case cases[] = {
        {"spxs", postSale("2024-03-15", {{"G1", 2, 5}, {"G2", 1, 10}}), How::Menu, "打印商品销售单", 2,
         "贰拾元整", "香蕉"},
        {"xsth", postSalesReturn("2024-03-15", {{"G1", 1, 5}}), How::DoubleClick, "打印顾客退货单", 1,
         "伍元整", "苹果"},
        {"cgjh", postPurchase("2024-03-15", {{"G1", 3, 4}}), How::DoubleClick, "打印采购进货单", 1,
         "壹拾贰元整", "苹果"},
        // The purchase return's words are those of its stored (negative) amount.
        {"cgth", postPurchaseReturn("2024-03-15", {{"G2", 1, 4}}), How::Menu, "打印采购退货单", 1, "负肆元整",
         "香蕉"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString file = PrintTemplate(QLatin1String(c.kind));
        // The file name doubles as the mark, so the preview text names the template that was used.
        writeTemplate(file, file);
        // The rows are counted before viewing and compared as a difference, so entries already in
        // the log do not matter.
        const int before = logRows(QString::fromUtf8(c.log));
        const Viewed v = view(c.number, c.how);
        EXPECT_EQ(v.lines, c.lines);
        EXPECT_TRUE(v.text.contains(file + QStringLiteral(":") + QString::fromUtf8(c.words)))
            << v.text.toStdString();
        EXPECT_TRUE(v.text.contains(QString::fromUtf8(c.goods))) << v.text.toStdString();
        EXPECT_EQ(logRows(QString::fromUtf8(c.log)), before + 1);
        EXPECT_FALSE(v.linesOpenAfter) << "the print lines are closed after the preview";
    }
}

TEST_F(SalesmanPrintTest, AMissingTemplateStillOpensAnEmptyPreview) {
    const QString n = postSale("2024-03-15", {{"G1", 2, 5}});
    // The rest of the test is meaningful only if the sales template is absent, so this stops it
    // when a file turns out to exist.
    ASSERT_FALSE(QFileInfo::exists(report::TemplatePath(SalesTemplate)));
    const Viewed v = view(n, How::DoubleClick);
    // The line is bound and the log row written even though nothing can be laid out. The absolute
    // count of 1 below relies on a log without earlier entries of this kind.
    EXPECT_EQ(v.lines, 1);
    EXPECT_EQ(v.text, QString());
    EXPECT_EQ(logRows(QStringLiteral("打印商品销售单")), 1);
}

TEST_F(SalesmanPrintTest, SalesAskForTheStyleFirstWhenTheSettingsSaySo) {
    const QString sale = postSale("2024-03-15", {{"G1", 2, 5}});
    const QString back = postPurchaseReturn("2024-03-15", {{"G2", 1, 4}});
    // The style file is written under spxs4.fr3 while the configured sales template stays
    // spxs.fr3, for which this test writes no file. A preview that starts with this mark can
    // therefore come only from the chosen style.
    writeTemplate(QStringLiteral("spxs4.fr3"), QStringLiteral("不含售价"));
    writeTemplate(PrintTemplate(QStringLiteral("cgth")), QStringLiteral("退货"));
    // The settings are text, not booleans, so they are switched on with the word True.
    ParamCs010 = QStringLiteral("True");
    ParamCs011 = QStringLiteral("True");
    SalesTemplate = QStringLiteral("spxs.fr3");
    Viewed v = view(sale, How::Menu, [](QDialog& d) {
        // The kind is published in this global while the chooser is open and has to be empty again
        // after the viewing, which is checked below.
        EXPECT_EQ(PrintStyleDocKind, QStringLiteral("spxs"));
        Click(&d, QStringLiteral("rPrin2"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // The sale is 2×5 = 10, hence 壹拾元整 right behind the mark.
    EXPECT_TRUE(v.text.startsWith(QStringLiteral("不含售价:壹拾元整"))) << v.text.toStdString();
    EXPECT_EQ(PrintStyleDocKind, QString());
    // A purchase return has one style: no question even with the purchase setting on.
    v = view(back, How::Menu);
    EXPECT_TRUE(v.text.startsWith(QStringLiteral("退货:"))) << v.text.toStdString();
}

}  // namespace
