#pragma once

// Registers every model family of src/models/<folder>/ (its kinds' factory
// entries and its tables, through its Register<FOLDER>Driver). The source is
// written at configuration from the model driver list.
void RegisterDriverFolders();
