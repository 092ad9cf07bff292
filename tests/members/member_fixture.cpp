/*
 * Adds members by driving the real edit and charge windows from a script, and reads the message
 * texts back from the requests the loopback server received.
 */
#include "member_fixture.h"

#include "common/ui/coded_combo.h"
#include "members/member_edit_form.h"

#include <QUrlQuery>

QStringList MemberTest::sentTexts() const {
    QStringList texts;
    for (const auto& r : server.requests()) {
        // Decoding after the split keeps an encoded & (%26) inside a message from ending it early.
        for (const QByteArray& pair : r.body.split('&'))
            if (pair.startsWith("msg=")) texts << QUrl::fromPercentEncoding(pair.mid(4));
    }
    return texts;
}

QString MemberTest::addMember(const QString& card, const QString& name, const QString& mobile,
                              double deposit) {
    // The window scripts are queued before ShowModalForm, which returns once the window has
    // closed.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Hygl_Add"), [&](QDialog& d) {
        SetText(&d, QStringLiteral("tHybh"), card);
        SetText(&d, QStringLiteral("tHyname"), name);
        SetText(&d, QStringLiteral("tMobile"), mobile);
        SelectCode(&d, QStringLiteral("cbHyyh"), QStringLiteral("100002"));
        SetText(&d, QStringLiteral("tCzje"), QString::number(deposit));
        Click(&d, QStringLiteral("btnSave"));
    });
    if (deposit > 0)
        ui.Drive(QStringLiteral("TF_Hygl_Sf"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
    // Cleared so that the ok checked below comes from this save.
    CallerTag.clear();
    ShowModalForm(Form(F_Hygl_Add));
    EXPECT_EQ(CallerTag, QStringLiteral("ok"));
    CallerTag.clear();
    return fx::text(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=?1"), {card.trimmed()});
}
