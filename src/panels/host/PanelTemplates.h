#pragma once

// Registers the setting window's dialog templates (the host 398, the
// setting page 399 and the favourites page 400) with the window layer, and
// every panel class there is (its template and its factory in the panel
// registry). Start-up calls it beside the panes' registration.
void RegisterPanelDialogTemplates();
