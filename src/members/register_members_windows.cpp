/*
 * Ties each member window's class name to a small function that yields its form, so that a window
 * can be asked for by name. The functions capture nothing and read the global form pointers when
 * they are called, not when they are registered. Running the registration therefore opens no
 * window and needs no form to exist beforehand.
 */
#include "members/register_members_windows.h"

#include "common/ui/window_registry.h"
#include "members/card_dialogs.h"
#include "members/card_settings_form.h"
#include "members/charge_form.h"
#include "members/member_edit_form.h"
#include "members/member_register_form.h"
#include "members/receipt_settings_form.h"
#include "members/redemption_form.h"
#include "members/sms_forms.h"
#include "members/top_up_form.h"
#include "members/transfer_form.h"

// A new member window needs its own line here, and its header among the includes, because the name
// string is not derived from the class.
void RegisterMembersWindows() {
    // The string and the pointer must belong to the same form: the compiler cannot check that they
    // match, and a wrong pair would open another window under this name. Form() stays inside the
    // lambda so that it runs on request.
    RegisterWindow(QStringLiteral("TF_Hygl"), [] { return Form(F_Hygl); });
    RegisterWindow(QStringLiteral("TF_Hygl_Add"), [] { return Form(F_Hygl_Add); });
    RegisterWindow(QStringLiteral("TF_Hygl_Modi"), [] { return Form(F_Hygl_Modi); });
    RegisterWindow(QStringLiteral("TF_Hygl_Sf"), [] { return Form(F_Hygl_Sf); });
    RegisterWindow(QStringLiteral("TF_Hyxf"), [] { return Form(F_Hyxf); });
    RegisterWindow(QStringLiteral("TF_Hyxf_pl"), [] { return Form(F_Hyxf_pl); });
    RegisterWindow(QStringLiteral("TF_Hygl_Zz"), [] { return Form(F_Hygl_Zz); });
    RegisterWindow(QStringLiteral("TF_Hygl_Zz2"), [] { return Form(F_Hygl_Zz2); });
    RegisterWindow(QStringLiteral("TF_Hygl_Hk"), [] { return Form(F_Hygl_Hk); });
    RegisterWindow(QStringLiteral("TF_Hygl_Pwd"), [] { return Form(F_Hygl_Pwd); });
    RegisterWindow(QStringLiteral("TF_Hygl_Jf"), [] { return Form(F_Hygl_Jf); });
    RegisterWindow(QStringLiteral("TF_Hygl_Je"), [] { return Form(F_Hygl_Je); });
    RegisterWindow(QStringLiteral("TF_Hygl_Mobile"), [] { return Form(F_Hygl_Mobile); });
    RegisterWindow(QStringLiteral("TF_Hygl_Gjcx"), [] { return Form(F_Hygl_Gjcx); });
    RegisterWindow(QStringLiteral("TF_Hyksz"), [] { return Form(F_Hyksz); });
    RegisterWindow(QStringLiteral("TF_Hyfl_Add"), [] { return Form(F_Hyfl_Add); });
    RegisterWindow(QStringLiteral("TF_Hyfl_Modi"), [] { return Form(F_Hyfl_Modi); });
    RegisterWindow(QStringLiteral("TF_Hyyh_Add"), [] { return Form(F_Hyyh_Add); });
    RegisterWindow(QStringLiteral("TF_Hyyh_Modi"), [] { return Form(F_Hyyh_Modi); });
    RegisterWindow(QStringLiteral("TF_Hyzs"), [] { return Form(F_Hyzs); });
    RegisterWindow(QStringLiteral("TF_Hyzs_Sele"), [] { return Form(F_Hyzs_Sele); });
    RegisterWindow(QStringLiteral("TF_Dhzp"), [] { return Form(F_Dhzp); });
    RegisterWindow(QStringLiteral("TF_Sms_Cs"), [] { return Form(F_Sms_Cs); });
    RegisterWindow(QStringLiteral("TF_Sms"), [] { return Form(F_Sms); });
    RegisterWindow(QStringLiteral("TF_PosPrinSet"), [] { return Form(F_PosPrinSet); });
}
