#pragma once

#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"

// Shows a dialog that writes into a control of the window that opens it: the caller's
// tag is handed over in CallerTag and the control in the dialog's `target`, both set
// before the dialog shows and cleared after it closes.
template <class Dialog, class Control>
void ShowForCaller(Dialog*& instance, const QString& callerTag, Control* control) {
    CallerTag = callerTag;
    Dialog* f = Form(instance);
    f->target = control;
    ShowModalForm(f);
    f->target = nullptr;
    CallerTag.clear();
}
