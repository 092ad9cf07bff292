// The report template designer's front window over a real program folder.
#include "shell/report_templates_form.h"
#include "common/data_module.h"
#include "platform/report/designer_window.h"
#include "platform/report/report.h"
#include "support/fixtures.h"
#include "support/pdf_text.h"
#include "support/ui_support.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Fixture for the template designer tests. A button of the front window opens the designer on one
// template file, so the tests prepare or omit that file, script the designer window, click the
// button and then compare what lies on disk.
class ReportTemplatesFormTest : public ProgramFolderTest {
protected:
    // The folder name is appended directly, so dir() has to end with a slash.
    QString templateFile(const QString& name) const { return dir() + QStringLiteral("report/") + name; }
};

// Buttons and templates are two parallel lists: button i belongs to template i.
TEST_F(ReportTemplatesFormTest, OffersTheFiftyTwoTemplatesInOrder) {
    TF_Bbsj* form = Form(F_Bbsj);
    EXPECT_EQ(form->objectName(), QStringLiteral("TF_Bbsj"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设计"));
    const auto& list = TF_Bbsj::Templates();
    // Both sizes are fatal checks, because the code below indexes the lists up to 51.
    ASSERT_EQ(list.size(), 52u);
    ASSERT_EQ(form->buttons.size(), 52u);
    QStringList names;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(form->buttons[i]->text(), list[i].caption);
        EXPECT_TRUE(list[i].fileName.endsWith(QLatin1String(".fr3")));
        names << form->buttons[i]->objectName();
    }
    // Removes repeated names in place, so 52 remaining names prove that each is unique. The other
    // tests find their button by this name.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 52);
    // First, a middle one and the last, as the window lists them.
    EXPECT_EQ(form->buttons[0]->objectName(), QStringLiteral("btnCgjh"));
    EXPECT_EQ(list[9].fileName, QStringLiteral("spxs3.fr3"));
    EXPECT_EQ(list[9].caption, QStringLiteral("销售单(商品合并)"));
    EXPECT_EQ(list[38].fileName, QStringLiteral("goodsprice.fr3"));
    EXPECT_EQ(form->buttons[51]->objectName(), QStringLiteral("btnKhjhdjb"));
    EXPECT_EQ(form->buttons[51]->text(), QStringLiteral("客户借货单据表"));
    // Rows from the top, each from the left.
    form->show();
    // The layout gives the buttons their positions only once the show events are processed.
    ProcessEvents();
    const QPoint first = form->buttons[0]->pos();
    EXPECT_EQ(form->buttons[1]->pos().y(), first.y());
    EXPECT_GT(form->buttons[1]->pos().x(), first.x());
    // The button at index 4 is back at the left edge and lower down, so a new row has begun.
    EXPECT_GT(form->buttons[4]->pos().y(), first.y());
    EXPECT_EQ(form->buttons[4]->pos().x(), first.x());
    Screenshot(form, QStringLiteral("TF_Bbsj"));
    form->hide();
}

TEST_F(ReportTemplatesFormTest, MissingTemplateOpensEmptyAndSavingWritesItForTheNextPrint) {
    TF_Bbsj* form = Form(F_Bbsj);
    // Guards the premise: with a file already there, the test would not cover the missing case.
    ASSERT_FALSE(QFile::exists(templateFile(QStringLiteral("spxs.fr3"))));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("DesignerWindow"), [](QDialog& d) {
        // The cast relies on the object name, which is all that selects the window for this
        // script.
        auto& w = static_cast<report::DesignerWindow&>(d);
        EXPECT_TRUE(w.definition().bands.empty());
        // The print data set is offered by its name in the templates.
        auto* fields = Child<QTreeWidget>(&w, QStringLiteral("treeFields"));
        EXPECT_EQ(fields->topLevelItem(0)->text(0), QStringLiteral("frxDBDataset1"));
        w.addBand(report::BandKind::ReportTitle);
        w.addObject(report::ObjectKind::Text);
        // The text goes to the object just added, without a separate step to select it.
        Child<QPlainTextEdit>(&w, QStringLiteral("propText"))
            ->setPlainText(QStringLiteral("[comName]销售单"));
        Click(&w, QStringLiteral("btnSave"));
    });
    Click(form, QStringLiteral("btnSpxs"));
    // A missing template is a normal start and brings no message, unlike one that cannot be read.
    EXPECT_TRUE(ui.Texts().isEmpty());
    ASSERT_TRUE(QFile::exists(templateFile(QStringLiteral("spxs.fr3"))));

    // The next print of a sales document reads the changed file.
    report::Report r;
    // Loads through TemplatePath instead of the path built by the test, so this also proves that
    // the designer saved where printing looks.
    ASSERT_TRUE(r.Load(report::TemplatePath(QStringLiteral("spxs.fr3"))));
    // The value is an expression, so a text needs its own quotes inside the string. They do not
    // appear on the page.
    r.SetVariable(QStringLiteral("comName"), QStringLiteral("'华联超市'"));
    ASSERT_TRUE(r.ExportPdf(dir() + QStringLiteral("tmp/spxs.pdf")));
    const QStringList pages = PdfPageTexts(dir() + QStringLiteral("tmp/spxs.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // [comName] was replaced by the variable and the rest of the text kept. The trim drops white
    // space around the extracted page text.
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("华联超市销售单"));
}

TEST_F(ReportTemplatesFormTest, ExistingTemplateOpensWithItsBandsAndFields) {
    TF_Bbsj* form = Form(F_Bbsj);
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(dir() + QStringLiteral("report"));
    // The sample is found relative to this source file, so the test needs the source tree when it
    // runs.
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                QStringLiteral("/../../resources/report/goodsprice.fr3"),
                            templateFile(QStringLiteral("goodsprice.fr3"))));
    // Takes the bytes before the designer opens, for the comparison at the end.
    const QByteArray before = [&] {
        QFile f(templateFile(QStringLiteral("goodsprice.fr3")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("DesignerWindow"), [](QDialog& d) {
        auto& w = static_cast<report::DesignerWindow&>(d);
        // A fatal failure here leaves only the script, but it does so before bands[0] is read.
        ASSERT_EQ(w.definition().bands.size(), 1u);
        EXPECT_EQ(w.definition().bands[0].dataSet, QStringLiteral("frxDBDataset1"));
        // The top item is the data set and its children are the fields that can be placed on the
        // report.
        auto* fields = Child<QTreeWidget>(&w, QStringLiteral("treeFields"));
        QStringList offered;
        for (int i = 0; i < fields->topLevelItem(0)->childCount(); ++i)
            offered << fields->topLevelItem(0)->child(i)->text(0);
        EXPECT_TRUE(offered.contains(QStringLiteral("g_name")));
        EXPECT_TRUE(offered.contains(QStringLiteral("g_sptm")));
        Screenshot(&w, QStringLiteral("TF_Bbsj_designer"));
    });
    Click(form, QStringLiteral("btnGoodsprice"));
    // Closing without a change writes nothing.
    QFile f(templateFile(QStringLiteral("goodsprice.fr3")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so even a save that only reformatted the file would fail.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ReportTemplatesFormTest, UnreadableTemplateIsReportedAndOnlyASaveReplacesIt) {
    TF_Bbsj* form = Form(F_Bbsj);
    QDir().mkpath(dir() + QStringLiteral("report"));
    {
        // The inner block closes the file, so its content is on disk before the designer reads it.
        QFile f(templateFile(QStringLiteral("posxp.fr3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a template");
    }
    ScriptedUi ui;
    ui.Drive(QStringLiteral("DesignerWindow"), [](QDialog& d) {
        // Nothing is taken from a file that fails to load; the designer opens empty.
        EXPECT_TRUE(static_cast<report::DesignerWindow&>(d).definition().bands.empty());
    });
    Click(form, QStringLiteral("btnPosxp"));
    ASSERT_EQ(ui.Texts().size(), 1);
    // The message names the file, so the user knows which of the 52 templates is affected.
    EXPECT_TRUE(ui.Texts()[0].contains(QStringLiteral("posxp.fr3")));
    QFile f(templateFile(QStringLiteral("posxp.fr3")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Opening and closing the designer leaves the unreadable content in place, so it can still be
    // recovered by hand.
    EXPECT_EQ(f.readAll(), QByteArray("not a template"));
}

}  // namespace
