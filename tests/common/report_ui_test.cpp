// The report windows go through the program's modal driver and message boxes.
#include "common/ui/report_ui.h"
#include "platform/report/designer_window.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

TEST(ReportUi, PreviewDesignerAndTheirMessagesReachTheScript) {
    RouteReportUi();
    QTemporaryDir tmp;
    report::Report r;
    ASSERT_TRUE(r.Load(tmp.path() + QStringLiteral("/report/none.fr3")));
    ScriptedUi ui;
    int pages = 0;
    ui.Drive(QStringLiteral("PreviewWindow"),
             [&](QDialog& d) { pages = static_cast<report::PreviewWindow&>(d).preview()->pageCount(); });
    r.Preview();
    EXPECT_EQ(pages, 1);

    // A designer asked to place an object with no band to hold it says so through MsgInfo;
    // closing it unsaved asks through MsgAsk.
    ui.Answer(QStringLiteral("报表模板已修改，是否保存？"), false);
    ui.Drive(QStringLiteral("DesignerWindow"), [](QDialog& d) {
        auto& w = static_cast<report::DesignerWindow&>(d);
        w.addObject(report::ObjectKind::Text);
        w.addBand(report::BandKind::Summary);
    });
    EXPECT_FALSE(r.Design());
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("请先添加一个栏，再在栏中放置对象！"),
                                       QStringLiteral("报表模板已修改，是否保存？")}));
    EXPECT_TRUE(r.IsEmpty());
}
