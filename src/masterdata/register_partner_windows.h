#pragma once

// Registers the partner, staff, warehouse, salesman, express and department windows by
// class name, and the dialogs that other folders' forms open (the partner dialogs of the
// document forms, the staff dialogs of the handler picker, the contact logs of the
// account windows).
void RegisterPartnerWindows();
