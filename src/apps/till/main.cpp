#include "apps/till/till_windows.h"
#include "common/app_errors.h"
#include "platform/db/database.h"
#include "pos/till_main_form.h"
#include "pos/till_sale.h"
#include "shell/program_entry.h"
#include "shell/skin_form.h"

int main(int argc, char** argv) {
    RegisterTillProgramWindows();
    TF_PosMainForm::SetProgramEnd(EndProgram);
    // A database failure in a till step reaches the cashier in the till's words.
    SetDbFailureWording([](const db::DbError& e) { return TillFailureText(e); });
    return RunProgram(argc, argv,
                      {QStringLiteral("qotirul"), [] { Form(F_PosMainForm); },
                       [] {
                           ApplyStartSkin();
                           F_PosMainForm->Start();
                       }});
}
