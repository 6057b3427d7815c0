#pragma once

class CConfigData;

// Connects the store's language hooks to the language texts and the language
// selection: the list is kept in CConfigData::Languages, the selection in
// Settings.SelectedLanguage and Settings.CurrentLanguageFile, the texts in
// the shared text store. Called once by the application before
// ReadConfigData; without it the built-in texts stand.
void UseLanguageServices(CConfigData& cfg);
