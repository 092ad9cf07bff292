/*
 * Registers the back-office windows first, then hands control to the shared entry.
 */
#include "apps/backoffice/back_office_windows.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
    RegisterBackOfficeWindows();
    return ProgramEntry(argc, argv);
}
