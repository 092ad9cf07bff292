// Qt's own dialogs speak Chinese: both programs install Qt's translations at start.
#include "common/ui/application.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTranslator>

// The texts are checked twice: by asking Qt for single translations, then by reading a label of a
// dialog that is really shown.
TEST(QtTranslations, TheFileDialogAndButtonsReadChinese) {
    QTranslator* t = InstallQtTranslations();
    ASSERT_NE(t, nullptr) << "qtbase_zh_CN.qm is missing (package qt6-translations-l10n)";
    for (const auto& [context, english] : {std::pair{"QFileDialog", "Look in:"}, std::pair{"QFileDialog", "File &name:"},
                                           std::pair{"QPlatformTheme", "Cancel"}, std::pair{"QPlatformTheme", "Save"}}) {
        const QString shown = QCoreApplication::translate(context, english);
        // translate returns the source text when it finds no translation, so an unchanged text
        // means a missing entry.
        EXPECT_NE(shown, QString::fromLatin1(english)) << context << " " << english;
        EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << shown.toStdString();
    }
    // The file chooser as the operator sees it.
    {
        QFileDialog d(nullptr, QStringLiteral("打开"));
        // A native dialog would not have Qt's child widgets, and the search for lookInLabel would
        // find nothing.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.show();
        ProcessEvents();
        const QLabel* lookIn = d.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(lookIn, nullptr);
        EXPECT_TRUE(lookIn->text().contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << lookIn->text().toStdString();
        Screenshot(&d, QStringLiteral("file_dialog"));
    }
    // The dialog's block has ended by now. The translator is removed before it is deleted, so the
    // application no longer consults it.
    QCoreApplication::removeTranslator(t);
    delete t;
}
