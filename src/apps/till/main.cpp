#include "apps/till/till_windows.h"
#include "pos/till_main_form.h"
#include "shell/program_entry.h"
#include "shell/skin_form.h"

int main(int argc, char** argv) {
    RegisterTillProgramWindows();
    TF_PosMainForm::SetProgramEnd(EndProgram);
    return RunProgram(argc, argv,
                      {QStringLiteral("qotirul"), [] { Form(F_PosMainForm); },
                       [] {
                           ApplyStartSkin();
                           F_PosMainForm->Start();
                       }});
}
