#pragma once

// The member desk's windows, by class name: the register and, for the till and the gifts
// window, the member editor, the charge and top-up windows, the points redemption and the
// receipt print settings.
void RegisterMembersWindows();
