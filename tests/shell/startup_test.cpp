// Start-up: one running copy, the splash and the brand texts.
#include "platform/sys/single_instance.h"
#include "shell_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

TEST(SingleInstance, TheBackOfficeEndsSilentlyWhenAlreadyRunning) {
    // Held here (or by a back office running on this machine): the entry returns at once,
    // before it makes an application or shows a window.
    sys::SingleInstance running(QStringLiteral("qomavqe"));
    int argc = 1;
    char arg0[] = "mavqe";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(ProgramEntry(argc, argv), 0);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST(Splash, ShowsThreeStepsAndClosesOnTheThirdTick) {
    BrandShort.clear();
    TF_Loading splash;
    QStringList texts;
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Loading"), [&](QDialog& d) {
        auto& s = static_cast<TF_Loading&>(d);
        EXPECT_EQ(s.Step(), 1);
        EXPECT_EQ(s.size(), QSize(700, 323));
        EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(s.Timer1->isActive());
        EXPECT_EQ(s.Timer1->interval(), 1000);
        texts << Text(&s, QStringLiteral("lMsg"));
        Screenshot(&s, QStringLiteral("splash"));
        for (int tick = 1; tick <= 3; ++tick) {
            EXPECT_TRUE(s.isVisible()) << "closed before tick " << tick;
            s.Timer1Timer();
            if (s.isVisible()) texts << Text(&s, QStringLiteral("lMsg"));
        }
    });
    EXPECT_EQ(ShowModalForm(&splash), QDialog::Accepted);
    EXPECT_EQ(texts,
              QStringList({QStringLiteral("正在装载系统......"), QStringLiteral("正在设置环境参数......"),
                           QStringLiteral("系统即将启动......")}));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());
    // The splash filled the brand texts.
    EXPECT_EQ(BrandShort, QStringLiteral("岚禾"));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("岚禾食品进销存管理系统"));
}

TEST(Splash, MakerInfoIsThisProgramsOwn) {
    SetMakerInfo();
    EXPECT_EQ(BrandName, QStringLiteral("岚禾软件"));
    EXPECT_EQ(VersionLabel, QStringLiteral("2019V3"));
    for (const QString& text : {MakerUrl, MakerPhone, MakerCompany}) EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(MakerUrl.startsWith(QStringLiteral("http")));
}
