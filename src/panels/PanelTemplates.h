#pragma once

// Registers the setting window's dialog templates (the host 398, the
// setting page 399 and the favourites page 400) with the window layer.
// Start-up calls it once, beside the panes' registration; the panel
// classes register their own templates from their own functions.
void RegisterPanelDialogTemplates();
